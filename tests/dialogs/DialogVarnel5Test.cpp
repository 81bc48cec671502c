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

/// 300 x 400 dialogs with a wide gap under their first part. The fitted one goes on to a
/// pair side by side, a label without text, a hidden part, a button in a holder, a part close
/// under it and one the dialog drops.
char const FITTED_DIALOGS[] = R"(
    <DialogVarnel5 id="DIALOG_FITTED" width="300" height="400" fittocontent="true"><Vector id="components">
        <Sprite name="TOP" x="10" y="20" width="100" height="30"/>
        <Sprite name="LEFT" x="10" y="150" width="50" height="40"/>
        <Sprite name="RIGHT" x="100" y="170" width="50" height="10"/>
        <Label name="EMPTY" x="10" y="220" width="100" height="30"/>
        <Sprite name="HIDDEN" x="10" y="260" width="50" height="10" visible="false"/>
        <GameNode name="HOLDER" x="20" y="300"><Vector id="children">
            <Button name="BUTTON" y="10" width="80" height="40"/></Vector></GameNode>
        <Sprite name="CLOSE" x="10" y="360" width="50" height="5"/>
        <Sprite name="DROPPED" x="10" y="380" width="50" height="5"/></Vector></DialogVarnel5>
    <DialogVarnel5 id="DIALOG_SPACED" width="300" height="400" fittocontent="true" fitgap="30"><Vector id="components">
        <Sprite name="TOP" x="10" y="20" width="100" height="30"/>
        <Sprite name="NEAR" x="10" y="70" width="50" height="40"/>
        <Sprite name="SHARE" x="10" y="130" width="50" height="40" visible="false"/>
        <Sprite name="FAR" x="10" y="240" width="50" height="40"/></Vector></DialogVarnel5>
    <DialogVarnel5 id="DIALOG_UNREADABLE_GAP" width="300" height="400" fittocontent="true" fitgap="-5">
        <Vector id="components">
        <Sprite name="TOP" x="10" y="20" width="100" height="30"/>
        <Sprite name="FAR" x="10" y="240" width="50" height="40"/></Vector></DialogVarnel5>
    <DialogVarnel5 id="DIALOG_AS_DRAWN" width="300" height="400"><Vector id="components">
        <Sprite name="TOP" x="10" y="20" width="100" height="30"/>
        <Sprite name="LEFT" x="10" y="150" width="50" height="40"/></Vector></DialogVarnel5>)";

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

TEST_F(DialogVarnel5Fixture, AFittedDialogClosesUpWhatItShowsAndEndsBelowIt)
{
    AddDialogs(FITTED_DIALOGS);
    auto* const fitted = Orv2::CheckCast<DialogVarnel5>(scene->ConstructDialog("DIALOG_FITTED"));
    ASSERT_NE(fitted, nullptr);
    fitted->GetChild("DROPPED", true)->SetObsolete(true);
    scene->ActivateDialog(fitted);
    float const gap = DialogVarnel5::FIT_GAP;
    // The first part keeps its place; a gap wider than the fitting's closes up to it.
    const struct {
        char const* name;
        float y;
    } places[] = {
        {"TOP", 20},
        {"LEFT", 50 + gap},
        {"RIGHT", 50 + gap + 20},          // beside LEFT, with it
        {"HIDDEN", 260},                   // takes no room and stays
        {"HOLDER", 50 + gap + 40 + gap - 10}, // its button comes next
        {"CLOSE", 50 + gap + 40 + gap + 40 + 10}, // already closer than the gap
    };
    for (auto const& place : places)
        EXPECT_FLOAT_EQ(fitted->GetChild(place.name, true)->GetY(), place.y) << place.name;
    // As far below the last part as the first lies below the top.
    EXPECT_FLOAT_EQ(fitted->GetHeight(), 50 + gap + 40 + gap + 40 + 10 + 5 + 20);
    EXPECT_FLOAT_EQ(fitted->GetWidth(), 300);

    // A dialog keeps the spacing of its own layout: a gap up to its own closes up to nothing,
    // and a hidden part's place closes up to it.
    DialogVarnel5* const spaced = Open("DIALOG_SPACED");
    ASSERT_NE(spaced, nullptr);
    EXPECT_FLOAT_EQ(spaced->GetChild("NEAR", true)->GetY(), 70);
    EXPECT_FLOAT_EQ(spaced->GetChild("FAR", true)->GetY(), 140);
    EXPECT_FLOAT_EQ(spaced->GetHeight(), 200);
    DialogVarnel5* const unreadable = Open("DIALOG_UNREADABLE_GAP");
    ASSERT_NE(unreadable, nullptr);
    EXPECT_FLOAT_EQ(unreadable->GetFitGap(), gap) << "a gap below nothing is no gap";
    EXPECT_FLOAT_EQ(unreadable->GetChild("FAR", true)->GetY(), 50 + gap);

    DialogVarnel5* const drawn = Open("DIALOG_AS_DRAWN");
    ASSERT_NE(drawn, nullptr);
    EXPECT_FLOAT_EQ(drawn->GetChild("LEFT", true)->GetY(), 150);
    EXPECT_FLOAT_EQ(drawn->GetHeight(), 400);
}
