/*
 * Carries a timed bonus round from set-up to its end box. BuildItems sorts the scene's items into
 * pairs and its pockets into prize, screen and final image, and SetUpBar dresses the bar; both
 * read the play mode, so SetPlayModeAndRound has to come first. Entering opens the instructions,
 * whose play command leads through StartRound, with a screen animation in two of the modes, to
 * ReallyStartRound. The end comes from LevelOver or ShowPrize, and both hand over to
 * DoEndRoundDialog, which tells winning from losing by m_RoundComplete. Delays and hand-overs are
 * chains of modifiers, not waits in Tick.
 */
#include "source/scenes/SceneGameBonus.h"

#include "engine/core/Platform.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Font.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Random.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"

#include <algorithm>

namespace Varnel5 {

namespace {

// A namespace-scope object, so its constructor gets the type name and the factory at static
// initialisation, before a scene is made from data.
Orv2::ObjectInitializer const g_ObjectInitializer("SceneGameBonus", &SceneGameBonus::OnData);

// The gap in pixels between the low-time overlay and the window's right and top edges.
float const LOW_TIME_MARGIN = 4.0f;
float const FINAL_IMAGE_DIM_ALPHA = 0.3f;

// The wait for the next sparkle is one of the first two values plus a random part of up to the
// third: about 9 to 12 seconds after a short reset, 13 to 16 after a long one.
int const SPARKLE_SOON_MS = 9000;
int const SPARKLE_LATER_MS = 13000;
int const SPARKLE_SPREAD_MS = 3000;

// These add up along the chain in LowerScreen: COMBINE starts 500 + 1500 = 2000 ms after the play
// button, BUILD another 500 ms later, at 2500.
int const SCREEN_WAIT_MS = 500;
int const SCREEN_SLIDE_MS = 1500;
int const BUILD_SPOTS_WAIT_MS = 500;
// Used twice in a row by ShowPrize, for the flight and for the rest after it, so the win box
// follows 1500 ms after the last step of the round.
int const PRIZE_MS = 750;

int const STINGER_FADE_MS = 100;
int const STINGER_DELAY_MS = 300;
int const LOOP_FADE_MS = 500;
int const LOOP_DELAY_MS = 200;
unsigned int const STREAM_ONCE = 304;

/// The vignettes' pages after the last standard bonus round and after the final game.
int const END_GAME_LAST_STANDARD = 4;
int const END_GAME_FINAL = 5;

void Report(std::string const& text)
{
    Orv2::Platform::OutputDebugString("SceneGameBonus: " + text + "\n", std::string());
}

// May be null; the lookups below check it and then give null themselves, so a missing manager
// costs pictures and music but doesn't stop the round.
Orv2::ResourceManager* Resources()
{
    return Orv2::ResourceManager::g_Instance;
}

Orv2::Image* FindImage(char const* id, char const* section)
{
    return Resources() ? Resources()->GetImage(id, section) : nullptr;
}

// Null as well when the resource of that id is no font, since the cast checks the type.
Orv2::Font* FindFont(char const* id)
{
    return Resources() ? Orv2::CheckCast<Orv2::Font>(Resources()->GetResource(id, SECTION_SCENE_GAME)) : nullptr;
}

std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

// Without a generator the answer is the low end, so callers still get a value in their range.
int RandomInt(int low, int high)
{
    Orv2::Random* const random = Orv2::Random::g_Instance;
    return random ? random->GetInt(low, high) : low;
}

// Fades the running music out and the named stream in. A stream that can't be found is reported
// and the running music is left as it is.
void CrossFadeTo(std::string const& stream, int fadeOutMs, int fadeInMs, int delayMs)
{
    Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance;
    auto* const music =
        Resources() ? Orv2::CheckCast<Orv2::SoundStream>(Resources()->GetResource(stream, SECTION_MUSIC)) : nullptr;
    if (!music)
        Report("no music \"" + stream + "\"");
    if (sounds && music)
        sounds->CrossFadeStream(fadeOutMs, 1.0f, fadeInMs, music, delayMs, STREAM_ONCE);
}

bool Contains(std::string const& text, char const* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

SceneGameBonus::SceneGameBonus(Orv2::AbstractProperty* description) : SceneGameBase(description) {}

SceneGameBonus::~SceneGameBonus() = default;

// Hands out a new scene by plain pointer; nothing here keeps hold of it.
Orv2::BaseObject* SceneGameBonus::OnData(Orv2::AbstractProperty* data)
{
    return new SceneGameBonus(data);
}

// Stores the mode unchecked: SetUpBar and PrizeScale test its range themselves before they index
// their tables with it.
void SceneGameBonus::SetPlayModeAndRound(ePlayMode mode, unsigned int round)
{
    m_Round = round;
    m_PlayMode = mode;
    m_TimeMs = BONUS_TIME_MS;
    m_CountDown = true;
}

// Turns location and mode into an index of the flat table, four modes to a row. Location 14 in
// mode 4 is row 1, column 3, so entry 7 and a scale of 1.0; location 15 in the same mode is entry
// 11 and 0.25.
float SceneGameBonus::PrizeScale(int location, ePlayMode mode)
{
    int const row = location - NUM_STORY_LOCATIONS - 1;
    int const column = static_cast<int>(mode) - PLAY_MODE_BUILD;
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return 1.0f;
    return g_PrizeScales[row * 4 + column];
}

// Picks the text by the share of goals reached, in whole numbers to avoid rounding. Of 10 goals, 8
// give 40 >= 40 and count as nearly won, while 7 give 35 and don't; of 5 goals it takes 4. Nothing
// reached is tested first, so it wins even over a goal count of 0.
std::string SceneGameBonus::LoseMessage(int reached, int count)
{
    char const* key = TEXT_LOSE_BODY_SOME;
    if (reached <= 0)
        key = TEXT_LOSE_BODY_NONE;
    else if (reached * 5 >= count * NEARLY_WON_FIFTHS)
        key = TEXT_LOSE_BODY;
    return WithNumbers(Text(key), {reached, count});
}

// The base goes first, since the hint components and the timer label used afterwards are looked up
// as things that already exist.
void SceneGameBonus::Initialize()
{
    SceneGameBase::Initialize();
    // The bonus round has no hints.
    for (char const* component : {LABEL_NUM_HINTS, BUTTON_HINT, BUTTON_MOREHINTS})
        if (Orv2::GameNode* const node = GetChild(component, true))
            node->SetObsolete(true);
    SetUpBar();
}

// Meant to run once per scene: the timer is moved by an offset from where it stands, so a second
// run would shift it again and add a second title and set of markers. A missing bar is reported
// and the rest is still laid out.
void SceneGameBonus::SetUpBar()
{
    Orv2::GameNode* const bar = GetChild(COMPONENT_UIBAR, true);
    if (auto* const barSprite = Orv2::CheckCast<Orv2::Sprite>(bar))
        barSprite->SetCurrentFrame(UIBAR_FRAME);
    else
        Report("the round \"" + GetName() + "\" has no bar \"" + COMPONENT_UIBAR + "\"");
    if (Orv2::GameNode* const menu = GetChild(BUTTON_MENU, true))
        menu->SetLocation(MENU_X, MENU_Y);
    if (m_TimerLabel)
        m_TimerLabel->SetLocation(m_TimerLabel->GetX() + TIMER_DX, m_TimerLabel->GetY() + TIMER_DY);

    // Places a node next to the bar in the tree, or adds it to the scene itself when there is no
    // bar, so the title and markers exist either way.
    auto const linkAfterBar = [this, bar](Orv2::GameNode* node) {
        if (bar)
            Orv2::GameTree::LinkNodeAfter(bar, node);
        else
            AddComponent(node, false);
    };
    // Built with no size of its own because the width follows the text; with the centre anchor set
    // below, TITLE_X and TITLE_Y are the middle of the title.
    m_TitleLabel = new Orv2::Label(FindFont(FONT_TITLE), TITLE_X, TITLE_Y, 0.0f, 0.0f, Orv2::TEXTWRAP_AUTOWIDTH);
    linkAfterBar(m_TitleLabel);
    m_TitleLabel->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    m_TitleLabel->SetAlignH(Orv2::ALIGNH_CENTER);
    // The key joins prefix, location and mode: location 13 in mode 1 asks for BONUS_UIBAR_13_1.
    m_TitleLabel->SetText(Text(TEXT_TITLE_PREFIX + std::to_string(m_Location) + "_" + std::to_string(m_PlayMode)));

    Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance;
    // The overlay is set against the window's right edge; the scene's own width stands in when
    // there is no window. At a width of 800 an overlay 100 wide goes to x = 800 - 100 - 4 = 696.
    float const width = window ? static_cast<float>(window->GetWidth()) : GetWidth();
    m_LowTimeOverlay->SetLocation(width - m_LowTimeOverlay->GetWidth() - LOW_TIME_MARGIN, LOW_TIME_MARGIN);

    // The tables below have four entries, for BUILD to MOVE. Another mode would index outside
    // them, so it gets a title but no markers, and m_GoalCount stays as it was.
    if (m_PlayMode < PLAY_MODE_BUILD || m_PlayMode > PLAY_MODE_MOVE) {
        Report("play mode " + std::to_string(m_PlayMode) + " is no bonus mode");
        return;
    }
    int const column = m_PlayMode - PLAY_MODE_BUILD;
    // The count shown in the lose box and the number of markers. Winning is judged by the pairs
    // themselves, in AllMatchesComplete.
    m_GoalCount = GOAL_COUNTS[column];
    Orv2::GameNode* previous = nullptr;
    for (int i = 0; i < m_GoalCount; ++i) {
        // Ten markers run from x = 463 in steps of 20 to 643, five from 493 in steps of 30 to 613,
        // so both rows sit around the same middle.
        auto* const marker = new Orv2::Sprite(MARKER_X[column] + MARKER_STEP[column] * static_cast<float>(i), MARKER_Y,
                                              FindImage(IMAGE_UIBAR_STARS, SECTION_SCENE_GAME));
        m_UIBarMarkers[i] = marker;
        // Linking each marker after the one before keeps the tree in left-to-right order; linking
        // them all after the bar would turn it round.
        if (previous)
            Orv2::GameTree::LinkNodeAfter(previous, marker);
        else
            linkAfterBar(marker);
        // Frame 0 is the look of a goal still open; UpdateUIBarCount changes it when the goal is
        // reached.
        marker->SetCurrentFrame(0);
        previous = marker;
    }
}

// Works in an order that later steps rely on: items first, then the removal of incomplete pairs,
// then the pockets, then the mode's own layout. AddCombineRows reads the A half of a pair without
// a null check, and the layout needs the screen and final image that ClassifyPocket finds.
void SceneGameBonus::BuildItems()
{
    // Counts up from item_0 and stops at the first number without a node, so the numbering must
    // have no gaps: with item_0, item_1 and item_3, the last is not reached.
    for (int n = 0;; ++n) {
        Orv2::GameNode* const node = GetChild(ITEM_PREFIX + std::to_string(n), true);
        if (!node)
            break;
        auto* const item = Orv2::CheckCast<FindableItem>(node);
        // A node of another type, or of another play mode, is hidden but doesn't end the scan.
        bool const inPlay = item && item->GetItemBonusMode() == m_PlayMode;
        node->SetVisible(inPlay);
        if (inPlay)
            AddItem(item);
    }
    // A pair without its partner could never be done, and the round never won.
    for (int i = m_Pairs.size() - 1; i >= 0; --i) {
        BonusItemPair const& pair = *m_Pairs[i];
        if (pair.GetItemA() && pair.GetItemB())
            continue;
        // AddItem makes a pair together with its first item, so one half is expected to be there
        // when the other is missing.
        FindableItem* const half = pair.GetItemA() ? pair.GetItemA() : pair.GetItemB();
        Report("the item \"" + half->GetName() + "\" has no partner; it stays out of the round");
        half->SetVisible(false);
        // The loop runs from the back, so taking out entry i leaves the indices still to be
        // visited unchanged.
        m_Pairs.erase(m_Pairs.begin() + i, m_Pairs.begin() + i + 1);
    }
    // Pockets are numbered and filtered like the items, and here too a gap ends the scan.
    for (int n = 0;; ++n) {
        Orv2::GameNode* const node = GetChild(POCKET_PREFIX + std::to_string(n), true);
        if (!node)
            break;
        auto* const pocket = Orv2::CheckCast<FindableItem>(node);
        bool const inPlay = pocket && pocket->GetItemBonusMode() == m_PlayMode;
        node->SetVisible(inPlay);
        if (inPlay)
            ClassifyPocket(*pocket);
    }
    if (m_PlayMode == PLAY_MODE_BUILD) {
        // BUILD hides the spots and the final image until the screen is down; ShowBuildSpots
        // brings them back.
        SetAllBItemsVisible(false);
        if (m_FinalImage)
            m_FinalImage->SetVisible(false);
    } else if (m_PlayMode == PLAY_MODE_COMBINE) {
        AddCombineRows();
    }
    // Parks the screen one full height above its place, for LowerScreen to slide it down by the
    // same amount. With y = 40 and a height of 300 it waits at -260.
    if (m_Screen && (m_PlayMode == PLAY_MODE_BUILD || m_PlayMode == PLAY_MODE_COMBINE))
        m_Screen->SetY(m_Screen->GetY() - m_Screen->GetHeight());
    // The round can be played without a prize; ShowPrize then waits as long as the prize's flight
    // would take.
    if (!m_Prize)
        Report("the round \"" + GetName() + "\" has no prize for play mode " + std::to_string(m_PlayMode));
}

// Tells a pocket's role by words in its image name, case-sensitively. The first match wins, so a
// name with both "prize" and "screen" is the prize, and a later pocket of the same role replaces
// an earlier one. A pocket that matches nothing just stays visible.
void SceneGameBonus::ClassifyPocket(FindableItem& pocket)
{
    std::string const& image = pocket.GetImageName();
    if (Contains(image, POCKET_PRIZE)) {
        m_Prize = &pocket;
        // With a centre anchor, the flight in ShowPrize brings the prize's middle, not a corner,
        // to the middle of the scene.
        m_Prize->RelocateAnchorPoint(Orv2::ANCHOR_CENTER);
        m_Prize->SetScale(PrizeScale(m_Location, m_PlayMode));
    } else if (Contains(image, POCKET_SCREEN)) {
        m_Screen = &pocket;
    } else if (Contains(image, POCKET_FINAL_IMAGE)) {
        m_FinalImage = &pocket;
        // Stays dim until the last piece is placed; PlaceCarriedPiece then brightens it from this
        // same alpha.
        m_FinalImage->SetAlpha(FINAL_IMAGE_DIM_ALPHA);
    }
}

// Gives each pair, up to the fifth, a row with its name. The label texts are more than decoration:
// CombineRowFor later finds a half's row by searching for them in the half's name, so they must
// stay part of it.
void SceneGameBonus::AddCombineRows()
{
    int const rows = std::min<int>(m_Pairs.size(), NUM_COMBINE_ROWS);
    for (int row = 0; row < rows; ++row) {
        FindableItem* const half = m_Pairs[row]->GetItemA();
        Orv2::UTF8String name(BonusItemPair::BaseName(*half));
        name.Replace(COMBINE_NAME_WORD, std::string(), true);
        // Rows lie at y = 33, 93, 153, 213 and 273.
        auto* const label = new Orv2::Label(FindFont(FONT_ROW), COMBINE_LABEL_X, COMBINE_ROW_Y + COMBINE_ROW_STEP * static_cast<float>(row),
                                            0.0f, 0.0f, Orv2::TEXTWRAP_AUTOWIDTH);
        label->SetText(name.GetBytes());
        m_RowLabels[row] = label;
        // Under the screen the labels use its coordinates and travel down with it. Without one
        // they take the same numbers as scene coordinates, which agrees with the zero origin in
        // MoveAndScaleCombineItem.
        if (m_Screen)
            Orv2::GameTree::LinkNodeUnder(m_Screen, label);
        else
            AddComponent(label, false);
    }
}

// Empty on purpose of the override: the base's version is not called for a bonus round.
void SceneGameBonus::BuildUpScene() {}

void SceneGameBonus::OnEnter()
{
    SceneGameBase::OnEnter();
    DoInstructionsDialog();
}

void SceneGameBonus::Tick(int ms)
{
    SceneGameBase::Tick(ms);
}

// The three commands are the ones handed to the boxes in DoInstructionsDialog and
// DoEndRoundDialog; a command changed there has to be matched here.
void SceneGameBonus::HandleCommand(std::string const& command, Orv2::BaseObject* sender)
{
    if (command == COMMAND_PLAY)
        StartRound();
    else if (command == COMMAND_REPLAY)
        ReplayRound();
    else if (command == COMMAND_TO_ATTIC)
        StopRound(WHERE_ATTIC);
    else
        SceneGameBase::HandleCommand(command, sender);
}

// Shows the box and pauses the round, which also makes the mouse handlers ignore carried pieces.
// With no box the pause is left out, as there would be nothing to close.
void SceneGameBonus::ActivateBox(DialogMedium* box)
{
    if (!box) {
        Report("a message box of the round is missing from the data");
        return;
    }
    ActivateDialog(box);
    m_Paused = true;
}

void SceneGameBonus::DoInstructionsDialog()
{
    std::string const suffix = std::to_string(m_Location) + "_" + std::to_string(m_PlayMode);
    DialogMedium* const box =
        DialogMedium::CreateMediumDialog(Text(TEXT_ROUND_HEADER), Text(TEXT_INSTRUCTIONS_PREFIX + suffix), true,
                                         COMMAND_PLAY, std::string(), std::string(), DIALOG_MEDIUM);
    if (!box) {
        // Without its box the round would wait for a click that can't come.
        Report(std::string("no instructions box \"") + DIALOG_MEDIUM + "\"");
        StartRound();
        return;
    }
    // The picture is set before the box is activated, so it opens with the right button.
    box->SetCenterButtonImage(FindImage(IMAGE_BUTTON_PLAY, Orv2::SECTION_DEFAULT));
    ActivateBox(box);
}

// The loop music is timed from here, 9800 ms on, to take over from the stinger; it doesn't wait
// for the screen or for the first click.
void SceneGameBonus::StartRound()
{
    CrossFadeTo(STREAM_STINGER_PREFIX + std::to_string(m_PlayMode), STINGER_FADE_MS, STINGER_FADE_MS,
                STINGER_DELAY_MS);
    ScheduleCallback(CALLBACK_START_MUSIC_LOOP, MUSIC_LOOP_DELAY_MS);
    if (m_PlayMode == PLAY_MODE_BUILD || m_PlayMode == PLAY_MODE_COMBINE)
        LowerScreen();
    else
        ReallyStartRound();
}

// Builds a chain in which each step hangs under the one before: wait, slide, in BUILD a second
// wait, and finally the method that starts the round. It expects the screen where BuildItems
// parked it.
void SceneGameBonus::LowerScreen()
{
    auto* const lowering = new Orv2::ModifierContainer("Screen Lower", true);
    GetModifierContainer()->LinkNode(lowering);
    Orv2::Modifier* step = lowering->LinkNode(new Orv2::ModifierDelay(SCREEN_WAIT_MS));
    // Without a screen a plain delay of the same length takes the slide's place, so the round
    // starts at the same moment.
    if (m_Screen)
        step = Orv2::AnimTree::LinkNodeUnder(
            step,
            new Orv2::ModifierLocationLine(m_Screen->GetX(), m_Screen->GetY(), m_Screen->GetX(),
                                           m_Screen->GetY() + m_Screen->GetHeight(), SCREEN_SLIDE_MS, false),
            m_Screen);
    else
        step = Orv2::AnimTree::LinkNodeUnder(step, new Orv2::ModifierDelay(SCREEN_SLIDE_MS));
    if (m_PlayMode == PLAY_MODE_BUILD) {
        step = Orv2::AnimTree::LinkNodeUnder(step, new Orv2::ModifierDelay(BUILD_SPOTS_WAIT_MS));
        Orv2::AnimTree::LinkNodeUnder(step, Orv2::ConstructModifierMethod(this, &SceneGameBonus::ShowBuildSpots));
    } else {
        Orv2::AnimTree::LinkNodeUnder(step, Orv2::ConstructModifierMethod(this, &SceneGameBonus::ReallyStartRound));
    }
}

// The spots have to be visible before the round runs, because IsPlacedAt accepts no piece on a
// hidden spot.
void SceneGameBonus::ShowBuildSpots()
{
    if (m_FinalImage)
        m_FinalImage->SetVisible(true);
    SetAllBItemsVisible(true);
    ReallyStartRound();
}

// Where the paths meet: directly from StartRound in MATCH and MOVE, after the slide in COMBINE,
// and through ShowBuildSpots in BUILD.
void SceneGameBonus::ReallyStartRound()
{
    RunRound();
}

void SceneGameBonus::ProcessCallback(std::string const& name)
{
    if (name == CALLBACK_START_MUSIC_LOOP)
        CrossFadeTo(STREAM_LOOP, LOOP_FADE_MS, LOOP_FADE_MS, LOOP_DELAY_MS);
    else
        SceneGameBase::ProcessCallback(name);
}

void SceneGameBonus::ResetSparkleTime(bool shortTime)
{
    m_SparkleTimeMs = (shortTime ? SPARKLE_SOON_MS : SPARKLE_LATER_MS) + RandomInt(0, SPARKLE_SPREAD_MS);
}

// Picks at random among the halves of open pairs that have no copy out, as a copy marks a half
// already taken. In BUILD and MOVE the B halves are the spots, so just the A pieces are
// candidates. The flag is ignored.
void SceneGameBonus::DoSparkle(bool)
{
    // Set before the search, so the wait starts anew even when there is nothing to sparkle.
    ResetSparkleTime(true);
    bool const bothHalves = m_PlayMode == PLAY_MODE_MATCH || m_PlayMode == PLAY_MODE_COMBINE;
    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> candidates;
    for (BonusItemPair const* const pair : m_Pairs) {
        if (pair->IsMatched())
            continue;
        if (!pair->GetCopyA())
            candidates.push_back(Orv2::SmartPtr<FindableItem>(pair->GetItemA()));
        if (bothHalves && !pair->GetCopyB())
            candidates.push_back(Orv2::SmartPtr<FindableItem>(pair->GetItemB()));
    }
    if (candidates.empty())
        return;
    candidates.randomize();
    SparkleItem(*candidates[0]);
}

// m_TimerStopped keeps a second call out. CountMatch sets it too with the last pair, so a time-out
// can't follow a round already won.
void SceneGameBonus::LevelOver()
{
    if (m_TimerStopped)
        return;
    m_TimerStopped = true;
    // Presses in the moment before the box would still play a round that is over.
    m_RoundActive = false;
    // A piece on the pointer goes back at once: held on, the box would take its release.
    if (IsBuildOrMove() && m_CarriedItem)
        DoBuildMoveBadClick();
    CallAfter(END_DIALOG_DELAY_MS, Orv2::ConstructModifierMethod(this, &SceneGameBonus::DoEndRoundDialog));
}

// Changes one marker, as the earlier ones were changed by earlier counts: the third goal sets the
// marker at index 2. Counts outside the row are ignored.
void SceneGameBonus::UpdateUIBarCount(int reached)
{
    if (reached < 1 || reached > NUM_UIBAR_MARKERS)
        return;
    if (Orv2::Sprite* const marker = m_UIBarMarkers[reached - 1])
        marker->SetCurrentFrame(MARKER_DONE_FRAME);
}

// Called when a MATCH or COMBINE animation ends; while a pair is still open it does nothing.
void SceneGameBonus::ShowPrizeIfDone()
{
    if (AllMatchesComplete())
        ShowPrize();
}

void SceneGameBonus::ShowPrize()
{
    // Each half of the last pair may bring the round here.
    if (m_RoundComplete)
        return;
    StopLowTime();
    m_LowTimeActive = false;
    m_RoundActive = false;
    // Behind the check above, so a round is recorded once, before the animation and the box.
    RecordBonusRound();
    // Closes the way for repeated calls and makes DoEndRoundDialog choose the win box.
    m_RoundComplete = true;

    auto* const showing = new Orv2::ModifierContainer("Show Prize", true);
    GetModifierContainer()->LinkNode(showing);
    Orv2::Modifier* grown = nullptr;
    if (m_Prize) {
        m_Prize->SetAlpha(1.0f);
        // Linked directly under the scene, the prize is no longer bound to its old place in the
        // tree and can fly to the middle in scene coordinates.
        Orv2::GameTree::LinkNodeUnder(this, m_Prize);
        Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance;
        // The scene's own size counts first and the window's stands in when that is not set. For
        // 800 by 600 the prize flies to (400, 300).
        float const width = GetWidth() > 0.0f ? GetWidth() : window ? static_cast<float>(window->GetWidth()) : 0.0f;
        float const height = GetHeight() > 0.0f ? GetHeight() : window ? static_cast<float>(window->GetHeight()) : 0.0f;
        // Grows from the scale set in ClassifyPocket to full size, in the same time as the flight
        // below, so waiting for one of them is enough.
        grown = showing->LinkNode(new Orv2::ModifierScale(m_Prize->GetScaleX(), 1.0f, PRIZE_MS, true), m_Prize);
        showing->LinkNode(new Orv2::ModifierLocationLine(0.5f * width, 0.5f * height, PRIZE_MS, false, true), m_Prize);
    } else {
        grown = showing->LinkNode(new Orv2::ModifierDelay(PRIZE_MS));
    }
    Orv2::Modifier* const shown = Orv2::AnimTree::LinkNodeUnder(grown, new Orv2::ModifierDelay(PRIZE_MS));
    Orv2::AnimTree::LinkNodeUnder(shown, Orv2::ConstructModifierMethod(this, &SceneGameBonus::DoEndRoundDialog));
}

// Without a current player nothing is recorded, and the end-of-game type stays as it was.
void SceneGameBonus::RecordBonusRound()
{
    Varnel5Player* const player = Varnel5Player::GetCurrent();
    if (!player)
        return;
    // Containers are counted from 1 and their bonus rounds from 0, so container 1 is recorded as
    // round 0. This precedes the two questions below, which are to take the new round into
    // account.
    player->SetBonusRoundCompleted(player->GetCurrentContainer() - 1);
    // The final game is asked about first, so it wins if both answers are yes.
    if (Varnel5Player::FinishedEndOfGameFinalBonusRound())
        SceneVignette::g_EndGameType = END_GAME_FINAL;
    else if (Varnel5Player::FinishedLastStandardBonusRound())
        SceneVignette::g_EndGameType = END_GAME_LAST_STANDARD;
}

void SceneGameBonus::DoEndRoundDialog()
{
    SetActiveScrapbookPage(SCRAPBOOK_APPENDIX_PAGE);
    // The box opens on a played frame: the disk's sync must not hold it.
    Orv2::PlayerManager::SaveToDiskInBackground();
    std::string const suffix = std::to_string(m_Location) + "_" + std::to_string(m_PlayMode);
    if (m_RoundComplete) {
        DialogMedium* const box =
            DialogMedium::CreateMediumDialog(Text(TEXT_WIN_HEADER), Text(TEXT_WIN_BODY_PREFIX + suffix), true,
                                             COMMAND_TO_ATTIC, std::string(), std::string(), DIALOG_MEDIUM);
        if (box) {
            box->SetCenterButtonImage(FindImage(IMAGE_BUTTON_ATTIC, Orv2::SECTION_DEFAULT));
            // The win box shows the prize's own picture; without a prize it opens with none.
            if (m_Prize)
                box->SetGraphic(m_Prize->GetImage(), 0);
        }
        ActivateBox(box);
        return;
    }
    // Neither won nor out of time: the round is still going, so no box opens, though the scrapbook
    // page and the save above are already done.
    if (m_TimeMs > 0)
        return;
    DialogMedium* const box =
        DialogMedium::CreateMediumDialog(Text(TEXT_LOSE_HEADER), LoseMessage(m_GoalsReached, m_GoalCount), false,
                                         std::string(), COMMAND_REPLAY, COMMAND_TO_ATTIC, DIALOG_MEDIUM);
    // A missing box is passed on as null, and ActivateBox reports it.
    if (box) {
        box->SetLeftButtonImage(FindImage(IMAGE_BUTTON_REPLAY, Orv2::SECTION_DEFAULT));
        box->SetRightButtonImage(FindImage(IMAGE_BUTTON_ATTIC, Orv2::SECTION_DEFAULT));
    }
    ActivateBox(box);
}

} // namespace Varnel5
