/*
 * Covers a dialog's dragging, input, component binding, painter-driven sizing, closing and its Lua
 * addComponent. The first drag tests call the mouse methods directly, while the DialogInput tests
 * send messages through the InputHandler, so the walk over the tree decides who receives them.
 * Both rely on the geometry of MakeDialog, from which their literal coordinates are worked out.
 * Fixtures create the singletons they need and remove them afterwards, since these would otherwise
 * carry state from one test to the next.
 */
#include "engine/sprite/Dialog.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/sprite/Button.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Orv2;

namespace {

// The flag tells whether the left button is held during the event, so presses and drag moves pass
// true and releases leave it false.
MouseMessageData Mouse(float x, float y, bool left = false)
{
    return MouseMessageData(x, y, BitFlags_t<eMouseState>(left ? MOUSE_LEFT : 0u), false);
}

using Keys = std::vector<std::pair<char const*, std::string>>;

SmartPtr<PropertyNode> Node(char const* name, char const* type, Keys const& keys)
{
    SmartPtr<PropertyNode> node(new PropertyNode(name, type));
    for (auto const& key : keys)
        node->InsertProperty(new PropertyValue(key.first, key.second, true));
    return node;
}

/// A dialog remembering the commands it was sent.
struct Commands : Dialog {
    using Dialog::Dialog;
    void HandleCommand(std::string const& command, BaseObject*) override { received.push_back(command); }
    std::vector<std::string> received;
};

/// A 200 x 100 dialog at (100, 50) holding a 40 x 30 button "BUTTON_OK" at its own (10, 10).
SmartPtr<Commands> MakeDialog(bool movable)
{
    // On screen the dialog covers (100, 50) to (300, 150) and its button (110, 60) to (150, 90).
    // Changing any of these numbers shifts the points that the drag and input tests press.
    SmartPtr<PropertyNode> const description =
        Node("dialog", "Dialog",
             {{"x", "100"}, {"y", "50"}, {"width", "200"}, {"height", "100"}, {"movable", movable ? "true" : "false"}});
    auto* const components = new PropertyVector("components");
    components->InsertProperty(
        Node("node", "Button", {{"name", "BUTTON_OK"}, {"x", "10"}, {"y", "10"}, {"width", "40"}, {"height", "30"}}));
    description->InsertProperty(components);
    // Constructed directly, because the type name in the description would not lead to the
    // recording subclass.
    SmartPtr<Commands> dialog(new Commands(description));
    // A deactivated dialog keeps its components cut off from input, so the tests start with an
    // active one.
    dialog->OnActivate();
    return dialog;
}

// Two functions without effect, told apart only by address, so a test can see which one a button
// is bound to.
void Ignore(BaseObject*, BaseObject*) {}
void Other(BaseObject*, BaseObject*) {}

/// Widens every asked-for size by 20 and counts its paintings.
class WideningPainter : public AbstractPainter {
    ORV_RTTI("WideningPainter", &AbstractPainter::rtti)
public:
    // Creator for the initializer below; the property is ignored because this painter has no
    // settings to read.
    static BaseObject* OnData(AbstractProperty*) { return new WideningPainter; }
    float AdjustWidth(float width) const override { return width + 20.0f; }
    float AdjustHeight(float height) const override { return height + 20.0f; }
    void Paint(Graphics*, Point_t<float> const&) override { ++paintings; }
    int paintings = 0;
};

// Registers the type name during static initialization, before any test runs, so that nodes and
// blueprints of type "WideningPainter" can be built.
ObjectInitializer const g_PainterInitializer("WideningPainter", &WideningPainter::OnData);

} // namespace

TEST(Dialog, APressBecomesADragOnlyPastTheThreshold)
{
    // The numbers beside the cases are squared distances from the press: 3 * 3 + 3 * 3 = 18 is not
    // yet a drag, 4 * 4 + 2 * 2 = 20 is. The negative step shows that direction does not matter.
    const struct {
        float dx, dy;
        bool drag;
    } cases[] = {
        {3, 3, false}, // 18: on the threshold
        {4, 2, true},  // 20
        {-5, 0, true},
        {0, 0, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        SmartPtr<Commands> const dialog = MakeDialog(true);
        // (200, 100) lies inside the dialog but clear of its button.
        EXPECT_TRUE(dialog->OnMouseLeftDown(Mouse(200, 100, true)));
        // A move is reported as not taken, even when it starts or continues a drag.
        EXPECT_FALSE(dialog->OnMouseMoved(Mouse(200 + c.dx, 100 + c.dy, true)));
        // The drag state is 0 when idle, 1 after a press and 2 once the dialog is being dragged.
        EXPECT_EQ(dialog->GetDragState(), c.drag ? 2 : 1);
        // Components lose their input only from the start of the drag, so a press that moves less
        // can still end as a click.
        EXPECT_EQ(dialog->IsChildrenInputActive(), !c.drag);
        EXPECT_TRUE(dialog->OnMouseLeftUp(Mouse(200 + c.dx, 100 + c.dy)));
        EXPECT_EQ(dialog->GetDragState(), 0);
        EXPECT_TRUE(dialog->IsChildrenInputActive());
        // Movement below the threshold is dropped and not applied at the release: (3, 3) leaves
        // the dialog at 100, while (-5, 0) puts it at 95.
        EXPECT_EQ(dialog->GetX(), c.drag ? 100 + c.dx : 100);
        EXPECT_EQ(dialog->GetY(), c.drag ? 50 + c.dy : 50);
    }
}

TEST(Dialog, ADragFollowsThePointerStepByStep)
{
    SmartPtr<Commands> const dialog = MakeDialog(true);
    ASSERT_TRUE(dialog->OnMouseLeftDown(Mouse(200, 100, true)));
    dialog->OnMouseMoved(Mouse(202, 101, true)); // below the threshold: stays put
    EXPECT_EQ(dialog->GetX(), 100);
    dialog->OnMouseMoved(Mouse(206, 100, true)); // the first drag step takes all since the press
    EXPECT_EQ(dialog->GetX(), 106);
    EXPECT_EQ(dialog->GetY(), 50);
    // Later steps count from the previous pointer position: 196 - 206 = -10 brings x from 106 to
    // 96, and 120 - 100 = 20 brings y from 50 to 70.
    dialog->OnMouseMoved(Mouse(196, 120, true));
    EXPECT_EQ(dialog->GetX(), 96);
    EXPECT_EQ(dialog->GetY(), 70);
    // Released outside the dialog's new place, the drag still ends there.
    EXPECT_TRUE(dialog->OnMouseLeftUp(Mouse(0, 0)));
    // With the drag over, the pointer no longer pulls the dialog along.
    dialog->OnMouseMoved(Mouse(300, 300));
    EXPECT_EQ(dialog->GetX(), 96);
}

TEST(Dialog, PressesAndReleasesWithoutADrag)
{
    SmartPtr<Commands> const fixed = MakeDialog(false);
    EXPECT_FALSE(fixed->OnMouseLeftDown(Mouse(50, 50, true))) << "outside";
    // A dialog that cannot be moved still takes the press, but does not enter the pressed state.
    EXPECT_TRUE(fixed->OnMouseLeftDown(Mouse(200, 100, true))) << "inside, taken";
    EXPECT_EQ(fixed->GetDragState(), 0);
    fixed->OnMouseMoved(Mouse(250, 130, true));
    EXPECT_EQ(fixed->GetX(), 100);
    // The point is inside the dialog, yet the release is not taken, as no press was being tracked.
    EXPECT_FALSE(fixed->OnMouseLeftUp(Mouse(250, 130)));

    SmartPtr<Commands> const movable = MakeDialog(true);
    EXPECT_FALSE(movable->OnMouseLeftDown(Mouse(50, 50, true)));
    EXPECT_EQ(movable->GetDragState(), 0);
    ASSERT_TRUE(movable->OnMouseLeftDown(Mouse(200, 100, true)));
    // The result is false because the point is outside, but the pressed state must end all the
    // same, or the next move would start a drag.
    EXPECT_FALSE(movable->OnMouseLeftUp(Mouse(50, 50))) << "pressed inside, released outside";
    EXPECT_EQ(movable->GetDragState(), 0);

    ASSERT_TRUE(movable->OnMouseLeftDown(Mouse(200, 100, true)));
    movable->OnMouseMoved(Mouse(210, 100, true));
    // The reset ends the drag where it stands: the move to 210 had brought x to 110, and the later
    // move to 230 must not add to it.
    movable->ResetInputState();
    EXPECT_EQ(movable->GetDragState(), 0);
    movable->OnMouseMoved(Mouse(230, 100, true));
    EXPECT_EQ(movable->GetX(), 110);
}

TEST(Dialog, WhileDraggedItsButtonsGetNoInput)
{
    SmartPtr<Commands> const dialog = MakeDialog(true);
    auto* const button = CheckCast<Button>(dialog->GetChild("BUTTON_OK", true));
    ASSERT_NE(button, nullptr);
    // A press beside the button starts the drag; the pointer then crosses the button.
    ASSERT_TRUE(dialog->OnMouseLeftDown(Mouse(180, 70, true)));
    // 40 px to the left is far past the threshold, so this single move turns the press into a
    // drag.
    dialog->OnMouseMoved(Mouse(140, 70, true));
    EXPECT_FALSE(dialog->IsChildrenInputActive()) << "the input walk skips the components";
    EXPECT_TRUE(dialog->OnMouseLeftUp(Mouse(140, 70)));
    EXPECT_TRUE(dialog->received.empty());
}

namespace {

/// The input walk over a tree holding a button "BEHIND" at (0, 0) .. (400, 300), and in
/// front of it the movable dialog of MakeDialog.
class DialogInput : public testing::Test {
protected:
    void SetUp() override
    {
        // The order of linking decides what lies in front: the button goes in first and the dialog
        // after it, so the dialog is asked before the button. The input handler comes last, once
        // the tree it walks is complete.
        tree = new GameTree();
        behind = new Button(0, 0, nullptr, nullptr, &Behind);
        behind->SetDimension(400, 300);
        GameTree::LinkNodeUnder(tree, behind);
        dialog = MakeDialog(true);
        GameTree::LinkNodeUnder(tree, dialog);
        button = CheckCast<Button>(dialog->GetChild("BUTTON_OK", true));
        ASSERT_NE(button, nullptr);
        InputHandler::CreateInstance(tree.Get());
        // The callback is a static function without access to the fixture, so its counter is
        // static too and has to start from zero for each test.
        s_BehindClicks = 0;
    }
    // Removes the handler while the tree it was given still exists, since the members are
    // destroyed only after TearDown.
    void TearDown() override { InputHandler::RemoveInstance(); }

    // Passes one mouse message to the handler and runs an update at once, so a test can check the
    // effect right after the call. No button is marked as held in any of these messages, so
    // presses and drags have to follow from the message ids.
    void Send(int id, float x, float y)
    {
        InputHandler::g_Instance->ProcessMessage(
            Message(id, new MouseMessageData(x, y, BitFlags_t<eMouseState>(0u), false)));
        InputHandler::g_Instance->OnUpdate(16);
    }

    static void Behind(BaseObject*, BaseObject*) { ++s_BehindClicks; }
    static inline int s_BehindClicks = 0;

    SmartPtr<GameTree> tree;
    SmartPtr<Button> behind;
    SmartPtr<Commands> dialog;
    Button* button = nullptr;
};

} // namespace

TEST_F(DialogInput, ClicksReachTheDialogsButtonsAndNothingBehind)
{
    // (120, 70) lies on the dialog's button, which spans x 110 to 150 and y 60 to 90. Having no
    // command key, the button sends its name.
    Send(MSG_MOUSE_MOVE, 120, 70);
    Send(MSG_MOUSE_LEFT_DOWN, 120, 70);
    Send(MSG_MOUSE_LEFT_UP, 120, 70);
    EXPECT_EQ(dialog->received, std::vector<std::string>{"BUTTON_OK"});

    // (20, 20) is outside the dialog but over the large button. The dialog in front shuts that
    // button off completely, so it gets neither the hover state nor the click.
    Send(MSG_MOUSE_MOVE, 20, 20);
    Send(MSG_MOUSE_LEFT_DOWN, 20, 20);
    Send(MSG_MOUSE_LEFT_UP, 20, 20);
    EXPECT_FALSE(behind->IsStateSet(SPRITESTATE_OVER));
    EXPECT_EQ(s_BehindClicks, 0);
}

TEST_F(DialogInput, ADragMovesTheDialogAndFiresNothing)
{
    // Pressed beside its button, the dialog is dragged 40 px to the left.
    Send(MSG_MOUSE_MOVE, 180, 70);
    Send(MSG_MOUSE_LEFT_DOWN, 180, 70);
    // 20 px is past the threshold, so the drag begins with this move and the components are cut
    // off.
    Send(MSG_MOUSE_MOVE, 160, 70);
    EXPECT_FALSE(dialog->IsChildrenInputActive());
    Send(MSG_MOUSE_MOVE, 140, 70);
    EXPECT_FALSE(button->IsStateSet(SPRITESTATE_OVER));
    EXPECT_FALSE(behind->IsStateSet(SPRITESTATE_OVER));
    // The release ends the drag; it must not count as a click for either button, and the
    // components get their input back.
    Send(MSG_MOUSE_LEFT_UP, 140, 70);
    EXPECT_FALSE(button->IsStateSet(SPRITESTATE_PRESSED));
    EXPECT_TRUE(dialog->received.empty());
    // The whole way from 180 to 140 counts, so x goes from 100 to 60.
    EXPECT_EQ(dialog->GetX(), 60);
    EXPECT_EQ(s_BehindClicks, 0);
    EXPECT_TRUE(dialog->IsChildrenInputActive());
}

TEST_F(DialogInput, ADragCutShortLeavesItsButtonsWorking)
{
    // Two ways to lose a drag without a release. The focus message is processed without an update
    // after it, so the reset has to happen while the message is handled. The hidden dialog is
    // reset by a mouse message that arrives while it cannot be seen, and stays reset when it is
    // shown again.
    const struct {
        char const* what;
        std::function<void()> cut;
    } cases[] = {
        {"the window's focus came back",
         [] {
             InputHandler::g_Instance->ProcessMessage(Message(MSG_FOCUS_CHANGED, new TemplateMessageData<bool>(true)));
         }},
        {"hidden for a frame",
         [this] {
             dialog->SetVisible(false);
             Send(MSG_MOUSE_MOVE, 140, 70);
             dialog->SetVisible(true);
         }},
    };
    for (auto const& c : cases) {
        // The framework sets the fixture up once per test, so each case rebuilds it by hand to
        // start with a fresh dialog at x 100.
        TearDown();
        SetUp();
        Send(MSG_MOUSE_LEFT_DOWN, 180, 70);
        Send(MSG_MOUSE_MOVE, 160, 70);
        ASSERT_EQ(dialog->GetDragState(), 2) << c.what;
        c.cut();
        EXPECT_EQ(dialog->GetDragState(), 0) << c.what;
        // The dialog moved 20 px to the left, and its button with it.
        Send(MSG_MOUSE_MOVE, 100, 70);
        // The dialog is now at x 80 and its button spans 90 to 130, so (100, 70) hits it. The
        // click would get lost if the broken-off drag had left the components cut off.
        Send(MSG_MOUSE_LEFT_DOWN, 100, 70);
        Send(MSG_MOUSE_LEFT_UP, 100, 70);
        EXPECT_EQ(dialog->received, std::vector<std::string>{"BUTTON_OK"}) << c.what;
    }

    // A dialog closed while dragged stays closed to input.
    Send(MSG_MOUSE_LEFT_DOWN, 180, 70);
    Send(MSG_MOUSE_MOVE, 160, 70);
    // The order matters: the reset ends the drag after the dialog was closed, and ending a drag
    // normally gives the components their input back. For a closed dialog it must not.
    dialog->OnDeactivate();
    dialog->ResetInputState();
    EXPECT_FALSE(dialog->IsChildrenInputActive());
}

TEST(Dialog, BindingComponents)
{
    SmartPtr<Commands> const dialog = MakeDialog(false);
    // This button brings its own target and method, the other two have none, and one of those sits
    // beneath the other.
    SmartPtr<Button> const preset(new Button(0, 0, nullptr, dialog, &Ignore));
    preset->SetName("PRESET");
    SmartPtr<Button> const loose(new Button(0, 0, nullptr, nullptr, nullptr));
    loose->SetName("LOOSE");
    SmartPtr<Button> const nested(new Button(0, 0, nullptr, nullptr, nullptr));
    nested->SetName("NESTED");
    GameTree::LinkNodeUnder(loose, nested);

    // With false, neither the component nor the button below it is bound.
    dialog->AddComponent(loose, false);
    EXPECT_EQ(loose->GetMethod(), nullptr);
    EXPECT_EQ(nested->GetMethod(), nullptr);
    // With true the dialog binds the component, but a method that is already set stays.
    dialog->AddComponent(preset, true);
    EXPECT_EQ(preset->GetMethod(), &Ignore);
    EXPECT_EQ(preset->GetTarget(), dialog.Get());

    // The search reaches below the direct components: NESTED is a child of LOOSE. This form sets
    // the method only and leaves the target null.
    EXPECT_EQ(dialog->BindComponent("NESTED", &Other), nested.Get());
    EXPECT_EQ(nested->GetMethod(), &Other);
    EXPECT_EQ(nested->GetTarget(), nullptr);
    // The form with a target sets both, and the target need not be the dialog.
    EXPECT_EQ(dialog->BindComponent("LOOSE", preset, &Other), loose.Get());
    EXPECT_EQ(loose->GetTarget(), preset.Get());
    EXPECT_EQ(loose->GetMethod(), &Other);
    // An unknown name gives null in both forms, so a caller can tell that nothing was bound.
    EXPECT_EQ(dialog->BindComponent("NO_SUCH", &Other), nullptr);
    EXPECT_EQ(dialog->BindComponent("NO_SUCH", dialog, &Other), nullptr);
}

TEST(Dialog, OverlayColourStartsClear)
{
    // Even without a description the overlay begins fully transparent, so it tints nothing until a
    // colour is set.
    SmartPtr<Dialog> const dialog(new Dialog(nullptr));
    EXPECT_EQ(dialog->GetOverlayColor().GetAlpha(), 0.0f);
    EXPECT_EQ(dialog->GetOverlayColor().GetRed(), 0.0f);
    EXPECT_EQ(dialog->GetOverlayColor().GetGreen(), 0.0f);
    EXPECT_EQ(dialog->GetOverlayColor().GetBlue(), 0.0f);
}

/// A data manager, for painter blueprints and the descriptions of scenes and dialogs.
class DialogData : public testing::Test {
protected:
    void SetUp() override { DataManager::CreateInstance(); }
    void TearDown() override { DataManager::RemoveInstance(); }
};

TEST_F(DialogData, ComesFromANodeOrABlueprintAndWidensTheSize)
{
    // The "painterid" case refers to this blueprint by name, while the "painter" cases carry the
    // node inside the description.
    DataManager::g_Instance->GetBlueprints()->InsertProperty(Node("FRAME", "WideningPainter", {}));
    // When enlarging, the minimum size applies first and the painter widens it: 50 rises to 100
    // and becomes 120, and 40 rises to 60 and becomes 80. Without enlarging, both minimum and
    // painter are ignored and the size stays 50 x 40.
    const struct {
        char const* key;
        bool node;
        char const* enlarge;
        float width;
    } cases[] = {
        {"painter", true, "true", 120},
        {"painterid", false, "true", 120},
        {"painter", true, "false", 50},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " autoenlarge " + c.enlarge);
        SmartPtr<PropertyNode> const description = Node(
            "dialog", "Dialog", {{"width", "50"}, {"height", "40"}, {"minwidth", "100"}, {"minheight", "60"},
                                 {"autoenlarge", c.enlarge}});
        if (c.node)
            description->InsertProperty(Node(c.key, "WideningPainter", {}));
        else
            description->InsertProperty(new PropertyValue(c.key, "FRAME", true));
        SmartPtr<Dialog> const dialog(new Dialog(description));
        ASSERT_NE(CheckCast<WideningPainter>(dialog->GetPainter()), nullptr);
        // A new painter has not painted yet, so it must ask for a painting.
        EXPECT_TRUE(dialog->GetPainter()->NeedsRepaint());
        EXPECT_EQ(dialog->GetWidth(), c.width);
        EXPECT_EQ(dialog->GetHeight(), c.width == 120 ? 80 : 40);
    }
}

TEST_F(DialogData, SizesAreAskedForOnce)
{
    SmartPtr<Dialog> const dialog(new Dialog(Node("dialog", "Dialog", {{"width", "50"}, {"height", "40"}})));
    EXPECT_EQ(dialog->GetPainter(), nullptr);
    SmartPtr<WideningPainter> const painter(new WideningPainter);
    dialog->SetPainter(painter);
    // Without a painter the sprite's size became the asked-for size.
    dialog->SetWidth(50);
    EXPECT_EQ(dialog->GetWidth(), 50);
    // The painter's 20 are added to the new request: 60 + 20 = 80. Asking for 60 again compares
    // with the request and not with the resulting 80, so the width does not grow further.
    dialog->SetWidth(60);
    EXPECT_EQ(dialog->GetWidth(), 80);
    dialog->SetWidth(60);
    EXPECT_EQ(dialog->GetWidth(), 80) << "not widened twice";
    // Turned off, the size is taken as it is: the height becomes 30, not 50.
    dialog->SetAutoEnlarge(false);
    dialog->SetHeight(30);
    EXPECT_EQ(dialog->GetHeight(), 30);

    // Cleared by hand, so that a repaint request from setting the same painter again would show.
    painter->SetNeedsRepaint(false);
    dialog->SetPainter(painter);
    EXPECT_FALSE(painter->NeedsRepaint()) << "the same painter again changes nothing";
    dialog->SetPainter(nullptr);
    EXPECT_EQ(dialog->GetPainter(), nullptr);
}

TEST_F(DialogData, UnknownOrForeignPaintersLeaveNone)
{
    // This blueprint exists and can be built, but gives a button and not a painter. It must end
    // like the unknown id: the dialog is constructed and has no painter.
    DataManager::g_Instance->GetBlueprints()->InsertProperty(Node("BUTTON", "Button", {}));
    for (char const* const id : {"NO_SUCH", "BUTTON"}) {
        SCOPED_TRACE(id);
        SmartPtr<Dialog> const dialog(new Dialog(Node("dialog", "Dialog", {{"painterid", id}})));
        EXPECT_EQ(dialog->GetPainter(), nullptr);
    }
}

TEST_F(DialogData, CloseCallbackRemovesTheDialogFromTheCurrentScene)
{
    DataManager::g_Instance->GetScenes()->InsertProperty(Node("MAIN", "Scene", {}));
    DataManager::g_Instance->GetDialogs()->InsertProperty(Node("DIALOG_PAUSE", "Dialog", {}));
    // The trees and the scene manager are created here because only this test needs them; they are
    // removed at the end in the opposite order.
    GameTree::CreateInstance();
    AnimTree::CreateInstance();
    SceneManager* const manager = SceneManager::CreateInstance();
    Dialog::CloseDialog_Callback(nullptr, nullptr); // no scene yet: nothing to do
    Scene* const scene = manager->CreateScene("MAIN");
    ASSERT_NE(scene, nullptr);
    manager->EnterScene(scene);
    // The entered scene is checked as the current one only after an update has run.
    manager->OnUpdate(16);
    ASSERT_EQ(manager->GetCurrentMainScene(), scene);
    Dialog* const pause = scene->ConstructDialog("DIALOG_PAUSE");
    ASSERT_NE(pause, nullptr);
    scene->ActivateDialog(pause);
    // Keeps the dialog alive after the scene lets go of it, so that the last HasDialog call is not
    // given a dangling pointer.
    SmartPtr<Dialog> const held(pause);

    // The components node is a valid target object but no dialog, so the callback must leave the
    // scene alone.
    Dialog::CloseDialog_Callback(scene->GetComponentsNode(), nullptr);
    EXPECT_TRUE(scene->HasDialog(pause)) << "a target that is no dialog";
    Dialog::CloseDialog_Callback(pause, nullptr);
    EXPECT_FALSE(scene->HasDialog(pause));

    SceneManager::RemoveInstance();
    AnimTree::RemoveInstance();
    GameTree::RemoveInstance();
}

namespace {

// Runs Lua code against a dialog and a loose button, which the script sees as the globals "dialog"
// and "button".
class DialogScript : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        // Defines the three class tables as empty; written before the first engine object is
        // handed to Lua.
        Write("script/Sprite.lua", "orvx.Sprite = {} orvx.Dialog = {} orvx.Button = {}");
        dialog = MakeDialog(false);
        button = new Button(0, 0, nullptr, nullptr, nullptr);
        button->SetName("BUTTON_NEW");
        // Assigns the arguments to globals, so that later Run calls can use the same two objects.
        ASSERT_EQ(Run("function publish(...) dialog, button = ... end"), "none");
        // Both go in as GameNode pointers, although they are of different classes.
        lua->Call("publish", static_cast<GameNode*>(dialog.Get()), static_cast<GameNode*>(button.Get()));
    }

    SmartPtr<Commands> dialog;
    SmartPtr<Button> button;
};

} // namespace

TEST_F(DialogScript, AddsAComponentBoundToTheDialog)
{
    // Lua compares tables by identity, so the method has to return the very object it was given
    // and not a new wrapper for it.
    EXPECT_EQ(Run("return dialog:addComponent(button) == button"), "true");
    EXPECT_EQ(button->GetParent(), dialog->GetComponentsNode());
    // The button had no method of its own, so adding it binds it to the dialog; executing that
    // method then delivers its name as the command.
    EXPECT_EQ(button->GetTarget(), dialog.Get());
    button->TryExecuteMethod(button);
    EXPECT_EQ(dialog->received, std::vector<std::string>{"BUTTON_NEW"});
}

TEST_F(DialogScript, ACopyOfAComponentThatIsGoneAddsNothing)
{
    // Copies every field of the Lua object, including whatever ties it to the native button, into
    // a table that outlives it.
    ASSERT_EQ(Run("copy = {} for key, value in pairs(button) do copy[key] = value end"), "none");
    // Drops the C++ reference first; the script's own goes next with the collection, so the button
    // is gone while the copy remains.
    button = nullptr;
    ASSERT_EQ(Run("button = nil collectgarbage()"), "none");

    // The copy must be recognised as having no object behind it; nothing is added and nothing
    // returned.
    EXPECT_EQ(Run("return dialog:addComponent(copy)"), "none");
    EXPECT_EQ(dialog->GetComponentsNode()->GetChild("BUTTON_NEW", false), nullptr);
}

TEST_F(DialogScript, ArgumentErrors)
{
    // A wrong receiver raises an error, and its text differs: a button is an engine object but no
    // dialog, whereas an empty table is no engine object at all.
    const struct {
        char const* code;
        char const* error;
    } errors[] = {
        {"dialog.addComponent(button, button)", "bad argument #1 to 'addComponent' (not a Dialog)"},
        {"dialog.addComponent({}, button)", "bad argument #1 to 'addComponent' (not a native engine object)"},
        {"dialog.addComponent(1, button)", "bad argument #1 to 'addComponent'"},
    };
    for (auto const& e : errors) {
        SCOPED_TRACE(e.code);
        std::string const result = Run(e.code);
        // Looks for the text anywhere in the result, as Lua may put a position in front of it.
        EXPECT_NE(result.find(e.error), std::string::npos) << result;
    }
    // With a proper dialog as receiver, a bad or absent component is no error: the call returns
    // nothing and adds nothing.
    for (char const* const code : {"return dialog:addComponent({})", "return dialog:addComponent(3)",
                                   "return dialog:addComponent()"})
        EXPECT_EQ(Run(code), "none") << code;
    EXPECT_EQ(dialog->GetComponentsNode()->GetChild("BUTTON_NEW", false), nullptr);
}
