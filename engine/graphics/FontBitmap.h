#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/FontBitmapChar.h"
#include "engine/graphics/FontLayer.h"

#include <map>

namespace Orv2 {

class AbstractProperty;
class PropertyVector;

/// A font whose glyphs are rectangles cut from one or more layer pictures,
/// built from the "font" node of a font description. Quote-like and
/// degree-like characters stand in for one another; a character the font
/// lacks altogether is laid out with the default glyph and drawn as a box.
class FontBitmap : public Font {
    ORV_RTTI("FontBitmap", &Font::rtti)
public:
    /// Groups of characters that stand in for one another, in order of preference.
    static inline OrvVector<UTF8String> g_Substitutes;

    /// Everything in the node is data to be checked: missing keys leave the
    /// defaults, unusable entries are reported and left out.
    explicit FontBitmap(AbstractProperty* fontNode);
    FontBitmap(FontBitmap const&) = delete;
    FontBitmap& operator=(FontBitmap const&) = delete;

    /// Appends the layer and raises the font padding to the layer's.
    void AddLayer(FontLayer* layer);
    /// Null for an index outside the layers.
    FontLayer* GetLayer(int index) const;

    void Render(Graphics* graphics, FontDrawSettings const& settings) const override;
    void GetCharacterDrawOffsets(UTF8String const& text, FontCharPositions& out,
                                 float extraSpacing, int start, int count) const override;
    float GetStringWidth(UTF8String const& text, float extraSpacing, eFontWidth which, int start,
                         int count) const override;
    bool HasCharacter(unsigned long c) const override;
    /// Layout applies the kerning pairs whatever this flag says.
    bool UseKerning() const override { return m_UseKerning; }
    void SetUseKerning(bool use) override { m_UseKerning = use; }
    bool HasKerning() const override { return m_HasKerning; }
    float GetCharHeight() const override;
    float GetBaseLine() const override { return m_BaseLine; }
    float GetCharSpacing() const override { return m_CharSpacing; }
    float GetLineHeight() const override;
    Color GetMatteColor() const override;
    bool UsingMatteColor() const override;
    int GetLayerCount() const override { return m_Layers.size(); }
    float GetPadding() const override { return m_Padding; }

    /// White space, or a character with a glyph.
    bool ContainsCharacter(unsigned long c) const;
    /// c when the font has it, else the first present member of a substitute
    /// group holding c; 0 when there is none.
    unsigned long GetValidSubstitute(unsigned long c) const;
    /// The glyph that stands for c: its substitute's, else the default glyph.
    FontBitmapChar const& GetCharInfo(unsigned long c) const;
    /// The glyph stored under exactly that code, or null.
    FontBitmapChar const* FindGlyph(unsigned long c) const;
    FontBitmapChar const& GetDefaultGlyph() const { return m_DefaultGlyph; }
    float GetGlyphBottom() const { return m_GlyphBottom; }

    /// The advance of U+0020 := width, or its rectangle width when width is 0.
    void SetSpaceWidth(float width);
    /// Clamps a character range of a text of that length; false when it is empty.
    static bool ClipRange(int& start, int& count, int length);

private:
    static void FillSubstitutes();
    void ReadChars(PropertyVector const* chars);
    /// The older list form: "#"-introduced hexadecimal tokens in byte text.
    void ReadOldKerning(PropertyVector const* list);
    void ReadKerning(PropertyVector const* list);
    /// One character of a kerning piece at index, which moves past it: the
    /// character itself, or "#" and hexadecimal digits up to ";". False when a
    /// "#" has no readable digits.
    static bool ReadKerningChar(UTF8String const& piece, int& index, unsigned long& out);
    void SetKerning(unsigned long first, unsigned long second, float amount);
    void BuildDefaultGlyph();
    /// Reports the glyphs whose cells lie outside a new layer's picture.
    void CheckLayerCells(FontLayer const* layer) const;

    OrvVector<SmartPtr<FontLayer>> m_Layers;
    std::map<unsigned long, FontBitmapChar> m_Glyphs;
    float m_CharSpacing = 0.0f;
    float m_LineHeight = 0.0f;
    float m_GlyphBottom = 0.0f;
    float m_BaseLine = 0.0f;
    bool m_HasKerning = false;
    bool m_UseKerning = true;
    float m_Padding = 0.0f;
    FontBitmapChar m_DefaultGlyph;
};

} // namespace Orv2
