/*
 * Checks that the generated texts, dialog boxes and scenes fit what the rounds expect of them.
 * Each test works on the loaded manifest through a shared fixture; the layout tests look parts up
 * by name and measure them against pixel constants. Those constants repeat positions the round
 * uses for objects it creates while it runs, so they have to change together with that code. A
 * failed ASSERT ends its test before a null pointer is used, while EXPECT lets a loop go on and
 * report further names.
 */
#include "tests/content/ManifestData.h"
#include "tests/content/RoundDataNames.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"

#include <algorithm>
#include <string>

using namespace RoundData;
using Orv2::SmartPtr;

namespace {

int const SCREEN_W = 800, SCREEN_H = 600;
/// Presses count in a story round below this line.
int const PLAY_TOP = 30;
/// Where the round puts what it makes itself over its bar: the fifteen markers, the blitz
/// count box with its two numbers, and the bubbles' slots.
int const MARKER_X = 196, MARKER_STEP = 18, MARKER_Y = 2, MARKERS = 15;
// The served count ends at x 230 and the total is centred on x 277, both measured from the
// screen's left edge like the box's own x of 198.
int const COUNT_BOX_X = 198, COUNT_BOX_Y = 1, SERVED_RIGHT = 230, TOTAL_CENTRE = 277;
// Slot n starts at x 160 * n + 3, so the five slots start at 3, 163, 323, 483 and 643.
int const BUBBLE_STEP = 160, BUBBLE_X = 3, BUBBLE_Y = 528, BUBBLES = 5;
/// The title card: the picture's centre, the title's centre line.
int const CARD_PICTURE_Y = 105, CARD_TITLE_Y = 180;

// Adds two lookups to the manifest fixture. Both give null for something not found, and the tests
// assert on the result before they use it.
class RoundStores : public ContentTest::ManifestData {
protected:
    Orv2::ImageFrame* Frame(char const* id, char const* section) const
    {
        // GetFrame is reached only when the image exists, so a missing picture comes back as null
        // and the calling test can report it.
        Orv2::Image* const image = manager->GetImage(id, section);
        return image ? image->GetFrame(0) : nullptr;
    }

    // Goes through the sprites under the root and returns the first button that matches, so with
    // two such buttons the order in which CollectSprites gathers them decides.
    static Orv2::Button* FindButton(Orv2::GameNode* root, std::string const& command)
    {
        std::vector<Orv2::Sprite*> sprites;
        ContentTest::CollectSprites(root, sprites);
        for (Orv2::Sprite* sprite : sprites) {
            auto* const button = Orv2::CheckCast<Orv2::Button>(sprite);
            // A command left empty is the node's name, as the dialog reports it.
            if (button && (button->GetCommand().empty() ? button->GetName() : button->GetCommand()) == command)
                return button;
        }
        return nullptr;
    }
};

} // namespace

// Gathers the keys of all groups first and checks them in one loop. Presence and non-emptiness are
// separate checks, so a failure tells a missing entry from an empty one.
TEST_F(RoundStores, EveryTextTheRoundsAndTheirScenesShowIsInTheTable)
{
    std::vector<std::string> keys(std::begin(ROUND_TEXTS), std::end(ROUND_TEXTS));
    keys.insert(keys.end(), std::begin(START_TEXTS), std::end(START_TEXTS));
    keys.insert(keys.end(), std::begin(BLITZ_MENU_TEXTS), std::end(BLITZ_MENU_TEXTS));
    keys.insert(keys.end(), std::begin(BLITZ_TIMES_TEXTS), std::end(BLITZ_TIMES_TEXTS));
    keys.push_back(TEXT_CLICK_TO_CONTINUE);
    // Trophies count from 0 and locations from 1, so the numbers in their keys start differently:
    // the first location's key is 1_LOCATION_NAME.
    for (int trophy = 0; trophy < NUM_TROPHIES; ++trophy) {
        keys.push_back(TEXT_TROPHY_TITLE_PREFIX + std::to_string(trophy));
        keys.push_back(TEXT_TROPHY_DESCRIPTION_PREFIX + std::to_string(trophy));
    }
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location)
        keys.push_back(std::to_string(location) + "_LOCATION_NAME");
    for (std::string const& key : keys) {
        EXPECT_TRUE(Orv2::BasicProperties::HasString(key)) << key;
        EXPECT_FALSE(Orv2::BasicProperties::GetString(key).empty()) << key;
    }
    // These texts are shown with a number put in. A text without a percent sign makes find return
    // npos, which fails the check.
    for (char const* key : ROUND_COUNTED_TEXTS)
        EXPECT_NE(Orv2::BasicProperties::GetString(key).find('%'), std::string::npos) << key << " shows no count";
}

// Builds each box from its template alone and sets no text in it, so a label left empty in the
// data shows up here.
TEST_F(RoundStores, TheTutorialAndSharingBoxesCarryTheirOwnTexts)
{
    std::vector<char const*> templates(std::begin(TUTORIAL_TEMPLATES), std::end(TUTORIAL_TEMPLATES));
    templates.push_back(TEMPLATE_SHARE_TIMES);
    for (char const* name : templates) {
        // The smart pointer holds the dialog for one pass of the loop; box is a plain pointer to
        // the same object and must not be used after that pass.
        SmartPtr<Orv2::BaseObject> const built(Orv2::DataManager::g_Instance->ConstructDialog(name));
        auto* const box = Orv2::CheckCast<Orv2::Dialog>(built.Get());
        ASSERT_NE(box, nullptr) << name << Diagnostics();
        for (char const* label : {"HEADER", "MESSAGE"}) {
            auto* const text = Orv2::CheckCast<Orv2::Label>(box->GetChild(label, true));
            ASSERT_NE(text, nullptr) << name << " " << label;
            EXPECT_FALSE(text->GetText().empty()) << name << " " << label << ": the round passes no text";
        }
    }
    SmartPtr<Orv2::BaseObject> const built(Orv2::DataManager::g_Instance->ConstructDialog(TEMPLATE_SHARE_TIMES));
    // The inner cast is used without a null check. That holds because the loop above has already
    // asserted that this same template builds a dialog.
    auto* const share =
        Orv2::CheckCast<Orv2::Switch>(Orv2::CheckCast<Orv2::Dialog>(built.Get())->GetChild(COMPONENT_SWITCH_SHARE_TIMES, true));
    ASSERT_NE(share, nullptr) << "the box asks through a switch";
    ASSERT_NE(share->GetImage(), nullptr) << Diagnostics();
    // At least six frames are asked for, so a picture with extra looks, such as the eight of the
    // level switches, would pass too.
    EXPECT_GE(share->GetImage()->GetFrameCount(), 6);
}

// Takes the message text as a fixed band and compares everything else with it: no button may start
// above the text's bottom, and a picture has to lie wholly above the text or wholly between it and
// the buttons.
TEST_F(RoundStores, TheTutorialAndSharingBoxesKeepTheirTextsBetweenPictureAndButtons)
{
    std::vector<char const*> templates(std::begin(TUTORIAL_TEMPLATES), std::end(TUTORIAL_TEMPLATES));
    templates.push_back(TEMPLATE_SHARE_TIMES);
    for (char const* name : templates) {
        SmartPtr<Orv2::BaseObject> const built(Orv2::DataManager::g_Instance->ConstructDialog(name));
        auto* const box = Orv2::CheckCast<Orv2::Dialog>(built.Get());
        ASSERT_NE(box, nullptr) << name;
        auto* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
        ASSERT_NE(message, nullptr) << name;
        // Update comes before the measuring, so that the top and height read next are those of the
        // updated label.
        message->Update();
        float const textTop = message->GetTop(), textBottom = textTop + message->GetHeight();
        // Starts at the bottom edge of the box and shrinks with each button found, ending as the y
        // of the highest one.
        float buttonsTop = box->GetHeight();
        for (char const* button : {"BUTTON_CENTER", "BUTTON_LEFT", "BUTTON_RIGHT"}) {
            Orv2::GameNode const* const found = box->GetChild(button, true);
            ASSERT_NE(found, nullptr) << name << " " << button;
            // The button's y counts from its holder, so the holder's y is added: a holder at 200
            // with its button at 5 gives 205. One level is added, so deeper nesting would need
            // further terms.
            buttonsTop = std::min(buttonsTop, found->GetParent()->GetY() + found->GetY());
        }
        EXPECT_LE(textBottom, buttonsTop) << name << ": the text runs into the buttons";
        for (Orv2::GameNode* node = box->GetComponentsNode()->GetFirstChild(); node; node = node->GetNextSibling()) {
            auto* const part = Orv2::CheckCast<Orv2::Sprite>(node);
            // Labels pass the cast to Sprite as well, so they are taken out here, together with
            // sprites that have no picture to cover anything with.
            if (!part || part == message || Orv2::CheckCast<Orv2::Label>(part) || !part->GetImage())
                continue;
            // Pictures grow about their anchor.
            float const top = part->GetY() - part->GetAnchorPointY() * part->GetScaleY();
            // With y 100, anchor 50, scale 0.5 and height 100, the top is 100 - 25 = 75 and the
            // bottom 75 + 50 = 125.
            float const bottom = top + part->GetHeight() * part->GetScaleY();
            // Touching edges are allowed: a picture that ends exactly where the text begins counts
            // as above it.
            bool const above = bottom <= textTop, between = top >= textBottom && bottom <= buttonsTop;
            EXPECT_TRUE(above || between) << name << " " << part->GetName() << " lies over the text or the buttons";
            EXPECT_GE(top, 0.0f) << name << " " << part->GetName();
        }
    }
}

// Looks at each location twice: first at the built scene for the bar, labels and buttons, then at
// the description's component list for their order.
TEST_F(RoundStores, EveryLocationSceneHoldsTheBarInFrontOfItsItems)
{
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        // Locations count from 1 and the identifier table from 0, hence the minus one.
        char const* const id = Varnel5::g_LocationIdentifers[location - 1];
        SmartPtr<Orv2::Scene> const scene = BuildScene(id);
        ASSERT_NE(scene, nullptr) << id;
        auto* const bar = Orv2::CheckCast<Orv2::Sprite>(scene->GetChild(COMPONENT_UIBAR, true));
        ASSERT_NE(bar, nullptr) << id;
        EXPECT_NE(bar->GetImage(), nullptr) << id << Diagnostics();
        for (char const* name : {COMPONENT_LABEL_TIMER, COMPONENT_LABEL_NUM_HINTS}) {
            auto* const label = Orv2::CheckCast<Orv2::Label>(scene->GetChild(name, true));
            ASSERT_NE(label, nullptr) << id << " " << name;
            EXPECT_NE(label->GetFont(), nullptr) << id << " " << name;
        }
        // No name is asked of the menu button, so its entry holds null and the button is found by
        // its command alone.
        const struct {
            char const* name;
            char const* command;
        } buttons[] = {{COMPONENT_BUTTON_HINT, COMMAND_DO_HINT},
                       {COMPONENT_BUTTON_MOREHINTS, COMMAND_DO_MORE_HINTS},
                       {nullptr, COMMAND_MENU}};
        for (auto const& b : buttons) {
            Orv2::Button* const button = FindButton(scene, b.command);
            ASSERT_NE(button, nullptr) << id << " has no button for " << b.command;
            if (b.name)
                EXPECT_EQ(button->GetName(), b.name) << id;
            ASSERT_NE(button->GetImage(), nullptr) << id << " " << b.command;
            EXPECT_EQ(button->GetImage()->GetFrameCount(), 4) << id << " " << b.command;
        }
        // The bar and its buttons come after every item, so that nothing is drawn over them.
        auto const& elements = Orv2::DataManager::g_Instance->GetScenes()
                                   ->GetNode(id)
                                   ->GetVector("scenecomponents")
                                   ->GetElements();
        // Both start at -1 for "not found". A scene without a bar therefore fails even if it has
        // no items, as -1 is not greater than -1; items up to index 40 and a bar at 41 pass.
        int lastItem = -1, firstBar = -1;
        for (int i = 0; i < elements.size(); ++i) {
            Orv2::PropertyNode* const node = elements[i]->ToNode();
            if (node->HasProperty("findableItemType"))
                lastItem = i;
            if (node->GetPropString("name") == COMPONENT_UIBAR)
                firstBar = i;
        }
        EXPECT_GT(firstBar, lastItem) << id;
    }
}

TEST_F(RoundStores, TheBarLeavesRoomForWhatTheRoundPutsOnIt)
{
    SmartPtr<Orv2::Scene> const scene = BuildScene(Varnel5::g_LocationIdentifers[0]);
    ASSERT_NE(scene, nullptr);
    auto* const bar = Orv2::CheckCast<Orv2::Sprite>(scene->GetChild(COMPONENT_UIBAR, true));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetImage(), nullptr) << Diagnostics();
    EXPECT_EQ(bar->GetLeft(), 0.0f);
    EXPECT_EQ(bar->GetTop(), 0.0f);
    EXPECT_EQ(bar->GetWidth(), SCREEN_W);
    // The bar may reach one pixel past the line where presses begin to count, so a height of 31
    // still passes.
    EXPECT_LE(bar->GetHeight(), PLAY_TOP + 1) << "the bar would hide the top of the play area";

    Orv2::ImageFrame* const marker = Frame(IMAGE_UIBAR_STARS, SECTION_SCENE_GAME);
    ASSERT_NE(marker, nullptr);
    EXPECT_LE(marker->GetWidth(), MARKER_STEP) << "markers would overlap";
    EXPECT_LE(MARKER_Y + marker->GetHeight(), bar->GetHeight());
    // The last marker starts at 196 + 14 * 18 = 448, so markers 18 wide would end at 466.
    int const markersRight = MARKER_X + (MARKERS - 1) * MARKER_STEP + marker->GetWidth();
    Orv2::ImageFrame* const box = Frame(IMAGE_BLITZ_ITEMCOUNT_BOX, SECTION_SCENE_GAME);
    ASSERT_NE(box, nullptr);
    // With the box starting at 198, the served count needs it wider than 32 pixels and the total
    // wider than 79.
    EXPECT_LT(SERVED_RIGHT, COUNT_BOX_X + box->GetWidth()) << "the count would stand outside its box";
    EXPECT_LT(TOTAL_CENTRE, COUNT_BOX_X + box->GetWidth()) << "the total would stand outside its box";
    EXPECT_LE(COUNT_BOX_Y + box->GetHeight(), bar->GetHeight());
    // What the scene draws over its bar keeps clear of what the round puts on it.
    int const freeLeft = MARKER_X, freeRight = std::max(markersRight, COUNT_BOX_X + box->GetWidth());
    // Counts the parts really measured, so that the loop cannot pass by having met none.
    int checked = 0;
    for (Orv2::GameNode* node = bar->GetNextSibling(); node; node = node->GetNextSibling()) {
        auto* const part = Orv2::CheckCast<Orv2::Sprite>(node);
        if (!part || part->GetTop() >= bar->GetHeight() || !part->GetImage())
            continue;
        ++checked;
        // A part has to end by x 196 or start beyond the markers and the count box, whichever
        // reaches further right. Markers ending at 466 and a box ending at 478 would make 478 the
        // limit.
        bool const apart = part->GetLeft() + part->GetWidth() <= freeLeft || part->GetLeft() >= freeRight;
        EXPECT_TRUE(apart) << part->GetName() << " lies where the markers go";
    }
    EXPECT_GE(checked, 3) << "the bar's buttons";
    // The low-time warning glows behind the timer at the bar's right end.
    Orv2::ImageFrame* const warning = Frame(IMAGE_UIBAR_LOWTIME, SECTION_SCENE_GAME);
    ASSERT_NE(warning, nullptr);
    // The warning keeps one pixel free at the right edge: a picture 100 wide starts at 800 - 100 -
    // 1 = 699 and ends at 799, the limit the timer has to keep as well.
    float const warningLeft = static_cast<float>(SCREEN_W - warning->GetWidth() - 1);
    auto* const timer = Orv2::CheckCast<Orv2::Label>(scene->GetChild(COMPONENT_LABEL_TIMER, true));
    ASSERT_NE(timer, nullptr);
    // The timer is measured with this sample in it, so the fit is shown for a time of this length
    // and not for a longer one.
    timer->SetText("5:00");
    timer->Update();
    EXPECT_GE(timer->GetLeft(), warningLeft);
    EXPECT_LE(timer->GetLeft() + timer->GetWidth(), SCREEN_W - 1.0f);
    EXPECT_LE(1 + warning->GetHeight(), bar->GetHeight());

    Orv2::ImageFrame* const bubble = Frame(IMAGE_REQUEST_BUBBLE, SECTION_SCENE_GAME);
    ASSERT_NE(bubble, nullptr);
    // A bubble may be at most 157 wide. The last one starts at 643, so that width brings it
    // exactly to the screen's edge at 800.
    EXPECT_LE(bubble->GetWidth(), BUBBLE_STEP - BUBBLE_X) << "bubbles would overlap";
    EXPECT_LE(BUBBLE_X + (BUBBLES - 1) * BUBBLE_STEP + bubble->GetWidth(), SCREEN_W);
    // From y 528 there are 72 pixels left to the bottom of the screen.
    EXPECT_LE(BUBBLE_Y + bubble->GetHeight(), SCREEN_H) << "the bubbles' text would leave the screen";
}

TEST_F(RoundStores, TheTitleCardIsDescribedAndItsPicturesFitTheCard)
{
    EXPECT_EQ(SceneType(TRANSITION_TITLE), TYPE_TRANSITION_TITLE);
    // The static cast does not check the kind of resource, so the id has to name a font. A null
    // result stays null through the cast and is caught by the next line.
    auto* const font = static_cast<Orv2::Font*>(manager->GetResource(FONT_TITLE_CARD, SECTION_DEFAULT));
    ASSERT_NE(font, nullptr);
    Orv2::ImageFrame* const watch = Frame(IMAGE_BLITZ_WATCH, SECTION_DEFAULT);
    ASSERT_NE(watch, nullptr);
    // The picture is centred above the title, which is centred on its line.
    EXPECT_LE(CARD_PICTURE_Y + watch->GetHeight() / 2.0f, CARD_TITLE_Y - font->GetLineHeight() / 2.0f);
    // The picture's centre at 105 allows a height of up to 210 before it leaves the screen. The
    // title check is the tighter one: with a line height of 40 the title begins at 160, which
    // leaves 110.
    EXPECT_GE(CARD_PICTURE_Y - watch->GetHeight() / 2.0f, 0.0f);
    Orv2::ImageFrame* const ornament = Frame(IMAGE_TRANSITION_ORNAMENT, SECTION_DEFAULT);
    ASSERT_NE(ornament, nullptr);
    EXPECT_LE(ornament->GetWidth(), SCREEN_W);
}
