#pragma once

namespace Orv2 {

/// A colour of four float channels, alpha first, with its packed form
/// 0xAARRGGBB computed on demand and cached until a channel changes. Channels
/// are never clamped; packing clamps them to 0..255.
class Color {
public:
    static Color const White;
    static Color const Grey;
    static Color const Black;
    static Color const Red;
    static Color const Green;
    static Color const Blue;
    static Color const Cyan;
    static Color const Magenta;
    static Color const Yellow;

    /// Opaque white, already packed.
    constexpr Color() : m_Dirty(false), m_HexValue(0xFFFFFFFFu) {}
    constexpr Color(float r, float g, float b) : m_Red(r), m_Green(g), m_Blue(b) {}
    constexpr Color(float a, float r, float g, float b)
        : m_Alpha(a), m_Red(r), m_Green(g), m_Blue(b)
    {
    }
    /// White at that opacity.
    explicit constexpr Color(float a) : m_Alpha(a) {}
    /// From 0xAARRGGBB.
    explicit Color(unsigned int value) { SetHexValue(value); }
    explicit Color(int value) { SetHexValue(static_cast<unsigned int>(value)); }
    Color(Color const& other) = default;
    Color& operator=(Color const& other) = default;

    float GetAlpha() const { return m_Alpha; }
    float GetRed() const { return m_Red; }
    float GetGreen() const { return m_Green; }
    float GetBlue() const { return m_Blue; }

    void SetHexValue(unsigned int value);
    /// Red, green and blue from the low 24 bits; alpha is kept.
    void SetRGB(unsigned int value);
    /// Red, green and blue of c; alpha is kept.
    void SetRGB(Color const& c);
    void SetRGB(float r, float g, float b);
    void SetAll(float a, float r, float g, float b);

    Color& operator*=(Color const& c);
    Color operator*(Color const& c) const;
    /// Scales the opacity only.
    Color operator*(float f) const;
    /// Compares the channels exactly; the cache takes no part.
    bool operator==(Color const& c) const;
    bool operator!=(Color const& c) const { return !(*this == c); }

    /// Brings the packed value up to date.
    void UpdateHexValue() const;
    /// The packed value 0xAARRGGBB, brought up to date first.
    unsigned int GetHexValue() const
    {
        UpdateHexValue();
        return m_HexValue;
    }
    /// Whether the packed value must be recomputed before it is read.
    bool IsDirty() const { return m_Dirty; }

private:
    float m_Alpha = 1.0f;
    float m_Red = 1.0f;
    float m_Green = 1.0f;
    float m_Blue = 1.0f;
    mutable bool m_Dirty = true;
    mutable unsigned int m_HexValue = 0;
};

} // namespace Orv2
