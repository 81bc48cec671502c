#pragma once

#include "engine/core/Platform.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/script/Lua.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ORV_TEST_HAS_LSAN 1
#endif
#endif

namespace OrvTest {

/// A message box as a script error shows it.
struct ScriptBox {
    std::string headline;
    std::string detail;
};

/// A started script engine working in a fresh temporary folder (made current, with a
/// "script" folder holding a node class script that defines an empty class), no data
/// archive, and message boxes recorded instead of shown.
class LuaFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(m_Folder));
        std::filesystem::create_directory("script");
        Write("script/GameNode.lua", "orvx = { GameNode = {} }");
        boxes.clear();
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const& request) {
            boxes.push_back({request.caption, request.text});
            return 0;
        });
        lua = Orv2::Lua::CreateInstance();
        ASSERT_TRUE(lua->Initialize());
        L = lua->GetState();
    }

    void TearDown() override
    {
        Orv2::Lua::RemoveInstance();
        Orv2::FileArchive::RemoveInstance();
        Orv2::FileArchive::g_CurrentArchiveType = 0;
        Orv2::Platform::SetMessageBoxHandler(nullptr);
        Orv2::SetWorkPath(m_Work);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    static void Write(std::string const& path, std::string const& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    /// Runs a chunk in protected mode: its last result through tostring, "none" without
    /// one, or "error: " and the message.
    std::string Run(std::string const& code)
    {
        int const top = lua_gettop(L);
        std::string result;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            result = std::string("error: ") + lua_tostring(L, -1);
        } else if (lua_gettop(L) == top) {
            result = "none";
        } else {
            lua_getglobal(L, "tostring");
            lua_insert(L, -2);
            lua_call(L, 1, 1);
            result = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return result;
    }

    /// Runs the chunk in protected mode, under the budget as the engine calls when
    /// fromTheEngine: every result as its type and text, after "error:" when it failed.
    static std::string Evaluate(lua_State* state, std::string const& code, bool fromTheEngine)
    {
        int const top = lua_gettop(state);
        int status = Orv2::Lua::LoadText(state, code.data(), code.size(), "=call");
        if (status == 0)
            status = fromTheEngine ? Orv2::Lua::ProtectedCall(state, 0, LUA_MULTRET, 0)
                                   : lua_pcall(state, 0, LUA_MULTRET, 0);
        std::string answer = status == 0 ? "" : "error: ";
        for (int i = top + 1; i <= lua_gettop(state); ++i) {
            lua_getfield(state, LUA_GLOBALSINDEX, "tostring");
            lua_pushvalue(state, i);
            lua_call(state, 1, 1);
            answer += std::string(" ") + luaL_typename(state, i) + ":" + lua_tostring(state, -1);
            lua_pop(state, 1);
        }
        lua_settop(state, top);
        return answer;
    }

    /// Whether the leak checker finds memory that nothing reaches any more; always false in
    /// a build without it.
    static bool LeaksFound()
    {
#ifdef ORV_TEST_HAS_LSAN
        return __lsan_do_recoverable_leak_check() != 0;
#else
        return false;
#endif
    }

    /// The script registry as the global "registry", for tests that look at class tables.
    void PublishRegistry()
    {
        lua_pushvalue(L, LUA_REGISTRYINDEX);
        lua_setglobal(L, "registry");
    }

    static inline std::vector<ScriptBox> boxes;
    Orv2::Lua* lua = nullptr;
    lua_State* L = nullptr;

private:
    std::string m_Folder;
    std::string m_Work;
};

} // namespace OrvTest
