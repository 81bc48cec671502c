#pragma once

// The scrapbook as the attic opens it: the round test data's running game (scene manager,
// trees, input, a current player, the round scene "ICE" of location 3) with the book's layout,
// its sections, typed positions and texts, an attic scene and the trophy room, and animation
// scripts that log their calls and show or hide what they fade.

#include "engine/io/FileArchive.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/script/Lua.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneVignette.h"
#include "tests/scenes/RoundTestData.h"
#include "tests/script/BareScripts.h"
#include "tests/script/ScriptCallLog.h"

#include <lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace ScrapbookTest {

using Varnel5::DialogScrapbook;

/// Where the layout puts the tabs: the right ones at x 700, the left ones at x 0, one row per page.
inline float TabY(int page)
{
    return 20.0f + 34.0f * static_cast<float>(page);
}

/// The book's layout: the close button, 26 tabs whose commands name their pages, 13 icons,
/// edges, separators, counters and the two collectables panels.
inline std::string Layout()
{
    std::string components =
        R"(<Button name="BUTTON_CLOSE_SCRAPBOOK" x="620" y="4" image="TAB" section="dialogscrapbook"/>)";
    for (int page = 1; page <= DialogScrapbook::NUM_PAGES; ++page) {
        std::string const n = std::to_string(page);
        std::string const y = std::to_string(static_cast<int>(TabY(page)));
        bool const appendix = page == DialogScrapbook::APPENDIX_PAGE;
        components += std::string("<Button name=\"") +
                      (appendix ? DialogScrapbook::BUTTON_TAB_RIGHT_SHORT : DialogScrapbook::BUTTON_TAB_RIGHT) + n +
                      "\" x=\"700\" y=\"" + y + "\" image=\"TAB\" section=\"dialogscrapbook\" command=\"tab_" + n +
                      "\"/>";
        components += std::string("<Button name=\"") +
                      (appendix ? DialogScrapbook::BUTTON_TAB_LEFT_SHORT : DialogScrapbook::BUTTON_TAB_LEFT) + n +
                      "\" x=\"0\" y=\"" + y + "\" image=\"TAB\" section=\"dialogscrapbook\" command=\"x" + n + "\"/>";
        components += "<Sprite name=\"ICON_" + n + "\" image=\"ICON_" + n +
                      "\" section=\"dialogscrapbook\" command=\"tab_" + n + "\"/>";
    }
    for (char const* edge : {DialogScrapbook::PAGE_EDGE_LEFT, DialogScrapbook::PAGE_EDGE_RIGHT})
        components += std::string("<Sprite name=\"") + edge + "\" image=\"PICTURE\" section=\"dialogscrapbook\"/>";
    for (int i = 0; i < DialogScrapbook::NUM_SEPARATORS; ++i)
        components += "<Sprite name=\"PAGE_SEPARATOR_" + std::to_string(i) +
                      "\" image=\"PICTURE\" section=\"dialogscrapbook\"/>";
    for (int kind = 0; kind < DialogScrapbook::NUM_SPECIAL_KINDS; ++kind) {
        std::string const x = std::to_string(100 + 60 * kind);
        components += std::string("<Label name=\"") + DialogScrapbook::COUNT_LABELS[kind] + "\" x=\"" + x +
                      "\" y=\"500\" width=\"20\" height=\"20\"/>";
        components += std::string("<Label name=\"") + DialogScrapbook::TOTAL_LABELS[kind] + "\" x=\"" + x +
                      "\" y=\"520\" width=\"20\" height=\"20\"/>";
    }
    for (char const* panel : {DialogScrapbook::COLLECTABLES_PANEL_1, DialogScrapbook::COLLECTABLES_PANEL_2})
        components += std::string("<Sprite name=\"") + panel + "\" image=\"PICTURE\" section=\"dialogscrapbook\"/>";
    return R"(<DialogScrapbook id="DIALOG_SCRAPBOOK" width="660" height="480"><Vector id="components">)" +
           components + "</Vector></DialogScrapbook>";
}

/// Keepsakes of page p, round r at (100 r, 200) on the book (the data's x is 68 further
/// right, its y 2 further down), their stars 100 below; the separators' and keys' places.
inline std::string Texts()
{
    std::string texts;
    auto const add = [&texts](std::string const& key, float value) {
        texts += "<Float id=\"" + key + "\">" + std::to_string(value) + "</Float>";
    };
    for (int page = 1; page <= Varnel5::NUM_STORY_LOCATIONS; ++page) {
        for (int round = 1; round <= DialogScrapbook::NUM_ROUNDS; ++round) {
            std::string const suffix = std::to_string(page) + "_" + std::to_string(round);
            add(DialogScrapbook::KEEPSAKE_LOCATION_KEY + suffix + "_X", 100.0f * round + 68.0f);
            add(DialogScrapbook::KEEPSAKE_LOCATION_KEY + suffix + "_Y", 202.0f);
            add(DialogScrapbook::STAR_LOCATION_KEY + suffix + "_X", 100.0f * round + 68.0f);
            add(DialogScrapbook::STAR_LOCATION_KEY + suffix + "_Y", 302.0f);
        }
        texts += "<String id=\"" + std::to_string(page) + "_LOCATION_NAME\">Location " + std::to_string(page) +
                 "</String>";
    }
    texts += "<String id=\"APPENDIX\">Appendix</String>";
    return texts;
}

/// The running game with the book's data loaded and the round scene "ICE" current.
class Fixture : public RoundTest::Fixture {
protected:
    void SetUp() override
    {
        RoundTest::Fixture::SetUp();
        m_Page = DialogScrapbook::g_CurrentScrapbookPage;
        m_Previous = DialogScrapbook::m_PreviousPage;
        m_Replay = Varnel5::SceneAttic::g_ClickedReplayButton;
        m_EndGame = Varnel5::SceneVignette::g_EndGameType;
        Varnel5::SceneVignette::g_EndGameType = 0;
        AddBookResources();
        StartScripts();
        round = EnterRound("ICE", Varnel5::PLAY_MODE_STORY, Texts());
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write(
            "book.xml", "<root><Node id=\"dialogs\">" + Layout() +
                            R"(</Node><Node id="scenes"><SceneAttic id="SCENE_ATTIC"/>
                                <SceneTestLogged id="SCENE_TROPHY"/>
                                <SceneTransitionTitle id="TRANSITION_TITLE"/></Node></root>)"));
        Orv2::DataManager::g_Instance->Reload();
    }
    void TearDown() override
    {
        book = nullptr;
        round = nullptr;
        RoundTest::Fixture::TearDown();
        Orv2::Lua::RemoveInstance();
        DialogScrapbook::g_CurrentScrapbookPage = m_Page;
        DialogScrapbook::m_PreviousPage = m_Previous;
        Varnel5::SceneAttic::g_ClickedReplayButton = m_Replay;
        Varnel5::SceneVignette::g_EndGameType = m_EndGame;
    }

    /// Makes the current main scene the attic, as a visit does.
    void EnterAttic()
    {
        Orv2::Scene* const attic = manager->CreateScene(Varnel5::SCENE_ATTIC);
        ASSERT_NE(attic, nullptr);
        manager->EnterScene(attic);
        manager->OnUpdate(16);
        ASSERT_EQ(manager->GetCurrentMainScene(), attic);
    }

    /// Opens the book on that page (the page shown before it as given) in the current main
    /// scene, as the attic does; the calls of the opening are the first the log holds.
    DialogScrapbook* Open(unsigned int page, unsigned int previous)
    {
        DialogScrapbook::g_CurrentScrapbookPage = page;
        DialogScrapbook::m_PreviousPage = previous;
        Orv2::Scene* const scene = manager->GetCurrentMainScene();
        // The attic keeps the book it opens: its console answers to that book alone.
        if (auto* const attic = Orv2::CheckCast<Varnel5::SceneAttic>(scene)) {
            attic->DisplayScrapbook();
            book = Orv2::CheckCast<DialogScrapbook>(attic->GetScrapbook());
            EXPECT_NE(book, nullptr);
            return book;
        }
        book = Orv2::CheckCast<DialogScrapbook>(scene->ConstructDialog(Varnel5::DIALOG_SCRAPBOOK));
        EXPECT_NE(book, nullptr);
        if (!book)
            return nullptr;
        scene->ActivateDialog(book);
        book->SetLocation(68.0f, 2.0f);
        return book;
    }

    /// What the animation scripts were called with since the last look: the function, and
    /// for fades "fadeIn" or "fadeOut", the node's name ("-" without one) and the delay.
    std::vector<std::string> Calls() { return ScriptTest::TakeScriptCalls(Orv2::Lua::g_Instance->GetState()); }

    /// The scene the book is opened in, the round "ICE" of location 3.
    RoundTest::TestRound* round = nullptr;
    Orv2::SmartPtr<DialogScrapbook> book;

private:
    void StartScripts()
    {
        Orv2::Lua* const lua = ScriptTest::StartBareScripts(m_Data);
        ASSERT_NE(lua, nullptr);
        ASSERT_EQ(luaL_dostring(lua->GetState(), R"lua(
            calls = {}
            local function log(name, delay) calls[#calls + 1] = delay and (name .. " " .. delay) or name end
            local function named(node) return tostring(node):match('"([^"]*)"') or "-" end
            function fadeInOnScrapbook(node, delay)
                node:setVisible(true)
                log("fadeIn " .. named(node), delay)
            end
            function fadeOutOnScrapbook(node, delay)
                node:setVisible(false)
                log("fadeOut " .. named(node), delay)
            end
            for _, name in ipairs{"flipRightPage", "flipLeftPage", "delayUpdateScrapbookTitleAndIcon",
                                  "delayScrapbookPageTitle", "delayScrapbookPageIcon",
                                  "delayScrapbookCloseButtonEnabled"} do
                _G[name] = function() log(name) end
            end)lua"), 0);
    }

    void Picture(std::string const& file, int width, int height, bool holes = false) const
    {
        // Grey with alpha; with holes, every other column is transparent.
        PictureFiles::Bytes pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels.push_back(0x80);
                pixels.push_back(holes && x % 2 ? 0x00 : 0xFF);
            }
        }
        PictureFiles::Bytes const png =
            PictureFiles::EncodePng(PictureFiles::MakePng(width, height, PNG_COLOR_TYPE_GRAY_ALPHA, 8, pixels));
        m_Data.Write(file, std::string(png.begin(), png.end()));
    }

    static Orv2::ResourceImage* Image(char const* file, int frames = 1)
    {
        return new Orv2::ResourceImage(file, std::string(), frames, frames, false);
    }

    void AddBookResources()
    {
        Picture("tab.png", 40, 30);
        Picture("icon.png", 20, 20);
        Picture("keepsake.png", 6, 4, true);
        Picture("stars.png", 3 * 10, 10);
        Orv2::SmartPtr<Orv2::ResourceSection> const book(
            new Orv2::ResourceSection(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK, false));
        book->AddResource("PICTURE", Image("grey.png"));
        book->AddResource("TAB", Image("tab.png"));
        book->AddResource(DialogScrapbook::IMAGE_PAGE_FLIP, Image("grey.png"));
        book->AddResource(DialogScrapbook::IMAGE_COMPLETION_STARS, Image("stars.png", 3));
        book->AddResource(DialogScrapbook::IMAGE_OF, Image("grey.png"));
        book->AddResource(DialogScrapbook::IMAGE_TROPHY_BUTTON, Image("tab.png"));
        for (int page = 1; page <= DialogScrapbook::NUM_PAGES; ++page)
            book->AddResource(DialogScrapbook::ICON_PREFIX + std::to_string(page), Image("icon.png"));
        OggFiles::Tone tone;
        tone.frames = 441;
        OggFiles::Write("page.ogg", OggFiles::Encode(tone));
        book->AddResource(DialogScrapbook::SOUND_PAGE_TURN, new Orv2::ResourceSound("page.ogg", 1, 1, 1));
        resources->AddSection(book);

        Orv2::SmartPtr<Orv2::ResourceSection> const attic(
            new Orv2::ResourceSection(Varnel5::SECTION_SCENE_ATTIC, false));
        attic->AddResource("PICTURE", Image("grey.png"));
        attic->AddResource(DialogScrapbook::FONT_TITLE, new StyledText::HeldResource(StyledText::MakeFont("12")));
        for (int location = 1; location <= Varnel5::NUM_STORY_LOCATIONS; ++location) {
            for (int r = 1; r <= DialogScrapbook::NUM_ROUNDS; ++r)
                attic->AddResource(DialogScrapbook::IMAGE_KEEPSAKE +
                                       std::string(Varnel5::g_LocationIdentifers[location - 1]) + "_" +
                                       std::to_string(r),
                                   Image("keepsake.png"));
        }
        for (int key = 1; key <= DialogScrapbook::NUM_BONUS_KEYS; ++key)
            attic->AddResource(DialogScrapbook::IMAGE_BONUS_KEY + std::to_string(key), Image("grey.png"));
        resources->AddSection(attic);

        Orv2::ResourceSection* const shared = resources->GetSection(Orv2::SECTION_DEFAULT);
        for (int location = 1; location <= Varnel5::NUM_STORY_LOCATIONS; ++location)
            shared->AddResource(
                DialogScrapbook::IMAGE_COLLECTABLE + std::string(Varnel5::g_LocationIdentifers[location - 1]),
                Image("icon.png"));
        resources->AddSection(
            new Orv2::ResourceSection(DialogScrapbook::SECTION_SCENE_TROPHY, false));
    }

    unsigned int m_Page = 1;
    unsigned int m_Previous = 1;
    bool m_Replay = false;
    int m_EndGame = 0;
};

} // namespace ScrapbookTest
