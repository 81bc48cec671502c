/*
 * Lays out a text in one of three wrap styles and shows it either through an image painted once or
 * by drawing the lines on each render. Setters store a value and mark the layout dirty; the work
 * waits for Update, which both render methods call first. Update has the text split into measured
 * lines, then has them placed and their bounds computed, and finally turns the bounds into an
 * image or just a sprite size. The lines, colours and spacing sit in m_DrawSettings, which the
 * font reads when it draws. Word wrap goes through WrapCursor, which measures each paragraph once.
 */
#include "engine/sprite/Label.h"

#include "engine/core/Utils.h"
#include "engine/graphics/FontCharPositions.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/modifier/ConstructModifierMethod.h"
#include "engine/script/LuaGameNode.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace Orv2 {

UTF8String const Label::g_NewLine("\n");
// Takes the place of the single character U+2026 when the font lacks it.
UTF8String const Label::g_DotDotDotString("...");
UTF8String const Label::g_EllipsisString(0x2026ul);

namespace {

ObjectInitializer const g_ObjectInitializer("Label", &Label::OnData);

char const TOO_MANY[] = "too many arguments";

// The x and y direction of each anchor, row by row from top left to bottom right. GetLinePositions
// indexes it with the anchor type and multiplies by the font's padding, so the order must match
// the anchor enumeration.
float const g_AnchorPointMuls[9][2] = {
    {-1.0f, -1.0f}, {0.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f},
    {1.0f, 0.0f},   {-1.0f, 1.0f}, {0.0f, 1.0f},  {1.0f, 1.0f},
};

int LuaText(lua_State* state)
{
    Label* const label = checkLabel(state, 1);
    if (lua_gettop(state) > 1)
        return luaL_argerror(state, 2, TOO_MANY);
    std::string const& text = label->GetText();
    // The explicit length lets a text with zero bytes reach Lua whole.
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

int LuaSetText(lua_State* state)
{
    Label* const label = checkLabel(state, 1);
    if (lua_gettop(state) != 2)
        return luaL_argerror(state, 3, TOO_MANY);
    // luaL_checkstring raises a Lua error for anything but a string or a number.
    label->SetText(luaL_checkstring(state, 2));
    return 0;
}

// The null pair marks the end of the list.
luaL_Reg const g_LabelMethods[] = {{"text", &LuaText}, {"setText", &LuaSetText}, {nullptr, nullptr}};

using Utils::KeywordIndex;

// False just for the continuation bytes 0x80 to 0xBF, so a run of bytes up to the next start byte
// is one character.
bool IsStartByte(unsigned char byte)
{
    return byte < 0x80 || byte > 0xBF;
}

/// Whether every lead byte is followed by exactly the continuation bytes it announces.
bool IsWellFormedText(std::string const& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        auto const lead = static_cast<unsigned char>(bytes[at]);
        // A length of 0 marks a byte that cannot begin a character: 0x80 to 0xC1 and everything
        // above 0xF4.
        std::size_t const length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                                : 0;
        // Also catches a sequence cut off by the end of the text, before the loop below reads past
        // it.
        if (length == 0 || at + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            // Continuation bytes have 10 as their top two bits. E2 80 A6 passes: E2 announces
            // three bytes, and both 80 and A6 match.
            if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}

// Space, tab, en space and no-break space. The 0 that CharAt gives past the end is not among them,
// which ends the loop in Advance.
bool IsTrimmedAtFront(unsigned long c)
{
    return c == ' ' || c == '\t' || c == 0x2002ul || c == 0x00A0ul;
}

/// The remainder R of a paragraph being wrapped. The paragraph is measured once: a prefix's
/// layout edges do not depend on what follows it, and a remainder lays out as the same
/// characters of the paragraph moved left to the padding, so its widths come from the
/// paragraph's positions. Measuring each remainder anew would cost the square of the length.
class WrapCursor {
public:
    // Font and paragraph are held by reference and must outlive the cursor.
    WrapCursor(Font const& font, UTF8String const& paragraph, float extraSpacing)
        : m_Font(font), m_Bytes(paragraph), m_Spacing(extraSpacing)
    {
        m_Codes.reserve(m_Bytes.size());
        m_Ends.reserve(m_Bytes.size());
        for (std::size_t at = 0; at < m_Bytes.size();) {
            auto const lead = static_cast<unsigned char>(m_Bytes[at]);
            // ASCII bytes are their own code, so the decoder is called just for longer sequences.
            m_Codes.push_back(lead < 0x80 ? lead
                                          : UTF8String::ConvertUTF8StringToUTF32Character(m_Bytes,
                                                                                          static_cast<int>(at)));
            ++at;
            while (at < m_Bytes.size() && !IsStartByte(static_cast<unsigned char>(m_Bytes[at])))
                ++at;
            // The byte offset just past this character: "aé" gives 1 and 3. Prefix cuts the bytes
            // at these offsets.
            m_Ends.push_back(at);
        }
        m_WellFormed = IsWellFormedText(m_Bytes);
        m_Font.GetCharacterDrawOffsets(paragraph, m_Positions, m_Spacing, 0, -1);
        // Comes last because it reads the codes, the positions and the well-formed flag set above.
        Restart();
    }

    /// Whether R has a character at index.
    bool Has(int index) const { return index >= 0 && m_Offset + index < Count(); }
    // Gives 0 outside R, so callers can look one character ahead without a check of their own.
    unsigned long CharAt(int index) const { return Has(index) ? m_Codes[Index(index)] : 0; }
    bool Empty() const { return !Has(0); }
    /// Whether a prefix of R measures as the same characters do on their own.
    bool IsWellFormed() const { return m_WellFormed; }
    int Length() const { return Count() - m_Offset; }

    /// The width of R's first count characters (count no more than R holds).
    float Of(int count)
    {
        Extend(count, false, 0.0f);
        // Entry k holds the width of the first k characters, entry 0 being the empty prefix. The
        // clamp gives a count beyond the measured entries the last known width.
        return m_Widths[std::min(static_cast<std::size_t>(std::max(count, 0)), m_Widths.size() - 1)];
    }

    /// Whether the whole of R is no wider than maximum; measures no further than needed to tell.
    bool Fits(float maximum)
    {
        // From the first character on widths never shrink, so one prefix that is too wide settles
        // the answer for the whole of R.
        Extend(Length(), true, maximum);
        return !(m_Widths.back() > maximum);
    }

    /// R's first count characters.
    UTF8String Prefix(int count) const
    {
        // R begins where the character before it ends.
        std::size_t const from = m_Offset == 0 ? 0 : m_Ends[static_cast<std::size_t>(m_Offset - 1)];
        std::size_t const to = count == 0 ? from : m_Ends[Index(count - 1)];
        return UTF8String(m_Bytes.substr(from, to - from));
    }

    /// R loses its first count characters, then its leading white space.
    void Advance(int count)
    {
        // Count must be at least 1 for a wrapping loop to make progress.
        m_Offset += count;
        while (IsTrimmedAtFront(CharAt(0)))
            ++m_Offset;
        // The cached widths belong to the old remainder and have to go.
        Restart();
    }

private:
    // Ill-formed text may count its characters differently from the font's walk.
    int Count() const { return std::min(static_cast<int>(m_Codes.size()), m_Positions.size()); }
    std::size_t Index(int index) const { return static_cast<std::size_t>(m_Offset + index); }

    void Restart()
    {
        m_Widths.assign(1, 0.0f);
        m_Own.clear();
        if (Empty())
            return;
        // A leading space takes its width from the character before it, which R lacks; an
        // ill-formed sequence decodes differently where R begins or ends.
        if (m_Offset > 0 && (Utils::IsSpace(CharAt(0)) || !m_WellFormed)) {
            // R is measured by itself into m_Own, and Extend then reads its edges from there
            // without a shift.
            std::size_t const from = m_Ends[static_cast<std::size_t>(m_Offset - 1)];
            m_Font.GetCharacterDrawOffsets(UTF8String(m_Bytes.substr(from)), m_Own, m_Spacing, 0, -1);
            m_Shift = 0.0f;
            return;
        }
        // How far R moves left so that its first character sits where the paragraph's first one
        // does. With characters at 2, 10 and 18 and an offset of 2 the shift is 16, and an edge at
        // 26 counts as 10.
        m_Shift = m_Positions[Index(0)].x - m_Positions[0].x;
    }

    /// Widths up to count characters (no further than R reaches), or until one exceeds the limit.
    void Extend(int count, bool stopAtLimit, float limit)
    {
        float widest = m_Widths.back();
        int const last = std::min(count, Length());
        // The cache already covers size - 1 characters, so repeated calls to Of and Fits measure
        // each character of a remainder once.
        for (int k = static_cast<int>(m_Widths.size()) - 1; k < last; ++k) {
            if (stopAtLimit && widest > limit)
                return;
            // A character that m_Own has no position for adds no width.
            float edge = widest;
            if (m_Own.empty())
                edge = m_Positions[Index(k)].GetExtent(FONTWIDTH_LAYOUT) - m_Shift;
            else if (k < m_Own.size())
                edge = m_Own[k].GetExtent(FONTWIDTH_LAYOUT);
            // A later character's edge may lie left of an earlier one, so the width is a running
            // maximum: edges 5, 12 and 11 give 5, 12 and 12.
            widest = k == 0 ? edge : std::max(widest, edge);
            m_Widths.push_back(widest);
        }
    }

    Font const& m_Font;
    std::string const& m_Bytes;
    float const m_Spacing;
    std::vector<unsigned long> m_Codes;
    std::vector<std::size_t> m_Ends;
    FontCharPositions m_Positions;
    // Empty unless R had to be measured by itself; Extend chooses its source by that.
    FontCharPositions m_Own;
    bool m_WellFormed = true;
    // The index in the paragraph of R's first character.
    int m_Offset = 0;
    float m_Shift = 0.0f;
    std::vector<float> m_Widths;
};

FontLine MeasuredLine(UTF8String const& text, float width)
{
    FontLine line(text);
    line.width = width;
    return line;
}

} // namespace

// luaL_argerror does not return, so a caller always gets a label that is not null.
Label* checkLabel(lua_State* state, int index)
{
    GameNode* const node = checkGameNode(state, index);
    Label* const label = CheckCast<Label>(node);
    if (!label)
        luaL_argerror(state, index, "not a Label");
    return label;
}

Label::Label(AbstractProperty* data) : Sprite(data)
{
    // Runs before the properties are read, so the size the sprite was built with becomes the
    // maximum size.
    Init();
    if (data)
        SetProperties(data->ToNode());
}

Label::Label(Font* font, float x, float y, float width, float height, eTextWrapStyle wrap)
    : Sprite(x, y, width, height), m_Font(font), m_WrapStyle(wrap)
{
    Init();
}

Label::~Label() = default;

BaseObject* Label::OnData(AbstractProperty* data)
{
    return new Label(data);
}

void Label::Init()
{
    // BufferImage later resizes the sprite to fit the text, so the limits are kept apart from the
    // size.
    m_MaxWidth = GetWidth();
    m_MaxHeight = GetHeight();
    m_LayoutDirty = true;
    SetupMetatableForObject("orvx.Label", "orvx.Sprite", nullptr, "Label", g_LabelMethods);
}

std::string Label::ToString() const
{
    return Sprite::ToString() + "\"" + GetText() + "\"; ";
}

std::string Label::ToStringShort() const
{
    return Sprite::ToStringShort() + "\"" + GetText() + "\"; ";
}

void Label::SetProperties(PropertyNode* node)
{
    // Both keys are needed to touch the font. When they are present but the resource is not found,
    // the font becomes null.
    if (node->HasProperty(PROP_FONT) && node->HasProperty(PROP_SECTION)) {
        ResourceManager* const resources = ResourceManager::g_Instance;
        BaseObject* const resource =
            resources ? resources->GetResource(node->GetPropString(PROP_FONT), node->GetPropString(PROP_SECTION))
                      : nullptr;
        SetFont(resource ? CheckCast<Font>(resource) : nullptr);
    }
    for (int layer = 0; layer < MAX_LAYERS; ++layer) {
        std::string const key = PROP_COLOR + std::to_string(layer);
        // Layers must be given without a gap: with colours 0 and 2, only 0 is read.
        if (!node->HasProperty(key))
            break;
        SetLayerColor(Color(node->GetValue(key)->ToInt()), layer);
    }
    // The keyword's position is cast to the enumeration, here and for the padding and alignment
    // below, so each list must keep the order of its enumeration.
    if (node->HasProperty(PROP_WRAPSTYLE))
        SetWrapStyle(static_cast<eTextWrapStyle>(
            KeywordIndex(node->GetPropString(PROP_WRAPSTYLE),
                         {PROP_VAL_WRAPSTYLE_AUTO, PROP_VAL_WRAPSTYLE_WORD, PROP_VAL_WRAPSTYLE_TRUNCATE})));
    if (node->HasProperty(PROP_PADSTYLE))
        SetPaddingStyle(static_cast<ePaddingStyle>(
            KeywordIndex(node->GetPropString(PROP_PADSTYLE), {PROP_VAL_PADSTYLE_OFFSET, PROP_VAL_PADSTYLE_NONE})));
    if (node->HasProperty(PROP_ALIGNH))
        SetAlignH(static_cast<eAlignH>(KeywordIndex(node->GetPropString(PROP_ALIGNH),
                                                    {PROP_VAL_LEFT, PROP_VAL_CENTER, PROP_VAL_RIGHT})));
    if (node->HasProperty(PROP_AUTOFITHEIGHT))
        SetAutoFitHeight(node->GetValue(PROP_AUTOFITHEIGHT)->ToBoolean());
    if (node->HasProperty(PROP_LINEHEIGHT))
        SetLineHeight(node->GetValue(PROP_LINEHEIGHT)->ToFloat());
    if (node->HasProperty(PROP_CHARSPACING))
        SetExtraCharSpacing(node->GetValue(PROP_CHARSPACING)->ToFloat());
    std::string const textId = node->HasProperty(PROP_TEXTID) ? node->GetPropString(PROP_TEXTID) : std::string();
    std::string const text = node->HasProperty(PROP_TEXT) ? node->GetPropString(PROP_TEXT) : std::string();
    // The text id wins over the text, and the text over the plain value; an empty one of the first
    // two falls through to the next. With none of them the text stays as it was.
    if (!textId.empty())
        SetText(BasicProperties::GetString(textId));
    else if (!text.empty())
        SetText(text);
    else if (node->HasProperty(PROP_VALUE))
        SetText(node->GetPropString(PROP_VALUE));
}

// Turns a backslash followed by n, two characters in the data, into one line break. A backslash at
// the very end or before another character is kept.
std::string Label::WithLineBreaks(std::string const& text)
{
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            converted += '\n';
            ++i;
        } else {
            converted += text[i];
        }
    }
    return converted;
}

// Unlike SetPlainText, converts written-out line breaks first.
void Label::SetText(std::string const& text)
{
    SetPlainText(WithLineBreaks(text));
}

void Label::SetPlainText(std::string const& text)
{
    // Compared after the conversion, so setting the same text again costs no new layout.
    if (text == static_cast<std::string const&>(m_Text))
        return;
    m_Text = UTF8String(text);
    MarkDirty();
}

Modifier* Label::AddLuaAnimation(lua_State* state, int duration)
{
    // The sprite's part must leave the step's table on top of the stack, as the text is read from
    // there.
    Modifier* const last = Sprite::AddLuaAnimation(state, duration);
    // A step the sprite dropped has no place for the text either.
    if (!GetLuaAnimationParent())
        return last;
    lua_getfield(state, -1, "text");
    // Also true for a number. The value is popped on both paths to leave the stack as it was
    // found.
    if (!lua_isstring(state, -1)) {
        lua_pop(state, 1);
        return last;
    }
    // Built before the pop, because the pointer from lua_tostring is good only while its value is
    // on the stack.
    Modifier* const setText = ConstructModifierMethod(this, &Label::SetText, lua_tostring(state, -1));
    lua_pop(state, 1);
    AddLuaModifier(setText, duration);
    return setText;
}

void Label::SetFont(Font* font)
{
    // No comparison here: setting the same font again still causes a new layout.
    m_Font = font;
    MarkDirty();
}

void Label::SetAlignH(eAlignH align)
{
    // An unchanged value is skipped, here and in the setters below, so that repeated calls do not
    // repaint the text.
    if (align != m_AlignH) {
        m_AlignH = align;
        MarkDirty();
    }
}

void Label::SetMaxWidth(float width)
{
    if (width != m_MaxWidth) {
        m_MaxWidth = width;
        MarkDirty();
    }
}

void Label::SetMaxHeight(float height)
{
    if (height != m_MaxHeight) {
        m_MaxHeight = height;
        MarkDirty();
    }
}

void Label::SetWrapStyle(eTextWrapStyle style)
{
    if (style != m_WrapStyle) {
        m_WrapStyle = style;
        MarkDirty();
    }
}

void Label::SetLineHeight(float height)
{
    if (height != m_LineHeight) {
        m_LineHeight = height;
        MarkDirty();
    }
}

void Label::SetExtraCharSpacing(float spacing)
{
    // Kept in the draw settings because measuring and drawing must use the same spacing.
    if (spacing != m_DrawSettings.extraSpacing) {
        m_DrawSettings.extraSpacing = spacing;
        MarkDirty();
    }
}

void Label::SetPaddingStyle(ePaddingStyle style)
{
    if (style != m_PaddingStyle) {
        m_PaddingStyle = style;
        MarkDirty();
    }
}

void Label::SetAutoFitHeight(bool fit)
{
    if (fit != m_AutoFitHeight) {
        m_AutoFitHeight = fit;
        MarkDirty();
    }
}

void Label::SetBufferImage(bool buffer)
{
    if (buffer != m_BufferImage) {
        m_BufferImage = buffer;
        MarkDirty();
    }
}

// The layout depends on the anchor: its type selects the padding offset and its rounding flag the
// line positions. So all three overloads mark the label dirty besides telling the sprite.
void Label::SetAnchorPoint(float x, float y)
{
    if (AnchorPoint(x, y) == GetAnchorPoint())
        return;
    Sprite::SetAnchorPoint(x, y);
    MarkDirty();
}

void Label::SetAnchorPoint(AnchorPoint const& anchor)
{
    if (anchor == GetAnchorPoint())
        return;
    Sprite::SetAnchorPoint(anchor);
    MarkDirty();
}

void Label::SetAnchorPoint(eAnchorPoint type)
{
    if (type == GetAnchorPoint().type)
        return;
    Sprite::SetAnchorPoint(type);
    MarkDirty();
}

Color const& Label::GetLayerColor(int layer)
{
    // Static, so that the returned reference stays valid.
    static Color const outside = Color::Black;
    if (layer < 0 || layer >= MAX_LAYERS)
        return outside;
    // Asking for a layer creates it: layer 2 of an empty list leaves three black entries.
    ReserveNumColors(layer + 1);
    return m_DrawSettings.layerColors[layer];
}

void Label::ReserveNumColors(int count)
{
    while (m_DrawSettings.layerColors.size() < count)
        m_DrawSettings.layerColors.push_back(Color::Black);
}

void Label::SetLayerColor(Color const& color, int layer)
{
    // GetLayerColor in this test has also extended the list, which is what makes the index below
    // valid. The range checks must come before it.
    if (layer < 0 || layer >= MAX_LAYERS || color == GetLayerColor(layer))
        return;
    m_DrawSettings.layerColors[layer].SetRGB(color);
    MarkDirty();
}

// A negative line height stands for the font's own. Without a font the stored value is returned,
// even a negative one.
float Label::GetLineHeight() const
{
    return m_Font && m_LineHeight < 0.0f ? m_Font->GetLineHeight() : m_LineHeight;
}

float Label::GetStringWidth(std::string const& text, eFontWidth kind, int first, int count) const
{
    return m_Font ? m_Font->GetStringWidth(UTF8String(text), m_DrawSettings.extraSpacing, kind, first, count) : 0.0f;
}

// The font's matte colour when the font uses one or no layer colour is set, otherwise layer 0;
// black when there is neither a font nor a layer.
Color Label::GetBackgroundColor() const
{
    if (m_Font && (m_Font->UsingMatteColor() || m_DrawSettings.layerColors.empty()))
        return m_Font->GetMatteColor();
    return m_DrawSettings.layerColors.empty() ? Color::Black : m_DrawSettings.layerColors[0];
}

float Label::GetMaxStringWidth() const
{
    // Reads the lines of the last layout, so it reflects changes only after the next Update.
    float widest = 0.0f;
    for (FontLine const& line : m_DrawSettings.lines)
        widest = std::max(widest, line.width);
    return widest;
}

float Label::GetDestX() const
{
    return GetX() + m_TextBounds.x;
}

float Label::GetDestY() const
{
    return GetY() + m_TextBounds.y;
}

void Label::Update()
{
    if (!m_LayoutDirty)
        return;
    if (!m_Font) {
        SetImage(nullptr);
        m_TextBounds = Rectangle_t<float>(0.0f, 0.0f, 0.0f, 0.0f);
        m_LayoutDirty = false;
        // The bounds were changed by hand here; on the other path GetLinePositions reports this.
        SetTransformationDirty();
        return;
    }
    UpdatePositions();
    if (m_WrapStyle != TEXTWRAP_AUTOWIDTH && !(GetMaxWidth() > 0.0f)) {
        // Wrapping into no width leaves a character per line; a direct draw would show them.
        m_DrawSettings.lines.clear();
        SetImage(nullptr);
        m_LayoutDirty = false;
        return;
    }
    // A failure keeps the layout dirty, so the next Update tries again, for example once there is
    // a renderer.
    m_LayoutDirty = !BufferImage();
}

// Needs a font, which Update checks beforehand. The old lines go first because the wrap styles
// only append, and placing comes last because it needs every line's width.
void Label::UpdatePositions()
{
    m_DrawSettings.lines.clear();
    switch (m_WrapStyle) {
    case TEXTWRAP_AUTOWIDTH:
        SplitString(m_DrawSettings.lines);
        break;
    case TEXTWRAP_WORDWRAP:
        StringFitWordWrap(m_DrawSettings.lines);
        break;
    case TEXTWRAP_TRUNCATE:
        StringFitTruncate(m_DrawSettings.lines);
        break;
    }
    GetLinePositions();
}

void Label::SplitParagraphs(OrvVector<UTF8String>& out) const
{
    // An empty text gives no paragraph and so no lines.
    if (static_cast<std::string const&>(m_Text).empty())
        return;
    m_Text.SplitInto(out, g_NewLine, true);
}

void Label::SplitString(OrvVector<FontLine>& lines) const
{
    OrvVector<UTF8String> paragraphs;
    SplitParagraphs(paragraphs);
    for (UTF8String const& paragraph : paragraphs)
        lines.push_back(MeasuredLine(paragraph, MeasureLine(paragraph)));
}

// Fills each line up to the last break seen before the text runs past the maximum. With 10 per
// character and a maximum of 50, "abc defgh" runs over at six characters; the break at the space
// gives "abc", the space is trimmed, and "defgh" fits exactly.
void Label::StringFitWordWrap(OrvVector<FontLine>& lines) const
{
    float const maximum = GetMaxWidth();
    OrvVector<UTF8String> paragraphs;
    SplitParagraphs(paragraphs);
    for (UTF8String const& paragraph : paragraphs) {
        WrapCursor rest(*m_Font, paragraph, m_DrawSettings.extraSpacing);
        // An empty paragraph still becomes a line, so blank lines keep their height.
        if (rest.Empty() || rest.Fits(maximum)) {
            lines.push_back(MeasuredLine(paragraph, rest.Of(rest.Length())));
            continue;
        }
        while (!rest.Empty()) {
            if (rest.Fits(maximum)) {
                lines.push_back(MeasuredLine(rest.Prefix(rest.Length()), rest.Of(rest.Length())));
                break;
            }
            // At least one character is taken per round, even one wider than the maximum, so the
            // loop always ends.
            int cut = 1;
            bool forced = true;
            bool overflowed = false;
            int i = 1;
            for (; rest.Has(i); ++i) {
                // Of(i) covers the characters before i, while CharAt(i) below is the one that
                // would follow them.
                if (rest.Of(i) > maximum) {
                    overflowed = true;
                    // No break was found, so the word itself is split after the longest prefix
                    // that fits: six characters of 10 in a maximum of 35 split after three.
                    if (forced) {
                        int j = i;
                        while (j >= 1 && rest.Of(j) > maximum)
                            --j;
                        cut = std::max(j, 1);
                    }
                    break;
                }
                unsigned long const next = rest.CharAt(i);
                if (Utils::IsBreakingWhitespace(next)) {
                    // The cut lies before the white space, so the line does not end in it.
                    cut = i;
                    forced = false;
                } else if (next == '-') {
                    // A hyphen stays on its line and the break comes after it, except before a
                    // digit, which keeps "-5" together. As the last character it counts as a
                    // break.
                    unsigned long const after = rest.CharAt(i + 1);
                    if (!rest.Has(i + 1) || after < '0' || after > '9') {
                        cut = i + 1;
                        forced = false;
                    }
                }
            }
            // Every shorter prefix fitted and only the whole of R is too wide, so just its last
            // character moves to the next line.
            if (!overflowed && forced)
                cut = std::max(i - 1, 1);
            UTF8String const line = rest.Prefix(cut);
            lines.push_back(MeasuredLine(line, rest.IsWellFormed() ? rest.Of(cut) : MeasureLine(line)));
            rest.Advance(cut);
        }
    }
}

// Keeps one line per paragraph: as it is when it fits, otherwise the longest beginning that fits
// together with the ellipsis. With 10 per character and a maximum of 50, "abc defgh" becomes "abc"
// and U+2026, 40 wide, as one more letter would make 60.
void Label::StringFitTruncate(OrvVector<FontLine>& lines) const
{
    float const maximum = GetMaxWidth();
    UTF8String const& ellipsis = m_Font->HasCharacter(0x2026ul) ? g_EllipsisString : g_DotDotDotString;
    OrvVector<UTF8String> paragraphs;
    SplitParagraphs(paragraphs);
    for (UTF8String const& paragraph : paragraphs) {
        float const width = MeasureLine(paragraph);
        if (!(width > maximum)) {
            lines.push_back(MeasuredLine(paragraph, width));
            continue;
        }
        int const length = paragraph.Length();
        FontLine best;
        for (int i = 1; i <= length; ++i) {
            // Passes over prefixes that end in a space, so the ellipsis follows a visible
            // character.
            while (i <= length && Utils::IsSpace(paragraph.GetCharacter(i - 1)))
                ++i;
            if (i > length)
                break;
            UTF8String const candidate = paragraph.SubString(0, i) + ellipsis;
            float const candidateWidth = MeasureLine(candidate);
            if (candidateWidth > maximum)
                break;
            best = MeasuredLine(candidate, candidateWidth);
        }
        // When not even one character fits beside the ellipsis, the line as first constructed is
        // added, so the paragraph still takes its row.
        lines.push_back(best);
    }
}

float Label::MeasureLine(UTF8String const& text) const
{
    // The same layout width that WrapCursor reads, so widths from both can be compared with one
    // maximum.
    return m_Font->GetStringWidth(text, m_DrawSettings.extraSpacing, FONTWIDTH_LAYOUT, 0, -1);
}

void Label::GetLinePositions()
{
    float const lineHeight = GetLineHeight();
    float widest = 0.0f;
    int const count = m_DrawSettings.lines.size();
    for (int k = 0; k < count; ++k) {
        // The wrap styles measured every line as they made it.
        FontLine& line = m_DrawSettings.lines[k];
        line.position = Point_t<float>(0.0f, static_cast<float>(k) * lineHeight);
        widest = std::max(widest, line.width);
    }
    bool const roundDown = GetAnchorPoint().roundDown;
    // A second pass, as alignment needs the widest line. It works within that line, not the
    // maximum width: beside a line of 100, one of 60 starts at 20 when centred and at 40 when
    // right-aligned.
    for (FontLine& line : m_DrawSettings.lines) {
        if (m_AlignH == ALIGNH_CENTER)
            line.position.x = (widest - line.width) * 0.5f;
        else if (m_AlignH == ALIGNH_RIGHT)
            line.position.x = widest - line.width;
        if (roundDown) {
            line.position.x = std::floor(line.position.x);
            line.position.y = std::floor(line.position.y);
        }
    }
    m_TextBounds.width = widest;
    // The last line counts with the character height instead of the line height: three lines of 20
    // with characters of 16 give 56.
    m_TextBounds.height = lineHeight * static_cast<float>(count - 1) + m_Font->GetCharHeight();
    int const anchor = GetAnchorPoint().type;
    if (m_PaddingStyle == PADDING_OFFSET && anchor >= ANCHOR_TOPLEFT && anchor <= ANCHOR_BOTTOMRIGHT) {
        float const padding = m_Font->GetPadding();
        // The bounds move towards the anchor's side by the padding: with a padding of 4, top left
        // gives -4 and -4, the centre 0 and 0.
        m_TextBounds.x = padding * g_AnchorPointMuls[anchor][0];
        m_TextBounds.y = padding * g_AnchorPointMuls[anchor][1];
    } else {
        m_TextBounds.x = 0.0f;
        m_TextBounds.y = 0.0f;
    }
    SetTransformationDirty();
}

// Returns whether the layout is finished; Update keeps it dirty on false.
bool Label::BufferImage()
{
    float width = m_TextBounds.width;
    float height = m_TextBounds.height;
    // The maximum width binds only the wrapping styles, and the maximum height only when the
    // height is not fitted to the text.
    if (m_WrapStyle != TEXTWRAP_AUTOWIDTH && width > GetMaxWidth())
        width = GetMaxWidth();
    if (!m_AutoFitHeight && height > GetMaxHeight())
        height = GetMaxHeight();
    if (width <= 0.0f || !(height > 0.0f)) {
        SetImage(nullptr);
        return false;
    }
    // Rounded up so that a fraction of a pixel is not cut off: 100.2 becomes 101.
    width = std::ceil(std::min(width, MAX_IMAGE_SIDE));
    height = std::ceil(std::min(height, MAX_IMAGE_SIDE));
    // For direct drawing only the sprite's size has to follow the text.
    if (!m_BufferImage) {
        SetDimension(width, height);
        return true;
    }
    Renderer* const renderer = Renderer::g_Instance;
    if (!renderer)
        return false;
    SmartPtr<Image> const image(
        renderer->CreateImageUnmanaged(static_cast<int>(width), static_cast<int>(height), true, 1, 1));
    // A refused size gives an image without frames, whose context would draw on the screen.
    if (image->GetFrameCount() == 0) {
        SetImage(nullptr);
        return false;
    }
    SetImage(image);
    SmartPtr<Graphics> const graphics(image->CreateGraphics());
    if (!graphics->BeginBatch())
        return false;
    Color const background = GetBackgroundColor();
    // Alpha 0 makes the image start transparent, yet with the background's red, green and blue in
    // it.
    graphics->SetColorAndAlpha(Color(0.0f, background.GetRed(), background.GetGreen(), background.GetBlue()));
    graphics->Clear();
    graphics->SetBlendMode(BLENDMODE_ALPHA_MAX);
    graphics->SetAlpha(1.0f);
    graphics->PushColorAndAlpha(GetColor());
    m_Font->Render(graphics, m_DrawSettings);
    // Balances the push above, so the context's colour stack is left as it was.
    graphics->GetColorStack().pop_back();
    return graphics->EndBatch();
}

// Draws the lines straight into the given context even when the label buffers an image, using the
// same blend mode and alpha as BufferImage.
void Label::RenderText(Graphics* graphics)
{
    Update();
    // Update can leave no font or no lines, and the font is dereferenced below.
    if (!m_Font || m_DrawSettings.lines.empty())
        return;
    graphics->SetSettings(*this);
    graphics->SetBlendMode(BLENDMODE_ALPHA_MAX);
    graphics->SetAlpha(1.0f);
    graphics->PushColorAndAlpha(GetColor());
    m_Font->Render(graphics, m_DrawSettings);
    graphics->GetColorStack().pop_back();
    graphics->SetSettingsReplaced();
}

void Label::Render(Graphics* graphics)
{
    // Must come first: it refreshes both the image the sprite draws and the lines drawn directly.
    Update();
    if (m_BufferImage) {
        Sprite::Render(graphics);
        return;
    }
    if (!m_Font || m_DrawSettings.lines.empty())
        return;
    // The label's own settings apply to this draw, with its colour pushed on top for as long as
    // the font draws.
    graphics->SetSettings(*this);
    graphics->PushColorAndAlpha(GetColor());
    m_Font->Render(graphics, m_DrawSettings);
    graphics->GetColorStack().pop_back();
    // The next draw through the context's own settings starts from fresh ones.
    graphics->SetSettingsReplaced();
}

} // namespace Orv2
