#pragma once

namespace Orv2 {

class AbstractProperty;
template <class T>
class Region_t;

/// A rectangle in screen pixels. A negative width or height extends the
/// rectangle from x (or y) towards smaller coordinates; such a rectangle is
/// empty for the containment and intersection tests.
template <class T>
class Rectangle_t {
public:
    Rectangle_t() = default;
    Rectangle_t(T x_, T y_, T width_, T height_) : x(x_), y(y_), width(width_), height(height_) {}
    /// Reads "x", "y", "width" and "height", then "minx", "miny", "maxx" and
    /// "maxy" through the edge setters; absent keys leave 0 or the value before.
    explicit Rectangle_t(AbstractProperty* property);
    template <class U>
    explicit Rectangle_t(Rectangle_t<U> const& other)
        : x(static_cast<T>(other.x)), y(static_cast<T>(other.y)),
          width(static_cast<T>(other.width)), height(static_cast<T>(other.height))
    {
    }

    void SetBounds(T x_, T y_, T width_, T height_)
    {
        x = x_;
        y = y_;
        width = width_;
        height = height_;
    }
    void SetBounds(Region_t<float> const& region);
    void SetLocation(T x_, T y_)
    {
        x = x_;
        y = y_;
    }
    void SetSize(T width_, T height_)
    {
        width = width_;
        height = height_;
    }

    bool IsEmpty() const { return width <= 0 || height <= 0; }

    /// Left and top edges belong to the rectangle, right and bottom edges do not.
    bool Contains(T px, T py) const
    {
        T const dx = px - x;
        T const dy = py - y;
        return dx >= 0 && dy >= 0 && dx < width && dy < height;
    }
    /// Closed: a rectangle contains itself.
    bool Contains(T ox, T oy, T ow, T oh) const
    {
        if (IsEmpty() || ow < 0 || oh < 0)
            return false;
        T const dx = ox - x;
        T const dy = oy - y;
        return dx >= 0 && dy >= 0 && dx + ow <= width && dy + oh <= height;
    }
    bool Contains(Rectangle_t const& other) const
    {
        return Contains(other.x, other.y, other.width, other.height);
    }
    /// Rectangles that only share an edge do not intersect.
    bool Intersects(T ox, T oy, T ow, T oh) const
    {
        if (IsEmpty() || ow < 0 || oh < 0)
            return false;
        T const dx = ox - x;
        T const dy = oy - y;
        return dx + ow > 0 && dy + oh > 0 && dx < width && dy < height;
    }
    bool Intersects(Rectangle_t const& other) const
    {
        return Intersects(other.x, other.y, other.width, other.height);
    }

    /// Moves both x edges outwards by dx and both y edges by dy, whatever the
    /// sign of the size; negative amounts shrink.
    Rectangle_t& Grow(T dx, T dy)
    {
        if (width < 0)
            dx = -dx;
        x -= dx;
        width += 2 * dx;
        if (height < 0)
            dy = -dy;
        y -= dy;
        height += 2 * dy;
        return *this;
    }

    /// The edge setters move the smaller or larger edge to v and keep the size.
    void SetMinX(T v) { x = width >= 0 ? v : v - width; }
    void SetMaxX(T v) { x = width >= 0 ? v - width : v; }
    void SetMinY(T v) { y = height >= 0 ? v : v - height; }
    void SetMaxY(T v) { y = height >= 0 ? v - height : v; }

    T x = T();
    T y = T();
    T width = T();
    T height = T();
};

using RectangleF = Rectangle_t<float>;
using RectangleI = Rectangle_t<int>;

extern template class Rectangle_t<float>;
extern template class Rectangle_t<int>;

} // namespace Orv2
