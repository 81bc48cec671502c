/*
 * Tests the list in which a player is chosen, added or removed. The dialog shows the player
 * manager's names on a fixed number of lines, and Lines turns what is shown into texts that can be
 * compared in one go. Clicks on lines and buttons change the manager or open further dialogs: the
 * name dialog for a new player, a question box before a removal. The answer to that question
 * travels as a command through the scene, so the removal itself is tested by handing the command
 * to the dialog.
 */
#include "source/dialogs/DialogPlayerSelect.h"

#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogMedium.h"
#include "tests/dialogs/PlayerDialogsTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using SceneTest::g_Log;
using Varnel5::DialogPlayerSelect;
using Names = std::vector<std::string>;

namespace {

class DialogPlayerSelectTest : public PlayerDialogsTest::Fixture {
protected:
    DialogPlayerSelect* OpenList() { return Open<DialogPlayerSelect>("DIALOG_PLAYERSELECT"); }

    /// Each line as "label", with "*" for checked and "-" for disabled.
    static Names Lines(DialogPlayerSelect const* dialog)
    {
        Names lines;
        // Walks all the lines, used or not, so the result has one entry per line and empty lines
        // show up as well. "Bob*-" is a line that is checked and disabled.
        for (int i = 0; i < DialogPlayerSelect::MAX_PLAYERS; ++i) {
            Orv2::Switch const* const line = dialog->GetNameButton(i);
            Orv2::Label const* const label = dialog->GetNameLabel(i);
            // A line without its switch or label becomes a visible mismatch in the comparison
            // instead of a null access.
            if (!line || !label) {
                lines.push_back("<missing>");
                continue;
            }
            lines.push_back(label->GetText() + (line->IsChecked() ? "*" : "") + (line->IsEnabled() ? "" : "-"));
        }
        return lines;
    }

    static void ClickLine(DialogPlayerSelect const* dialog, int index)
    {
        Orv2::Switch const* const line = dialog->GetNameButton(index);
        // A missing line fails the test, but this returns from the helper only; the calling test
        // carries on.
        ASSERT_NE(line, nullptr);
        // Clicks are given in global coordinates, so the line's own middle is converted first.
        Orv2::Point_t<float> const middle = line->ToGlobal(line->GetWidth() / 2, line->GetHeight() / 2);
        Click(middle.x, middle.y);
    }

    bool NameDialogOpen() const { return scene->GetDialog("DIALOG_NEWPLAYER") != nullptr; }
};

TEST_F(DialogPlayerSelectTest, LinesShowThePlayersWithTheCurrentOneCheckedAndFixed)
{
    // No players, some, and a full list: a removal needs at least one player and an addition a
    // free line. The current player's line is disabled, so a click cannot uncheck it.
    const struct {
        Names players;
        char const* current;
        Names lines;
        bool add, remove;
    } cases[] = {
        {{}, "", {"", "", "", "", ""}, true, false},
        {{"Ann", "Bob", "Cy"}, "Bob", {"Ann", "Bob*-", "Cy", "", ""}, true, true},
        {{"Ann", "Bob", "Cy", "Dee", "Eve"}, "Eve", {"Ann", "Bob", "Cy", "Dee", "Eve*-"}, false, true},
    };
    for (auto const& c : cases) {
        // A fresh manager for each case, or the players of the round before would still fill
        // lines.
        Orv2::PlayerManager::RemoveInstance();
        Orv2::PlayerManager::CreateInstance(false, "test");
        AddPlayers(c.players);
        if (*c.current)
            Orv2::PlayerManager::g_Instance->ChangePlayer(c.current);
        DialogPlayerSelect* const dialog = OpenList();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Lines(dialog), c.lines) << c.players.size() << " players";
        EXPECT_EQ(ButtonOf(dialog, "BUTTON_ADD")->IsEnabled(), c.add) << c.players.size() << " players";
        EXPECT_EQ(ButtonOf(dialog, "BUTTON_REMOVE")->IsEnabled(), c.remove) << c.players.size() << " players";
        scene->RemoveDialog(dialog);
    }
}

TEST_F(DialogPlayerSelectTest, LinesStandSpacingApartAndCentredOnTheDialog)
{
    DialogPlayerSelect* const dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < DialogPlayerSelect::MAX_PLAYERS; ++i) {
        // Tops lie at 10, 40, 70, 100 and 130.
        EXPECT_FLOAT_EQ(dialog->GetNameButton(i)->GetY(), 10.0f + 30.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(dialog->GetNameButton(i)->GetX(), 200.0f) << i;
        // As a child of its switch, the label moves along with the line and needs no placing of
        // its own.
        EXPECT_EQ(dialog->GetNameLabel(i)->GetParent(), dialog->GetNameButton(i)) << i;
    }
}

TEST_F(DialogPlayerSelectTest, AClickOnANameMakesItCurrentAndOnAnEmptyLineAsksForANewOne)
{
    AddPlayers({"Ann", "Bob", "Cy"});
    DialogPlayerSelect* const dialog = OpenList();
    ASSERT_NE(dialog, nullptr);

    // Lines count from 0, so this is "Cy".
    ClickLine(dialog, 2);
    EXPECT_EQ(Current(), "Cy");
    EXPECT_EQ(Lines(dialog), (Names{"Ann", "Bob", "Cy*-", "", ""}));
    EXPECT_FALSE(NameDialogOpen());

    // Both free lines behind the three players. The click must leave the check mark on "Cy", since
    // no player has changed yet.
    for (int const empty : {3, 4}) {
        ClickLine(dialog, empty);
        EXPECT_TRUE(NameDialogOpen()) << "line " << empty;
        EXPECT_EQ(Lines(dialog), (Names{"Ann", "Bob", "Cy*-", "", ""})) << "line " << empty;
        // Removed so that the next round's open name dialog can only come from its own click.
        scene->RemoveDialog("DIALOG_NEWPLAYER");
        Tick(scene, 1);
    }
    EXPECT_EQ(Current(), "Cy");
}

TEST_F(DialogPlayerSelectTest, AddAsksForANameOnlyBelowFivePlayers)
{
    AddPlayers({"Ann", "Bob", "Cy", "Dee", "Eve"});
    DialogPlayerSelect* const dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    // Called directly because the button is disabled with five players; the handler has to hold
    // the limit by itself.
    DialogPlayerSelect::OnAddClick(dialog, nullptr);
    EXPECT_FALSE(NameDialogOpen());

    Orv2::PlayerManager::g_Instance->RemovePlayer("Eve");
    // The player was removed behind the dialog's back, so the lines and buttons must be refreshed
    // before the add button takes a click.
    dialog->UpdatePlayers();
    ClickOn(dialog, "BUTTON_ADD");
    EXPECT_TRUE(NameDialogOpen());
}

TEST_F(DialogPlayerSelectTest, RemoveAsksFirstAndTheQuestionsYesComesBackAsTheCommand)
{
    AddPlayers({"Ann"});
    DialogPlayerSelect* const dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    ClickOn(dialog, "BUTTON_REMOVE");
    // The question was opened last, so it stands at the end of the scene's dialogs.
    auto* const box = Orv2::CheckCast<Varnel5::DialogMedium>(scene->GetDialogs().back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "Remove?");
    EXPECT_EQ(Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true))->GetText(), "Remove this player?");
    EXPECT_EQ(PlayerNames(), (Names{"Ann"})) << "nothing is removed before the answer";

    // Takes the box past its fade-in, so that it accepts the click on its button.
    Tick(box, FADE_TIME + 1);
    Tick(box, 1);
    ClickOn(box, "BUTTON_RIGHT");
    // The scene that made the box receives the command, not the list itself.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"A.command REMOVE_PLAYER_YES"}));
}

TEST_F(DialogPlayerSelectTest, RemovingTheCurrentPlayerHandsOverToTheNextOrThePrevious)
{
    // The player who moves up into the freed place takes over: without "Bob" at 1, "Cy" stands
    // there. Removing "Cy" at the end leaves nobody behind, so the one before, "Bob", is chosen.
    const struct {
        Names players;
        char const* current;
        Names left;
        char const* next;
    } cases[] = {
        {{"Ann", "Bob", "Cy"}, "Bob", {"Ann", "Cy"}, "Cy"},
        {{"Ann", "Bob", "Cy"}, "Cy", {"Ann", "Bob"}, "Bob"},
        {{"Ann", "Bob", "Cy"}, "Ann", {"Bob", "Cy"}, "Bob"},
        {{"Ann"}, "Ann", {}, "<none>"},
    };
    for (auto const& c : cases) {
        Orv2::PlayerManager::RemoveInstance();
        Orv2::PlayerManager::CreateInstance(false, "test");
        AddPlayers(c.players);
        Orv2::PlayerManager::g_Instance->ChangePlayer(c.current);
        DialogPlayerSelect* const dialog = OpenList();
        ASSERT_NE(dialog, nullptr);

        // A command the dialog does not know must remove nobody.
        dialog->HandleCommand("SOMETHING_ELSE", nullptr);
        EXPECT_EQ(PlayerNames(), c.players) << c.current;
        dialog->HandleCommand(DialogPlayerSelect::COMMAND_REMOVE_PLAYER_YES, nullptr);
        EXPECT_EQ(PlayerNames(), c.left) << c.current;
        EXPECT_EQ(Current(), c.next) << c.current;
        int const checked = dialog->GetSelectedIndex();
        // The index is tested first, so that no line is asked for when none is selected; a checked
        // line is expected exactly when players are left.
        EXPECT_EQ(checked >= 0 && dialog->GetNameButton(checked)->IsChecked(), !c.left.empty()) << c.current;
        // Without any player left, a new one is asked for at once.
        EXPECT_EQ(NameDialogOpen(), c.left.empty()) << c.current;
        // Both are removed, because the last case also leaves the name dialog open.
        scene->RemoveDialog(dialog);
        scene->RemoveDialog("DIALOG_NEWPLAYER");
    }
}

TEST_F(DialogPlayerSelectTest, OkFadesOutAndCloses)
{
    AddPlayers({"Ann"});
    DialogPlayerSelect* const dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    ClickOn(dialog, "BUTTON_OK");
    // Input stops with the click, while the dialog stays in the scene until the fade-out has run.
    EXPECT_FALSE(dialog->IsInputListenerActive());
    Tick(dialog, FADE_TIME + 1);
    Tick(scene, 1);
    EXPECT_EQ(scene->GetDialog("DIALOG_PLAYERSELECT"), nullptr);
}

} // namespace
