#pragma once

#include "engine/core/OrvVector.h"
#include "engine/math/Point.h"

namespace Orv2 {

class PolygonF;

/// Shared maths of the engine and the tolerances every geometric test compares with.
class GameMath {
public:
    static constexpr float SMALL_FLOAT = 0.001f;
    static constexpr float TINY_FLOAT = 1e-10f;
    static constexpr double SMALL_DOUBLE = 0.001;
    static constexpr double TINY_DOUBLE = 1e-10;

    /// Floored modulo: the result has the sign of b. A divisor of 0 gives 0.
    /// A weighted pick from the global generator: the first index whose running
    /// sum of weights exceeds a draw in [0, sum); count - 1 when none does.
    /// All-zero weights answer count - 1 without dividing by zero.
    static int GetRandomFromDistribution(int const* weights, int count);

    static int Mod(int a, int b);
    /// Floored modulo: [0, b) for b > 0, (b, 0] for b < 0; not a number for b = 0.
    static float Mod(float a, float b);

    static float CalcDistance(float x1, float y1, float x2, float y2);
    /// Truncated to whole pixels.
    static int CalcDistance(int x1, int y1, int x2, int y2);
    static double CalcDistance(double x1, double y1, double x2, double y2);

    /// The direction's angle in (-pi, pi], like atan2.
    static float CalcLineAngle(float dx, float dy);

    /// The point of the segment a-b nearest to p, into out when given (out may be
    /// a or b). Negative when the nearest point is a, positive when it is b, 0 in
    /// between.
    static float FindNearestPoint(Point_t<float> const& p, Point_t<float> const& a,
                                  Point_t<float> const& b, Point_t<float>* out);

    static Point_t<float> Average(Point_t<float> const& p, Point_t<float> const& q, float t);

    /// The unit normal (-dy, dx) of the direction from (x1, y1) to (x2, y2); (0, 0)
    /// when the points coincide.
    static void CalcNormal(float x1, float y1, float x2, float y2, float& nx, float& ny);

    /// One time step of a one-dimensional motion towards target that brakes in
    /// time to stop there.
    static void CalculateNewSpeedAndPosition(int ms, float& position, float target, float& speed,
                                             float maxSpeed, float acceleration,
                                             float deceleration, bool allowBackwards);

    /// Moves the right and bottom edges of a clockwise polygon one unit inwards,
    /// so that its outline is drawn inside the area it fills.
    static void ContractInnerPolygon(PolygonF& polygon);

    /// Replaces the edges from vertex first to vertex last by spline curves of
    /// steps segments each.
    static void SmoothenPolygon(PolygonF const& src, PolygonF& dst, int first, int last, int steps,
                                bool clampEnds);
    static void SmoothenPolygon(PolygonF const& src, PolygonF& dst, int steps, bool clampEnds);
    static void SmoothenPolygon(PolygonF& polygon, int steps, bool clampEnds);
};

/// Samples the cubic Hermite curve from p0 to p1 with tangents t0 and t1 at
/// parameters 0, 1/steps, ... up to 1, inserting each sample at the front of out.
/// Fewer than one step gives no sample.
void ComputeSpline(float p0, float p1, float t0, float t1, int steps, OrvVector<float>& out);

} // namespace Orv2
