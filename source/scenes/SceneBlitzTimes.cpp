/*
 * Shows the best times of one level, either from the local table or from the online ranking, a
 * page of rows at a time. Commands change the level or the view and then call UpdateState, which
 * goes back to the first page, adjusts the switches and loads the list. Local rows are filled at
 * once; online rows and their count are requests held in members, which Tick polls and turns into
 * rows or an error message. Initialize has to run before anything is shown, since it creates the
 * labels and level switches the other methods use without testing them.
 */
#include "source/scenes/SceneBlitzTimes.h"

#include "engine/core/UTF8String.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Font.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/GameSettings.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreRange.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/SettingsManager.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierBlink.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/utils/PlayerNameLabel.h"
#include "source/utils/Varnel5GameSettings.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"

#include <cmath>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SceneBlitzTimes", &SceneBlitzTimes::OnData);

// The level switches in two columns, the rows of rank, name and time in three.
float const SWITCH_COLUMN_WIDTH = 161.0f;
// Twelve switches in two columns make six rows, with tops from 211 to 211 + 5 * 51 = 466.
float const SWITCH_ROW_HEIGHT = 51.0f;
float const SWITCH_LEFT = 63.0f;
float const SWITCH_TOP = 211.0f;
int const SWITCH_COLUMNS = 2;
float const ROW_TOP = 185.0f;
float const ROW_HEIGHT = 25.0f;
// Ranks end at 465 and names begin at 470, which leaves a gap of 5; times grow leftwards from 690.
float const RANK_RIGHT = 465.0f;
float const NAME_LEFT = 470.0f;
float const TIME_RIGHT = 690.0f;
unsigned int const ROW_COLOUR = 0xFFD9B95Fu;
float const MESSAGE_Y = 300.0f;
float const MESSAGE_X_OFFSET = -3.0f;
float const MESSAGE_NARROWING = 50.0f;
float const MESSAGE_HEIGHT = 400.0f;

// A row blinks from full to half alpha and back, for as long as it is shown.
float const BLINK_HIGH = 1.0f;
float const BLINK_LOW = 0.5f;
// One full blink takes 500 + 200 + 500 + 500 = 1700 ms.
int const BLINK_FADE_MS = 500;
int const BLINK_HOLD_LOW_MS = 200;
int const BLINK_HOLD_HIGH_MS = 500;

Orv2::Font* RowFont()
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return resources ? Orv2::CheckCast<Orv2::Font>(
                           resources->GetResource(SceneBlitzTimes::FONT_ROWS, SceneBlitzMenu::SECTION_BLITZ))
                     : nullptr;
}

// For right-aligned labels the anchor moves to the top right corner, so x is the right edge and
// texts of different lengths end on the same line. For the others x is the left edge.
Orv2::Label* AddRowLabel(Orv2::GameNode* scene, float x, float y, Orv2::eAlignH align)
{
    auto* const label = new Orv2::Label(RowFont(), x, y, 0.0f, 0.0f, Orv2::TEXTWRAP_AUTOWIDTH);
    Orv2::GameTree::LinkNodeUnder(scene, label);
    if (align == Orv2::ALIGNH_RIGHT)
        label->SetAnchorPoint(Orv2::ANCHOR_TOPRIGHT);
    label->SetAlignH(align);
    label->SetColor(Orv2::Color(ROW_COLOUR));
    return label;
}

// The nodes looked up here come from the scene or dialog data, which may lack them, so callers
// test the result before use.
template <class T>
T* Find(Orv2::GameNode const* scene, char const* name)
{
    return Orv2::CheckCast<T>(scene->GetChild(name, true));
}

void ShowFrame(Orv2::Sprite* sprite, int frame)
{
    if (sprite)
        sprite->SetCurrentFrame(frame);
}

// An entry of another type carries no blitz time; it yields NO_BLITZ_TIME, which FormatTime shows
// as "--:--".
int TimeOf(Orv2::HighScoreEntry* entry)
{
    auto const* const time = Orv2::CheckCast<Varnel5ScoreEntry>(entry);
    return time ? time->GetTime() : Varnel5Player::NO_BLITZ_TIME;
}

// Covers the control characters below space, DEL with the range 0x80 to 0x9F, and the Unicode line
// and paragraph separators. The no-break space 0xA0 is outside and stays as it is.
bool IsLineBreakOrControl(unsigned long codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

} // namespace

SceneBlitzTimes::SceneBlitzTimes(Orv2::AbstractProperty* description) : SceneVarnel5(description) {}

SceneBlitzTimes::~SceneBlitzTimes() = default;

Orv2::BaseObject* SceneBlitzTimes::OnData(Orv2::AbstractProperty* data)
{
    return new SceneBlitzTimes(data);
}

// Tables are made on first use, so a level nobody has finished still gets an empty table. Returns
// nullptr without a high-score manager or for a level outside 1 to 12, and callers must test for
// that.
Orv2::HighScoreTable* SceneBlitzTimes::GetHighScoreTable(int level)
{
    Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::g_Instance;
    if (!scores || level < 1 || level > NUM_BLITZ_LEVELS)
        return nullptr;
    std::string const name = g_LocationIdentifers[level];
    if (scores->HasHighScoreTable(name))
        return scores->GetHighScoreTable(name);
    // The caller gets a raw pointer: once this local SmartPtr is gone, the table lives on through
    // the manager it was added to.
    Orv2::SmartPtr<Orv2::HighScoreTable> const table(new Orv2::HighScoreTable(LOCAL_TABLE_ENTRIES));
    scores->AddHighScoreTable(name, table);
    return table;
}

// Counts as not allowed when the settings manager or the game settings are absent.
bool SceneBlitzTimes::OnlineScoresAllowed()
{
    Orv2::SettingsManager const* const manager = Orv2::SettingsManager::g_Instance;
    Orv2::GameSettings const* const settings = manager ? manager->GetGameSettings() : nullptr;
    return settings && settings->UseOnlineHighscores();
}

// The optional keeps "no answer" apart from the answer "no": it is empty when the box is not a
// node or has no share switch, and then nothing is stored.
std::optional<bool> SceneBlitzTimes::StoreShareAnswer(Orv2::BaseObject* box)
{
    auto const* const dialog = Orv2::CheckCast<Orv2::GameNode>(box);
    auto const* const choice = dialog ? Find<Orv2::Switch>(dialog, SWITCH_SHARE) : nullptr;
    if (!choice)
        return std::nullopt;
    bool const share = choice->IsChecked();
    // The player is written to directly only when there is no settings object.
    if (Varnel5GameSettings* const settings = Varnel5GameSettings::Instance())
        settings->SetShareOnline(share);
    else if (Varnel5Player* const player = Varnel5Player::GetCurrent())
        player->SetShareOnline(share);
    return share;
}

// The limit counts characters, not bytes, so a name in a multi-byte script is never cut inside a
// character. A replaced character counts too: "Ann\nLee" becomes "Ann Lee", seven characters.
std::string SceneBlitzTimes::RowName(std::string const& name)
{
    // A row is one line: line breaks and control characters a name carries show as spaces.
    Orv2::UTF8String shown;
    Orv2::UTF8String const text(name);
    int const length = text.Length();
    for (int i = 0; i < length && shown.Length() < MAX_NAME_CHARACTERS; ++i) {
        unsigned long const codePoint = text.GetCharacter(i);
        if (IsLineBreakOrControl(codePoint))
            shown.Append(static_cast<unsigned long>(' '));
        else
            shown.Append(codePoint);
    }
    return shown.GetBytes();
}

void SceneBlitzTimes::Initialize()
{
    SceneVarnel5::Initialize();
    SceneBlitzMenu::FillWithBlack(this);
    // Read once per scene; the rest of the scene goes by m_Online, not by the settings.
    m_Online = OnlineScoresAllowed();
    if (m_Online)
        m_ShareOnline = Varnel5Player::CurrentPlayerSharesOnline();
    m_LocalButton = Find<Orv2::Switch>(this, BUTTON_LOCAL);
    m_GlobalButton = Find<Orv2::Switch>(this, BUTTON_GLOBAL);
    m_ScrollUp = Find<Orv2::Button>(this, BUTTON_SCROLL_UP);
    m_ScrollDown = Find<Orv2::Button>(this, BUTTON_SCROLL_DOWN);
    if (m_Online) {
        // A player who shares times starts in the global view, others in the local one.
        m_View = m_ShareOnline ? 1 : 0;
    } else {
        // Offline there is just the local list, so switches between the views would have no use.
        for (Orv2::Switch* const view : {m_LocalButton.Get(), m_GlobalButton.Get()})
            if (view)
                view->SetVisible(false);
    }

    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // The switches follow the menu's window order but carry location numbers: switch 7 stands for
    // location 9 and lies in column 1, row 3, at x = 161 + 63 = 224 and y = 153 + 211 = 364.
    for (int i = 0; i < NUM_BLITZ_LEVELS; ++i) {
        std::string const location = std::to_string(SceneBlitzMenu::s_BlitzUnlockOrder[i]);
        Orv2::Image* const image =
            resources ? resources->GetImage(IMAGE_LEVEL_SWITCH + location, SceneBlitzMenu::SECTION_BLITZ) : nullptr;
        auto* const level = new Orv2::Switch(static_cast<float>(i % SWITCH_COLUMNS) * SWITCH_COLUMN_WIDTH + SWITCH_LEFT,
                                             static_cast<float>(i / SWITCH_COLUMNS) * SWITCH_ROW_HEIGHT + SWITCH_TOP,
                                             image, this, &Orv2::Dialog::HandleCommand_Callback);
        m_LevelSwitches[i] = level;
        Orv2::GameTree::LinkNodeUnder(this, level);
        level->SetCommand(COMMAND_SHOW_LEVEL + location);
        // UpdateState checks the chosen switch and unchecks none, so clearing the previous one is
        // left to the shared group.
        level->SetGroupId(LEVEL_SWITCH_GROUP);
    }

    m_LevelIcon = Find<Orv2::Sprite>(this, SPRITE_LEVEL_ICON);
    m_LevelName = Find<Orv2::Sprite>(this, SPRITE_LEVEL_NAME);
    m_ViewLevelName = Find<Orv2::Sprite>(this, SPRITE_VIEW_LEVEL_NAME);
    m_ViewTitle = Find<Orv2::Sprite>(this, SPRITE_VIEW_TITLE);
    m_BestTimeLabel = Find<Orv2::Label>(this, LABEL_BEST_TIME);

    // The message is centred on the title. For a title at x 400 and 301 wide, the centre is 400 +
    // 150 - 3 = 547 and the text width 251; rounding down keeps an odd width from adding half a
    // pixel.
    float const titleX = m_ViewTitle ? m_ViewTitle->GetX() : 0.0f;
    float const titleWidth = m_ViewTitle ? m_ViewTitle->GetWidth() : 0.0f;
    m_MessageLabel = new Orv2::Label(RowFont(), titleX + std::floor(titleWidth * 0.5f) + MESSAGE_X_OFFSET, MESSAGE_Y,
                                     titleWidth - MESSAGE_NARROWING, MESSAGE_HEIGHT, Orv2::TEXTWRAP_WORDWRAP);
    Orv2::GameTree::LinkNodeUnder(this, m_MessageLabel);
    m_MessageLabel->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    m_MessageLabel->SetAlignH(Orv2::ALIGNH_CENTER);
    m_MessageLabel->SetColor(Orv2::Color(ROW_COLOUR));
    m_MessageLabel->SetVisible(false);
    BuildRows();
}

// The three vectors grow together, so one row index reaches the rank, name and time of the same
// line. This may run only once per scene, since a second call would append more labels instead of
// replacing them. Row 3 lies at 185 + 3 * 25 = 260.
void SceneBlitzTimes::BuildRows()
{
    for (int row = 0; row < NUM_ROWS; ++row) {
        float const y = ROW_TOP + ROW_HEIGHT * static_cast<float>(row);
        m_RankLabels.push_back(Orv2::SmartPtr<Orv2::Label>(AddRowLabel(this, RANK_RIGHT, y, Orv2::ALIGNH_RIGHT)));
        // A long name is drawn smaller within the column, never into the times, and stays on
        // the middle of its row.
        Orv2::Label* const name = AddRowLabel(this, NAME_LEFT, y, Orv2::ALIGNH_LEFT);
        name->SetMaxWidth(NAME_WIDTH);
        name->SetPivotPoint(Orv2::ANCHOR_LEFT);
        m_NameLabels.push_back(Orv2::SmartPtr<Orv2::Label>(name));
        m_TimeLabels.push_back(Orv2::SmartPtr<Orv2::Label>(AddRowLabel(this, TIME_RIGHT, y, Orv2::ALIGNH_RIGHT)));
    }
}

void SceneBlitzTimes::OnActivate()
{
    SceneVarnel5::OnActivate();
    SceneBlitzMenu::PlayMenuMusic();
    // Asked before BuildUpScene requests any rows, so that the count is first in the queue. It
    // also sets m_OnlineCountLevel, which keeps GetGlobalScores from asking for the same count
    // again.
    if (m_Online)
        UpdateOnlineInfo();
    BuildUpScene();
}

void SceneBlitzTimes::BuildUpScene()
{
    UpdateState();
}

void SceneBlitzTimes::CleanUpScene()
{
    // Answers for a view that is gone: the high-score manager drops what nobody holds.
    m_InfoRequest = nullptr;
    // With both requests gone, the two collecting methods that Tick calls return at once.
    m_RangeRequest = nullptr;
}

void SceneBlitzTimes::OnDeactivate()
{
    CleanUpScene();
    SceneVarnel5::OnDeactivate();
    // Last step, because the manager may hold the reference that keeps this scene alive.
    if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance)
        manager->RemoveScene(this);
}

// A level out of range leaves the current one in place. Nothing is redrawn here; the change shows
// with the next UpdateState, for instance the one on activation.
void SceneBlitzTimes::SetLevel(int level)
{
    if (level >= 1 && level <= NUM_BLITZ_LEVELS)
        m_Level = level;
}

// The level is remembered along with the flag, so the new entry blinks in its own level's local
// list and not at the same place of another level.
void SceneBlitzTimes::ShowNewEntry(int level)
{
    SetLevel(level);
    m_HighlightNewEntry = true;
    m_HighlightLevel = level;
}

// Lets a caller that holds a plain Scene pass it on without knowing its type; for a scene of
// another type nothing happens.
void SceneBlitzTimes::ShowNewEntryIn(Orv2::Scene* bestTimes, int level)
{
    if (auto* const scene = Orv2::CheckCast<SceneBlitzTimes>(bestTimes))
        scene->ShowNewEntry(level);
}

// Requests the number of online entries for the current level; CollectOnlineInfo takes the answer
// later. When the level is unchanged, the old count stays usable until then.
void SceneBlitzTimes::UpdateOnlineInfo()
{
    Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::g_Instance;
    if (!m_Online || !scores)
        return;
    // Another level's count would page this level's list.
    if (m_OnlineCountLevel != m_Level)
        m_OnlineCount = 0;
    m_OnlineCountLevel = m_Level;
    m_InfoRequest = scores->UpdateInfo(m_Level, s_OnlineTimeoutMs);
}

// Runs on each tick and does nothing until the answer is there. A failed request leaves the count
// as it was, which is 0 after a change of level, so the list then shows no scroll buttons.
void SceneBlitzTimes::CollectOnlineInfo()
{
    if (!m_InfoRequest || !m_InfoRequest->IsFinished())
        return;
    if (!m_InfoRequest->IsFailed())
        m_OnlineCount = m_InfoRequest->GetCount();
    m_InfoRequest = nullptr;
    // The count has arrived but the rows have not, so the message moves on from counting to
    // updating.
    if (m_View == 1 && m_RangeRequest)
        ShowMessage(TEXT_UPDATING);
}

// Brings the whole scene in line with m_Level and m_View, so a command handler sets these first
// and calls this afterwards.
void SceneBlitzTimes::UpdateState()
{
    // A row offset from the previous list could lie beyond the end of the new one.
    m_FirstRow = 0;
    if (m_View == 1) {
        // The switch of the view being shown is checked and disabled, so it cannot be pressed
        // again, while the other one is enabled.
        if (m_GlobalButton) {
            m_GlobalButton->SetChecked(true);
            m_GlobalButton->SetEnabled(false);
        }
        if (m_LocalButton)
            m_LocalButton->SetEnabled(true);
    } else {
        if (m_LocalButton) {
            m_LocalButton->SetChecked(true);
            m_LocalButton->SetEnabled(false);
        }
        if (m_GlobalButton) {
            if (m_Online)
                m_GlobalButton->SetEnabled(true);
            else
                m_GlobalButton->SetVisible(false);
        }
    }
    // Hidden until the list is filled: ShowScrollButtons only ever shows them, so a short list
    // relies on this step.
    for (Orv2::Button* const scroll : {m_ScrollUp.Get(), m_ScrollDown.Get()})
        if (scroll)
            scroll->SetVisible(false);

    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    for (int i = 0; i < NUM_BLITZ_LEVELS; ++i) {
        int const location = SceneBlitzMenu::s_BlitzUnlockOrder[i];
        Orv2::Switch* const level = m_LevelSwitches[i];
        if (location == m_Level) {
            level->SetChecked(true);
            level->SetEnabled(false);
        } else {
            // The same rule as in the menu: the first level is always open, the others once all
            // their rounds are done.
            bool const done = player && player->GetHighestCompletedLocationRound(location) >= NUM_ROUNDS_PER_LOCATION;
            level->SetEnabled(i == 0 || done);
        }
    }
    // Frames count from 0, so level 12 shows frame 11. The view title uses the view number itself:
    // 0 local, 1 global.
    ShowFrame(m_LevelIcon, m_Level - 1);
    ShowFrame(m_LevelName, m_Level - 1);
    ShowFrame(m_ViewLevelName, m_Level - 1);
    ShowFrame(m_ViewTitle, m_View);
    // This is the current player's own best time, whichever view the list shows.
    if (m_BestTimeLabel)
        m_BestTimeLabel->SetText(SceneBlitzMenu::FormatTime(player ? player->GetBlitzBestTime(m_Level)
                                                                   : Varnel5Player::NO_BLITZ_TIME));
    if (m_View == 1)
        GetGlobalScores();
    else
        PopulateLocalScores();
}

// Empties the rows and undoes a running blink, so it has to come before a new list is written.
void SceneBlitzTimes::ClearScores()
{
    if (m_Blink) {
        // Several online rows can blink at once, each with its own modifier, while m_Blink
        // remembers just the last; hence all of the scene's modifiers go.
        RemoveAllModifiers();
        m_Blink = nullptr;
    }
    for (auto const* const labels : {&m_RankLabels, &m_NameLabels, &m_TimeLabels})
        for (Orv2::Label* const label : *labels) {
            label->SetText(std::string());
            // A blink can stop at any point of its fade, so each label is brought back to full
            // alpha for the next text.
            label->AddModifier(new Orv2::ModifierAlpha(1.0f, 1, false), true);
        }
}

// The row is the line on the screen, not the place in the list; callers put the place into the
// rank text.
void SceneBlitzTimes::ShowRow(int row, std::string const& rank, std::string const& name, int timeMs)
{
    m_RankLabels[row]->SetText(rank);
    PlayerNameLabel::Show(m_NameLabels[row], RowName(name));
    m_TimeLabels[row]->SetText(SceneBlitzMenu::FormatTime(timeMs));
}

// One modifier drives the three labels of the row, which keeps them in step. It is attached to the
// scene rather than to the labels, and m_Blink tells ClearScores that there is something to
// remove.
void SceneBlitzTimes::BlinkRow(int row)
{
    auto* const blink = new Orv2::ModifierBlink(BLINK_HIGH, BLINK_LOW, BLINK_FADE_MS, BLINK_FADE_MS,
                                                BLINK_HOLD_LOW_MS, BLINK_HOLD_HIGH_MS, -1);
    for (Orv2::Label* const label : {m_RankLabels[row].Get(), m_NameLabels[row].Get(), m_TimeLabels[row].Get()})
        blink->GetTargets().push_back_if_unique(label);
    AddModifier(blink, true);
    m_Blink = blink;
}

// Takes the length of the whole list. Up works unless the first page is showing, and down as long
// as an entry lies beyond the last visible row.
void SceneBlitzTimes::ShowScrollButtons(int count)
{
    if (count <= NUM_ROWS)
        return;
    if (m_ScrollUp) {
        m_ScrollUp->SetVisible(true);
        m_ScrollUp->SetEnabled(m_FirstRow > 0);
    }
    if (m_ScrollDown) {
        m_ScrollDown->SetVisible(true);
        m_ScrollDown->SetEnabled(m_FirstRow + NUM_ROWS < count);
    }
}

// The message stays until one of the two populate methods hides it.
void SceneBlitzTimes::ShowMessage(char const* textKey)
{
    m_MessageLabel->SetText(Orv2::BasicProperties::GetString(textKey));
    m_MessageLabel->SetVisible(true);
}

void SceneBlitzTimes::PopulateLocalScores()
{
    // Without this, an online answer still on its way would later overwrite the local rows.
    m_RangeRequest = nullptr;
    ClearScores();
    m_MessageLabel->SetVisible(false);
    Orv2::HighScoreTable const* const table = GetHighScoreTable(m_Level);
    // Kept in a member because scrolling down checks against it. With no table the count is 0, so
    // the loop below never touches the null pointer.
    m_LocalCount = table ? table->GetCount() : 0;
    bool const highlight = m_HighlightNewEntry && m_HighlightLevel == m_Level;
    for (int row = 0; row < NUM_ROWS && m_FirstRow + row < m_LocalCount; ++row) {
        int const place = m_FirstRow + row;
        Orv2::HighScoreEntry* const entry = table->GetEntry(place);
        // Places count from 0 and ranks from 1: with the first row at 5, row 2 is place 7 and
        // shows "8.".
        ShowRow(row, std::to_string(place + 1) + ".", entry->GetPlayerName().GetBytes(), TimeOf(entry));
        if (highlight && place == table->GetLastPlace())
            BlinkRow(row);
    }
    ShowScrollButtons(m_LocalCount);
}

// Only starts the request; the rows appear when a later Tick finds it finished. A new request
// takes the place of the one held, so the answer for an earlier page or level is no longer
// collected.
void SceneBlitzTimes::GetGlobalScores()
{
    Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::g_Instance;
    if (!m_Online || !scores)
        return;
    // After a change of level the count must be asked for before the rows, since the scroll
    // buttons are set from it when the rows arrive.
    if (m_OnlineCountLevel != m_Level)
        UpdateOnlineInfo();
    ShowMessage(m_InfoRequest ? TEXT_COUNTING : TEXT_UPDATING);
    m_RangeRequest =
        scores->UpdateRange(m_Level, m_FirstRow, NUM_ROWS, &Varnel5ScoreEntry::OnData, s_OnlineTimeoutMs);
}

void SceneBlitzTimes::Tick(int ms)
{
    SceneVarnel5::Tick(ms);
    // The queue answers the count before the rows asked for after it: the rows page by it.
    CollectOnlineInfo();
    CollectGlobalScores();
}

void SceneBlitzTimes::CollectGlobalScores()
{
    if (!m_RangeRequest || !m_RangeRequest->IsFinished())
        return;
    if (m_RangeRequest->IsFailed()) {
        ClearScores();
        ShowMessage(TEXT_ERROR);
    } else {
        PopulateGlobalScores();
    }
    // Released only now, because PopulateGlobalScores reads the entries out of the request.
    m_RangeRequest = nullptr;
}

void SceneBlitzTimes::PopulateGlobalScores()
{
    ClearScores();
    m_MessageLabel->SetVisible(false);
    if (!m_RangeRequest)
        return;
    for (int row = 0; row < NUM_ROWS; ++row) {
        int const place = m_FirstRow + row;
        // Entries are looked up by their place in the whole list, not by screen row. A missing one
        // leaves its row blank, and the rows after it are still filled.
        Orv2::HighScoreEntry* const entry = m_RangeRequest->GetEntry<Orv2::HighScoreEntry>(place);
        if (!entry)
            continue;
        // The rank comes from the entry's own place rather than from the row. Widening before the
        // addition keeps the largest int from overflowing.
        ShowRow(row, std::to_string(static_cast<long long>(entry->GetPlace()) + 1) + ".",
                entry->GetPlayerName().GetBytes(), TimeOf(entry));
        if (entry->IsCurrentPlayerScore())
            BlinkRow(row);
    }
    ShowScrollButtons(m_OnlineCount);
}

void SceneBlitzTimes::HandleCommand(std::string const& command, Orv2::BaseObject* sender)
{
    if (command == COMMAND_BACK) {
        if (Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance) {
            // The menu scene removed itself when it was left, so it is created anew before it is
            // entered.
            manager->CreateScene(SceneBlitzMenu::SCENE_BLITZ);
            manager->CreateSceneTransition(TRANSITION_DEFAULT);
            manager->EnterScene(SceneBlitzMenu::SCENE_BLITZ);
        }
    } else if (command == BUTTON_LOCAL) {
        m_View = 0;
        UpdateState();
    } else if (command == BUTTON_GLOBAL) {
        if (!m_Online)
            return;
        Varnel5Player const* const player = Varnel5Player::GetCurrent();
        // The view stays as it is while the question is open; the switch to the global list
        // happens when COMMAND_SHARE_CONTINUE arrives.
        if (player && !player->HasAnsweredShareOnline()) {
            AskToShare();
            return;
        }
        m_View = 1;
        // The online rows take a while, and the local ones must not stand under the global title
        // until then.
        ClearScores();
        UpdateState();
    } else if (command == COMMAND_SHARE_CONTINUE) {
        if (!m_Online)
            return;
        // The sender is searched for the share switch, so the answer has to be read while handling
        // this command. The global list opens whichever answer was given.
        RecordShareAnswer(sender);
        m_View = 1;
        UpdateState();
    } else if (command == BUTTON_SCROLL_UP || command == BUTTON_SCROLL_DOWN) {
        bool const global = m_View == 1;
        // A step up that would reach or pass the top lands on row 0. A step down is taken only if
        // entries follow the visible rows, so the last page may be partly filled.
        if (command == BUTTON_SCROLL_UP)
            m_FirstRow = m_FirstRow - SCROLL_ROWS < 1 ? 0 : m_FirstRow - SCROLL_ROWS;
        else if (m_FirstRow + NUM_ROWS < (global ? m_OnlineCount : m_LocalCount))
            m_FirstRow += SCROLL_ROWS;
        if (global)
            GetGlobalScores();
        else
            PopulateLocalScores();
    } else if (int const level = SceneBlitzMenu::ParseLevelCommand(command, COMMAND_SHOW_LEVEL)) {
        // The parser returns only 1 to 12 or 0, and 0 does not enter this branch, so the level
        // needs no further check.
        m_Level = level;
        UpdateState();
    }
}

// The box only asks; its button sends COMMAND_SHARE_CONTINUE, and HandleCommand goes on from
// there.
void SceneBlitzTimes::AskToShare()
{
    DialogMedium* const box = DialogMedium::CreateMediumDialog(std::string(), std::string(), true,
                                                               COMMAND_SHARE_CONTINUE, std::string(), std::string(),
                                                               DIALOG_SHARE);
    if (box)
        ActivateDialog(box);
}

// The condition tests whether there is an answer, not what it says, so a "no" is recorded as well.
void SceneBlitzTimes::RecordShareAnswer(Orv2::BaseObject* box)
{
    // Without the switch there is no answer: the player is asked again next time.
    if (std::optional<bool> const share = StoreShareAnswer(box))
        m_ShareOnline = *share;
}

} // namespace Varnel5
