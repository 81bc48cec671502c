#pragma once

#include "engine/core/BaseObject.h"
#include "engine/graphics/Color.h"

namespace Orv2 {

class FontCharPositions;
class FontDrawSettings;
class Graphics;
class UTF8String;

/// Which right edge of laid-out text a measurement reports.
enum eFontWidth : int {
    /// The glyph rectangle with the font padding: what labels lay out with.
    FONTWIDTH_LAYOUT = 0,
    /// The pen after the character's advance and spacing: where a caret stands.
    FONTWIDTH_CARET = 1,
    /// The glyph rectangle, with the trailing padding only after the text's last character.
    FONTWIDTH_SELECTION = 2,
};

/// What labels measure and draw text with.
class Font : public BaseObject {
    ORV_RTTI("Font", &BaseObject::rtti)
public:
    /// Draws every line of the settings at its position, layer k in the settings' colour k.
    virtual void Render(Graphics* graphics, FontDrawSettings const& settings) const = 0;
    /// Appends one position per character of [start, start + count) to out; a
    /// negative count, or one past the end, runs to the end.
    virtual void GetCharacterDrawOffsets(UTF8String const& text, FontCharPositions& out,
                                         float extraSpacing, int start, int count) const = 0;
    /// The largest edge of kind which over the characters; 0 when there are none.
    virtual float GetStringWidth(UTF8String const& text, float extraSpacing, eFontWidth which,
                                 int start, int count) const = 0;
    virtual bool HasCharacter(unsigned long c) const = 0;
    virtual bool UseKerning() const = 0;
    virtual void SetUseKerning(bool use) = 0;
    virtual bool HasKerning() const = 0;
    virtual float GetCharHeight() const = 0;
    virtual float GetBaseLine() const = 0;
    virtual float GetCharSpacing() const = 0;
    virtual float GetLineHeight() const = 0;
    /// The colour under transparent glyph pixels.
    virtual Color GetMatteColor() const = 0;
    virtual bool UsingMatteColor() const = 0;
    virtual int GetLayerCount() const = 0;
    /// Pixels by which the glyph images extend beyond the glyphs on every side.
    virtual float GetPadding() const = 0;
};

} // namespace Orv2
