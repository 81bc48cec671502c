#pragma once

#include "engine/math/Rectangle.h"

#include <cfloat>
#include <climits>

namespace Orv2 {

/// Bounds as two corners; grown point by point from the empty regions below.
template <class T>
class Region_t {
public:
    constexpr Region_t() = default;
    constexpr Region_t(T minX_, T minY_, T maxX_, T maxY_)
        : minX(minX_), minY(minY_), maxX(maxX_), maxY(maxY_)
    {
    }
    /// Normalised: a negative width or height still gives minX <= maxX, minY <= maxY.
    explicit Region_t(Rectangle_t<float> const& r)
        : minX(static_cast<T>(r.width < 0 ? r.x + r.width : r.x)),
          minY(static_cast<T>(r.height < 0 ? r.y + r.height : r.y)),
          maxX(static_cast<T>(r.width < 0 ? r.x : r.x + r.width)),
          maxY(static_cast<T>(r.height < 0 ? r.y : r.y + r.height))
    {
    }

    T minX = T();
    T minY = T();
    T maxX = T();
    T maxY = T();
};

using RegionF = Region_t<float>;
using RegionI = Region_t<int>;

/// Start values for bounds that grow point by point: any point lowers the
/// minimum and raises the maximum. Constant-initialised, so usable from any
/// static initialiser.
inline constexpr Region_t<float> g_EmptyRegionF{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
inline constexpr Region_t<int> g_EmptyRegionI{INT_MAX, INT_MAX, INT_MIN, INT_MIN};

} // namespace Orv2
