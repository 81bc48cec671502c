/*
 * Plays the game from the main menu with simulated clicks and checks the attic, its scrapbook and
 * the ways in and out of them. A test strings together a list of stages, which Play runs in order:
 * a stage's function is called again until it answers true, so answering false means waiting, and
 * the checks inside it run once its conditions hold. The helpers up front tell when a scene, box
 * or book is ready for a click. State that has to last from one stage to a later one lives in
 * locals of the test, captured by reference, or in the game's own player and static members. The
 * last stage of a run quits the game, after which the test looks at what the game told in g_Debug,
 * at the leaks or at the saved player.
 */
#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/math/Random.h"
#include "engine/math/Region.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelInput.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/scenes/Keepsake.h"
#include "source/scenes/KeepsakeContainer.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "tests/io/PictureFiles.h"
#include "tests/main/GameJourney.h"
#include "tests/main/GamePlay.h"
#include "tests/main/KeptPicture.h"
#include "tests/main/LeakCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace GameTest;
using Varnel5::DialogScrapbook;
using Varnel5::Keepsake;
using Varnel5::SceneAttic;
using Varnel5::Varnel5Player;

namespace {

/// The story played through the real game from the main menu: the attic and the scrapbook.
using AtticEndToEndDisplay = GameEndToEndDisplay;

/// Round 1 of the first location: the first slot of the first container.
constexpr int FIRST_LOCATION = 1;
constexpr int FIRST_ROUND = 1;
// Slots count from 0, while the player's current container round counts from 1: this slot is round
// FIRST_SLOT + 1 there.
constexpr int FIRST_SLOT = 0;
/// Every request served: the gold star's frame.
int const GOLD_FRAME = DialogScrapbook::StarFrame(Varnel5::Varnel5Player::MAX_ROUND_SCORE);
/// A photo not yet found shows faintly under its silhouette.
constexpr float MISSING_PHOTO_ALPHA = 0.18f;
/// A location's one photo is its collectable of this index.
constexpr int PHOTO_INDEX = 1;
/// A turn back within this, in game time, finds the page's fade-outs still waiting or running.
constexpr unsigned int QUICK_RETURN_MS = 500;
/// Longer than a page object's fade delay and fade together.
constexpr unsigned int FADES_OVER_MS = 1000;
/// The round's requests are drawn at random (their order by the C library's generator, how
/// many items each asks for by the game's): a fixed draw shows the same customers in the
/// picture of the round on every run.
constexpr unsigned int ROUND_SEED = 1;
/// The README's picture of a story round, kept in docs/.
constexpr char ROUND_PICTURE[] = "game-round.png";

std::string Text(char const* key)
{
    return Orv2::BasicProperties::GetString(key);
}

/// The attic on screen, its fade over and no box in front of it: it takes a player's clicks.
bool AtticTakesInput()
{
    SceneAttic const* const attic = CurrentAttic();
    // The open scrapbook is itself the box on top, so this also answers false while the book is
    // open. Stages that wait for the book to be gone rely on that.
    return attic && TakesInput(attic) && !TopBox();
}

/// The picture of the game's window, kept beside the test's other temporary files for a look.
void KeepScreen(std::string const& name)
{
    PictureFiles::Bytes const file = PictureFiles::EncodePng(
        PictureFiles::MakePng(SCREEN_WIDTH, SCREEN_HEIGHT, PNG_COLOR_TYPE_RGB, 8, ReadScreen()));
    // The stream is a temporary and closes with the statement. A second picture of the same name
    // replaces the first, so a name used in a loop keeps the last round's picture.
    std::ofstream(::testing::TempDir() + "attic-run-" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<char const*>(file.data()), static_cast<std::streamsize>(file.size()));
}

/// The message of the box on top, once it takes input.
std::string TopBoxMessage()
{
    Orv2::Dialog* const box = TopBox();
    auto const* const message =
        box && TakesInput(box) ? Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true)) : nullptr;
    // An empty text stands for three cases alike: no box, a box that takes no input yet, and a box
    // without a MESSAGE label. Callers that compare texts have to bear that in mind.
    return message ? message->GetText() : std::string();
}

/// Closes the attic's tutorial box as a player would, once it is on screen: the one with the
/// message of that key, or any other, which then fails the test.
bool CloseTutorial(char const* message)
{
    // Waits on the header alone, which the attic's tutorials share. The message is compared
    // afterwards, so a wrong tutorial is reported at once and closed, instead of holding up the
    // stage.
    if (!CurrentAttic() || TopBoxHeader() != Text(SceneAttic::TEXT_HOW_TO_PLAY_HEADER))
        return false;
    // A label turns the texts' escaped line breaks into breaks.
    std::string expected = Text(message);
    // Backslash and n, two characters, become one line break, and the search goes on one place
    // further. In a\nb the pair is found at 1, and the next search starts at 2, on the b.
    for (std::size_t at = expected.find("\\n"); at != std::string::npos; at = expected.find("\\n", at + 1))
        expected.replace(at, 2, "\n");
    EXPECT_EQ(TopBoxMessage(), expected);
    // The click's own result is answered, so a box whose button could not be clicked yet keeps the
    // stage waiting.
    return ClickChild(TopBox(), "BUTTON_CENTER");
}

/// The middle of the sprite on the screen.
Orv2::Point_t<float> Middle(Orv2::Sprite const* sprite)
{
    // Uses the area on the screen rather than the sprite's own position, so sprites with different
    // parents can be compared with each other and with the pointer.
    Orv2::Region_t<float> const area = ScreenArea(sprite);
    return {(area.minX + area.maxX) / 2, (area.minY + area.maxY) / 2};
}

/// The node is drawn: the screen differs without it.
bool IsDrawn(Orv2::GameNode* node)
{
    Drawn const drawn = DrawnBy(node);
    // Compares two pictures of the whole screen. A node that is fully transparent or wholly
    // covered by others makes no difference and so counts as not drawn, even if it says it is
    // visible.
    return drawn.with != drawn.without;
}

DialogScrapbook* CurrentBook()
{
    SceneAttic const* const attic = CurrentAttic();
    // Null without an attic and also for an attic that has no book, so callers test the result
    // before they use it. A book that is not null may still be closed: BookShows tells whether it
    // is ready.
    return attic ? Orv2::CheckCast<DialogScrapbook>(attic->GetScrapbook()) : nullptr;
}

/// The book on screen, taking input, on that page, its page turn and close button's delay over,
/// its title and the special items' counters faded in.
bool BookShows(unsigned int page)
{
    DialogScrapbook* const book = CurrentBook();
    // The page number changes as soon as a turn begins, so it is not enough by itself: the page
    // flip has to be gone as well. A book may have no page flip yet, hence the null test before
    // IsVisible.
    if (!book || !TakesInput(book) || DialogScrapbook::g_CurrentScrapbookPage != page ||
        !Usable(book->GetCloseButton()) || (book->GetPageFlip() && book->GetPageFlip()->IsVisible()) ||
        !Shown(book->GetTitle()))
        return false;
    // Starts at KIND_HINT, not at zero, so a kind numbered below it is not asked for its labels.
    for (int kind = DialogScrapbook::KIND_HINT; kind < DialogScrapbook::NUM_SPECIAL_KINDS; ++kind) {
        auto const special = static_cast<DialogScrapbook::eSpecialKind>(kind);
        if (!Shown(book->GetCountLabel(special)) || !Shown(book->GetTotalLabel(special)))
            return false;
    }
    return true;
}

/// The won round's keepsake and its gold star stand on the first location's page.
bool FirstPageComplete(DialogScrapbook* book)
{
    Keepsake const* const keepsake = book->GetKeepsake(FIRST_ROUND);
    Orv2::Sprite const* const star = book->GetStar(FIRST_ROUND);
    // Takes the book without a null test. Callers ask BookShows first, which answers false for a
    // missing book, and the order of their conditions keeps this from being called then.
    return Shown(keepsake) && Shown(star);
}

/// A player who has won the first location's first round, in the attic: it takes input and its
/// scrapbook button is there to press.
std::vector<Stage> ToTheAtticWithTheFirstRoundWon()
{
    return {
        {"a player who has won the first location's first round",
         [] {
             // The progress is set before the attic is entered, because the attic decides on entry
             // what it stages. The star counts as shown here, so no keepsake sets off for the
             // scrapbook and the attic comes to rest at once.
             Varnel5Player* const player = Varnel5Player::GetCurrent();
             player->SetContainerOpened(1);
             player->SetRoundScore(FIRST_LOCATION, FIRST_ROUND, Varnel5Player::MAX_ROUND_SCORE);
             player->SetStarShown(FIRST_LOCATION, FIRST_ROUND);
             return true;
         }},
        {"a click on the menu's attic button", [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }},
        {"the attic with its scrapbook button",
         [] { return AtticTakesInput() && Usable(CurrentAttic()->GetScrapbookButton()); }},
    };
}

/// A player just back from winning the first location's first round, its star not shown yet:
/// the menu's attic button, then the scrapbook button as the won keepsake flies to it.
std::vector<Stage> ToTheBookAsTheWonKeepsakeFlies()
{
    return {
        {"a player back from winning the first location's first round",
         [] {
             // Unlike the sequence above, this one does not mark the star as shown: that is what
             // makes the attic send the won keepsake flying. The current round is set to the won
             // slot's, 1, as it would be for a player just back from it.
             Varnel5Player* const player = Varnel5Player::GetCurrent();
             player->SetContainerOpened(1);
             player->SetRoundScore(FIRST_LOCATION, FIRST_ROUND, Varnel5Player::MAX_ROUND_SCORE);
             player->SetCurrentContainerRound(FIRST_SLOT + 1);
             return true;
         }},
        {"a click on the menu's attic button", [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }},
        {"a click on the scrapbook button as the won keepsake flies to it",
         [] {
             SceneAttic* const attic = CurrentAttic();
             if (!AtticTakesInput() || !Usable(attic->GetScrapbookButton()))
                 return false;
             // Makes sure the flight is still on at the click. If the attic took input only after
             // the landing, the tests built on this sequence would no longer cover the case they
             // are meant for.
             EXPECT_TRUE(attic->GetFlyingKeepsake()->IsVisible());
             return Press(attic->GetScrapbookButton());
         }},
    };
}

/// In the open book, a click on the keepsake of the first round won.
Stage PickTheWonKeepsakeInTheBook()
{
    return {"a click on the won keepsake in the book", [] {
                DialogScrapbook* const book = CurrentBook();
                // The order matters: BookShows rules out a null book before the other two use it,
                // and the press comes last, so it happens once, when the page is ready.
                return BookShows(FIRST_LOCATION) && FirstPageComplete(book) && Press(book->GetKeepsake(FIRST_ROUND));
            }};
}

/// Watches the attic's console while the book is open, frame by frame: Play Again stands alone
/// there, and it takes clicks exactly while a keepsake picked in the book is shown on its page
/// and a click replays it (not while the keepsake just won is still flying to the book). It
/// may light up a frame after that becomes true, never before. No box covers the book. Each
/// fault is told once, with the first moment it was seen.
class BookConsoleWatch {
public:
    void Look(std::string const& when)
    {
        SceneAttic* const attic = CurrentAttic();
        DialogScrapbook* const book = CurrentBook();
        // Nothing is judged unless the book is on screen. The early return also leaves m_Replayed
        // as the last look set it. To see each frame of a stage, Look has to be called before the
        // stage's own waiting returns.
        if (!attic || !book || !attic->IsScrapbookDialogShown())
            return;
        bool picked = false;
        for (int round = 1; round <= DialogScrapbook::NUM_ROUNDS; ++round) {
            Keepsake const* const keepsake = book->GetKeepsake(round);
            // A keepsake can stay tinted on a page that has been turned away from, so the tint
            // counts only together with visibility.
            picked = picked || (keepsake && keepsake->IsTinted() && keepsake->IsVisible());
        }
        Keepsake const* const flying = attic->GetFlyingKeepsake();
        // The flight takes precedence: a keepsake may be picked while the won one is still under
        // way, but a click replays nothing until that one has landed and is hidden.
        bool const replays = picked && !(flying && flying->IsVisible());
        Orv2::Button const* const replay = attic->GetReplayButton();
        bool const enabled = replay->IsVisible() && replay->IsEnabled();
        Orv2::Button const* const play = attic->GetPlayButton();
        // No allowance here: lit without something to replay is a fault in the very first frame.
        Tell(enabled && !replays, "Play Again takes clicks without a keepsake to replay", when);
        // Needs two looks in a row with something to replay. In the first, m_Replayed is still
        // false and a dark button passes; if it is still dark in the second, that is a fault.
        Tell(!enabled && replays && m_Replayed, "Play Again stays dark for the picked keepsake", when);
        Tell(play->IsVisible() && play->IsEnabled(), "Play is offered over the open book", when);
        Tell(attic->GetScrapbookButton()->IsVisible(), "the scrapbook button shows over the open book", when);
        // The open book is the top box itself, so anything else on top, or nothing at all, is a
        // fault.
        Tell(TopBox() != book, "a box covers the open book", when);
        // Has to follow the checks above: set before them, it would take away the one frame the
        // button has to light up.
        m_Replayed = replays;
    }

private:
    void Tell(bool fault, std::string const& what, std::string const& when)
    {
        // The insert runs only for a fault and succeeds once per text, so a fault that lasts for
        // hundreds of frames makes one failure, with the moment of its first sighting. The moment
        // is not part of the key.
        if (fault && m_Told.insert(what).second)
            ADD_FAILURE() << what << ", " << when << " (game time " << GameTime() << " ms)";
    }

    // Whether the last look found something to replay.
    bool m_Replayed = false;
    // The faults already reported, by their text.
    std::set<std::string> m_Told;
};

/// How many round scenes the scene manager holds: each one built, entered or not.
int RoundScenes()
{
    auto const& scenes = SceneManager::g_Instance->GetScenes();
    // Counts by base class, and counts scenes that were built but not entered. A second round
    // built by a stray click shows up here even if the player never gets to see it.
    return static_cast<int>(std::count_if(scenes.begin(), scenes.end(), [](auto const& scene) {
        return Orv2::CheckCast<Varnel5::SceneGameBase>(scene.Get()) != nullptr;
    }));
}

/// The attic scenes the scene manager still holds: the one being left stays until its
/// transition is over.
std::vector<SceneAttic*> HeldAttics()
{
    // Plain pointers into scenes that the manager owns: good for the current call of a stage, but
    // not to be kept for a later one, when the scene may be gone.
    std::vector<SceneAttic*> attics;
    for (auto const& scene : SceneManager::g_Instance->GetScenes())
        if (auto* const attic = Orv2::CheckCast<SceneAttic>(scene.Get()))
            attics.push_back(attic);
    return attics;
}

/// An attic that shows its book or a box; null when none does.
SceneAttic* AtticWithSomethingOpen()
{
    // Goes through the held scenes rather than the current one, because an attic on its way out
    // may no longer be current. Three signs are asked, as the book can be marked as shown, be on
    // screen as a dialog, or another box can be open.
    for (SceneAttic* const attic : HeldAttics())
        if (attic->IsScrapbookShown() || attic->IsScrapbookDialogShown() || !attic->GetDialogs().empty())
            return attic;
    return nullptr;
}

/// How many objects of the book's section are loaded.
int BookObjectsLoaded()
{
    Orv2::ResourceSection* const section =
        Orv2::ResourceManager::g_Instance->GetSection(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
    int loaded = 0;
    // Zero means that the section holds nothing loaded, which is how a test can tell that the book
    // did not start to load its pictures.
    for (auto const& entry : section->GetObjects())
        loaded += entry.second->IsLoaded() ? 1 : 0;
    return loaded;
}

/// Where a player aims at the button below the open book's bottom edge: the middle of what
/// shows of it there.
Orv2::Point_t<float> PointBelowBook(Orv2::Button* button, DialogScrapbook const* book)
{
    Orv2::Region_t<float> below = WHOLE_SCREEN;
    // Two pixels below the book's edge, so a click can't land on the border itself. If the button
    // shows nothing there, AimAt has no point to give and x comes back negative, which the caller
    // has to check.
    below.minY = ScreenArea(book).maxY + 2.0f;
    Orv2::Point_t<int> const at = AimAt(button, below);
    return {static_cast<float>(at.x), static_cast<float>(at.y)};
}

} // namespace

// The whole first visit: opening pages, container, round, the keepsake's flight, the book and its
// appendix, a second visit by the menu, and finally the saved file. The stages depend on one
// another, as each starts from the screen the one before left, so a stage put in between has to
// leave the same state behind.
TEST_F(AtticEndToEndDisplay, ANewPlayerOpensTheFirstContainerWinsItsFirstRoundAndFindsTheKeepsakeInTheScrapbook)
{
    using Varnel5::SceneGame;
    RoundPlayer player;
    // Filled in by the stage that sees the landing and compared after the run, when the scene is
    // gone. Both points start at the same value, so their distance alone proves nothing:
    // keepsakeFlew tells whether they were ever set.
    Orv2::Point_t<float> keepsakeEnd(-1.0f, -1.0f);
    Orv2::Point_t<float> scrapbookMiddle(-1.0f, -1.0f);
    bool keepsakeFlew = false;
    unsigned int turnedAway = 0;
    unsigned int backAt = 0;
    std::array<float, SceneGame::NUM_BUBBLES> bubbleYs{};
    std::vector<Stage> stages = ToTheMenuAsANewPlayer();
    std::vector<Stage> const story = {
        // A new player's way to the attic leads through the story's opening pages.
        {"a new player's click on the menu's attic button",
         [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }},
        {"opening page 1", [] { return PageShown(Varnel5::SceneVignette::IMAGE_OPENING_1); }},
        {"continue", [] { return PressContinue(); }},
        {"opening page 2", [] { return PageShown(Varnel5::SceneVignette::IMAGE_OPENING_2); }},
        {"continue again", [] { return PressContinue(); }},
        {"opening page 3", [] { return PageShown(Varnel5::SceneVignette::IMAGE_OPENING_3); }},
        {"continue to the attic", [] { return PressContinue(); }},
        {"the first container staged with the key on the cursor and the first tutorial",
         [] {
             SceneAttic const* const attic = CurrentAttic();
             if (!attic || TopBoxHeader().empty())
                 return false;
             // These checks hold while the first tutorial is still open: the key is there, the
             // container is closed, and Play is not allowed before a container has been opened.
             EXPECT_TRUE(attic->GetCursorKey() && attic->GetCursorKey()->IsVisible());
             EXPECT_EQ(attic->GetContainerState(0), Varnel5::CONTAINER_CLOSED);
             EXPECT_FALSE(attic->IsPlayAllowed());
             return CloseTutorial(SceneAttic::TEXT_HOW_TO_PLAY_FEATHER_DUSTER);
         }},
        {"a click with the key on the first container",
         [] {
             // Waits until the tutorial box is gone, since an attic with a box in front takes no
             // click on its container.
             SceneAttic* const attic = CurrentAttic();
             if (!AtticTakesInput())
                 return false;
             KeepScreen("first-visit");
             return PressContainer(attic->GetContainer(0), attic->GetCursorKey());
         }},
        {"the container opens and the keepsake tutorial follows",
         [] {
             SceneAttic const* const attic = CurrentAttic();
             if (!attic || TopBoxHeader().empty())
                 return false;
             Varnel5::Varnel5Player const* const current = Varnel5::Varnel5Player::GetCurrent();
             // The player's progress counts containers from 1, the scene from 0: container 1 here
             // and GetContainer(0) below are the same one.
             EXPECT_TRUE(current && current->IsContainerOpened(1));
             EXPECT_FALSE(attic->GetCursorKey()->IsVisible());
             EXPECT_EQ(attic->GetContainer(0)->GetCurrentFrame(), 1);
             for (int a = 0; a < SceneAttic::NUM_SLOTS; ++a)
                 EXPECT_TRUE(attic->GetKeepsake(a) && attic->GetKeepsake(a)->IsVisible()) << "slot " << a;
             return CloseTutorial(SceneAttic::TEXT_HOW_TO_PLAY_KEEPSAKE_BUTTONS);
         }},
        {"a click on Play for the first location's first round",
         [] {
             SceneAttic* const attic = CurrentAttic();
             if (!AtticTakesInput() || !attic->IsPlayAllowed() || !Usable(attic->GetPlayButton()))
                 return false;
             // The attic has picked the first keepsake by itself. The list of location names
             // counts from 0, so the first location is entry 0.
             EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), Varnel5::g_LocationIdentifers[0]);
             EXPECT_EQ(SceneAttic::g_SelectedLocationRoundNumber, FIRST_ROUND);
             KeepScreen("attic-opened");
             // Both generators are seeded right before the click that leads to the round. Seeded
             // earlier, draws made in the menu or the attic would shift the sequence and change
             // the customers in the picture.
             std::srand(ROUND_SEED);
             Orv2::Random::g_Instance->SetSeed(ROUND_SEED);
             return Press(attic->GetPlayButton());
         }},
        {"the title card invites a click",
         &TitleCardInvitesAClick},
        {"a click on the card",
         [] {
             ClickAt(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
             return true;
         }},
        {"the round's start box",
         [] {
             // A missing round is tested first, so a box of the attic or the title card is not
             // taken for the round's start box.
             if (!CurrentRound() || !AnswerBox(Text(SceneGame::TEXT_HOW_TO_PLAY_HEADER)))
                 return false;
             EXPECT_EQ(CurrentRound()->GetName(), Varnel5::g_LocationIdentifers[0]);
             return true;
         }},
        {"the round's customers in their places, asking",
         [&] {
             SceneGame const* const round = CurrentRound();
             if (!round || !RoundRuns())
                 return false;
             // The customers rise into their places as the round starts: the picture waits
             // until none has moved since the last frame.
             bool arrived = true;
             // Each call compares every bubble with its height in the call before and then stores
             // the new one. The heights start at 0, so a bubble standing elsewhere fails the first
             // call; once two calls in a row agree for all slots, the customers have arrived. The
             // comparison may be skipped after a mismatch, but the storing is not.
             for (int slot = 0; slot < SceneGame::NUM_BUBBLES; ++slot) {
                 Varnel5::RequestBubble const* const bubble = round->GetBubble(slot);
                 if (!bubble)
                     return false;
                 arrived = arrived && bubble->GetY() == bubbleYs[slot];
                 bubbleYs[slot] = bubble->GetY();
             }
             // Keeps the picture from showing customers halfway up, which would differ from run to
             // run.
             if (!arrived)
                 return false;
             KeepPicture(DocsPicture(ROUND_PICTURE), ReadScreen());
             return true;
         }},
        {"every request served",
         [&] {
             SceneGame const* const round = CurrentRound();
             if (!round)
                 return false;
             // A tutorial the round shows on the way is read and closed.
             if (round->GetGoalsReached() < round->GetGoalCount() && TopBox() && TakesInput(TopBox())) {
                 // Closed here only while goals are still open. Once they are reached, the box on
                 // top can be the round's end box, which belongs to the next stage: closed here,
                 // that stage would wait for it in vain. Answering false leaves the stage running
                 // for the next request.
                 ClickChild(TopBox(), "BUTTON_CENTER");
                 return false;
             }
             return player.Play();
         },
         [&] { return static_cast<std::size_t>(player.Clicks()); }},
        {"the round's end box leads back to the attic",
         [] {
             std::string const header = TopBoxHeader();
             // The trophy box may come before the gold one. It is closed and the stage waits on;
             // only the gold header ends it, so a round that ends with a lesser result does not
             // pass.
             if (header == Text(SceneGame::TEXT_NEW_TROPHY_HEADER)) {
                 ClickChild(TopBox(), "BUTTON_CENTER");
                 return false;
             }
             return header == Text(SceneGame::TEXT_GOLD_HEADER) && ClickChild(TopBox(), "BUTTON_CENTER");
         }},
        {"the won keepsake leaves its slot for the scrapbook",
         [] {
             SceneAttic const* const attic = CurrentAttic();
             Keepsake const* const flying = attic ? attic->GetFlyingKeepsake() : nullptr;
             if (!flying || !flying->IsVisible())
                 return false;
             // Measured in the first call that sees the keepsake visible, while it is still close
             // to its slot. Two pixels allow for the little it may have moved by then.
             Orv2::Point_t<float> const start = Middle(flying);
             EXPECT_EQ(flying->GetIndex(), FIRST_SLOT);
             Orv2::Point_t<float> const slot = Middle(attic->GetBigButton(FIRST_SLOT));
             EXPECT_LT(std::hypot(start.x - slot.x, start.y - slot.y), 2.0f)
                 << "the keepsake does not start from its slot";
             return true;
         }},
        {"the keepsake reaches the scrapbook button",
         [&] {
             SceneAttic const* const attic = CurrentAttic();
             Keepsake const* const flying = attic ? attic->GetFlyingKeepsake() : nullptr;
             // The keepsake is hidden on arrival but keeps its last position, which is why its
             // middle can still be read here. The stage before has already seen it visible, so
             // hidden now means landed, not waiting to start.
             if (!flying || flying->IsVisible())
                 return false;
             keepsakeFlew = true;
             keepsakeEnd = Middle(flying);
             scrapbookMiddle = Middle(attic->GetScrapbookButton());
             return true;
         }},
        {"the scrapbook tutorial", [] { return CloseTutorial(SceneAttic::TEXT_HOW_TO_PLAY_SCRAPBOOK); }},
        {"a click on the scrapbook button, the slot showing its star",
         [] {
             SceneAttic* const attic = CurrentAttic();
             if (!AtticTakesInput() || !Usable(attic->GetScrapbookButton()))
                 return false;
             // Once the star is there, it stands in the slot instead of the keepsake. The frame is
             // read behind a null test, so a missing star fails the checks and does not crash the
             // run.
             Keepsake const* const star = attic->GetStar(FIRST_SLOT);
             EXPECT_TRUE(star && star->IsVisible());
             EXPECT_EQ(star ? star->GetCurrentFrame() : -1, GOLD_FRAME);
             EXPECT_FALSE(attic->GetKeepsake(FIRST_SLOT)->IsVisible());
             KeepScreen("attic");
             return Press(attic->GetScrapbookButton());
         }},
        {"the scrapbook open on the first location's page with the keepsake and its star",
         [] {
             DialogScrapbook* const book = CurrentBook();
             if (!BookShows(FIRST_LOCATION) || !FirstPageComplete(book))
                 return false;
             EXPECT_TRUE(CurrentAttic()->IsScrapbookShown());
             EXPECT_EQ(book->GetStar(FIRST_ROUND)->GetCurrentFrame(), GOLD_FRAME);
             // BookShows and FirstPageComplete go by what the objects say of themselves. These
             // checks compare pictures, and so also catch an object that calls itself visible but
             // is covered or left undrawn.
             EXPECT_TRUE(IsDrawn(book->GetKeepsake(FIRST_ROUND))) << "the keepsake is not drawn";
             EXPECT_TRUE(IsDrawn(book->GetStar(FIRST_ROUND))) << "the star is not drawn";
             for (int kind = DialogScrapbook::KIND_HINT; kind < DialogScrapbook::NUM_SPECIAL_KINDS; ++kind) {
                 auto const special = static_cast<DialogScrapbook::eSpecialKind>(kind);
                 EXPECT_TRUE(IsDrawn(book->GetCountLabel(special))) << "counter " << kind << " is not drawn";
                 EXPECT_TRUE(IsDrawn(book->GetTotalLabel(special))) << "total " << kind << " is not drawn";
             }
             KeepScreen("scrapbook");
             return Press(book->GetTab(DialogScrapbook::APPENDIX_PAGE, false));
         }},
        {"the appendix",
         [&] {
             DialogScrapbook* const book = CurrentBook();
             if (!BookShows(DialogScrapbook::APPENDIX_PAGE) || !Shown(book->GetAppendixTitle(0)))
                 return false;
             EXPECT_FALSE(book->GetKeepsake(FIRST_ROUND)->IsVisible());
             EXPECT_TRUE(IsDrawn(book->GetAppendixTitle(0))) << "the appendix's title is not drawn";
             KeepScreen("scrapbook-appendix");
             // The time is taken before the press, so the limit checked in the next stage covers
             // the whole way to the first page and back.
             turnedAway = GameTime();
             return Press(book->GetTab(FIRST_LOCATION, true));
         }},
        // Leaving the appendix fades its photos out after a delay; a quick return shows them again.
        {"the first location's page turned to, and at once back to the appendix",
         [&] {
             DialogScrapbook* const book = CurrentBook();
             // Waits for the page number and the tab, and on purpose not for BookShows: that would
             // wait for the page flip to end, and by then the fades this stage means to interrupt
             // would be over.
             if (!book || DialogScrapbook::g_CurrentScrapbookPage != FIRST_LOCATION ||
                 !book->GetTab(DialogScrapbook::APPENDIX_PAGE, false)->IsVisible())
                 return false;
             // If the return came later than 500 ms, the test would still go through the motions
             // without covering the quick return, so this fails instead.
             EXPECT_LT(GameTime() - turnedAway, QUICK_RETURN_MS);
             return Press(book->GetTab(DialogScrapbook::APPENDIX_PAGE, false));
         }},
        {"the appendix again, its photos still shown once every fade is over",
         [&] {
             DialogScrapbook* const book = CurrentBook();
             if (!BookShows(DialogScrapbook::APPENDIX_PAGE))
                 return false;
             // Zero means not back yet. The first call that finds the appendix ready notes the
             // time, and the checks wait until 1000 ms after it: back at 12000, they run from
             // 13000 on. A fade left over from the first turn has hidden the photos by then, if it
             // was not stopped.
             if (!backAt)
                 backAt = GameTime();
             if (GameTime() - backAt < FADES_OVER_MS)
                 return false;
             Varnel5::Varnel5Player const* const current = Varnel5::Varnel5Player::GetCurrent();
             for (int photo = 1; photo <= DialogScrapbook::NUM_PICTURE_FRAMES; ++photo) {
                 Orv2::OneFrameButton const* const frame = book->GetPictureFrame(photo);
                 // Photos are numbered from 1 like the locations, and each location's photo is
                 // found by its own entry in the player's progress, so the expected strength is
                 // worked out photo by photo: 1.0 when found, 0.18 when not.
                 bool const found = current->HasSpecialItemBeenFound(photo, Varnel5::FI_TYPE_COLLECTABLE, PHOTO_INDEX);
                 EXPECT_TRUE(frame->IsVisible()) << "photo " << photo;
                 EXPECT_FLOAT_EQ(frame->GetColor().GetAlpha(), found ? 1.0f : MISSING_PHOTO_ALPHA) << "photo " << photo;
             }
             EXPECT_TRUE(IsDrawn(book->GetPictureFrame(FIRST_LOCATION))) << "the first photo is not drawn";
             return Press(book->GetTab(FIRST_LOCATION, true));
         }},
        {"back on the first location's page",
         [] {
             DialogScrapbook* const book = CurrentBook();
             if (!BookShows(FIRST_LOCATION) || !FirstPageComplete(book))
                 return false;
             EXPECT_FALSE(book->GetAppendixTitle(0)->IsVisible());
             return Press(book->GetCloseButton());
         }},
        {"the scrapbook closed, the attic's console back",
         [] {
             SceneAttic* const attic = CurrentAttic();
             // Besides the attic taking input, the buttons have to be back, since the attic's
             // console changes while the book is open.
             if (!AtticTakesInput() || attic->IsScrapbookShown() || !Usable(attic->GetScrapbookButton()) ||
                 !Usable(attic->GetPlayButton()))
                 return false;
             EXPECT_FALSE(attic->GetDim()->IsVisible());
             return Press(FindSprite(attic, SceneAttic::BUTTON_MM));
         }},
        {"the main menu takes input",
         [] { return IsCurrent(Varnel5::SCENE_SELECTION) && TakesInput(CurrentScene()); }},
        // The story has begun: the menu's button now leads straight to the attic.
        {"a click on the menu's attic button", [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }},
        {"the attic offers the second slot's round, without a tutorial",
         [] {
             SceneAttic* const attic = CurrentAttic();
             if (!attic || !TakesInput(attic))
                 return false;
             // The tutorials were shown on the first visit, so a box here means that one came a
             // second time.
             EXPECT_EQ(TopBox(), nullptr);
             EXPECT_EQ(attic->GetContainerState(0), Varnel5::CONTAINER_OPEN);
             Orv2::UTF8String location;
             int round = 0;
             // The entry of container 1, round 2, holds location and round number in one text.
             // Parsing it gives what the attic should have selected by itself, so the test does
             // not need to know which location stands in the second slot.
             SceneAttic::ParseLocationNameAndLocationRoundNumber(attic->GetEntry(1, FIRST_SLOT + 2), location, round);
             EXPECT_EQ(Varnel5::Varnel5Player::GetCurrent()->GetCurrentContainerRound(), FIRST_SLOT + 2);
             EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), location.GetBytes());
             EXPECT_EQ(SceneAttic::g_SelectedLocationRoundNumber, round);
             // The star was shown on the visit before, so the keepsake must not fly again. On this
             // visit there may be no flying keepsake at all, hence the null test.
             EXPECT_FALSE(attic->GetFlyingKeepsake() && attic->GetFlyingKeepsake()->IsVisible());
             return Press(FindSprite(attic, SceneAttic::BUTTON_MM));
         }},
        {"the main menu again",
         [] {
             if (!IsCurrent(Varnel5::SCENE_SELECTION) || !TakesInput(CurrentScene()))
                 return false;
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    // The story goes behind the menu's stages, and Play takes the joined list over.
    stages.insert(stages.end(), story.begin(), story.end());
    Play(std::move(stages));

    ExpectNothingTold(g_Debug);
    EXPECT_GT(player.Clicks(), 0);
    // Guards the distance check below: with no landing seen, both points would still be (-1, -1),
    // their distance 0, and that check would pass.
    EXPECT_TRUE(keepsakeFlew);
    EXPECT_LT(std::hypot(keepsakeEnd.x - scrapbookMiddle.x, keepsakeEnd.y - scrapbookMiddle.y), 3.0f)
        << "the keepsake ends at (" << keepsakeEnd.x << ", " << keepsakeEnd.y << "), the scrapbook button's middle is ("
        << scrapbookMiddle.x << ", " << scrapbookMiddle.y << ")";

    // The identifier has to be in place before the manager loads, as it decides where the player's
    // files are looked for.
    Application::g_GameID = GameTest::GAME_ID;
    // A manager of its own, filled from the disk: what is checked below was really saved and is
    // not what the game still had in memory.
    Orv2::SmartPtr<Orv2::PlayerManager> const players(new Orv2::PlayerManager(true, std::string()));
    players->LoadFromDisk();
    auto const* const saved = Orv2::CheckCast<Varnel5::Varnel5Player>(players->GetPlayer(PLAYER_NAME));
    // An assertion, because the checks below go through the pointer. The game's messages are
    // printed with it, as they may say why nothing was saved.
    ASSERT_NE(saved, nullptr) << g_Debug;
    EXPECT_EQ(saved->GetRoundScore(FIRST_LOCATION, FIRST_ROUND), Varnel5::Varnel5Player::MAX_ROUND_SCORE);
    EXPECT_TRUE(saved->GameRoundHasBeenCompleted(FIRST_LOCATION, FIRST_ROUND));
    EXPECT_TRUE(saved->HasStarBeenShown(FIRST_LOCATION, FIRST_ROUND));
    EXPECT_TRUE(saved->IsContainerOpened(1));
    // The counterpart: the next round is not marked as won along with the first.
    EXPECT_FALSE(saved->GameRoundHasBeenCompleted(FIRST_LOCATION, FIRST_ROUND + 1));
}

// Runs the game once for each moment of entering the attic and quits there. A leak found
// afterwards points to an object, such as an animation waiting to call the attic, that was still
// holding on to something when the game went down.
TEST_F(AtticEndToEndDisplay, QuittingAtAnyPointOfEnteringTheAtticLeavesNothingBehind)
{
    // Each point quits one game: the attic's staging leaves script animations that end
    // with commands for the attic itself.
    struct QuitPoint {
        char const* what;
        // A plain function pointer, so the conditions have to be lambdas without captures: they
        // ask the game's global state alone.
        bool (*reached)();
    };
    QuitPoint const points[] = {
        {"the transition has begun", [] { return SceneManager::g_Instance->GetTransition() && CurrentAttic(); }},
        {"the attic is staged behind the fade",
         [] {
             // The first point is met as soon as a transition and an attic exist. This one also
             // wants the attic past its new state, and so comes later in the same fade.
             return SceneManager::g_Instance->GetTransition() && CurrentAttic() &&
                    CurrentAttic()->GetState() != Scene::STATE_NEW;
         }},
        {"the fade is over", [] { return !SceneManager::g_Instance->GetTransition() && CurrentAttic(); }},
    };
    for (QuitPoint const& point : points) {
        // A player whose story has begun, kept from one game to the next: the menu leads
        // straight to the attic.
        std::vector<Stage> stages = {{"a player whose story has begun", [] {
                                          auto* players = Orv2::PlayerManager::g_Instance;
                                          // The player is added in the first game alone and found
                                          // again in the later ones. Adding one each time would
                                          // pile up players of the same name.
                                          if (players->GetPlayers().empty())
                                              players->AddPlayer(new Varnel5::Varnel5Player(PLAYER_NAME));
                                          Varnel5::Varnel5Player::GetCurrent()->SetContainerOpened(1);
                                          return true;
                                      }}};
        std::vector<Stage> const start = ToTheMenuOpening();
        stages.insert(stages.end(), start.begin(), start.end());
        stages.push_back({"the menu takes input", [] { return TakesInput(CurrentScene()); }});
        stages.push_back({"a click on the menu's attic button",
                          [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }});
        // The lambda refers to the loop's entry, which lives in the array above and so outlasts
        // the Play call of this pass.
        stages.push_back({point.what, [&point] {
                              if (!point.reached())
                                  return false;
                              Application::QuitApp_Callback(nullptr, nullptr);
                              return true;
                          }});
        Play(std::move(stages));
        EXPECT_TRUE(NothingLeaked()) << "quit when " << point.what;
        // The log and the running flag outlive a game. Without the reset, the next pass would
        // start with the messages of the one before and with the flag as the quit left it.
        g_Debug.clear();
        Application::g_ApplicationRunning = true;
    }
}

// Builds the progress of a nearly finished story by hand and plays just its end: the attic moves
// on to the final container, its key opens it, and Play leads over the closing page to the final
// bonus round, where the test quits.
TEST_F(AtticEndToEndDisplay, APlayerBackAfterTheLastContainersBonusRoundGoesFromTheFinalContainerToTheClosingPages)
{
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const ending = {
        {"the progress of a player who left the game after the last container's bonus round",
         [] {
             Varnel5Player* const player = Varnel5Player::GetCurrent();
             for (int c = 1; c <= SceneAttic::NUM_TABLE_CONTAINERS; ++c) {
                 player->SetContainerOpened(c);
                 for (int r = 1; r <= SceneAttic::NUM_SLOTS; ++r) {
                     // Slot and container don't say which location a round belongs to, so the
                     // attic's table is asked. The score is then stored under the location's
                     // number and the round's number within that location, which is how the
                     // player's progress is kept.
                     Entry const entry = AtticEntry(c, r);
                     int const location = Varnel5::GetLocationNumber(entry.location);
                     player->SetRoundScore(location, entry.number, Varnel5Player::MAX_ROUND_SCORE);
                     // With the stars marked as shown, no keepsake flies and nothing holds up the
                     // way to the final container.
                     player->SetStarShown(location, entry.number);
                 }
                 // Bonus rounds count from 0, containers here from 1.
                 player->SetBonusRoundCompleted(c - 1);
             }
             // The bonus round leaves the current container as it found it.
             player->SetCurrentContainer(SceneAttic::NUM_TABLE_CONTAINERS);
             return true;
         }},
        {"a click on the menu's attic button", [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }},
        {"the final container with the last key on the cursor",
         [] {
             SceneAttic* const attic = CurrentAttic();
             if (!AtticTakesInput() || !attic->GetCursorKey() || !attic->GetCursorKey()->IsVisible())
                 return false;
             // The progress named the last table container as the current one, so the attic itself
             // has moved the player on while it was being entered.
             EXPECT_EQ(Varnel5Player::GetCurrent()->GetCurrentContainer(), SceneAttic::FINAL_CONTAINER);
             return PressContainer(attic->GetContainer(SceneAttic::FINAL_CONTAINER - 1), attic->GetCursorKey());
         }},
        {"a click on Play once the final container is open",
         [] {
             SceneAttic* const attic = CurrentAttic();
             // The container counts as opened in the progress before the console is ready, so Play
             // is waited for as well.
             if (!AtticTakesInput() || !Varnel5Player::GetCurrent()->IsContainerOpened(SceneAttic::FINAL_CONTAINER) ||
                 !Usable(attic->GetPlayButton()))
                 return false;
             return Press(attic->GetPlayButton());
         }},
        {"closing page 1", [] { return PageShown(Varnel5::SceneVignette::IMAGE_CLOSING_1); }},
        {"continue to the final bonus round", &PressContinue},
        {"the final bonus round's title card", &ClickTitleCard},
        {"the final bonus round's instructions",
         [] {
             Varnel5::SceneGameBonus const* const bonus = CurrentBonus();
             if (!bonus || TopBoxHeader() != Text(Varnel5::SceneGameBonus::TEXT_ROUND_HEADER))
                 return false;
             // Location and mode are both compared, as another bonus round could share the same
             // header.
             EXPECT_EQ(bonus->GetName(), Varnel5::SceneVignette::FINAL_BONUS_LOCATION);
             EXPECT_EQ(bonus->GetPlayMode(), Varnel5::SceneVignette::FINAL_BONUS_MODE);
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), ending.begin(), ending.end());
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

// Checks by pixels that Play Again can really be seen beside the open book, then clicks it and
// makes sure the round that starts is the one picked in the book.
TEST_F(AtticEndToEndDisplay, PlayAgainShowsWholeWithTheScrapbookOpenAndReplaysTheKeepsakePickedInIt)
{
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const attic = ToTheAtticWithTheFirstRoundWon();
    stages.insert(stages.end(), attic.begin(), attic.end());
    std::vector<Stage> const replay = {
        {"a click on the scrapbook button", [] { return Press(CurrentAttic()->GetScrapbookButton()); }},
        PickTheWonKeepsakeInTheBook(),
        {"Play Again, seen whole beside the open book, clicked",
         [] {
             SceneAttic* const attic = CurrentAttic();
             Orv2::Button* const button = attic->GetReplayButton();
             if (!Usable(button))
                 return false;
             EXPECT_TRUE(attic->IsScrapbookShown());
             // Its own pixels show over its whole extent, and nothing drawn in front hides its middle.
             Orv2::Region_t<float> const area = ScreenArea(button);
             // Two pictures of the screen, with the button and without it. Pixels that differ are
             // the button's own, so what the book covers drops out by itself.
             Drawn const drawn = DrawnBy(button);
             // Starts inside out, with the smallest values at the far edge and the largest at 0,
             // so that the first differing pixel sets all four. If none differs, it stays that way
             // and the checks below fail.
             Orv2::Region_t<float> shows = {SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0};
             // Clamped to the screen, as the button's area may reach past an edge and the pictures
             // hold no pixels there.
             for (int y = std::max(0, int(area.minY)); y < std::min(SCREEN_HEIGHT, int(area.maxY)); ++y) {
                 for (int x = std::max(0, int(area.minX)); x < std::min(SCREEN_WIDTH, int(area.maxX)); ++x) {
                     // Three bytes for each pixel, row after row: the pixel at x 2 in row 1 starts
                     // at (SCREEN_WIDTH + 2) * 3.
                     std::size_t const i = (std::size_t(y) * SCREEN_WIDTH + std::size_t(x)) * 3;
                     if (std::equal(&drawn.with[i], &drawn.with[i] + 3, &drawn.without[i]))
                         continue;
                     // The right and lower edges lie one past the pixel, in the same way as an
                     // area's maximum: a single pixel at x 10 spans from 10 to 11.
                     shows = {std::min(shows.minX, float(x)), std::min(shows.minY, float(y)),
                              std::max(shows.maxX, float(x + 1)), std::max(shows.maxY, float(y + 1))};
                 }
             }
             // Two pixels of play on each side, since the outermost pixels of a button may be too
             // faint to change the picture.
             float const edge = 2.0f;
             EXPECT_LE(shows.minX, area.minX + edge);
             EXPECT_LE(shows.minY, area.minY + edge);
             EXPECT_GE(shows.maxX, area.maxX - edge);
             EXPECT_GE(shows.maxY, area.maxY - edge);
             Orv2::Point_t<float> const middle = Middle(button);
             // The extent alone would not notice something lying across the middle while the edges
             // still show.
             EXPECT_TRUE(ShowsClearly(drawn, static_cast<int>(middle.x), static_cast<int>(middle.y)))
                 << "something drawn in front covers its middle";
             KeepScreen("scrapbook-play-again");
             return Press(button);
         }},
        {"the picked round's title card",
         [] {
             if (!TitleCardInvitesAClick())
                 return false;
             EXPECT_EQ(CurrentScene()->GetName(), Varnel5::g_LocationIdentifers[FIRST_LOCATION - 1]);
             // The state tells this replay apart from a round started with Play in the attic,
             // which would show the same title card.
             EXPECT_EQ(Varnel5Player::GetCurrent()->GetAtticState(), Varnel5::ATTIC_REPLAY_FROM_SCRAPBOOK);
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), replay.begin(), replay.end());
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

// Opens and closes the book five times in one visit with different pauses, so that something left
// over from one closing, such as a fade or a delayed unload, can run into the next opening.
TEST_F(AtticEndToEndDisplay, TheScrapbookOpensAndClosesAgainAndAgainInOneVisit)
{
    // How long the player looks round the attic before each opening after the first.
    unsigned int const pauses[] = {0, 2500, 4000, 600, 5000};
    // Shared by the stages of all openings: each close stores its time and the next opening
    // measures its pause from there. It stands outside the loop because the stages run later, in
    // Play.
    unsigned int closedAt = 0;
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const attic = ToTheAtticWithTheFirstRoundWon();
    stages.insert(stages.end(), attic.begin(), attic.end());
    for (std::size_t opening = 0; opening < std::size(pauses); ++opening) {
        std::string const which = " (opening " + std::to_string(opening + 1) + ")";
        unsigned int const pause = pauses[opening];
        // The pause is captured by value. The loop is long over when Play calls the stages, and a
        // reference to its locals would dangle then.
        auto const open = [&closedAt, pause] {
            SceneAttic* const attic = CurrentAttic();
            // The pause counts from the last close in game time. For the first opening it is 0, so
            // the start value of closedAt plays no part.
            if (!AtticTakesInput() || !Usable(attic->GetScrapbookButton()) || GameTime() - closedAt < pause)
                return false;
            return Press(attic->GetScrapbookButton());
        };
        auto const shown = [which] {
            DialogScrapbook* const book = CurrentBook();
            if (!BookShows(FIRST_LOCATION) || !FirstPageComplete(book))
                return false;
            // The stage has just seen the book ready, so these checks ask for more: nothing lies
            // over it, its fade has come to the end, and it really makes a difference on the
            // screen.
            EXPECT_EQ(TopBox(), book) << which;
            EXPECT_FLOAT_EQ(book->GetColor().GetAlpha(), 1.0f) << which;
            EXPECT_TRUE(IsDrawn(book)) << "the book is not drawn" << which;
            EXPECT_TRUE(IsDrawn(book->GetKeepsake(FIRST_ROUND))) << "the keepsake is not drawn" << which;
            KeepScreen("scrapbook-reopened");
            return Press(book->GetCloseButton());
        };
        auto const closed = [&closedAt, which] {
            SceneAttic* const attic = CurrentAttic();
            if (!AtticTakesInput() || attic->IsScrapbookShown() || !Usable(attic->GetScrapbookButton()) ||
                !Usable(attic->GetPlayButton()))
                return false;
            EXPECT_FALSE(attic->GetDim()->IsVisible()) << which;
            // Play Again belongs to the open book and has to leave with it, or it would stand over
            // the attic's own buttons.
            EXPECT_FALSE(attic->GetReplayButton()->IsVisible()) << which;
            closedAt = GameTime();
            return true;
        };
        std::string const after = std::to_string(pause) + " ms after the last close";
        stages.push_back({"a click on the scrapbook button " + after + which, open});
        stages.push_back({"the book open on top of the attic, drawn and taking input" + which, shown});
        stages.push_back({"the book closed, the attic as before it opened" + which, closed});
    }
    stages.push_back({"the end", [] {
                          Application::QuitApp_Callback(nullptr, nullptr);
                          return true;
                      }});
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

// Runs BookConsoleWatch in each call of the stages while the book is open, and meanwhile does what
// could upset the button: picks a keepsake during the flight, turns pages faster than they settle,
// and comes back to the keepsake's page.
TEST_F(AtticEndToEndDisplay, PlayAgainTakesClicksExactlyWhileAKeepsakePickedInTheBookIsShown)
{
    // Just back from the first win: the keepsake won flies to the scrapbook button, and the
    // player opens the book at once, picks it and turns the pages quickly.
    constexpr unsigned int CLICK_GAP_MS = 120;
    // An even number, because the clicks alternate from the first tab on: the clicks counted 0, 2,
    // 4 go there, and the last, 13, goes to the appendix's tab, where the next stage waits. An odd
    // number would end on the wrong page.
    constexpr int QUICK_CLICKS = 14;
    BookConsoleWatch watch;
    Orv2::Point_t<float> firstTab;
    Orv2::Point_t<float> appendixTab;
    unsigned int clickedAt = 0;
    int clicks = 0;
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const book = ToTheBookAsTheWonKeepsakeFlies();
    stages.insert(stages.end(), book.begin(), book.end());
    std::vector<Stage> const picks = {
        {"a click on the won keepsake as soon as the book shows it",
         [&] {
             watch.Look("as the book opens");
             DialogScrapbook* const book = CurrentBook();
             if (!book || !TakesInput(book) || !Shown(book->GetKeepsake(FIRST_ROUND)))
                 return false;
             // Both points are noted now and clicked later without asking whether the tab is
             // there. Waiting for a usable tab would slow the clicks down to the pace of the page
             // turns.
             firstTab = PointInside(book->GetTab(FIRST_LOCATION, true));
             appendixTab = PointInside(book->GetTab(DialogScrapbook::APPENDIX_PAGE, false));
             return Press(book->GetKeepsake(FIRST_ROUND));
         }},
        {"Play Again lit for it",
         [&] {
             watch.Look("once the keepsake is picked");
             if (!Usable(CurrentAttic()->GetReplayButton()))
                 return false;
             clickedAt = GameTime();
             return true;
         }},
        {"the two tabs clicked in turn, quickly, the last click on the appendix's",
         [&] {
             watch.Look("during the quick clicks");
             // At least 120 ms between clicks, the first one measured from the moment Play Again
             // lit up. All 14 therefore take at least 1680 ms.
             if (GameTime() - clickedAt < CLICK_GAP_MS)
                 return false;
             clickedAt = GameTime();
             Orv2::Point_t<float> const at = clicks % 2 == 0 ? firstTab : appendixTab;
             ClickAt(static_cast<int>(at.x), static_cast<int>(at.y));
             // Counts after the click, so the stage ends in the same call that made the last one.
             return ++clicks == QUICK_CLICKS;
         }},
        {"the appendix, then a click on the first location's tab",
         [&] {
             watch.Look("on the appendix");
             DialogScrapbook* const book = CurrentBook();
             // BookShows answers true only when the last turn has come to rest, so the watch goes
             // on looking through the page turns still under way.
             if (!BookShows(DialogScrapbook::APPENDIX_PAGE))
                 return false;
             return Press(book->GetTab(FIRST_LOCATION, true));
         }},
        {"back on the keepsake's page, nothing picked, then the keepsake picked again",
         [&] {
             watch.Look("back on the keepsake's page");
             DialogScrapbook* const book = CurrentBook();
             if (!BookShows(FIRST_LOCATION) || !FirstPageComplete(book))
                 return false;
             // Turning the page has to undo the choice: coming back must not find the keepsake
             // still picked or the button lit for it.
             EXPECT_FALSE(book->GetKeepsake(FIRST_ROUND)->IsTinted());
             EXPECT_FALSE(CurrentAttic()->GetReplayButton()->IsEnabled());
             KeepScreen("scrapbook-nothing-picked");
             return Press(book->GetKeepsake(FIRST_ROUND));
         }},
        {"Play Again lit again, clicked",
         [&] {
             watch.Look("once the keepsake is picked again");
             SceneAttic* const attic = CurrentAttic();
             if (!Usable(attic->GetReplayButton()))
                 return false;
             // The button being lit is not enough: it has to be lit for the keepsake just picked.
             EXPECT_TRUE(CurrentBook()->GetKeepsake(FIRST_ROUND)->IsTinted());
             KeepScreen("scrapbook-picked");
             return Press(attic->GetReplayButton());
         }},
        {"the picked round's title card",
         [] {
             if (!TitleCardInvitesAClick())
                 return false;
             EXPECT_EQ(CurrentScene()->GetName(), Varnel5::g_LocationIdentifers[FIRST_LOCATION - 1]);
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), picks.begin(), picks.end());
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

TEST_F(AtticEndToEndDisplay, TheBooksReplayIsTheVisitsOneRound)
{
    // The won first slot is selected in the attic and its keepsake picked in the book. A second
    // click on the keepsake replays it and closes the book; a click on the slot's button in the
    // same input update, and clicks on the console during the transition, find the visit's round
    // started and build no other.
    Orv2::Point_t<float> keepsakeAt;
    Orv2::Point_t<float> slotAt;
    Orv2::Point_t<float> replayAt;
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const attic = ToTheAtticWithTheFirstRoundWon();
    stages.insert(stages.end(), attic.begin(), attic.end());
    std::vector<Stage> const replay = {
        {"a click on the won first slot",
         [] {
             SceneAttic* const attic = CurrentAttic();
             // Waits for the star instead of the attic's buttons, since the won slot shows its
             // star and the click has to land there.
             if (!Shown(attic->GetStar(FIRST_SLOT)))
                 return false;
             return Press(attic->GetSmallButton(FIRST_SLOT), attic->GetStar(FIRST_SLOT));
         }},
        {"the first slot selected, then a click on the scrapbook button",
         [] {
             SceneAttic* const attic = CurrentAttic();
             // The attic had offered the second slot, so the current round changing to 1 shows
             // that the click was taken. The slot's big button is needed as well: the later click
             // below the book aims at it.
             if (Varnel5Player::GetCurrent()->GetCurrentContainerRound() != FIRST_SLOT + 1 ||
                 !Shown(attic->GetBigButton(FIRST_SLOT)) || !AtticTakesInput() || !Usable(attic->GetScrapbookButton()))
                 return false;
             return Press(attic->GetScrapbookButton());
         }},
        PickTheWonKeepsakeInTheBook(),
        {"the keepsake clicked again and the slot's button clicked in the same input update",
         [&] {
             SceneAttic* const attic = CurrentAttic();
             DialogScrapbook* const book = CurrentBook();
             if (!Usable(attic->GetReplayButton()))
                 return false;
             // The three points are taken before the first click, while book and buttons are still
             // in place. The replay closes the book, and the later clicks go to where the buttons
             // stood.
             keepsakeAt = PointInside(book->GetKeepsake(FIRST_ROUND));
             slotAt = PointBelowBook(attic->GetBigButton(FIRST_SLOT), book);
             replayAt = Middle(attic->GetReplayButton());
             // PointBelowBook gives a negative x when the book hides the whole button. The click
             // would then miss and the test would prove nothing.
             EXPECT_GE(slotAt.x, 0.0f) << "the slot's button can't be pressed below the book";
             // Two clicks in one call, with no frame in between, so the game finds both in the
             // same update. The one on the keepsake comes first and has to win.
             ClickAt(static_cast<int>(keepsakeAt.x), static_cast<int>(keepsakeAt.y));
             ClickAt(static_cast<int>(slotAt.x), static_cast<int>(slotAt.y));
             return true;
         }},
        {"clicks on the slot and the console while the transition runs",
         [&] {
             if (!SceneManager::g_Instance->GetTransition())
                 return false;
             // One round, even though the slot's button was clicked too. Counted here, a second
             // one is caught before the transition could clear it away.
             EXPECT_EQ(RoundScenes(), 1) << "as the transition begins";
             ClickAt(static_cast<int>(slotAt.x), static_cast<int>(slotAt.y));
             ClickAt(static_cast<int>(replayAt.x), static_cast<int>(replayAt.y));
             return true;
         }},
        // The clicks may take the title card away.
        {"the picked round's title card or the round itself, the only round built",
         [] {
             // Either screen will do, as the clicks during the transition may have answered the
             // card. The round itself counts once its transition is over.
             if (!TitleCardInvitesAClick() && !(CurrentRound() && !SceneManager::g_Instance->GetTransition()))
                 return false;
             EXPECT_EQ(RoundScenes(), 1);
             EXPECT_EQ(CurrentScene()->GetName(), Varnel5::g_LocationIdentifers[FIRST_LOCATION - 1]);
             // The replay from the book was the one carried out, and not the start from the slot's
             // button, which would show the same round.
             EXPECT_EQ(Varnel5Player::GetCurrent()->GetAtticState(), Varnel5::ATTIC_REPLAY_FROM_SCRAPBOOK);
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), replay.begin(), replay.end());
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

TEST_F(AtticEndToEndDisplay, TheKeyRidesThePointerFromTheMomentTheFirstTutorialIsClosed)
{
    // The pointer stays where it pressed OK: the key shows there at once, before any move.
    Orv2::Point_t<float> okAt(-1.0f, -1.0f);
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const visit = {
        {"a new player's click on the menu's attic button",
         [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }},
        {"opening page 1", [] { return PageShown(Varnel5::SceneVignette::IMAGE_OPENING_1); }},
        {"continue", [] { return PressContinue(); }},
        {"opening page 2", [] { return PageShown(Varnel5::SceneVignette::IMAGE_OPENING_2); }},
        {"continue again", [] { return PressContinue(); }},
        {"opening page 3", [] { return PageShown(Varnel5::SceneVignette::IMAGE_OPENING_3); }},
        {"continue to the attic", [] { return PressContinue(); }},
        {"OK on the first tutorial",
         [&] {
             if (!CurrentAttic() || TopBoxHeader().empty())
                 return false;
             // Noted before the click, because the button goes away with its box.
             okAt = Middle(FindSprite(TopBox(), "BUTTON_CENTER"));
             return CloseTutorial(SceneAttic::TEXT_HOW_TO_PLAY_FEATHER_DUSTER);
         }},
        {"the tutorial gone, the key at the pointer",
         [&] {
             SceneAttic* const attic = CurrentAttic();
             if (!AtticTakesInput())
                 return false;
             Orv2::Sprite* const key = attic->GetCursorKey();
             EXPECT_TRUE(key && key->IsVisible());
             Orv2::Point_t<float> const at = Middle(key);
             // Less than one pixel between the two. The pointer has not moved since the click, so
             // a key that waits for the next movement would still be standing elsewhere.
             EXPECT_LT(std::hypot(at.x - okAt.x, at.y - okAt.y), 1.0f)
                 << "the key's middle is at (" << at.x << ", " << at.y << "), the pointer at (" << okAt.x << ", "
                 << okAt.y << ")";
             EXPECT_TRUE(IsDrawn(key)) << "the key is not drawn";
             KeepScreen("key-on-pointer");
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), visit.begin(), visit.end());
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

// Presses the scrapbook button and a way out together, once for each way, and watches the attic
// while it is being left. The book must not open on top, in view or hidden behind the next scene's
// loading.
TEST_F(AtticEndToEndDisplay, NothingOpensOverTheAtticAsAClickInTheSameUpdateLeavesIt)
{
    // The scrapbook button and a way out of the attic clicked before one input update: the way
    // out is taken, and the book opens neither over the attic as it fades nor through the next
    // scene's load.
    struct WayOut {
        char const* what;
        char const* picture;
        Orv2::Sprite* (*button)(SceneAttic*);
        bool (*reached)();
        // Whether the way leads into a round, which decides how many round scenes are expected and
        // whether the book's pictures are looked for.
        bool round;
    };
    WayOut const ways[] = {
        {"Play", "leaving-by-play", [](SceneAttic* attic) -> Orv2::Sprite* { return attic->GetPlayButton(); },
         &TitleCardInvitesAClick, true},
        {"the menu button", "leaving-by-menu",
         [](SceneAttic* attic) { return FindSprite(attic, SceneAttic::BUTTON_MM); },
         [] { return IsCurrent(Varnel5::SCENE_SELECTION) && TakesInput(CurrentScene()); }, false},
    };
    // Past the book's opening, had it gone on: a look at the attic as it fades, when it is still
    // held then (leaving by the menu button, it goes as soon as the next scene is loaded).
    constexpr unsigned int LOOK_AFTER_MS = 300;
    for (WayOut const& way : ways) {
        std::string const which = std::string(" (") + way.what + ")";
        bool heldAfterClick = false;
        bool looked = false;
        unsigned int clickedAt = 0;
        std::vector<Stage> stages = ToTheMenu();
        std::vector<Stage> const attic = ToTheAtticWithTheFirstRoundWon();
        stages.insert(stages.end(), attic.begin(), attic.end());
        std::vector<Stage> const clicks = {
            {"the scrapbook button and " + std::string(way.what) + " clicked in one input update",
             [&way, &clickedAt] {
                 SceneAttic* const attic = CurrentAttic();
                 if (!AtticTakesInput() || !Usable(attic->GetPlayButton()))
                     return false;
                 clickedAt = GameTime();
                 // Both presses in one call, the scrapbook first: its request is already made when
                 // the way out is taken. If the first press fails, the second is not tried and the
                 // stage is called again.
                 return Press(attic->GetScrapbookButton()) && Press(way.button(attic));
             }},
            {"the way out reached with nothing opened over the attic on the way",
             [&way, &heldAfterClick, &looked, &clickedAt, which] {
                 // Asked first in each call, before the way out is tested, so an opening is
                 // noticed even in the frame in which the next scene is reached. The game is quit
                 // then, as the following conditions might never be met.
                 if (SceneAttic* const open = AtticWithSomethingOpen()) {
                     ADD_FAILURE() << "the attic being left shows "
                                   << (open->GetDialogs().empty() ? std::string("its book")
                                                                  : open->GetDialogs().back()->GetName())
                                   << " at game time " << GameTime() << which;
                     KeepScreen("opened-while-leaving");
                     Application::QuitApp_Callback(nullptr, nullptr);
                     return true;
                 }
                 // The frame of the click itself does not count, since the attic is there in any
                 // case. Only an attic held at a later time shows that there was something to
                 // watch.
                 if (GameTime() > clickedAt && !HeldAttics().empty()) {
                     heldAfterClick = true;
                     // One picture, the first time at least 300 ms have passed and the attic is
                     // still held. A way out that is quicker leaves no picture, and that is no
                     // failure.
                     if (!looked && GameTime() - clickedAt >= LOOK_AFTER_MS) {
                         KeepScreen(way.picture);
                         looked = true;
                     }
                 }
                 if (!way.reached())
                     return false;
                 // Without a single frame of the attic after the clicks, the search for an open
                 // book had nothing to look at and its silence would mean nothing.
                 EXPECT_TRUE(heldAfterClick) << "no frame showed the attic after the clicks" << which;
                 if (way.round)
                     EXPECT_EQ(BookObjectsLoaded(), 0) << "the book's pictures loaded through the round" << which;
                 // Play builds its one round, the menu button none. More than that would mean that
                 // one of the clicks had started something else.
                 EXPECT_EQ(RoundScenes(), way.round ? 1 : 0) << which;
                 Application::QuitApp_Callback(nullptr, nullptr);
                 return true;
             }},
        };
        stages.insert(stages.end(), clicks.begin(), clicks.end());
        Play(std::move(stages));
        ExpectNothingTold(g_Debug);
        g_Debug.clear();
        Application::g_ApplicationRunning = true;
    }
}

TEST_F(AtticEndToEndDisplay, TheBooksSecondClickReplaysOnlyOnceTheWonKeepsakeHasReachedTheBook)
{
    // Back from the first win, the player opens the book as the won keepsake flies to it and
    // clicks the keepsake twice: Play Again is dark, and so is the second click. Once the
    // keepsake has landed, Play Again lights and a second click replays.
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const book = ToTheBookAsTheWonKeepsakeFlies();
    stages.insert(stages.end(), book.begin(), book.end());
    std::vector<Stage> const visit = {
        {"a click on the won keepsake as soon as the book shows it",
         [] {
             DialogScrapbook* const book = CurrentBook();
             if (!book || !TakesInput(book) || !Shown(book->GetKeepsake(FIRST_ROUND)))
                 return false;
             return Press(book->GetKeepsake(FIRST_ROUND));
         }},
        {"the keepsake picked, clicked again while the won keepsake still flies",
         [] {
             SceneAttic* const attic = CurrentAttic();
             // The book is used without a null test: the stage before has just pressed a keepsake
             // in it, and nothing since then closes it.
             Keepsake* const keepsake = CurrentBook()->GetKeepsake(FIRST_ROUND);
             if (!keepsake->IsTinted())
                 return false;
             // Both this and the dark button have to hold before the second click, or the click
             // would come too late to test the rule for a keepsake in flight.
             EXPECT_TRUE(attic->GetFlyingKeepsake()->IsVisible()) << "the keepsake has landed before the click";
             EXPECT_FALSE(attic->GetReplayButton()->IsEnabled());
             KeepScreen("second-click-in-flight");
             return Press(keepsake);
         }},
        {"the won keepsake landed, the book still open with nothing replayed",
         [] {
             // A round built too early is reported at once and ends the run. Waiting on would
             // leave the stage stuck, as the attic is then being left.
             if (RoundScenes() != 0) {
                 ADD_FAILURE() << "the second click built a round while the keepsake flew";
                 Application::QuitApp_Callback(nullptr, nullptr);
                 return true;
             }
             SceneAttic* const attic = CurrentAttic();
             if (!attic || attic->GetFlyingKeepsake()->IsVisible())
                 return false;
             EXPECT_TRUE(attic->IsScrapbookDialogShown());
             // The landing must not carry out the earlier click after the fact: the book is open
             // and not on its way to closing either.
             EXPECT_FALSE(CurrentBook()->IsClosing());
             return true;
         }},
        {"Play Again lit, then the keepsake clicked a second time",
         [] {
             SceneAttic* const attic = CurrentAttic();
             if (!Usable(attic->GetReplayButton()))
                 return false;
             Keepsake* const keepsake = CurrentBook()->GetKeepsake(FIRST_ROUND);
             // The pick has lasted through the flight, so the next click is again a second one and
             // replays instead of picking.
             EXPECT_TRUE(keepsake->IsTinted());
             return Press(keepsake);
         }},
        {"the picked round's title card",
         [] {
             if (!TitleCardInvitesAClick())
                 return false;
             EXPECT_EQ(CurrentScene()->GetName(), Varnel5::g_LocationIdentifers[FIRST_LOCATION - 1]);
             EXPECT_EQ(RoundScenes(), 1);
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), visit.begin(), visit.end());
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

TEST_F(AtticEndToEndDisplay, InAFinishedGameShortOfAStoryRoundTheBooksSecondClickReplaysNothing)
{
    // Play Again stays dark in a finished game until every story round is won; a second click
    // on a picked keepsake obeys the same rule.
    constexpr unsigned int WATCHED_MS = 2000;
    unsigned int clickedAt = 0;
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const visit = {
        {"a player who has won the final bonus round and the first location's first round",
         [] {
             Varnel5Player* const player = Varnel5Player::GetCurrent();
             player->SetContainerOpened(1);
             player->SetRoundScore(FIRST_LOCATION, FIRST_ROUND, Varnel5Player::MAX_ROUND_SCORE);
             player->SetStarShown(FIRST_LOCATION, FIRST_ROUND);
             // Bonus rounds count from 0, so this is the one of the last container. With it won
             // and most story rounds missing, the game is finished but not complete.
             player->SetBonusRoundCompleted(Varnel5::NUM_CONTAINERS - 1);
             // The book opens where it was left: on the first location's page.
             DialogScrapbook::g_CurrentScrapbookPage = FIRST_LOCATION;
             // Both page numbers are static and outlive a test, so an earlier one may have left
             // the book elsewhere. Set alike, they also leave no page turn to be caught up on.
             DialogScrapbook::m_PreviousPage = FIRST_LOCATION;
             return true;
         }},
        {"a click on the menu's attic button", [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }},
        {"the attic shows the open book: a click on the won keepsake",
         [] {
             // No click on the scrapbook button comes before this: in a finished game the attic
             // opens the book by itself, and the stage just waits for it.
             DialogScrapbook* const book = CurrentBook();
             if (!book || !TakesInput(book) || !Shown(book->GetKeepsake(FIRST_ROUND)))
                 return false;
             return Press(book->GetKeepsake(FIRST_ROUND));
         }},
        {"the keepsake picked, Play Again dark: the keepsake clicked again",
         [&] {
             SceneAttic* const attic = CurrentAttic();
             Keepsake* const keepsake = CurrentBook()->GetKeepsake(FIRST_ROUND);
             if (!keepsake->IsTinted())
                 return false;
             // A dark button says what the second click has to obey. Were it lit, the click would
             // be allowed to replay and the check on the rounds below would be wrong.
             EXPECT_FALSE(attic->GetReplayButton()->IsEnabled());
             KeepScreen("finished-game-picked");
             clickedAt = GameTime();
             return Press(keepsake);
         }},
        {"a while later, the book still open and no round built",
         [&] {
             // That nothing happens can't be waited for, so the stage lets 2000 ms of game time
             // pass after the click and then looks once.
             if (GameTime() - clickedAt < WATCHED_MS)
                 return false;
             SceneAttic* const attic = CurrentAttic();
             // A missing attic fails here, and the later checks test the pointer again so that
             // they don't crash on it. This line is needed, since the last of them would pass for
             // a null attic.
             EXPECT_NE(attic, nullptr);
             EXPECT_EQ(RoundScenes(), 0);
             EXPECT_EQ(SceneManager::g_Instance->GetTransition(), nullptr);
             EXPECT_TRUE(attic && attic->IsScrapbookDialogShown());
             EXPECT_FALSE(attic && attic->GetReplayButton()->IsEnabled());
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), visit.begin(), visit.end());
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

namespace {

/// The round the broken data can't build: the first container's second slot, which the attic
/// offers to a player who has won its first.
constexpr char UNBUILT_LOCATION[] = "BIK";
/// A box that says why comes at once; past this, in game time, none is coming.
constexpr unsigned int SAYS_WITHIN_MS = 3000;

/// The game's data copied into the folder, but for the scene of the location's rounds, whose
/// description stands under another name: the game can't build its rounds. Answers the copy.
std::string DataWithoutTheRoundsOf(DataTestFolder const& folder, char const* location)
{
    namespace fs = std::filesystem;
    std::string const data = folder / "data";
    // Links are copied as links, which spares the copy the game's large files. They still lead to
    // the build's data, so a file has to be replaced here before it is changed.
    fs::copy(ORV_GENERATED_DATA_DIR, data, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::string const scenes = data + "/properties/locations.xml";
    std::stringstream text;
    text << std::ifstream(scenes).rdbuf();
    std::string xml = text.str();
    std::string const id = std::string("id=\"") + location + "\"";
    std::string::size_type const at = xml.find(id);
    // An empty answer tells the caller that the data has no such scene. The test stops on it, as
    // it would otherwise run on unchanged data.
    if (at == std::string::npos)
        return std::string();
    // Both quotes belong to the searched text, so id="BIK" is found but a longer name that starts
    // with BIK is not. It becomes id="BIK_GONE", and a search for BIK comes up empty while the
    // file stays well formed.
    xml.replace(at, id.size(), std::string("id=\"") + location + "_GONE\"");
    // A link's target is the build's own data: the copy gets a file of its own.
    fs::remove(scenes);
    // The temporary stream closes with the statement, so the file is complete before the game
    // reads the folder.
    std::ofstream(scenes, std::ios::binary) << xml;
    return data;
}

/// The data manager answers a scene it has no description of with a box of its own, which the
/// unbuilt round brings: forgets that one.
void ForgetTheMissingDescription()
{
    auto const missing = [](std::string const& box) { return box.find("Type not found") != std::string::npos; };
    // Exactly one such box is expected for one press of Play. None would mean that the round
    // failed for another reason, two that it was tried twice. The other boxes stay in the list and
    // still count against the test.
    EXPECT_EQ(std::count_if(g_Boxes.begin(), g_Boxes.end(), missing), 1);
    g_Boxes.erase(std::remove_if(g_Boxes.begin(), g_Boxes.end(), missing), g_Boxes.end());
}

/// What the game told, but for the line on the round it can't build.
std::string WithoutTheMissingRound(std::string const& told)
{
    std::istringstream lines(told);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find(std::string("\"") + UNBUILT_LOCATION + "\"") == std::string::npos)
            kept += line + "\n";
    return kept;
}

/// The box on top says the text of that key.
bool BoxSays(char const* key)
{
    std::string expected = Text(key);
    for (std::size_t at = expected.find("\\n"); at != std::string::npos; at = expected.find("\\n", at + 1))
        expected.replace(at, 2, "\n");
    std::string const shown = TopBoxMessage();
    // The test for an empty text matters when the key has no text: without it, a missing box and a
    // missing text would look like a match.
    return !shown.empty() && shown == expected;
}

} // namespace

// Plays on a copy of the data in which one round can't be built, once for each way out of the
// attic afterwards. The first stages are the same for both: the press on Play and the box that
// says why nothing starts.
TEST_F(AtticEndToEndDisplay, ARoundTheGameCantBuildIsSaidInABoxAndTheAtticIsLeftByAnotherWay)
{
    // In data that lacks the scene of the second keepsake's round, Play on that keepsake starts
    // nothing: the attic stays, a box says why, and Play of another keepsake or the menu button
    // then leads out.
    DataTestFolder const folder;
    // The folder stands outside the loop, so both games use the same changed copy, and it has to
    // outlast them.
    std::string const data = DataWithoutTheRoundsOf(folder, UNBUILT_LOCATION);
    ASSERT_FALSE(data.empty()) << "the data has no scene " << UNBUILT_LOCATION;
    struct WayOut {
        char const* what;
        std::vector<Stage> stages;
    };
    WayOut const ways[] = {
        {"Play of another keepsake",
         {
             {"a click on the third keepsake",
              [] {
                  SceneAttic* const attic = CurrentAttic();
                  // Index 2 is the third keepsake. Once picked, the player's current round is 3,
                  // which the next stage waits for.
                  return AtticTakesInput() && Shown(attic->GetKeepsake(2)) && Press(attic->GetKeepsake(2));
              }},
             {"the third keepsake picked, then a click on Play",
              [] {
                  SceneAttic* const attic = CurrentAttic();
                  if (Varnel5Player::GetCurrent()->GetCurrentContainerRound() != 3 || !AtticTakesInput() ||
                      !Usable(attic->GetPlayButton()))
                      return false;
                  // The new pick has to have replaced the broken one, or Play would fail once more
                  // and the title card would not come.
                  EXPECT_NE(SceneAttic::g_SelectedKeepsakeName.GetBytes(), UNBUILT_LOCATION);
                  return Press(attic->GetPlayButton());
              }},
             {"the third keepsake's round on its title card",
              [] {
                  if (!TitleCardInvitesAClick())
                      return false;
                  EXPECT_EQ(CurrentScene()->GetName(), SceneAttic::g_SelectedKeepsakeName.GetBytes());
                  EXPECT_EQ(RoundScenes(), 1);
                  Application::QuitApp_Callback(nullptr, nullptr);
                  return true;
              }},
         }},
        {"the menu button",
         {
             {"a click on the menu button",
              [] { return AtticTakesInput() && Press(FindSprite(CurrentAttic(), SceneAttic::BUTTON_MM)); }},
             {"the main menu",
              [] {
                  if (!IsCurrent(Varnel5::SCENE_SELECTION) || !TakesInput(CurrentScene()))
                      return false;
                  // The failed start has left no half-built round behind in the scene manager.
                  EXPECT_EQ(RoundScenes(), 0);
                  Application::QuitApp_Callback(nullptr, nullptr);
                  return true;
              }},
         }},
    };
    for (WayOut const& way : ways) {
        std::string const which = std::string(" (then ") + way.what + ")";
        unsigned int clickedAt = 0;
        std::vector<Stage> stages = ToTheMenu();
        std::vector<Stage> const attic = ToTheAtticWithTheFirstRoundWon();
        stages.insert(stages.end(), attic.begin(), attic.end());
        std::vector<Stage> const unbuilt = {
            {"a click on Play with the second keepsake, whose round the game can't build, picked",
             [&clickedAt] {
                 SceneAttic* const attic = CurrentAttic();
                 if (!AtticTakesInput() || !Usable(attic->GetPlayButton()) ||
                     SceneAttic::g_SelectedKeepsakeName.GetBytes() != UNBUILT_LOCATION)
                     return false;
                 clickedAt = GameTime();
                 return Press(attic->GetPlayButton());
             }},
            {"the attic's box says why, and a click on its button",
             [&clickedAt, which] {
                 if (BoxSays(SceneAttic::TEXT_CANT_START_ROUND)) {
                     EXPECT_NE(CurrentAttic(), nullptr) << which;
                     EXPECT_EQ(RoundScenes(), 0) << which;
                     // Taken out as soon as the attic's box has come, so the box the data manager
                     // adds does not count as a fault when the run is over.
                     ForgetTheMissingDescription();
                     return Press(FindSprite(TopBox(), "BUTTON_CENTER"));
                 }
                 // Up to 3000 ms after the click the box may still come. After that the stage
                 // reports it, keeps a picture and quits, so a silent failure ends the run instead
                 // of holding it up.
                 if (GameTime() - clickedAt < SAYS_WITHIN_MS)
                     return false;
                 ADD_FAILURE() << "nothing says why the round does not start" << which;
                 KeepScreen("unbuilt-round");
                 Application::QuitApp_Callback(nullptr, nullptr);
                 return true;
             }},
        };
        stages.insert(stages.end(), unbuilt.begin(), unbuilt.end());
        // The way's stages are copied, as the table is constant, and come last: they start from
        // the attic with its box just clicked away.
        stages.insert(stages.end(), way.stages.begin(), way.stages.end());
        Play(std::move(stages), data);
        // The line on the missing round is expected and filtered out; whatever else the game told
        // still fails the test.
        ExpectNothingTold(WithoutTheMissingRound(g_Debug));
        g_Debug.clear();
        Application::g_ApplicationRunning = true;
    }
}

TEST_F(AtticEndToEndDisplay, ADoubleClickOnPlayLeavesTheTitleCardOnScreenUntilAFurtherClick)
{
    // The second click of a double click on Play reaches the title card as the attic fades to
    // black, long before the card shows: the card takes only a click pressed once it shows.
    constexpr int WAITING_FRAMES = 30;
    Orv2::Point_t<int> at{-1, -1};
    int waited = 0;
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const attic = ToTheAtticWithTheFirstRoundWon();
    stages.insert(stages.end(), attic.begin(), attic.end());
    std::vector<Stage> const play = {
        {"a double click on Play: its first click",
         [&at] {
             SceneAttic* const attic = CurrentAttic();
             if (!AtticTakesInput() || !attic->IsPlayAllowed() || !Usable(attic->GetPlayButton()))
                 return false;
             // The point is kept for the second click, which goes to the same place without asking
             // whether Play is still there, as a real double click would.
             at = AimAt(attic->GetPlayButton());
             EXPECT_GE(at.x, 0) << "Play does not show";
             ClickAt(at.x, at.y);
             return true;
         }},
        {"its second click as the attic fades to black",
         [&at] {
             // The second click waits for the transition to exist, so that the card and not the
             // attic is there to receive it.
             if (!SceneManager::g_Instance->GetTransition())
                 return false;
             ClickAt(at.x, at.y);
             return true;
         }},
        {"the title card shows and waits for a further click",
         [&waited] {
             // Tested before the card is: if the second click was taken, the round is already
             // running and no card will come. Without this branch the stage would wait for one in
             // vain.
             if (CurrentRound() && !SceneManager::g_Instance->GetTransition()) {
                 ADD_FAILURE() << "the round started without its title card waiting for a click";
                 Application::QuitApp_Callback(nullptr, nullptr);
                 return true;
             }
             if (!TitleCardInvitesAClick())
                 return false;
             auto* const card =
                 Orv2::CheckCast<Varnel5::SceneTransitionTitle>(SceneManager::g_Instance->GetTransition());
             // Asked in each of the waiting frames, so a click that takes effect late is noticed
             // too.
             EXPECT_FALSE(card->IsClicked()) << "a click pressed before the card showed";
             // The card has to invite a click in 30 calls; the first 29 answer false and the 30th
             // goes on. A card that goes away by itself soon after it has come is caught by this.
             if (++waited < WAITING_FRAMES)
                 return false;
             // The card may wait correctly and still not be seen, so the two pictures have to
             // differ as well.
             Drawn const drawn = DrawnBy(card->GetCard());
             EXPECT_NE(drawn.with, drawn.without) << "the card does not show";
             KeepScreen("title-card-after-a-double-click-on-play");
             return true;
         }},
        {"a further click on the card", &ClickTitleCard},
        {"the round the card led to",
         [] {
             // The transition has to be over too: the round may exist while the card is still in
             // front of it.
             if (!CurrentRound() || SceneManager::g_Instance->GetTransition())
                 return false;
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), play.begin(), play.end());
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}
