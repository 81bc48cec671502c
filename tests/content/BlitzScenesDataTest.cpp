/*
 * Checks that the Blitz menu and best-times scenes, built from the shipped data, contain the parts
 * their code looks up and that the pictures fit where that code draws them. The fixture finds
 * buttons by command and tests sprites against the screen, while the layout tests rebuild the
 * grids of windows, switches and rows as rectangles and compare them with the built sprites. One
 * test reads the pixels of the locked level pictures to measure the gap between name and padlock,
 * and the last confirms that the manifest lists the needed stores and sections.
 */
#include "tests/content/ManifestData.h"
#include "tests/content/RoundDataNames.h"
#include "tests/content/ScreenRect.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace RoundData;
using ContentTest::Bounds;
using ContentTest::Rect;
using Orv2::SmartPtr;

namespace {

int const SCREEN_W = 800, SCREEN_H = 600;
// Twelve windows stand four to a row in the menu, and the same count serves the level switches,
// two to a row, in the best-times scene.
int const WINDOWS = 12, ROWS = 12;
/// A level switch's look when the level is locked: unchecked and disabled.
int const LOCKED_FRAME = 3;
/// The least clear paper between a locked level's name and its padlock.
int const LOCK_CLEARANCE = 8;
/// The padlock's dark rim around its brass.
int const LOCK_RIM = 2;
/// The columns a letter of a name takes at the least; a perforation takes fewer.
int const LETTER_WIDTH = 3;

// The shift happens before the mask: 0xFFC8A050 with shift 16 gives 0xC8. Shift 24 is read as
// opacity, 16 as red, 8 as green and 0 as blue.
unsigned Channel(unsigned pixel, int shift) { return pixel >> shift & 0xFFu; }

/// The padlock is the only brass on a locked ticket, whose paper and ink are grey.
bool Brass(unsigned pixel)
{
    // Red must exceed blue by more than 64, which a grey pixel with equal channels cannot do.
    // 0xFFC8A050 passes, with red 200 against blue 80.
    return Channel(pixel, 24) > 128 && Channel(pixel, 16) > 115 && Channel(pixel, 16) > Channel(pixel, 0) + 64;
}

// Dark, mostly opaque and not brass. The three channels must average below 158, so grey 100 counts
// as ink and grey 200 as paper.
bool Ink(unsigned pixel)
{
    return Channel(pixel, 24) > 128 && !Brass(pixel) &&
           Channel(pixel, 16) + Channel(pixel, 8) + Channel(pixel, 0) < 3 * 158;
}

class BlitzScenes : public ContentTest::ManifestData {
protected:
    /// The first frame's size of a picture, at a place.
    Rect Picture(char const* id, float x, float y) const
    {
        return ContentTest::PictureRect(manager, id, SECTION_BLITZ, x, y);
    }

    // Returns the first button whose command matches, or null if there is none. A button without a
    // command is matched by its name instead; one that has a command is not found by its name.
    static Orv2::Button* FindButton(Orv2::GameNode* root, std::string const& command)
    {
        std::vector<Orv2::Sprite*> sprites;
        ContentTest::CollectSprites(root, sprites);
        for (Orv2::Sprite* sprite : sprites) {
            auto* const button = Orv2::CheckCast<Orv2::Button>(sprite);
            if (button && (button->GetCommand().empty() ? button->GetName() : button->GetCommand()) == command)
                return button;
        }
        return nullptr;
    }

    static void ExpectInsideTheScreen(Orv2::Scene* scene)
    {
        std::vector<Orv2::Sprite*> sprites;
        ContentTest::CollectSprites(scene, sprites);
        // Without this minimum, a scene with no sprites would pass the loop below unchecked.
        EXPECT_GE(sprites.size(), 3u) << scene->GetName() << ": the components were not built";
        for (Orv2::Sprite* sprite : sprites) {
            // Labels are skipped because the checks below ask for a picture, which a label draws
            // its text without.
            if (Orv2::CheckCast<Orv2::Label>(sprite))
                continue;
            EXPECT_NE(sprite->GetImage(), nullptr) << scene->GetName() << " " << sprite->GetName();
            EXPECT_TRUE(Bounds(sprite).Inside({0, 0, SCREEN_W, SCREEN_H}))
                << scene->GetName() << " " << sprite->GetName();
        }
    }
};

} // namespace

TEST_F(BlitzScenes, TheMenuHoldsThePanelItFindsAndAButtonForEachOfItsCommands)
{
    EXPECT_EQ(SceneType(SCENE_BLITZ), TYPE_BLITZ_MENU);
    SmartPtr<Orv2::Scene> const menu = BuildScene(SCENE_BLITZ);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->GetChild(COMPONENT_DLG_BACK_LARGE, true), nullptr);
    for (char const* command : {COMMAND_BLITZ_MENU, COMMAND_BLITZ_HISCORES}) {
        Orv2::Button* const button = FindButton(menu, command);
        ASSERT_NE(button, nullptr) << command;
        ASSERT_NE(button->GetImage(), nullptr) << command << Diagnostics();
        EXPECT_EQ(button->GetImage()->GetFrameCount(), 4) << command;
    }
    ExpectInsideTheScreen(menu);
}

TEST_F(BlitzScenes, EachWindowHoldsItsPartsWhereTheMenuPutsThem)
{
    // The window is placed at 0, 0, so the part offsets below can be compared with it directly.
    Rect const window = Picture(IMAGE_BLITZ_WINDOW, 0, 0);
    ASSERT_GT(window.w * window.h, 0.0f) << Diagnostics();
    // The menu's offsets of a window's parts.
    Rect const button = Picture((IMAGE_LEVEL_BUTTON_PREFIX + std::string("1")).c_str(), 10, 69);
    Rect const box = Picture(IMAGE_BLITZ_BEST_TIME_BOX, 20, 5);
    Rect const icon = Picture(IMAGE_BLITZ_ICON, 8, 23);
    Rect const lock = Picture(IMAGE_BLITZ_LOCK, 8, 23);
    for (Rect const& part : {button, box, icon, lock})
        EXPECT_TRUE(part.Inside(window)) << part.x << ", " << part.y;
    for (int round = 0; round < 5; ++round) {
        // Stars start at x 8, 38, 68, 98 and 128. A star at most 30 wide therefore cannot run into
        // the next.
        Rect const star = Picture(IMAGE_BLITZ_STAR, 30.0f * round + 8, 103);
        EXPECT_TRUE(star.Inside(window)) << "star " << round;
        EXPECT_LE(star.w, 30.0f);
        EXPECT_FALSE(star.Overlaps(button)) << "star " << round;
    }
    // The icon and its lock are drawn after the button: they must not hide it.
    EXPECT_FALSE(icon.Overlaps(button));
    // The lock is placed at the icon's offset, so equal sizes make it cover the icon exactly.
    EXPECT_EQ(lock.w, icon.w);
    EXPECT_EQ(lock.h, icon.h);
    for (int n = 2; n <= NUM_STORY_LOCATIONS; ++n) {
        // The checks above used the first level's button; equal sizes carry their result over to
        // the others.
        Rect const other = Picture((IMAGE_LEVEL_BUTTON_PREFIX + std::to_string(n)).c_str(), 10, 69);
        EXPECT_EQ(other.w, button.w) << n;
        EXPECT_EQ(other.h, button.h) << n;
    }
    // The best time starts 86 pixels into its box, at half its height.
    auto* const font = static_cast<Orv2::Font*>(manager->GetResource(FONT_BLITZ_BEST_TIME, SECTION_BLITZ));
    ASSERT_NE(font, nullptr);
    EXPECT_LE(font->GetCharHeight() * 0.5f, box.h);
    // Checks the start of the time, the box's x of 20 plus 86, and not where its text ends.
    EXPECT_LT(20 + 86, window.w);

    SmartPtr<Orv2::Scene> const menu = BuildScene(SCENE_BLITZ);
    ASSERT_NE(menu, nullptr);
    auto* const panel = Orv2::CheckCast<Orv2::Sprite>(menu->GetChild(COMPONENT_DLG_BACK_LARGE, true));
    ASSERT_NE(panel, nullptr);
    std::vector<Orv2::Sprite*> parts;
    ContentTest::CollectSprites(menu, parts);
    for (int i = 0; i < WINDOWS; ++i) {
        // Window 6 falls in column 2 and row 1, both counted from 0. The divisions are on
        // integers, and the cast to float comes after.
        Rect const placed{static_cast<float>(i % 4 * BLITZ_WINDOW_STEP_X + BLITZ_WINDOW_X),
                          static_cast<float>(i / 4 * BLITZ_WINDOW_STEP_Y + BLITZ_WINDOW_Y), window.w, window.h};
        EXPECT_TRUE(placed.Inside(Bounds(panel))) << "window " << i;
        // A window no larger than the step in either direction cannot overlap its neighbours.
        EXPECT_LE(window.w, BLITZ_WINDOW_STEP_X);
        EXPECT_LE(window.h, BLITZ_WINDOW_STEP_Y);
        for (Orv2::Sprite* part : parts) {
            // The panel is left out because the windows are meant to lie on it.
            if (part != panel && !Orv2::CheckCast<Orv2::Label>(part))
                EXPECT_FALSE(placed.Overlaps(Bounds(part))) << part->GetName() << " is under window " << i;
        }
    }
}

TEST_F(BlitzScenes, TheBestTimesSceneHoldsWhatItFinds)
{
    EXPECT_EQ(SceneType(SCENE_BLITZ_TIMES), TYPE_BLITZ_TIMES);
    SmartPtr<Orv2::Scene> const scene = BuildScene(SCENE_BLITZ_TIMES);
    ASSERT_NE(scene, nullptr);
    for (char const* name : {COMPONENT_BUTTON_LOCAL, COMPONENT_BUTTON_GLOBAL}) {
        auto* const view = Orv2::CheckCast<Orv2::Switch>(scene->GetChild(name, true));
        ASSERT_NE(view, nullptr) << name;
        ASSERT_NE(view->GetImage(), nullptr) << name << Diagnostics();
        // Checked and disabled is the view shown: it needs a look of its own.
        EXPECT_EQ(view->GetImage()->GetFrameCount(), 8) << name;
    }
    for (char const* name : {COMPONENT_SCROLL_UP, COMPONENT_SCROLL_DOWN}) {
        auto* const scroll = Orv2::CheckCast<Orv2::Button>(scene->GetChild(name, true));
        ASSERT_NE(scroll, nullptr) << name;
        // An empty command is required here, so giving these buttons one in the data would fail
        // the test.
        EXPECT_TRUE(scroll->GetCommand().empty()) << name << ": the scene acts on the button's name";
        ASSERT_NE(scroll->GetImage(), nullptr) << name;
        EXPECT_EQ(scroll->GetImage()->GetFrameCount(), 4) << name;
    }
    // Pairs each picture with its frame count. Three need one frame for each story location, so
    // adding a location means extending those pictures too.
    const struct {
        char const* name;
        int frames;
    } pictures[] = {{COMPONENT_LEVEL_ICON, NUM_STORY_LOCATIONS},
                    {COMPONENT_LEVEL_NAME, NUM_STORY_LOCATIONS},
                    {COMPONENT_VIEW_LEVEL_NAME, NUM_STORY_LOCATIONS},
                    {COMPONENT_VIEW_TITLE, 2}};
    for (auto const& p : pictures) {
        auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(scene->GetChild(p.name, true));
        ASSERT_NE(sprite, nullptr) << p.name;
        ASSERT_NE(sprite->GetImage(), nullptr) << p.name;
        EXPECT_EQ(sprite->GetImage()->GetFrameCount(), p.frames) << p.name;
    }
    auto* const best = Orv2::CheckCast<Orv2::Label>(scene->GetChild(COMPONENT_BEST_TIME_LABEL, true));
    ASSERT_NE(best, nullptr);
    EXPECT_NE(best->GetFont(), nullptr);
    EXPECT_NE(FindButton(scene, COMMAND_BACK_TO_BLITZ), nullptr);
    ExpectInsideTheScreen(scene);
}

TEST_F(BlitzScenes, TheLevelSwitchesAndTheListKeepApartInsideTheScreen)
{
    SmartPtr<Orv2::Scene> const scene = BuildScene(SCENE_BLITZ_TIMES);
    ASSERT_NE(scene, nullptr);
    std::vector<Orv2::Sprite*> parts;
    ContentTest::CollectSprites(scene, parts);
    auto* const title = Orv2::CheckCast<Orv2::Sprite>(scene->GetChild(COMPONENT_VIEW_TITLE, true));
    ASSERT_NE(title, nullptr);
    auto* const font = static_cast<Orv2::Font*>(manager->GetResource(FONT_COLOURABLE, SECTION_BLITZ));
    ASSERT_NE(font, nullptr);
    // The rows run from the rank's right edge back over a place number, to the time's right edge.
    Rect const list{ROW_RANK_X - 40.0f, static_cast<float>(ROW_TOP), ROW_TIME_X - ROW_RANK_X + 40.0f,
                    (ROWS - 1) * ROW_STEP + font->GetLineHeight()};
    // The 40 taken off the left is added to the width, so the list's right edge is ROW_TIME_X. Its
    // height is eleven steps plus the last row's line height.
    EXPECT_TRUE(list.Inside({0, 0, SCREEN_W, SCREEN_H}));
    // Line height may exceed the row step by up to 2 pixels before the rows count as colliding.
    EXPECT_LE(font->GetLineHeight(), ROW_STEP + 2.0f) << "rows would run into each other";
    // The message is centred on the title, and given its width less 50.
    EXPECT_GT(title->GetWidth(), 100.0f);
    for (int i = 0; i < WINDOWS; ++i) {
        // Switch 7 takes picture 8 and falls in column 1, row 3, counted from 0.
        Rect const level = Picture((IMAGE_LEVEL_SWITCH_PREFIX + std::to_string(i + 1)).c_str(),
                                   static_cast<float>(i % 2 * LEVEL_SWITCH_STEP_X + LEVEL_SWITCH_X),
                                   static_cast<float>(i / 2 * LEVEL_SWITCH_STEP_Y + LEVEL_SWITCH_Y));
        EXPECT_GT(level.w * level.h, 0.0f) << i;
        EXPECT_LE(level.w, LEVEL_SWITCH_STEP_X) << i;
        EXPECT_LE(level.h, LEVEL_SWITCH_STEP_Y) << i;
        EXPECT_TRUE(level.Inside({0, 0, SCREEN_W, SCREEN_H})) << i;
        EXPECT_FALSE(level.Overlaps(list)) << i;
        for (Orv2::Sprite* part : parts) {
            if (!Orv2::CheckCast<Orv2::Button>(part))
                continue;
            EXPECT_FALSE(level.Overlaps(Bounds(part))) << part->GetName() << " is under level switch " << i;
        }
    }
    // The scroll buttons are exempt, as they may lie over the list; other buttons may not.
    for (Orv2::Sprite* part : parts) {
        if (Orv2::CheckCast<Orv2::Button>(part) &&
            part->GetName() != COMPONENT_SCROLL_UP && part->GetName() != COMPONENT_SCROLL_DOWN)
            EXPECT_FALSE(Bounds(part).Overlaps(list)) << part->GetName() << " lies over the list";
    }
}

TEST_F(BlitzScenes, ALockedLevelsPadlockStandsClearOfItsName)
{
    for (int n = 1; n <= NUM_STORY_LOCATIONS; ++n) {
        Orv2::Image* const image = manager->GetImage(IMAGE_LEVEL_SWITCH_PREFIX + std::to_string(n), SECTION_BLITZ);
        ASSERT_NE(image, nullptr) << n << Diagnostics();
        Orv2::ImageFrame const* const frame = image->GetFrame(LOCKED_FRAME);
        ASSERT_NE(frame, nullptr) << n;
        int const w = frame->GetWidth(), h = frame->GetHeight();
        auto const pixel = [frame](int x, int y) { return *frame->GetPixelData<unsigned>(x, y); };
        // Starts at the full width and shrinks to the leftmost brass column. Each find also
        // narrows the search: with brass at 80, later rows are read up to column 79. If none is
        // found it stays at w, which the assertion below catches.
        int lockLeft = w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < lockLeft; ++x)
                if (Brass(pixel(x, y)))
                    lockLeft = x;
        ASSERT_LT(lockLeft, w) << n << ": no padlock";
        // Brass alone misses the dark rim, so the edge moves out by 2, from 80 to 78 in that
        // example. This also keeps the rim from being taken for ink.
        lockLeft -= LOCK_RIM;
        // The name's ink lies in the middle rows, in letters a few columns wide; the
        // perforation there is a thin dashed line.
        int const nameTop = h * 3 / 10, nameBottom = h * 7 / 10;
        // One flag per column left of the padlock, set when any of the middle rows holds ink
        // there.
        std::vector<bool> inked(static_cast<std::size_t>(lockLeft), false);
        for (int x = 0; x < lockLeft; ++x)
            for (int y = nameTop; y < nameBottom; ++y)
                inked[static_cast<std::size_t>(x)] = inked[static_cast<std::size_t>(x)] || Ink(pixel(x, y));
        int nameRight = -1;
        // Looks back over three columns, so it starts at x = 2 to stay inside the vector. A column
        // counts when it and the two before it are inked: with ink in 40 to 45 and in 60 alone,
        // nameRight ends at 45.
        for (int x = LETTER_WIDTH - 1; x < lockLeft; ++x) {
            bool letter = true;
            for (int i = 0; i < LETTER_WIDTH; ++i)
                letter = letter && inked[static_cast<std::size_t>(x - i)];
            if (letter)
                nameRight = x;
        }
        ASSERT_GE(nameRight, 0) << n << ": no name";
        // Counts the columns strictly between name and padlock: with nameRight 60 and lockLeft 78
        // that is 17, which meets the required 8.
        EXPECT_GE(lockLeft - nameRight - 1, LOCK_CLEARANCE) << "location " << n;
    }
}

TEST_F(BlitzScenes, TheManifestLoadsTheRoundsStoresAndSections)
{
    std::vector<std::string> const stores = ContentTest::ManifestFiles("datamanager");
    // Stores are matched by their exact path in the manifest, so moving one of these files means
    // changing it here as well.
    for (char const* store : {"properties/scene_game.xml", "properties/scenes_blitz.xml", "properties/locations.xml"})
        EXPECT_NE(std::find(stores.begin(), stores.end(), store), stores.end()) << store;
    for (char const* section : {SECTION_BLITZ, SECTION_SCENE_GAME, SECTION_MUSIC})
        EXPECT_TRUE(manager->HasSection(section)) << section;
    EXPECT_TRUE(manager->HasSection("scenegame_1_LEM")) << "the rooms' sections";
}
