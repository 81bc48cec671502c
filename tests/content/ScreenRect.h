#pragma once
// Rectangles of the generated screens, for the layout checks: what lies inside what, and
// what overlaps.

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/Sprite.h"

#include <string>

namespace ContentTest {

struct Rect {
    float x, y, w, h;
    bool Inside(Rect const& outer) const
    {
        return x >= outer.x && y >= outer.y && x + w <= outer.x + outer.w && y + h <= outer.y + outer.h;
    }
    bool Overlaps(Rect const& other) const
    {
        return x < other.x + other.w && other.x < x + w && y < other.y + other.h && other.y < y + h;
    }
};

/// Where the sprite shows, anchor and scale applied.
inline Rect Bounds(Orv2::Sprite const* sprite)
{
    return {sprite->GetLeft(), sprite->GetTop(), sprite->GetWidth(), sprite->GetHeight()};
}

/// The picture's first frame at a place and scale; empty where the picture is missing, so
/// that the check that looks it up reports that.
inline Rect PictureRect(Orv2::ResourceManager* manager, std::string const& id, std::string const& section, float x,
                        float y, float scale = 1)
{
    Orv2::Image* const image = manager->GetImage(id, section);
    Orv2::ImageFrame* const frame = image ? image->GetFrame(0) : nullptr;
    return frame ? Rect{x, y, frame->GetWidth() * scale, frame->GetHeight() * scale} : Rect{x, y, 0, 0};
}

} // namespace ContentTest
