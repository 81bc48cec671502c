// What a styled label costs over a plain one: a text of 2,000 characters with markup
// (colours, line breaks, tab stops, alignment) laid out into word labels and composed into
// one image, against a plain label laying out the same words and drawing them into its
// buffered image. Each iteration changes the text, as a styled label lays out and composes
// only then. Draws through OpenGL when a display is there (tools/with-xvfb), else into
// images in memory, which leaves out the drawing itself. Both run in rounds of random order,
// and the ratio is the median of the rounds' ratios; processor time counts every thread of
// the process, as the OpenGL driver rasterises on threads of its own.
#include "RatioReporter.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/PropertyStore.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelStyle.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int TEXT_LENGTH = 2000;
constexpr float LABEL_WIDTH = 300.0f;

/// The window and the OpenGL renderer, or a renderer that draws into memory without a display.
struct Drawing {
    Drawing()
    {
        Orv2::GameWindow::CreateInstance(1024, 768, nullptr);
        Orv2::Renderer* const gl = Orv2::Renderer::CreateInstance();
        if (gl->Initialize() == Orv2::RENDERERROR_NONE) {
            onScreen = true;
            return;
        }
        Orv2::Renderer::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
        auto* const memory = new GraphicsTest::RecordingRenderer;
        memory->AddRef();
        Orv2::Renderer::g_Instance = memory;
        memory->Initialize();
    }
    ~Drawing()
    {
        if (onScreen) {
            Orv2::Renderer::RemoveInstance();
            Orv2::GameWindow::RemoveInstance();
        } else {
            Orv2::Renderer::g_Instance->Release();
            Orv2::Renderer::g_Instance = nullptr;
        }
    }

    bool onScreen = false;
};

/// A proportional font over the lower-case letters whose one layer is a mask, so that the
/// markup's colours show.
Orv2::SmartPtr<Orv2::FontBitmap> MakeFont()
{
    std::string chars;
    for (char c = 'a'; c <= 'z'; ++c) {
        int const width = 5 + (c - 'a') % 7;
        chars += std::string("<Char c=\"") + c + "\" sx=\"" + std::to_string((c - 'a') * 12) +
                 "\" sy=\"0\" sw=\"" + std::to_string(width) + "\" sh=\"12\" width=\"" + std::to_string(width + 1) +
                 "\"/>";
    }
    Orv2::SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    std::string const xml = "<root><Font id=\"font\" spacewidth=\"4\" lineheight=\"14\"><Vector id=\"chars\">" +
                            chars + "</Vector></Font></root>";
    store->ParseFromBuffer(xml.c_str());
    Orv2::SmartPtr<Orv2::FontBitmap> const font(new Orv2::FontBitmap(store->GetProperty("font")));
    Orv2::SmartPtr<Orv2::Image> const glyphs(Orv2::Renderer::g_Instance->CreateImageManaged(512, 16, 1, 1));
    Orv2::ImageData* const data = glyphs->GetFrame()->GetImageData();
    if (data->Lock(false)) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 512; ++x)
                *data->GetPixelData<unsigned int>(x, y) = (x + y) % 3 ? 0xFFFFFFFFu : 0x80FFFFFFu;
        data->Unlock();
    }
    data->SetMaskOnly(true);
    Orv2::SmartPtr<Orv2::FontLayer> const layer(new Orv2::FontLayer(1.0f, Orv2::Color::White));
    layer->SetImage(glyphs);
    font->AddLayer(layer);
    return font;
}

/// Words of 1 to 9 letters; every seventh word coloured, a line break after every
/// twentieth, and a tab stop now and then.
struct Texts {
    Texts()
    {
        styled = "[tabs=40,120,200][alignh=center]";
        unsigned state = 11;
        int words = 0;
        while (static_cast<int>(styled.size()) < TEXT_LENGTH) {
            std::string word;
            state = state * 1103515245u + 12345u;
            int const length = 1 + static_cast<int>((state >> 16) % 9);
            for (int i = 0; i < length; ++i) {
                state = state * 1103515245u + 12345u;
                word += static_cast<char>('a' + (state >> 16) % 26);
            }
            ++words;
            plain += word + (words % 20 == 0 ? "\n" : " ");
            if (words % 7 == 0)
                word = "[color=" + std::to_string(100000 + words) + "]" + word + "[/color]";
            if (words % 11 == 0)
                word = "[tab]" + word;
            styled += word + (words % 20 == 0 ? "[br]" : " ");
        }
    }

    std::string styled;
    std::string plain;
};

void StyledLabelLayOutAndCompose(benchmark::State& state)
{
    Texts const texts;
    Orv2::SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    Orv2::SmartPtr<Orv2::LabelStyle> const label(
        new Orv2::LabelStyle(font, 0, 0, LABEL_WIDTH, 0, Orv2::TEXTWRAP_WORDWRAP));
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        label->SetText(odd ? texts.styled + "a" : texts.styled + "b");
        benchmark::DoNotOptimize(label->GetImage());
    }
    state.counters["lines"] = static_cast<double>(label->GetLines().size());
}
BENCHMARK(StyledLabelLayOutAndCompose)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PlainLabelLayOutAndDraw(benchmark::State& state)
{
    Texts const texts;
    Orv2::SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    Orv2::SmartPtr<Orv2::Label> const label(new Orv2::Label(font, 0, 0, LABEL_WIDTH, 0, Orv2::TEXTWRAP_WORDWRAP));
    label->SetBufferImage(true);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        label->SetText(odd ? texts.plain + "a" : texts.plain + "b");
        label->Update();
        benchmark::DoNotOptimize(label->GetImage());
    }
}
BENCHMARK(PlainLabelLayOutAndDraw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    {
        Drawing drawing;
        std::printf("drawing %s\n", drawing.onScreen ? "through OpenGL" : "into memory (no display)");
        reporter.RunRounds();
    }
    // The table's last colour code is still to come on the line.
    std::printf("\n");
    reporter.PrintGoal("styled label of 2000 characters with markup / plain label of the same words",
                       "StyledLabelLayOutAndCompose/process_time", "PlainLabelLayOutAndDraw/process_time", 3,
                       BenchRatio::JUDGED_IN_BOTH);
    benchmark::Shutdown();
    return 0;
}
