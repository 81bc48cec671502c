/*
 * Runs the attic's console: its play, replay, bonus and scrapbook buttons, the location and round
 * titles, the scrapbook dialog with its dim, and the message boxes. Clicks arrive in the static
 * OnClick callbacks, while delayed steps come back as text commands to HandleCommand, which passes
 * them to the methods here. Opening the book spans both: OnClickScrapbook prepares and starts a
 * script, and the open command then leads to DisplayScrapbook; CloseScrapbook undoes what that set
 * up. UpdateButtons decides which play button shows, and depends on whether the book is open, on
 * the rounds completed and on the key on the cursor. The flags m_Leaving, m_PlayAllowed and
 * m_ScrapbookShown tie these paths together, so a late command or click can be refused.
 */
#include "source/scenes/SceneAttic.h"

#include "engine/framework/Application.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/PolygonF.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/framework/SceneManager.h"
#include "source/dialogs/DialogMedium.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/scenes/Keepsake.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

constexpr float TITLE_WIDTH = 200.0f;
constexpr float TITLE_HEIGHT = 30.0f;

// Accepts null, so callers can pass members that were never created. SetVisible is called just for
// a node that is visible now, which makes repeated hiding do nothing.
void Hide(Orv2::GameNode* node)
{
    if (node && node->IsVisible())
        node->SetVisible(false);
}

// A disabled button is still made visible: enabled decides whether it can be used, not whether it
// is seen.
void Show(Orv2::Button* button, bool enabled)
{
    if (!button)
        return;
    button->SetVisible(true);
    button->SetEnabled(enabled);
}

std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

/// The main scene as an attic; null while another scene is current (as during a transition
/// out of the attic, when the current main scene is the one being entered).
SceneAttic* CurrentAttic()
{
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    return manager ? Orv2::CheckCast<SceneAttic>(manager->GetCurrentMainScene()) : nullptr;
}

} // namespace

// Can run again: buttons already bound are kept, but the starting visibility and enabled flags
// below are applied on every call, so UpdateButtons has to follow before Play can be seen.
void SceneAttic::CreatePlayButtons()
{
    // The member field is a reference, so assigning through a table row fills the scene's own
    // smart pointer even though the rows are const.
    const struct {
        char const* name;
        Orv2::SmartPtr<Orv2::Button>& member;
        void (*callback)(Orv2::BaseObject*, Orv2::BaseObject*);
    } buttons[] = {
        {BUTTON_PLAYGAME, m_PlayButton, &SceneAttic::OnClickPlay},
        {BUTTON_REPLAY, m_ReplayButton, &SceneAttic::OnClickPlay},
        {BUTTON_PLAYBONUSGAME, m_BonusButton, &SceneAttic::OnClickPlay},
        {BUTTON_SCRAPBOOK, m_ScrapbookButton, &SceneAttic::OnClickScrapbook},
    };
    for (auto const& button : buttons) {
        if (button.member)
            continue;
        button.member = Orv2::CheckCast<Orv2::Button>(BindComponent(button.name, this, button.callback));
        // The scrapbook row is recognised by its callback, since the three play rows share
        // OnClickPlay. A bind that failed leaves the member null and is skipped here.
        if (button.member && button.callback == &SceneAttic::OnClickScrapbook)
            button.member->SetHitMaskThreshold(SCRAPBOOK_HIT_THRESHOLD);
    }
    // With no round completed in the game the button shows but is disabled; from the first
    // completed round on it can be used.
    UpdateScrapbookButton(true, GetTotalRoundsCompletedInGame() > 0);
    if (m_ScrapbookButton)
        m_ScrapbookButton->SetAnchorPoint(Orv2::ANCHOR_TOPLEFT);
    if (m_PlayButton) {
        m_PlayButton->SetVisible(false);
        m_PlayButton->SetEnabled(false);
    }
    if (m_BonusButton)
        m_BonusButton->SetVisible(false);
}

// Works in layers, and later ones win: the switch applies the requested presentation, then the
// first-round and end-game rules correct it, and last the key on the cursor disables what was
// enabled. Moving a layer up would let a request override the rule.
void SceneAttic::UpdateButtons(eButtonPresentation presentation)
{
    bool const replaying = presentation == BUTTONS_REPLAY_SELECTED || presentation == BUTTONS_REPLAY_DISABLED;
    // An open book overrides requests for the ordinary console. ShowBookConsole calls back in here
    // with one of the two replay presentations, for which this test is false, so the recursion
    // ends after one level.
    if (!replaying && IsScrapbookDialogShown()) {
        ShowBookConsole();
        return;
    }
    switch (presentation) {
    case BUTTONS_PLAY:
        Hide(m_BonusButton);
        Hide(m_ReplayButton);
        Show(m_PlayButton, true);
        SparkleBonusButton();
        // While m_Scrapbook is null the scrapbook button keeps the state it had.
        if (m_Scrapbook && !IsScrapbookDialogShown())
            UpdateScrapbookButton(true, AtLeastOneKeepsakeHasBeenCollected());
        break;
    case BUTTONS_REPLAY:
        Hide(m_PlayButton);
        Hide(m_BonusButton);
        // Changes visibility alone; whether the button is enabled stays as the last Show left it.
        if (m_ReplayButton)
            m_ReplayButton->SetVisible(true);
        break;
    case BUTTONS_BONUS:
        Hide(m_PlayButton);
        Hide(m_ReplayButton);
        // The bonus button is not shown directly here: the sparkle script receives it, and runs
        // just when the bonus round is really due.
        SparkleBonusButton();
        break;
    case BUTTONS_REPLAY_SELECTED:
    case BUTTONS_REPLAY_DISABLED:
        Hide(m_PlayButton);
        Hide(m_BonusButton);
        if (m_ReplayButton) {
            // With the book visible, the replay button is linked next to the dim instead of going
            // to the top of the scene.
            if (m_Scrapbook && m_Scrapbook->IsVisible() && m_Dim)
                Orv2::GameTree::LinkNodeAfter(m_Dim, m_ReplayButton);
            else
                ToTop(m_ReplayButton);
            // The request is checked again: asking for the selected presentation with no keepsake
            // picked, or while play takes no clicks, still gives a visible but disabled button.
            Show(m_ReplayButton, presentation == BUTTONS_REPLAY_SELECTED && CanReplayFromScrapbook());
        }
        if (presentation == BUTTONS_REPLAY_DISABLED)
            UpdateScrapbookButton(false, false);
        break;
    }
    // Before the first completed round in container 1, Play is offered whatever was requested. For
    // example, BUTTONS_BONUS hides Play in the switch, and this brings it back with m_CurrentRound
    // set to the next round. The replay presentations are exempt, as they belong to the open book.
    if (CurrentContainer() == 1 && GetTotalRoundsCompletedInGame() == 0 && !replaying) {
        m_CurrentRound = GetNextRound();
        Show(m_PlayButton, true);
        Hide(m_BonusButton);
    } else if (SceneVignette::g_EndGameType == SceneVignette::END_GAME_FINISHED) {
        Hide(m_BonusButton);
    }
    // Must stay last: while the key hangs on the cursor, Play and the scrapbook button remain as
    // visible as before but take no use, even if a branch above has just enabled them.
    if (IsShown(m_CursorKey)) {
        if (m_PlayButton)
            m_PlayButton->SetEnabled(false);
        if (m_ScrapbookButton)
            m_ScrapbookButton->SetEnabled(false);
    }
}

// Callers may ask for a visible, enabled button without checking the book first: with the book
// open, (true, true) still ends as hidden and disabled.
void SceneAttic::UpdateScrapbookButton(bool visible, bool enabled)
{
    if (!m_ScrapbookButton)
        return;
    // The button stands for the closed book; the book's close brings it back.
    bool const open = IsScrapbookDialogShown();
    m_ScrapbookButton->SetVisible(visible && !open);
    m_ScrapbookButton->SetEnabled(enabled && !open);
}

void SceneAttic::ShowBookConsole()
{
    UpdateButtons(CanReplayFromScrapbook() ? BUTTONS_REPLAY_SELECTED : BUTTONS_REPLAY_DISABLED);
    // The selected presentation does not touch the scrapbook button, so it is put away here for
    // both outcomes.
    UpdateScrapbookButton(false, false);
}

bool SceneAttic::AtLeastOneKeepsakeHasBeenCollected() const
{
    // The flag matters in container 1 alone; with any other container number the answer is true
    // without looking at it.
    return CurrentContainer() != 1 || m_KeepsakeCollected;
}

// Does nothing unless the bonus round is due: next container unopened, this container's bonus
// round not completed, and exactly NUM_SLOTS rounds done in it. That lets UpdateButtons call it
// for the plain play presentation too. HandleCommand repeats the same condition for
// CMD_UPDATE_CONSOLE_BUTTONS, so a change belongs in both places.
void SceneAttic::SparkleBonusButton()
{
    Varnel5Player const* const player = Player();
    int const c = CurrentContainer();
    if (!player || c < 1 || player->IsContainerOpened(c + 1) || player->HasBonusRoundBeenCompleted(c) ||
        GetNumRoundsCompletedThisContainer() != NUM_SLOTS)
        return;
    PlaySound(SOUND_BONUS_SPARKLE);
    Script(SCRIPT_BONUS_BUTTON_SPARKLE, {m_BonusButton, this});
    Script(SCRIPT_DELAY_ENABLE_SCRAPBOOK_BUTTON, {m_ScrapbookButton, this});
}

// One gate for Play, Play Again and the book's replay: refused until play is allowed, once the
// attic is being left, and while a keepsake is flying.
bool SceneAttic::PlayTakesClicks() const
{
    if (!m_PlayAllowed || m_Leaving || IsShown(m_FlyingKeepsake))
        return false;
    // After the finished ending, clicks count again once the table containers' rounds are
    // complete. If the product is n, a total of n - 1 is refused and n is accepted.
    return SceneVignette::g_EndGameType != SceneVignette::END_GAME_FINISHED ||
           GetTotalRoundsCompletedInGame() > NUM_TABLE_CONTAINERS * NUM_SLOTS - 1;
}

// The cast gives no book when m_Scrapbook is null, and the dialog check rules out a book that has
// closed itself but is still held by the member.
bool SceneAttic::CanReplayFromScrapbook() const
{
    auto const* const book = Orv2::CheckCast<DialogScrapbook>(m_Scrapbook.Get());
    return book && IsScrapbookDialogShown() && book->GetPickedKeepsake() && PlayTakesClicks();
}

// StartRound is reached just when the replay is permitted, and the attic state changes after it
// succeeds, so a false result leaves the state as it was.
bool SceneAttic::StartScrapbookReplay(Orv2::UTF8String const& location, unsigned int round)
{
    // The book's second click and Play Again are two ways to the same replay: one rule for both.
    if (!CanReplayFromScrapbook() || !StartRound(location, round, PLAY_MODE_STORY))
        return false;
    SetAtticState(ATTIC_REPLAY_FROM_SCRAPBOOK);
    return true;
}

// Shared by the play, replay and bonus buttons, and it does not look at which was clicked: the
// open book, the current round and the container decide what starts.
void SceneAttic::OnClickPlay(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const attic = Orv2::CheckCast<SceneAttic>(target);
    if (!attic || !attic->PlayTakesClicks())
        return;
    if (attic->m_ScrapbookShown) {
        // The book stays open over the attic until its round is on the way.
        if (!attic->StartRound(g_SelectedKeepsakeName, static_cast<unsigned int>(g_SelectedLocationRoundNumber),
                               PLAY_MODE_STORY))
            return;
        // CloseScrapbook stops before choosing the next round and refreshing the titles when this
        // is set, so it has to be raised before the book is told to close.
        g_ClickedReplayButton = true;
        Hide(attic->m_Dim);
        attic->EnableKeepsakesAndButtons(true);
        if (Orv2::SmartPtr<Orv2::Dialog> const scrapbook = attic->m_Scrapbook)
            scrapbook->HandleCommand(CMD_CLOSE_SCRAPBOOK_NO_BUTTON_UPDATE, nullptr);
        SetAtticState(ATTIC_REPLAY_FROM_SCRAPBOOK);
        // Unloading follows the close command, so the book is told to close while its section is
        // still loaded. OnClickScrapbook names the section to the resource manager again for the
        // next opening.
        if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
            resources->UnloadSection(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
        return;
    }
    // The final container has no slot to select: Play leads on to its round.
    if (attic->m_CurrentRound == BONUS_ROUND || CurrentContainer() == FINAL_CONTAINER)
        attic->StartBonusGame();
    else
        attic->StartRound(g_SelectedKeepsakeName, static_cast<unsigned int>(g_SelectedLocationRoundNumber),
                          PLAY_MODE_STORY);
}

// Each title part is created when its member is null, so a repeated call adds no duplicates.
void SceneAttic::CreateConsoleTitles()
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // Without a resource manager the labels are still created, with a null font.
    auto const font = [resources](char const* id) {
        return resources ? Orv2::CheckCast<Orv2::Font>(resources->GetResource(id, SECTION_SCENE_ATTIC)) : nullptr;
    };
    if (m_TitleLabel.IsNull()) {
        m_TitleLabel = new Orv2::Label(font(FONT_TITLE), Constant(POSITION_TITLE_X), Constant(POSITION_TITLE_Y),
                                       TITLE_WIDTH, TITLE_HEIGHT, Orv2::TEXTWRAP_AUTOWIDTH);
        m_TitleLabel->SetAnchorPoint(Orv2::ANCHOR_TOP);
        ToTop(m_TitleLabel);
    }
    if (m_TitleSeparator.IsNull()) {
        m_TitleSeparator = AddSprite(new Orv2::Sprite(Constant(POSITION_TITLESEPARATOR_X),
                                                      Constant(POSITION_TITLESEPARATOR_Y), Picture(IMAGE_TITLE_SEPARATOR)));
        m_TitleSeparator->SetAnchorPoint(Orv2::ANCHOR_TOPLEFT);
        // Starts hidden; UpdateTitles hands it to its fade-in script when the titles are to
        // appear.
        m_TitleSeparator->SetVisible(false);
    }
    if (m_RoundLabel.IsNull()) {
        m_RoundLabel = new Orv2::Label(font(FONT_ROUND), Constant(POSITION_ROUNDTITLE_X), Constant(POSITION_ROUNDTITLE_Y),
                                       TITLE_WIDTH, TITLE_HEIGHT, Orv2::TEXTWRAP_AUTOWIDTH);
        m_RoundLabel->SetAnchorPoint(Orv2::ANCHOR_TOP);
        ToTop(m_RoundLabel);
    }
}

void SceneAttic::SetAtticTitleText()
{
    // The list is built in full before the loop begins, so both texts are fetched before either
    // label changes.
    for (auto const& [label, text] : {std::pair<Orv2::Label*, std::string>(m_TitleLabel, GetSelectedLocationTitle()),
                                      std::pair<Orv2::Label*, std::string>(m_RoundLabel, GetSelectedRoundTitle())}) {
        if (!label)
            continue;
        label->SetText(text);
        label->Update();
    }
}

// Runs the title animation without setting any text. A reset, a new container or the end sequence
// gets none, and without the separator there is no point to centre the sparkle on.
void SceneAttic::UpdateTitles()
{
    eAtticEntryState const state = AtticState();
    if (state == ATTIC_RESET || state == ATTIC_NEW_CONTAINER || m_EndSequence || !m_TitleSeparator)
        return;
    // Centre of the separator, which holds because it is anchored at its top left: at x 100 with
    // width 40 the sparkle gets 120.
    float const x = m_TitleSeparator->GetX() + m_TitleSeparator->GetWidth() / 2.0f;
    float const y = m_TitleSeparator->GetY() + m_TitleSeparator->GetHeight() / 2.0f;
    Script(SCRIPT_FADE_IN_CONSOLE_TITLE, {m_TitleLabel});
    Script(SCRIPT_FADE_IN_TITLE_SEPARATOR, {m_TitleSeparator});
    Script(SCRIPT_SPARKLE_WIPE_TITLE, {this, x, y, m_TitleDirection});
    Script(SCRIPT_FADE_IN_CONSOLE_ROUND, {m_RoundLabel});
    // Direction -1 still plays the wipe but without its sound.
    if (m_TitleDirection != -1)
        PlaySound(SOUND_TITLE_ARROW_SPARKLE);
}

// The texts are set before deciding between hiding and animating, so the labels are up to date
// even when they are hidden. In a new or the final container the old texts stay.
void SceneAttic::UpdateConsoleTitles()
{
    if (AtticState() == ATTIC_NEW_CONTAINER || CurrentContainer() == FINAL_CONTAINER)
        return;
    SetAtticTitleText();
    if (SceneVignette::g_EndGameType == SceneVignette::END_GAME_FINISHED || m_EndSequence)
        HideConsoleTitles();
    else
        UpdateTitles();
}

void SceneAttic::FadeTitles()
{
    Script(SCRIPT_FADE_CONSOLE_TITLE, {m_TitleLabel});
    Script(SCRIPT_FADE_TITLE_SEPARATOR, {m_TitleSeparator});
    Script(SCRIPT_FADE_CONSOLE_ROUND, {m_RoundLabel});
}

// Takes the titles away at once, where FadeTitles leaves it to scripts.
void SceneAttic::HideConsoleTitles()
{
    Hide(m_TitleLabel);
    Hide(m_TitleSeparator);
    Hide(m_RoundLabel);
}

void SceneAttic::OnClickScrapbook(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const attic = Orv2::CheckCast<SceneAttic>(target);
    // A click that left the attic in the same input update wins: the book would open over the
    // scene being left and load its pictures through the next one.
    if (!attic || attic->m_Leaving)
        return;
    if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
        resources->WaitingFor(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
    // CloseScrapbook calls PutBonusKeyOnCursor, the counterpart of hiding the key here.
    Hide(attic->m_CursorKey);
    // Done before the wait and the script, so a further click cannot begin a second opening. From
    // here on IsScrapbookOpened answers true, although no dialog exists yet.
    attic->UpdateScrapbookButton(false, false);
    // Only the book's own section: a location queued before it would hold the click for
    // its whole load.
    DialogScrapbook::WaitForSections(DialogScrapbook::SECTION_WAIT_LIMIT_MS, SCRAPBOOK_POLL_MS);
    Script(SCRIPT_OPENING_SCRAPBOOK, {attic});
}

// Second half of the opening, run by CMD_OPEN_SCRAPBOOK. It waits for the sections again, with its
// own polling interval, before the dialog is constructed.
void SceneAttic::DisplayScrapbook()
{
    DialogScrapbook::WaitForSections(DialogScrapbook::SECTION_WAIT_LIMIT_MS, SCRAPBOOK_DISPLAY_POLL_MS);
    m_ScrapbookShown = true;
    // A book closes for good: it leaves the scene's dialogs with its input off and its fade-out
    // and close still queued on it, which run as soon as it is in the tree again. Opened again it
    // would close itself at once, so the scene's open book is taken, or else a new one.
    m_Scrapbook = ConstructDialog(DIALOG_SCRAPBOOK);
    if (m_Scrapbook) {
        ActivateDialog(m_Scrapbook);
        m_Scrapbook->SetLocation(SCRAPBOOK_X, SCRAPBOOK_Y);
        m_Scrapbook->SetExclusive(false);
        m_Scrapbook->SetMovable(false);
    }
    Hide(m_PlayButton);
    if (m_Scrapbook) {
        // The book goes to the top first, because the dim is then placed relative to it.
        ToTop(m_Scrapbook);
        if (m_Dim)
            Orv2::GameTree::LinkNodeBefore(m_Scrapbook, m_Dim);
    }
    if (m_Dim)
        m_Dim->SetVisible(true);
    // Undone by HideDim when the book closes, or by OnClickPlay when a replay starts; another way
    // of closing the book must do the same or the attic stays disabled.
    EnableKeepsakesAndButtons(false);
    if (CurrentContainer() != FINAL_CONTAINER)
        PlaySound(SOUND_SCRAPBOOK_OPEN);
}

bool SceneAttic::IsScrapbookDialogShown() const
{
    // A book that closed itself has left the attic's dialogs but keeps its visible flag.
    if (m_Scrapbook.IsNull() || !m_Scrapbook->IsVisible())
        return false;
    for (Orv2::SmartPtr<Orv2::Dialog> const& dialog : GetDialogs())
        if (dialog == m_Scrapbook)
            return true;
    return false;
}

// Judges by the hidden scrapbook button, not by the dialog, so it is already true while the
// opening script runs. It is also true whenever the button was hidden for another reason; use
// IsScrapbookDialogShown to ask about the book itself.
bool SceneAttic::IsScrapbookOpened() const
{
    return m_ScrapbookButton && !m_ScrapbookButton->IsVisible();
}

// Acts on the current main scene's attic rather than on this, and does nothing when another scene
// is current.
void SceneAttic::CloseScrapbook(bool flag)
{
    SceneAttic* const attic = CurrentAttic();
    if (!attic)
        return;
    attic->m_ScrapbookShown = false;
    // Play Again belongs to the open book; it stands where the scrapbook button comes back.
    Hide(attic->m_ReplayButton);
    HideDim();
    attic->PutBonusKeyOnCursor();
    Script(SCRIPT_CLOSING_SCRAPBOOK, {attic->m_ScrapbookButton, flag ? 1 : 0, attic});
    attic->m_ScrapbookWasClosed = true;
    // A replay has already chosen its round, so moving on to the next one would replace that
    // choice.
    if (g_ClickedReplayButton)
        return;
    // The next round is settled first, so that the titles refreshed after it can show it.
    attic->UpdateToNextContainerRoundToBePlayed();
    attic->UpdateConsoleTitles();
}

void SceneAttic::HideDim()
{
    SceneAttic* const attic = CurrentAttic();
    if (!attic)
        return;
    Hide(attic->m_Dim);
    attic->EnableKeepsakesAndButtons(true);
}

// Fills a single pixel with DIM_COLOR and stretches it over the scene, leaving out the console's
// height. A window of 800 by 600 with a console of 100 gives a dim of 800 by 500.
void SceneAttic::CreatePartialDim()
{
    if (m_Dim)
        return;
    Orv2::Renderer* const renderer = Orv2::Renderer::g_Instance;
    Orv2::Image* const pixel = renderer ? renderer->CreateImageManaged(1, 1, 1, 1) : nullptr;
    if (pixel && pixel->Lock(false)) {
        if (unsigned int* const data = pixel->GetPixelData())
            *data = DIM_COLOR;
        pixel->Unlock();
    }
    // The sprite is created even if the image could not be made or locked, so m_Dim is set and a
    // second call returns early.
    m_Dim = AddSprite(new Orv2::Sprite(0.0f, 0.0f, pixel));
    m_Dim->SetVisible(false);
    Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance;
    // Without a window the scene's own size is used.
    float const width = window ? static_cast<float>(window->GetWidth()) : GetWidth();
    float const height = window ? static_cast<float>(window->GetHeight()) : GetHeight();
    m_Dim->SetDimension(width, height - CONSOLE_HEIGHT);
}

void SceneAttic::ShowTutorial(char const* message, char const* command, Orv2::Image* picture)
{
    // A tutorial the scripts delayed may fall due after the player left for a round: the box
    // would be listed in the round, which never shows it, and drawn over the attic on its way out.
    if (CurrentAttic() != this || m_Leaving)
        return;
    // The header and message are looked up from their keys here, while command is handed on
    // unchanged. A null picture means a box with text alone.
    DialogMedium* const box =
        DialogMedium::CreateMediumDialog(Text(TEXT_HOW_TO_PLAY_HEADER), Text(message), true, command, std::string(),
                                         std::string(), DIALOG_MEDIUM);
    if (!box)
        return;
    if (picture)
        box->SetGraphic(picture, 0);
    ActivateDialog(box);
}

void SceneAttic::SayWhyNoWayOut(eWayOut way)
{
    if (CurrentAttic() != this)
        return;
    if (way == WAY_OUT_MAIN_MENU) {
        // Without a menu to go back to, the button still leads out: out of the game, if the
        // player wants it, as the quit question does.
        if (DialogYesNo* const question =
                DialogYesNo::CreateYesNoDialog(TEXT_CANT_OPEN_MAIN_MENU, TEXT_CANT_LEAVE_HEADER, nullptr,
                                               &Orv2::Application::QuitApp_Callback, nullptr, nullptr, this))
            ActivateDialog(question);
        return;
    }
    // Any way out other than the story pages or the trophy room gets the message about the round.
    char const* const message = way == WAY_OUT_STORY_PAGES    ? TEXT_CANT_OPEN_STORY_PAGES
                                : way == WAY_OUT_TROPHY_ROOM ? TEXT_CANT_OPEN_TROPHY_ROOM
                                                             : TEXT_CANT_START_ROUND;
    if (DialogMedium* const box = DialogMedium::CreateMediumDialog(Text(TEXT_CANT_LEAVE_HEADER), Text(message), true,
                                                                   CMD_CLOSE_CANT_LEAVE, std::string(),
                                                                   std::string(), DIALOG_MEDIUM))
        ActivateDialog(box);
}

// Takes the delayed steps by name. Commands can arrive after the situation has changed, so several
// branches check the state again before acting. A name that matches nothing is ignored.
void SceneAttic::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    if (command == CMD_OPEN_SCRAPBOOK) {
        // The opening's animation ends after the player may have left the attic.
        if (m_Leaving)
            return;
        PlaySound(SOUND_OPEN_SCRAPBOOK, DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
        DisplayScrapbook();
    } else if (command == CMD_DELAY_UPDATE_BUTTON || command == CMD_DELAY_UPDATE_PLAY_BUTTONS) {
        UpdateButtons(BUTTONS_PLAY);
    } else if (command == CMD_DELAY_SCRAPBOOK_BUTTON_UPDATE) {
        UpdateScrapbookButton(true, true);
    } else if (command == CMD_ENABLE_BONUS_BUTTON) {
        if (m_BonusButton)
            m_BonusButton->SetEnabled(true);
    } else if (command == CMD_DIALOG_KEEPSAKE_BUTTONS) {
        ShowTutorial(TEXT_HOW_TO_PLAY_KEEPSAKE_BUTTONS, CMD_CLOSE_KEEPSAKE_TUTORIAL, nullptr);
        // Set even when ShowTutorial returned without a box; otherwise PlayTakesClicks would go on
        // refusing every click.
        m_PlayAllowed = true;
    } else if (command == CMD_DIALOG_SCRAPBOOK) {
        // A player who has opened the book already has found it; the box would hold the open book.
        if (IsScrapbookOpened())
            return;
        ShowTutorial(TEXT_HOW_TO_PLAY_SCRAPBOOK, CMD_CLOSE_TUTORIAL, nullptr);
        UpdateScrapbookButton(true, true);
    } else if (command == CMD_UPDATE_CONSOLE_BUTTONS) {
        Varnel5Player const* const player = Player();
        int const c = CurrentContainer();
        if (!player || c < 1)
            return;
        if (!player->IsContainerOpened(c + 1) && !player->HasBonusRoundBeenCompleted(c) &&
            GetNumRoundsCompletedThisContainer() == NUM_SLOTS) {
            Script(SCRIPT_DELAY_ENABLE_SCRAPBOOK_BUTTON, {m_ScrapbookButton, this});
            UpdateButtons(BUTTONS_BONUS);
        } else {
            UpdateButtons(BUTTONS_PLAY);
        }
    } else if (command == CMD_DELAY_BONUS_BUTTON_UPDATE) {
        UpdateButtons(BUTTONS_BONUS);
    } else if (command == CMD_DELAY_SELECTED_KEEPSAKE) {
        DelaySelectedKeepsake();
    } else if (command == CMD_SET_SELECTED_KEEPSAKE) {
        SetSelectedKeepsake();
    } else if (command == CMD_CONTAINER_OPENING) {
        int const c = CurrentContainer();
        // Containers count from 1 and the array from 0, so container 3 is m_Containers[2]. A
        // number out of range gives null and the command does nothing.
        if (KeepsakeContainer* const container = c >= 1 && c <= NUM_CONTAINERS ? m_Containers[c - 1].Get() : nullptr) {
            container->SetAlpha(1.0f);
            container->SetCurrentFrame(1);
        }
    } else if (command == CMD_TUTORIAL_KEEPSAKE_BUTTONS) {
        // Once play is allowed the tutorial is not scheduled again.
        if (CurrentContainer() == 1 && !m_PlayAllowed)
            Script(SCRIPT_DELAY_KEEPSAKE_BUTTONS_DIALOG, {this});
    } else if (command == CMD_SHAKE_SCRAPBOOK) {
        Script(SCRIPT_SHAKE_SCRAPBOOK_BUTTON, {m_ScrapbookButton});
        PlaySound(SOUND_SHAKE_SCRAPBOOK);
    } else if (command == CMD_UPDATE_Z_ORDER) {
        // Slots that have reached the winning score are passed over, as are slots without a
        // button.
        for (int a = 0; a < NUM_SLOTS; ++a)
            if (m_SlotScore[a] < WINNING_SCORE && m_SmallButtons[a])
                Script(SCRIPT_FADE_IN_KEEPSAKE_BUTTON, {m_SmallButtons[a], m_Containers[a]});
    } else if (command == CMD_UPDATE_CONSOLE_TITLES) {
        // The selection is set before the titles are refreshed, as their texts describe the
        // selected location and round.
        SetSelectedKeepsake();
        UpdateConsoleTitles();
    } else if (command == CMD_START_BONUS_GAME) {
        // The round may have changed since the command was sent, so the bonus game starts just if
        // it is still the current one.
        if (m_CurrentRound == BONUS_ROUND)
            StartBonusGame();
    } else {
        // Each slot has its own hide command, and the position of the matching name in the array
        // is the slot to fade out.
        for (unsigned int a = 0; a < NUM_SLOTS; ++a)
            if (command == CMD_HIDE_KEEPSAKE_LOCATION[a])
                FadeOutKeepsakeLocation(a);
    }
}

} // namespace Varnel5
