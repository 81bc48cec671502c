/*
 * Drives a paged help dialog through commands and ticks, and checks what ends up visible.
 * HelpDialog writes the dialog markup, the fixture registers three page counts, and Open
 * constructs and activates one of them. Page changes are cross-fades, so Shown first lets the fade
 * time pass and then reads the alphas as one list: the pages in order, then the plain header, then
 * the credits header. The tests compare that list, the current page and the state of the two page
 * buttons.
 */
#include "source/dialogs/DialogHelp.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/TaskTickUpdate.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "tests/dialogs/GameDialogTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::SmartPtr;
using Varnel5::DialogHelp;

namespace {

/// Help dialogs of five, four and one page: the pages are labels inside a frame, the
/// buttons carry no command.
std::string HelpDialog(char const* id, int pages)
{
    // The text ends inside the children list of PAGES. The page labels must therefore come next,
    // and the return statement closes that list, the node, the components and the dialog, in this
    // order.
    std::string components = R"(<Label name="LABEL_HEADER"/><Label name="LABEL_HEADER_CREDITS"/>
        <Label name="version_text"/>
        <Button name="BUTTON_PREV" width="40" height="30"/><Button name="BUTTON_NEXT" width="40" height="30"/>
        <Button name="BUTTON_OK" width="40" height="30"/><GameNode name="PAGES"><Vector id="children">)";
    // Numbered from 1, since Shown looks the labels up by these names.
    for (int page = 1; page <= pages; ++page)
        components += "<Label name=\"PAGE_" + std::to_string(page) + "\"/>";
    return std::string("<DialogHelp id=\"") + id + "\" width=\"600\" height=\"400\"><Vector id=\"components\">" +
           components + "</Vector></GameNode></Vector></DialogHelp>";
}

class DialogHelpFixture : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        AddDialogs(HelpDialog("DIALOG_HELP", 5) + HelpDialog("DIALOG_HELP_4", 4) + HelpDialog("DIALOG_HELP_1", 1));
    }

    // Records a failure and returns null when the dialog is missing or of another type; callers
    // assert on the result before using it. EXPECT is used here because the fatal ASSERT macros
    // need a function that returns void.
    DialogHelp* Open(char const* name)
    {
        auto* const dialog = Orv2::CheckCast<DialogHelp>(scene->ConstructDialog(name));
        EXPECT_NE(dialog, nullptr) << name;
        if (dialog)
            scene->ActivateDialog(dialog);
        return dialog;
    }

    /// The alphas of the pages, then of the plain and the credits header, once the fades end.
    static std::vector<float> Shown(DialogHelp* dialog)
    {
        // Reading therefore moves time forward: any page fade in progress is finished by this
        // call.
        TickAll(dialog, DialogHelp::PAGE_FADE_MS);
        std::vector<float> alphas;
        for (int page = 1; page <= dialog->GetPageCount(); ++page)
            alphas.push_back(Alpha(dialog, ("PAGE_" + std::to_string(page)).c_str()));
        alphas.push_back(Alpha(dialog, DialogHelp::LABEL_HEADER));
        alphas.push_back(Alpha(dialog, DialogHelp::LABEL_HEADER_CREDITS));
        return alphas;
    }
    /// One frame of the whole dialog: the pages fade on their own modifiers.
    static void TickAll(Orv2::GameNode* node, int ms)
    {
        Orv2::TaskTickUpdate::VisitAllChildren(node, ms);
        Orv2::GameTree::PurgeTree(Orv2::GameTree::g_Instance);
    }
    static float Alpha(DialogHelp* dialog, char const* name)
    {
        auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(dialog->GetChild(name, true));
        // -1 is not a real alpha, so a missing sprite fails the comparison instead of looking like
        // a hidden one at 0.
        return sprite ? sprite->GetColor().GetAlpha() : -1.0f;
    }
    static bool Enabled(DialogHelp* dialog, char const* name)
    {
        auto* const button = Orv2::CheckCast<Orv2::Button>(dialog->GetChild(name, true));
        // A missing button also reads as disabled, so only a true result shows that the button was
        // found.
        return button && button->IsEnabled();
    }
};

} // namespace

TEST_F(DialogHelpFixture, ItOpensAtOnceOnTheFirstPageWithTheVersion)
{
    DialogHelp* const dialog = Open("DIALOG_HELP");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetPageCount(), 5);
    EXPECT_EQ(dialog->GetCurrentPage(), 1);
    // Read before the first tick, so full alpha here means the dialog did not start from a fade.
    EXPECT_EQ(dialog->GetColor().GetAlpha(), 1.0f);
    EXPECT_TRUE(dialog->IsInputListenerActive()) << "no fade-in";
    // Seven values for five pages: page 1 visible, pages 2 to 5 hidden, plain header on, credits
    // header off.
    EXPECT_EQ(Shown(dialog), (std::vector<float>{1, 0, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(Enabled(dialog, DialogHelp::BUTTON_PREV));
    EXPECT_TRUE(Enabled(dialog, DialogHelp::BUTTON_NEXT));
    auto* const version = Orv2::CheckCast<Orv2::Label>(dialog->GetChild(DialogHelp::LABEL_VERSION, true));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetText(), Orv2::Platform::GetGameVersion().GetBytes());
}

TEST_F(DialogHelpFixture, ThePageButtonsCrossFadeThePagesAndTheCreditsSwapTheHeader)
{
    DialogHelp* const dialog = Open("DIALOG_HELP");
    ASSERT_NE(dialog, nullptr);
    // The rows form one walk and cannot be reordered, as each starts from the page the previous
    // one left. Page 5 is the only one that swaps the headers. NEXT on page 5 and PREV on page 1
    // change nothing, and neither does an unknown command.
    const struct {
        char const* command;
        int page;
        std::vector<float> shown;
        bool prev, next;
    } steps[] = {
        {"BUTTON_NEXT", 2, {0, 1, 0, 0, 0, 1, 0}, true, true},
        {"BUTTON_NEXT", 3, {0, 0, 1, 0, 0, 1, 0}, true, true},
        {"BUTTON_NEXT", 4, {0, 0, 0, 1, 0, 1, 0}, true, true},
        {"BUTTON_NEXT", 5, {0, 0, 0, 0, 1, 0, 1}, true, false},
        {"BUTTON_NEXT", 5, {0, 0, 0, 0, 1, 0, 1}, true, false},
        {"BUTTON_PREV", 4, {0, 0, 0, 1, 0, 1, 0}, true, true},
        {"unknown", 4, {0, 0, 0, 1, 0, 1, 0}, true, true},
        {"BUTTON_PREV", 3, {0, 0, 1, 0, 0, 1, 0}, true, true},
        {"BUTTON_PREV", 2, {0, 1, 0, 0, 0, 1, 0}, true, true},
        {"BUTTON_PREV", 1, {1, 0, 0, 0, 0, 1, 0}, false, true},
        {"BUTTON_PREV", 1, {1, 0, 0, 0, 0, 1, 0}, false, true},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(testing::Message() << step.command << " to page " << step.page);
        dialog->HandleCommand(step.command, nullptr);
        EXPECT_EQ(dialog->GetCurrentPage(), step.page);
        EXPECT_EQ(Shown(dialog), step.shown);
        EXPECT_EQ(Enabled(dialog, DialogHelp::BUTTON_PREV), step.prev);
        EXPECT_EQ(Enabled(dialog, DialogHelp::BUTTON_NEXT), step.next);
    }
    // Straight from the credits to the first page, and a page turned again before its fade ended.
    dialog->ShowPage(5);
    // Called only to let the fade to the credits finish; the returned list is not needed.
    Shown(dialog);
    // A page below the range is taken as page 1.
    dialog->ShowPage(-3);
    EXPECT_EQ(Shown(dialog), (std::vector<float>{1, 0, 0, 0, 0, 1, 0}));
    dialog->ShowPage(2);
    // Halfway, pages 1 and 2 are both partly visible. Turning to page 3 now has to bring both of
    // them down to 0, not just the page being left.
    TickAll(dialog, DialogHelp::PAGE_FADE_MS / 2);
    dialog->ShowPage(3);
    EXPECT_EQ(Shown(dialog), (std::vector<float>{0, 0, 1, 0, 0, 1, 0}));
}

TEST_F(DialogHelpFixture, FourPagesNeverShowTheCreditsAndOnePageNeverTurns)
{
    DialogHelp* const four = Open("DIALOG_HELP_4");
    ASSERT_NE(four, nullptr);
    // Three presses reach page 4 and the other two must do nothing.
    for (int i = 0; i < 5; ++i)
        four->HandleCommand(DialogHelp::BUTTON_NEXT, nullptr);
    EXPECT_EQ(four->GetCurrentPage(), 4);
    // Six values here: the last page is visible, yet the plain header stays, so being last does
    // not make a page the credits.
    EXPECT_EQ(Shown(four), (std::vector<float>{0, 0, 0, 1, 1, 0}));
    EXPECT_FALSE(Enabled(four, DialogHelp::BUTTON_NEXT));

    DialogHelp* const one = Open("DIALOG_HELP_1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetPageCount(), 1);
    for (char const* command : {DialogHelp::BUTTON_NEXT, DialogHelp::BUTTON_PREV}) {
        one->HandleCommand(command, nullptr);
        EXPECT_EQ(one->GetCurrentPage(), 1);
        EXPECT_EQ(Shown(one), (std::vector<float>{1, 1, 0}));
    }
    // With a single page NEXT remains enabled, although pressing it does not turn anything; only
    // PREV is disabled.
    EXPECT_TRUE(Enabled(one, DialogHelp::BUTTON_NEXT));
    EXPECT_FALSE(Enabled(one, DialogHelp::BUTTON_PREV));
}

TEST_F(DialogHelpFixture, OkFadesOutAndCloses)
{
    // Holds a reference so that the dialog outlives its removal from the scene and can still be
    // passed to the final check.
    SmartPtr<DialogHelp> const dialog(Open("DIALOG_HELP"));
    ASSERT_NE(dialog.Get(), nullptr);
    dialog->HandleCommand(DialogHelp::BUTTON_OK, nullptr);
    // OK only starts the closing: input stops at once, but the scene keeps the dialog until the
    // fade has run.
    EXPECT_TRUE(scene->HasDialog(dialog));
    EXPECT_FALSE(dialog->IsInputListenerActive());
    Tick(dialog, FADE_TIME);
    EXPECT_FALSE(scene->HasDialog(dialog));
}
