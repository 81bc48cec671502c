/*
 * Plays the real game through adding four players, with the folder for their saves blocked before
 * the second and mended before the last, and checks what the window tells the player. The helpers
 * build stages: a stage's function returns false to be asked again and true once it is done. Each
 * stage therefore first checks that the game has got to the state it needs, and only then presses,
 * types or looks. The test puts the whole list together before Play runs any of it, so whatever
 * must happen at a certain moment stands inside a stage.
 */
#include "engine/io/BackgroundSaver.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogNameInput.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/dialogs/SaveFailureNotice.h"
#include "source/utils/GameConstants.h"
#include "tests/io/BlockedFolder.h"
#include "tests/main/GameJourney.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace GameTest;
using Varnel5::DialogNameInput;
using Varnel5::DialogPlayerSelect;
using Varnel5::SaveFailureNotice;

namespace {

/// Saves made while the game's players folder can't be written, through the real game.
using SaveFailureEndToEndDisplay = GameEndToEndDisplay;

/// Frames a box that is due has to show, once the save's write is over and the menu takes input.
constexpr int FRAMES_TO_TELL = 5;

std::string Text(char const* key)
{
    return Orv2::BasicProperties::GetString(key);
}

/// Presses where a player aims at what the window shows of the node.
bool Press(Orv2::GameNode* node)
{
    Orv2::Point_t<int> const at = AimAt(node);
    EXPECT_GE(at.x, 0) << (node ? node->GetName() : std::string("nothing")) << " shows nowhere";
    // The failed expectation above is already recorded, so a later try that succeeds doesn't make
    // the test pass.
    if (at.x < 0)
        return false;
    ClickAt(at.x, at.y);
    return true;
}

bool MenuTakesInput()
{
    return IsCurrent(Varnel5::SCENE_SELECTION) && TakesInput(CurrentScene()) && !TopBox();
}

/// The player list opened from the menu, then its Add, then the name typed and Return: the
/// game saves the players as the new player becomes current.
std::vector<Stage> AddPlayer(std::string const& name)
{
    // The name is captured by value because these functions run after AddPlayer has returned and
    // its argument may be gone.
    return {
        {"the player list opened for " + name,
         [] { return MenuTakesInput() && Press(CurrentScene()->GetChild("BUTTON_CHANGENAME", true)); }},
        {"its Add pressed",
         [] {
             DialogPlayerSelect* const list = DialogReady<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
             return list && Press(list->GetChild(DialogPlayerSelect::BUTTON_ADD, true));
         }},
        {"the name " + name + " typed and Return",
         [name] {
             if (!DialogReady<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER))
                 return false;
             Type(name);
             PressReturn();
             return true;
         }},
        {name + " current and the players' save written",
         [name] {
             if (OpenDialog<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER) || CurrentPlayerName() != name)
                 return false;
             // Waiting here settles the write's outcome before the next stage starts to look for a
             // box. The same expectation holds for saves into the blocked folder, so true means
             // that the writing is over, not that it succeeded.
             EXPECT_TRUE(Orv2::BackgroundSaver::Instance().WaitUntilWritten());
             return true;
         }},
    };
}

/// The notice's box, once it takes input; null before, or when the top box is another.
Orv2::Dialog* NoticeShown()
{
    std::string const header = Text(SaveFailureNotice::TEXT_HEADER);
    // An empty header is refused first, since a missing text could otherwise match a box without a
    // header.
    return !header.empty() && TopBoxHeader() == header ? TopBox() : nullptr;
}

/// The menu takes input for a few frames and no box comes up: nothing is told.
Stage NothingTold(std::string const& what)
{
    // The count lives behind a shared pointer because the stages are copied into the test's list,
    // and a lambda that isn't mutable couldn't raise an int it holds by value.
    auto const frames = std::make_shared<int>(0);
    return {what, [frames] {
                Orv2::Dialog const* const box = TopBox();
                EXPECT_FALSE(box && box->GetName() == Text(SaveFailureNotice::TEXT_HEADER));
                // Only frames in which the menu takes input are counted, as the left side is
                // tested first: four of them return false and the fifth returns true.
                return MenuTakesInput() && ++*frames >= FRAMES_TO_TELL;
            }};
}

/// The picture of the game's window, kept beside the test's other temporary files for a look.
void KeepScreen(std::string const& name)
{
    PictureFiles::Bytes const file = PictureFiles::EncodePng(
        PictureFiles::MakePng(SCREEN_WIDTH, SCREEN_HEIGHT, PNG_COLOR_TYPE_RGB, 8, ReadScreen()));
    std::ofstream(::testing::TempDir() + "save-failure-" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<char const*>(file.data()), static_cast<std::streamsize>(file.size()));
}

/// The players the list file holds, in order.
std::vector<std::string> StoredPlayers(std::string const& enciphered)
{
    Orv2::PropertyStore store;
    store.SetArchiveType(Orv2::BitFlags_t<Orv2::eArchiveType>(Orv2::ARCHIVETYPE_ENCRYPT));
    std::vector<std::string> names;
    // A file that doesn't load gives an empty list, which then fails the caller's comparison with
    // the expected names.
    if (!store.Load(enciphered.substr(0, enciphered.size() - 2)))
        return names;
    for (auto const& player : store.GetNode("players")->GetVector("playernames")->GetElements())
        names.push_back(player->ToNode()->GetPropString("name"));
    return names;
}

} // namespace

// Kit's save shows that a working folder brings no box, Ada's is the first to fail and brings one,
// Bo's fails without a second, and Cy's is written again.
TEST_F(SaveFailureEndToEndDisplay, APlayerAddedWhileThePlayersFolderCannotBeWrittenIsToldOnceAndTheGameGoesOn)
{
    std::string const folder = m_Home.DataFolder() + "/Quillmont/" + GAME_ID + "/" +
                               Orv2::DEFAULT_PLAYERDATA_DIRECTORY;
    // Declared outside the stages because one stage makes the block and a later one ends it; if
    // the play stops in between, the pointer still releases it as the test ends.
    std::unique_ptr<BlockedFolder> blocked;
    std::vector<Stage> stages = ToTheMenu();
    // Each element is itself a list of stages, so that AddPlayer's four fit beside single ones in
    // braces of their own; the loop below joins them in order.
    std::vector<Stage> const steps[] = {
        AddPlayer("Kit"),
        {NothingTold("a working folder: no box")},
        {{"the players folder blocked",
          [&] {
              blocked = std::make_unique<BlockedFolder>(folder, BlockedFolder::FILE_IN_ITS_PLACE);
              return true;
          }}},
        AddPlayer("Ada"),
        {{"the game's box tells that the progress can't be saved and names the folder",
          [&] {
              Orv2::Dialog* const box = NoticeShown();
              if (!box)
                  return false;
              auto* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
              EXPECT_NE(message, nullptr);
              // Returning true ends the stage with its failure recorded, where false would ask for
              // the same missing label again.
              if (!message)
                  return true;
              EXPECT_NE(message->GetText().find(Text(SaveFailureNotice::TEXT_BODY)), std::string::npos);
              EXPECT_NE(message->GetText().find("\n" + folder + "\n"), std::string::npos) << message->GetText();
              // The right text in the label doesn't prove that a player sees it, so the drawing
              // with the message must differ from the one without it.
              Drawn const drawn = DrawnBy(message);
              EXPECT_NE(drawn.with, drawn.without) << "the message shows nowhere";
              Orv2::Region_t<float> const area = ScreenArea(box);
              EXPECT_TRUE(WithinScreen(area)) << area.minX << ", " << area.minY << " to " << area.maxX << ", "
                                              << area.maxY;
              KeepScreen("told");
              return true;
          }},
         {"its button pressed where the window shows it",
          [] { return Press(TopBox()->GetChild("BUTTON_CENTER", true)); }},
         {"the box gone and the menu going on with the new player",
          [] {
              if (!MenuTakesInput())
                  return false;
              EXPECT_EQ(CurrentPlayerName(), "Ada");
              return true;
          }}},
        AddPlayer("Bo"),
        {NothingTold("a later save that fails as well: no second box")},
        {{"the players folder mended", [&] {
              blocked.reset();
              return true;
          }}},
        AddPlayer("Cy"),
        {NothingTold("the next save writes: no box"),
         {"every player in the list file, then quit",
          [&] {
              // Ada and Bo are expected although their own saves failed: Cy's save has to write
              // the whole list, not just the newest player.
              EXPECT_EQ(StoredPlayers(m_Home.PlayerList()),
                        (std::vector<std::string>{PLAYER_NAME, "Kit", "Ada", "Bo", "Cy"}));
              Application::QuitApp_Callback(nullptr, nullptr);
              return true;
          }}},
    };
    for (auto const& step : steps)
        stages.insert(stages.end(), step.begin(), step.end());
    Play(stages);
    EXPECT_EQ(m_ExitCode, 0);
}
