/*
 * Supplies number and geometry helpers: weighted picks, floored modulo, distances and angles,
 * timed motion and the reshaping of polygons. Only the weighted pick reaches for shared state, the
 * global random generator; the rest work on their arguments. The smoothing overloads all end in
 * one walk over the polygon's edges, which has ComputeSpline sample x and y separately. That walk
 * builds its result apart from the source, so source and destination may be the same polygon.
 */
#include "engine/math/GameMath.h"

#include "engine/math/PolygonF.h"
#include "engine/math/Random.h"

#include <cmath>
#include <climits>

namespace Orv2 {

int GameMath::GetRandomFromDistribution(int const* weights, int count)
{
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += weights[i] > 0 ? weights[i] : 0;
    int const total = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
    // Without a generator, or without a positive weight, the draw is 0, which picks the first
    // positive weight if there is one.
    int const r = Random::g_Instance && total > 0 ? Random::g_Instance->GetInt(0, total) : 0;
    long long running = 0;
    for (int i = 0; i < count; ++i) {
        // Weights {2, 0, 3} give running sums 2, 2, 5: draws 0 and 1 pick index 0, draws 2 to 4
        // pick index 2. Negative weights count as zero here just as in the sum above; the two
        // loops must agree or the draw would not match the ranges.
        running += weights[i] > 0 ? weights[i] : 0;
        if (running > r)
            return i;
    }
    return count - 1;
}

int GameMath::Mod(int a, int b)
{
    // b = -1 is answered here too: INT_MIN % -1 overflows.
    if (b == 0 || b == -1)
        return 0;
    int const r = a % b;
    // In C++ the remainder takes the sign of a: -1 % 3 is -1, so 3 is added and the result is 2.
    return r != 0 && (r < 0) != (b < 0) ? r + b : r;
}

float GameMath::Mod(float a, float b)
{
    float const q = a / b;
    double r;
    if (b > 0.0f) {
        if (a >= 0.0f) {
            r = a - static_cast<double>(std::floor(q)) * b;
        } else {
            // Rounding the quotient towards zero leaves a remainder with the sign of a, which b
            // then lifts: for -7 and 3, -2.33 becomes -2, the remainder is -1 and the result 2.
            r = a - static_cast<double>(std::ceil(q)) * b;
            if (r < 0.0)
                r += b;
        }
    } else if (a < 0.0f) {
        r = a - static_cast<double>(std::floor(q)) * b;
    } else {
        // The mirrored case: for 7 and -3 the quotient becomes -2, the remainder is 1, and adding
        // b gives -2.
        r = a - static_cast<double>(std::ceil(q)) * b;
        if (r > 0.0)
            r += b;
    }
    return static_cast<float>(r);
}

float GameMath::CalcDistance(float x1, float y1, float x2, float y2)
{
    float const dx = x2 - x1;
    float const dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int GameMath::CalcDistance(int x1, int y1, int x2, int y2)
{
    // In double and clamped: the squares of far-apart points overflow an int.
    double const dx = static_cast<double>(x2) - x1;
    double const dy = static_cast<double>(y2) - y1;
    float const sum = static_cast<float>(dx * dx + dy * dy);
    double const distance = std::sqrt(static_cast<double>(sum));
    return distance >= INT_MAX ? INT_MAX : static_cast<int>(distance);
}

double GameMath::CalcDistance(double x1, double y1, double x2, double y2)
{
    double const dx = x2 - x1;
    double const dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

float GameMath::CalcLineAngle(float dx, float dy)
{
    constexpr float PI = 3.14159265358979f;
    float angle = std::atan(dy / dx);
    // The arctangent covers only the right half plane, so directions to the left are turned by
    // half a circle: (-1, -1) gives pi/4 and then -3pi/4, while (-1, 1) gives -pi/4 and then
    // 3pi/4.
    if (dx < 0.0f)
        angle += dy < 0.0f ? -PI : PI;
    return angle;
}

float GameMath::FindNearestPoint(Point_t<float> const& p, Point_t<float> const& a,
                                 Point_t<float> const& b, Point_t<float>* out)
{
    // Projections of p onto the segment, measured from either end; their sum is the squared
    // length. For a = (0, 0), b = (10, 0), p = (3, 4) they are 30 and 70, so the nearest point
    // lies at 30/100 of the way, at (3, 0).
    float const t1 = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
    float const t2 = (p.x - b.x) * (a.x - b.x) + (p.y - b.y) * (a.y - b.y);
    if (t1 < 0.0f) {
        if (out)
            *out = a;
        // This is the unscaled dot product, not a distance; callers can rely on its sign only.
        return t1;
    }
    if (t2 < 0.0f) {
        if (out)
            *out = b;
        return -t2;
    }
    if (out) {
        // A segment of no length: its one point is the nearest.
        float const f = t1 + t2 > 0.0f ? t1 / (t1 + t2) : 0.0f;
        // Computed in full before it is stored, since out may point at a or b.
        Point_t<float> const nearest(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
        *out = nearest;
    }
    return 0.0f;
}

Point_t<float> GameMath::Average(Point_t<float> const& p, Point_t<float> const& q, float t)
{
    // t is not clamped: 0 gives p, 1 gives q, and values outside that range extrapolate along the
    // line.
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}

void GameMath::CalcNormal(float x1, float y1, float x2, float y2, float& nx, float& ny)
{
    float const dx = x2 - x1;
    float const dy = y2 - y1;
    float const length = CalcDistance(x1, y1, x2, y2);
    if (length == 0.0f) {
        nx = 0.0f;
        ny = 0.0f;
        return;
    }
    // From (0, 0) to (3, 4) the length is 5 and the normal (-0.8, 0.6).
    nx = -dy / length;
    ny = dx / length;
}

void GameMath::CalculateNewSpeedAndPosition(int ms, float& position, float target, float& speed,
                                            float maxSpeed, float acceleration, float deceleration,
                                            bool allowBackwards)
{
    float const distance = target - position;
    float const step = static_cast<float>(ms) / 1000.0f;
    // Speed squared over twice the deceleration is the distance needed to stop: at speed 20 and
    // deceleration 100 that is 2 units, so braking starts once the target is nearer than that.
    // Braking ends at zero and never reverses the motion.
    if (speed * speed / (2.0f * deceleration) > std::fabs(distance)) {
        float const brake = deceleration * step;
        if (speed > 0.0f)
            speed = speed - brake > 0.0f ? speed - brake : 0.0f;
        else
            speed = speed + brake < 0.0f ? speed + brake : 0.0f;
    } else if (distance > 0.0f) {
        speed += acceleration * step;
        if (speed > maxSpeed)
            speed = maxSpeed;
    } else if (allowBackwards) {
        speed -= acceleration * step;
        if (speed < -maxSpeed)
            speed = -maxSpeed;
    }
    float const old = position;
    position += static_cast<float>(ms) * speed / 1000.0f;
    // The target was crossed in this step, so the motion ends exactly on it instead of swinging
    // around it.
    if ((target > old) != (target > position)) {
        position = target;
        speed = 0.0f;
    }
}

void GameMath::ContractInnerPolygon(PolygonF& polygon)
{
    int const n = polygon.GetPointCount();
    if (n == 0)
        return;
    // Shifts are gathered first and applied afterwards, because moving a vertex at once would
    // change the direction of the next edge measured.
    OrvVector<Point_t<float>> shifts(n, n);
    for (int i = 0; i < n; ++i) {
        PolygonPointF const& a = polygon.Get(i);
        PolygonPointF const& b = polygon.Get(i + 1);
        float const length = a.DistanceTo(b);
        if (length == 0.0f)
            continue;
        float const dx = (b.x - a.x) / length;
        float const dy = (b.y - a.y) / length;
        // With a clockwise winding these are the right and bottom sides.
        if (dx < 0.0f || (std::fabs(dx) <= SMALL_FLOAT && dy > 0.0f)) {
            for (int k : {i, (i + 1) % n}) {
                // With y pointing down, a bottom edge runs left and shifts by (0, -1), a right
                // edge runs down and shifts by (-1, 0). The corner they share collects both and
                // moves by (-1, -1).
                shifts[k].x -= dy;
                shifts[k].y += dx;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        PolygonPointF& p = polygon.At(i);
        p.x += shifts[i].x;
        p.y += shifts[i].y;
    }
}

void GameMath::SmoothenPolygon(PolygonF const& src, PolygonF& dst, int first, int last, int steps,
                               bool clampEnds)
{
    int const n = src.GetPointCount();
    PolygonF result;
    if (n == 0) {
        dst = result;
        return;
    }
    if (first < 0)
        first = 0;
    if (last > n - 1)
        last = n - 1;
    // A first vertex beyond the polygon would never be met by the walk below.
    first = Mod(first, n);
    OrvVector<float> xs;
    OrvVector<float> ys;
    // The walk goes backwards from last to first, inserting at the front, so the result comes out
    // in forward order. Both ends are wrapped into 0 to n - 1, which guarantees that first is met;
    // if they are equal, the walk goes once around the polygon.
    int cur = Mod(last, n);
    for (;;) {
        int const prev = Mod(cur - 1, n);
        PolygonPointF const& pCur = src.Get(cur);
        PolygonPointF const& pPrev = src.Get(prev);
        // The neighbours are asked for with indices from -1 to n, so this depends on Get accepting
        // an index just past either end.
        PolygonPointF const& pPrevPrev = src.Get(prev - 1);
        PolygonPointF const& pNext = src.Get(cur + 1);
        bool const clampStart = clampEnds && prev == first;
        bool const clampEnd = clampEnds && cur == Mod(last, n);
        // The tangent at a vertex is the difference of its two neighbours, so adjoining curves
        // meet without a kink. A clamped end gets a zero tangent instead and ignores the vertex
        // beyond it.
        float const t0x = clampStart ? 0.0f : pCur.x - pPrevPrev.x;
        float const t0y = clampStart ? 0.0f : pCur.y - pPrevPrev.y;
        float const t1x = clampEnd ? 0.0f : pNext.x - pPrev.x;
        float const t1y = clampEnd ? 0.0f : pNext.y - pPrev.y;
        result.Insert(0, pCur);
        xs.clear();
        ys.clear();
        ComputeSpline(pPrev.x, pCur.x, t0x, t1x, steps, xs);
        ComputeSpline(pPrev.y, pCur.y, t0y, t1y, steps, ys);
        // The samples run from the one nearest cur back to prev; the sum of float
        // steps may stop short of 1, and then the sample at cur itself is missing.
        int const skip = xs.size() > steps ? 1 : 0;
        // Only the steps - 1 samples between the vertices are taken, as the vertices themselves
        // are inserted exactly. With 4 steps the samples are 1, 0.75, 0.5, 0.25, 0 and indices 1
        // to 3 are used.
        for (int i = skip; i < steps - 1 + skip && i < xs.size(); ++i)
            result.Insert(0, PolygonPointF(xs[i], ys[i]));
        if (prev == first)
            break;
        cur = prev;
    }
    result.Insert(0, src.Get(first));
    dst = result;
}

void GameMath::SmoothenPolygon(PolygonF const& src, PolygonF& dst, int steps, bool clampEnds)
{
    SmoothenPolygon(src, dst, 0, src.GetLineCount(), steps, clampEnds);
}

void GameMath::SmoothenPolygon(PolygonF& polygon, int steps, bool clampEnds)
{
    SmoothenPolygon(polygon, polygon, steps, clampEnds);
}

void ComputeSpline(float p0, float p1, float t0, float t1, int steps, OrvVector<float>& out)
{
    // A step count below one would never reach 1 (or step backwards for ever).
    if (steps < 1)
        return;
    // Cubic and quadratic coefficients of the curve; t0 and p0 serve as the linear and constant
    // ones. At t = 0 the polynomial gives p0, and at t = 1 the terms cancel down to p1.
    double const a = 2.0 * p0 - 2.0 * p1 + t0 + t1;
    double const b = -3.0 * p0 + 3.0 * p1 - 2.0 * t0 - t1;
    float const step = 1.0f / static_cast<float>(steps);
    for (double t = 0.0; t <= 1.0; t += step) {
        float const sample = static_cast<float>(((a * t + b) * t + t0) * t + p0);
        out.insert(out.begin(), &sample, &sample + 1);
    }
}

} // namespace Orv2
