/*
 * Runs the scrapbook: it opens on the current page, turns pages, and leaves either by closing or
 * for the trophy room. The page number and the previous one are static, so they outlive a single
 * dialog; SetCurrentScrapbookPage records a change and TurnPage then rebuilds what is shown. Page
 * parts are created on demand, hidden together by HideAll and updated for the new page. Some steps
 * pass through Lua scripts that wait and answer through HandleCommand, so work begun in one method
 * may finish there later, unless the book has been closed meanwhile.
 */
#include "source/dialogs/DialogScrapbook.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Font.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceObject.h"
#include "engine/script/Lua.h"
#include "engine/sound/Sound.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneVignette.h"

#include <algorithm>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogScrapbook", &DialogScrapbook::OnData);

// The book's middle, in its own coordinates: which half a page object lies in.
float const HALF_BOOK_X = 300.0f;
int const FADE_DELAY_FIRST_MS = 150;
int const FADE_DELAY_SECOND_MS = 275;
float const PAGE_FLIP_X = -40.0f;
float const HIDDEN_ICON_X = 900.0f;
float const HIDDEN_ICON_Y = 900.0f;
float const TITLE_WIDTH = 200.0f;
float const TITLE_HEIGHT = 30.0f;
// Title and icon share the left page, centred on TITLE_CENTRE_X for an icon of TITLE_ICON_WIDTH.
float const TITLE_CENTRE_X = 170.0f;
// The width assumed when centring; the icon's real width is used only to place the title beside
// it.
float const TITLE_ICON_WIDTH = 43.0f;
float const TITLE_ICON_Y = 10.0f;
float const TITLE_Y = 9.0f;
float const TITLE_GAP = 2.0f;

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("DialogScrapbook: " + text + "\n", std::string());
}

} // namespace

// Shared by all instances, so a newly built dialog opens on the page that was set last.
unsigned int DialogScrapbook::g_CurrentScrapbookPage = 1;
unsigned int DialogScrapbook::m_PreviousPage = 1;
unsigned int DialogScrapbook::m_FirstChangedTab = 1;
unsigned int DialogScrapbook::m_LastChangedTab = 1;

// The close button may be absent from the layout, hence the null checks elsewhere. It starts
// hidden and disabled; CMD_DELAY_CLOSE_BUTTON_ENABLED brings it on once the book is open.
DialogScrapbook::DialogScrapbook(Orv2::AbstractProperty* description) : DialogVarnel5(description)
{
    m_CloseButton = Orv2::CheckCast<Orv2::Button>(FindLayoutChild(BUTTON_CLOSE_SCRAPBOOK));
    if (!m_CloseButton)
        return;
    m_CloseButton->SetAnchorPoint(Orv2::ANCHOR_TOPLEFT);
    m_CloseButton->SetCommand(CMD_CLOSE_VIA_CLOSE_BUTTON);
    m_CloseButton->SetTargetAndMethod(this, &Orv2::Dialog::HandleCommand_Callback);
    m_CloseButton->SetEnabled(false);
    m_CloseButton->SetVisible(false);
}

DialogScrapbook::~DialogScrapbook() = default;

Orv2::BaseObject* DialogScrapbook::OnData(Orv2::AbstractProperty* data)
{
    return new DialogScrapbook(data);
}

// Only records the change and draws nothing. TurnPage reads both values afterwards, so this must
// come first; calling it twice in between loses the page that is really on show.
void DialogScrapbook::SetCurrentScrapbookPage(unsigned int page)
{
    m_PreviousPage = g_CurrentScrapbookPage;
    g_CurrentScrapbookPage = page;
}

// Returns true once the loader no longer awaits the book's section, and false when limitMs runs
// out first. The limit is tested between steps, so a single long load can overrun it.
bool DialogScrapbook::WaitForSections(unsigned int limitMs, unsigned int pollMs)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (!resources || !resources->WaitingFor(SECTION_DIALOG_SCRAPBOOK))
        return true;
    unsigned int const start = Orv2::Platform::GetMilliseconds();
    // The loader takes awaited sections in the order they were asked for: a location queued
    // before the book would hold the click for its whole load. The book's own objects are
    // loaded here instead, those the loader has already done being skipped; meanwhile the
    // loader is held after its current step, since it would take its step lock again as soon
    // as it let it go.
    if (Orv2::ResourceSection* const section = resources->GetSection(SECTION_DIALOG_SCRAPBOOK)) {
        bool const loading = resources->IsLoadingEnabled();
        resources->SetLoadingEnabled(false);
        for (auto const& entry : section->GetObjects()) {
            // Leaving the loop here still restores the loader below; if the section is then still
            // awaited, the second loop reports the timeout on its first pass.
            if (Orv2::Platform::GetMilliseconds() - start >= limitMs)
                break;
            if (!entry.second->IsLoaded())
                resources->GetResourceObject(entry.first, SECTION_DIALOG_SCRAPBOOK);
        }
        // Puts back the former setting rather than plain true, so a loader that was held before
        // the call stays held.
        resources->SetLoadingEnabled(loading);
    }
    while (resources->WaitingFor(SECTION_DIALOG_SCRAPBOOK)) {
        // Unsigned subtraction stays right when the counter wraps: a start of 4294967290 and a
        // reading of 10 give 16 ms.
        unsigned int const waited = Orv2::Platform::GetMilliseconds() - start;
        if (waited >= limitMs) {
            Report("the section \"" + std::string(SECTION_DIALOG_SCRAPBOOK) + "\" has not loaded after " +
                   std::to_string(waited) + " ms; the book opens without waiting for it any longer");
            return false;
        }
        Orv2::Platform::Sleep(pollMs);
    }
    return true;
}

// Searches the components node instead of the whole dialog, so the nodes this class adds as direct
// children are not what it looks through. Null when there is no such node or no match.
Orv2::GameNode* DialogScrapbook::FindLayoutChild(std::string const& name) const
{
    Orv2::GameNode const* const components = GetComponentsNode();
    return components ? components->GetChild(name, true) : nullptr;
}

// Null unless the attic is the scene now running; FindAtticScene looks it up by name instead,
// whichever scene is current.
SceneAttic* DialogScrapbook::CurrentAttic()
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    return manager ? Orv2::CheckCast<SceneAttic>(manager->GetCurrentMainScene()) : nullptr;
}

SceneAttic* DialogScrapbook::FindAtticScene()
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    return manager ? Orv2::CheckCast<SceneAttic>(manager->GetScene(SCENE_ATTIC)) : nullptr;
}

// Staggers the two halves of the book in the direction of the turn. Turning back (direction 1), a
// node at x 100 gets 150 ms and one at x 400 gets 275 ms; turning forward swaps the two. A null
// node counts as right.
int DialogScrapbook::FadeDelay(Orv2::GameNode const* node) const
{
    bool const left = node && node->GetX() < HALF_BOOK_X;
    if (m_TurnDirection == 1)
        return left ? FADE_DELAY_FIRST_MS : FADE_DELAY_SECOND_MS;
    return left ? FADE_DELAY_SECOND_MS : FADE_DELAY_FIRST_MS;
}

void DialogScrapbook::FadeIn(Orv2::GameNode* node) const
{
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance; lua && node)
        lua->Call(SCRIPT_FADE_IN, node, FadeDelay(node));
}

void DialogScrapbook::FadeOut(Orv2::GameNode* node) const
{
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance; lua && node)
        lua->Call(SCRIPT_FADE_OUT, node, FadeDelay(node));
}

// Links the node just before the flip picture among its siblings, so the turning page covers it.
// Does nothing until OnActivate has made that picture.
void DialogScrapbook::PlaceBehindPageFlip(Orv2::GameNode* node)
{
    if (node && !m_PageFlip.IsNull())
        Orv2::GameTree::LinkNodeBefore(m_PageFlip, node);
}

void DialogScrapbook::PlaceInFrontOfPageFlip(Orv2::GameNode* node)
{
    if (node && !m_PageFlip.IsNull())
        Orv2::GameTree::LinkNodeAfter(m_PageFlip, node);
}

void DialogScrapbook::MakeLastChild(Orv2::GameNode* node)
{
    if (node)
        AddChild(node);
}

void DialogScrapbook::OnActivate()
{
    DialogVarnel5::OnActivate();
    m_Closing = false;
    // Made on the first activation and kept for later ones; a missing image still yields a sprite,
    // so the other nodes have something to be ordered against.
    if (m_PageFlip.IsNull()) {
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
        m_PageFlip = new Orv2::Sprite(PAGE_FLIP_X, 0.0f,
                                      resources ? resources->GetImage(IMAGE_PAGE_FLIP, SECTION_DIALOG_SCRAPBOOK)
                                                : nullptr);
        m_PageFlip->SetVisible(false);
    }
    // Must come before TurnPage, which may place the title and its icon next to this node.
    AddChild(m_PageFlip);
    // Forced, because on opening the previous and current page may be equal and TurnPage would
    // otherwise stop before filling the page.
    TurnPage(true, false);
    // At the end of a finished game the delayed close button is not requested from here.
    if (SceneVignette::g_EndGameType == SceneVignette::END_GAME_FINISHED)
        return;
    if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
        lua->Call(SCRIPT_DELAY_CLOSE_BUTTON, this);
}

void DialogScrapbook::OnDeactivate()
{
    if (m_CloseButton) {
        // Clears what is left of the click that closed the book and disables the button, so that
        // the next opening waits for the script's command again.
        m_CloseButton->ResetInputState();
        m_CloseButton->SetEnabled(false);
    }
    HideAll();
    DialogVarnel5::OnDeactivate();
}

void DialogScrapbook::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    if (command == CMD_CLOSE_VIA_CLOSE_BUTTON || command == CMD_CLOSE || command == CMD_CLOSE_NO_BUTTON_UPDATE) {
        Close(command);
    } else if (command == CMD_OPEN_TROPHY_ROOM) {
        StartTrophyRoom();
    } else if (m_Closing) {
        // The scripts answer after their delays: a round may have started and freed the
        // book's sections meanwhile, and a picture asked for now would load them again.
        return;
    } else if (command == CMD_DELAY_UPDATE_TITLE_AND_ICON) {
        UpdateTitle();
        UpdateTitleIcon();
        SetLocationsForTitleAndTitleIcon();
    } else if (command == CMD_DELAY_PAGE_ICON) {
        if (m_TitleIcon.IsNull())
            return;
        // The icon follows the page that is current when the answer arrives, not the one current
        // when the script was started; the title likewise uses the text last stored in
        // m_PageTitleText.
        SetTitleIconImage();
        MakeLastChild(m_TitleIcon);
        m_TitleIcon->SetVisible(true);
    } else if (command == CMD_DELAY_PAGE_TITLE) {
        if (m_Title.IsNull())
            return;
        m_Title->SetText(m_PageTitleText.GetBytes());
        MakeLastChild(m_Title);
        m_Title->Update();
        m_Title->SetVisible(true);
    } else if (command == CMD_DELAY_CLOSE_BUTTON_ENABLED) {
        if (m_CloseButton) {
            m_CloseButton->SetEnabled(true);
            m_CloseButton->SetVisible(true);
        }
    }
}

void DialogScrapbook::Close(std::string const& command)
{
    // The attic reads the flag as it closes the book: only the close button's own close
    // lets it move on to the next round, whatever a replay set before.
    SceneAttic::g_ClickedReplayButton = command != CMD_CLOSE_VIA_CLOSE_BUTTON;
    // Set before the fade begins, so script answers that arrive during it are dropped by
    // HandleCommand.
    m_Closing = true;
    // The attic's own book state and dimming are touched only while it is the running scene; the
    // fade below happens either way.
    if (CurrentAttic()) {
        SceneAttic::CloseScrapbook(command != CMD_CLOSE_NO_BUTTON_UPDATE);
        SceneAttic::HideDim();
    }
    CreateStandardHideAnimation();
    Varnel5Action(this, nullptr);
}

// Returns whether the move to the trophy room went ahead. The steps are wrapped in a lambda so
// that the attic can decide whether to run them; without an attic they run directly.
bool DialogScrapbook::StartTrophyRoom()
{
    auto const enter = [] {
        Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
        if (!manager)
            return false;
        if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance)
            resources->WaitingFor(SECTION_SCENE_TROPHY);
        Orv2::Scene* const scene = manager->CreateScene(SCENE_TROPHY, std::string());
        // Checked before the transition is created, so a missing scene leaves the present one
        // undisturbed.
        if (!scene) {
            Report(std::string("no scene \"") + SCENE_TROPHY + "\" to leave for");
            return false;
        }
        manager->CreateSceneTransition(TRANSITION_DEFAULT);
        manager->EnterScene(scene);
        return true;
    };
    // The attic's visit leaves once: a click that took it elsewhere in the same input update wins.
    SceneAttic* const attic = FindAtticScene();
    return attic ? attic->LeaveBy(WAY_OUT_TROPHY_ROOM, enter) : enter();
}

bool DialogScrapbook::OnMouseLeftDown(Orv2::MouseMessageData const& mouse)
{
    // A click that puts away the enlarged picture ends here, so it cannot also hit a keepsake or
    // the trophy button beneath it.
    if (HideLargePictureFrame())
        return true;
    KeepsakeClicked(mouse.x, mouse.y);
    // The hit test is done by hand and needs the button to be visible, since HideAll hides it
    // without removing it.
    if (!m_TrophyButton.IsNull() && m_TrophyButton->IsVisible() && m_TrophyButton->IsInside(mouse.x, mouse.y))
        HandleCommand(CMD_OPEN_TROPHY_ROOM, nullptr);
    return Orv2::Dialog::OnMouseLeftDown(mouse);
}

// Brings the book to g_CurrentScrapbookPage. With force it refills the page even if the number is
// unchanged; with animate it plays the sound and the flip for a real change. The parts are created
// before the early return, so they exist even when nothing is turned.
void DialogScrapbook::TurnPage(bool force, bool animate)
{
    unsigned int const previous = m_PreviousPage;
    unsigned int const current = g_CurrentScrapbookPage;
    // The tabs touched by the turn, as a range in ascending order: going from page 5 to page 2
    // gives 2 to 5.
    m_FirstChangedTab = std::min(previous, current);
    m_LastChangedTab = std::max(previous, current);
    if (animate && previous != 0 && previous != current) {
        if (Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance) {
            if (auto* const sound =
                    Orv2::CheckCast<Orv2::Sound>(resources->GetResource(SOUND_PAGE_TURN, SECTION_DIALOG_SCRAPBOOK)))
                sound->PlaySample(1.0f, 0.0f, 1.0f, false);
        }
        Orv2::Lua* const lua = Orv2::Lua::g_Instance;
        if (previous < current) {
            if (lua)
                lua->Call(SCRIPT_FLIP_RIGHT);
            // Direction 0 means towards higher pages and 1 towards lower ones. It must be set
            // before HideAll and UpdateTitle, whose fades and stacking depend on it.
            m_TurnDirection = 0;
        } else {
            if (lua)
                lua->Call(SCRIPT_FLIP_LEFT);
            m_TurnDirection = 1;
        }
        // Marks the turn as done, so a repeated unforced call stops early. The local copy keeps
        // the old number, so this call still goes on.
        m_PreviousPage = current;
    }
    CreateTabs();
    CreateTabIcons();
    CreatePageEdges();
    CreatePageSeparators();
    CreateTitle();
    CreateTitleIcon();
    CreateLargePictureFrame();
    if (!force && previous == current)
        return;
    // A page the round scenes never set would index past the tables.
    if (current < 1 || current > NUM_PAGES) {
        Report("no page " + std::to_string(current) + " in the book");
        return;
    }
    HideAll();
    UpdatePageSeparators();
    // On an animated forward turn the title waits for the script, whose command makes the same
    // three calls as the other branch.
    if (animate && m_TurnDirection == 0) {
        if (Orv2::Lua* const lua = Orv2::Lua::g_Instance)
            lua->Call(SCRIPT_DELAY_TITLE_AND_ICON, this);
    } else {
        UpdateTitle();
        UpdateTitleIcon();
        SetLocationsForTitleAndTitleIcon();
    }
    UpdateTabsAndTabIcons();
    ReorderTabsAndIcons();
    // The appendix has its own keys, picture frames and totals; the other pages show keepsakes and
    // stars, whose locations and states are worked out before the sprites are made.
    if (current == APPENDIX_PAGE) {
        CreateBonusKeys();
        CreatePictureFrames();
        UpdateAppendixText();
        UpdateBonusKeys();
        UpdatePowerPieceGameTotals();
        ShowSpecialPieceAssets();
        ShowAppendixTitles();
        ShowTrophyButton();
    } else {
        GetKeepsakeLocations();
        CalcKeepsakeAndStarStates();
        CreateKeepsakesAndButtons();
        CreateKeepsakeSilhouettes();
        CreateStars();
        CreateSpecialPieceText();
        UpdateKeepsakeStates();
        UpdateKeepsakeSilhouettes();
        UpdatePowerPieceLocationText();
        ShowSpecialPieceAssets();
    }
    ShowAppendixTitles();
    if (current != APPENDIX_PAGE)
        UpdateStars();
    if (SceneAttic* const attic = FindAtticScene())
        attic->UpdateButtons(BUTTONS_REPLAY_DISABLED);
}

// Hides the page's parts but keeps the objects for the next turn. The title and its icon are the
// exception: they fade through the script instead of vanishing at once.
void DialogScrapbook::HideAll()
{
    for (auto const& star : m_Stars) {
        if (!star.IsNull())
            star->SetVisible(false);
    }
    for (Orv2::Button* const tab : m_RightTabs) {
        if (tab)
            tab->SetVisible(false);
    }
    HideTabIcons();
    FadeOut(m_Title);
    FadeOut(m_TitleIcon);
    // Both arrays hold NUM_ROUNDS entries, so one loop serves them; the list stores pointers to
    // them, not copies.
    for (auto const* keepsakes : {m_Keepsakes, m_Silhouettes}) {
        for (int r = 0; r < NUM_ROUNDS; ++r) {
            if (keepsakes[r].IsNull())
                continue;
            keepsakes[r]->SetVisible(false);
            keepsakes[r]->Reset();
        }
    }
    HideSpecialPieceText();
    HideSpecialPieceAssets();
    HideAppendixTitles();
    HidePageEdges();
    HidePageSeparators();
    HideBonusKeys();
    HideTrophyButton();
    HidePictureFrames();
    if (!m_LargePictureFrame.IsNull())
        m_LargePictureFrame->SetVisible(false);
}

void DialogScrapbook::CreateTitle()
{
    if (!m_Title.IsNull())
        return;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // The font belongs to the attic's section, not the book's, so WaitForSections does not cover
    // it.
    auto* const font =
        resources ? Orv2::CheckCast<Orv2::Font>(resources->GetResource(FONT_TITLE, SECTION_SCENE_ATTIC)) : nullptr;
    m_Title = new Orv2::Label(font, 0.0f, 0.0f, TITLE_WIDTH, TITLE_HEIGHT, Orv2::TEXTWRAP_AUTOWIDTH);
    m_Title->SetAnchorPoint(Orv2::ANCHOR_TOPLEFT);
}

void DialogScrapbook::CreateTitleIcon()
{
    if (!m_TitleIcon.IsNull())
        return;
    // The layout lends only its picture for the current page. The icon itself is a separate
    // sprite, made once, hidden and placed far out until its location is set.
    auto const* const layoutIcon =
        Orv2::CheckCast<Orv2::Sprite>(FindLayoutChild(ICON_PREFIX + std::to_string(g_CurrentScrapbookPage)));
    m_TitleIcon = new Orv2::Sprite(HIDDEN_ICON_X, HIDDEN_ICON_Y, layoutIcon ? layoutIcon->GetImage() : nullptr);
    m_TitleIcon->SetVisible(false);
}

// Needs the title made by CreateTitle. Turning back, the text is set and faded in at once;
// otherwise it is stored and shown when CMD_DELAY_PAGE_TITLE arrives.
void DialogScrapbook::UpdateTitle()
{
    std::string const key = g_CurrentScrapbookPage == APPENDIX_PAGE
                                ? std::string(TEXT_APPENDIX)
                                : SceneAttic::GetLocationNameKey(static_cast<int>(g_CurrentScrapbookPage));
    m_PageTitleText = Orv2::UTF8String(Orv2::BasicProperties::GetString(key));
    if (m_TurnDirection == 1) {
        m_Title->SetText(m_PageTitleText.GetBytes());
        PlaceInFrontOfPageFlip(m_Title);
        m_Title->Update();
        FadeIn(m_Title);
    } else if (Orv2::Lua* const lua = Orv2::Lua::g_Instance) {
        lua->Call(SCRIPT_DELAY_PAGE_TITLE, m_Title, this);
    }
}

void DialogScrapbook::UpdateTitleIcon()
{
    if (m_TurnDirection == 1) {
        SetTitleIconImage();
        PlaceBehindPageFlip(m_TitleIcon);
        FadeIn(m_TitleIcon);
    } else if (Orv2::Lua* const lua = Orv2::Lua::g_Instance) {
        lua->Call(SCRIPT_DELAY_PAGE_ICON, m_TitleIcon, this);
    }
}

void DialogScrapbook::SetTitleIconImage()
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    Orv2::Image* const image =
        resources ? resources->GetImage(ICON_PREFIX + std::to_string(g_CurrentScrapbookPage), SECTION_DIALOG_SCRAPBOOK)
                  : nullptr;
    // Without its picture the icon keeps the one it has rather than show nothing in its place.
    if (image)
        m_TitleIcon->SetImage(image);
    else
        Report("no picture for the icon of page " + std::to_string(g_CurrentScrapbookPage));
}

// Centres the pair on TITLE_CENTRE_X. For a title 100 wide, left is 170 - 143 / 2 = 98.5; the icon
// goes to 100.5 and, if it is 43 wide, the title to 143.5.
void DialogScrapbook::SetLocationsForTitleAndTitleIcon()
{
    float const left = TITLE_CENTRE_X - (m_Title->GetWidth() + TITLE_ICON_WIDTH) / 2.0f;
    m_TitleIcon->SetLocation(left + TITLE_GAP, TITLE_ICON_Y);
    m_Title->SetLocation(left + m_TitleIcon->GetWidth() + TITLE_GAP, TITLE_Y);
}

Orv2::Label* DialogScrapbook::GetTitle() const
{
    return m_Title;
}

Orv2::Sprite* DialogScrapbook::GetTitleIcon() const
{
    return m_TitleIcon;
}

// Null before the first OnActivate, which creates the picture; the dialog keeps its own reference.
Orv2::Sprite* DialogScrapbook::GetPageFlip() const
{
    return m_PageFlip;
}

} // namespace Varnel5
