/*
 * Checks the menu functions of Varnel.lua in plain Lua, without real sprites or passing time. A
 * test calls a function through Run and compares the steps that the stub sprites wrote into the
 * Lua table log. Functions handed over in "call" steps gather in the table calls, and a test
 * invokes one to act as an animation that has reached that step. Reading through logged() empties
 * the log, while calls keeps growing until the test ends.
 */
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// Stub nodes in plain script tables: each sprite records its animation steps as text,
/// keeps the functions of its "call" steps, and the scene finds its children by name.
char const STUBS[] = R"(
    log = {}
    calls = {}
    local function describe(step)
        local keys = {}
        for key, value in pairs(step) do
            if type(value) == "function" then value = "function" end
            keys[#keys + 1] = key .. "=" .. tostring(value)
        end
        table.sort(keys)
        return table.concat(keys, ",")
    end
    function sprite(name)
        local s = { name = name }
        function s:beginAnimation() log[#log + 1] = self.name .. ":begin" return self end
        function s:addSequentialAnimation(unused, step)
            log[#log + 1] = self.name .. ":" .. describe(step)
            if step.call then calls[#calls + 1] = step.call end
            return self
        end
        function s:setAlpha(alpha) log[#log + 1] = self.name .. ":setAlpha " .. alpha return self end
        return s
    end
    function scene(children)
        local s = { shown = true, children = {} }
        for _, name in ipairs(children) do s.children[name] = sprite(name) end
        function s:child(name) return self.children[name] end
        function s:isVisible() return self.shown end
        return s
    end
    function logged() local text = table.concat(log, "\n") log = {} return text end
)";

// The stubs run before the script is loaded, so sprite, scene and logged are there for whatever
// uses them. The global menu holds the four sprites that the menu functions look up by name.
class VarnelMenuScript : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        ASSERT_EQ(Run(STUBS), "none");
        ASSERT_TRUE(lua->LoadFromFile(ORV_SOURCE_DIR "/data/script/Varnel.lua"));
        ASSERT_EQ(Run("menu = scene{'REEL_BACK', 'REEL_FRONT', 'PROJECTOR_SCREEN', 'PROJECTION_LIGHT'}"),
                  "none");
    }
};

} // namespace

TEST_F(VarnelMenuScript, MenuFunctionsAnimateTheirSprites)
{
    const struct {
        char const* call;
        // One line per step, with the options in alphabetical order: pairs() has no fixed order,
        // so the stub sorts them. A step {rotation = "cw", duration = 2600} becomes
        // "duration=2600,rotation=cw". A function is written as the word "function", since its
        // address would differ from run to run.
        char const* steps;
    } cases[] = {
        {"moveReels(menu)",
         "REEL_BACK:begin\nREEL_BACK:duration=2600,rotation=cw\n"
         "REEL_FRONT:begin\nREEL_FRONT:duration=2200,rotation=cw"},
        {"animateProjectorScreen(menu)",
         "PROJECTOR_SCREEN:begin\n"
         "PROJECTOR_SCREEN:frametime=70,loops=forever,startframe=0,type=pingpong"},
        {"animateProjectionLight(menu)",
         "PROJECTION_LIGHT:setAlpha 0.75\nPROJECTION_LIGHT:begin\n"
         "PROJECTION_LIGHT:alpha=0.9,duration=1700,style=easeInOut\n"
         "PROJECTION_LIGHT:alpha=0.7,duration=1900,style=easeInOut\nPROJECTION_LIGHT:call=function"},
        {"throbStartButton(sprite('BUTTON_ATTIC'), menu)",
         "BUTTON_ATTIC:begin\nBUTTON_ATTIC:duration=450,scale=1.06,style=easeInOut\n"
         "BUTTON_ATTIC:duration=450,scale=1,style=easeInOut\nBUTTON_ATTIC:delay=1600\nBUTTON_ATTIC:call=function"},
        {"fadeInVignette(sprite('PAGE'), sprite('CONTINUE'))",
         "PAGE:begin\nPAGE:alpha=1,duration=1200,style=easeInOut\n"
         "CONTINUE:begin\nCONTINUE:delay=900\nCONTINUE:alpha=1,duration=400"},
    };
    for (auto const& c : cases) {
        ASSERT_EQ(Run(c.call), "none") << c.call;
        EXPECT_EQ(Run("return logged()"), c.steps) << c.call;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(VarnelMenuScript, LoopsRunOnlyWhileTheMenuIsShown)
{
    // The trailing logged() drops the steps of the first round, so that log[1] below belongs to
    // the second. Running the kept function adds another one, which takes calls from 1 to 2.
    ASSERT_EQ(Run("throbStartButton(sprite('BUTTON_ATTIC'), menu) logged()"), "none");
    // The last step starts the next round of the loop.
    ASSERT_EQ(Run("calls[#calls]() return #calls"), "2");
    EXPECT_EQ(Run("return log[1]"), "BUTTON_ATTIC:begin");
    // Runs the function kept from the second round with the menu hidden. The log is emptied first,
    // so 0 means that no further step was asked for.
    ASSERT_EQ(Run("logged() menu.shown = false calls[#calls]() return #log"), "0");
}

// scene{} has no children, so its lookups give nil; other calls pass nil for the scene or the
// sprites. The log is not emptied between calls, so the one check at the end covers them all.
TEST_F(VarnelMenuScript, MissingSpritesAreSkipped)
{
    for (char const* call : {"moveReels(scene{})", "animateProjectorScreen(scene{})", "animateProjectionLight(scene{})",
                             "throbStartButton(nil, menu)", "moveReels(nil)",
                             "fadeInVignette(nil, nil)"}) {
        EXPECT_EQ(Run(call), "none") << call;
    }
    EXPECT_EQ(Run("return #log"), "0");
}
