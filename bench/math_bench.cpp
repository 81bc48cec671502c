// Polygon classification, clipping and the point test, which the drawing front
// end runs for every drawn polygon every frame.
#include "engine/math/Matrix3x3.h"
#include "engine/math/PolygonF.h"

#include <benchmark/benchmark.h>

namespace {

// The square is built around the origin so that the rotation turns it about its own centre, and
// the same matrix then moves it to (cx, cy). With half = 30 it starts with corners from (-30, -30)
// to (30, 30).
Orv2::PolygonF RotatedQuad(float cx, float cy, float half, float angle)
{
    Orv2::PolygonF quad(Orv2::RectangleF(-half, -half, 2 * half, 2 * half));
    Orv2::Matrix3x3 m(true);
    m.BuildTransformationMatrix(cx, cy, Orv2::PointF(0, 0), angle, 1, 1, 0, 0);
    quad.Transform(m);
    return quad;
}

// Shared by the three clipping benchmarks, so they ask Intersect for the same point data and
// differ only in geometry.
Orv2::PointFlags const COLORS_AND_UV(60);

} // namespace

// The subject spans 50 to 150 on both axes, so the common area is the square from 50 to 100.
static void ClipRectangleByRectangle(benchmark::State& state)
{
    Orv2::PolygonF const clip(Orv2::RectangleF(0, 0, 100, 100));
    Orv2::PolygonF const subject(Orv2::RectangleF(50, 50, 100, 100));
    Orv2::PolygonF out;
    for (auto _ : state) {
        // Starting each iteration from an empty polygon keeps earlier results out of this one. The
        // reset is part of the measured time, as is the classification below.
        out = Orv2::PolygonF();
        if (clip.GetClipState(subject) == Orv2::PolygonF::CLIP_OVERLAP)
            clip.Intersect(subject, out, COLORS_AND_UV);
        benchmark::DoNotOptimize(out.GetPointCount());
    }
}
BENCHMARK(ClipRectangleByRectangle);

static void ClipRotatedQuadByRectangle(benchmark::State& state)
{
    Orv2::PolygonF const clip(Orv2::RectangleF(0, 0, 100, 100));
    // A square with half side 30 centred at x = 90 reaches at least x = 120 at any angle, while
    // its centre lies inside the clip, so the two overlap.
    Orv2::PolygonF subject = RotatedQuad(90, 60, 30, 0.5f);
    // Done once before the loop, so the mapping itself is not timed.
    subject.MapUVToPosition(200, 200);
    Orv2::PolygonF out;
    for (auto _ : state) {
        out = Orv2::PolygonF();
        if (clip.GetClipState(subject) == Orv2::PolygonF::CLIP_OVERLAP)
            clip.Intersect(subject, out, COLORS_AND_UV);
        benchmark::DoNotOptimize(out.GetPointCount());
    }
}
BENCHMARK(ClipRotatedQuadByRectangle);

// Polygons that share a corner, where rounding lets the walk along both
// boundaries go astray and the clip is taken edge by edge.
static void ClipPolygonsSharingACorner(benchmark::State& state)
{
    // The fifth point here, (48.0283012, 83.3765564), is also the first point of the subject. Nine
    // significant digits restore a float exactly; shortening them would change the geometry that
    // this case depends on.
    Orv2::PolygonF clip;
    for (Orv2::PointF const& p : {Orv2::PointF(59.9505081f, 89.4699097f),
                                  Orv2::PointF(55.4826279f, 96.3415375f),
                                  Orv2::PointF(49.4513702f, 96.3719559f),
                                  Orv2::PointF(46.0028191f, 93.3668442f),
                                  Orv2::PointF(48.0283012f, 83.3765564f),
                                  Orv2::PointF(58.9442101f, 85.7124481f),
                                  Orv2::PointF(59.1274033f, 86.0495148f)})
        clip.Add(Orv2::PolygonPointF(p));
    Orv2::PolygonF subject;
    for (Orv2::PointF const& p : {Orv2::PointF(48.0283012f, 83.3765564f),
                                  Orv2::PointF(49.02882f, 89.7722702f),
                                  Orv2::PointF(46.7706528f, 91.022049f),
                                  Orv2::PointF(46.2935753f, 91.0839005f),
                                  Orv2::PointF(42.8561325f, 89.6362686f),
                                  Orv2::PointF(43.4205399f, 83.753212f)})
        subject.Add(Orv2::PolygonPointF(p));
    subject.MapUVToPosition(200, 200);
    Orv2::PolygonF out;
    for (auto _ : state) {
        out = Orv2::PolygonF();
        if (clip.GetClipState(subject) == Orv2::PolygonF::CLIP_OVERLAP)
            clip.Intersect(subject, out, COLORS_AND_UV);
        benchmark::DoNotOptimize(out.GetPointCount());
    }
}
BENCHMARK(ClipPolygonsSharingACorner);

// The corners lie 20 * sqrt(2), about 28.3, from the centre (50, 50), and the nearest clip edge is
// 50 away, so the quad is inside at any angle. Only the classification is timed; nothing is
// clipped.
static void ClassifyQuadInsideRectangle(benchmark::State& state)
{
    Orv2::PolygonF const clip(Orv2::RectangleF(0, 0, 100, 100));
    Orv2::PolygonF const subject = RotatedQuad(50, 50, 20, 0.5f);
    for (auto _ : state)
        benchmark::DoNotOptimize(clip.GetClipState(subject));
}
BENCHMARK(ClassifyQuadInsideRectangle);

// The point is inside and is built before the loop, leaving only the containment test in the
// measurement.
static void PointInRectangle(benchmark::State& state)
{
    Orv2::PolygonF const rect(Orv2::RectangleF(0, 0, 100, 100));
    Orv2::PolygonPointF const point(40, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(rect.Contains(point));
}
BENCHMARK(PointInRectangle);

// The point is offset (-5, 10) from the centre, a distance of about 11.2. That is less than the
// half side of 30, so it lies inside whatever the rotation.
static void PointInRotatedQuad(benchmark::State& state)
{
    Orv2::PolygonF const quad = RotatedQuad(50, 50, 30, 0.5f);
    Orv2::PolygonPointF const point(45, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(quad.Contains(point));
}
BENCHMARK(PointInRotatedQuad);
