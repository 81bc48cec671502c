/*
 * Turns pointer and key messages into state bits, and those bits into a picture frame, a cursor
 * request, sounds and a call through the callback slot. Handlers change bits through SetState,
 * which ignores a bit that already has the value and otherwise lets UpdateVisualState choose the
 * frame. A click takes two messages: the left press on the shape sets the pressed bit, and the
 * release fires only if that bit is still set and the pointer is inside. Fire keys light the
 * button on the press and fire on the release. Scripts reach the enabled state through the method
 * table installed by Init.
 */
#include "engine/sprite/Button.h"

#include "engine/core/Utils.h"
#include "engine/graphics/Image.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/script/LuaGameNode.h"
#include "engine/sound/Sound.h"

#include <lua.hpp>

#include <algorithm>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Button", &Button::OnData);

char const SOUND_CLICK[] = "click";
char const SOUND_OVER[] = "over";
char const SOUND_DISABLED[] = "disabled";
char const SOUND_SECTION[] = "section";

int LuaIsEnabled(lua_State* state)
{
    lua_pushboolean(state, checkButton(state, 1)->IsEnabled());
    return 1;
}

int LuaSetEnabled(lua_State* state)
{
    Button* const button = checkButton(state, 1);
    // Follows Lua's truth rule: false, nil or a left-out argument disables, while the number 0
    // enables.
    button->SetEnabled(lua_toboolean(state, 2) != 0);
    return 0;
}

luaL_Reg const g_ButtonMethods[] = {
    {"enabled", &LuaIsEnabled}, {"isEnabled", &LuaIsEnabled}, {"setEnabled", &LuaSetEnabled}, {nullptr, nullptr}};

} // namespace

Button* checkButton(lua_State* state, int index)
{
    Button* const button = CheckCast<Button>(checkGameNode(state, index));
    // luaL_argerror does not return, so callers get a button that is not null.
    if (!button)
        luaL_argerror(state, index, "not a Button");
    return button;
}

Button::Button(float x, float y, Image* image, BaseObject* target, Method function)
    : Sprite(x, y, image), iGuiMethod(target, function)
{
    Init();
}

Button::Button(AbstractProperty* description) : Sprite(description), iHitMask(description)
{
    // Init comes before the keys are read, because "enabled" can change a bit and so reach the
    // cursor request, which needs its user by then.
    Init();
    if (description)
        SetProperties(description->ToNode());
}

Button::~Button() = default;

BaseObject* Button::OnData(AbstractProperty* data)
{
    return new Button(data);
}

void Button::Init()
{
    m_CursorRequest.SetUser(this);
    SetupMetatableForObject("orvx.Button", "orvx.Sprite", nullptr, "Button", g_ButtonMethods);
}

void Button::SetProperties(PropertyNode* node)
{
    if (node->HasProperty(PROP_ENABLED))
        SetEnabled(node->GetValue(PROP_ENABLED)->ToBoolean());
    if (node->HasProperty(PROP_SOUND_CLICK))
        SetSoundId(SOUND_CLICK, node->GetPropString(PROP_SOUND_CLICK));
    if (node->HasProperty(PROP_SOUND_OVER))
        SetSoundId(SOUND_OVER, node->GetPropString(PROP_SOUND_OVER));
    if (node->HasProperty(PROP_SOUND_DISABLED))
        SetSoundId(SOUND_DISABLED, node->GetPropString(PROP_SOUND_DISABLED));
    if (node->HasProperty(PROP_SOUND_SECTION))
        SetSoundSection(node->GetPropString(PROP_SOUND_SECTION));
    if (node->HasProperty(PROP_FIRE_KEY))
        ReadFireKeys(node->GetPropString(PROP_FIRE_KEY));
}

void Button::ReadFireKeys(std::string const& text)
{
    std::string keys = text;
    // Blanks go first, so "a, #32" splits into "a" and "#32". A blank therefore can't be written
    // as a character here, only by its code.
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](char c) { return c == ' ' || c == '\t'; }),
               keys.end());
    OrvVector<std::string> parts;
    Utils::SplitString(keys, parts, ",", false);
    // The new text replaces the former keys rather than adding to them.
    m_FireKeys.clear();
    for (std::string const& part : parts) {
        // A part with a leading # is read as a number; any other gives only its first character,
        // so "ab" adds just a.
        if (part[0] == '#')
            AddFireKeyCode(static_cast<unsigned int>(Utils::ParseInt(part)));
        else
            AddFireKeyCode(static_cast<unsigned int>(UTF8String(part).GetCharacter(0)));
    }
}

Interface* Button::QueryInterface(RTTI const& record)
{
    // Records are compared by address. Each cast moves the pointer to that base's part of the
    // object, which a caller needs in order to cast the result back.
    if (&record == &iInputListener::rtti)
        return static_cast<iInputListener*>(this);
    if (&record == &iGuiMethod::rtti)
        return static_cast<iGuiMethod*>(this);
    if (&record == &iHitMask::rtti)
        return static_cast<iHitMask*>(this);
    return Sprite::QueryInterface(record);
}

bool Button::IsInside(float x, float y)
{
    PolygonF const* const shape = GetPolygon();
    if (!shape)
        return false;
    // The polygon and the mask both work in the sprite's own coordinates, so the point is
    // converted once for the two tests.
    Point_t<float> const local = ToLocal(x, y);
    if (!shape->Contains(PolygonPointF(local)))
        return false;
    // A negative threshold switches the mask off, and the shape alone decides.
    return GetHitMaskThreshold() < 0.0f || IsInsideMask(local);
}

void Button::SetImage(Image* image)
{
    if (image == GetImage())
        return;
    Sprite::SetImage(image);
    // The hit mask is taken from the image's first frame, so one made from the former image must
    // go. UpdateVisualState follows because the new image may have fewer frames.
    ForgetMadeMask();
    UpdateVisualState();
}

void Button::UpdateVisualState()
{
    bool const disabled = IsStateSet(SPRITESTATE_DISABLED);
    bool const pressed = IsStateSet(SPRITESTATE_PRESSED);
    bool const over = IsStateSet(SPRITESTATE_OVER);
    m_CursorRequest.SetUsed(!disabled && (over || pressed));
    // Disabled wins over everything. Pressed without over, as with a held fire key or a press
    // dragged off the button, shows frame 1 like a plain hover. With a two-frame image, the
    // disabled frame 3 is limited to 1.
    int frame = disabled ? 3 : pressed && over ? 2 : pressed || over ? 1 : 0;
    if (Image const* const image = GetImage())
        frame = std::min(frame, image->GetFrameCount() - 1);
    SetCurrentFrame(frame);
}

bool Button::IsValidFrameCount(int count) const
{
    return count > 2;
}

ImageFrame* Button::GetHitMaskFrame() const
{
    Image const* const image = GetImage();
    return image ? image->GetFrame(0) : nullptr;
}

void Button::SetEnabled(bool enabled)
{
    SetState(SPRITESTATE_DISABLED, !enabled);
}

void Button::SetState(eSpriteState bit, bool on)
{
    // Handlers report the state on each message; this test keeps an unchanged bit from updating
    // the look again.
    if (IsStateSet(bit) == on)
        return;
    m_State.SetFlag(bit, on);
    UpdateVisualState();
}

void Button::SetSoundId(std::string const& key, std::string const& id)
{
    if (id.empty())
        m_Sounds.erase(key);
    else
        m_Sounds[key] = id;
}

void Button::SetSoundSection(std::string const& section)
{
    SetSoundId(SOUND_SECTION, section);
}

void Button::PlaySound(std::string const& key)
{
    auto const id = m_Sounds.find(key);
    // The section lives in the same map as the sound ids, under its own key, and applies to all of
    // them.
    auto const section = m_Sounds.find(SOUND_SECTION);
    if (id == m_Sounds.end() || section == m_Sounds.end() || !ResourceManager::g_Instance)
        return;
    if (Sound* const sound = CheckCast<Sound>(ResourceManager::g_Instance->GetResource(id->second, section->second)))
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
}

void Button::AddFireKeyCode(unsigned int code)
{
    m_FireKeys.push_back(KeyStroke(code));
}

bool Button::IsFireKey(KeyStroke const& stroke) const
{
    return m_FireKeys.contains(stroke);
}

void Button::Fire()
{
    TryExecuteMethod(this);
}

bool Button::OnMouseMoved(MouseMessageData const& mouse)
{
    // A press that began elsewhere does not light the buttons it is dragged across.
    bool const over =
        IsInside(mouse.x, mouse.y) && !(mouse.state.IsFlagSet(MOUSE_LEFT) && !IsStateSet(SPRITESTATE_PRESSED));
    // Played only on the change from outside to inside, so the old bit must be read before
    // SetState overwrites it below.
    if (over && !IsStateSet(SPRITESTATE_OVER) && IsEnabled())
        PlaySound(SOUND_OVER);
    SetState(SPRITESTATE_OVER, over);
    return false;
}

bool Button::OnMouseLeftDown(MouseMessageData const& mouse)
{
    bool const inside = IsInside(mouse.x, mouse.y);
    bool consumed = false;
    // A disabled button answers with its sound but does not consume the press.
    if (inside && !IsEnabled()) {
        PlaySound(SOUND_DISABLED);
    } else if (inside) {
        PlaySound(SOUND_CLICK);
        SetState(SPRITESTATE_PRESSED, true);
        consumed = true;
    }
    // Set for a disabled button too: frame 3 hides it, and the button shows lit at once if it is
    // enabled under the pointer.
    SetState(SPRITESTATE_OVER, inside);
    return consumed;
}

bool Button::OnMouseLeftUp(MouseMessageData const& mouse)
{
    bool const inside = IsInside(mouse.x, mouse.y);
    // Decided before Fire runs, since the callback may change the button's state, for example by
    // disabling it.
    bool const fires = inside && IsEnabled() && IsStateSet(SPRITESTATE_PRESSED);
    if (fires)
        Fire();
    // A fired button goes dark until the pointer moves again.
    SetState(SPRITESTATE_OVER, inside && !fires);
    // Also cleared when the release falls outside, which is how a user calls a click off; false is
    // then returned.
    SetState(SPRITESTATE_PRESSED, false);
    return fires;
}

void Button::ResetInputState()
{
    // The bits are written directly, past SetState and UpdateVisualState, so the cursor request
    // has to be withdrawn by hand.
    m_State.SetFlag(SPRITESTATE_OVER, false);
    m_State.SetFlag(SPRITESTATE_PRESSED, false);
    m_CursorRequest.SetUsed(false);
}

bool Button::OnKeyDown(KeyboardMessageData const& key)
{
    if (!IsEnabled() || !IsFireKey(key))
        return false;
    SetState(SPRITESTATE_PRESSED, true);
    return true;
}

bool Button::OnKeyUp(KeyboardMessageData const& key)
{
    // Matches on a stroke built from the key code alone, whereas OnKeyDown compares the message
    // itself.
    if (!IsEnabled() || !IsFireKey(KeyStroke(key.code)))
        return false;
    Fire();
    SetState(SPRITESTATE_PRESSED, false);
    return true;
}

} // namespace Orv2
