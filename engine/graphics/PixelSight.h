#pragma once

namespace Orv2 {

/// Which of the pictures blended over one another at a pixel a player sees there: the one
/// that gives the pixel the largest part of its colour. A picture drawn at alpha a gives the
/// pixel a of its own colour and lets (1 - a) of everything beneath it through, so each
/// picture's part is its alpha times what the pictures in front of it let through; what lies
/// beneath them all (the backdrop) takes the rest and is seen where its part is the largest.
/// A tie goes to the picture in front. Alone over the backdrop a picture is thus seen from
/// alpha one half; a soft edge in front, which a player sees through, leaves what lies behind
/// it seen. The rounds send a press to the picture seen under it, and the content tool and
/// the validator measure the rooms' hiding by the same rule.
class PixelSight {
public:
    /// What Seen answers where the backdrop is seen.
    static constexpr int BACKDROP = -1;
    /// From this alpha a picture alone over the backdrop is seen.
    static constexpr float SEEN_ALONE = 0.5f;

    /// The next picture drawn over the pixel, in drawing order (back to front), with its
    /// alpha there from 0 to 1; values outside are clamped.
    void DrawOver(int picture, float alpha);
    /// The picture seen at the pixel, or BACKDROP.
    int Seen() const { return m_Seen; }

private:
    int m_Seen = BACKDROP;
    /// The part of the pixel's colour that the picture seen gives it.
    float m_Part = 1.0f;
};

} // namespace Orv2
