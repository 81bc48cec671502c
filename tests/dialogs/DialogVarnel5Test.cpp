#include "source/dialogs/DialogVarnel5.h"

#include "engine/core/SmartPtr.h"
#include "engine/modifier/ModifierFunction.h"
#include "tests/dialogs/GameDialogTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::SmartPtr;
using SceneTest::g_Log;
using Varnel5::DialogVarnel5;

namespace {

/// A 200 x 100 dialog at (100, 50) whose button covers (110, 60) .. (150, 90).
char const FADING_DIALOGS[] = R"(
    <DialogVarnel5 id="DIALOG_FADING" x="100" y="50" width="200" height="100" movable="true"
        dodarkenbackground="true"><Vector id="components">
        <Button name="BUTTON_OK" x="10" y="10" width="40" height="30"/></Vector></DialogVarnel5>
    <DialogVarnel5 id="DIALOG_PLAIN" movable="true"/>
    <DialogVarnel5 id="DIALOG_LIGHT" movable="true" dodarkenbackground="false"/>)";

/// What the completion callback saw of its dialog when it ran.
struct Completion {
    Orv2::BaseObject* target = nullptr;
    bool senderIsModifier = false;
    bool stillListed = true;
    int calls = 0;
};
Completion g_Completion;

class DialogVarnel5Fixture : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        g_Completion = Completion();
    }

    /// The dialog built from its template and shown in the current scene.
    DialogVarnel5* Open(char const* name)
    {
        auto* const dialog = Orv2::CheckCast<DialogVarnel5>(scene->ConstructDialog(name));
        EXPECT_NE(dialog, nullptr) << name;
        if (dialog)
            scene->ActivateDialog(dialog);
        return dialog;
    }

    static void Completed(Orv2::BaseObject* target, Orv2::BaseObject* sender)
    {
        auto* const dialog = Orv2::CheckCast<DialogVarnel5>(target);
        g_Completion.target = target;
        g_Completion.senderIsModifier = Orv2::CheckCast<Orv2::ModifierFunction>(sender) != nullptr;
        g_Completion.stillListed =
            dialog && Orv2::SceneManager::g_Instance->GetCurrentMainScene()->HasDialog(dialog);
        ++g_Completion.calls;
    }
};

} // namespace

TEST_F(DialogVarnel5Fixture, ClicksReachTheDialogOnlyBetweenItsFades)
{
    AddDialogs(FADING_DIALOGS);
    DialogVarnel5* const dialog = Open("DIALOG_FADING");
    ASSERT_NE(dialog, nullptr);
    // The button reports to the scene, whose commands are logged.
    dialog->BindComponent("BUTTON_OK", scene, &Orv2::Dialog::HandleCommand_Callback);
    dialog->CreateStandardShowAnimation();

    const struct {
        int ms;
        float alpha;
        bool input;
    } fadeIn[] = {
        {0, 0.0f, false},
        {40, 0.4f, false},
        {59, 0.99f, false},
        {1, 1.0f, true}, // on in the very tick that completes the fade
    };
    for (auto const& step : fadeIn) {
        SCOPED_TRACE(testing::Message() << "fade-in +" << step.ms << " ms");
        if (step.ms > 0)
            Tick(dialog, step.ms);
        EXPECT_NEAR(dialog->GetColor().GetAlpha(), step.alpha, 1e-5f);
        EXPECT_EQ(dialog->IsInputListenerActive(), step.input);
        EXPECT_EQ(dialog->IsChildrenInputActive(), step.input);
        g_Log.clear();
        Click(130, 75);
        EXPECT_EQ(g_Log, step.input ? std::vector<std::string>{"A.command BUTTON_OK"} : std::vector<std::string>{});
    }

    dialog->CreateStandardHideAnimation();
    Tick(dialog, 30);
    g_Log.clear();
    Click(130, 75);
    EXPECT_TRUE(g_Log.empty()) << "during the fade-out";
}

TEST_F(DialogVarnel5Fixture, AFadeOutStartsAtOneThenClosesAndOnlyThenCompletes)
{
    AddDialogs(FADING_DIALOGS);
    SmartPtr<DialogVarnel5> const dialog(Open("DIALOG_FADING"));
    ASSERT_NE(dialog.Get(), nullptr);
    dialog->SetAlpha(0.3f);
    dialog->SetTargetAndMethod(nullptr, &Completed);
    // As the game's button handlers end: the callback's target becomes the dialog.
    DialogVarnel5::CreateStandardHideAnimation(dialog, nullptr);
    EXPECT_FALSE(dialog->IsInputListenerActive());

    Tick(dialog, 50);
    EXPECT_NEAR(dialog->GetColor().GetAlpha(), 0.5f, 1e-5f);
    EXPECT_TRUE(scene->HasDialog(dialog));
    EXPECT_EQ(g_Completion.calls, 0);

    Tick(dialog, 50);
    EXPECT_EQ(dialog->GetColor().GetAlpha(), 0.0f);
    EXPECT_FALSE(scene->HasDialog(dialog));
    EXPECT_EQ(dialog->GetParent(), nullptr) << "purged from the scene";
    EXPECT_EQ(g_Completion.calls, 1);
    EXPECT_EQ(g_Completion.target, dialog.Get());
    EXPECT_TRUE(g_Completion.senderIsModifier);
    EXPECT_FALSE(g_Completion.stillListed);
    EXPECT_FALSE(dialog->IsInputListenerActive()) << "never switched on again";
}

TEST_F(DialogVarnel5Fixture, WithoutAFadeTimeOrACallbackTheFadesEndAtTheFirstTick)
{
    AddDialogs(FADING_DIALOGS, std::string(), -1);
    SmartPtr<DialogVarnel5> const dialog(Open("DIALOG_PLAIN"));
    ASSERT_NE(dialog.Get(), nullptr);
    dialog->CreateStandardShowAnimation();
    Tick(dialog, 1);
    EXPECT_EQ(dialog->GetColor().GetAlpha(), 1.0f);
    EXPECT_TRUE(dialog->IsInputListenerActive());

    dialog->CreateStandardHideAnimation();
    Tick(dialog, 1);
    EXPECT_FALSE(scene->HasDialog(dialog));
    EXPECT_TRUE(dialog->GetModifiers().empty());
    EXPECT_EQ(g_Completion.calls, 0);
}

TEST_F(DialogVarnel5Fixture, ADarkenedDialogIsPinnedOverHalfBlack)
{
    AddDialogs(FADING_DIALOGS);
    const struct {
        char const* name;
        bool darkened;
    } cases[] = {
        {"DIALOG_FADING", true},
        {"DIALOG_PLAIN", false},
        {"DIALOG_LIGHT", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DialogVarnel5* const dialog = Open(c.name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetDarkenBackground(), c.darkened);
        EXPECT_EQ(dialog->IsMovable(), !c.darkened) << "every template says movable";
        Orv2::Color const& overlay = dialog->GetOverlayColor();
        EXPECT_EQ(overlay.GetAlpha(), c.darkened ? 0.5f : 0.0f);
        EXPECT_EQ(overlay.GetRed() + overlay.GetGreen() + overlay.GetBlue(), 0.0f);
    }
}
