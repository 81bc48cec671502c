/*
 * Drives the message box inside a live scene: how a template becomes a box, how a box replaces one
 * with the same header, how a pressed button turns into a command and then a fade-out, and how a
 * picture is scaled and placed. Tests get their box from Create and activate it where clicks or
 * time matter, then steer it with Click, Tick or a direct HandleCommand. What came of it is read
 * from the scene's dialogs, from g_Log or an Owner for the commands sent, and from g_Debug for
 * diagnostics.
 */
#include "source/dialogs/DialogMedium.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Image.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "tests/dialogs/GameDialogTestData.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::SmartPtr;
using SceneTest::g_Log;
using Varnel5::DialogMedium;
using Log = std::vector<std::string>;

namespace {

/// An 800 x 600 box at (0, 0): header and message labels with texts of their own, the
/// three buttons 40 x 30 in their holders (centre at (300, 400), left at (100, 400), right
/// at (500, 400)) and a keepsake area; a template without any of them; and one that is
/// not a message box.
char const BOX_DIALOGS[] = R"(
    <DialogMedium id="DIALOG_MEDIUM" width="800" height="600"><Vector id="components">
        <Label name="HEADER" text="Template header" width="400" height="30"/>
        <Label name="MESSAGE" text="Template message" y="200" width="600" height="200"/>
        <GameNode name="KEEPSAKES"/>
        <GameNode name="BUTTONHOLDER_CENTER"><Vector id="children">
            <Button name="BUTTON_CENTER" x="300" y="400" width="40" height="30"/></Vector></GameNode>
        <GameNode name="BUTTONHOLDER_LEFT"><Vector id="children">
            <Button name="BUTTON_LEFT" x="100" y="400" width="40" height="30"/></Vector></GameNode>
        <GameNode name="BUTTONHOLDER_RIGHT"><Vector id="children">
            <Button name="BUTTON_RIGHT" x="500" y="400" width="40" height="30"/></Vector></GameNode>
    </Vector></DialogMedium>
    <DialogMedium id="DIALOG_BARE" width="800" height="600"/>
    <DialogVarnel5 id="DIALOG_NOT_A_BOX"/>)";

// Debug output since SetUp. It stands at namespace scope because the lambda that appends to it
// captures nothing.
std::string g_Debug;

/// A scene that notes, with each command, whether its box had begun to fade out.
class Owner : public Orv2::Scene {
public:
    Owner() : Scene(nullptr) {}
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override
    {
        // A sender that does not cast to a box is marked as fading too, so a bare "CENTER" in the
        // log proves both who sent it and that no modifier was running yet.
        auto const* const box = Orv2::CheckCast<DialogMedium>(sender);
        received.push_back(command + (box && box->GetModifiers().empty() ? "" : " (fading)"));
    }
    Log received;
};

class DialogMediumFixture : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        g_Debug.clear();
        // Installed before the templates are added, so anything reported while they load is
        // collected as well.
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { g_Debug += text; });
        AddDialogs(BOX_DIALOGS);
    }
    void TearDown() override
    {
        // Taken out first, so that output from the base fixture's teardown no longer lands in
        // g_Debug.
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Fixture::TearDown();
    }

    // Makes a box but does not activate it. The three commands differ from the button names, so a
    // test can tell a translated command from a passed-on name. Calling it twice with one header
    // replaces the earlier box.
    static DialogMedium* Create(std::string const& header, bool single, char const* templateName = "DIALOG_MEDIUM")
    {
        return DialogMedium::CreateMediumDialog(header, "Message", single, "CENTER", "LEFT", "RIGHT", templateName);
    }
    // A part counts as shown while it is still found in the box's tree; whether it is visible is
    // not looked at.
    static bool Shows(DialogMedium const* box, char const* name) { return box->GetChild(name, true) != nullptr; }
    static std::string Text(DialogMedium const* box, char const* name)
    {
        auto const* const label = Orv2::CheckCast<Orv2::Label>(box->GetChild(name, true));
        return label ? label->GetText() : "<none>";
    }
};

/// A picture of that size, with one frame.
SmartPtr<Orv2::Image> Picture(int width, int height)
{
    // Only the frame's size matters: the pixels behind it are a single one.
    return new Orv2::Image(new GraphicsTest::MemoryImageData(width, height, 1, 1, false), 1, 1);
}

} // namespace

TEST_F(DialogMediumFixture, ABoxReplacesTheOpenBoxOfItsHeader)
{
    // The smart pointer keeps the replaced box alive after the scene lets go of it; without it the
    // checks on first below would touch a deleted object.
    SmartPtr<DialogMedium> const first(Create("Header", true));
    ASSERT_NE(first.Get(), nullptr);
    scene->ActivateDialog(first);
    DialogMedium* const second = Create("Header", false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.Get());
    EXPECT_TRUE(first->IsObsolete());
    EXPECT_FALSE(scene->HasDialog(first));
    EXPECT_EQ(scene->GetDialog("Header"), second);
    EXPECT_EQ(second->GetParent(), nullptr) << "the caller activates it";

    // Without a header the box is named after its template, and an open one is reused.
    DialogMedium* const unnamed = Create(std::string(), true);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->GetName(), "DIALOG_MEDIUM");
    EXPECT_EQ(Create(std::string(), true), unnamed);
    // The two are the second "Header" box and the unnamed one: the first was taken out, and the
    // repeated unnamed call added nothing.
    EXPECT_EQ(scene->GetDialogs().size(), 2);
}

TEST_F(DialogMediumFixture, TheLayoutKeepsOnlyItsButtonsAndTheirHolders)
{
    const struct {
        bool single;
        std::vector<char const*> shown, dropped;
    } cases[] = {
        {true,
         {"BUTTON_CENTER", "BUTTONHOLDER_CENTER"},
         {"BUTTON_LEFT", "BUTTON_RIGHT", "BUTTONHOLDER_LEFT", "BUTTONHOLDER_RIGHT"}},
        {false,
         {"BUTTON_LEFT", "BUTTON_RIGHT", "BUTTONHOLDER_LEFT", "BUTTONHOLDER_RIGHT"},
         {"BUTTON_CENTER", "BUTTONHOLDER_CENTER"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.single ? "one button" : "two buttons");
        // A header of its own per round gives two separate boxes, since the same header would
        // replace the box of the round before.
        DialogMedium* const box = Create(c.single ? "One" : "Two", c.single);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->IsSingleButton(), c.single);
        for (char const* name : c.shown)
            EXPECT_TRUE(Shows(box, name)) << name;
        for (char const* name : c.dropped)
            EXPECT_FALSE(Shows(box, name)) << name;
        EXPECT_EQ(Text(box, "HEADER"), c.single ? "One" : "Two");
        EXPECT_EQ(Text(box, "MESSAGE"), "Message");
    }

    DialogMedium* const keeping = DialogMedium::CreateMediumDialog("", "", true, "", "", "", "DIALOG_MEDIUM");
    ASSERT_NE(keeping, nullptr);
    EXPECT_EQ(Text(keeping, "HEADER"), "Template header") << "an empty text keeps the template's";
    EXPECT_EQ(Text(keeping, "MESSAGE"), "Template message");
}

TEST_F(DialogMediumFixture, AButtonSendsItsCommandToTheOwnerThenTheBoxFadesOut)
{
    // The last two are no buttons, one an unknown command and one the name of a label: nothing may
    // be sent and the box must stay open. BUTTON_CENTER is answered although this two-button
    // layout has dropped that button, because HandleCommand goes by the command and not by which
    // buttons are left.
    const struct {
        char const* command;
        Log received;
    } cases[] = {
        {"BUTTON_CENTER", {"CENTER"}},
        {"BUTTON_LEFT", {"LEFT"}},
        {"BUTTON_RIGHT", {"RIGHT"}},
        {"CMD_OTHER", {}},
        {"HEADER", {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.command);
        SmartPtr<Owner> const owner(new Owner);
        SmartPtr<DialogMedium> const box(Create("Box", false));
        ASSERT_NE(box.Get(), nullptr);
        scene->ActivateDialog(box);
        // Initialised a second time to put the Owner in place of the creating scene, so the
        // commands arrive where the state of the fade can be noted.
        box->InitDialog(owner, "", "", false, "CENTER", "LEFT", "RIGHT", "DIALOG_MEDIUM");
        box->HandleCommand(c.command, nullptr);
        EXPECT_EQ(owner->received, c.received) << "the command arrives before the fade starts";
        // Input goes off as soon as a button's command is handled, before any time passes; an
        // ignored command leaves it on.
        EXPECT_EQ(box->IsInputListenerActive(), c.received.empty());

        // One full fade time is enough to finish the fade-out and take the box out of the scene.
        Tick(box, FADE_TIME);
        EXPECT_EQ(scene->HasDialog(box), c.received.empty()) << "closed after a button only";
        scene->RemoveDialog(box);
    }

    // An empty command is sent all the same.
    SmartPtr<Owner> const owner(new Owner);
    DialogMedium* const box = Create("Empty", true);
    ASSERT_NE(box, nullptr);
    box->InitDialog(owner, "", "", true, "", "", "", "DIALOG_MEDIUM");
    box->HandleCommand("BUTTON_CENTER", nullptr);
    EXPECT_EQ(owner->received, Log{""});
}

TEST_F(DialogMediumFixture, AClickedButtonReachesTheCreatingSceneOnce)
{
    SmartPtr<DialogMedium> const box(Create("Question", false));
    ASSERT_NE(box.Get(), nullptr);
    scene->ActivateDialog(box);
    // The right button covers x 500 to 540 and y 400 to 430, so this is its middle.
    Click(520, 415);
    Click(520, 415);
    EXPECT_EQ(g_Log, Log{"A.command RIGHT"}) << "the second click falls into the fade-out";
    // The fade is linear: half its time leaves alpha at 0.5 with the box still in the scene, and
    // the other half removes it.
    Tick(box, FADE_TIME / 2);
    EXPECT_NEAR(box->GetColor().GetAlpha(), 0.5f, 1e-5f);
    EXPECT_TRUE(scene->HasDialog(box));
    Tick(box, FADE_TIME / 2);
    EXPECT_EQ(scene->GetDialog("Question"), nullptr);
}

TEST_F(DialogMediumFixture, ABoxTakesOnlyAClickPressedAfterTheUpdateThatOpenedIt)
{
    // A button under the box's right button opens the box: the second click of a double click
    // queued in the same update was pressed before the box showed.
    SmartPtr<Orv2::Button> const opener(new Orv2::Button(500.0f, 400.0f, Picture(40, 30), nullptr,
                                                          [](Orv2::BaseObject*, Orv2::BaseObject*) {
                                                              // The callback captures nothing, so it finds the
                                                              // scene through the manager and makes the box
                                                              // through the static Create.
                                                              Orv2::SceneManager::g_Instance->GetCurrentMainScene()
                                                                  ->ActivateDialog(Create("Question", false));
                                                          }));
    scene->AddComponent(opener, false);
    // All four messages are queued before the one update below, so the first click opens the box
    // while the second is still waiting in the queue.
    for (int const id : {Orv2::MSG_MOUSE_LEFT_DOWN, Orv2::MSG_MOUSE_LEFT_UP, Orv2::MSG_MOUSE_LEFT_DOWN,
                         Orv2::MSG_MOUSE_LEFT_UP})
        Orv2::InputHandler::g_Instance->ProcessMessage(Orv2::Message(
            id, new Orv2::MouseMessageData(520.0f, 415.0f, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false)));
    Orv2::InputHandler::g_Instance->OnUpdate(16);
    ASSERT_NE(scene->GetDialog("Question"), nullptr);
    EXPECT_EQ(g_Log, Log{}) << "answered by a click pressed before it showed";

    // A click begun after that update is answered, which shows that the box had merely refused the
    // old press and was not deaf altogether.
    Click(520, 415);
    EXPECT_EQ(g_Log, Log{"A.command RIGHT"});
}

TEST_F(DialogMediumFixture, APictureFitsIntoItsBoxAboveTheMessage)
{
    // The expected message bottom is at 355, or at 330 for a message lower than 115: 355 - 200 =
    // 155, but 330 - 114 = 216, and 115 already gives 240. The scale fits the picture into 300 x
    // 100 without enlarging it and stops at 0.1: 600 x 100 gives 300 / 600 = 0.5, 20 x 20 stays at
    // 1, and 6000 x 6000 would need less than 0.02 but gets 0.1.
    const struct {
        float messageHeight;
        int width, height;
        float messageY, pictureY, scale;
    } cases[] = {
        {200, 600, 100, 155, 124, 0.5f},  // 98 + floor((155 - 103) / 2)
        {100, 20, 20, 230, 161, 1.0f},    // a short message gains 25
        {114, 6000, 6000, 216, 154, 0.1f}, // 98 + floor(56.5)
        {115, 300, 50, 240, 166, 1.0f},
        {150, 30, 1000, 205, 149, 0.1f}, // 100 / 1000 is on the floor
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.messageHeight << " / " << c.width << " x " << c.height);
        // The shared header makes each round start with a fresh box, whose keepsake area is there
        // again and whose message is back at the template's height.
        DialogMedium* const box = Create("Picture", true);
        ASSERT_NE(box, nullptr);
        auto* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
        ASSERT_NE(message, nullptr);
        // Must come before SetGraphic, which works out both positions from the message's height.
        message->SetHeight(c.messageHeight);
        ASSERT_TRUE(Shows(box, "KEEPSAKES"));

        box->SetGraphic(Picture(c.width, c.height), 0);
        EXPECT_FALSE(Shows(box, "KEEPSAKES")) << "the picture takes its place";
        EXPECT_EQ(message->GetMaxWidth(), 519.0f);
        EXPECT_EQ(message->GetY(), c.messageY);
        Orv2::Sprite* const picture = box->GetGraphic();
        ASSERT_NE(picture, nullptr);
        // With the centre as anchor, x and y name the picture's middle, so x is the same for every
        // size and y depends on the message alone.
        EXPECT_EQ(picture->GetX(), 314.0f);
        EXPECT_EQ(picture->GetY(), c.pictureY);
        EXPECT_EQ(picture->GetNextSibling(), message) << "drawn behind the message";
        EXPECT_EQ(picture->GetAnchorPoint().type, Orv2::ANCHOR_CENTER);
        EXPECT_FLOAT_EQ(picture->GetScaleX(), c.scale);
        EXPECT_FLOAT_EQ(picture->GetScaleY(), c.scale);
    }
}

TEST_F(DialogMediumFixture, ASecondPictureReplacesTheFirstAndAFrameIsShown)
{
    DialogMedium* const box = Create("Picture", true);
    ASSERT_NE(box, nullptr);
    box->SetGraphic(Picture(40, 40), 0);
    // Held so that its state can be read after the replacement, and so that its address cannot be
    // reused by the new sprite, which would make the comparison of pointers below meaningless.
    SmartPtr<Orv2::Sprite> const first(box->GetGraphic());
    SmartPtr<Orv2::Image> const strip(new Orv2::Image(new GraphicsTest::MemoryImageData(120, 40), 3, 3));
    // Frames count from 0, so 2 is the last of the strip's three.
    box->SetGraphic(strip, 2);
    EXPECT_TRUE(first->IsObsolete());
    ASSERT_NE(box->GetGraphic(), first.Get());
    EXPECT_EQ(box->GetGraphic()->GetCurrentFrame(), 2);
}

TEST_F(DialogMediumFixture, ATemplateWithoutTheBoxsPartsIsDiagnosedNotTrusted)
{
    // The template exists but builds another kind of dialog: the result is null and the diagnostic
    // names the template.
    EXPECT_EQ(Create("Wrong", true, "DIALOG_NOT_A_BOX"), nullptr);
    EXPECT_NE(g_Debug.find("DIALOG_NOT_A_BOX"), std::string::npos) << g_Debug;

    // Emptied so that the text found below must come from the bare template and not from the
    // failed one.
    g_Debug.clear();
    DialogMedium* const bare = Create("Bare", true, "DIALOG_BARE");
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(g_Debug.find("MESSAGE"), std::string::npos) << g_Debug;
    SmartPtr<Orv2::Image> const picture = Picture(10, 10);
    // The bare box has neither a message to put the picture above nor buttons to take an image;
    // the calls have to return without effect, and no picture is kept.
    bare->SetGraphic(picture, 0);
    bare->SetCenterButtonImage(picture);
    bare->SetLeftButtonImage(picture);
    EXPECT_EQ(bare->GetGraphic(), nullptr);
}
