#pragma once
// What the fuzz targets that measure or draw need before their first input: an engine
// that keeps its diagnostics to itself (hostile input makes many) and a renderer that
// records instead of drawing, alive for the whole run.

#include "fuzz/QuietDiagnostics.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <cstdlib>

namespace FuzzSetup {

/// Records no matrix changes: every image drawn into sets them, and a long run would keep
/// millions of records.
class QuietRecordingRenderer : public GraphicsTest::RecordingRenderer {
public:
    void SetDefaultMatrices() override {}
    void SetCustomMatrices(float, float) override {}
    void RestoreMatrices() override {}
};

inline GraphicsTest::RecordingRenderer* InstallQuietRecordingRenderer()
{
    SilenceDiagnostics();
    auto* const renderer = new QuietRecordingRenderer;
    renderer->AddRef();
    Orv2::Renderer::g_Instance = renderer;
    if (renderer->Initialize() != Orv2::RENDERERROR_NONE)
        std::abort();
    return renderer;
}

} // namespace FuzzSetup
