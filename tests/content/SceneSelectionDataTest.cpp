#include "tests/content/GeneratedData.h"
#include "tests/content/ScreenRect.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/scenes/SceneSelection.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/utils/PlayerNameLabel.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

using Orv2::SmartPtr;

namespace {

char const MENU_FILE[] = "properties/scene_selection.xml";
/// The engine's texts, among them the game's title.
char const ENGINE_FILE[] = "properties/engine.xml";
/// The greeting grows upwards to this many lines for the widest names.
constexpr int GREETING_LINES = 2;
/// A name wider than the greeting's room.
char const LONG_NAME[] = "WWWWWWWWWWWWWWWW";
// The manifest's "gamewindow": the menu is drawn unscaled into it.
int const WINDOW_W = 800, WINDOW_H = 600;

/// Every sprite below node, depth first.
void CollectSprites(Orv2::GameNode const* node, std::vector<Orv2::Sprite const*>& sprites)
{
    for (Orv2::GameNode const* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto const* const sprite = Orv2::CheckCast<Orv2::Sprite>(const_cast<Orv2::GameNode*>(child)))
            sprites.push_back(sprite);
        CollectSprites(child, sprites);
    }
}

/// The generated data with the menu's store loaded as the game loads it.
class SceneSelectionData : public ContentTest::GeneratedStore {
protected:
    SceneSelectionData() : GeneratedStore(MENU_FILE) {}
};

} // namespace

TEST_F(SceneSelectionData, TheMenuFindsEveryComponentAndPictureItNames)
{
    SmartPtr<Varnel5::SceneSelection> const menu(
        Orv2::CheckCast<Varnel5::SceneSelection>(Orv2::DataManager::g_Instance->ConstructScene("SCENE_SELECTION")));
    ASSERT_NE(menu, nullptr) << Diagnostics();
    menu->Initialize();
    const struct {
        char const* name;
        int frames; // 4 for a button's looks
    } sprites[] = {
        {"BUTTON_CHANGENAME", 4}, {"BUTTON_HOWTOPLAY", 4}, {"BUTTON_SETTINGS", 4}, {"BUTTON_TROPHY", 4},
        {"BUTTON_QUIT", 4},       {"BUTTON_BLITZ", 4},     {"BUTTON_ATTIC", 4},
        // What the menu's scripts animate: the screen flickers through its frames.
        {"REEL_BACK", 1},         {"REEL_FRONT", 1},       {"PROJECTOR_SCREEN", 2}, {"PROJECTION_LIGHT", 1},
    };
    for (auto const& s : sprites) {
        auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(menu->GetChild(s.name, true));
        ASSERT_NE(sprite, nullptr) << s.name;
        ASSERT_NE(sprite->GetImage(), nullptr) << s.name << Diagnostics();
        EXPECT_EQ(sprite->GetImage()->GetFrameCount(), s.frames) << s.name;
    }
    auto* const welcome = Orv2::CheckCast<Orv2::Label>(menu->GetChild("LABEL_WELCOME", true));
    ASSERT_NE(welcome, nullptr);
    EXPECT_NE(welcome->GetFont(), nullptr) << Diagnostics();
    Orv2::Image* const background = manager->GetImage("SELECTION_BACKGROUND", "sceneselection");
    ASSERT_NE(background, nullptr);
    // The room fills the game's window.
    EXPECT_EQ(background->GetFrame(0)->GetWidth(), WINDOW_W);
    EXPECT_EQ(background->GetFrame(0)->GetHeight(), WINDOW_H);
}

TEST_F(SceneSelectionData, EveryComponentLiesInsideTheWindow)
{
    SmartPtr<Varnel5::SceneSelection> const menu(
        Orv2::CheckCast<Varnel5::SceneSelection>(Orv2::DataManager::g_Instance->ConstructScene("SCENE_SELECTION")));
    ASSERT_NE(menu, nullptr) << Diagnostics();
    menu->Initialize();
    std::vector<Orv2::Sprite const*> sprites;
    CollectSprites(menu.Get(), sprites);
    EXPECT_GE(sprites.size(), 12u) << "the components were not built" << Diagnostics();
    for (Orv2::Sprite const* sprite : sprites) {
        float width = sprite->GetWidth(), height = sprite->GetHeight();
        // A picture's size is what the build drew, whatever the sprite's outline says.
        if (Orv2::Image const* const image = sprite->GetImage()) {
            ASSERT_NE(image->GetFrame(0), nullptr) << sprite->GetName();
            width = static_cast<float>(image->GetFrame(0)->GetWidth());
            height = static_cast<float>(image->GetFrame(0)->GetHeight());
        }
        EXPECT_GT(width * height, 0.0f) << sprite->GetName();
        EXPECT_GE(sprite->GetLeft(), 0.0f) << sprite->GetName();
        EXPECT_GE(sprite->GetTop(), 0.0f) << sprite->GetName();
        EXPECT_LE(sprite->GetLeft() + width, WINDOW_W) << sprite->GetName();
        EXPECT_LE(sprite->GetTop() + height, WINDOW_H) << sprite->GetName();
    }
}

TEST_F(SceneSelectionData, TheTitleStandsOnTheScreenClearOfTheButtonsAndTheGreeting)
{
    Orv2::DataManager::g_Instance->AddFile(ENGINE_FILE);
    Orv2::DataManager::g_Instance->Reload();
    SmartPtr<Varnel5::SceneSelection> const menu(
        Orv2::CheckCast<Varnel5::SceneSelection>(Orv2::DataManager::g_Instance->ConstructScene("SCENE_SELECTION")));
    ASSERT_NE(menu, nullptr) << Diagnostics();
    menu->Initialize();
    std::string const title = Orv2::BasicProperties::GetString(Orv2::PROP_GAME_TITLE);
    ASSERT_FALSE(title.empty());
    std::vector<Orv2::Sprite const*> sprites;
    CollectSprites(menu.Get(), sprites);
    Orv2::Label* shown = nullptr;
    for (Orv2::Sprite const* sprite : sprites) {
        auto* const label = Orv2::CheckCast<Orv2::Label>(const_cast<Orv2::Sprite*>(sprite));
        if (label && label->IsVisible() && label->GetText() == title)
            shown = label;
    }
    ASSERT_NE(shown, nullptr) << "the menu shows no title";
    // In the title card's lettering, whole on one line.
    EXPECT_EQ(shown->GetFont(), manager->GetResource(Varnel5::SceneTransitionTitle::FONT_CARD, Orv2::SECTION_DEFAULT));
    shown->Update();
    EXPECT_EQ(shown->GetLines().size(), 1);
    Orv2::Rectangle_t<float> const& text = shown->GetTextBounds();
    EXPECT_LE(text.width, shown->GetWidth());
    ContentTest::Rect const lettering{shown->GetX() - text.width / 2, shown->GetTop() + text.y, text.width,
                                      text.height};
    auto const* const screen = Orv2::CheckCast<Orv2::Sprite>(menu->GetChild("PROJECTOR_SCREEN", true));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(lettering.Inside(ContentTest::Bounds(screen)));
    for (Orv2::Sprite const* sprite : sprites) {
        if (Orv2::CheckCast<Orv2::Button>(const_cast<Orv2::Sprite*>(sprite)))
            EXPECT_FALSE(lettering.Overlaps(ContentTest::Bounds(sprite))) << sprite->GetName();
    }
    // The greeting of a name wider than its room: the name on a second line, upwards from the
    // change-name button, the whole greeting drawn smaller to fit.
    auto* const greeting = Orv2::CheckCast<Orv2::Label>(menu->GetChild("LABEL_WELCOME", true));
    ASSERT_NE(greeting, nullptr);
    Varnel5::PlayerNameLabel::ShowAfter(greeting, Orv2::BasicProperties::GetString("CTEXT_WELCOME"), LONG_NAME);
    greeting->Update();
    ASSERT_EQ(greeting->GetLines().size(), GREETING_LINES);
    EXPECT_LT(greeting->GetScaleX(), 1.0f);
    Orv2::Point_t<float> const from = greeting->ToGlobal(0.0f, 0.0f);
    Orv2::Point_t<float> const to = greeting->ToGlobal(greeting->GetWidth(), greeting->GetHeight());
    EXPECT_FALSE(lettering.Overlaps(ContentTest::Rect{from.x, from.y, to.x - from.x, to.y - from.y}));
}

TEST_F(SceneSelectionData, SheetsOfSeveralRowsAreCutIntoTheColumnsTheyWereDrawnIn)
{
    std::ifstream in(std::string(ORV_GENERATED_DATA_DIR) + "/" + ContentTest::RESOURCE_FILE);
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With a row count and a frame count, the engine takes ceil(frames / rows) columns
    // and ignores the column count written beside them.
    std::regex const sheet(
        "<Image id=\"(SELECTION_[^\"]*)\"[^>]* columncount=\"(\\d+)\" rowcount=\"(\\d+)\" framecount=\"(\\d+)\"");
    for (std::sregex_iterator i(text.begin(), text.end(), sheet), end; i != end; ++i) {
        int const columns = std::stoi((*i)[2]), rows = std::stoi((*i)[3]), frames = std::stoi((*i)[4]);
        EXPECT_EQ(columns, (frames + rows - 1) / rows) << (*i)[1];
    }
}

TEST_F(SceneSelectionData, TextsSoundsAndSectionsTheMenuReadsExist)
{
    EXPECT_FALSE(Orv2::BasicProperties::GetString("CTEXT_WELCOME").empty());
    const struct {
        char const* id;
        char const* section;
    } resources[] = {
        {"Music_Projector_Loop", "sceneselection"},
        {"SOUND_BUTTON", "default"}, // the buttons' click
    };
    for (auto const& r : resources)
        EXPECT_NE(manager->GetResourceObject(r.id, r.section), nullptr) << r.id;
    // The hub's section is asked for in the background while the menu shows.
    EXPECT_TRUE(manager->HasSection("sceneattic"));
}

TEST_F(SceneSelectionData, TheManifestLoadsTheMenusStore)
{
    std::ifstream in(std::string(ORV_GENERATED_DATA_DIR) + "/properties/application.xml");
    std::string const manifest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(manifest.find(std::string("file=\"") + MENU_FILE + "\""), std::string::npos);
}
