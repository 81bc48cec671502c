/*
 * Checks the in-game menu by sending it the commands its buttons would send and looking at which
 * dialogs the scene then holds. SetUp builds the menu and ticks it through its fade-in, so each
 * test starts with a menu that takes input. Help and settings open at once, continue closes the
 * menu and hands over a callback, and each way out first goes through a question box whose answer
 * ends up in g_Log.
 */
#include "source/dialogs/DialogMenu.h"

#include "engine/core/SmartPtr.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneGameBase.h"
#include "tests/dialogs/GameDialogTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::SmartPtr;
using SceneTest::g_Log;
using Varnel5::DialogMenu;

namespace {

/// The menu, what it opens and the exit question's box, whose buttons carry no command.
char const MENU_DIALOGS[] = R"(
    <DialogMenu id="DIALOG_MENU" width="400" height="400"/>
    <DialogVarnel5 id="DIALOG_HELP"/>
    <DialogVarnel5 id="DIALOG_SETTINGS"/>
    <DialogMedium id="DIALOG_SMALL" width="400" height="200"><Vector id="components">
        <Label name="HEADER" width="300" height="20"/><Label name="MESSAGE" y="40" width="300" height="50"/>
        <Button name="BUTTON_CENTER" width="40" height="30"/>
        <Button name="BUTTON_LEFT" width="40" height="30"/><Button name="BUTTON_RIGHT" width="40" height="30"/>
    </Vector></DialogMedium>)";
// The header also serves as the question box's name, which is how the tests find it in the scene.
char const MENU_TEXTS[] =
    R"(<String id="EXIT_HEADER">Leave the Round?</String><String id="EXIT_MESSAGE">Progress is lost.</String>)";

class DialogMenuFixture : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        AddDialogs(MENU_DIALOGS, MENU_TEXTS);
        menu = Orv2::CheckCast<DialogMenu>(scene->ConstructDialog(Varnel5::DIALOG_MENU));
        ASSERT_NE(menu.Get(), nullptr);
        scene->ActivateDialog(menu);
        Tick(menu, FADE_TIME);
    }

    /// The names of the scene's dialogs, in order.
    std::vector<std::string> Open() const
    {
        std::vector<std::string> names;
        for (auto const& dialog : scene->GetDialogs())
            names.push_back(dialog->GetName());
        return names;
    }

    // Keeps the menu alive after the scene has dropped it, so HasDialog can still be asked about
    // it.
    SmartPtr<DialogMenu> menu;
};

} // namespace

TEST_F(DialogMenuFixture, ItFadesInAndOpensHelpAndSettingsAboveItself)
{
    EXPECT_EQ(menu->GetColor().GetAlpha(), 1.0f);
    EXPECT_TRUE(menu->IsInputListenerActive());
    // The unknown command comes last and must add nothing to the list below.
    for (char const* command : {"MENUHowToPlay", "MENUSettings", "MENUUnknown"})
        menu->HandleCommand(command, nullptr);
    EXPECT_EQ(Open(), (std::vector<std::string>{"DIALOG_MENU", "DIALOG_HELP", "DIALOG_SETTINGS"}));
    EXPECT_EQ(scene->GetDialog("DIALOG_HELP")->GetParent(), scene);
}

TEST_F(DialogMenuFixture, ContinueClosesTheMenuAndHandsTheRoundItsCallback)
{
    menu->HandleCommand(DialogMenu::COMMAND_CONTINUE, nullptr);
    // Target and method are set as soon as the command is handled, while the menu itself stays in
    // the scene until its fade-out is over.
    EXPECT_EQ(menu->GetTarget(), scene);
    EXPECT_EQ(menu->GetMethod(), &Varnel5::SceneGameBase::OnDialogMenuOrPauseClosed);
    Tick(menu, FADE_TIME);
    EXPECT_FALSE(scene->HasDialog(menu));
}

TEST_F(DialogMenuFixture, EachWayOutIsAskedFirstAndOnlyYesSendsTheRoundItsCommand)
{
    // The first three say yes with the right button, and each sends the command of its own exit.
    // The last asks the same as the first but answers with the left button, so no exit command may
    // reach the scene.
    const struct {
        char const* command;
        char const* answer;
        std::vector<std::string> received;
    } cases[] = {
        {"MENUMainMenu", "BUTTON_RIGHT", {"A.command MENU_EXIT_TO_MAINMENU"}},
        {"MENUAttic", "BUTTON_RIGHT", {"A.command MENU_EXIT_TO_ATTIC"}},
        {"MENUBlitzMenu", "BUTTON_RIGHT", {"A.command MENU_EXIT_TO_BLITZMENU"}},
        {"MENUMainMenu", "BUTTON_LEFT", {"A.command "}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " answered " + c.answer);
        menu->HandleCommand(c.command, nullptr);
        auto* const box = Orv2::CheckCast<Varnel5::DialogMedium>(scene->GetDialog("Leave the Round?"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetParent(), scene);
        EXPECT_FALSE(box->IsSingleButton());
        auto* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetText(), "Progress is lost.");
        EXPECT_EQ(Open(), (std::vector<std::string>{"DIALOG_MENU", "Leave the Round?"}));

        // Emptied once the question is open, so the log holds what the answer sent and nothing
        // from earlier rounds.
        g_Log.clear();
        box->HandleCommand(c.answer, nullptr);
        EXPECT_EQ(g_Log, c.received);
        // The box fades out and leaves the menu behind, ready for the next round to ask under the
        // same header.
        Tick(box, FADE_TIME);
        EXPECT_EQ(Open(), std::vector<std::string>{"DIALOG_MENU"});
    }
}
