#pragma once

#include "engine/core/UTF8String.h"
#include "engine/framework/iInputListener.h"
#include "engine/sprite/Sprite.h"

namespace Varnel5 {

/// The picture of a story round's reward, in the attic's slots and in the scrapbook; the
/// attic also shows its completion stars and the keepsake flying to the scrapbook with it.
/// While followed it tells the attic when the mouse enters or leaves it. It can glow and be
/// tinted purple. Its node name is its picture's name, its command the attic's click key.
class Keepsake : public Orv2::Sprite, public Orv2::iInputListener {
    ORV_RTTI("Keepsake", &Orv2::Sprite::rtti, &Orv2::iInputListener::rtti)
public:
    /// Red, green and blue of the glow pass, and of the tint's body and top edge.
    static constexpr unsigned int HILIGHT_COLOR = 0x3A7C;
    static constexpr unsigned int TINT_COLOR = 0xBB55FF;
    static constexpr unsigned int TINT_TOP_COLOR = 0xDD99FF;

    /// At (0, 0), 0 x 0, without image.
    Keepsake();
    Keepsake(float x, float y, Orv2::Image* image);
    /// The factory form: the sprite reads the node.
    explicit Keepsake(Orv2::AbstractProperty* node);
    /// The sprite part only; the keepsake's own fields start afresh.
    Keepsake(Keepsake const& other);
    Keepsake& operator=(Keepsake const&) = delete;
    ~Keepsake() override;

    /// Factory function of the type name "Keepsake".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override;
    Orv2::BaseObject* QueryBaseObject() override { return this; }
    /// Tinted or plain, then the glow pass while highlighted; colours and blend mode are
    /// as they were afterwards.
    void Render(Orv2::Graphics* graphics) override;
    /// While followed, tells the attic (the current main scene) each time the mouse
    /// enters or leaves; outside the attic it tells no one. Leaves the move to others.
    bool OnMouseMoved(Orv2::MouseMessageData const& mouse) override;

    int GetIndex() const { return m_Index; }
    void SetIndex(int index) { m_Index = index; }
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsHilighted() const { return m_Hilight; }
    void SetHilight(bool hilight) { m_Hilight = hilight; }
    bool IsTinted() const { return m_Tinted; }
    void SetTinted(bool tinted) { m_Tinted = tinted; }
    bool IsHoverActive() const { return m_HoverActive; }
    void SetHoverActive(bool active) { m_HoverActive = active; }
    bool IsMouseOver() const { return m_MouseOver; }
    int GetRoundNumber() const { return m_RoundNumber; }
    void SetRoundNumber(int round) { m_RoundNumber = round; }
    Orv2::UTF8String const& GetLocationName() const { return m_LocationName; }
    void SetLocationName(Orv2::UTF8String const& name) { m_LocationName = name; }
    /// Neither highlighted nor tinted, round 1.
    void Reset();

private:
    void RenderTinted(Orv2::Graphics* graphics);

    bool m_Hilight = false;
    bool m_Tinted = false;
    bool m_Enabled = true;
    bool m_HoverActive = false;
    int m_Index = -1;
    int m_RoundNumber = 1;
    Orv2::UTF8String m_LocationName;
    bool m_MouseOver = false;
};

} // namespace Varnel5
