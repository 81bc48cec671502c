/*
 * Manages the slots of the current container, each with a keepsake, a star, a small and a big
 * button, and the single keepsake that flies to the scrapbook. CreateKeepsakesAndButtons fills the
 * slots and gives each a click key, while m_SlotsContainer remembers which container they belong
 * to. The slot's score decides what it shows: the keepsake below WINNING_SCORE, the star from
 * there on. The first click on a slot selects it, and a click on the selected slot starts its
 * round. Array indices count from 0 but the player's rounds from 1, so the code shifts by one
 * between them.
 */
#include "source/scenes/SceneAttic.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/core/Utils.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ResourceManager.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundNode.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/scenes/Keepsake.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

// Names for the modifier containers that carry the rollover pulses and title fades. The big button
// name also serves the small buttons.
constexpr char ROLLOVER_KEEPSAKE[] = "Rollover Keepsake";
constexpr char ROLLOVER_STAR[] = "Rollover Keepsake Star";
constexpr char ROLLOVER_BIG_BUTTON[] = "Rollover Keepsake Big Button";
constexpr char HIDE_TITLE[] = "Hide title";
constexpr char HIDE_ROUND_TITLE[] = "Hide round title";
constexpr int TITLE_HIDE_MS = 30;
constexpr char CLICK_SOUND_KEY[] = "click";
// Where the parts of a click key ("KEEPSAKE_LEM_2_3") stand.
constexpr std::size_t KEY_IDENTIFIER = 9;
// These offsets hold only for a three-letter identifier and a one-digit round: "LEM" fills
// positions 9 to 11, which puts "2" at 13 and "3" at 15. A longer part would shift everything
// behind it.
constexpr std::size_t KEY_ROUND = 13;
constexpr std::size_t KEY_SLOT = 15;
constexpr int GOLD_SCORE = 15;
constexpr int SILVER_SCORE = 13;

void Hide(Orv2::GameNode* node)
{
    if (node)
        node->SetVisible(false);
}

} // namespace

// The slot number is appended counting from 1, so entry "LEM_2" in slot index 2 ends in "LEM_2_3".
// An empty entry gives an empty key, which OnClickKeepsake treats as a slot without a round.
std::string SceneAttic::ClickKey(int a) const
{
    Orv2::UTF8String const entry = SlotEntry(a);
    if (entry.GetBytes().empty())
        return std::string();
    return IMAGE_KEEPSAKE_PREFIX + entry.GetBytes() + "_" + std::to_string(a + 1);
}

// Buttons survive from one container to the next and only get a new key, while keepsakes and stars
// are replaced. Everything in the slots ends up hidden; showing it is left to ShowKeepsakes,
// PopOutNewKeepsakes and SetSelectedKeepsake.
void SceneAttic::CreateKeepsakesAndButtons()
{
    int const c = CurrentContainer();
    if (c < 1 || c >= FINAL_CONTAINER)
        return;
    // Made before the early return below, because the end of container sequence needs it as well.
    if (m_FlyingKeepsake.IsNull()) {
        m_FlyingKeepsake = new Keepsake();
        ToTop(m_FlyingKeepsake);
    }
    // The finished container's slots stay as they are; they are remade only when they were
    // made for another container than the one worked out.
    if (AtticState() == ATTIC_END_OF_CONTAINER && m_SlotsContainer == c)
        return;
    // An unplaced first slot means that no position has been read yet, so the constants are looked
    // up only once. Their names count from 1.
    if (m_SlotPosition[0].x == UNPLACED) {
        for (int s = 1; s <= NUM_SLOTS; ++s) {
            std::string const prefix = POSITION_SLOT_PREFIX + std::to_string(s);
            m_SlotPosition[s - 1] =
                Orv2::Point_t<float>(Constant(prefix + POSITION_X_SUFFIX), Constant(prefix + POSITION_Y_SUFFIX));
        }
    }
    // Keepsakes pop out of the container's middle: at (100, 200) with a size of 80 by 60 that is
    // (140, 230).
    if (KeepsakeContainer const* const container = m_Containers[c - 1])
        m_PopOrigin = Orv2::Point_t<float>(container->GetX() + container->GetWidth() / 2.0f,
                                           container->GetY() + container->GetHeight() / 2.0f);
    DestroyKeepsakes();
    for (int a = 0; a < NUM_SLOTS; ++a) {
        std::string const key = ClickKey(a);
        Orv2::Point_t<float> const at = m_SlotPosition[a];
        // The small button stands for both, since the two are created together and released
        // together.
        if (m_SmallButtons[a]) {
            m_SmallButtons[a]->SetCommand(key);
            m_BigButtons[a]->SetCommand(key);
        } else {
            for (auto* buttons : {&m_SmallButtons, &m_BigButtons}) {
                char const* const image = buttons == &m_SmallButtons ? IMAGE_SMALL_KEEPSAKE_BACK : IMAGE_BIG_KEEPSAKE_BACK;
                Orv2::Button* const button =
                    new Orv2::Button(at.x, at.y, Picture(image), this, &SceneAttic::OnClickKeepsake);
                button->SetAnchorPoint(Orv2::ANCHOR_CENTER);
                button->SetCommand(key);
                button->SetSoundId(CLICK_SOUND_KEY, SOUND_BUTTON);
                button->SetSoundSection(Orv2::SECTION_DEFAULT);
                (*buttons)[a] = button;
                ToTop(button);
            }
        }
        Hide(m_SmallButtons[a]);
        Hide(m_BigButtons[a]);
        std::string const picture = IMAGE_KEEPSAKE_PREFIX + SlotEntry(a).GetBytes();
        if (m_Keepsakes[a].IsNull()) {
            // Created at the UNPLACED position; PositionKeepsakes or PopOutNewKeepsakes gives it a
            // real one.
            m_Keepsakes[a] = new Keepsake(UNPLACED, UNPLACED, Picture(picture));
            m_Keepsakes[a]->SetAnchorPoint(Orv2::ANCHOR_CENTER);
            ToTop(m_Keepsakes[a]);
        } else {
            m_Keepsakes[a]->SetImage(Picture(picture));
        }
        // The name keeps the plain picture name. Other methods add the small suffix to it to find
        // the slot picture, so it must not be changed on its own.
        m_Keepsakes[a]->SetName(picture);
        m_Keepsakes[a]->SetIndex(a);
        m_Keepsakes[a]->SetCommand(key);
        Hide(m_Keepsakes[a]);
        if (m_Stars[a].IsNull()) {
            m_Stars[a] = new Keepsake(UNPLACED, UNPLACED, Picture(IMAGE_COMPLETED_STAR, Orv2::SECTION_DEFAULT));
            m_Stars[a]->SetAnchorPoint(Orv2::ANCHOR_CENTER);
            ToTop(m_Stars[a]);
        }
        m_Stars[a]->SetCommand(key);
        Hide(m_Stars[a]);
    }
    // MatchSlotsToContainer compares against this to see whether the slots still fit.
    m_SlotsContainer = c;
}

// Each node is hidden and marked obsolete before its reference is dropped. The empty entries make
// CreateKeepsakesAndButtons create new ones; the buttons are left alone.
void SceneAttic::DestroyKeepsakes()
{
    for (auto* items : {&m_Keepsakes, &m_Stars}) {
        for (auto& item : *items) {
            if (item.IsNull())
                continue;
            item->SetVisible(false);
            item->SetObsolete(true);
            item = nullptr;
        }
    }
}

// Returns at once when the slots already belong to the current container, so it can be called
// freely.
void SceneAttic::MatchSlotsToContainer()
{
    int const c = CurrentContainer();
    if (c == m_SlotsContainer)
        return;
    if (c < FINAL_CONTAINER) {
        CreateKeepsakesAndButtons();
        return;
    }
    // The final container has none: another container's would answer the scripts' commands,
    // and the keepsake that flies to the scrapbook, which nothing hides there, would hold Play.
    DestroyKeepsakes();
    for (auto* buttons : {&m_SmallButtons, &m_BigButtons}) {
        for (auto& button : *buttons) {
            if (button.IsNull())
                continue;
            button->SetVisible(false);
            button->SetObsolete(true);
            button = nullptr;
        }
    }
    if (m_FlyingKeepsake) {
        m_FlyingKeepsake->SetVisible(false);
        m_FlyingKeepsake->SetObsolete(true);
        m_FlyingKeepsake = nullptr;
    }
    // Recorded for the final container too, so the next call has nothing left to do.
    m_SlotsContainer = c;
}

// All four nodes of a slot share one point and rely on their centre anchor to line up. Missing
// nodes are skipped.
void SceneAttic::PositionKeepsakes()
{
    for (int a = 0; a < NUM_SLOTS; ++a) {
        Orv2::Point_t<float> const at = m_SlotPosition[a];
        for (Orv2::GameNode* const node : {static_cast<Orv2::GameNode*>(m_Keepsakes[a].Get()),
                                           static_cast<Orv2::GameNode*>(m_Stars[a].Get()),
                                           static_cast<Orv2::GameNode*>(m_SmallButtons[a].Get()),
                                           static_cast<Orv2::GameNode*>(m_BigButtons[a].Get())})
            if (node)
                node->SetLocation(at.x, at.y);
    }
}

// Only keepsakes and stars are hidden; the buttons keep their visibility.
void SceneAttic::HideAllKeepsakes()
{
    for (int a = 0; a < NUM_SLOTS; ++a) {
        if (m_BigButtons[a].IsNull())
            continue;
        Hide(m_Keepsakes[a]);
        Hide(m_Stars[a]);
    }
}

// Shows nothing for a new container, whose keepsakes must stay out of sight until it is opened and
// PopOutNewKeepsakes brings them out.
void SceneAttic::ShowKeepsakes()
{
    if (AtticState() == ATTIC_NEW_CONTAINER || CurrentContainer() == FINAL_CONTAINER)
        return;
    for (int a = 0; a < NUM_SLOTS; ++a)
        ShowKeepsakeVisibility(a);
}

// The small button appears whatever the score. An unwon slot then shows its keepsake in the small
// picture, and a won slot hides the keepsake in favour of the star.
void SceneAttic::ShowKeepsakeVisibility(int a)
{
    if (CurrentContainer() == FINAL_CONTAINER || a < 0 || a >= NUM_SLOTS)
        return;
    Keepsake* const keepsake = m_Keepsakes[a];
    if (m_SmallButtons[a])
        m_SmallButtons[a]->SetVisible(true);
    if (m_SlotScore[a] < WINNING_SCORE) {
        if (!keepsake)
            return;
        keepsake->SetImage(Picture(keepsake->GetName() + IMAGE_KEEPSAKE_SMALL_SUFFIX));
        if (m_BigButtons[a])
            Orv2::GameTree::LinkNodeUnder(keepsake, m_BigButtons[a]);
        keepsake->SetScale(SLOT_SCALE);
        keepsake->SetVisible(true);
        keepsake->SetHoverActive(true);
        return;
    }
    Hide(keepsake);
    // After the scrapbook was closed this call doesn't start the star's script, but the slot still
    // counts as collected below.
    if (!m_ScrapbookWasClosed && m_Stars[a]) {
        SetKeepsakeCompletedStarFrame(a);
        m_Stars[a]->SetHoverActive(true);
        m_Stars[a]->SetIndex(a);
        m_Stars[a]->SetScale(SLOT_SCALE);
        Script(SCRIPT_SHOW_COMPLETED_STAR, {m_Stars[a]});
    }
    m_KeepsakeCollected = true;
}

// With the thresholds above, 15 or more gives frame 2, 13 up to below 15 gives frame 1, and
// WINNING_SCORE up to below 13 gives frame 0. A lower score leaves the frame unchanged.
void SceneAttic::SetKeepsakeCompletedStarFrame(int a)
{
    Keepsake* const star = a >= 0 && a < NUM_SLOTS ? m_Stars[a].Get() : nullptr;
    if (!star)
        return;
    float const score = m_SlotScore[a];
    if (score >= GOLD_SCORE)
        star->SetCurrentFrame(2);
    else if (score >= SILVER_SCORE)
        star->SetCurrentFrame(1);
    else if (score >= WINNING_SCORE)
        star->SetCurrentFrame(0);
}

// Calls ShowKeepsakeVisibility directly, because ShowKeepsakes refuses to act while the state is
// still ATTIC_NEW_CONTAINER. Whatever is then visible is moved to the container's middle and sent
// to its slot by a script.
void SceneAttic::PopOutNewKeepsakes()
{
    int const c = CurrentContainer();
    for (int a = 0; a < NUM_SLOTS; ++a) {
        ShowKeepsakeVisibility(a);
        Orv2::Point_t<float> const at = m_SlotPosition[a];
        if (IsShown(m_Keepsakes[a])) {
            m_Keepsakes[a]->SetLocation(m_PopOrigin.x, m_PopOrigin.y);
            Script(SCRIPT_KEEPSAKE_TO_BUTTON, {m_Keepsakes[a], c, at.x, at.y, a});
            PlaySound(SOUND_KEEPSAKE_TO_BUTTON);
        }
        if (IsShown(m_Stars[a])) {
            m_Stars[a]->SetLocation(m_PopOrigin.x, m_PopOrigin.y);
            Script(SCRIPT_STAR_TO_BUTTON, {m_Stars[a], at.x, at.y});
        }
    }
}

// Brings the selected slot to full size. It needs the keepsake, the star and the big button
// together and does nothing if one is missing.
void SceneAttic::SetSelectedKeepsake()
{
    Varnel5Player const* const player = Player();
    if (!player || m_EndSequence || AtticState() == ATTIC_NEW_CONTAINER || CurrentContainer() == FINAL_CONTAINER)
        return;
    // Round 3 gives index 2. Round 0 means nothing is selected and gives -1, which the check
    // rejects.
    int const a = player->GetCurrentContainerRound() - 1;
    if (a < 0 || a >= NUM_SLOTS)
        return;
    Keepsake* const keepsake = m_Keepsakes[a];
    Keepsake* const star = m_Stars[a];
    Orv2::Button* const big = m_BigButtons[a];
    if (!keepsake || !star || !big)
        return;
    keepsake->SetImage(Picture(keepsake->GetName() + IMAGE_KEEPSAKE_SMALL_SUFFIX));
    Hide(m_SmallButtons[a]);
    big->SetTargetAndMethod(this, &SceneAttic::OnClickKeepsake);
    // The order matters: the button comes first so that the keepsake and star end up in front of
    // it. While the dim is shown, all three are linked before it instead of being raised to the
    // top.
    for (Orv2::GameNode* const node : {static_cast<Orv2::GameNode*>(big), static_cast<Orv2::GameNode*>(keepsake),
                                       static_cast<Orv2::GameNode*>(star)}) {
        if (IsDimShown())
            Orv2::GameTree::LinkNodeBefore(m_Dim, node);
        else
            ToTop(node);
    }
    // Hiding all big buttons first ensures that only the selected slot has one.
    for (auto const& button : m_BigButtons)
        Hide(button);
    big->SetVisible(true);
    // A visible star means the slot is won, so the keepsake stays hidden behind it.
    if (!star->IsVisible())
        keepsake->SetVisible(true);
    Script(SCRIPT_SCALE_KEEPSAKE_TO_FULL_SIZE, {big, keepsake, this});
    Script(SCRIPT_SCALE_STAR_TO_NORMAL_SIZE, {star});
    UpdateButtons(BUTTONS_PLAY);
}

// ShowKeepsakes has to run first: it shows the small buttons and sets the slot scale, which would
// undo the selection if it came second.
void SceneAttic::DelaySelectedKeepsake()
{
    ShowKeepsakes();
    SetSelectedKeepsake();
}

// Grows the node from base to ROLLOVER_SCALE and back, each way taking ROLLOVER_MS. The base must
// be the scale at which the node rests, since the pulse starts and ends there.
void SceneAttic::Pulse(Orv2::GameNode* node, char const* name, float base)
{
    Orv2::ModifierContainer* const scene = GetModifierContainer();
    if (!node || !scene)
        return;
    auto* const container = scene->LinkNode(new Orv2::ModifierContainer(name, true));
    Orv2::Modifier* const up = Orv2::AnimTree::LinkNodeUnder(
        container, new Orv2::ModifierScale(base, ROLLOVER_SCALE, ROLLOVER_MS, true), node);
    Orv2::AnimTree::LinkNodeUnder(up, new Orv2::ModifierScale(ROLLOVER_SCALE, base, ROLLOVER_MS, true), node);
}

// With the scrapbook open only the cursor changes, and under the dim nothing does. Leaving a slot,
// a bad index or a fully transparent keepsake just releases the cursor.
void SceneAttic::MouseOverChangedKeepsake(int index, bool over, bool scrapbookOpen)
{
    if (scrapbookOpen) {
        m_CursorRequest.SetUsed(over);
        return;
    }
    if (IsDimShown())
        return;
    Keepsake* const keepsake = index >= 0 && index < NUM_SLOTS ? m_Keepsakes[index].Get() : nullptr;
    if (!keepsake || keepsake->GetColor().GetAlpha() == 0.0f || !over) {
        m_CursorRequest.SetUsed(false);
        return;
    }
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // Loaded on the first hover and then kept; if the sound can't be found, the next hover tries
    // again.
    if (m_RolloverSound.IsNull() && resources)
        if (auto* const sound =
                Orv2::CheckCast<Orv2::Sound>(resources->GetResource(SOUND_KEEPSAKE_ROLLOVER, SECTION_SCENE_ATTIC)))
            m_RolloverSound = new Orv2::SoundNode(sound);
    if (m_RolloverSound) {
        m_RolloverSound->PlaySample(false);
        m_RolloverSound->SetForcedRestart(true);
    }
    Orv2::Button* const big = m_BigButtons[index];
    // The selected slot, recognised by its big button, rests at full size and the others at
    // SLOT_SCALE. A wrong base would make the item jump when the pulse starts.
    float const base = IsShown(big) ? 1.0f : SLOT_SCALE;
    if (keepsake->IsVisible())
        Pulse(keepsake, ROLLOVER_KEEPSAKE, base);
    else
        Pulse(m_Stars[index], ROLLOVER_STAR, base);
    if (IsShown(big))
        Pulse(big, ROLLOVER_BIG_BUTTON, 1.0f);
    else if (IsShown(m_SmallButtons[index]))
        Pulse(m_SmallButtons[index], ROLLOVER_BIG_BUTTON, 1.0f);
    m_CursorRequest.SetUsed(true);
}

// Splits the click key and either selects a slot or starts its round: "KEEPSAKE_LEM_2_3" yields
// identifier "LEM", round 2 and slot 3. Clicks are ignored in the bonus round, while play isn't
// allowed, under the dim or scrapbook, and once the attic is being left.
void SceneAttic::OnClickKeepsake(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    auto* const attic = Orv2::CheckCast<SceneAttic>(target);
    auto const* const clicked = Orv2::CheckCast<Orv2::Sprite>(sender);
    Varnel5Player* const player = Player();
    if (!attic || !clicked || !player)
        return;
    if (attic->m_CurrentRound == BONUS_ROUND || !attic->m_PlayAllowed || attic->IsScrapbookOpened() ||
        attic->IsDimShown() || attic->m_Leaving)
        return;
    std::string const& key = clicked->GetCommand();
    // The key must reach past the slot digit, otherwise substr could throw on a short or empty
    // key.
    bool const named = key.size() > KEY_SLOT;
    std::string const identifier = named ? key.substr(KEY_IDENTIFIER, 3) : std::string();
    int const round = named ? Utils::ParseInt(key.substr(KEY_ROUND, 1)) : 0;
    int const slot = named ? Utils::ParseInt(key.substr(KEY_SLOT, 1)) : 0;
    int const selected = player->GetCurrentContainerRound();
    // Both parts must match, because the same slot number can belong to another identifier after a
    // change of container.
    bool const again = named && identifier == g_SelectedKeepsakeName.GetBytes() && slot == selected;
    // A round that can't start leaves the slot and the titles as they were.
    if (again && !attic->StartRound(identifier, static_cast<unsigned int>(round), PLAY_MODE_STORY))
        return;
    attic->HideTitlesForSlotClick();
    if (!named)
        return;
    if (!again) {
        g_SelectedKeepsakeName = identifier;
        StartLoading(g_SelectedKeepsakeName);
        // Going from slot 2 to slot 4 gives 1; going from 4 to 2, or having had no selection,
        // gives 0. The same slot under a different identifier gives -1.
        if (slot == selected)
            attic->m_TitleDirection = -1;
        else
            attic->m_TitleDirection = selected != 0 && selected < slot ? 1 : 0;
        g_HasSelectedKeepsakeChanged = true;
        g_SelectedLocationRoundNumber = round;
        // The previous round must be stored before the current one is overwritten.
        player->SetPreviousContainerRound(selected);
        player->SetCurrentContainerRound(slot);
        attic->FadeTitles();
        return;
    }
    // Reached only when the round has started; the keepsakes stop reacting to the pointer from
    // here on.
    for (auto const& keepsake : attic->m_Keepsakes)
        if (keepsake)
            keepsake->SetHoverActive(false);
}

// Each label fades from full alpha to zero in its own named container, and a missing label doesn't
// keep the other from fading.
void SceneAttic::HideTitlesForSlotClick()
{
    Orv2::ModifierContainer* const scene = GetModifierContainer();
    for (auto const& [label, name] : {std::pair<Orv2::Label*, char const*>(m_TitleLabel, HIDE_TITLE),
                                      std::pair<Orv2::Label*, char const*>(m_RoundLabel, HIDE_ROUND_TITLE)}) {
        if (!label || !scene)
            continue;
        Orv2::Modifier* const container = scene->LinkNode(new Orv2::ModifierContainer(name, true));
        Orv2::AnimTree::LinkNodeUnder(container, new Orv2::ModifierAlpha(1.0f, 0.0f, TITLE_HIDE_MS), label);
    }
}

// Raises one item per slot, chosen by the same score rule as in ShowKeepsakeVisibility. Under the
// dim the item is linked before it.
void SceneAttic::BringKeepsakesToTopZOrder()
{
    if (CurrentContainer() == FINAL_CONTAINER || AtticState() == ATTIC_END_OF_CONTAINER)
        return;
    for (int a = 0; a < NUM_SLOTS; ++a) {
        Keepsake* const item = m_SlotScore[a] < WINNING_SCORE ? m_Keepsakes[a].Get() : m_Stars[a].Get();
        if (!item)
            continue;
        if (IsDimShown())
            Orv2::GameTree::LinkNodeBefore(m_Dim, item);
        else
            ToTop(item);
    }
}

// Hidden buttons are not touched and keep the enabled state they had.
void SceneAttic::EnableKeepsakesAndButtons(bool enabled)
{
    for (auto* buttons : {&m_SmallButtons, &m_BigButtons})
        for (auto const& button : *buttons)
            if (IsShown(button))
                button->SetEnabled(enabled);
}

// Fades the pair that represents the slot: the small button if shown, otherwise the big one, and
// the star if shown, otherwise the keepsake.
void SceneAttic::FadeOutKeepsakeLocation(unsigned int a)
{
    if (a >= NUM_SLOTS)
        return;
    Orv2::Button* const button = IsShown(m_SmallButtons[a]) ? m_SmallButtons[a].Get() : m_BigButtons[a].Get();
    Keepsake* const item = IsShown(m_Stars[a]) ? m_Stars[a].Get() : m_Keepsakes[a].Get();
    if (button && item)
        Script(SCRIPT_FADE_OUT_KEEPSAKE_AND_BUTTON, {button, item});
}

// Dresses the flying keepsake as the one from the round played before and puts it on that slot. It
// leaves visibility to the caller.
void SceneAttic::SetKeepsakeDestinedForScrapbook()
{
    Varnel5Player const* const player = Player();
    int const a = player ? player->GetPreviousContainerRound() - 1 : -1;
    if (!m_FlyingKeepsake || a < 0 || a >= NUM_SLOTS || !m_Keepsakes[a])
        return;
    m_FlyingKeepsake->SetImage(Picture(m_Keepsakes[a]->GetName() + IMAGE_KEEPSAKE_SMALL_SUFFIX));
    m_FlyingKeepsake->SetIndex(a);
    m_FlyingKeepsake->SetLocation(m_SlotPosition[a].x, m_SlotPosition[a].y);
    m_FlyingKeepsake->SetAnchorPoint(Orv2::ANCHOR_CENTER);
}

// Sends a newly won keepsake to the scrapbook once. If none is due, the flying keepsake is hidden.
void SceneAttic::SendKeepsakeToScrapbook()
{
    Varnel5Player* const player = Player();
    int const c = CurrentContainer();
    if (!player || c == FINAL_CONTAINER)
        return;
    int const a = player->GetPreviousContainerRound() - 1;
    Orv2::UTF8String identifier;
    int round = 0;
    ParseLocationNameAndLocationRoundNumber(SlotEntry(a), identifier, round);
    int const location = GetLocationNumber(identifier.GetBytes());
    // Due means a real slot and story location, a winning score and a star not yet recorded as
    // shown.
    bool const due = a >= 0 && a < NUM_SLOTS && location >= 1 && location <= NUM_STORY_LOCATIONS &&
                     !player->HasStarBeenShown(location, round) && m_SlotScore[a] >= WINNING_SCORE;
    if (!due || !m_FlyingKeepsake || !m_Keepsakes[a]) {
        Hide(m_FlyingKeepsake);
        return;
    }
    // Recorded before the count below, which relies on this keepsake being included.
    player->SetStarShown(location, round);
    SetKeepsakeDestinedForScrapbook();
    m_FlyingKeepsake->SetVisible(true);
    m_FlyingKeepsake->SetAlpha(1.0f);
    ToTop(m_FlyingKeepsake);
    Script(SCRIPT_KEEPSAKE_TO_SCRAPBOOK, {m_FlyingKeepsake, m_ScrapbookButton, this});
    PlaySound(SOUND_KEEPSAKE_TO_BUTTON);
    Hide(m_Keepsakes[a]);
    m_KeepsakeCollected = true;
    if (c != 1)
        return;
    // Counts the first container's keepsakes already sent. The first one makes it 1 and starts the
    // scrapbook dialog; the second makes it 2 and does not.
    int shown = 0;
    for (int s = 0; s < NUM_SLOTS; ++s) {
        Orv2::UTF8String first;
        int firstRound = 0;
        ParseLocationNameAndLocationRoundNumber(SlotEntry(s), first, firstRound);
        int const firstLocation = GetLocationNumber(first.GetBytes());
        shown += firstLocation >= 1 && firstLocation <= NUM_STORY_LOCATIONS &&
                 player->HasStarBeenShown(firstLocation, firstRound);
    }
    if (shown == 1)
        Script(SCRIPT_DELAY_SCRAPBOOK_DIALOG, {this});
}

// Hides the keepsake of the last round, so round 3 hides index 2. Without a player r is 0, nothing
// is hidden and the scripts still start.
void SceneAttic::StartEndOfContainerSequence()
{
    Varnel5Player const* const player = Player();
    int const r = player ? player->GetPreviousContainerRound() : 0;
    if (r >= 1 && r <= NUM_SLOTS)
        Hide(m_Keepsakes[r - 1]);
    Script(SCRIPT_END_OF_CONTAINER, {m_FlyingKeepsake, r, CurrentContainer(), this});
    Script(SCRIPT_DELAY_BONUS_BUTTON_UPDATE, {m_BonusButton, this});
}

} // namespace Varnel5
