// Polygon classification, clipping and the point test, which the drawing front
// end runs for every drawn polygon every frame.
#include "engine/math/Matrix3x3.h"
#include "engine/math/PolygonF.h"

#include <benchmark/benchmark.h>

namespace {

Orv2::PolygonF RotatedQuad(float cx, float cy, float half, float angle)
{
    Orv2::PolygonF quad(Orv2::RectangleF(-half, -half, 2 * half, 2 * half));
    Orv2::Matrix3x3 m(true);
    m.BuildTransformationMatrix(cx, cy, Orv2::PointF(0, 0), angle, 1, 1, 0, 0);
    quad.Transform(m);
    return quad;
}

Orv2::PointFlags const COLORS_AND_UV(60);

} // namespace

static void ClipRectangleByRectangle(benchmark::State& state)
{
    Orv2::PolygonF const clip(Orv2::RectangleF(0, 0, 100, 100));
    Orv2::PolygonF const subject(Orv2::RectangleF(50, 50, 100, 100));
    Orv2::PolygonF out;
    for (auto _ : state) {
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
    Orv2::PolygonF subject = RotatedQuad(90, 60, 30, 0.5f);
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

static void ClassifyQuadInsideRectangle(benchmark::State& state)
{
    Orv2::PolygonF const clip(Orv2::RectangleF(0, 0, 100, 100));
    Orv2::PolygonF const subject = RotatedQuad(50, 50, 20, 0.5f);
    for (auto _ : state)
        benchmark::DoNotOptimize(clip.GetClipState(subject));
}
BENCHMARK(ClassifyQuadInsideRectangle);

static void PointInRectangle(benchmark::State& state)
{
    Orv2::PolygonF const rect(Orv2::RectangleF(0, 0, 100, 100));
    Orv2::PolygonPointF const point(40, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(rect.Contains(point));
}
BENCHMARK(PointInRectangle);

static void PointInRotatedQuad(benchmark::State& state)
{
    Orv2::PolygonF const quad = RotatedQuad(50, 50, 30, 0.5f);
    Orv2::PolygonPointF const point(45, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(quad.Contains(point));
}
BENCHMARK(PointInRotatedQuad);
