/*
 * Drives a tooltip frame by frame and checks when its box appears, where it is placed and which
 * sprite supplies the text. The first fixture owns the tooltip directly: its Frame reports the
 * pointer, then lets time pass, so an update works with the position just given. The second
 * fixture builds the tooltip from a blueprint and reaches it through the input handler and the
 * task manager instead, on a clock moved by hand. In both, the frame that finds a new sprite
 * starts the delay but adds none of its own milliseconds to it.
 */
#include "engine/sprite/Tooltip.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/TaskManager.h"
#include "engine/io/DataManager.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Sprite.h"
#include "tests/io/DataTestFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orv2;

namespace {

/// A 50 x 20 box that shows the texts it is given.
class TextBox : public Sprite {
public:
    TextBox() : Sprite(0, 0, 50, 20) {}
    void SetToolTipText(std::string const& text) override { shown = text; }
    std::string shown;
};

// Passes no description to the base and sets the bounds itself; placement then has 800 x 600 to
// work with.
class HeadlessWindow : public GameWindowMac {
public:
    HeadlessWindow() : GameWindowMac(nullptr) { m_Bounds.SetSize(800, 600); }
};

// The order of calls matters: a sprite linked later under the same parent is drawn later, and so
// wins where two of them overlap.
Sprite* AddTipped(GameNode* parent, Rectangle_t<float> const& area, char const* tip)
{
    auto* const sprite = new Sprite(area.x, area.y, area.width, area.height);
    sprite->SetToolTipText(tip);
    GameTree::LinkNodeUnder(parent, sprite);
    return sprite;
}

MouseMessageData At(float x, float y)
{
    return MouseMessageData(x, y, BitFlags_t<eMouseState>(0), false);
}

/// An 800 x 600 window, the node tree, and a tooltip with a TextBox renderer taken into it.
class TooltipTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = new HeadlessWindow;
        GameWindow::g_Instance = window;
        // The global is set by hand here, so the window's reference is taken by hand too.
        window->AddRef();
        tree = GameTree::CreateInstance();
        tooltip = new Tooltip(nullptr);
        box = new TextBox;
        // The renderer must be set before OnInitialize, which links it under the tree and leaves
        // it hidden.
        tooltip->SetRenderer(box);
        tooltip->OnInitialize();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the tooltip goes while the tree and the
        // window still exist.
        tooltip = nullptr;
        GameTree::RemoveInstance();
        GameWindow::RemoveInstance();
    }

    /// The text shown after one frame of ms with the pointer at (x, y); empty when hidden.
    std::string Frame(float x, float y, int ms)
    {
        // The move comes first, so the update that follows looks for a sprite at this frame's
        // position.
        tooltip->OnMouseMoved(At(x, y));
        tooltip->OnUpdate(ms);
        return box->IsVisible() ? box->shown : std::string();
    }

    HeadlessWindow* window = nullptr;
    GameTree* tree = nullptr;
    SmartPtr<Tooltip> tooltip;
    // A plain pointer into the current tooltip's renderer; a test that replaces the tooltip must
    // replace this as well.
    TextBox* box = nullptr;
};

} // namespace

// The frame at t = 0 finds the sprite and counts nothing, so the hundredth frame after it, t =
// 1000, completes the 1000 ms. The visible time includes the 10 ms of the frame that shows the box
// and has to be exceeded: t = 10990 makes exactly 10000, t = 11000 hides it.
TEST_F(TooltipTest, ShowsOneSecondAfterThePointerComesAndHidesTenSecondsLater)
{
    AddTipped(tree, {100, 100, 40, 30}, "tip");
    EXPECT_EQ(box->GetParent(), tree);
    EXPECT_FALSE(box->IsVisible());
    int shownAt = -1;
    int hiddenAt = -1;
    // The bound of 12000 ends the loop even if the box never hides; hiddenAt then stays -1 and the
    // check below fails.
    for (int t = 0; t <= 12000 && hiddenAt < 0; t += 10) {
        bool const visible = !Frame(110, 110, 10).empty();
        if (visible && shownAt < 0)
            shownAt = t;
        if (!visible && shownAt >= 0)
            hiddenAt = t;
    }
    EXPECT_EQ(shownAt, 1000);
    EXPECT_EQ(hiddenAt, 11000);
    EXPECT_FLOAT_EQ(box->GetX(), 110);
    // 24 below the pointer: 110 + 24.
    EXPECT_FLOAT_EQ(box->GetY(), 134);
    EXPECT_EQ(Frame(111, 111, 10), "") << "it stays hidden while the pointer stays over the sprite";
}

TEST_F(TooltipTest, AnotherTooltipSpriteHidesTheBoxAndRestartsTheDelay)
{
    tooltip->SetShowDelay(100);
    AddTipped(tree, {0, 0, 100, 100}, "first");
    AddTipped(tree, {200, 0, 100, 100}, "second");
    // The 100 ms are reached as 99 + 1, which shows that reaching the delay is enough. In the last
    // row the first 100 ms show nothing, although they equal the delay, because that frame only
    // finds the sprite.
    const struct {
        float x;
        int ms;
        char const* shown;
    } steps[] = {
        {50, 10, ""},        {50, 99, ""},     {50, 1, "first"}, // 100 ms after coming over it
        {250, 10, ""},       {250, 50, ""},    {250, 50, "second"},
        {150, 10, ""},                                            // over nothing: forgotten
        {250, 100, ""},      {250, 100, "second"},                // coming back starts again
    };
    for (auto const& s : steps)
        EXPECT_EQ(Frame(s.x, 50, s.ms), s.shown) << s.x << " after " << s.ms << " ms";
}

TEST_F(TooltipTest, TheBoxIsPlacedNearThePointerInsideTheWindow)
{
    // The offsets follow from the numbers: 24 below the pointer, or 16 to its right when beside
    // it, and 3 kept free at the window's edges. For (790, 590), 590 + 24 + 20 passes the bottom,
    // and 790 + 16 + 50 passes the right edge, so the box goes left to 790 - 50 - 5 = 735 and up
    // to 600 - 20 - 3 = 577.
    const struct {
        float px, py;
        float x, y;
    } cases[] = {
        {300, 300, 300, 324}, // below the pointer
        {100, 590, 116, 577}, // no room below: beside it, held inside the bottom edge
        {790, 100, 747, 124}, // held inside the right edge
        {790, 590, 735, 577}, // beside it, and to its left
        {100, 560, 116, 560}, // beside it with room enough
    };
    AddTipped(tree, {0, 0, 800, 600}, "everywhere");
    for (auto const& c : cases) {
        // One sprite covers the whole window, so going from one case's point to the next never
        // leaves it. A new tooltip starts with no sprite found and has to place its box afresh.
        tooltip = new Tooltip(nullptr);
        box = new TextBox;
        tooltip->SetRenderer(box);
        tooltip->OnInitialize();
        tooltip->SetShowDelay(10);
        // Finds the sprite; the 10 ms of the next frame then make up the delay.
        Frame(c.px, c.py, 10);
        ASSERT_EQ(Frame(c.px, c.py, 10), "everywhere");
        EXPECT_FLOAT_EQ(box->GetX(), c.x) << c.px << ", " << c.py;
        EXPECT_FLOAT_EQ(box->GetY(), c.y) << c.px << ", " << c.py;
    }
    tooltip = new Tooltip(nullptr);
    box = new TextBox;
    tooltip->SetRenderer(box);
    tooltip->OnInitialize();
    tooltip->SetShowDelay(0);
    EXPECT_EQ(Frame(300, 300, 10), "everywhere") << "no delay: shown at once";
    EXPECT_FLOAT_EQ(box->GetY(), 324) << "and placed at once";
}

TEST_F(TooltipTest, TheLastTippedSpriteInDrawingOrderWinsAndADialogHidesWhatLiesBeneath)
{
    AddTipped(tree, {0, 0, 400, 400}, "under");
    Sprite* const over = AddTipped(tree, {0, 0, 100, 100}, "over");
    SmartPtr<Dialog> const dialog(new Dialog(nullptr));
    dialog->SetDimension(50, 50);
    GameTree::LinkNodeUnder(tree, dialog);
    // Lies beyond the dialog's 50 x 50, yet is found as one of its components.
    Sprite* const component = AddTipped(dialog, {200, 200, 50, 50}, "component");
    // Without a delay each case is answered by a single frame.
    tooltip->SetShowDelay(0);
    const struct {
        char const* what;
        float x, y;
        bool dialogVisible;
        bool overVisible;
        char const* shown;
    } cases[] = {
        {"a dialog anywhere in front", 10, 10, true, true, ""},
        {"the dialog's own component", 210, 210, true, true, "component"},
        {"the later of two sprites", 10, 10, false, true, "over"},
        {"a hidden sprite is passed over", 10, 10, false, false, "under"},
        {"a hidden dialog with its components", 210, 210, false, true, "under"},
        {"nothing with a tooltip", 500, 500, true, true, ""},
    };
    for (auto const& c : cases) {
        dialog->SetVisible(c.dialogVisible);
        over->SetVisible(c.overVisible);
        EXPECT_EQ(Frame(c.x, c.y, 10), c.shown) << c.what;
    }
    dialog->SetVisible(false);
    component->SetObsolete(true);
    EXPECT_EQ(Frame(210, 210, 10), "under") << "an obsolete sprite is passed over";
}

// The first tooltip is initialised but has no renderer, the second has a renderer but was never
// initialised; neither may take up the sprite under the pointer.
TEST_F(TooltipTest, WithoutARendererOrATreeNothingIsShown)
{
    AddTipped(tree, {0, 0, 100, 100}, "tip");
    SmartPtr<Tooltip> const bare(new Tooltip(nullptr));
    bare->OnMouseMoved(At(10, 10));
    bare->OnInitialize();
    bare->OnUpdate(5000);
    EXPECT_EQ(bare->GetHovered(), nullptr);

    // Held here as well, so the box can still be examined whatever the tooltip does with it.
    SmartPtr<TextBox> const loose(new TextBox);
    SmartPtr<Tooltip> const uninitialised(new Tooltip(nullptr));
    uninitialised->SetRenderer(loose);
    uninitialised->SetShowDelay(0);
    uninitialised->OnMouseMoved(At(10, 10));
    uninitialised->OnUpdate(10);
    EXPECT_EQ(uninitialised->GetHovered(), nullptr);
    EXPECT_FALSE(loose->IsVisible());
    EXPECT_EQ(loose->GetParent(), nullptr);
}

namespace {

// Kept outside the fixture, so the clock's function can read it without capturing anything.
unsigned int g_Now = 0;

/// The data manager with the blueprint "TOOLTIP", the node tree, the input handler and the
/// task manager on a clock the test moves; no window.
class TooltipSingleton : public testing::Test {
protected:
    void SetUp() override
    {
        DataManager::CreateInstance()->AddFile(m_Data.Write("blueprints.xml", R"(<root><Node id="blueprints">
            <Tooltip id="TOOLTIP" showdelay="200" removedelay="300">
                <Sprite id="renderer" width="50" height="20"/>
            </Tooltip>
            <Sprite id="NOT_A_TOOLTIP"/></Node></root>)"));
        // Reads the file just added; the blueprint can be found by its id from here on.
        DataManager::g_Instance->Reload();
        tree = GameTree::CreateInstance();
        InputHandler::CreateInstance(tree);
        tasks = TaskManager::CreateInstance();
        // Neither function touches real time, so a frame lasts exactly as long as the test says.
        tasks->SetClock([] { return g_Now; }, [](unsigned long) {});
        tasks->Attach(InputHandler::g_Instance);
        tasks->Update();
    }
    void TearDown() override
    {
        // The test below has already removed the tooltip when this runs, so removing it twice must
        // be harmless.
        Tooltip::RemoveInstance();
        TaskManager::RemoveInstance();
        InputHandler::RemoveInstance();
        GameTree::RemoveInstance();
        DataManager::RemoveInstance();
    }

    void Frame(int ms)
    {
        g_Now += static_cast<unsigned int>(ms);
        tasks->Update();
    }

    DataTestFolder m_Data;
    GameTree* tree = nullptr;
    TaskManager* tasks = nullptr;
};

} // namespace

TEST_F(TooltipSingleton, BuiltFromItsBlueprintItRunsAsATaskAndFollowsThePointer)
{
    // This blueprint describes a plain sprite: nothing is returned and the global stays unset.
    EXPECT_EQ(Tooltip::CreateInstance("NOT_A_TOOLTIP"), nullptr);
    EXPECT_EQ(Tooltip::g_Instance, nullptr);
    Tooltip* const tooltip = Tooltip::CreateInstance("TOOLTIP");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(Tooltip::g_Instance, tooltip);
    EXPECT_EQ(tooltip->GetShowDelay(), 200);
    EXPECT_EQ(tooltip->GetVisibleTime(), 300);
    Sprite* const renderer = tooltip->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FLOAT_EQ(renderer->GetWidth(), 50);

    AddTipped(tree, {100, 100, 40, 30}, "tip");
    InputHandler::g_Instance->ProcessMessage(Message(MSG_MOUSE_MOVE, new MouseMessageData(110, 110, {}, false)));
    Frame(10);
    EXPECT_EQ(renderer->GetParent(), tree);
    EXPECT_FALSE(renderer->IsVisible());
    // The frame of 10 ms found the sprite; 100 + 100 reach the delay of 200.
    Frame(100);
    Frame(100);
    EXPECT_TRUE(renderer->IsVisible());
    ASSERT_NE(renderer->GetToolTipText(), nullptr);
    EXPECT_EQ(*renderer->GetToolTipText(), "tip");
    EXPECT_FLOAT_EQ(renderer->GetY(), 134) << "the pointer came through the input handler";
    // The showing frame's 100 ms and these 200 make 300, which is not yet past the limit; the next
    // 10 are.
    Frame(200);
    EXPECT_TRUE(renderer->IsVisible()) << "300 ms counted from the frame it came in";
    Frame(10);
    EXPECT_FALSE(renderer->IsVisible());

    // Keeps the renderer alive past the tooltip's removal, so its obsolete flag can still be read.
    SmartPtr<Sprite> const kept(renderer);
    Tooltip::RemoveInstance();
    EXPECT_EQ(Tooltip::g_Instance, nullptr);
    EXPECT_TRUE(kept->IsObsolete());
    EXPECT_TRUE(InputHandler::g_Instance->GetCustomListeners().empty());
    // The task manager needs one more update to let go of the removed tooltip.
    Frame(10);
    EXPECT_EQ(tasks->GetTasks().size(), 1) << "only the input handler is left";
}
