/*
 * Swaps the recording script engine of the base fixture for the game's own scripts and keeps a
 * ledger of what those scripts still have to answer. Two subclasses, put into the scene and book
 * layouts by tag name, note each incoming command in a shared list before the real handler runs. A
 * test acts on the attic, then calls Settle, which turns logged script calls into debts, strikes
 * them off as commands arrive and runs frames in between. The lists of commands and boxes are
 * globals, so SetUp empties them for every test.
 */
#pragma once

// The attic of AtticTestData.h with the real scrapbook (its layout from ScrapbookTestData.h),
// run by the game's own scripts (data/script): every call the attic and the book make is
// still logged, then handed to the real function, and every command that reaches either is
// logged as it arrives. The fixture knows which commands each script function owes them and
// fails a wait that outlasts a bound: the game would lock there.

#include "engine/core/Platform.h"
#include "engine/io/ObjectInitializer.h"
#include "tests/dialogs/ScrapbookTestData.h"
#include "tests/scenes/AtticTestData.h"
#include "tests/script/ScriptCallLog.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

namespace AtticScripted {

using Varnel5::DialogScrapbook;
using Varnel5::SceneAttic;

/// The commands that reached an attic, oldest first.
inline std::vector<std::string> g_Received;

/// The message boxes shown: a script error shows one.
inline std::vector<std::string> g_Boxes;

/// The attic, logging each command before it handles it.
class LoggedAttic : public SceneAttic {
    ORV_RTTI("AtticScriptedLoggedAttic", &SceneAttic::rtti)
public:
    using SceneAttic::SceneAttic;
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new LoggedAttic(data); }
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override
    {
        // Logged first, so the list keeps the order of arrival even if the real handler causes
        // further commands. Settle empties it on each pass.
        g_Received.push_back(command);
        SceneAttic::HandleCommand(command, sender);
    }
};
// Registers the class under the tag name that Scenes() writes into the layout; the two strings
// must stay equal for the layout to create this class.
inline Orv2::ObjectInitializer const g_LoggedAtticInitializer("AtticScriptedLoggedAttic", &LoggedAttic::OnData);

/// The scrapbook, logging each command before it handles it.
class LoggedScrapbook : public DialogScrapbook {
    ORV_RTTI("AtticScriptedLoggedScrapbook", &DialogScrapbook::rtti)
public:
    using DialogScrapbook::DialogScrapbook;
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data) { return new LoggedScrapbook(data); }
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override
    {
        g_Received.push_back(command);
        DialogScrapbook::HandleCommand(command, sender);
    }
};
// The name has to match the one Scrapbook() puts in place of the DialogScrapbook tags.
inline Orv2::ObjectInitializer const g_LoggedScrapbookInitializer("AtticScriptedLoggedScrapbook",
                                                                   &LoggedScrapbook::OnData);

/// Longer than any answer of the scripts takes (the slowest comes after 2.8 s).
constexpr int ANSWER_BOUND_MS = 5000;
// Game time per frame in Settle; with the bound of 5000 ms that makes at most 500 frames a wait.
constexpr int FRAME_MS = 10;

// The base SetUp calls the overrides of Scenes(), Scrapbook() and StartScripts(), so these run
// before the rest of this class's SetUp and can't rely on what it adds later.
class Fixture : public AtticTest::Fixture {
protected:
    void SetUp() override
    {
        g_Received.clear();
        g_Boxes.clear();
        // The book's page numbers are static and outlive a test, so they are saved here and put
        // back in TearDown; otherwise a page turned in one test would be the start page of the
        // next.
        m_Page = DialogScrapbook::g_CurrentScrapbookPage;
        m_PreviousPage = DialogScrapbook::m_PreviousPage;
        // Set before the base SetUp, which starts the scripts, so that an error while they load is
        // collected too. The handler answers 0 at once, so no box holds up the test.
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const& request) {
            g_Boxes.push_back(request.caption + ": " + request.text);
            return 0;
        });
        AtticTest::Fixture::SetUp();
        resources->GetSection(Varnel5::SECTION_SCENE_ATTIC)
            ->AddResource("DUST_CLOUD", new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
        // Has to follow the base SetUp, which adds the scrapbook's resource section that this
        // fills.
        AddBookResources();
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write(
            "book.xml", "<root><Node id=\"properties\">" + ScrapbookTest::Texts() + "</Node></root>"));
        // The base has already loaded its own data file; this second load brings in the book's
        // texts just added.
        Orv2::DataManager::g_Instance->Reload();
    }
    void TearDown() override
    {
        // Checked for each test, so a script error fails even a test that looks at something else.
        EXPECT_EQ(g_Boxes, std::vector<std::string>()) << "a script error";
        AtticTest::Fixture::TearDown();
        // Removed only after the base has taken down scenes and scripts, so a box they raise on
        // the way out still goes to the handler.
        Orv2::Platform::SetMessageBoxHandler(nullptr);
        g_Received.clear();
        DialogScrapbook::g_CurrentScrapbookPage = m_Page;
        DialogScrapbook::m_PreviousPage = m_PreviousPage;
    }

    std::string Scenes() const override
    {
        // Only the tag names change, opening and closing alike, so the logged attic keeps the
        // size, id and buttons of the base layout.
        std::string scenes = AtticTest::SCENES;
        std::string const attic = "<SceneAttic id=";
        scenes.replace(scenes.find(attic), attic.size(), "<AtticScriptedLoggedAttic id=");
        std::string const end = "</SceneAttic>";
        // Container 1 holds the first rounds of locations 1 to 4. The base layout has scenes for
        // LEM, BIK and ICE; index 3 is location 4, the one still lacking.
        scenes.replace(scenes.find(end), end.size(), "</AtticScriptedLoggedAttic>");
        // Every round of the first container can be played.
        return scenes + "<TestRound id=\"" + Varnel5::g_LocationIdentifers[3] + "\" width=\"800\" height=\"600\"/>";
    }

    std::string Scrapbook() const override
    {
        // For each tag, what stands before the 'D' and after the 'k' is kept: "<DialogScrapbook "
        // becomes "<AtticScriptedLoggedScrapbook " and "</DialogScrapbook>" becomes
        // "</AtticScriptedLoggedScrapbook>". Both must occur in the layout, as replace throws when
        // find gives npos.
        std::string book = ScrapbookTest::Layout();
        for (std::string const tag : {"<DialogScrapbook ", "</DialogScrapbook>"})
            book.replace(book.find(tag), tag.size(),
                         tag.substr(0, tag.find('D')) + "AtticScriptedLoggedScrapbook" + tag.substr(tag.find('k') + 1));
        return book;
    }

    void StartScripts() override
    {
        Orv2::Lua* const lua = Orv2::Lua::CreateInstance();
        lua->SetScriptFolder(ORV_SOURCE_DIR "/data/script/");
        ASSERT_TRUE(lua->Initialize());
        // The scripts must be loaded before LogScriptCalls below, which wraps functions that exist
        // by then and passes the calls on to them. The base TearDown removes the Lua instance.
        ASSERT_TRUE(lua->LoadFromFile(lua->GetScriptFolder() + "VarnelGame.lua"));
        std::vector<std::string> names;
        for (auto const& owed : Owed())
            names.push_back(owed.first);
        names.insert(names.end(), std::begin(QUIET_FUNCTIONS), std::end(QUIET_FUNCTIONS));
        ASSERT_TRUE(ScriptTest::LogScriptCalls(lua->GetState(), names, true)) << lua_tostring(lua->GetState(), -1);
    }

    /// Runs frames until every command the attic's script calls owe it has come, for at most
    /// the bound; fails with those still owed otherwise. Answers the calls made meanwhile.
    std::vector<std::string> Settle(std::string const& step)
    {
        std::vector<std::string> made;
        int waited = 0;
        for (;;) {
            // Debts are entered before commands are struck off. A call and its answer can both
            // have come since the last look; the other way round the answer would find no debt and
            // the wait would run to the bound.
            for (std::string const& call : Calls()) {
                made.push_back(call);
                Owe(call);
            }
            for (std::string const& command : g_Received)
                Pay(command);
            g_Received.clear();
            if (m_Owed.empty())
                break;
            // Tested after the latest commands are counted, so an answer that comes in the last
            // frame, at 5000 ms, is still in time.
            if (waited >= ANSWER_BOUND_MS) {
                std::string owed;
                for (auto const& pending : m_Owed)
                    owed += " \"" + pending.command + "\" (for " + pending.call + ")";
                ADD_FAILURE() << step << ": still waiting after " << waited << " ms for" << owed;
                // Dropped once reported, so that the next Settle doesn't fail again for the same
                // commands.
                m_Owed.clear();
                break;
            }
            Frame(FRAME_MS);
            waited += FRAME_MS;
        }
        // An entry beginning with "missing " marks a function the scripts lack. Owe reads its name
        // as "missing", which owes nothing, so it is reported here and not as a timeout.
        for (std::string const& call : made)
            EXPECT_NE(call.rfind("missing ", 0), 0u) << step << ": the scripts have no function for " << call;
        return made;
    }

    /// The open scrapbook closed by its close button, once the book has shown and enabled it.
    void CloseScrapbookByItsButton(SceneAttic* attic)
    {
        // Settle should come first: the close button is enabled by a command that the scripts send
        // after a delay.
        auto* const book = Orv2::CheckCast<DialogScrapbook>(attic->GetScrapbook());
        ASSERT_NE(book, nullptr);
        Orv2::Button* const close = book->GetCloseButton();
        ASSERT_TRUE(close && close->IsVisible() && close->IsEnabled()) << "the book cannot be closed";
        book->HandleCommand(DialogScrapbook::CMD_CLOSE_VIA_CLOSE_BUTTON, close);
    }

    /// The attic's waits are over: nothing is owed to it.
    void ForgetOwed() { m_Owed.clear(); }

private:
    /// What the book shows beyond the attic's pictures: tabs, icons, stars, the page turn.
    void AddBookResources()
    {
        // Both pictures are 20 pixels high with one grey byte a pixel: 40 x 20 = 800 bytes for the
        // tab, 20 x 20 = 400 for the icon.
        for (auto const& [file, width] : {std::pair<char const*, int>{"tab.png", 40}, {"icon.png", 20}}) {
            PictureFiles::Bytes const grey(std::size_t(width) * 20, 0x80);
            PictureFiles::Bytes const png =
                PictureFiles::EncodePng(PictureFiles::MakePng(width, 20, PNG_COLOR_TYPE_GRAY, 8, grey));
            m_Data.Write(file, std::string(png.begin(), png.end()));
        }
        auto const image = [](char const* file, int frames = 1) {
            return new Orv2::ResourceImage(file, std::string(), frames, frames, false);
        };
        Orv2::ResourceSection* const book = resources->GetSection(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
        book->AddResource("TAB", image("tab.png"));
        book->AddResource(DialogScrapbook::IMAGE_PAGE_FLIP, image("grey.png"));
        book->AddResource(DialogScrapbook::IMAGE_COMPLETION_STARS, image("stars.png", 3));
        book->AddResource(DialogScrapbook::IMAGE_OF, image("grey.png"));
        book->AddResource(DialogScrapbook::IMAGE_TROPHY_BUTTON, image("tab.png"));
        for (int page = 1; page <= DialogScrapbook::NUM_PAGES; ++page)
            book->AddResource(DialogScrapbook::ICON_PREFIX + std::to_string(page), image("icon.png"));
        OggFiles::Tone tone;
        tone.frames = 441;
        OggFiles::Write("page.ogg", OggFiles::Encode(tone));
        book->AddResource(DialogScrapbook::SOUND_PAGE_TURN, new Orv2::ResourceSound("page.ogg", 1, 1, 1));
        Orv2::ResourceSection* const attic = resources->GetSection(Varnel5::SECTION_SCENE_ATTIC);
        attic->AddResource(DialogScrapbook::FONT_TITLE, new StyledText::HeldResource(StyledText::MakeFont("12")));
        attic->AddResource(DialogScrapbook::IMAGE_BONUS_KEY + std::to_string(DialogScrapbook::NUM_BONUS_KEYS),
                           image("grey.png"));
        // Locations count from 1, their identifiers from index 0.
        for (int location = 1; location <= Varnel5::NUM_STORY_LOCATIONS; ++location)
            resources->GetSection(Orv2::SECTION_DEFAULT)
                ->AddResource(DialogScrapbook::IMAGE_COLLECTABLE +
                                  std::string(Varnel5::g_LocationIdentifers[location - 1]),
                              image("icon.png"));
        resources->AddSection(new Orv2::ResourceSection(DialogScrapbook::SECTION_SCENE_TROPHY, false));
    }

    // One command still to come. Pay matches by the command alone; the call is kept for the
    // failure text.
    struct Pending {
        std::string command;
        std::string call;
    };

    /// What each function owes the attic, as the scripts' contract states it.
    static std::map<std::string, std::vector<std::string>> const& Owed()
    {
        // Several functions can owe the same command, such as CMD_UPDATE_CONSOLE_TITLES, and one
        // function can owe several. A command listed here that the scripts don't send makes Settle
        // run to its bound and fail.
        static std::map<std::string, std::vector<std::string>> const owed = {
            {SceneAttic::SCRIPT_DELAY_SELECTED_KEEPSAKE, {SceneAttic::CMD_DELAY_SELECTED_KEEPSAKE}},
            {SceneAttic::SCRIPT_DELAY_CONTAINER_OPENING,
             {SceneAttic::CMD_UPDATE_Z_ORDER, SceneAttic::CMD_CONTAINER_OPENING, SceneAttic::CMD_UPDATE_CONSOLE_TITLES,
              SceneAttic::CMD_TUTORIAL_KEEPSAKE_BUTTONS}},
            {SceneAttic::SCRIPT_DELAY_UPDATE_BUTTON, {SceneAttic::CMD_DELAY_UPDATE_BUTTON}},
            {SceneAttic::SCRIPT_DELAY_KEEPSAKE_BUTTONS_DIALOG, {SceneAttic::CMD_DIALOG_KEEPSAKE_BUTTONS}},
            {SceneAttic::SCRIPT_DELAY_SCRAPBOOK_DIALOG, {SceneAttic::CMD_DIALOG_SCRAPBOOK}},
            {SceneAttic::SCRIPT_KEEPSAKE_TO_SCRAPBOOK, {SceneAttic::CMD_SHAKE_SCRAPBOOK}},
            {SceneAttic::SCRIPT_END_OF_CONTAINER,
             {SceneAttic::CMD_HIDE_KEEPSAKE_LOCATION[0], SceneAttic::CMD_HIDE_KEEPSAKE_LOCATION[1],
              SceneAttic::CMD_HIDE_KEEPSAKE_LOCATION[2], SceneAttic::CMD_HIDE_KEEPSAKE_LOCATION[3],
              SceneAttic::CMD_ENABLE_BONUS_BUTTON}},
            {SceneAttic::SCRIPT_DELAY_BONUS_BUTTON_UPDATE, {SceneAttic::CMD_DELAY_BONUS_BUTTON_UPDATE}},
            {SceneAttic::SCRIPT_BONUS_BUTTON_SPARKLE, {SceneAttic::CMD_ENABLE_BONUS_BUTTON}},
            {SceneAttic::SCRIPT_DELAY_ENABLE_SCRAPBOOK_BUTTON, {SceneAttic::CMD_DELAY_SCRAPBOOK_BUTTON_UPDATE}},
            {SceneAttic::SCRIPT_OPENING_SCRAPBOOK, {SceneAttic::CMD_OPEN_SCRAPBOOK}},
            // Only with its flag set (below).
            {SceneAttic::SCRIPT_CLOSING_SCRAPBOOK, {SceneAttic::CMD_UPDATE_CONSOLE_BUTTONS}},
            {SceneAttic::SCRIPT_FADE_CONSOLE_TITLE, {SceneAttic::CMD_UPDATE_CONSOLE_TITLES}},
            {DialogScrapbook::SCRIPT_DELAY_TITLE_AND_ICON, {DialogScrapbook::CMD_DELAY_UPDATE_TITLE_AND_ICON}},
            {DialogScrapbook::SCRIPT_DELAY_PAGE_TITLE, {DialogScrapbook::CMD_DELAY_PAGE_TITLE}},
            {DialogScrapbook::SCRIPT_DELAY_PAGE_ICON, {DialogScrapbook::CMD_DELAY_PAGE_ICON}},
            {DialogScrapbook::SCRIPT_DELAY_CLOSE_BUTTON, {DialogScrapbook::CMD_DELAY_CLOSE_BUTTON_ENABLED}},
        };
        return owed;
    }

    void Owe(std::string const& call)
    {
        // A log entry is the function's name and its arguments, split by spaces; without arguments
        // find gives npos and the whole entry is the name.
        std::string const function = call.substr(0, call.find(' '));
        auto const owed = Owed().find(function);
        if (owed == Owed().end())
            return;
        if (function == SceneAttic::SCRIPT_CLOSING_SCRAPBOOK) {
            // "animateClosingScrapbook button flag attic": only a set flag is answered.
            std::istringstream arguments(call);
            // For "animateClosingScrapbook node 1 node" the flag reads "1" and the command is
            // owed; with 0 in its place nothing is, and waiting for it would end in a failure.
            std::string name, button, flag;
            arguments >> name >> button >> flag;
            if (flag != "1" && flag != "true")
                return;
        }
        // Duplicates are kept on purpose: two calls of the same function need two answers.
        for (std::string const& command : owed->second)
            m_Owed.push_back({command, call});
    }

    // Strikes off the oldest debt for this command and no more, so one arrival can't settle two
    // calls. A command nobody owes, such as the close button's, is ignored. The return straight
    // after erase matters, since erase invalidates the iterator.
    void Pay(std::string const& command)
    {
        for (auto pending = m_Owed.begin(); pending != m_Owed.end(); ++pending) {
            if (pending->command == command) {
                m_Owed.erase(pending);
                return;
            }
        }
    }

    // Functions that are logged and passed on but owe no command. StartScripts wraps just these
    // and the keys of Owed(), so a script function newly called by the attic or the book belongs
    // in one of the two.
    static constexpr char const* QUIET_FUNCTIONS[] = {
        SceneAttic::SCRIPT_FADE_CONSOLE_ROUND,          SceneAttic::SCRIPT_FADE_TITLE_SEPARATOR,
        SceneAttic::SCRIPT_FADE_IN_CONSOLE_TITLE,       SceneAttic::SCRIPT_FADE_IN_CONSOLE_ROUND,
        SceneAttic::SCRIPT_FADE_IN_TITLE_SEPARATOR,     SceneAttic::SCRIPT_SPARKLE_WIPE_TITLE,
        SceneAttic::SCRIPT_SHAKE_SCRAPBOOK_BUTTON,      SceneAttic::SCRIPT_SPARKLE_CONTAINER,
        SceneAttic::SCRIPT_SPARKLE_CONTAINER_SOUND,     SceneAttic::SCRIPT_DUST_CLOUD,
        SceneAttic::SCRIPT_KEEPSAKE_TO_BUTTON,          SceneAttic::SCRIPT_STAR_TO_BUTTON,
        SceneAttic::SCRIPT_SHOW_COMPLETED_STAR,         SceneAttic::SCRIPT_SCALE_KEEPSAKE_TO_FULL_SIZE,
        SceneAttic::SCRIPT_SCALE_STAR_TO_NORMAL_SIZE,   SceneAttic::SCRIPT_FADE_OUT_KEEPSAKE_AND_BUTTON,
        SceneAttic::SCRIPT_FADE_IN_KEEPSAKE_BUTTON,      DialogScrapbook::SCRIPT_FADE_IN,
        DialogScrapbook::SCRIPT_FADE_OUT,               DialogScrapbook::SCRIPT_FLIP_RIGHT,
        DialogScrapbook::SCRIPT_FLIP_LEFT,
    };

    // In the order the calls were made, which is what lets Pay find the oldest first.
    std::vector<Pending> m_Owed;
    unsigned int m_Page = 1;
    unsigned int m_PreviousPage = 1;
};

} // namespace AtticScripted
