#pragma once

// The attic of AtticTestData.h run by the game's own scripts (data/script): every call the
// attic makes is still logged, then handed to the real function, and every command that
// reaches the attic is logged as it arrives. The fixture knows which commands each script
// function owes the attic and fails a wait that outlasts a bound: the game would lock there.

#include "engine/core/Platform.h"
#include "engine/io/ObjectInitializer.h"
#include "tests/scenes/AtticTestData.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

namespace AtticScripted {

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
        g_Received.push_back(command);
        SceneAttic::HandleCommand(command, sender);
    }
};
inline Orv2::ObjectInitializer const g_LoggedAtticInitializer("AtticScriptedLoggedAttic", &LoggedAttic::OnData);

/// Longer than any answer of the scripts takes (the slowest comes after 2.8 s).
constexpr int ANSWER_BOUND_MS = 5000;
constexpr int FRAME_MS = 10;

class Fixture : public AtticTest::Fixture {
protected:
    void SetUp() override
    {
        g_Received.clear();
        g_Boxes.clear();
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const& request) {
            g_Boxes.push_back(request.caption + ": " + request.text);
            return 0;
        });
        AtticTest::Fixture::SetUp();
        resources->GetSection(Varnel5::SECTION_SCENE_ATTIC)
            ->AddResource("DUST_CLOUD", new Orv2::ResourceImage("grey.png", std::string(), 1, 1, false));
    }
    void TearDown() override
    {
        EXPECT_EQ(g_Boxes, std::vector<std::string>()) << "a script error";
        AtticTest::Fixture::TearDown();
        Orv2::Platform::SetMessageBoxHandler(nullptr);
        g_Received.clear();
    }

    std::string Scenes() const override
    {
        std::string scenes = AtticTest::SCENES;
        std::string const attic = "<SceneAttic id=";
        scenes.replace(scenes.find(attic), attic.size(), "<AtticScriptedLoggedAttic id=");
        std::string const end = "</SceneAttic>";
        scenes.replace(scenes.find(end), end.size(), "</AtticScriptedLoggedAttic>");
        // Every round of the first container can be played.
        return scenes + "<TestRound id=\"" + Varnel5::g_LocationIdentifers[3] + "\" width=\"800\" height=\"600\"/>";
    }

    void StartScripts() override
    {
        Orv2::Lua* const lua = Orv2::Lua::CreateInstance();
        lua->SetScriptFolder(ORV_SOURCE_DIR "/data/script/");
        ASSERT_TRUE(lua->Initialize());
        ASSERT_TRUE(lua->LoadFromFile(lua->GetScriptFolder() + "VarnelGame.lua"));
        std::string names;
        for (auto const& owed : Owed())
            names += "\"" + owed.first + "\",";
        for (char const* name : QUIET_FUNCTIONS)
            names += std::string("\"") + name + "\",";
        ASSERT_EQ(luaL_dostring(lua->GetState(), (R"(
            calls = {}
            local function show(v)
                if type(v) == "table" then return "node" end
                return tostring(v)
            end
            for _, name in ipairs{)" + names + R"(} do
                local real = _G[name]
                _G[name] = function(...)
                    local call = real and name or ("missing " .. name)
                    for i = 1, select("#", ...) do call = call .. " " .. show(select(i, ...)) end
                    calls[#calls + 1] = call
                    if real then return real(...) end
                end
            end)")
                                                       .c_str()),
                  0)
            << lua_tostring(lua->GetState(), -1);
    }

    /// Runs frames until every command the attic's script calls owe it has come, for at most
    /// the bound; fails with those still owed otherwise. Answers the calls made meanwhile.
    std::vector<std::string> Settle(std::string const& step)
    {
        std::vector<std::string> made;
        int waited = 0;
        for (;;) {
            for (std::string const& call : Calls()) {
                made.push_back(call);
                Owe(call);
            }
            for (std::string const& command : g_Received)
                Pay(command);
            g_Received.clear();
            if (m_Owed.empty())
                break;
            if (waited >= ANSWER_BOUND_MS) {
                std::string owed;
                for (auto const& pending : m_Owed)
                    owed += " \"" + pending.command + "\" (for " + pending.call + ")";
                ADD_FAILURE() << step << ": still waiting after " << waited << " ms for" << owed;
                m_Owed.clear();
                break;
            }
            Frame(FRAME_MS);
            waited += FRAME_MS;
        }
        for (std::string const& call : made)
            EXPECT_NE(call.rfind("missing ", 0), 0u) << step << ": the scripts have no function for " << call;
        return made;
    }

    /// The open scrapbook closed by its close button, as the book does it: the replay flag
    /// cleared, the attic told (its buttons updated), the dim hidden and the book removed.
    void CloseScrapbookByItsButton(SceneAttic* attic)
    {
        SceneAttic::g_ClickedReplayButton = false;
        SceneAttic::CloseScrapbook(true);
        SceneAttic::HideDim();
        attic->RemoveDialog(attic->GetScrapbook());
    }

    /// The attic's waits are over: nothing is owed to it.
    void ForgetOwed() { m_Owed.clear(); }

private:
    struct Pending {
        std::string command;
        std::string call;
    };

    /// What each function owes the attic, as the scripts' contract states it.
    static std::map<std::string, std::vector<std::string>> const& Owed()
    {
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
        };
        return owed;
    }

    void Owe(std::string const& call)
    {
        std::string const function = call.substr(0, call.find(' '));
        auto const owed = Owed().find(function);
        if (owed == Owed().end())
            return;
        if (function == SceneAttic::SCRIPT_CLOSING_SCRAPBOOK) {
            // "animateClosingScrapbook button flag attic": only a set flag is answered.
            std::istringstream arguments(call);
            std::string name, button, flag;
            arguments >> name >> button >> flag;
            if (flag != "1" && flag != "true")
                return;
        }
        for (std::string const& command : owed->second)
            m_Owed.push_back({command, call});
    }

    void Pay(std::string const& command)
    {
        for (auto pending = m_Owed.begin(); pending != m_Owed.end(); ++pending) {
            if (pending->command == command) {
                m_Owed.erase(pending);
                return;
            }
        }
    }

    static constexpr char const* QUIET_FUNCTIONS[] = {
        SceneAttic::SCRIPT_FADE_CONSOLE_ROUND,          SceneAttic::SCRIPT_FADE_TITLE_SEPARATOR,
        SceneAttic::SCRIPT_FADE_IN_CONSOLE_TITLE,       SceneAttic::SCRIPT_FADE_IN_CONSOLE_ROUND,
        SceneAttic::SCRIPT_FADE_IN_TITLE_SEPARATOR,     SceneAttic::SCRIPT_SPARKLE_WIPE_TITLE,
        SceneAttic::SCRIPT_SHAKE_SCRAPBOOK_BUTTON,      SceneAttic::SCRIPT_SPARKLE_CONTAINER,
        SceneAttic::SCRIPT_SPARKLE_CONTAINER_SOUND,     SceneAttic::SCRIPT_DUST_CLOUD,
        SceneAttic::SCRIPT_KEEPSAKE_TO_BUTTON,          SceneAttic::SCRIPT_STAR_TO_BUTTON,
        SceneAttic::SCRIPT_SHOW_COMPLETED_STAR,         SceneAttic::SCRIPT_SCALE_KEEPSAKE_TO_FULL_SIZE,
        SceneAttic::SCRIPT_SCALE_STAR_TO_NORMAL_SIZE,   SceneAttic::SCRIPT_FADE_OUT_KEEPSAKE_AND_BUTTON,
        SceneAttic::SCRIPT_FADE_IN_KEEPSAKE_BUTTON,
    };

    std::vector<Pending> m_Owed;
};

} // namespace AtticScripted
