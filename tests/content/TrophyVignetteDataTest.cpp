/*
 * Checks the generated trophy room and story pages against the scene classes that use them: the
 * children, pictures, texts and sounds they look up by name, and whether the layout can be read.
 * The room's tests build the scene and turn its sprites into boxes, through Placed for a picture
 * at a given scale and place and through Area for the box the data gives, then compare those
 * boxes. Detail measures how painted a picture looks. NamedContainers reads container names back
 * out of a caption, to compare the hand-written input with the built texts.
 */
#include "tests/content/ManifestData.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/SceneVignette.h"
#include "source/scenes/SpriteTrophy.h"
#include "source/utils/GameConstants.h"
#include "tools/content/AtticContainerTable.h"
#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/StoryCaption.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using Orv2::SmartPtr;
using Varnel5::SceneAttic;
using Varnel5::SceneTrophy;
using Varnel5::SceneVignette;
using Varnel5::SpriteTrophy;

namespace {

float const SCREEN_W = 800.0f, SCREEN_H = 600.0f;
/// The game's body text; the trophy room's hints are at least its size.
char const FONT_BODY[] = "FontBody";
/// The room's sign, a picture of its own that an enlarged trophy's texts keep clear of.
char const SIGN[] = "TROPHY_ROOM_SIGN";

// Holds edges, not a corner and a size, so comparisons need no sums. Coordinates grow to the right
// and downwards.
struct Box {
    float left, top, right, bottom;
    // The border counts as on the screen: a right edge at exactly 800 passes.
    bool OnScreen() const { return left >= 0 && top >= 0 && right <= SCREEN_W && bottom <= SCREEN_H; }
    // Boxes that only touch do not overlap: one ending at 10 and one starting at 10 are apart.
    bool Overlaps(Box const& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

/// The story pages' captions lie below this line; the picture above it is the scene.
int const CAPTION_TOP = 480;
/// A step between neighbouring pixels that the eye sees as an edge or a grain, not a gradient.
int const VISIBLE_STEP = 12;
/// Flat rectangles on plain colour step at 1 to 2.5 % of their pixels; the painted rooms at
/// 4 % and more.
double const LEAST_DETAIL = 0.035;

/// The share of the picture's pixels above `bottom` that step visibly from their left
/// neighbour: flat shapes on plain colour step only along their outlines, a painted room
/// all over its grain, seams, clutter and light.
double Detail(Orv2::ImageData const* data, int bottom)
{
    int steps = 0, pixels = 0;
    // A bottom below the picture's last row is cut to its height, so no row outside the picture is
    // read.
    for (int y = 0; y < std::min(bottom, data->GetHeight()); ++y) {
        // Starts at 1 because each pixel is compared with the one to its left. An 800 pixel wide
        // picture thus gives 799 comparisons a row, and the first column is never counted by
        // itself.
        for (int x = 1; x < data->GetWidth(); ++x, ++pixels) {
            unsigned char const* const a = data->GetPixelData<unsigned char>(x - 1, y);
            unsigned char const* const b = data->GetPixelData<unsigned char>(x, y);
            // The largest difference among the first three bytes of a pixel decides, not their
            // sum: 11, 11 and 11 is no visible step, while 12, 0 and 0 is one.
            int step = 0;
            for (int c = 0; c < 3; ++c)
                step = std::max(step, std::abs(a[c] - b[c]));
            // The comparison adds 1 or 0.
            steps += step >= VISIBLE_STEP;
        }
    }
    // A picture less than two pixels wide, or a bottom of 0, leaves nothing to compare and counts
    // as having no detail.
    return pixels ? static_cast<double>(steps) / pixels : 0.0;
}

/// The numbers of the containers a text names: the runs of its words whose letters, in
/// capitals, spell a container's data name, the longest run first ("wardrobe trunk" names the
/// wardrobe trunk, not the trunk).
std::set<int> NamedContainers(std::string const& text, std::vector<std::string> const& names)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        std::string letters;
        // Punctuation and digits fall away and the letters become capitals, so "trunk." is looked
        // up as TRUNK. The casts matter because the character functions are undefined for negative
        // values.
        for (char const c : word) {
            if (std::isalpha(static_cast<unsigned char>(c)))
                letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        words.push_back(letters);
    }
    std::set<int> named;
    for (std::size_t first = 0; first < words.size(); ++first) {
        // Tries the longest run first and drops a word from its end each time. For "wardrobe trunk
        // stands" the run WARDROBETRUNKSTANDS finds nothing, then WARDROBETRUNK does. The names
        // are compared as they stand, so they must be capitals without blanks to match.
        for (std::size_t last = words.size(); last > first; --last) {
            std::string run;
            for (std::size_t i = first; i < last; ++i)
                run += words[i];
            auto const name = std::find(names.begin(), names.end(), run);
            if (name != names.end()) {
                // The list starts at index 0 but containers are numbered from 1.
                named.insert(static_cast<int>(name - names.begin()) + 1);
                // Moves to the last word of the run, and the loop's own step then goes past it. In
                // "wardrobe trunk" the word TRUNK is therefore not looked up again as a container
                // of its own.
                first = last - 1;
                break;
            }
        }
    }
    return named;
}

// Adds the box geometry to the manifest fixture, whose manager, BuildScene, SceneType and
// Diagnostics the tests below use.
class TrophyVignetteData : public ContentTest::ManifestData {
protected:
    /// Where a sprite's first frame lies on the screen at the sprite's scale, or at the given one.
    static Box Placed(Orv2::Sprite const* sprite, float scaleX, float scaleY, float x, float y)
    {
        // A sprite without a picture gets size 0 and so a box without area at the given point.
        Orv2::ImageFrame const* const frame = sprite->GetImage() ? sprite->GetImage()->GetFrame(0) : nullptr;
        float const w = frame ? static_cast<float>(frame->GetWidth()) : 0.0f;
        float const h = frame ? static_cast<float>(frame->GetHeight()) : 0.0f;
        // Turns the anchor from pixels into a share of the frame, so that it follows the scale.
        // With the anchor at 50 of 100 pixels, scale 0.5 and x 400, the share is 0.5 and the box
        // runs from 375 to 425. The divisor 1 avoids a division by zero when there is no frame.
        float const ax = sprite->GetAnchorPointX() / (w > 0 ? w : 1.0f);
        float const ay = sprite->GetAnchorPointY() / (h > 0 ? h : 1.0f);
        return {x - ax * w * scaleX, y - ay * h * scaleY, x + (1 - ax) * w * scaleX, y + (1 - ay) * h * scaleY};
    }
    /// The box the data gives a label or a sprite, as it stands before any text is laid out.
    static Box Area(Orv2::Sprite const* sprite)
    {
        // Takes the sprite's own position and size, unlike Placed, which works from the first
        // frame and the scale it is handed.
        return {sprite->GetLeft(), sprite->GetTop(), sprite->GetLeft() + sprite->GetWidth(),
                sprite->GetTop() + sprite->GetHeight()};
    }
    Orv2::Image* Image(char const* id, char const* section) const { return manager->GetImage(id, section); }
};

} // namespace

// The names come from the constants of the scene's classes, so a child renamed in the data or in
// the code alone fails here.
TEST_F(TrophyVignetteData, TheTrophyRoomHoldsEveryChildItFinds)
{
    EXPECT_EQ(SceneType(SceneTrophy::SCENE_TROPHY), "SceneTrophy");
    SmartPtr<Orv2::Scene> const room = BuildScene(SceneTrophy::SCENE_TROPHY);
    ASSERT_NE(room, nullptr);
    // Grows as the loop goes on, so each trophy is compared with those before it and every pair is
    // checked once.
    std::vector<Box> places;
    for (int i = 0; i < Varnel5::NUM_TROPHIES; ++i) {
        std::string const n = std::to_string(i);
        // The trophy's number is part of its child name and must agree with the index the sprite
        // reports; its hint and its texts use the same number.
        auto* const trophy = Orv2::CheckCast<SpriteTrophy>(room->GetChild(SpriteTrophy::NAME_PREFIX + n, true));
        ASSERT_NE(trophy, nullptr) << n;
        EXPECT_EQ(trophy->GetIndex(), i);
        ASSERT_NE(trophy->GetImage(), nullptr) << n << Diagnostics();
        EXPECT_GE(trophy->GetHitMaskThreshold(), 0.0f) << n << ": trophies are hit by their opaque pixels";
        EXPECT_FLOAT_EQ(trophy->GetScaleX(), SpriteTrophy::SHELF_SCALE) << n;
        Box const place = Placed(trophy, SpriteTrophy::SHELF_SCALE, SpriteTrophy::SHELF_SCALE, trophy->GetX(),
                                 trophy->GetY());
        EXPECT_TRUE(place.OnScreen()) << n;
        for (Box const& other : places)
            EXPECT_FALSE(place.Overlaps(other)) << n;
        places.push_back(place);
        // Enlarged in the middle of the scene, it stays on the screen.
        EXPECT_TRUE(Placed(trophy, SceneTrophy::s_TrophyXScales[i], 1.0f, SCREEN_W / 2,
                           SCREEN_H / 2 - SpriteTrophy::GROWN_RAISE)
                        .OnScreen())
            << n;
        auto* const hint = Orv2::CheckCast<Orv2::Label>(room->GetChild(SceneTrophy::LABEL_UNEARNED_ROLLOVER + n, true));
        ASSERT_NE(hint, nullptr) << n;
        EXPECT_NE(hint->GetFont(), nullptr) << n;
        // Title and description are looked up under a prefix and the trophy's number, so each
        // trophy needs both keys.
        for (char const* prefix : {SceneTrophy::TEXT_TITLE_PREFIX, SceneTrophy::TEXT_DESCRIPTION_PREFIX})
            EXPECT_FALSE(Orv2::BasicProperties::GetString(prefix + n).empty()) << prefix << n;
    }
    for (char const* name : {SceneTrophy::LABEL_TITLE, SceneTrophy::LABEL_DESCRIPTION, SceneTrophy::LABEL_DISMISS,
                             SceneTrophy::LABEL_PLAYER_NAME}) {
        auto* const label = Orv2::CheckCast<Orv2::Label>(room->GetChild(name, true));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_NE(label->GetFont(), nullptr) << name;
    }
    const struct {
        char const* name;
        char const* command;
    } buttons[] = {{SceneTrophy::BUTTON_MAINMENU, SceneTrophy::COMMAND_MAIN_MENU},
                   {SceneTrophy::BUTTON_ATTIC, SceneTrophy::COMMAND_ATTIC}};
    for (auto const& b : buttons) {
        auto* const button = Orv2::CheckCast<Orv2::Button>(room->GetChild(b.name, true));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->GetCommand(), b.command);
        ASSERT_NE(button->GetImage(), nullptr) << b.name;
        // The story's buttons are held to the same four frames further down.
        EXPECT_EQ(button->GetImage()->GetFrameCount(), 4) << b.name;
        EXPECT_TRUE(Placed(button, 1, 1, button->GetX(), button->GetY()).OnScreen()) << b.name;
    }
    EXPECT_NE(manager->GetResource(SceneTrophy::SOUND_GET_TROPHY, SceneTrophy::SECTION_SOUND_GET_TROPHY), nullptr);
    EXPECT_NE(manager->GetResource(SceneTrophy::STREAM_MENU, Varnel5::SECTION_MUSIC), nullptr);
}

// Works on the hint in two stages: first its box as the data gives it, then the text after layout.
TEST_F(TrophyVignetteData, EveryUnearnedHintIsAtLeastTheBodysSizeAndShowsWholeOverItsPlace)
{
    auto* const body = Orv2::CheckCast<Orv2::Font>(manager->GetResource(FONT_BODY, Orv2::SECTION_DEFAULT));
    ASSERT_NE(body, nullptr) << Diagnostics();
    SmartPtr<Orv2::Scene> const room = BuildScene(SceneTrophy::SCENE_TROPHY);
    ASSERT_NE(room, nullptr);
    for (int i = 0; i < Varnel5::NUM_TROPHIES; ++i) {
        std::string const n = std::to_string(i);
        auto* const trophy = Orv2::CheckCast<SpriteTrophy>(room->GetChild(SpriteTrophy::NAME_PREFIX + n, true));
        auto* const hint = Orv2::CheckCast<Orv2::Label>(room->GetChild(SceneTrophy::LABEL_UNEARNED_ROLLOVER + n, true));
        ASSERT_NE(trophy, nullptr) << n;
        ASSERT_NE(hint, nullptr) << n;
        ASSERT_NE(hint->GetFont(), nullptr) << n;
        // Character heights are compared, not font names, so a hint may use any font that is at
        // least as tall as the body's.
        EXPECT_GE(hint->GetFont()->GetCharHeight(), body->GetCharHeight()) << n;
        Box const place =
            Placed(trophy, SpriteTrophy::SHELF_SCALE, SpriteTrophy::SHELF_SCALE, trophy->GetX(), trophy->GetY());
        // Must be taken before hint->Update() below, since the check is about the box in the data
        // and not the laid-out text.
        Box const area = Area(hint);
        // All four sides must reach at least as far as the trophy's; equal edges are enough.
        EXPECT_TRUE(area.left <= place.left && area.top <= place.top && area.right >= place.right &&
                    area.bottom >= place.bottom)
            << n << ": the hint's box does not cover the trophy's place";
        // Laid out, the whole text shows, across the place and centred on it.
        hint->Update();
        Orv2::Rectangle_t<float> const& text = hint->GetTextBounds();
        // The limits are the label's own maximum sizes, so text that has outgrown them fails.
        EXPECT_LE(text.width, hint->GetMaxWidth()) << n;
        EXPECT_LE(text.height, hint->GetMaxHeight()) << n;
        // The lower limit: a hint narrower than the trophy's place on the shelf fails too.
        EXPECT_GE(text.width, place.right - place.left) << n << " \"" << hint->GetText() << "\"";
        float const cx = hint->GetLeft() + hint->GetWidth() / 2, cy = hint->GetTop() + hint->GetHeight() / 2;
        // The centre has to fall inside the trophy's place, strictly between its edges; it is not
        // held to the exact middle.
        EXPECT_TRUE(cx > place.left && cx < place.right && cy > place.top && cy < place.bottom) << n;
    }
}

TEST_F(TrophyVignetteData, TheTextsOfTheEnlargedTrophyLieClearOfIt)
{
    SmartPtr<Orv2::Scene> const room = BuildScene(SceneTrophy::SCENE_TROPHY);
    ASSERT_NE(room, nullptr);
    // What the backdrop dims but still shows: text over it would read as two texts at once.
    std::vector<std::pair<std::string, Box>> dimmed;
    for (char const* name : {SIGN, SceneTrophy::LABEL_PLAYER_NAME, SceneTrophy::BUTTON_MAINMENU,
                             SceneTrophy::BUTTON_ATTIC}) {
        auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(room->GetChild(name, true));
        ASSERT_NE(sprite, nullptr) << name;
        // The name is kept with the box so that a failure can say what the text lies over.
        dimmed.emplace_back(name, Area(sprite));
    }
    std::vector<Box> texts;
    for (char const* name : {SceneTrophy::LABEL_TITLE, SceneTrophy::LABEL_DESCRIPTION, SceneTrophy::LABEL_DISMISS}) {
        auto* const label = Orv2::CheckCast<Orv2::Label>(room->GetChild(name, true));
        ASSERT_NE(label, nullptr) << name;
        Box const text = Area(label);
        EXPECT_TRUE(text.OnScreen()) << name;
        for (auto const& [other, area] : dimmed)
            EXPECT_FALSE(text.Overlaps(area)) << name << " lies over " << other;
        // Each text is compared only with those before it, which covers every pair once.
        for (Box const& earlier : texts)
            EXPECT_FALSE(text.Overlaps(earlier)) << name;
        texts.push_back(text);
        // Any trophy can be the enlarged one, so every text must keep clear of all of them.
        for (int i = 0; i < Varnel5::NUM_TROPHIES; ++i) {
            auto* const trophy =
                Orv2::CheckCast<SpriteTrophy>(room->GetChild(SpriteTrophy::NAME_PREFIX + std::to_string(i), true));
            ASSERT_NE(trophy, nullptr);
            // The same placing as in the room's first test: each trophy has its own horizontal
            // scale, its vertical scale is 1, and its anchor sits at the screen's middle, raised
            // by GROWN_RAISE.
            Box const grown = Placed(trophy, SceneTrophy::s_TrophyXScales[i], 1.0f, SCREEN_W / 2,
                                     SCREEN_H / 2 - SpriteTrophy::GROWN_RAISE);
            EXPECT_FALSE(grown.Overlaps(text)) << name << " covers trophy " << i;
        }
    }
}

TEST_F(TrophyVignetteData, TheStoryHasItsPagesButtonAndReplayQuestion)
{
    EXPECT_EQ(SceneType(Varnel5::SCENE_VIGNETTE), "SceneVignette");
    // Counts through the page types as integers, so every value from the first opening page to the
    // last closing one must have a page; a gap in the numbers would give a null page and stop the
    // test.
    for (int type = SceneVignette::END_GAME_OPENING_1; type <= SceneVignette::END_GAME_CLOSING_4; ++type) {
        SceneVignette::Page const* const page = SceneVignette::PageOf(type);
        ASSERT_NE(page, nullptr) << type;
        Orv2::Image* const image = Image(page->image, Varnel5::SECTION_SCENE_VIGNETTE);
        ASSERT_NE(image, nullptr) << page->image << Diagnostics();
        EXPECT_EQ(image->GetFrame(0)->GetWidth(), 800) << page->image;
        EXPECT_EQ(image->GetFrame(0)->GetHeight(), 600) << page->image;
    }
    Orv2::Image* const button = Image(SceneVignette::IMAGE_CONTINUE, Varnel5::SECTION_SCENE_VIGNETTE);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetFrameCount(), 4);
    // The position is taken as the button's top left corner, so adding the frame's size gives the
    // edges that must stay on the screen.
    EXPECT_LE(SceneVignette::CONTINUE_X + button->GetFrame(0)->GetWidth(), SCREEN_W);
    EXPECT_LE(SceneVignette::CONTINUE_Y + button->GetFrame(0)->GetHeight(), SCREEN_H);
    // These two are looked up in the default section, not in the story's own like the pages and
    // the continue button.
    for (char const* id : {SceneVignette::IMAGE_BUTTON_MAIN_MENU, SceneVignette::IMAGE_BUTTON_ATTIC}) {
        Orv2::Image* const image = Image(id, Orv2::SECTION_DEFAULT);
        ASSERT_NE(image, nullptr) << id;
        EXPECT_EQ(image->GetFrameCount(), 4) << id;
    }
    for (char const* key : {SceneVignette::TEXT_REPLAY_HEADER, SceneVignette::TEXT_REPLAY})
        EXPECT_FALSE(Orv2::BasicProperties::GetString(key).empty()) << key;
    Orv2::PropertyNode* const dialogs = Orv2::DataManager::g_Instance->GetDialogs();
    ASSERT_TRUE(dialogs->HasProperty(SceneVignette::DIALOG_MEDIUM));
    EXPECT_NE(manager->GetResource(SceneVignette::SOUND_BUTTON, Orv2::SECTION_DEFAULT), nullptr);
}

TEST_F(TrophyVignetteData, TheStoryPagesAndTheTrophyRoomArePaintedRoomsNotFlatShapes)
{
    struct Picture {
        char const* id;
        char const* section;
        int bottom;
    };
    // The room is measured over its full 600 rows. The story pages stop at the caption line, so
    // that lettering does not count as painted detail.
    std::vector<Picture> pictures{{"TROPHY_ROOM_BACKGROUND", SceneTrophy::SECTION_SCENE_TROPHY, 600}};
    for (int type = SceneVignette::END_GAME_OPENING_1; type <= SceneVignette::END_GAME_CLOSING_4; ++type)
        pictures.push_back({SceneVignette::PageOf(type)->image, Varnel5::SECTION_SCENE_VIGNETTE, CAPTION_TOP});
    for (Picture const& picture : pictures) {
        Orv2::Image* const image = Image(picture.id, picture.section);
        ASSERT_NE(image, nullptr) << picture.id << Diagnostics();
        double const detail = Detail(image->GetFrame(0)->GetImageData(), picture.bottom);
        // For an 800 pixel wide page measured down to row 480 there are 799 * 480 = 383520
        // comparisons, so more than 13423 of them must be visible steps.
        EXPECT_GT(detail, LEAST_DETAIL) << picture.id;
    }
}

// Brings two sources together: the caption and container words from the tool's input tables, and
// the container names from the built game texts.
TEST_F(TrophyVignetteData, TheClosingPagesNameTheLastContainerAsTheAtticNamesIt)
{
    // Collects what the loading reports and is printed only if one of the two tables fails to
    // load.
    std::ostringstream log;
    Varnel5Content::ContentContext const context(std::string(ORV_SOURCE_DIR) + "/tools/content/input",
                                                 std::filesystem::temp_directory_path(), log);
    std::vector<Varnel5Content::AtticContainer> containers;
    Varnel5Content::InputTable pictures;
    ASSERT_TRUE(Varnel5Content::LoadAtticContainers(context, containers) &&
                pictures.Load(context, "trophyvignette.txt"))
        << log.str();
    std::vector<std::string> names;
    // Filled in order from number 1, so that index plus one is the container's number, as
    // NamedContainers counts.
    for (int n = 1; n <= Varnel5::NUM_CONTAINERS; ++n)
        names.push_back(Orv2::BasicProperties::GetString(SceneAttic::TEXT_CONTAINER_NAME + std::to_string(n)));
    // The container closed on the first closing page and opened on the second is the last one,
    // the container the story ends with.
    for (int const type : {SceneVignette::END_GAME_CLOSING_1, SceneVignette::END_GAME_CLOSING_2}) {
        std::string const page = SceneVignette::PageOf(type)->image;
        // The size is tested first, since a shorter row has no second field to read. It also
        // ensures that the row found has a last field for the caption.
        auto const row = std::find_if(pictures.Rows().begin(), pictures.Rows().end(),
                                      [&](auto const& r) { return r.fields.size() > 1 && r.fields[1] == page; });
        ASSERT_NE(row, pictures.Rows().end()) << page;
        // The caption as the page shows it: the last field, its containers' names filled in.
        std::string caption, error;
        ASSERT_TRUE(Varnel5Content::FillCaption(row->fields.back(), containers, caption, error))
            << page << ": " << error;
        // The sets must be equal, so a caption that names a second container fails just like one
        // that names none.
        EXPECT_EQ(NamedContainers(caption, names), std::set<int>{SceneAttic::FINAL_CONTAINER})
            << page << ": \"" << caption << "\", the last container is " << names.back();
    }
}
