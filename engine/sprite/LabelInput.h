#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/core/iGuiMethod.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/framework/iInputListener.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"
#include "engine/modifier/ModifierBlink.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"

#include <string>
#include <vector>

namespace Orv2 {

/// The one-line text entry field: a child label shows the text, an optional cursor sprite
/// blinks while the field has the keyboard focus, and a selection is drawn as a filled,
/// outlined rectangle. Characters the label's font lacks are refused; a maximum number of
/// characters and a maximum text width can be set. The field's own callback slot reports a
/// changed text; Return, Escape and Tab have a callback each.
class LabelInput : public Sprite, public iInputListener, public iGuiMethod {
    ORV_RTTI("LabelInput", &Sprite::rtti, &iInputListener::rtti, &iGuiMethod::rtti)
public:
    /// The sprite keys, then the field's keys; a child node "label" becomes the label.
    explicit LabelInput(AbstractProperty* node);
    LabelInput(Label* label, float x, float y, float width, float height);
    LabelInput(LabelInput const&) = delete;
    LabelInput& operator=(LabelInput const&) = delete;
    ~LabelInput() override;

    /// Factory function of the type name "LabelInput".
    static BaseObject* OnData(AbstractProperty* node);

    Interface* QueryInterface(RTTI const& record) override;
    BaseObject* QueryBaseObject() override { return this; }
    /// Inside the field's own shape or the label's.
    bool IsInside(float x, float y) override;
    /// The sprite, then the selection over it.
    void Render(Graphics* graphics) override;

    bool OnKeyDown(KeyboardMessageData const& key) override;
    bool OnKeyUp(KeyboardMessageData const& key) override;
    bool OnKeyTyped(KeyboardMessageData const& key) override;
    bool OnMouseLeftUp(MouseMessageData const& mouse) override;
    bool OnMouseLeftDown(MouseMessageData const& mouse) override;
    bool OnMouseMoved(MouseMessageData const& mouse) override;
    /// Withdraws the I-beam and forgets held keys and a mouse selection: their releases
    /// may never arrive.
    void ResetInputState() override;

    /// Losing the focus forgets held keys; with a cursor sprite it also hides the cursor and
    /// moves it to the end with the selection cleared.
    void SetFocus(bool focus);
    bool HasFocus() const { return m_HasFocus; }
    /// Null removes the cursor sprite.
    void SetCursorImage(Image* image);
    /// Gives the cursor sprite a fresh blink as its only modifier.
    void AddCursorModifier();
    /// Durations of 0 or less count as 1 ms, so a blink always takes time.
    void SetBlinkDuration(int on, int off);
    /// Clamps pos to the text. With extend the selection end the cursor was on follows it;
    /// otherwise collapse puts both ends at the cursor.
    void SetCursorPosition(int pos, bool extend, bool collapse);
    /// The filtered text, cut to the maximum width, becomes the text.
    void ChangeInputText(std::string const& text, bool cursorToEnd);
    /// Replaces the selection, or inserts at the cursor; refused whole when the result would
    /// pass the maximum length or width.
    void InsertString(UTF8String const& text);
    void InsertCharacter(unsigned int codePoint);
    /// Deletes the selection, else the character before (or after) the cursor.
    void RemoveText(bool before);
    bool IsValidCharacter(unsigned int codePoint) const;
    UTF8String FilterInvalidCharacters(UTF8String const& text) const;
    /// The x of the boundary before the character index, in the label's text.
    float CalcCharacterX(int index, eFontWidth kind) const;
    /// The character boundary nearest the screen x.
    int CalcCursorPosFromCoord(float x) const;
    void UpdateCursorSpritePosition();
    void UpdateSelectionPositions();

    std::string const& GetText() const { return m_Text; }
    Label* GetLabel() const { return m_Label; }
    Sprite* GetCursorSprite() const { return m_CursorSprite; }
    ModifierBlink* GetBlinkModifier() const { return m_BlinkModifier; }
    int GetCursorPos() const { return m_CursorPos; }
    int GetSelStart() const { return m_SelStart; }
    int GetSelEnd() const { return m_SelEnd; }
    bool HasSelection() const { return m_SelStart != m_SelEnd; }
    float GetSelStartX() const { return m_SelStartX; }
    float GetSelEndX() const { return m_SelEndX; }
    int GetMaxLength() const { return m_MaxLength; }
    void SetMaxLength(int length) { m_MaxLength = length; }
    int GetMaxWidth() const { return m_MaxWidth; }
    void SetMaxWidth(int width) { m_MaxWidth = width; }
    int GetBlinkOn() const { return m_BlinkOn; }
    int GetBlinkOff() const { return m_BlinkOff; }
    float GetCursorX() const { return m_CursorX; }
    float GetCursorY() const { return m_CursorY; }
    void SetCursorOffset(float x, float y);
    float GetTopOffset() const { return m_TopOffset; }
    float GetBottomOffset() const { return m_BottomOffset; }
    void SetSelectionOffsets(float top, float bottom);
    Color const& GetSelColor() const { return m_SelColor; }
    void SetSelColor(Color const& color) { m_SelColor = color; }
    Color const& GetSelBorderColor() const { return m_SelBorderColor; }
    void SetSelBorderColor(Color const& color) { m_SelBorderColor = color; }
    bool IsKeyHeld() const { return m_HeldLeft || m_HeldRight || m_HeldDelete; }
    bool IsMouseSelecting() const { return m_MouseSelecting; }
    MouseCursorCounter const& GetMouseCursor() const { return m_MouseCursor; }
    /// Called after Return, Escape or Tab has taken the focus away.
    iGuiMethod& GetOnReturn() { return m_OnReturn; }
    iGuiMethod& GetOnEscape() { return m_OnEscape; }
    iGuiMethod& GetOnTab() { return m_OnTab; }

private:
    void Init();
    void SetProperties(PropertyNode* node);
    void SetLabel(Label* label);
    void ClearHeldKeys();
    /// One step of whatever editing key is held.
    void HandleRepeatKeys();
    void HandleShortcut(unsigned int code);
    /// The valid characters of text in order, no more than limit of them (all when negative).
    UTF8String KeepValidCharacters(UTF8String const& text, int limit) const;
    /// CalcCharacterX of every index 0 … length, from one layout of the text.
    std::vector<float> CalcCharacterXs(eFontWidth kind) const;
    void CopySelection() const;
    void SelectAll();
    void SelectWordAt(int pos);
    void CollapseSelection();
    void DrawSelection(Graphics* graphics);

    UTF8String m_Text;
    bool m_HasFocus = false;
    bool m_HeldLeft = false;
    bool m_HeldRight = false;
    bool m_HeldDelete = false;
    bool m_MouseSelecting = false;
    bool m_WordSelected = false;
    int m_SelStart = 0;
    int m_SelEnd = 0;
    float m_TopOffset = 0.0f;
    float m_BottomOffset = 0.0f;
    float m_SelStartX = 0.0f;
    float m_SelEndX = 0.0f;
    Color m_SelColor{0.5f, 1.0f, 0.0f, 1.0f};
    Color m_SelBorderColor{1.0f, 0.0f, 0.0f, 0.0f};
    int m_MaxLength = -1;
    int m_CursorPos = 0;
    SmartPtr<Sprite> m_CursorSprite;
    float m_CursorX = 0.0f;
    float m_CursorY = 0.0f;
    int m_BlinkOn = 500;
    int m_BlinkOff = 500;
    int m_MaxWidth = -1;
    iGuiMethod m_OnReturn;
    iGuiMethod m_OnEscape;
    iGuiMethod m_OnTab;
    SmartPtr<Label> m_Label;
    SmartPtr<ModifierBlink> m_BlinkModifier;
    MouseCursorCounter m_MouseCursor{CURSOR_IBEAM};
};

} // namespace Orv2
