/*
 * Keeps a colour as four float channels and, beside them, a packed value with alpha in the top
 * byte, then red, green and blue. Setters taking a packed value fill both forms; setters taking
 * floats mark the packed one dirty, and UpdateHexValue rebuilds it. The floats are not clamped
 * here, so a channel above 1 survives multiplication and is limited only when packed.
 */
#include "engine/graphics/Color.h"

namespace Orv2 {

// constexpr constructors: the constants are ready before any static initialiser
// elsewhere can use them.
Color const Color::White(1.0f, 1.0f, 1.0f, 1.0f);
// The arguments run alpha, red, green, blue.
Color const Color::Grey(1.0f, 0.5f, 0.5f, 0.5f);
Color const Color::Black(1.0f, 0.0f, 0.0f, 0.0f);
Color const Color::Red(1.0f, 1.0f, 0.0f, 0.0f);
Color const Color::Green(1.0f, 0.0f, 1.0f, 0.0f);
Color const Color::Blue(1.0f, 0.0f, 0.0f, 1.0f);
Color const Color::Cyan(1.0f, 0.0f, 1.0f, 1.0f);
Color const Color::Magenta(1.0f, 1.0f, 0.0f, 1.0f);
Color const Color::Yellow(1.0f, 1.0f, 1.0f, 0.0f);

namespace {

// Rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
unsigned int ToByte(float channel)
{
    // Clamped before the conversion: a channel far out of range (or not a number)
    // must not overflow the integer.
    float const scaled = channel * 255.0f + 0.5f;
    // Negated because a comparison with NaN is false; a plain scaled < 1.0f would let it through.
    if (!(scaled >= 1.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<unsigned int>(scaled);
}

float FromByte(unsigned int value, int shift)
{
    return static_cast<float>((value >> shift) & 0xFFu) / 255.0f;
}

} // namespace

void Color::SetHexValue(unsigned int value)
{
    m_HexValue = value;
    m_Dirty = false;
    m_Alpha = FromByte(value, 24);
    m_Red = FromByte(value, 16);
    m_Green = FromByte(value, 8);
    m_Blue = FromByte(value, 0);
}

void Color::SetRGB(unsigned int value)
{
    m_Red = FromByte(value, 16);
    m_Green = FromByte(value, 8);
    m_Blue = FromByte(value, 0);
    // The top byte of value is masked off and the current alpha packed in its place. It comes from
    // the float because the old packed value may be out of date.
    m_HexValue = ToByte(m_Alpha) << 24 | (value & 0xFFFFFFu);
    m_Dirty = false;
}

void Color::SetRGB(Color const& c)
{
    SetRGB(c.m_Red, c.m_Green, c.m_Blue);
}

void Color::SetRGB(float r, float g, float b)
{
    m_Red = r;
    m_Green = g;
    m_Blue = b;
    m_Dirty = true;
}

void Color::SetAll(float a, float r, float g, float b)
{
    // Needs no dirty mark of its own: SetRGB sets it for all four channels.
    m_Alpha = a;
    SetRGB(r, g, b);
}

Color& Color::operator*=(Color const& c)
{
    SetAll(m_Alpha * c.m_Alpha, m_Red * c.m_Red, m_Green * c.m_Green, m_Blue * c.m_Blue);
    return *this;
}

Color Color::operator*(Color const& c) const
{
    return Color(m_Alpha * c.m_Alpha, m_Red * c.m_Red, m_Green * c.m_Green, m_Blue * c.m_Blue);
}

Color Color::operator*(float f) const
{
    // A plain factor fades the colour: only alpha is scaled.
    return Color(m_Alpha * f, m_Red, m_Green, m_Blue);
}

bool Color::operator==(Color const& c) const
{
    // Compares the exact floats, so two colours with the same packed value can still differ.
    return m_Alpha == c.m_Alpha && m_Red == c.m_Red && m_Green == c.m_Green && m_Blue == c.m_Blue;
}

void Color::UpdateHexValue() const
{
    if (!m_Dirty)
        return;
    m_HexValue =
        ToByte(m_Alpha) << 24 | ToByte(m_Red) << 16 | ToByte(m_Green) << 8 | ToByte(m_Blue);
    m_Dirty = false;
}

} // namespace Orv2
