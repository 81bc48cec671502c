/*
 * Drives the attic's keepsake containers: their outlines and locks, the key that follows the
 * pointer, the sparkle on a closed container and the opening itself. UpdateContainerStates works
 * out one state per container from the player's progress, and UpdateContainers turns those stored
 * states into visibility, frame and alpha, so the states must be current before the sprites are
 * refreshed. CurrentContainer() counts from 1 while the arrays count from 0, hence the many c - 1.
 * A click opens a container only while the cursor key is shown and the pointer is inside the
 * current container.
 */
#include "source/scenes/SceneAttic.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/MessageData.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/sound/SoundNode.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

// Both fades start in the same call when the hover moves on, so at half the time the old outline
// is back at rest before the new one is fully lit.
constexpr int OUTLINE_FADE_IN_MS = 300;
constexpr int OUTLINE_FADE_OUT_MS = 150;

/// The dust clouds of an opening: offsets from the container's position and sizes.
struct DustCloud {
    float dx, dy;
    int size;
};
// Apart from the centre cloud, the offsets come in mirrored pairs. For a container at (200, 300)
// the fourth cloud appears at (275, 250) and the fifth at (125, 350).
constexpr DustCloud DUST_CLOUDS[] = {
    {0.0f, 0.0f, 110}, {50.0f, 0.0f, 120}, {-50.0f, 0.0f, 120}, {75.0f, -50.0f, 100},
    {-75.0f, 50.0f, 100}, {5.0f, -75.0f, 70}, {-5.0f, 75.0f, 70},
};

// Old modifiers are removed first so that a fade still running can't compete with the new one;
// this also drops modifiers of other kinds on the node. A null node is ignored.
void FadeTo(Orv2::GameNode* node, float alpha, int ms)
{
    if (!node)
        return;
    node->RemoveAllModifiers();
    node->AddModifier(new Orv2::ModifierAlpha(alpha, ms, false), true);
}

} // namespace

// Builds the stem to which property and picture suffixes are added. Index 2 gives "3_" followed by
// the third container name, so the number in the resources is one above the array index.
std::string SceneAttic::ContainerBase(int j) const
{
    return std::to_string(j + 1) + "_" + m_ContainerNames[j].GetBytes();
}

// Can be called repeatedly: the sparkles are made once, guarded by m_SparkleSound, and the
// containers once, guarded by the first array entry.
void SceneAttic::CreateContainers()
{
    if (m_SparkleSound.IsNull()) {
        for (int i = 0; i < NUM_SPARKLES; ++i) {
            m_ContainerSparkles[i] = AddSprite(new Orv2::Sprite(1000.0f, 1000.0f, Picture(IMAGE_CONTAINER_SPARKLE)));
            m_ContainerSparkles[i]->SetVisible(false);
        }
        // The sprites share one picture; flipping the first vertically and the second horizontally
        // makes them look different. NUM_SPARKLES must therefore be at least 2.
        m_ContainerSparkles[0]->SetFlipImageVertical(true);
        m_ContainerSparkles[1]->SetFlipImageHorizontal(true);
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
        auto* const sound = resources ? Orv2::CheckCast<Orv2::Sound>(
                                            resources->GetResource(SOUND_CONTAINER_SPARKLE, SECTION_SCENE_ATTIC))
                                      : nullptr;
        // The node is created even when the sound is null, since a non-null m_SparkleSound also
        // marks the sprites as made, here and in HideContainerSparkle.
        m_SparkleSound = new Orv2::SoundNode(sound);
    }
    if (m_Containers[0])
        return;
    for (int j = 0; j < NUM_CONTAINERS; ++j) {
        if (m_Containers[j])
            continue;
        std::string const base = ContainerBase(j);
        float const x = static_cast<float>(Orv2::BasicProperties::GetInteger(base + POSITION_X_SUFFIX));
        float const y = static_cast<float>(Orv2::BasicProperties::GetInteger(base + POSITION_Y_SUFFIX));
        float const outlineX = static_cast<float>(Orv2::BasicProperties::GetInteger(base + POSITION_OUTLINE_X_SUFFIX));
        float const outlineY = static_cast<float>(Orv2::BasicProperties::GetInteger(base + POSITION_OUTLINE_Y_SUFFIX));
        m_Containers[j] = new KeepsakeContainer(j, base, x, y);
        m_Outlines[j] = new KeepsakeContainer(outlineX, outlineY, Picture(base + IMAGE_OUTLINE_SUFFIX));
        m_Outlines[j]->SetVisible(true);
        m_Outlines[j]->SetAlpha(OUTLINE_ALPHA);
        m_Outlines[j]->SetHitMaskThreshold(OUTLINE_ALPHA);
        m_Outlines[j]->SetIndex(j);
        m_Outlines[j]->SetAnchorPoint(Orv2::ANCHOR_TOPLEFT);
        m_Containers[j]->SetCommand(base);
        ToTop(m_Containers[j]);
        m_Locks[j] = AddSprite(new Orv2::Sprite(Constant(base + POSITION_LOCK_X_SUFFIX),
                                                Constant(base + POSITION_LOCK_Y_SUFFIX), Picture(IMAGE_LOCK)));
        m_Locks[j]->SetAnchorPoint(Orv2::ANCHOR_CENTER);
        // The lock is visible but fully transparent, because MouseOverChangedContainer fades only
        // its alpha and never switches its visibility.
        m_Locks[j]->SetAlpha(0.0f);
        m_Locks[j]->SetVisible(true);
    }
}

// With container 3 current, indices 0 and 1 are completed, index 2 goes through the remaining
// branches and later ones are hidden. The order of those branches decides which condition wins for
// the current container.
void SceneAttic::UpdateContainerStates()
{
    Varnel5Player* const player = Player();
    int const c = CurrentContainer();
    eAtticEntryState const state = AtticState();
    for (int j = 0; j < NUM_CONTAINERS; ++j) {
        if (j < c - 1) {
            m_ContainerState[j] = CONTAINER_COMPLETED;
        } else if (j > c - 1) {
            m_ContainerState[j] = CONTAINER_HIDDEN;
        } else if (m_EndSequence || (state == ATTIC_NEW_CONTAINER && GetNumRoundsCompletedThisContainer() == 0 &&
                                     !(player && player->IsContainerOpened(c)))) {
            // Without a player the container counts as unopened, so a new container with no
            // completed rounds is still closed.
            m_ContainerState[j] = CONTAINER_CLOSED;
        } else if (SceneVignette::g_EndGameType == SceneVignette::END_GAME_FINISHED) {
            m_ContainerState[j] = CONTAINER_COMPLETED;
        } else if (c == 1 && player && !player->IsContainerOpened(1) && player->GetRoundScore(1, 1) <= 0) {
            // Clearing m_PlayAllowed makes OnClickKeepsake ignore slot clicks while the first
            // container waits to be opened.
            m_PlayAllowed = false;
            m_ContainerState[j] = CONTAINER_CLOSED;
        } else {
            m_ContainerState[j] = state == ATTIC_END_OF_CONTAINER ? CONTAINER_HIDDEN : CONTAINER_OPEN;
        }
    }
    // Runs after the loop so that it overrides whatever the loop chose for the current container,
    // including the hidden state given there at the end of a container.
    if (state == ATTIC_END_OF_CONTAINER && c >= 1 && c <= NUM_CONTAINERS)
        m_ContainerState[c - 1] = CONTAINER_COMPLETED;
}

// Only applies m_ContainerState and derives nothing. The alpha of a closed container also depends
// on the cursor key, so call this again after showing the key, as PutBonusKeyOnCursor does.
void SceneAttic::UpdateContainers()
{
    bool const keyed = IsShown(m_CursorKey);
    for (int j = 0; j < NUM_CONTAINERS; ++j) {
        KeepsakeContainer* const container = m_Containers[j];
        if (!container)
            continue;
        eKeepsakeContainerStates const state = m_ContainerState[j];
        container->SetState(state);
        switch (state) {
        case CONTAINER_HIDDEN:
            container->SetVisible(false);
            break;
        case CONTAINER_CLOSED:
            container->SetVisible(true);
            // Frame 0 is used for the closed container; open and completed share frame 1.
            container->SetCurrentFrame(0);
            container->SetAlpha(keyed ? CLOSED_KEYED_ALPHA : 1.0f);
            break;
        case CONTAINER_OPEN:
            container->SetVisible(true);
            container->SetCurrentFrame(1);
            break;
        case CONTAINER_COMPLETED:
            container->SetVisible(true);
            container->SetCurrentFrame(1);
            container->SetAlpha(1.0f);
            break;
        default:
            break;
        }
    }
}

// The first outline under the pointer, in index order, takes the hover and ends the search, so the
// scrapbook button is not tested then. Open and completed containers are passed over, and no
// outline reacts until the scrapbook button is shown.
bool SceneAttic::OnMouseMoved(Orv2::MouseMessageData const& mouse)
{
    m_LastMouse = mouse;
    UpdateCursorBonusKey(mouse);
    if (IsShown(m_ScrapbookButton)) {
        for (int j = 0; j < NUM_CONTAINERS; ++j) {
            KeepsakeContainer* const outline = m_Outlines[j];
            if (!outline || !outline->IsInside(mouse.x, mouse.y) || m_ContainerState[j] == CONTAINER_OPEN ||
                m_ContainerState[j] == CONTAINER_COMPLETED)
                continue;
            // Acting only on a change of index keeps further moves within the same outline from
            // restarting its fade.
            if (j != m_HoveredContainer) {
                MouseOverChangedContainer(j);
                m_HoveredContainer = j;
            }
            return false;
        }
    }
    if (m_ScrapbookButton) {
        if (m_ScrapbookButton->IsInside(mouse.x, mouse.y)) {
            // The flag limits the sound to once per entry. A disabled button leaves it unset, so
            // the sound still plays if the button is enabled while the pointer is on it.
            if (!m_ScrapbookHover && m_ScrapbookButton->IsEnabled()) {
                PlaySound(SOUND_SCRAPBOOK_OVER);
                m_ScrapbookHover = true;
            }
        } else {
            m_ScrapbookHover = false;
        }
    }
    // No container has index -1, so each outline brighter than its resting alpha fades back.
    MouseOverChangedContainer(-1);
    m_HoveredContainer = -1;
    return false;
}

void SceneAttic::MouseOverChangedContainer(int index)
{
    if (IsDimShown() || !m_Outlines[0])
        return;
    Varnel5Player const* const player = Player();
    for (int j = 0; j < NUM_CONTAINERS; ++j) {
        KeepsakeContainer* const outline = m_Outlines[j];
        if (!outline)
            continue;
        if (j == index) {
            FadeTo(outline, 1.0f, OUTLINE_FADE_IN_MS);
            // The lock is raised after the outline so that it ends up above it.
            ToTop(outline);
            ToTop(m_Locks[j]);
            // The lock tells the player that a container can't be reached yet, so it stays away
            // from closed, open and already opened ones. The player object counts containers from
            // 1, hence j + 1.
            bool const opened = player && player->IsContainerOpened(j + 1);
            if (!opened && m_ContainerState[j] != CONTAINER_CLOSED && m_ContainerState[j] != CONTAINER_OPEN)
                FadeTo(m_Locks[j], 1.0f, OUTLINE_FADE_IN_MS);
        } else if (outline->GetColor().GetAlpha() > OUTLINE_REST_ALPHA) {
            FadeTo(outline, OUTLINE_REST_ALPHA, OUTLINE_FADE_OUT_MS);
            FadeTo(m_Locks[j], 0.0f, OUTLINE_FADE_OUT_MS);
        }
    }
}

// Handles at most one container: the first that is open, or closed while the key is shown. An open
// one sparkles only during the end sequence, and completed ones are skipped.
void SceneAttic::SparkleContainer()
{
    eAtticEntryState const state = AtticState();
    if (state != ATTIC_RESET && state != ATTIC_NEW_CONTAINER && state != ATTIC_END_OF_CONTAINER)
        return;
    for (int j = 0; j < NUM_CONTAINERS; ++j) {
        if (m_ContainerState[j] == CONTAINER_OPEN) {
            if (m_EndSequence)
                SparkleClosedLitContainer(j);
            return;
        }
        if (m_ContainerState[j] == CONTAINER_CLOSED && IsShown(m_CursorKey)) {
            SparkleClosedLitContainer(j);
            return;
        }
    }
}

// The sparkles sit on the lock's position, not the container's. A negative index wraps to a large
// unsigned value and fails the range check.
void SceneAttic::SparkleClosedLitContainer(unsigned int index)
{
    Varnel5Player const* const player = Player();
    if (index >= NUM_CONTAINERS || (player && player->IsContainerOpened(static_cast<int>(index) + 1)))
        return;
    std::string const base = ContainerBase(static_cast<int>(index));
    float const x = Constant(base + POSITION_LOCK_X_SUFFIX);
    float const y = Constant(base + POSITION_LOCK_Y_SUFFIX);
    int const delay = AtticState() == ATTIC_END_OF_CONTAINER ? SPARKLE_END_DELAY_MS : SPARKLE_DELAY_MS;
    for (int i = 0; i < NUM_SPARKLES; ++i) {
        Orv2::Sprite* const sparkle = m_ContainerSparkles[i];
        if (!sparkle)
            continue;
        sparkle->SetAnchorPoint(Orv2::ANCHOR_CENTER);
        sparkle->SetLocation(x, y);
        Script(SCRIPT_SPARKLE_CONTAINER, {sparkle, this, delay, i});
        Script(SCRIPT_SPARKLE_CONTAINER_SOUND, {sparkle, this, delay});
    }
}

void SceneAttic::HideContainerSparkle()
{
    if (m_SparkleSound.IsNull())
        return;
    for (auto const& sparkle : m_ContainerSparkles) {
        if (!sparkle)
            continue;
        // Hiding alone would leave a running sparkle animation attached to the sprite.
        sparkle->RemoveAllAnimTreeModifiers();
        sparkle->SetVisible(false);
    }
}

// Gives no key at the end of a container, after the finished game, or for an opened container
// unless the state is ATTIC_NEW_CONTAINER.
void SceneAttic::PutBonusKeyOnCursor()
{
    eAtticEntryState const state = AtticState();
    int const c = CurrentContainer();
    Varnel5Player const* const player = Player();
    if (state == ATTIC_END_OF_CONTAINER || SceneVignette::g_EndGameType == SceneVignette::END_GAME_FINISHED)
        return;
    if (state != ATTIC_NEW_CONTAINER && player && player->IsContainerOpened(c))
        return;
    // Key pictures count from 0, so container 3 uses the picture ending in "2".
    Orv2::Image* const key = Picture(IMAGE_BONUS_KEY + std::to_string(c - 1));
    if (m_CursorKey.IsNull())
        m_CursorKey = new Orv2::Sprite(1000.0f, 1000.0f, key);
    else
        m_CursorKey->SetImage(key);
    if (!m_CursorKey->GetParent())
        ToTop(m_CursorKey);
    // Visibility has to be set first: both calls below test whether the key is shown.
    m_CursorKey->SetVisible(true);
    KeepCursorKeyAtPointer();
    UpdateContainers();
}

void SceneAttic::UpdateCursorBonusKey(Orv2::MouseMessageData const& mouse)
{
    if (!IsShown(m_CursorKey))
        return;
    PlaceCursorKey(mouse);
    // Raised on each move, since hovering lifts outlines and locks to the top.
    ToTop(m_CursorKey);
}

void SceneAttic::KeepCursorKeyAtPointer()
{
    // The attic hears no move while a box holds the input, nor before the pointer first moves
    // over it; the key is where the pointer is all the same.
    Orv2::InputHandler const* const input = Orv2::InputHandler::g_Instance;
    if (IsShown(m_CursorKey) && input)
        PlaceCursorKey(input->GetPointer());
}

// Centres the key on the pointer: a 60 by 40 key at pointer (400, 300) is placed at (370, 280).
// Callers must make sure the key exists.
void SceneAttic::PlaceCursorKey(Orv2::Point_t<float> const& pointer)
{
    m_CursorKey->SetLocation(pointer.x - m_CursorKey->GetWidth() / 2.0f, pointer.y - m_CursorKey->GetHeight() / 2.0f);
}

// The sprite is kept for PutBonusKeyOnCursor to reuse. The scrapbook button is enabled only if a
// keepsake has been collected.
void SceneAttic::HideCursorBonusKey()
{
    if (m_CursorKey.IsNull())
        return;
    if (m_ScrapbookButton)
        m_ScrapbookButton->SetEnabled(AtLeastOneKeepsakeHasBeenCollected());
    m_CursorKey->SetVisible(false);
    Script(SCRIPT_DELAY_UPDATE_BUTTON, {m_PlayButton, this});
}

// The container is tried first, so a click that opens one never reaches the bonus button.
bool SceneAttic::OnMouseLeftDown(Orv2::MouseMessageData const& mouse)
{
    if (ClickedOnContainer(mouse))
        return true;
    if (m_BonusButton && m_BonusButton->IsEnabled() && m_BonusButton->IsInside(mouse.x, mouse.y) &&
        m_CurrentRound == BONUS_ROUND && IsShown(m_ScrapbookButton)) {
        StartBonusGame();
        return true;
    }
    return false;
}

bool SceneAttic::ClickedOnContainer(Orv2::MouseMessageData const& mouse)
{
    if (!IsShown(m_CursorKey) || !ClickedOnCorrectContainer(mouse))
        return false;
    OpenNewContainer();
    return true;
}

bool SceneAttic::ClickedOnCorrectContainer(Orv2::MouseMessageData const& mouse)
{
    int const c = CurrentContainer();
    KeepsakeContainer* const container = c >= 1 && c <= NUM_CONTAINERS ? m_Containers[c - 1].Get() : nullptr;
    return container && container->IsInside(mouse.x, mouse.y);
}

// The key goes before the keepsakes come out, and the progress is recorded before either.
void SceneAttic::OpenNewContainer()
{
    int const c = CurrentContainer();
    KeepsakeContainer* const container = c >= 1 && c <= NUM_CONTAINERS ? m_Containers[c - 1].Get() : nullptr;
    if (!container)
        return;
    // Once recorded, the sparkle methods leave this container alone.
    if (Varnel5Player* const player = Player())
        player->SetContainerOpened(c);
    HideCursorBonusKey();
    PopOutNewKeepsakes();
    if (IsShown(m_Locks[c - 1]))
        m_Locks[c - 1]->SetVisible(false);
    // Only the stored state changes here; UpdateContainers carries it over to the sprite when it
    // next runs.
    m_ContainerState[c - 1] = CONTAINER_COMPLETED;
    float const x = container->GetX();
    float const y = container->GetY();
    for (DustCloud const& cloud : DUST_CLOUDS)
        Script(SCRIPT_DUST_CLOUD, {x + cloud.dx, y + cloud.dy, cloud.size});
    Script(SCRIPT_DELAY_CONTAINER_OPENING, {this});
    HideContainerSparkle();
    container->SetHilight(false);
}

} // namespace Varnel5
