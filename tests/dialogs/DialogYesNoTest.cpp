/*
 * Drives the yes/no question and its one-button message form through real clicks in a running
 * scene. The fixture loads one template and two texts, Ask builds and opens a question from them,
 * and Click sends mouse messages at the buttons' centres. The callbacks are plain functions
 * without state of their own, so they record answers in globals that are reset before each test.
 * Layout and texts are read back from the dialog's named components.
 */
#include "source/dialogs/DialogYesNo.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/PropertyStore.h"
#include "engine/math/AnchorPoint.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "tests/dialogs/GameDialogTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::BaseObject;
using Orv2::SmartPtr;
using Varnel5::DialogYesNo;

namespace {

/// A 400 x 200 question at (0, 0), yes at (50, 150) and no at (250, 150), both 40 x 30,
/// each on a 60 x 50 holder.
char const QUESTION_DIALOGS[] = R"(
    <DialogYesNo id="DIALOG_YESNO" width="400" height="200"><Vector id="components">
        <Label name="HEADER" width="300" height="20"/>
        <Label name="MESSAGE" y="40" width="300" height="50"/>
        <Sprite name="buttonholderYes" x="40" y="140" width="60" height="50"/>
        <Sprite name="buttonholderNo" x="240" y="140" width="60" height="50"/>
        <Button name="BUTTON_YES" x="50" y="150" width="40" height="30"/>
        <Button name="BUTTON_NO" x="250" y="150" width="40" height="30"/>
    </Vector></DialogYesNo>)";
char const QUESTION_TEXTS[] =
    R"(<String id="CTEXT_QUESTION_QUIT">Really quit?</String><String id="QUIT_HEADER">Quit</String>)";

// Centres of the template's buttons: 50 + 40 / 2 = 70, 250 + 40 / 2 = 270 and 150 + 30 / 2 = 165.
// They have to change together with the template.
constexpr float YES_X = 70;
constexpr float NO_X = 270;
constexpr float BUTTONS_Y = 165;

/// The answers given, as "yes" or "no" with whether the target was the expected one.
std::vector<std::string> g_Answers;
// Compared by address only. A test sets it before clicking, otherwise an answer with a target is
// logged as going to another one.
BaseObject* g_ExpectedTarget = nullptr;

void Yes(BaseObject* target, BaseObject*)
{
    g_Answers.push_back(target == g_ExpectedTarget ? "yes" : "yes to another target");
}
void No(BaseObject* target, BaseObject*)
{
    g_Answers.push_back(target == g_ExpectedTarget ? "no" : "no to another target");
}

class DialogYesNoFixture : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        g_Answers.clear();
        g_ExpectedTarget = nullptr;
        // Comes last because it enters the scene, which needs the managers created by the base
        // SetUp.
        AddDialogs(QUESTION_DIALOGS, QUESTION_TEXTS);
    }
    void TearDown() override
    {
        // The flag is static and the quit test leaves it false, so it is restored here for the
        // tests that follow.
        Orv2::Application::g_ApplicationRunning = true;
        Fixture::TearDown();
    }

    // Opens the question in the current scene. A failed creation is reported here and returned as
    // null, so callers that use the dialog check it first.
    DialogYesNo* Ask(BaseObject* yesTarget, Orv2::iGuiMethod::Method yes, BaseObject* noTarget,
                     Orv2::iGuiMethod::Method no)
    {
        DialogYesNo* const dialog =
            DialogYesNo::CreateYesNoDialog("CTEXT_QUESTION_QUIT", "QUIT_HEADER", yesTarget, yes, noTarget, no, scene);
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            scene->ActivateDialog(dialog);
        return dialog;
    }
};

} // namespace

TEST_F(DialogYesNoFixture, TheQuestionShowsTheTextsOfItsKeysUnderTheMessageKey)
{
    DialogYesNo* const dialog = Ask(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The dialog is named after the message key, not the header key, and GetDialog finds it under
    // that name.
    EXPECT_EQ(dialog->GetName(), "CTEXT_QUESTION_QUIT");
    EXPECT_EQ(dialog->GetMessageText(), "Really quit?");
    EXPECT_EQ(dialog->GetHeaderText(), "Quit");
    // Unlike the creation call, which takes keys, the setter is given the finished text.
    dialog->SetHeaderText("Leave");
    EXPECT_EQ(dialog->GetHeaderText(), "Leave");
}

TEST_F(DialogYesNoFixture, EachButtonCallsItsTargetAndWithoutAFunctionCloses)
{
    // Serves only as a target distinct from the dialog; it is never entered.
    SmartPtr<Orv2::Scene> const other(new Orv2::Scene(nullptr));
    const struct {
        char const* name;
        bool yesTargetSet, yesFunctionSet, noTargetSet, noFunctionSet;
        float x;
        std::vector<std::string> answers;
        bool closed;
    } cases[] = {
        {"yes to its target", true, true, true, true, YES_X, {"yes"}, false},
        {"no to its target", true, true, true, true, NO_X, {"no"}, false},
        {"yes without target calls on the dialog", false, true, false, true, YES_X, {"yes"}, false},
        {"no without function closes", true, true, false, false, NO_X, {}, true},
        {"yes without function closes", false, false, true, true, YES_X, {}, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        g_Answers.clear();
        DialogYesNo* const dialog = Ask(c.yesTargetSet ? other.Get() : nullptr, c.yesFunctionSet ? &Yes : nullptr,
                                        c.noTargetSet ? other.Get() : nullptr, c.noFunctionSet ? &No : nullptr);
        ASSERT_NE(dialog, nullptr);
        // A button without a function takes the dialog out of the scene during the click. This
        // reference keeps it readable for the checks below.
        SmartPtr<DialogYesNo> const held(dialog);
        // A yes without a target of its own falls back to the dialog, so the third row expects the
        // dialog itself; the no row with a function expects the other scene. Rows without a
        // function log nothing, so their value here does not matter.
        g_ExpectedTarget = c.yesTargetSet || c.x == NO_X ? other.Get() : static_cast<BaseObject*>(dialog);
        Click(c.x, BUTTONS_Y);
        EXPECT_EQ(g_Answers, c.answers);
        EXPECT_EQ(scene->HasDialog(dialog), !c.closed);
        EXPECT_EQ(dialog->IsObsolete(), c.closed) << "closed at once, without a fade";
        // A button with a function leaves the dialog open, so it is removed by hand before the
        // next row asks under the same name.
        scene->RemoveDialog(dialog);
    }
}

TEST_F(DialogYesNoFixture, AskingAgainReplacesTheOpenQuestion)
{
    // Holding the first question keeps its address from being reused, which makes the pointer
    // comparison below meaningful.
    SmartPtr<DialogYesNo> const first(Ask(nullptr, &Yes, nullptr, nullptr));
    ASSERT_NE(first.Get(), nullptr);
    DialogYesNo* const second = Ask(nullptr, &Yes, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.Get());
    EXPECT_TRUE(first->IsObsolete());
    EXPECT_EQ(scene->GetDialog("CTEXT_QUESTION_QUIT"), second);
    EXPECT_EQ(scene->GetDialogs().size(), 1);
}

TEST_F(DialogYesNoFixture, TheQuitQuestionAnsweredYesEndsTheGameAndNoKeepsItRunning)
{
    // No has to come first: yes clears the running flag and nothing in the loop sets it again.
    for (float const x : {NO_X, YES_X}) {
        Ask(nullptr, &Orv2::Application::QuitApp_Callback, nullptr, nullptr);
        Click(x, BUTTONS_Y);
        EXPECT_EQ(Orv2::Application::g_ApplicationRunning, x == NO_X);
        // Yes has a function, so the question stays open after it; no has none and closes.
        EXPECT_EQ(scene->GetDialog("CTEXT_QUESTION_QUIT") == nullptr, x == NO_X) << "no closes the question";
    }
}

TEST_F(DialogYesNoFixture, TheButtonsFollowTheMessagesGrowth)
{
    DialogYesNo* const dialog = Ask(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    auto* const message = Orv2::CheckCast<Orv2::Label>(dialog->GetChild("MESSAGE", true));
    ASSERT_NE(message, nullptr);
    // Laid out unbuffered, the label takes the size of its lines.
    SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    ASSERT_TRUE(store->ParseFromBuffer(R"(<root><Font id="font" lineheight="12"><Vector id="chars">
        <Char c="A" sx="0" sy="0" sw="10" sh="10" width="10"/></Vector></Font></root>)"));
    SmartPtr<Orv2::FontBitmap> const font(new Orv2::FontBitmap(store->GetProperty("font")));
    message->SetBufferImage(false);
    message->SetFont(font);
    // Replaces the template's height of 50 with that of one laid-out line, so the loop starts from
    // a measured size.
    dialog->SetMessageText("A");

    // The escaped text holds a backslash and an n, not a newline character. The first pass grows
    // the label from one line to three, the second shrinks it back, so growth is negative there
    // and the buttons must move up.
    for (char const* text : {"A\\nA\\nA", "A"}) {
        SCOPED_TRACE(text);
        float const before = message->GetHeight();
        float const yes = dialog->GetChild("BUTTON_YES", true)->GetY();
        float const no = dialog->GetChild("BUTTON_NO", true)->GetY();
        dialog->SetMessageText(text);
        float const growth = message->GetHeight() - before;
        EXPECT_NE(growth, 0.0f);
        EXPECT_EQ(dialog->GetChild("BUTTON_YES", true)->GetY(), yes + growth);
        EXPECT_EQ(dialog->GetChild("BUTTON_NO", true)->GetY(), no + growth);
    }
}

TEST_F(DialogYesNoFixture, MissingComponentsAreSkipped)
{
    // Built without a description, the dialog has no labels or buttons. Each call must cope with
    // that, and the getters answer with an empty text.
    SmartPtr<DialogYesNo> const bare(new DialogYesNo(nullptr));
    bare->InitDialog("Message", "Header", nullptr, &Yes, nullptr, nullptr);
    bare->SetMessageText("Other");
    bare->SetHeaderText("Other");
    bare->SetNoMethod(nullptr, &No);
    EXPECT_EQ(bare->GetMessageText(), "");
    EXPECT_EQ(bare->GetHeaderText(), "");
}

TEST_F(DialogYesNoFixture, TheMessageFormHasOneCentredButton)
{
    SmartPtr<Orv2::Scene> const other(new Orv2::Scene(nullptr));
    g_ExpectedTarget = other;
    DialogYesNo* const dialog = DialogYesNo::CreateMessageDialog("CTEXT_QUESTION_QUIT", "QUIT_HEADER", other,
                                                                  &Yes, scene);
    ASSERT_NE(dialog, nullptr);
    scene->ActivateDialog(dialog);
    EXPECT_EQ(dialog->GetMessageText(), "Really quit?");
    auto* const no = Orv2::CheckCast<Orv2::Button>(dialog->GetChild("BUTTON_NO", true));
    ASSERT_NE(no, nullptr);
    EXPECT_FALSE(no->IsVisible());
    EXPECT_FALSE(no->IsEnabled());
    EXPECT_FALSE(dialog->GetChild("buttonholderNo", true)->IsVisible());
    // Both yes parts stay at their height and are centred on the dialog's middle.
    for (char const* name : {"BUTTON_YES", "buttonholderYes"}) {
        auto* const part = Orv2::CheckCast<Orv2::Sprite>(dialog->GetChild(name, true));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->GetAnchorPoint().type, Orv2::ANCHOR_CENTER) << name;
        // Half of the dialog's width of 400.
        EXPECT_EQ(part->GetX(), 200.0f) << name;
        // With a centre anchor, y is the middle of the part, so half the height is taken off to
        // get its top: 165 - 15 = 150 for the button, 165 - 25 = 140 for the holder. The first
        // letter tells the two names apart.
        EXPECT_EQ(part->GetY() - part->GetHeight() / 2.0f, name[0] == 'B' ? 150.0f : 140.0f) << name;
    }
    // The old place of the no button must be dead, so the log is checked before the yes click adds
    // to it.
    Click(NO_X, BUTTONS_Y);
    EXPECT_TRUE(g_Answers.empty());
    // The centred button covers 180 to 220; at its template place, 50 to 90, this click would miss
    // it.
    Click(200, BUTTONS_Y);
    EXPECT_EQ(g_Answers, std::vector<std::string>{"yes"});
}
