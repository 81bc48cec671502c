#pragma once

#include "engine/framework/iInputListener.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/iHitMask.h"

namespace Varnel5 {

/// One trophy on the trophy room's shelves. It hit-tests against its shape and, with a
/// threshold of 0 or more, its picture's opaque pixels, tells the room when the pointer
/// enters or leaves it and when it is clicked, and carries its own enlarge and shrink.
class SpriteTrophy : public Orv2::Sprite, public Orv2::iInputListener, public Orv2::iHitMask {
    ORV_RTTI("SpriteTrophy", &Orv2::Sprite::rtti, &Orv2::iInputListener::rtti)
public:
    /// The prefix of a trophy's node name; the rest is its number.
    static constexpr char NAME_PREFIX[] = "Trophy_";
    /// The scale at which a trophy stands on its shelf.
    static constexpr float SHELF_SCALE = 0.5f;
    static constexpr int GROW_MS = 300;
    /// How far above the scene's middle an enlarged trophy stands.
    static constexpr float GROWN_RAISE = 15.0f;
    static constexpr char GROW_CONTAINER[] = "Grow Trophy";

    /// The factory form: sprite and hit mask read the node, the number comes from its name.
    explicit SpriteTrophy(Orv2::AbstractProperty* node);
    SpriteTrophy(SpriteTrophy const&) = delete;
    SpriteTrophy& operator=(SpriteTrophy const&) = delete;
    ~SpriteTrophy() override;

    /// Factory function of the type name "SpriteTrophy".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override;
    Orv2::BaseObject* QueryBaseObject() override { return this; }
    /// Inside the shape and, unless the threshold is negative, on an opaque enough pixel.
    bool IsInside(float x, float y) override;
    /// Tells the trophy room when the pointer enters or leaves; never takes the move.
    bool OnMouseMoved(Orv2::MouseMessageData const& mouse) override;
    /// A press on a fully shown trophy goes to the trophy room and is taken.
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    Orv2::ImageFrame* GetHitMaskFrame() const override;

    /// Enlarges the trophy over the backdrop in the middle of the scene, or puts it back on
    /// its shelf under the backdrop; nothing when it already is as asked.
    void SetGrown(bool grow, Orv2::Sprite* backdrop);

    /// The trophy's number, 0 to 11; -1 when its name gives none in that range.
    int GetIndex() const { return m_Index; }
    bool IsMouseOver() const { return m_MouseOver; }
    bool IsGrown() const { return m_Grown; }
    float GetHomeX() const { return m_HomeX; }
    float GetHomeY() const { return m_HomeY; }

    /// The trophy number a node name gives: the name without every "Trophy_", read as an
    /// integer; -1 when that is not one of the twelve trophies.
    static int IndexFromName(std::string const& name);

private:
    int m_Index = -1;
    bool m_MouseOver = false;
    bool m_Grown = false;
    float m_HomeX = 0.0f;
    float m_HomeY = 0.0f;
};

} // namespace Varnel5
