/*
 * Makes a picture on the shelf answer the pointer and move between its shelf place and the middle
 * of the scene. The number read from the node name at construction gates the rest: with -1 the
 * sprite still tracks the pointer but reports nothing, takes no press and refuses to grow. Hover
 * changes and presses go out to the SceneTrophy that is current at that moment, and SetGrown hangs
 * its animation on that same scene, so nothing here keeps a pointer to the room.
 */
#include "source/scenes/SpriteTrophy.h"

#include "engine/core/Platform.h"
#include "engine/core/Utils.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Image.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/math/PolygonF.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierRelinkNode.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/modifier/ModifierSkew.h"
#include "source/scenes/SceneTrophy.h"
#include "source/utils/GameConstants.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("SpriteTrophy", &SpriteTrophy::OnData);

/// The trophy room when it is the current main scene. During a transition the current main
/// scene is the scene being entered, which may be another.
SceneTrophy* CurrentTrophyRoom()
{
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    return manager ? Orv2::CheckCast<SceneTrophy>(manager->GetCurrentMainScene()) : nullptr;
}

} // namespace

// The Sprite base is built before the members, so GetX and GetY already work here; SetGrown(false)
// brings the trophy back to this place.
SpriteTrophy::SpriteTrophy(Orv2::AbstractProperty* node)
    : Sprite(node), iHitMask(node), m_HomeX(GetX()), m_HomeY(GetY())
{
    m_Index = IndexFromName(GetName());
    if (m_Index < 0)
        Orv2::Platform::OutputDebugString("SpriteTrophy: \"" + GetName() + "\" names none of the " +
                                              std::to_string(NUM_TROPHIES) + " trophies; it is ignored\n",
                                          std::string());
}

SpriteTrophy::~SpriteTrophy() = default;

Orv2::BaseObject* SpriteTrophy::OnData(Orv2::AbstractProperty* data)
{
    return new SpriteTrophy(data);
}

int SpriteTrophy::IndexFromName(std::string const& name)
{
    std::string number = name;
    // "Trophy_7" gives 7, while "Trophy_12" gives 12, which equals NUM_TROPHIES, and so -1.
    Utils::Replace(number, NAME_PREFIX, std::string(), true);
    int const index = Utils::ParseInt(number);
    return index >= 0 && index < NUM_TROPHIES ? index : -1;
}

Orv2::Interface* SpriteTrophy::QueryInterface(Orv2::RTTI const& record)
{
    // Records are compared by address. The casts matter: each interface is a separate base within
    // the object, so the pointer has to be shifted to that part.
    if (&record == &Orv2::iInputListener::rtti)
        return static_cast<Orv2::iInputListener*>(this);
    if (&record == &Orv2::iHitMask::rtti)
        return static_cast<Orv2::iHitMask*>(this);
    return Sprite::QueryInterface(record);
}

bool SpriteTrophy::IsInside(float x, float y)
{
    Orv2::PolygonF const* const shape = GetPolygon();
    return shape && IsInsideShapeAndMask(*shape, ToLocal(x, y));
}

bool SpriteTrophy::OnMouseMoved(Orv2::MouseMessageData const& mouse)
{
    bool const inside = IsInside(mouse.x, mouse.y);
    // Lets a change through and nothing else, so the room gets one call on entering and one on
    // leaving, not one per move.
    if (inside == m_MouseOver)
        return false;
    m_MouseOver = inside;
    if (SceneTrophy* const room = m_Index >= 0 ? CurrentTrophyRoom() : nullptr)
        room->MouseOverChanged(m_Index, m_MouseOver);
    return false;
}

bool SpriteTrophy::OnMouseLeftDown(Orv2::MouseMessageData const& mouse)
{
    if (m_Index < 0 || GetColor().GetAlpha() != 1.0f || !IsInside(mouse.x, mouse.y))
        return false;
    SceneTrophy* const room = CurrentTrophyRoom();
    if (!room)
        return false;
    room->ClickOnTrophy(m_Index);
    return true;
}

Orv2::ImageFrame* SpriteTrophy::GetHitMaskFrame() const
{
    Orv2::Image* const image = GetImage();
    return image ? image->GetFrame(0) : nullptr;
}

void SpriteTrophy::SetGrown(bool grow, Orv2::Sprite* backdrop)
{
    SceneTrophy* const room = CurrentTrophyRoom();
    Orv2::ModifierContainer* const scene = room ? room->GetModifierContainer() : nullptr;
    // A refused call leaves m_Grown as it was, so the same request can be made again later. Past
    // this test room is not null either, because scene came from it.
    if (grow == m_Grown || m_Index < 0 || !backdrop || !scene)
        return;
    auto* const container = scene->LinkNode(new Orv2::ModifierContainer(GROW_CONTAINER, true));
    if (grow) {
        // Drops a shrink that is still running; otherwise its modifiers and the new ones would
        // both drive position and scale.
        RemoveAllAnimTreeModifiers();
        Orv2::AnimTree::LinkNodeUnder(container, new Orv2::ModifierRelinkNode(Orv2::LINK_AFTER, backdrop, true), this);
        // In a scene 800 wide and 600 high the trophy ends at (400, 285).
        Orv2::AnimTree::LinkNodeUnder(container,
                                      new Orv2::ModifierLocationLine(GetX(), GetY(), room->GetWidth() * 0.5f,
                                                                     room->GetHeight() * 0.5f - GROWN_RAISE, GROW_MS,
                                                                     true),
                                      this);
        Orv2::AnimTree::LinkNodeUnder(
            container, new Orv2::ModifierSkew(0.0f, 0.0f, SceneTrophy::s_TrophyXSkews[m_Index], 0.0f, GROW_MS, true),
            this);
        Orv2::AnimTree::LinkNodeUnder(container,
                                      new Orv2::ModifierScale(GetScaleX(), GetScaleY(),
                                                              SceneTrophy::s_TrophyXScales[m_Index], 1.0f, GROW_MS,
                                                              true),
                                      this);
    } else {
        Orv2::AnimTree::LinkNodeUnder(
            container, new Orv2::ModifierLocationLine(GetX(), GetY(), m_HomeX, m_HomeY, GROW_MS, true), this);
        Orv2::AnimTree::LinkNodeUnder(container,
                                      new Orv2::ModifierSkew(GetSkewX(), 0.0f, 0.0f, 0.0f, GROW_MS, true), this);
        Orv2::Modifier* const scale = Orv2::AnimTree::LinkNodeUnder(
            container, new Orv2::ModifierScale(GetScaleX(), GetScaleY(), SHELF_SCALE, SHELF_SCALE, GROW_MS, true),
            this);
        // Linked under the scale and not beside it, unlike the relink of the grow branch, which
        // hangs directly on the container.
        Orv2::AnimTree::LinkNodeUnder(scale, new Orv2::ModifierRelinkNode(Orv2::LINK_BEFORE, backdrop, true), this);
    }
    // Changes when the animation is linked, not when its 300 ms are over, so the opposite request
    // is accepted midway and starts from the current place.
    m_Grown = grow;
}

} // namespace Varnel5
