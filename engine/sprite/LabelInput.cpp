/*
 * Turns key, character and mouse messages into edits of a text, its caret and its selection, and
 * shows the text through a child label. Positions count characters, while x coordinates are
 * measured with the label's font, so typing and selecting by mouse depend on a label that has one.
 * Typing, pasting and deleting build a new text and pass it to ChangeInputText, which updates the
 * label, stores the text and runs the change method. Caret moves go through SetCursorPosition,
 * which clamps the caret, extends or collapses the selection and moves the cursor sprite.
 */
#include "engine/sprite/LabelInput.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameTree.h"
#include "engine/graphics/FontCharPositions.h"
#include "engine/graphics/Graphics.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"

#include <algorithm>
#include <unordered_map>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("LabelInput", &LabelInput::OnData);

// Control letters arrive as the layout's unshifted character; the upper case counts too.
bool IsLetter(unsigned int code, char upper)
{
    return code == static_cast<unsigned int>(upper) || code == static_cast<unsigned int>(upper - 'A' + 'a');
}

bool IsShiftHeld()
{
    return Platform::IsKeyDown(SYSKEY_SHIFT);
}

} // namespace

// Init runs before SetProperties so that values from the data replace its defaults. The label is
// made last because it is given m_Text, which SetProperties reads; any text from the label's own
// data is replaced by it.
LabelInput::LabelInput(AbstractProperty* node) : Sprite(node)
{
    Init();
    PropertyNode* const data = node ? node->ToNode() : nullptr;
    if (data)
        SetProperties(data);
    AbstractProperty* const labelData = data ? data->GetProperty(PROP_NODE_LABEL) : nullptr;
    if (labelData && labelData->IsNode()) {
        // The smart pointer holds the new object through the type check, so one that is not a
        // label is released at the end of this block.
        SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(labelData));
        if (Label* const label = CheckCast<Label>(made.Get())) {
            SetLabel(label);
            label->SetPlainText(m_Text);
            label->Update();
        }
    }
    ClearHeldKeys();
    // A cursor image read by SetProperties could not be placed then, as there was no label yet to
    // measure against.
    UpdateCursorSpritePosition();
}

LabelInput::LabelInput(Label* label, float x, float y, float width, float height) : Sprite(x, y, width, height)
{
    Init();
    if (label) {
        SetLabel(label);
        label->SetAutoFitHeight(false);
        label->SetPlainText(m_Text);
        label->Update();
    }
    UpdateCursorSpritePosition();
}

LabelInput::~LabelInput() = default;

BaseObject* LabelInput::OnData(AbstractProperty* node)
{
    return new LabelInput(node);
}

// No blink modifier exists yet, so SetBlinkDuration only stores the durations here;
// AddCursorModifier uses them once a cursor image is set.
void LabelInput::Init()
{
    m_MouseCursor.SetUser(this);
    SetBlinkDuration(500, 500);
}

// The label is kept both as a member for measuring and as a child node, which is why DrawSelection
// multiplies this node's transformation by the label's.
void LabelInput::SetLabel(Label* label)
{
    m_Label = label;
    GameTree::LinkNodeUnder(this, label);
}

// Each key is optional, and a missing one leaves its field as it is. The text is read before the
// cursor image because setting the image on an unfocused field puts the caret at the end of
// m_Text.
void LabelInput::SetProperties(PropertyNode* node)
{
    if (node->HasProperty(PROP_WIDTH))
        SetWidth(node->GetValue(PROP_WIDTH)->ToFloat());
    if (node->HasProperty(PROP_HEIGHT))
        SetHeight(node->GetValue(PROP_HEIGHT)->ToFloat());
    if (node->HasProperty(PROP_MAX_LENGTH))
        m_MaxLength = node->GetValue(PROP_MAX_LENGTH)->ToInt();
    if (node->HasProperty(PROP_TEXT))
        m_Text = node->GetPropString(PROP_TEXT);
    if (node->HasProperty(PROP_CURSOR_X))
        m_CursorX = node->GetValue(PROP_CURSOR_X)->ToFloat();
    if (node->HasProperty(PROP_CURSOR_Y))
        m_CursorY = node->GetValue(PROP_CURSOR_Y)->ToFloat();
    if (node->HasProperty(PROP_MAX_WIDTH))
        m_MaxWidth = node->GetValue(PROP_MAX_WIDTH)->ToInt();
    if (node->HasProperty(PROP_SEL_COLOR))
        m_SelColor.SetRGB(static_cast<unsigned int>(node->GetValue(PROP_SEL_COLOR)->ToInt()));
    if (node->HasProperty(PROP_SEL_BORDER_COLOR))
        m_SelBorderColor.SetRGB(static_cast<unsigned int>(node->GetValue(PROP_SEL_BORDER_COLOR)->ToInt()));
    // SetAll writes all four channels, so red, green and blue are read back to change the alpha
    // alone. That is why the alpha keys come after the colour keys.
    if (node->HasProperty(PROP_SEL_ALPHA))
        m_SelColor.SetAll(node->GetValue(PROP_SEL_ALPHA)->ToFloat(), m_SelColor.GetRed(), m_SelColor.GetGreen(),
                          m_SelColor.GetBlue());
    if (node->HasProperty(PROP_SEL_BORDER_ALPHA))
        m_SelBorderColor.SetAll(node->GetValue(PROP_SEL_BORDER_ALPHA)->ToFloat(), m_SelBorderColor.GetRed(),
                                m_SelBorderColor.GetGreen(), m_SelBorderColor.GetBlue());
    if (node->HasProperty(PROP_TOP_OFFSET))
        m_TopOffset = node->GetValue(PROP_TOP_OFFSET)->ToFloat();
    if (node->HasProperty(PROP_BOTTOM_OFFSET))
        m_BottomOffset = node->GetValue(PROP_BOTTOM_OFFSET)->ToFloat();
    // An image is looked up by name and section, so one key without the other does nothing.
    // Without a resource manager null is passed, which leaves the field with no cursor sprite.
    if (node->HasProperty(PROP_CURSORIMAGE) && node->HasProperty(PROP_SECTION)) {
        ResourceManager* const resources = ResourceManager::g_Instance;
        SetCursorImage(resources ? resources->GetImage(node->GetPropString(PROP_CURSORIMAGE),
                                                       node->GetPropString(PROP_SECTION))
                                 : nullptr);
    }
    if (node->HasProperty(PROP_DURATIONON)) {
        int const on = node->GetValue(PROP_DURATIONON)->ToInt();
        // The on duration also serves as the off duration when that is missing: 300 alone blinks
        // 300 on and 300 off. An off duration alone is ignored.
        SetBlinkDuration(on, node->HasProperty(PROP_DURATIONOFF) ? node->GetValue(PROP_DURATIONOFF)->ToInt() : on);
    }
}

Interface* LabelInput::QueryInterface(RTTI const& record)
{
    if (&record == &iInputListener::rtti)
        return static_cast<iInputListener*>(this);
    if (&record == &iGuiMethod::rtti)
        return static_cast<iGuiMethod*>(this);
    return Sprite::QueryInterface(record);
}

// A label may reach past the sprite's own rectangle, so a hit on either one counts.
bool LabelInput::IsInside(float x, float y)
{
    return Sprite::IsInside(x, y) || (m_Label && m_Label->IsInside(x, y));
}

void LabelInput::SetFocus(bool focus)
{
    m_HasFocus = focus;
    // OnKeyUp ignores releases without the focus, so a key held at this moment would otherwise
    // stay marked as held and move the caret once the focus returns.
    if (!focus)
        ClearHeldKeys();
    if (!m_CursorSprite)
        return;
    m_CursorSprite->SetSuspended(!focus);
    m_CursorSprite->SetVisible(focus);
    // Collapsing at the end of the text also drops the selection, so nothing stays highlighted in
    // a field that lost the focus.
    if (!focus)
        SetCursorPosition(m_Text.Length(), false, true);
}

void LabelInput::SetCursorImage(Image* image)
{
    if (m_CursorSprite) {
        m_CursorSprite->RemoveAllModifiers();
        // The purge takes the old sprite out of the tree between frames.
        m_CursorSprite->SetObsolete(true);
    }
    // The blink belonged to the old sprite. Clearing it keeps a later SetBlinkDuration from
    // building a new blink while there is no cursor sprite.
    m_BlinkModifier = nullptr;
    m_CursorSprite = nullptr;
    if (!image)
        return;
    m_CursorSprite = new Sprite(0.0f, 0.0f, image);
    GameTree::LinkNodeUnder(this, m_CursorSprite);
    AddCursorModifier();
    UpdateCursorSpritePosition();
}

void LabelInput::AddCursorModifier()
{
    if (!m_CursorSprite)
        return;
    m_BlinkModifier = new ModifierBlink(0.0f, 1.0f, 0, 0, m_BlinkOn, m_BlinkOff, -1);
    m_CursorSprite->RemoveAllModifiers();
    m_CursorSprite->AddModifier(m_BlinkModifier, true);
    // Applies the present focus to the sprite again, so a new cursor is shown in a focused field
    // and hidden and suspended in any other.
    SetFocus(m_HasFocus);
}

void LabelInput::SetBlinkDuration(int on, int off)
{
    // Durations below 1 are raised to 1, so zero or negative data still gives a blink with both
    // phases.
    m_BlinkOn = std::max(on, 1);
    m_BlinkOff = std::max(off, 1);
    // A blink keeps the durations it was made with: a new one takes the live one's place.
    if (m_BlinkModifier)
        AddCursorModifier();
}

void LabelInput::SetCursorOffset(float x, float y)
{
    m_CursorX = x;
    m_CursorY = y;
    UpdateCursorSpritePosition();
}

void LabelInput::SetSelectionOffsets(float top, float bottom)
{
    m_TopOffset = top;
    m_BottomOffset = bottom;
}

void LabelInput::ClearHeldKeys()
{
    m_HeldLeft = false;
    m_HeldRight = false;
    m_HeldDelete = false;
}

// The width of the first index characters, which is the x of the boundary before character index;
// 0 without a label.
float LabelInput::CalcCharacterX(int index, eFontWidth kind) const
{
    return m_Label ? m_Label->GetStringWidth(m_Text, kind, 0, index) : 0.0f;
}

// Returns length + 1 boundaries, the first at 0. Right edges of 5, 12 and 11 give 0, 5, 12, 12:
// the running maximum keeps the list from falling where a glyph ends left of the one before it.
// Without a font all entries are 0.
std::vector<float> LabelInput::CalcCharacterXs(eFontWidth kind) const
{
    int const length = m_Text.Length();
    std::vector<float> xs(static_cast<std::size_t>(length) + 1, 0.0f);
    Font const* const font = m_Label ? m_Label->GetFont() : nullptr;
    if (!font)
        return xs;
    FontCharPositions positions;
    font->GetCharacterDrawOffsets(m_Text, positions, m_Label->GetExtraCharSpacing(), 0, -1);
    // As CalcCharacterX measures it: the farthest edge of the characters before the boundary.
    float farthest = 0.0f;
    for (int i = 0; i < positions.size() && i < length; ++i) {
        float const edge = positions[i].GetExtent(kind);
        farthest = i == 0 ? edge : std::max(farthest, edge);
        xs[static_cast<std::size_t>(i) + 1] = farthest;
    }
    return xs;
}

int LabelInput::CalcCursorPosFromCoord(float x) const
{
    int const length = m_Text.Length();
    if (length == 0)
        return 0;
    float const anchor = m_Label ? m_Label->GetAnchorPointX() : 0.0f;
    // Turns the screen x into an x within the text, where the boundaries of CalcCharacterXs are
    // measured from 0.
    float const lx = anchor + x - GetScreenX();
    if (lx <= 0.0f)
        return 0;
    // One layout of the text for all boundaries: measuring each one anew would make a click
    // in a long text take the square of its length.
    std::vector<float> const xs = CalcCharacterXs(FONTWIDTH_CARET);
    float previous = 0.0f;
    for (int i = 0; i <= length; ++i) {
        float const d = xs[static_cast<std::size_t>(i)];
        if (d > lx) {
            if (i == 0)
                return 0;
            // Picks the nearer of the two boundaries around the point, a tie going to the right
            // one. With boundaries 0, 10 and 20, an x of 14 gives 1 (4 against 6) and 15 gives 2.
            return lx - previous < d - lx ? i - 1 : i;
        }
        previous = d;
    }
    return length;
}

// Moves the caret to pos, clamped to the text. With extend the selection end at the old caret
// follows it, and collapse is then ignored; with neither flag the selection stays as it is, which
// SelectAll and the editing methods rely on.
void LabelInput::SetCursorPosition(int pos, bool extend, bool collapse)
{
    int const old = m_CursorPos;
    m_CursorPos = std::clamp(pos, 0, m_Text.Length());
    // With 2 to 5 selected and the caret at 5, moving to 7 gives 2 to 7. Moving to 1 sets the end
    // to 1, and UpdateSelectionPositions swaps the pair into 1 to 2, so position 2 stays the fixed
    // side.
    if (extend) {
        if (old == m_SelStart && m_CursorPos < old)
            m_SelStart = m_CursorPos;
        else if (old == m_SelEnd && m_CursorPos > old)
            m_SelEnd = m_CursorPos;
        else if (old == m_SelStart)
            m_SelStart = m_CursorPos;
        else
            m_SelEnd = m_CursorPos;
        UpdateSelectionPositions();
    } else if (collapse) {
        m_MouseSelecting = false;
        m_SelStart = m_CursorPos;
        m_SelEnd = m_CursorPos;
    }
    UpdateCursorSpritePosition();
}

// Restores the order start <= end, which the lengths computed as end minus start need, and stores
// both x positions for DrawSelection. They are measured only here, so code that leaves a selection
// to be drawn must call this after setting its ends.
void LabelInput::UpdateSelectionPositions()
{
    if (m_SelEnd < m_SelStart)
        std::swap(m_SelStart, m_SelEnd);
    m_SelStartX = CalcCharacterX(m_SelStart, FONTWIDTH_SELECTION);
    m_SelEndX = CalcCharacterX(m_SelEnd, FONTWIDTH_SELECTION);
}

// Unlike collapsing through SetCursorPosition, this leaves the caret, its sprite and a mouse drag
// in progress alone.
void LabelInput::CollapseSelection()
{
    m_SelStart = m_CursorPos;
    m_SelEnd = m_CursorPos;
}

void LabelInput::UpdateCursorSpritePosition()
{
    if (!m_CursorSprite || !m_Label)
        return;
    // GetDestX and GetDestY include the padding offset, which belongs to the layout, so a changed
    // text must be laid out before they are read.
    m_Label->Update();
    m_CursorSprite->SetX(m_Label->GetDestX() + CalcCharacterX(m_CursorPos, FONTWIDTH_CARET) -
                         m_Label->GetAnchorPointX() + m_CursorX);
    m_CursorSprite->SetY(m_Label->GetDestY() + m_CursorY);
}

// Without a label or a font no character is valid, so the filters return an empty text and nothing
// can be typed.
bool LabelInput::IsValidCharacter(unsigned int codePoint) const
{
    Font const* const font = m_Label ? m_Label->GetFont() : nullptr;
    return codePoint != 0 && font && font->HasCharacter(codePoint);
}

UTF8String LabelInput::FilterInvalidCharacters(UTF8String const& text) const
{
    return KeepValidCharacters(text, -1);
}

// Keeps the characters the font has, in their order, and stops after limit of them; a negative
// limit keeps them all. Dropped characters do not count towards the limit.
UTF8String LabelInput::KeepValidCharacters(UTF8String const& text, int limit) const
{
    // One pass over the bytes, a character at each start byte as the text counts them:
    // asking for each character by its index would take the square of a long paste's length.
    std::string const& bytes = text.GetBytes();
    int const byteLength = text.GetByteLength();
    // A long text repeats its characters: the font is asked about each one once.
    std::unordered_map<unsigned long, bool> known;
    auto const isValid = [&](unsigned long c) {
        auto const found = known.try_emplace(c, false);
        if (found.second)
            found.first->second = IsValidCharacter(static_cast<unsigned int>(c));
        return found.first->second;
    };
    std::string kept;
    int count = 0;
    for (int pos = 0; pos < byteLength && (limit < 0 || count < limit); ++pos) {
        if (!text.IsUTF8StartByte(pos))
            continue;
        unsigned long const c = UTF8String::ConvertUTF8StringToUTF32Character(bytes, pos);
        if (isValid(c)) {
            kept += UTF8String::ConvertUTF32CharacterToUTF8String(c);
            ++count;
        }
    }
    return UTF8String(kept);
}

void LabelInput::ChangeInputText(std::string const& text, bool cursorToEnd)
{
    UTF8String t = FilterInvalidCharacters(text);
    if (m_MaxWidth > 0 && m_Label) {
        // Characters are cut from the end until the text fits, whereas InsertString refuses an
        // insertion that is too wide before it gets here.
        while (!t.IsEmpty() && m_Label->GetStringWidth(t, FONTWIDTH_LAYOUT, 0, -1) > static_cast<float>(m_MaxWidth))
            t.Truncate(t.Length() - 1);
    }
    if (m_Label) {
        // The caret and the selection are measured on the typed text: the label shows it as typed.
        m_Label->SetPlainText(t);
        m_Label->Update();
    }
    if (t != m_Text) {
        m_Text = t;
        // A shorter text leaves no selection end behind its end.
        m_SelStart = std::min(m_SelStart, t.Length());
        m_SelEnd = std::min(m_SelEnd, t.Length());
        // Runs only when the text really changed, and after m_Text, the label and the selection
        // ends are updated, so the method finds the new text. The caret is placed afterwards and
        // clamped against m_Text again, in case the method changed it.
        TryExecuteMethod(this);
    }
    if (cursorToEnd)
        SetCursorPosition(m_Text.Length(), false, true);
    else
        SetCursorPosition(m_CursorPos, false, false);
}

// Replaces the selection, or inserts at the caret, as a whole or not at all: a result that is too
// long or too wide leaves the text untouched. An empty text just removes the selection, which is
// how cutting works.
void LabelInput::InsertString(UTF8String const& text)
{
    // The room is known before the pasted text is looked at: a paste far past it is refused
    // after reading no more of it than fits.
    int room = -1;
    if (m_MaxLength > 0) {
        // The selected characters make room, as they are about to be replaced. With a maximum of
        // 10, a text of 8 and 3 selected, room is 10 - (8 - 3) = 5.
        room = m_MaxLength - (m_Text.Length() - (m_SelEnd - m_SelStart));
        if (room < 0)
            return;
    }
    // One character more than fits is enough to tell that the text is too long.
    UTF8String const filtered = KeepValidCharacters(text, room < 0 ? -1 : room + 1);
    if (room >= 0 && filtered.Length() > room)
        return;
    UTF8String result = m_Text;
    int point = m_CursorPos;
    if (HasSelection()) {
        result.Erase(m_SelStart, m_SelEnd - m_SelStart);
        point = m_SelStart;
    }
    if (point >= result.Length())
        result.Append(filtered);
    else
        result.Insert(point, filtered);
    if (m_MaxLength > 0 && result.Length() > m_MaxLength)
        return;
    if (m_MaxWidth > 0 && m_Label &&
        m_Label->GetStringWidth(result, FONTWIDTH_LAYOUT, 0, -1) > static_cast<float>(m_MaxWidth))
        return;
    // The caret goes to the insertion point first, so the change method finds it inside the new
    // text, and only then past the inserted characters. Putting "a" over 1 to 4 of "hello" gives
    // "hao" with the caret at 1, then 2.
    SetCursorPosition(point, false, false);
    ChangeInputText(result, false);
    SetCursorPosition(point + filtered.Length(), false, false);
    CollapseSelection();
}

void LabelInput::InsertCharacter(unsigned int codePoint)
{
    if (IsValidCharacter(codePoint))
        InsertString(UTF8String(static_cast<unsigned long>(codePoint)));
}

// Deletes the selection if there is one, otherwise the character before or after the caret. In
// "abcd" with the caret at 2, before selects 1 to 2, leaving "acd" and the caret at 1.
void LabelInput::RemoveText(bool before)
{
    int const length = m_Text.Length();
    if (length == 0)
        return;
    if (!HasSelection()) {
        // At the start or the end of the text there is no character on that side to delete.
        if (before ? m_CursorPos <= 0 : m_CursorPos >= length)
            return;
        m_SelStart = before ? m_CursorPos - 1 : m_CursorPos;
        m_SelEnd = m_SelStart + 1;
    }
    UTF8String rest = m_Text;
    rest.Erase(m_SelStart, m_SelEnd - m_SelStart);
    SetCursorPosition(m_SelStart, false, false);
    ChangeInputText(rest, false);
    CollapseSelection();
}

void LabelInput::SelectAll()
{
    m_SelStart = 0;
    m_SelEnd = m_Text.Length();
    UpdateSelectionPositions();
    // Neither flag is set, so the caret moves to the end without collapsing the selection just
    // made.
    SetCursorPosition(m_Text.Length(), false, false);
}

// Without a selection the whole text is copied.
void LabelInput::CopySelection() const
{
    UTF8String const chosen = HasSelection() ? m_Text.SubString(m_SelStart, m_SelEnd - m_SelStart) : m_Text;
    Platform::SetTextOnClipboard(chosen);
}

void LabelInput::HandleShortcut(unsigned int code)
{
    if (IsLetter(code, 'A')) {
        SelectAll();
    } else if (IsLetter(code, 'C')) {
        CopySelection();
    } else if (IsLetter(code, 'V')) {
        InsertString(Platform::GetTextFromClipboard());
    } else if (IsLetter(code, 'X')) {
        // Selecting everything first makes cutting match CopySelection, which copies the whole
        // text when nothing is selected; the field is then emptied.
        if (!HasSelection())
            SelectAll();
        CopySelection();
        InsertString(UTF8String());
    }
}

// Takes one step per call for a single held key: left wins over right, and right over delete.
// Shift extends the selection, as extend takes precedence over the collapse flag.
void LabelInput::HandleRepeatKeys()
{
    if (m_HeldLeft)
        SetCursorPosition(m_CursorPos - 1, IsShiftHeld(), true);
    else if (m_HeldRight)
        SetCursorPosition(m_CursorPos + 1, IsShiftHeld(), true);
    else if (m_HeldDelete)
        RemoveText(false);
}

bool LabelInput::OnKeyDown(KeyboardMessageData const& key)
{
    if (!m_HasFocus)
        return false;
    if (key.type == SYSKEY_LEFT)
        m_HeldLeft = true;
    else if (key.type == SYSKEY_RIGHT)
        m_HeldRight = true;
    else if (key.type == SYSKEY_DELETE)
        m_HeldDelete = true;
    if (Platform::IsKeyDown(SYSKEY_CONTROL))
        HandleShortcut(key.code);
    // The flag set above makes the first press act at once, through the same path as a repeat.
    HandleRepeatKeys();
    return true;
}

bool LabelInput::OnKeyTyped(KeyboardMessageData const& key)
{
    if (m_HasFocus)
        InsertCharacter(key.code);
    return m_HasFocus;
}

bool LabelInput::OnKeyUp(KeyboardMessageData const& key)
{
    if (!m_HasFocus)
        return false;
    switch (key.type) {
    // Backspace acts on release and has no held flag, so HandleRepeatKeys does not repeat it as it
    // does delete.
    case SYSKEY_BACKSPACE:
        RemoveText(true);
        return false;
    case SYSKEY_TAB:
        // The focus is dropped before the method runs, here and for return and escape, so a method
        // that gives the focus back is not overruled.
        SetFocus(false);
        m_OnTab.TryExecuteMethod(this);
        return true;
    case SYSKEY_DELETE:
        m_HeldDelete = false;
        return true;
    case SYSKEY_RETURN:
        SetFocus(false);
        m_OnReturn.TryExecuteMethod(this);
        return true;
    case SYSKEY_ESCAPE:
        SetFocus(false);
        m_MouseCursor.SetUsed(false);
        m_OnEscape.TryExecuteMethod(this);
        return true;
    case SYSKEY_END:
        SetCursorPosition(m_Text.Length(), IsShiftHeld(), true);
        return true;
    case SYSKEY_HOME:
        SetCursorPosition(0, IsShiftHeld(), true);
        return true;
    case SYSKEY_LEFT:
        m_HeldLeft = false;
        return true;
    case SYSKEY_RIGHT:
        m_HeldRight = false;
        return true;
    default:
        return false;
    }
}

// Selects from after the last boundary at or before pos up to the next one. In "ab cd" position 1
// gives 0 to 3, the blank included; in "ab, cd" it gives 0 to 2, without the comma.
void LabelInput::SelectWordAt(int pos)
{
    static UTF8String const wordBoundaries("\t., ");
    int const length = m_Text.Length();
    m_SelStart = m_Text.FindLastOfSet(wordBoundaries, pos) + 1;
    int const e = m_Text.FindFirstOfSet(wordBoundaries, pos);
    int end = length;
    if (e >= 0) {
        unsigned long const c = m_Text.GetCharacter(e);
        // A trailing blank goes with the word; punctuation does not.
        end = c == '.' || c == ',' ? e : e + 1;
    }
    m_SelEnd = std::min(end, length);
    UpdateSelectionPositions();
    SetCursorPosition(m_SelEnd, false, false);
    // Tells OnMouseLeftUp that this press chose a word, so the release does not change the
    // selection.
    m_WordSelected = true;
}

bool LabelInput::OnMouseLeftDown(MouseMessageData const& mouse)
{
    m_WordSelected = false;
    if (!IsInside(mouse.x, mouse.y)) {
        SetFocus(false);
    } else {
        SetFocus(true);
        if (mouse.doubleClick) {
            SelectWordAt(CalcCursorPosFromCoord(mouse.x));
        } else {
            SetCursorPosition(CalcCursorPosFromCoord(mouse.x), IsShiftHeld(), true);
            // Must follow SetCursorPosition, which clears this flag when it collapses the
            // selection.
            m_MouseSelecting = true;
        }
    }
    m_MouseCursor.SetUsed(m_HasFocus);
    return false;
}

bool LabelInput::OnMouseMoved(MouseMessageData const& mouse)
{
    // A drag that began inside goes on when the mouse leaves the field; the caret then clamps to
    // the ends of the text.
    bool const selecting = m_HasFocus && m_MouseSelecting;
    if (selecting)
        SetCursorPosition(CalcCursorPosFromCoord(mouse.x), true, false);
    m_MouseCursor.SetUsed(selecting || IsInside(mouse.x, mouse.y));
    return false;
}

bool LabelInput::OnMouseLeftUp(MouseMessageData const& mouse)
{
    if (m_HasFocus) {
        // The release settles the end of a drag. A plain click ends where it began, so its
        // selection stays empty.
        if (m_MouseSelecting && !m_WordSelected)
            SetCursorPosition(CalcCursorPosFromCoord(mouse.x), true, false);
        else if (!m_MouseSelecting && !IsInside(mouse.x, mouse.y))
            SetFocus(false);
    }
    m_MouseSelecting = false;
    return false;
}

// Ends what is in progress, such as held keys and a drag, but keeps the focus, the text, the caret
// and the selection.
void LabelInput::ResetInputState()
{
    m_MouseCursor.SetUsed(false);
    ClearHeldKeys();
    m_MouseSelecting = false;
}

void LabelInput::Render(Graphics* graphics)
{
    Sprite::Render(graphics);
    if (HasSelection() && m_Label)
        DrawSelection(graphics);
}

void LabelInput::DrawSelection(Graphics* graphics)
{
    graphics->ResetSettings();
    // Both transformations are brought up to date before they are multiplied, so the rectangle
    // follows the text if either node moved.
    UpdateTransformations();
    m_Label->UpdateTransformations();
    graphics->PushTransformation(GetTransformation() * m_Label->GetTransformation());
    // The offsets trim the rectangle inside the text block: a height of 20 with offsets 2 and 3
    // leaves 15, starting 2 below the top.
    float const height = m_Label->GetTextBounds().height - m_TopOffset - m_BottomOffset;
    Rectangle_t<float> const rect(m_SelStartX - m_Label->GetAnchorPointX(), m_TopOffset - m_Label->GetAnchorPointY(),
                                  m_SelEndX - m_SelStartX, height);
    graphics->SetColorAndAlpha(m_SelBorderColor);
    // The border lies one unit outside the filled rectangle on each side, hence 2 more in width
    // and height.
    graphics->SetPolygon(Rectangle_t<float>(rect.x - 1.0f, rect.y - 1.0f, rect.width + 2.0f, rect.height + 2.0f));
    graphics->DrawPolygon(true);
    graphics->SetColorAndAlpha(m_SelColor);
    graphics->FillRect(rect);
    // Takes off the transformation pushed above, so that later drawing does not inherit it.
    graphics->GetTransformationStack().pop_back();
    graphics->SetSettingsReplaced();
}

} // namespace Orv2
