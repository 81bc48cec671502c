/*
 * Drives the script binding through its C++ calls and checks what comes back: converted results,
 * error texts, message boxes and the height of the Lua stack. Helpers write enciphered and zipped
 * scripts, measure memory and processor time, and keep the processor busy; the tests combine them
 * with scripts that run normally, fail, or use up memory or time. A stopped callback is followed
 * by an ordinary one, since the binding has to stay usable. Globals, the archive and the files on
 * disk outlive a case, so loops that depend on them reset them first.
 */
#include "engine/script/Lua.h"

#include "engine/core/CipherByteArray.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>

using Orv2::GameNode;
using Orv2::Lua;
using Orv2::LuaParameter;
using Orv2::LuaReturn;
using Orv2::SmartPtr;
using Orv2::UTF8String;

namespace {

class LuaTest : public OrvTest::LuaFixture {
protected:
    // Call takes its parameters as separate arguments, so a row's vector is spread by its size.
    // Five is the most a row can have: the last branch passes p[0] to p[4] and would leave out any
    // beyond.
    LuaReturn CallWith(char const* name, std::vector<LuaParameter> const& p)
    {
        switch (p.size()) {
        case 0:
            return lua->Call(name);
        case 1:
            return lua->Call(name, p[0]);
        case 2:
            return lua->Call(name, p[0], p[1]);
        case 3:
            return lua->Call(name, p[0], p[1], p[2]);
        case 4:
            return lua->Call(name, p[0], p[1], p[2], p[3]);
        default:
            return lua->Call(name, p[0], p[1], p[2], p[3], p[4]);
        }
    }
};

// The cipher works in place on the buffer it is given, so the text is taken by value and the
// caller's copy stays plain.
std::string Enciphered(std::string text)
{
    Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
    return text;
}

// Makes a new zip with a single entry. The ASSERT macros need a function that returns void, and a
// failure leaves only this function: the calling test runs on without a usable zip.
void WriteZip(std::string const& path, std::string const& entry, std::string const& data)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info {};
    ASSERT_EQ(zipOpenNewFileInZip(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// describe counts its arguments with select('#', ...), so a trailing nil still shows as nil:nil.
// Tables are shown by type alone because the address that tostring gives differs from run to run.
char const CALLEES[] = R"(
    a = { b = { seven = function() return 7 end, value = 3 } }
    function nothing() end
    function truth() return true end
    function one() return 1 end
    function text() return "hi" end
    function plain() return {} end
    function same(value) return value end
    function describe(...)
        local parts = {}
        for i = 1, select('#', ...) do
            local v = select(i, ...)
            parts[i] = type(v) == 'table' and 'table' or type(v) .. ':' .. tostring(v)
        end
        return table.concat(parts, ' ')
    end
    function fail() error('boom') end
)";

/// Watches the bytes a script state holds from outside the binding, by standing between
/// the state and its allocator: records the most held, and refuses growth past a ceiling,
/// so that a state without a limit of its own can't take the machine down.
class MemoryWatch {
public:
    // The state must outlive the watch, and the watch must stay where it is, because the state
    // keeps a pointer to it as allocator data. Counting starts from what the state already holds,
    // so that later frees of older blocks don't take m_Held below zero.
    MemoryWatch(lua_State* state, std::size_t ceiling) : m_State(state), m_Ceiling(ceiling)
    {
        m_Inner = lua_getallocf(state, &m_InnerData);
        // Lua gives its total as whole kilobytes and a remainder in bytes: 23 and 100 mean 23 *
        // 1024 + 100 = 23652 bytes.
        m_Held = static_cast<std::size_t>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 +
                 static_cast<std::size_t>(lua_gc(state, LUA_GCCOUNTB, 0));
        m_Peak = m_Held;
        lua_setallocf(state, &Allocate, this);
    }
    // Hands the state back to the allocator that made its blocks, so closing the state later no
    // longer touches the watch.
    ~MemoryWatch() { lua_setallocf(m_State, m_Inner, m_InnerData); }
    MemoryWatch(MemoryWatch const&) = delete;
    MemoryWatch& operator=(MemoryWatch const&) = delete;

    std::size_t Peak() const { return m_Peak; }
    void Restart() { m_Peak = m_Held; }

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
    {
        auto* const watch = static_cast<MemoryWatch*>(self);
        std::size_t const held = block ? oldSize : 0;
        // Only growth is refused, since Lua relies on shrinking and freeing to succeed. With a
        // ceiling of 100 and 90 held, growing a block from 20 to 40 would make 110 and gets null,
        // which Lua treats as out of memory. Subtracting the old size first keeps the unsigned sum
        // from wrapping.
        if (newSize > held && watch->m_Held - held + newSize > watch->m_Ceiling)
            return nullptr;
        void* const moved = watch->m_Inner(watch->m_InnerData, block, oldSize, newSize);
        // A null answer to a size of 0 is a finished free and must be counted; a null answer to
        // any other size is a failure that leaves the old block, and so the count, as it was.
        if (moved || newSize == 0) {
            watch->m_Held = watch->m_Held - held + newSize;
            watch->m_Peak = std::max(watch->m_Peak, watch->m_Held);
        }
        return moved;
    }

    lua_State* m_State;
    std::size_t m_Ceiling;
    lua_Alloc m_Inner = nullptr;
    void* m_InnerData = nullptr;
    std::size_t m_Held = 0;
    std::size_t m_Peak = 0;
};

/// The calling thread's processor time in seconds.
double ThreadWork()
{
    // This clock stands still while the thread waits for a processor, so measurements don't count
    // the time that other threads take.
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// "work" of the test scripts: ThreadWork.
int PushThreadWork(lua_State* state)
{
    lua_pushnumber(state, ThreadWork());
    return 1;
}

/// Keeps the calling thread's processor busy with other work for its lifetime: the thread
/// is pinned to the processor it runs on, beside spinners pinned there too, so that it gets
/// about a twelfth of that processor however many the machine has. Where pinning is
/// refused, as many spinners for each processor run unpinned.
class BusyProcessor {
public:
    BusyProcessor()
    {
        int const cpu = sched_getcpu();
        bool pinned = false;
        // The allowed set is saved before it is narrowed, because the destructor puts it back. The
        // 0 means the calling thread, here and below.
        if (cpu >= 0 && sched_getaffinity(0, sizeof m_Allowed, &m_Allowed) == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pinned = sched_setaffinity(0, sizeof one, &one) == 0;
        }
        // Eleven spinners and this thread make twelve takers for one processor. Unpinned, each
        // processor needs eleven of its own, so eight processors get 88; hardware_concurrency may
        // answer 0, which counts as 1.
        m_Pinned = pinned;
        // A new thread takes the affinity of the thread that makes it.
        unsigned const spinners = pinned ? SPINNERS : SPINNERS * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < spinners; ++i)
            m_Spinners.emplace_back([this] {
                // Relaxed order is enough because the flag guards no other data.
                while (!m_Stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyProcessor()
    {
        // The flag has to be set before the joins, which would otherwise wait forever. The object
        // must be destroyed on the thread that made it, since the affinity is restored for the
        // calling thread.
        m_Stop = true;
        for (auto& spinner : m_Spinners)
            spinner.join();
        if (m_Pinned)
            sched_setaffinity(0, sizeof m_Allowed, &m_Allowed);
    }
    BusyProcessor(BusyProcessor const&) = delete;
    BusyProcessor& operator=(BusyProcessor const&) = delete;

private:
    static constexpr unsigned SPINNERS = 11;
    cpu_set_t m_Allowed {};
    bool m_Pinned = false;
    std::atomic<bool> m_Stop {false};
    std::vector<std::thread> m_Spinners;
};

/// Defines "honest", a callback of an eighth of a second of its own work that answers 291,
/// and "work" for it.
void DefineHonest(lua_State* state)
{
    lua_register(state, "work", &PushThreadWork);
    // The clock is read once per 1000 additions, so most of the work is plain Lua instructions.
    // Because work counts the thread's own processor time, honest does the same amount of work on
    // a busy processor and merely takes longer by the clock.
    char const script[] = "function honest() local start, n = work(), 0\n"
                          "    while work() - start < 0.125 do for i = 1, 1000 do n = n + i end end return 291 end";
    ASSERT_EQ(luaL_dostring(state, script), 0);
}

} // namespace

// A dotted name that leads to no function and a function that raises an error both give an empty
// result: 0, false, empty text and null. Results aren't converted between kinds, so 1 is not true
// and "hi" is no number.
TEST_F(LuaTest, CallsByDottedNameWithTypedParametersAndResults)
{
    ASSERT_EQ(Run(CALLEES), "none");
    SmartPtr<GameNode> node = new GameNode("node");
    GameNode const* const none = nullptr;
    struct {
        char const* name;
        std::vector<LuaParameter> parameters;
        double number;
        bool boolean;
        char const* text;
        GameNode* node;
    } const cases[] = {
        {"a.b.seven", {}, 7, false, "", nullptr},
        {"a.missing.seven", {}, 0, false, "", nullptr},  // the middle table is missing
        {"a..b", {}, 0, false, "", nullptr},
        {"a.b.value.x", {}, 0, false, "", nullptr},  // the descent stops at a number
        {"a.b", {}, 0, false, "", nullptr},          // a table is no function
        {"nothing", {}, 0, false, "", nullptr},
        {"truth", {}, 0, true, "", nullptr},
        {"one", {}, 1, false, "", nullptr},  // a number is false as a boolean
        {"text", {}, 0, false, "hi", nullptr},
        {"plain", {}, 0, false, "", nullptr},
        {"same", {node}, 0, false, "", node.Get()},
        {"same", {none}, 0, false, "", nullptr},
        {"fail", {}, 0, false, "", nullptr},
        {"describe", {3, 1.5f, 0.25, true, "x"}, 0, false, "number:3 number:1.5 number:0.25 boolean:true string:x", nullptr},
        {"describe", {std::string("s"), "", node, none}, 0, false, "string:s string: table nil:nil", nullptr},
    };
    for (auto const& c : cases) {
        // A value left on the stack beforehand shows whether a call removes too much, and the
        // height whether it leaves something behind.
        lua_pushliteral(L, "below");
        int const top = lua_gettop(L);
        LuaReturn const result = CallWith(c.name, c.parameters);
        EXPECT_EQ(static_cast<double>(result), c.number) << c.name;
        EXPECT_EQ(static_cast<bool>(result), c.boolean) << c.name;
        EXPECT_EQ(static_cast<UTF8String>(result).GetBytes(), c.text) << c.name;
        EXPECT_EQ(static_cast<GameNode*>(result), c.node) << c.name;
        EXPECT_EQ(lua_gettop(L), top) << c.name << ": the stack is left as found";
        EXPECT_STREQ(lua_tostring(L, -1), "below") << c.name;
        lua_settop(L, 0);
    }
    EXPECT_TRUE(boxes.empty()) << "a failing call shows nothing";
}

// The traceback has to come from the binding and not from the global debug table, which the rounds
// after the first remove or replace. Calling f in each round shows that ordinary calls don't
// depend on that table either.
TEST_F(LuaTest, ErrorsCarryTheBindingsOwnTracebackWhateverAScriptCallsDebug)
{
    ASSERT_EQ(Run(CALLEES), "none");
    ASSERT_EQ(Run("called = 0 function f() called = called + 1 return 1 end"), "none");
    lua_getglobal(L, "fail");
    int const failing = luaL_ref(L, LUA_REGISTRYINDEX);
    for (char const* const global :
         {"", "debug = nil", "debug = {}", "debug = 5", "debug = { traceback = function() error('hijacked') end }"}) {
        ASSERT_EQ(Run(global), "none");

        EXPECT_EQ(static_cast<double>(lua->Call("f")), 1) << global;
        std::string error;
        EXPECT_FALSE(lua->CallReference(failing, nullptr, error)) << global;
        EXPECT_NE(error.find("boom"), std::string::npos) << global << ": " << error;
        EXPECT_NE(error.find("stack traceback:"), std::string::npos) << global << ": " << error;
        EXPECT_EQ(lua_gettop(L), 0);
    }
    EXPECT_EQ(static_cast<int>(lua->GetValue("called")), 5);
    EXPECT_TRUE(boxes.empty());
}

// The script fills its tables with rawset because its own __newindex would refuse a plain
// assignment of a new global. Lookups still honour metatables: Derived has no inherited of its own
// and finds it in orvx.Base through __index.
TEST_F(LuaTest, MetamethodErrorsInLookupsStayInsideProtectedCalls)
{
    // A "strict" script: reading an undefined global raises an error, which would end the
    // process if it escaped a protected call.
    ASSERT_EQ(Run("setmetatable(_G, { __index = function(_, key) error('undefined ' .. key) end,"
                  "                   __newindex = function(_, key) error('undeclared ' .. key) end })\n"
                  "rawset(_G, 'orvx', { Base = { inherited = function() return 'found' end } })\n"
                  "rawset(_G, 'Derived', setmetatable({}, { __index = orvx.Base }))\n"
                  "rawset(_G, 'hostile', setmetatable({}, { __index = function() error('no') end }))"),
              "none");

    EXPECT_FALSE(static_cast<bool>(lua->Call("missing")));
    EXPECT_FALSE(static_cast<bool>(lua->Call("hostile.anything")));
    EXPECT_EQ(static_cast<UTF8String>(lua->Call("Derived.inherited")).GetBytes(), "found");
    EXPECT_EQ(static_cast<int>(lua->GetValue("missing.number")), 0);
    // The assignment would have to create the global declared, which __newindex refuses, so
    // reading it back gives 0.
    lua->GetValue("declared.value") = 4;
    EXPECT_EQ(static_cast<int>(lua->GetValue("declared.value")), 0) << "the script refused the new global";
    EXPECT_EQ(lua_gettop(L), 0);
}

// A name with n dots gives n + 1 parts: "a." has one dot and gives "a" and an empty part, and the
// empty name gives one empty part.
TEST_F(LuaTest, SplitsAtEveryDotAndKeepsEmptyParts)
{
    struct {
        char const* name;
        std::vector<std::string> parts;
    } const cases[] = {
        {"a.b.c", {"a", "b", "c"}},
        {"a..b", {"a", "", "b"}},
        {"name", {"name"}},
        {"", {""}},
        {"a.", {"a", ""}},
    };
    for (auto const& c : cases) {
        Orv2::OrvVector<std::string> const parts = Lua::Split(c.name);
        EXPECT_EQ(std::vector<std::string>(parts.begin(), parts.end()), c.parts) << c.name;
    }
}

// GetFunction leaves every step of the descent on the stack and answers how many values that is,
// beginning with the table of globals. For a.b.seven these are the globals, a, b and the function,
// so 4. For the deep name they are the globals, deep, 60 tables n and seven, so 63, while Lua
// promises a C function just 20 free slots.
TEST_F(LuaTest, LooksUpEveryPartOfADottedNameUntilOneIsNoTable)
{
    ASSERT_EQ(Run(CALLEES), "none");
    ASSERT_EQ(Run("_G[''] = { x = 5 }\n"
                  "deep = {} local t = deep for i = 1, 60 do t.n = {} t = t.n end t.seven = a.b.seven"),
              "none");
    std::string deep = "deep";
    for (int i = 0; i < 60; ++i)
        deep += ".n";
    deep += ".seven";
    struct {
        std::string name;
        int pushed;
        int type;
    } const cases[] = {
        {"a.b.seven", 4, LUA_TFUNCTION},
        {"missing", 2, LUA_TNIL},
        {"a.b.value.x", 4, LUA_TNUMBER},  // the descent stops at the number
        {"a..b", 3, LUA_TNIL},
        {"a.", 3, LUA_TNIL},
        {"", 2, LUA_TTABLE},  // an empty part is a key like any other
        {".x", 3, LUA_TNUMBER},
        {deep, 63, LUA_TFUNCTION},  // deeper than the stack a state starts with
    };
    for (auto const& c : cases) {
        EXPECT_EQ(lua->GetFunction(c.name), c.pushed) << c.name;
        EXPECT_EQ(lua_gettop(L), c.pushed) << c.name;
        EXPECT_EQ(lua_type(L, -1), c.type) << c.name;
        lua_settop(L, 0);
    }
    // Unlike GetFunction, Call takes the whole descent off the stack again.
    EXPECT_EQ(static_cast<double>(lua->Call(deep)), 7);
    EXPECT_EQ(lua_gettop(L), 0);
}

// The cases vary where a script comes from and whether it is enciphered, in which case its file
// name ends in .! while the caller still asks for the plain path. The type is a set of flags: the
// rows use 2 for a zip, 4 for enciphered and 6 for both.
TEST_F(LuaTest, RunsScriptsLooseFromTheArchiveAndEnciphered)
{
    using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;
    char const* const path = "script/start.lua";
    std::string const good = "where = ...\nloaded = 'yes'";
    struct Case {
        char const* label;
        std::uint32_t type;   // 0: no archive in force
        char const* looseName;
        std::string looseBytes;
        char const* zipEntry;
        std::string zipBytes;
        bool loaded;
        char const* headline;  // of the message box, none when empty
    } const cases[] = {
        {"loose", 0, "script/start.lua", good, nullptr, "", true, ""},
        {"loose, first line skipped", 0, "script/start.lua", "#!/usr/bin/lua\n" + good, nullptr, "", true, ""},
        {"loose enciphered", 4, "script/start.lua.!", Enciphered(good), nullptr, "", true, ""},
        {"zip", 2, nullptr, "", "script/start.lua", good, true, ""},
        {"zip enciphered", 6, nullptr, "", "script/start.lua.!", Enciphered(good), true, ""},
        {"zip, first line skipped", 2, nullptr, "", "script/start.lua", "#!/usr/bin/lua\n" + good, true, ""},
        {"missing loose", 0, nullptr, "", nullptr, "", false, "Script Error in script/start.lua"},
        {"missing from the zip", 2, "script/start.lua", good, "script/other.lua", good, false, "Script Error"},
        {"syntax error", 0, "script/start.lua", "loaded = = 1", nullptr, "", false,
         "Script Error in script/start.lua"},
        {"runtime error in the zip", 2, nullptr, "", "script/start.lua", "error('no')", false, "Script Error"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        // Files, archive and archive type outlast a case, so all are cleared; otherwise a script
        // from the case before could be found in place of a missing one.
        Orv2::RemoveDir("script");
        std::filesystem::create_directory("script");
        std::filesystem::remove("data.zip");
        Orv2::FileArchive::RemoveInstance();
        Orv2::FileArchive::g_CurrentArchiveType = 0;
        if (c.looseName)
            Write(c.looseName, c.looseBytes);
        if (c.zipEntry)
            WriteZip("data.zip", c.zipEntry, c.zipBytes);
        // With a zip in force there is no falling back to loose files: the row "missing from the
        // zip" has a good script/start.lua on disk and must still fail.
        if (c.type)
            Orv2::FileArchive::CreateInstance(c.zipEntry ? "data.zip" : "", Type(c.type));
        boxes.clear();
        // The global keeps its value between cases, so without this reset a script that failed to
        // load could seem to have run.
        lua->GetValue("loaded") = false;

        EXPECT_EQ(lua->ParseScriptFile(path, false), c.loaded);

        EXPECT_EQ(static_cast<bool>(lua->GetValue("loaded")), c.loaded);
        if (*c.headline) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].headline, c.headline);
            EXPECT_FALSE(boxes[0].detail.empty());
        } else {
            // The message after << is evaluated only when the check fails, so boxes[0] is read
            // only when there is a box.
            EXPECT_TRUE(boxes.empty()) << boxes[0].detail;
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// The second argument of ParseScriptFile decides whether the path is remembered for a reload.
// a.lua is parsed twice and listed once, b.lua isn't listed, and closing the state clears the
// list.
TEST_F(LuaTest, RemembersEachScriptOnceUntilTheStateCloses)
{
    Write("script/a.lua", "");
    Write("script/b.lua", "");
    lua->ParseScriptFile("script/a.lua", true);
    lua->ParseScriptFile("script/b.lua", false);
    lua->ParseScriptFile("script/a.lua", true);

    ASSERT_EQ(Lua::g_ScriptFilesToReload.size(), 1);
    EXPECT_EQ(Lua::g_ScriptFilesToReload[0], UTF8String("script/a.lua"));
    Lua::RemoveInstance();
    EXPECT_TRUE(Lua::g_ScriptFilesToReload.empty());
}

// The class table joins three sources: the base class, which has to be set up first, the script's
// own table and the natives. The natives win, so shared answers "native" although the script
// defines it as well.
TEST_F(LuaTest, BuildsAClassTableOnce)
{
    static luaL_Reg const natives[] = {
        {"native", [](lua_State* state) { lua_pushliteral(state, "native"); return 1; }},
        {"shared", [](lua_State* state) { lua_pushliteral(state, "native"); return 1; }},
        {nullptr, nullptr},
    };
    Write("script/Base.lua", "orvx = { Base = { fromBase = function() return 'base' end } }");
    Write("script/Thing.lua", "orvx.Thing = { fromScript = function() return 'script' end,"
                              "               shared = function() return 'script' end }");
    ASSERT_EQ(Lua::SetupMetatableForClass("orvx.Base", nullptr, "script/Base.lua", "Base", nullptr), 0);
    PublishRegistry();

    EXPECT_EQ(Lua::SetupMetatableForClass("orvx.Thing", "orvx.Base", "script/Thing.lua", "Thing", natives), 0);

    EXPECT_EQ(Run("local t = setmetatable({}, registry['orvx.Thing'])\n"
                  "return t.fromBase() .. t.fromScript() .. t.native() .. t.shared()"),
              "basescriptnativenative")
        << "the natives win over the script";
    EXPECT_EQ(Run("return orvx.Thing.native()"), "native") << "the global table falls through to the class";
    // The file now fails if it is run, so a result of 0 and a fromScript that still answers show
    // that a second setup keeps the existing class and doesn't run the script again.
    Write("script/Thing.lua", "error('run again')");
    EXPECT_EQ(Lua::SetupMetatableForClass("orvx.Thing", nullptr, "script/Thing.lua", "Thing", nullptr), 0);
    EXPECT_EQ(Run("return registry['orvx.Thing'].fromScript()"), "script");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lua_gettop(L), 0);
}

// Only a failing script makes the setup give an error code and leaves the class without its
// natives. The other faults are reported in a message box, but the class still gets its natives
// and the result is 0.
TEST_F(LuaTest, ClassSetupFailuresAreReportedAndNeverEndTheProcess)
{
    static luaL_Reg const natives[] = {
        {"native", [](lua_State* state) { lua_pushliteral(state, "native"); return 1; }},
        {nullptr, nullptr},
    };
    struct {
        char const* label;
        char const* script;   // of script/C.lua
        char const* base;
        int result;           // 0, or nonzero for an error code
        char const* natives;  // what the class's "native" answers afterwards
        char const* detail;
    } const cases[] = {
        {"script fails", "error('broken')", nullptr, 1, "nil", "broken"},
        {"no orvx", "x = 1", nullptr, 0, "native", "orvx.C"},
        {"no orvx.C", "orvx = {}", nullptr, 0, "native", "orvx.C"},
        {"orvx not a table", "orvx = 5", nullptr, 0, "native", "orvx.C"},
        {"base not set up", "orvx = { C = {} }", "orvx.Missing", 0, "native", "orvx.Missing"},
    };
    PublishRegistry();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        // The registry entry is removed so that each row builds the class again instead of finding
        // it. Globals do stay between rows, so "no orvx" has to come before the rows that define
        // orvx.
        Run("registry['orvx.C'] = nil");
        Write("script/C.lua", c.script);
        boxes.clear();

        int const result = Lua::SetupMetatableForClass("orvx.C", c.base, "script/C.lua", "C", natives);

        EXPECT_EQ(result != 0, c.result != 0);
        EXPECT_EQ(Run("return tostring(registry['orvx.C'].native)") != "nil",
                  std::string(c.natives) == "native");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].headline, "setupMetatableForClass");
        EXPECT_NE(boxes[0].detail.find(c.detail), std::string::npos) << boxes[0].detail;
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// The key is tried first, then the alternative, and a value counts if Lua can read it as a number,
// as it can '12'. When neither fits, the variable keeps what it had, which the start value of -1
// makes visible. An int loses the fraction toward zero: 4.75 gives 4 and -2.9 gives -2.
TEST_F(LuaTest, ReadsOptionalNumbersFromATable)
{
    ASSERT_EQ(Run("t = { x = 4.75, y = '12', neg = -2.9, word = 'no', alt = 6 }"), "none");
    lua_getglobal(L, "t");
    struct {
        char const* key;
        char const* alternative;
        double asDouble;
        int asInt;
    } const cases[] = {
        {"x", nullptr, 4.75, 4},
        {"y", nullptr, 12, 12},  // a string that reads as a number
        {"neg", nullptr, -2.9, -2},
        {"missing", "alt", 6, 6},
        {"word", "alt", 6, 6},
        {"missing", "other", -1, -1},  // neither: unchanged
        {"word", nullptr, -1, -1},
    };
    for (auto const& c : cases) {
        double d = -1;
        int i = -1;
        Lua::GetOptionalNumber(d, L, -1, c.key, c.alternative);
        Lua::GetOptionalNumber(i, L, -1, c.key, c.alternative);
        EXPECT_EQ(d, c.asDouble) << c.key;
        EXPECT_EQ(i, c.asInt) << c.key;
        EXPECT_EQ(lua_gettop(L), 1);
    }
}

// ReportError must show the error without taking it off the stack or changing it. lua_tostring
// turns a number into a string in its own slot, so the number 12 still being a number at the end
// shows that it wasn't converted in place.
TEST_F(LuaTest, ReportsTheErrorOnTopAndLeavesIt)
{
    lua_pushnumber(L, 12);
    Lua::ReportError(nullptr, L);
    lua_newtable(L);
    Lua::ReportError("context", L);

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].headline, "Script Error");
    EXPECT_EQ(boxes[0].detail, "12");
    EXPECT_EQ(boxes[1].headline, "context");
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(lua_type(L, 1), LUA_TNUMBER);
}

TEST_F(LuaTest, ScriptsSeeOnlyTheLibrariesDataNeeds)
{
    for (char const* const name : {"dofile", "loadfile", "loadstring", "load", "io", "os", "package", "debug",
                                   "require", "module", "newproxy"})
        EXPECT_EQ(Run(std::string("return type(") + name + ")"), "nil") << name;
    for (char const* const name : {"pairs", "ipairs", "pcall", "xpcall", "error", "setmetatable", "tostring",
                                   "string.format", "string.rep", "table.concat", "table.sort", "math.floor"})
        EXPECT_EQ(Run(std::string("return type(") + name + ")"), "function") << name;
    // xpcall passes results on with trailing nils, so true, 1 and nil count as 3, and it accepts a
    // nil handler as long as no error occurs. Further down, an error raised by the handler itself
    // gives Lua's fixed message.
    EXPECT_EQ(Run("return select('#', xpcall(function() return 1, nil end, error)) .. tostring(xpcall(function() end, nil))"),
              "3true");
    EXPECT_EQ(Run("local ok, message = xpcall(function() error('no', 0) end, function(m) return 'handled ' .. m end)\n"
                  "return tostring(ok) .. ' ' .. message"),
              "false handled no");
    EXPECT_EQ(Run("return select(2, xpcall(error, error))"), "error in error handling");
}

TEST_F(LuaTest, PrecompiledChunksAreRefused)
{
    // The source is compiled but not run, then lua_dump hands over the bytecode piece by piece to
    // the callback, which appends each piece and returns 0 to go on. The chunk would set loaded if
    // it ran, so loaded staying nil shows that it was turned away before it started.
    ASSERT_EQ(luaL_loadstring(L, "loaded = 'yes' orvx = { C = {} }"), 0);
    std::string chunk;
    lua_dump(
        L,
        [](lua_State*, void const* bytes, std::size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<char const*>(bytes), size);
            return 0;
        },
        &chunk);
    lua_settop(L, 0);
    Write("script/start.lua", chunk);
    WriteZip("data.zip", "script/start.lua", chunk);
    struct {
        char const* label;
        // Each row is a function because the zip may be in force only for its own load: that row
        // installs the archive, loads, and removes it again, so that the class script row reads
        // the loose file.
        std::function<bool()> run;
        char const* headline;
    } const cases[] = {
        {"loose", [&] { return lua->ParseScriptFile("script/start.lua", false); }, "Script Error in script/start.lua"},
        {"zip",
         [&] {
             Orv2::FileArchive::CreateInstance("data.zip", Orv2::BitFlags_t<Orv2::eArchiveType>(2));
             Orv2::FileArchive::g_CurrentArchiveType = 2;
             bool const ran = lua->ParseScriptFile("script/start.lua", false);
             Orv2::FileArchive::RemoveInstance();
             Orv2::FileArchive::g_CurrentArchiveType = 0;
             return ran;
         },
         "Script Error"},
        {"class script",
         [&] { return Lua::SetupMetatableForClass("orvx.C", nullptr, "script/start.lua", "C", nullptr) == 0; },
         "setupMetatableForClass"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        boxes.clear();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(Run("return loaded"), "nil");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].headline, c.headline);
        EXPECT_NE(boxes[0].detail.find("precompiled"), std::string::npos) << boxes[0].detail;
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// A script can't outlast the stop by catching it: sly wraps the loop in pcall, handled also loops
// in the message handler, and threads moves each loop into a coroutine of its own.
TEST_F(LuaTest, ARunawayScriptIsStoppedByItsInstructionBudget)
{
    lua->SetInstructionBudget(200000);
    ASSERT_EQ(Run("function spin() while true do end end\n"
                  "function sly() while true do pcall(spin) end end\n"
                  "function handled() while true do xpcall(spin, function() while true do end end) end end\n"
                  "function threads() while true do coroutine.resume(coroutine.create(spin)) end end\n"
                  "function busy() local n = 0 for i = 1, 10000 do n = n + i end return n end"),
              "none");
    for (char const* const name : {"spin", "sly", "handled", "threads"}) {
        lua_getglobal(L, name);
        int const reference = luaL_ref(L, LUA_REGISTRYINDEX);
        std::string error;
        EXPECT_FALSE(lua->CallReference(reference, nullptr, error)) << name;
        EXPECT_NE(error.find("instruction budget"), std::string::npos) << name << ": " << error;
        // busy needs about two instructions for each of 10000 rounds, a tenth of the budget, and
        // adds up to 10000 * 10001 / 2 = 50005000. It would be stopped if it inherited a budget
        // that is already used up.
        EXPECT_EQ(static_cast<double>(lua->Call("busy")), 50005000) << "each call has a budget of its own";
        EXPECT_FALSE(static_cast<bool>(lua->Call(name))) << name;
        EXPECT_EQ(static_cast<double>(lua->Call("busy")), 50005000);
    }
    // A script file is held to the same budget as a call, but here the error goes to a message
    // box.
    Write("script/spin.lua", "while true do end");
    EXPECT_FALSE(lua->ParseScriptFile("script/spin.lua", false));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].detail.find("instruction budget"), std::string::npos) << boxes[0].detail;
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTest, AHostileScriptEndsInAScriptErrorWithinTheMemoryLimitAndTheNextCallbackRuns)
{
    // Room for what the engine itself pushes between the calls, which is never refused.
    std::size_t const margin = std::size_t(64) << 10;
    // normal joins 1 to 100 with commas: 9 + 180 + 3 digits and 99 commas make 291 characters, and
    // the second result of find is the end of the last number, 291.
    ASSERT_EQ(Run("function normal() local t = {} for i = 1, 100 do t[i] = i end\n"
                  "    return select(2, table.concat(t, ','):find('%d+$')) end"),
              "none");
    struct {
        char const* label;
        char const* script;
        char const* error;
    } const cases[] = {
        {"a kilobyte repeated 2^31-1 times", "string.rep(('x'):rep(1024), 2^31 - 1)", "too large"},
        {"a pattern that backtracks without end", "local s = ('a'):rep(5000) s:find(('a*'):rep(2000) .. 'b')",
         "instruction budget"},
        {"searches in a loop", "local s = ('a'):rep(1000) for i = 1, 1e9 do s:find('a*b') end", "instruction budget"},
        {"a string doubled forty times", "local s = 'x' for i = 1, 40 do s = s .. s end", "not enough memory"},
        {"a table of tables without end", "local t = {} for i = 1, 1e9 do t[i] = {} end", "not enough memory"},
        {"a table of numbers without end", "local t = {} for i = 1, 1e9 do t[i] = i end", "not enough memory"},
        {"3000 copies of a megabyte", "local t, s = {}, ('x'):rep(2^20) for i = 1, 3000 do t[i] = s .. i end",
         "not enough memory"},
        {"a megabyte copied in a loop", "local s = ('x'):rep(2^20) for i = 1, 1e9 do local t = s .. i end",
         "not enough memory"},
        {"replacements that grow", "local s = ('x'):rep(1e5) s:gsub('x', ('y'):rep(1000))", "not enough memory"},
        {"formatted copies of a megabyte",
         "local s, t = ('x'):rep(2^20), {} for i = 1, 200 do t[i] = s end string.format(('%s'):rep(200), unpack(t))",
         "not enough memory"},
        {"a huge width", "string.format('%1000000d', 1)", "invalid format"},
    };
    // The ceiling lies well above the limit under test, so that it doesn't do the limit's work: a
    // state that ignores its own limit shows up as a peak that is too high.
    MemoryWatch watch(L, 4 * Lua::MEMORY_LIMIT);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Lua::LoadText(L, c.script, std::strlen(c.script), "=hostile"), 0);
        int const hostile = luaL_ref(L, LUA_REGISTRYINDEX);
        watch.Restart();

        std::string error;
        EXPECT_FALSE(lua->CallReference(hostile, nullptr, error));

        // Filling the memory limit takes about a second of work in a sanitizer build or on
        // a slow machine: the time limit may come first.
        bool const filling = std::strcmp(c.error, "not enough memory") == 0;
        EXPECT_TRUE(error.find(c.error) != std::string::npos ||
                    (filling && error.find("time limit") != std::string::npos))
            << error;
        // The peak covers the whole case, so memory that was held for a moment and then freed
        // counts too.
        EXPECT_LE(watch.Peak(), Lua::MEMORY_LIMIT + margin);
        EXPECT_EQ(static_cast<double>(lua->Call("normal")), 291);
        lua->ReleaseReference(hostile);
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

/// Defines "churn", an innocent callback that leaves 8 MB of garbage, other texts at each
/// call, and answers 291.
char const CHURN[] = "function churn() calls = (calls or 0) + 1 local s = ('x'):rep(2^13)\n"
                     "    for i = 1, 500 do local t = s .. s .. calls .. ':' .. i end return 291 end";

TEST_F(LuaTest, AHostileCallbackEndsInAScriptErrorWithinItsTimeAndTheNextCallbackRuns)
{
    // Each of these runs for many seconds, most for minutes or hours, on a few thousand of
    // its instructions: the work is C work that the instruction count never sees.
    std::string const longString = "local s = ('x'):rep(2^24) ";
    struct {
        char const* label;
        std::string script;
    } const cases[] = {
        {"the old name of gmatch", "for w in string.gfind(('a'):rep(3000), 'a*a*b') do end"},
        {"comparisons of a long string", longString + "for i = 1, 1e4 do local _ = s < s end"},
        {"substrings that interning compares", longString + "for i = 1, 1e4 do local _ = s:sub(1) end"},
        {"concatenations with the empty string", longString + "for i = 1, 5e3 do local _ = '' .. s end"},
        {"comparisons inside a coroutine",
         longString + "coroutine.wrap(function() for i = 1, 1e4 do local _ = s < s end end)()"},
        {"a long string made inside a coroutine",
         "coroutine.wrap(function() local s = ('x'):rep(2^24) for i = 1, 1e4 do local _ = s < s end end)()"},
        {"sorting copies of a long string", longString + "local t = {} for i = 1, 500 do t[i] = s end table.sort(t)"},
        {"sorting with a native comparator",
         "local t = {} for i = 1, 2^20 do t[i] = i end for i = 1, 100 do table.sort(t, rawequal) end"},
        {"joining empty strings",
         "local t = {} for i = 1, 2^20 do t[i] = '' end for i = 1, 1e3 do table.concat(t) end"},
        {"inserting and removing at the front",
         "local t = {} for i = 1, 2^20 do t[i] = i end\n"
         "for i = 1, 1e3 do table.insert(t, 1, i) table.remove(t, 1) end"},
        {"a native function for every element",
         "local t = {} for i = 1, 2^20 do t[i] = i end for i = 1, 1e3 do table.foreachi(t, getmetatable) end"},
        {"a native replacement for every match",
         "local s = ('x'):rep(2^20) for i = 1, 1e3 do s:gsub('.', tonumber) end"},
        {"full collections",
         "local t = {} for i = 1, 2^18 do t[i] = {} end for i = 1, 1e3 do collectgarbage('collect') end"},
        {"reading long blanks as a number", "local s = (' '):rep(2^24) for i = 1, 1e3 do tonumber(s) end"},
        {"reversing a long string", longString + "for i = 1, 1e4 do s:reverse() end"},
        {"upper case of a long string", "local s = ('X'):rep(2^24) for i = 1, 1e4 do s:upper() end"},
        {"lower case of a long string", longString + "for i = 1, 1e4 do s:lower() end"},
        {"quoting a text again and again",
         "local s = ('x'):rep(8000) for i = 1, 1e8 do string.format('%q', s) end"},
        {"coroutines that end before the count",
         "local function f() for i = 1, 300 do end end\n"
         "for i = 1, 1e8 do coroutine.resume(coroutine.create(f)) end"},
        {"wrapped coroutines that end before the count",
         "local function f() for i = 1, 300 do end end for i = 1, 1e8 do coroutine.wrap(f)() end"},
        {"a collector that finishes a cycle at every step",
         "local t = {} for i = 1, 2^16 do t[i] = {} end\n"
         "collectgarbage('setpause', 100) collectgarbage('setstepmul', 2^30)\n"
         "for i = 1, 1e4 do local _ = ('x'):rep(2^20) end"},
    };
    // churn runs after each case and needs time and memory of its own, so a limit left in its
    // used-up state would stop it.
    ASSERT_EQ(Run(CHURN), "none");
    // Generous: the contract is about a second of the callback's own work.
    double const bound = 3;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Lua::LoadText(L, c.script.data(), c.script.size(), "=hostile"), 0);
        int const hostile = luaL_ref(L, LUA_REGISTRYINDEX);

        double const start = ThreadWork();
        std::string error;
        EXPECT_FALSE(lua->CallReference(hostile, nullptr, error));
        double const work = ThreadWork() - start;

        EXPECT_FALSE(error.empty());
        EXPECT_LT(work, bound) << work << " s: " << error;
        EXPECT_EQ(static_cast<double>(lua->Call("churn")), 291) << "the next callback runs";
        lua->ReleaseReference(hostile);
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// At about a twelfth of a processor, the 0.125 s that honest works last some 1.5 s by the clock. A
// limit of about a second on elapsed time would stop it; one on the thread's own work doesn't.
TEST_F(LuaTest, NoHonestCallbackIsStoppedForTheTimeOtherWorkTakesFromItsProcessor)
{
    // The time limit alone decides, however fast the machine runs instructions.
    lua->SetInstructionBudget(std::numeric_limits<long>::max());
    DefineHonest(L);
    BusyProcessor const busy;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<double>(lua->Call("honest")), 291) << "call " << i;
}

// The lower bound tells the two ways of measuring apart: a second of elapsed time at a twelfth of
// the processor would be only about 0.08 s of work, far below 0.5. The budget is set to the
// largest long so that the time limit alone stops spin.
TEST_F(LuaTest, OnABusyProcessorACallbackThatNeverEndsIsStoppedAfterAboutASecondOfItsOwnWork)
{
    lua->SetInstructionBudget(std::numeric_limits<long>::max());
    DefineHonest(L);
    ASSERT_EQ(Run("function spin() while true do end end"), "none");
    lua_getglobal(L, "spin");
    int const spin = luaL_ref(L, LUA_REGISTRYINDEX);
    BusyProcessor const busy;

    double const start = ThreadWork();
    std::string error;
    EXPECT_FALSE(lua->CallReference(spin, nullptr, error));
    double const work = ThreadWork() - start;

    EXPECT_NE(error.find("time limit"), std::string::npos) << error;
    EXPECT_GE(work, 0.5) << "stopped for the time other work took";
    EXPECT_LT(work, 3.0);
    EXPECT_EQ(static_cast<double>(lua->Call("honest")), 291) << "the next callback runs";
    lua->ReleaseReference(spin);
}

// Each script changes the collector and ends normally. If the change lasted, the garbage of the
// next calls could pile up: churn makes 500 texts of a little over 2 * 8192 characters, about 8 MB
// per call and 80 MB in ten calls. The call count in each text keeps Lua from reusing an equal
// string.
TEST_F(LuaTest, WhatACallbackDoesToTheCollectorNeverMakesALaterOneRunOutOfMemory)
{
    char const* const cases[] = {
        "collectgarbage('stop')",
        "collectgarbage('setpause', 1e9)",
        "collectgarbage('setstepmul', 1)",
        "collectgarbage('stop') collectgarbage('collect')",
    };
    ASSERT_EQ(Run(CHURN), "none");
    for (char const* const script : cases) {
        SCOPED_TRACE(script);
        ASSERT_EQ(Lua::LoadText(L, script, std::strlen(script), "=collector"), 0);
        int const changing = luaL_ref(L, LUA_REGISTRYINDEX);
        std::string error;
        EXPECT_TRUE(lua->CallReference(changing, nullptr, error)) << error;
        lua->ReleaseReference(changing);

        // Together more garbage than the memory limit.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(static_cast<double>(lua->Call("churn")), 291) << "call " << i;
    }
}

// EXPECT_EXIT runs its block in a child process, so neither the raised error nor the replaced
// callback reaches the later tests. With no protected call around it, lua_error makes Lua call the
// panic function, and the process has to end with EXIT_FAILURE, not by a signal. The first pattern
// doesn't cross a line break, so the message must stand on the line that the debug output callback
// wrote.
TEST_F(LuaTest, AnErrorOutsideAProtectedCallIsWrittenBeforeTheProcessEnds)
{
    EXPECT_EXIT(
        {
            Orv2::Platform::SetOutputDebugStringCallback(
                [](std::string const& text) { std::fprintf(stderr, "[debug output] %s", text.c_str()); });
            lua_pushliteral(L, "unprotected trouble");
            lua_error(L);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "\\[debug output\\][^\n]*unprotected trouble");
    EXPECT_EXIT(
        {
            // A diagnostics callback that silences the debug output leaves standard error.
            Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
            lua_newtable(L);
            lua_error(L);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "error object is a table value");
}

TEST_F(LuaTest, TheGamesOwnScriptsNeedNothingTheDataLibrariesLeaveOut)
{
    int scripts = 0;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(ORV_SOURCE_DIR "/data")) {
        if (entry.path().extension() != ".lua")
            continue;
        ++scripts;
        EXPECT_TRUE(lua->LoadFromFile(entry.path().string())) << entry.path();
    }
    // Without this, a folder with no scripts would pass unnoticed.
    EXPECT_GT(scripts, 0);
    EXPECT_TRUE(boxes.empty()) << boxes[0].detail;
}

namespace {

/// A Lua allocator that keeps a guard band after every block and checks it whenever
/// the block is resized or freed: the interpreter's own writes are not watched by the
/// sanitizer, so a write past its stack would otherwise pass unseen.
struct GuardedHeap {
    static constexpr std::size_t GUARD = 4096;
    static constexpr unsigned char FILL = 0xA5;
    bool damaged = false;

    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
    {
        auto* const heap = static_cast<GuardedHeap*>(self);
        if (block) {
            // Lua passes the size it asked for, which leaves out the guard, so the band begins
            // right at block + oldSize.
            auto const* const guard = static_cast<unsigned char const*>(block) + oldSize;
            heap->damaged |= std::any_of(guard, guard + GUARD, [](unsigned char b) { return b != FILL; });
        }
        if (newSize == 0) {
            std::free(block);
            return nullptr;
        }
        // A null block makes this a plain allocation. Growing from 100 to 200 bytes asks for 4296
        // and puts the new band at bytes 200 to 4295. On failure the old block and its band stay
        // as they were, and the null tells Lua so.
        auto* const grown = static_cast<unsigned char*>(std::realloc(block, newSize + GUARD));
        if (grown)
            std::fill(grown + newSize, grown + newSize + GUARD, FILL);
        return grown;
    }
};

} // namespace

TEST(LuaFieldsTest, ReadingMoreFieldsThanACallsFreeSlotsStaysInsideTheStack)
{
    // An animation step reads 35 keys; a C function is only promised 20 free slots.
    GuardedHeap heap;
    lua_State* const state = lua_newstate(&GuardedHeap::Allocate, &heap);
    ASSERT_NE(state, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i)
        names.push_back("key" + std::to_string(i));
    // The pointers are taken only after names is complete: a growing vector moves its strings, and
    // short ones may hold their text inside themselves.
    std::vector<char const*> keys;
    for (std::string const& name : names)
        keys.push_back(name.c_str());
    lua_newtable(state);
    lua_pushinteger(state, 7);
    lua_setfield(state, -2, "key59");
    // One value per key lands above the table in the order of the keys: key0 in slot 2, which is
    // nil, and key59 on top, which is 7. The table and the 60 values make a height of 61.
    ASSERT_EQ(Lua::PushFields(state, 1, keys.data(), static_cast<int>(keys.size())), 0);
    EXPECT_EQ(lua_gettop(state), 1 + 60);
    EXPECT_EQ(lua_tointeger(state, -1), 7);
    EXPECT_TRUE(lua_isnil(state, 2));
    // Closing frees the remaining blocks and so checks their bands; damaged is complete only after
    // it.
    lua_close(state);
    EXPECT_FALSE(heap.damaged) << "the interpreter wrote past one of its blocks";
}
