#pragma once

#include <cmath>

namespace Orv2 {

/// A point in screen pixels, x to the right, y down.
template <class T>
class Point_t {
public:
    Point_t() = default;
    Point_t(T x_, T y_) : x(x_), y(y_) {}
    Point_t(Point_t const&) = default;
    Point_t& operator=(Point_t const&) = default;
    virtual ~Point_t() = default;

    bool operator==(Point_t const& other) const { return x == other.x && y == other.y; }
    bool operator!=(Point_t const& other) const { return !(*this == other); }

    float Length() const
    {
        return std::sqrt(static_cast<float>(x) * static_cast<float>(x) +
                         static_cast<float>(y) * static_cast<float>(y));
    }

    /// A zero vector stays zero instead of becoming not-a-number.
    void Normalize()
    {
        float const length = Length();
        if (length != 0.0f) {
            x = static_cast<T>(x / length);
            y = static_cast<T>(y / length);
        } else {
            x = T();
            y = T();
        }
    }

    void RoundDown()
    {
        x = static_cast<T>(std::floor(x));
        y = static_cast<T>(std::floor(y));
    }

    T x = T();
    T y = T();
};

using PointF = Point_t<float>;
using PointI = Point_t<int>;

} // namespace Orv2
