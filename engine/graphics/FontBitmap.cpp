/*
 * Builds a bitmap font from a property node, lays out text with it and draws it. The constructor
 * reads spacing, glyphs and three kerning lists into one map keyed by character code, then derives
 * the default glyph from it; AddLayer later supplies the pictures and raises the padding that
 * layout uses. Layout and drawing resolve a character alike: itself, then a substitute, then the
 * default glyph. Render lays out every line once and reuses the positions for each layer, and
 * GetStringWidth runs the same layout to measure.
 */
#include "engine/graphics/FontBitmap.h"

#include "engine/core/Platform.h"
#include "engine/core/UTF8Iterator.h"
#include "engine/core/Utils.h"
#include "engine/graphics/FontCharPositions.h"
#include "engine/graphics/FontDrawSettings.h"
#include "engine/graphics/Graphics.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/PolygonF.h"

#include <initializer_list>
#include <mutex>
#include <vector>

namespace Orv2 {

namespace {

char const KEY_NEWKERNING[] = "newkerning";
char const KEY_MANUALKERNING[] = "manualkerning";

constexpr unsigned long CODE_SPACE = 0x0020;
constexpr unsigned long CODE_NO_BREAK_SPACE = 0x00A0;
constexpr unsigned long CODE_EN_SPACE = 0x2002;

// Zero-terminated; in order of preference within each group.
unsigned long const g_SubstituteGroups[][10] = {
    {0x0022, 0x201C, 0x201D, 0x2033, 0x275D, 0x275E, 0x301D, 0x301E, 0},
    {0x0027, 0x0060, 0x00B4, 0x02BB, 0x02BC, 0x2018, 0x2019, 0x275B, 0x275C, 0},
    {0x00BA, 0x00B0, 0x02DA, 0x030A, 0x2070, 0x2218, 0},
};

// Fonts are built on the loading thread and on direct callers' threads.
std::mutex g_SubstitutesMutex;


/// The hexadecimal digits at the start of bytes[begin, end), as the low 32 bits
/// of their value; false when there is no digit.
bool ReadHex(std::string const& bytes, std::size_t begin, std::size_t end, unsigned long& out)
{
    unsigned long value = 0;
    std::size_t at = begin;
    for (; at < end; ++at) {
        int const digit = Utils::HexDigitValue(bytes[at]);
        if (digit < 0)
            break;
        // Masking keeps the last eight digits where unsigned long has 64 bits: 123456789 reads as
        // 0x23456789.
        value = ((value << 4) | static_cast<unsigned long>(digit)) & 0xFFFFFFFFul;
    }
    out = value;
    return at > begin;
}

/// The byte position of the character after the one at bytePos, counted as
/// UTF8String counts characters, so that ill-formed text keeps its length.
int NextCharacter(UTF8String const& text, int bytePos)
{
    int const end = text.GetByteLength();
    // Continuation bytes are skipped up to the next start byte: from position 0 of the bytes C3 A9
    // 41 the result is 2. After the last character it is the byte length.
    int pos = bytePos + 1;
    while (pos < end && !text.IsUTF8StartByte(pos))
        ++pos;
    return pos < end ? pos : end;
}

unsigned long CharacterAt(UTF8String const& text, int bytePos)
{
    return UTF8String::ConvertUTF8StringToUTF32Character(text.GetBytes(), bytePos);
}

PropertyVector const* ListOf(PropertyNode const* node, char const* key)
{
    return node->HasProperty(key) ? node->GetVector(key) : nullptr;
}

} // namespace

FontBitmap::FontBitmap(AbstractProperty* fontNode)
{
    // Comes first because the default glyph is found through the substitute lookup, which reads
    // the groups.
    FillSubstitutes();
    PropertyNode const* const node = fontNode ? fontNode->ToNode() : dummyPropertyNode();
    if (node->HasProperty(PROP_CHARSPACING))
        m_CharSpacing = node->GetValue(PROP_CHARSPACING)->ToFloat();
    if (node->HasProperty(PROP_SPACEWIDTH)) {
        float const width = node->GetValue(PROP_SPACEWIDTH)->ToFloat();
        // Seeded before the character list is read, so that an explicit entry there replaces these
        // widths. A space width of 6 gives U+2002 a width of 3.
        for (unsigned long const code : {CODE_SPACE, CODE_NO_BREAK_SPACE}) {
            m_Glyphs[code].source.width = width;
            m_Glyphs[code].width = width;
        }
        m_Glyphs[CODE_EN_SPACE].source.width = width / 2.0f;
        m_Glyphs[CODE_EN_SPACE].width = width / 2.0f;
    }
    if (node->HasProperty(PROP_LINEHEIGHT))
        m_LineHeight = node->GetValue(PROP_LINEHEIGHT)->ToFloat();
    if (node->HasProperty(PROP_BASELINE))
        m_BaseLine = node->GetValue(PROP_BASELINE)->ToFloat();
    if (PropertyVector const* const chars = ListOf(node, PROP_CHARS))
        ReadChars(chars);
    // The order of the three lists matters because a later amount for the same pair overwrites an
    // earlier one: newkerning overrides the older list, and manualkerning overrides both.
    if (PropertyVector const* const list = ListOf(node, PROP_KERNING))
        ReadOldKerning(list);
    if (PropertyVector const* const list = ListOf(node, KEY_NEWKERNING))
        ReadKerning(list);
    if (PropertyVector const* const list = ListOf(node, KEY_MANUALKERNING))
        ReadKerning(list);
    BuildDefaultGlyph();
}

void FontBitmap::FillSubstitutes()
{
    // The lock spans both the test and the fill, so a font built at the same time waits and finds
    // the complete list. Lookups take no lock and rely on the list staying unchanged once filled.
    std::lock_guard<std::mutex> const lock(g_SubstitutesMutex);
    if (!g_Substitutes.empty())
        return;
    for (auto const& group : g_SubstituteGroups) {
        UTF8String characters;
        for (unsigned long const* c = group; *c != 0; ++c)
            characters.Append(*c);
        g_Substitutes.push_back(characters);
    }
}

void FontBitmap::ReadChars(PropertyVector const* chars)
{
    for (auto const& element : chars->GetElements()) {
        if (!element->IsNode())
            continue;
        PropertyNode const* const entry = element->ToNode();
        std::string const c = entry->GetPropString(PROP_C);
        // The cast to unsigned int stops a negative number from being sign-extended where unsigned
        // long has 64 bits: -1 becomes 0xFFFFFFFF.
        unsigned long const code =
            !c.empty() && c[0] == '#' ? static_cast<unsigned int>(Utils::ParseInt(c))
                                      : UTF8String(c).GetCharacter(0);
        FontBitmapChar& glyph = m_Glyphs[code];
        glyph.source.x = entry->GetValue(PROP_SX)->ToFloat();
        glyph.source.y = entry->GetValue(PROP_SY)->ToFloat();
        glyph.source.width = entry->GetValue(PROP_SW)->ToFloat();
        glyph.source.height = entry->GetValue(PROP_SH)->ToFloat();
        glyph.width = entry->GetValue(PROP_WIDTH)->ToFloat();
        glyph.bearing.x = entry->GetValue(PROP_BX)->ToFloat();
        glyph.bearing.y = entry->GetValue(PROP_BY)->ToFloat();
        glyph.cell.x = entry->GetValue(PROP_IX)->ToInt();
        glyph.cell.y = entry->GetValue(PROP_IY)->ToInt();
        // The lowest edge over the glyphs, at least 0: a bearing of 3 and a height of 12 give 15.
        float const bottom = glyph.bearing.y + glyph.source.height;
        if (bottom > m_GlyphBottom)
            m_GlyphBottom = bottom;
    }
}

// The first code of a group is paired with each code after it, all with the entry's one amount. A
// byte 1 or a token worth 0 opens a new group: byte 1 followed by "#41#56#0#42#57" pairs U+0041
// with U+0056 and U+0042 with U+0057.
void FontBitmap::ReadOldKerning(PropertyVector const* list)
{
    for (auto const& element : list->GetElements()) {
        if (!element->IsNode())
            continue;
        PropertyNode const* const entry = element->ToNode();
        float const amount = entry->GetValue(PROP_WIDTH)->ToFloat();
        std::string const bytes = entry->GetPropString(PROP_CHARS);
        std::size_t const n = bytes.size();
        unsigned long first = 0;
        bool groupStarts = false;
        int unreadable = 0;
        for (std::size_t at = 0; at < n;) {
            if (bytes[at] == '\x01') {
                ++at;
                groupStarts = true;
                continue;
            }
            // The byte at 'at' introduces the token; the token's own first byte never ends it.
            std::size_t const begin = at + 1;
            std::size_t end = begin < n ? begin + 1 : n;
            while (end < n && bytes[end] != '#')
                ++end;
            at = end;
            unsigned long code = 0;
            if (!ReadHex(bytes, begin, end, code)) {
                ++unreadable;
                continue;
            }
            // Only the low 16 bits count, so #10041 means U+0041 and #10000 opens a group.
            code &= 0xFFFFul;
            if (code == 0) {
                groupStarts = true;
            } else if (groupStarts) {
                first = code;
                groupStarts = false;
            } else {
                SetKerning(first, code, amount);
            }
        }
        if (unreadable > 0)
            Platform::OutputDebugStringFormat(
                "FontBitmap: %d kerning token(s) without a hexadecimal digit in \"%s\" were skipped.\n",
                unreadable, bytes.c_str());
    }
}

// Each comma-separated piece is a first character followed by its seconds, which are not paired
// with one another: "AV#57;" pairs U+0041 with U+0056 and with U+0057. A literal comma or '#' has
// to be written as "#2C;" or "#23;".
void FontBitmap::ReadKerning(PropertyVector const* list)
{
    for (auto const& element : list->GetElements()) {
        if (!element->IsNode())
            continue;
        PropertyNode const* const entry = element->ToNode();
        float const amount = entry->GetValue(PROP_WIDTH)->ToFloat();
        OrvVector<std::string> pieces;
        Utils::SplitString(entry->GetPropString(PROP_CHARS), pieces, ",", false);
        for (std::string const& bytes : pieces) {
            UTF8String const piece(bytes);
            if (piece.Length() < 2)
                continue;
            int index = 0;
            unsigned long first = 0;
            // Without a first character the rest has nothing to pair with, so the whole piece is
            // dropped. An unreadable second costs only itself, because the index has already moved
            // past it.
            if (!ReadKerningChar(piece, index, first)) {
                Platform::OutputDebugStringFormat(
                    "FontBitmap: the kerning piece \"%s\" starts with an unreadable character; it is skipped.\n",
                    bytes.c_str());
                continue;
            }
            while (index < piece.GetByteLength()) {
                unsigned long second = 0;
                if (ReadKerningChar(piece, index, second))
                    SetKerning(first, second, amount);
                else
                    Platform::OutputDebugStringFormat(
                        "FontBitmap: an unreadable character of the kerning piece \"%s\" is skipped.\n",
                        bytes.c_str());
            }
        }
    }
}

bool FontBitmap::ReadKerningChar(UTF8String const& piece, int& index, unsigned long& out)
{
    std::string const& bytes = piece.GetBytes();
    int const end = piece.GetByteLength();
    if (index < 0 || index >= end) {
        index = end;
        return false;
    }
    if (bytes[static_cast<std::size_t>(index)] != '#') {
        out = CharacterAt(piece, index);
        index = NextCharacter(piece, index);
        return true;
    }
    std::size_t const begin = static_cast<std::size_t>(index) + 1;
    std::size_t stop = bytes.find(';', begin);
    if (stop == std::string::npos)
        stop = bytes.size();
    // ReadHex stops at the first other byte, yet the index still moves past the ';', so "#41x;"
    // reads as U+0041. Without a ';' the code takes the rest of the piece.
    bool const readable = ReadHex(bytes, begin, stop, out);
    index = stop < bytes.size() ? static_cast<int>(stop) + 1 : end;
    return readable;
}

void FontBitmap::SetKerning(unsigned long first, unsigned long second, float amount)
{
    m_Glyphs[first].kerning[second] = amount;
}

void FontBitmap::BuildDefaultGlyph()
{
    // Reset first, because GetCharInfo returns this same glyph when the font has no space, and the
    // old advance would otherwise feed into the new one.
    m_DefaultGlyph = FontBitmapChar();
    float const advance = 2.0f * GetCharInfo(CODE_SPACE).width;
    m_DefaultGlyph.width = advance;
    m_DefaultGlyph.source.width = advance;
    if (m_Glyphs.empty())
        return;
    float sum = 0.0f;
    for (auto const& entry : m_Glyphs)
        sum += entry.second.bearing.x;
    m_DefaultGlyph.bearing.x = sum / static_cast<float>(m_Glyphs.size());
}

void FontBitmap::AddLayer(FontLayer* layer)
{
    if (!layer)
        return;
    m_Layers.push_back(SmartPtr<FontLayer>(layer));
    // The font padding is the largest among the layers, so layers with 1 and 3 give 3; later
    // layouts and GetCharHeight grow with it.
    if (layer->GetPadding() > m_Padding)
        m_Padding = layer->GetPadding();
    CheckLayerCells(layer);
}

// Only reports: Render applies the same test through CreateCharacterPolygon and leaves such glyphs
// undrawn. It also passes over a layer without a main frame.
void FontBitmap::CheckLayerCells(FontLayer const* layer) const
{
    if (!layer->GetMainFrame())
        return;
    int outside = 0;
    unsigned long firstOutside = 0;
    for (auto const& entry : m_Glyphs) {
        if (Utils::IsSpace(entry.first) || entry.second.FitsLayer(layer))
            continue;
        if (outside++ == 0)
            firstOutside = entry.first;
    }
    if (outside > 0)
        Platform::OutputDebugStringFormat(
            "FontBitmap: %d glyph(s), the first U+%04lX, lie outside the layer picture and are not drawn.\n",
            outside, firstOutside);
}

FontLayer* FontBitmap::GetLayer(int index) const
{
    return index >= 0 && index < m_Layers.size() ? m_Layers[index].Get() : nullptr;
}

bool FontBitmap::HasCharacter(unsigned long c) const
{
    return GetValidSubstitute(c) != 0;
}

float FontBitmap::GetCharHeight() const
{
    return 2.0f * m_Padding + m_GlyphBottom;
}

float FontBitmap::GetLineHeight() const
{
    return m_LineHeight > 0.0f ? m_LineHeight : GetCharHeight();
}

Color FontBitmap::GetMatteColor() const
{
    return m_Layers.empty() ? Color::Black : m_Layers.back()->GetColor();
}

bool FontBitmap::UsingMatteColor() const
{
    return !m_Layers.empty() && !m_Layers.back()->IsOnlyMask();
}

bool FontBitmap::ContainsCharacter(unsigned long c) const
{
    // White space counts as present even without a glyph, which keeps it from being substituted or
    // drawn as a box.
    return Utils::IsSpace(c) || m_Glyphs.count(c) != 0;
}

unsigned long FontBitmap::GetValidSubstitute(unsigned long c) const
{
    if (ContainsCharacter(c))
        return c;
    // Every character of text the font lacks comes here, on every layout and
    // every layer drawn: a byte search rules the groups out cheaply, and UTF-8
    // only ever matches whole characters.
    std::string const encoded = UTF8String::ConvertUTF32CharacterToUTF8String(c);
    // An empty search text would be found in every group, so it has to be turned away here.
    if (encoded.empty())
        return 0;
    for (UTF8String const& group : g_Substitutes) {
        if (group.GetBytes().find(encoded) == std::string::npos)
            continue;
        // The walk starts at the head of the group, not at c, so the table's order decides: a font
        // with both U+0022 and U+201D shows U+201C as U+0022.
        for (UTF8Iterator it(group, 0); it.IsValid(); it.Next()) {
            if (m_Glyphs.count(it.Current()) != 0)
                return it.Current();
        }
    }
    return 0;
}

FontBitmapChar const* FontBitmap::FindGlyph(unsigned long c) const
{
    auto const found = m_Glyphs.find(c);
    return found == m_Glyphs.end() ? nullptr : &found->second;
}

FontBitmapChar const& FontBitmap::GetCharInfo(unsigned long c) const
{
    unsigned long const t = GetValidSubstitute(c);
    // A space without a glyph of its own has nothing better than the default.
    FontBitmapChar const* const glyph = t != 0 ? FindGlyph(t) : nullptr;
    return glyph ? *glyph : m_DefaultGlyph;
}

void FontBitmap::SetSpaceWidth(float width)
{
    // Only the advance changes; the rectangle keeps its width, so a width of 0 can restore the
    // advance from it. The default glyph keeps the advance it was built with.
    FontBitmapChar& space = m_Glyphs[CODE_SPACE];
    space.width = width != 0.0f ? width : space.source.width;
}

// For a length of 6, a start of 4 with a count of 10 or -1 becomes 4 and 2. A negative start moves
// to 0 without shortening the count: -3 and 5 become 0 and 5.
bool FontBitmap::ClipRange(int& start, int& count, int length)
{
    if (start < 0)
        start = 0;
    if (start >= length)
        return false;
    if (count < 0 || count > length - start)
        count = length - start;
    return count > 0;
}

// The pen starts at the padding even when start is not 0. Take padding 2, spacing 1 and a first
// character of width 10, rectangle width 9, bearing 1 and kerning -1: it is drawn at 2 with its
// pen at 1, its edges are 13 for layout, 12 for the caret and 11 for selection, and the pen moves
// to 1 + 1 + 10 - 1 = 11. A second character of bearing 1 is then drawn at 12.
void FontBitmap::GetCharacterDrawOffsets(UTF8String const& text, FontCharPositions& out,
                                         float extraSpacing, int start, int count) const
{
    int const length = text.Length();
    if (!ClipRange(start, count, length))
        return;
    float const pad = GetPadding();
    float const spacing = extraSpacing + m_CharSpacing;
    float penX = pad;
    float lastRight = 0.0f;
    out.ReserveBuffer(out.size() + count);

    int pos = text.GetBufferPosition(start);
    unsigned long c = CharacterAt(text, pos);
    for (int i = start; i < start + count; ++i) {
        int const nextPos = NextCharacter(text, pos);
        // Looks at the whole text, not the range, so a range that stops early has no trailing
        // padding in its selection edge.
        bool const hasNext = i + 1 < length;
        unsigned long const next = hasNext ? CharacterAt(text, nextPos) : 0;

        FontBitmapChar const& glyph = GetCharInfo(c);
        float w = glyph.source.width;
        // A space's right edge counts from the right edge of the glyph before it, not from the
        // pen: with that edge at 11, the pen at 13 and a space 4 wide, w becomes 2.
        if (Utils::IsSpace(c))
            w = lastRight - penX + w;
        // The first character of a text starts at the padding whatever its bearing.
        float const drawX = i == 0 ? penX : penX + glyph.bearing.x;
        // Taking the bearing out of the pen keeps the second character at its usual distance
        // although the first one was moved to the padding.
        float const pen = i == 0 ? penX - glyph.bearing.x : penX;

        FontCharPosition position(drawX, pad + glyph.bearing.y);
        position.extents[FONTWIDTH_LAYOUT] = drawX + w + pad;
        position.extents[FONTWIDTH_CARET] = pen + glyph.width + spacing;
        position.extents[FONTWIDTH_SELECTION] =
            hasNext ? position.extents[FONTWIDTH_LAYOUT] - pad : position.extents[FONTWIDTH_LAYOUT];
        out.Add(position);

        float const kerning = hasNext ? glyph.GetKerning(next) : 0.0f;
        penX = pen + spacing + glyph.width + kerning;
        lastRight = drawX + glyph.source.width;
        pos = nextPos;
        c = next;
    }
}

float FontBitmap::GetStringWidth(UTF8String const& text, float extraSpacing, eFontWidth which,
                                 int start, int count) const
{
    int first = start;
    int n = count;
    if (!ClipRange(first, n, text.Length()))
        return 0.0f;
    FontCharPositions positions;
    GetCharacterDrawOffsets(text, positions, extraSpacing, first, n);
    return positions.GetExtent(which);
}

void FontBitmap::Render(Graphics* graphics, FontDrawSettings const& settings) const
{
    if (!graphics)
        return;
    int const lineCount = settings.lines.size();
    std::vector<FontCharPositions> positions(static_cast<std::size_t>(lineCount));
    for (int j = 0; j < lineCount; ++j)
        GetCharacterDrawOffsets(settings.lines[j].text, positions[j], settings.extraSpacing, 0, -1);

    AnchorPoint const pivot = graphics->GetPivotPoint();
    bool const linked = graphics->LinkAnchorAndPivot();
    // The last layer lies underneath: it is drawn first.
    for (int k = m_Layers.size() - 1; k >= 0; --k) {
        FontLayer const* const layer = m_Layers[k];
        ImageFrame* const frame = layer->GetMainFrame();
        if (!frame)
            continue;
        graphics->SetImageFrame(frame);
        Color color = Color::White;
        // Only mask layers are tinted, with the layer's own colour when the settings list is too
        // short; other layers are drawn with white.
        if (layer->IsOnlyMask())
            color = k < settings.layerColors.size() ? settings.layerColors[k] : layer->GetColor();
        graphics->SetColor(color);
        float const pad = layer->GetPadding();

        for (int j = 0; j < lineCount; ++j) {
            FontLine const& line = settings.lines[j];
            FontCharPositions const& linePositions = positions[j];
            int pos = 0;
            // The byte position advances in the loop header, so it stays in step with i when
            // continue skips a character.
            for (int i = 0; i < linePositions.size(); ++i, pos = NextCharacter(line.text, pos)) {
                unsigned long const t = GetValidSubstitute(CharacterAt(line.text, pos));
                if (Utils::IsSpace(t))
                    continue;
                // The positions include the font padding, the drawn cell this layer's. With a line
                // at 100, font padding 3 and layer padding 1, the first cell starts at 102 and its
                // glyph at 103; a layer with padding 3 starts at 100 and puts the glyph at 103
                // too.
                float const drawX = line.position.x - pad + linePositions[i].x;
                float const drawY = line.position.y - pad + linePositions[i].y;
                // Scaling and rotation stay about the pivot the caller set.
                graphics->SetPivotPoint(pivot.offset.x - drawX, pivot.offset.y - drawY);
                if (t == 0) {
                    // Leaves one unit free at the left and top of the padded cell: with padding 1
                    // and a default width of 10 the box is 11 wide, from drawX + 1 to drawX + 12.
                    float const w = 2.0f * pad - 1.0f + m_DefaultGlyph.width;
                    float const h = 2.0f * pad - 1.0f + m_GlyphBottom;
                    if (w > 0.0f && h > 0.0f)
                        graphics->FillRect(Rectangle_t<float>(drawX + 1.0f, drawY + 1.0f, w, h));
                    continue;
                }
                FontBitmapChar const* const glyph = FindGlyph(t);
                SmartPtr<PolygonF> const quad(glyph ? glyph->CreateCharacterPolygon(layer) : nullptr);
                if (quad.IsNull())
                    continue;
                graphics->SetPolygon(quad);
                graphics->Draw(drawX, drawY);
            }
        }
    }
    // The loop moved the pivot for each character, so the caller's pivot and link setting are put
    // back.
    graphics->SetPivotPoint(pivot);
    graphics->SetLinkAnchorAndPivot(linked);
}

} // namespace Orv2
