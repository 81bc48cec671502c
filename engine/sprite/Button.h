#pragma once

#include "engine/core/BitFlags.h"
#include "engine/core/OrvVector.h"
#include "engine/core/iGuiMethod.h"
#include "engine/framework/KeyStroke.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/framework/iInputListener.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/iHitMask.h"

#include <map>
#include <string>

struct lua_State;

namespace Orv2 {

/// The state bits of widgets.
enum eSpriteState : unsigned int {
    SPRITESTATE_OVER = 0x1,
    SPRITESTATE_PRESSED = 0x2,
    SPRITESTATE_DISABLED = 0x4,
    SPRITESTATE_CHECKED = 0x8,
};

/// The push button: a sprite whose frames show its state (0 normal, 1 lit or pressed, 2
/// pressed and lit, 3 disabled). It plays sounds on pointer events, fires on a click or a
/// fire key through its callback slot, and asks for the pointing hand while lit or pressed.
class Button : public Sprite, public iInputListener, public iGuiMethod, public iHitMask {
    ORV_RTTI("Button", &Sprite::rtti, &iInputListener::rtti, &iGuiMethod::rtti, &iHitMask::rtti)
public:
    Button(float x, float y, Image* image, BaseObject* target, Method function);
    /// The sprite and hit-mask keys, then "enabled", the sounds, "soundsection" and
    /// "firekey", each when present.
    explicit Button(AbstractProperty* description);
    Button(Button const&) = delete;
    Button& operator=(Button const&) = delete;
    ~Button() override;

    /// Factory function of the type name "Button".
    static BaseObject* OnData(AbstractProperty* data);

    Interface* QueryInterface(RTTI const& record) override;
    BaseObject* QueryBaseObject() override { return this; }
    /// Inside the shape and, with a threshold of 0 or more, on the hit mask.
    bool IsInside(float x, float y) override;
    /// Another image shows its frame for the current state.
    void SetImage(Image* image) override;

    /// Registers the cursor request while lit or pressed and enabled; shows the state's
    /// frame, limited to the image's last.
    virtual void UpdateVisualState();
    /// Whether an image of that many frames suits the kind of button.
    virtual bool IsValidFrameCount(int count) const;
    /// The image's first frame.
    ImageFrame* GetHitMaskFrame() const override;
    virtual void SetEnabled(bool enabled);
    /// A change of the bit updates the look.
    virtual void SetState(eSpriteState bit, bool on);
    bool OnMouseMoved(MouseMessageData const& mouse) override;
    bool OnMouseLeftDown(MouseMessageData const& mouse) override;
    bool OnMouseLeftUp(MouseMessageData const& mouse) override;
    /// Clears lit and pressed and withdraws the cursor request.
    void ResetInputState() override;
    bool OnKeyDown(KeyboardMessageData const& key) override;
    /// Fires on a fire key even when its press was not seen.
    bool OnKeyUp(KeyboardMessageData const& key) override;

    bool IsStateSet(eSpriteState bit) const { return m_State.IsFlagSet(bit); }
    bool IsEnabled() const { return !IsStateSet(SPRITESTATE_DISABLED); }

    /// The keys are "click", "over" and "disabled"; an empty id removes the key.
    void SetSoundId(std::string const& key, std::string const& id);
    void SetSoundSection(std::string const& section);
    /// Plays the sound of the key once when both it and the section are known.
    void PlaySound(std::string const& key);

    void AddFireKeyCode(unsigned int code);
    OrvVector<KeyStroke> const& GetFireKeys() const { return m_FireKeys; }
    MouseCursorCounter const& GetCursorRequest() const { return m_CursorRequest; }

protected:
    /// A click or a fire key released: reports through the callback slot.
    virtual void Fire();

private:
    void Init();
    void SetProperties(PropertyNode* node);
    void ReadFireKeys(std::string const& text);
    bool IsFireKey(KeyStroke const& stroke) const;

    BitFlags_t<eSpriteState> m_State;
    MouseCursorCounter m_CursorRequest{CURSOR_POINTING_HAND};
    std::map<std::string, std::string> m_Sounds;
    OrvVector<KeyStroke> m_FireKeys;
};

/// The argument check of the button methods: the argument at index must be the script object
/// of a button; otherwise a script argument error.
Button* checkButton(lua_State* state, int index);

} // namespace Orv2
