#pragma once

namespace Orv2 {

/// A point in screen pixels, x to the right, y down.
template <class T>
class Point_t {
public:
    Point_t() = default;
    Point_t(T x_, T y_) : x(x_), y(y_) {}
    virtual ~Point_t() = default;

    bool operator==(Point_t const& other) const { return x == other.x && y == other.y; }
    bool operator!=(Point_t const& other) const { return !(*this == other); }

    T x = T();
    T y = T();
};

using PointF = Point_t<float>;
using PointI = Point_t<int>;

} // namespace Orv2
