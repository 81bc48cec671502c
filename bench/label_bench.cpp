// What a label's layout costs over the font's own measuring: a 2,000-character text
// wrapped into a label against measuring the same text once with the font alone.
#include "RatioReporter.h"

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/PropertyStore.h"
#include "engine/sprite/Label.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int TEXT_LENGTH = 2000;

/// A proportional font over the lower-case letters, with a space and a little kerning.
Orv2::SmartPtr<Orv2::FontBitmap> MakeFont()
{
    std::string chars;
    for (char c = 'a'; c <= 'z'; ++c) {
        int const width = 5 + (c - 'a') % 7;
        chars += std::string("<Char c=\"") + c + "\" sx=\"0\" sy=\"0\" sw=\"" + std::to_string(width) +
                 "\" sh=\"12\" width=\"" + std::to_string(width + 1) + "\" bx=\"" + std::to_string((c - 'a') % 2) +
                 "\"/>";
    }
    Orv2::SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    std::string const xml =
        "<root><Font id=\"font\" spacewidth=\"4\" lineheight=\"14\"><Vector id=\"chars\">" + chars +
        "</Vector><Vector id=\"newkerning\"><Pair chars=\"av\" width=\"-1\"/><Pair chars=\"to\" width=\"-1\"/>"
        "</Vector></Font></root>";
    store->ParseFromBuffer(xml.c_str());
    return Orv2::SmartPtr<Orv2::FontBitmap>(new Orv2::FontBitmap(store->GetProperty("font")));
}

/// Words of 1 to 9 letters separated by single spaces.
std::string MakeText()
{
    std::string text;
    unsigned state = 11;
    while (static_cast<int>(text.size()) < TEXT_LENGTH) {
        state = state * 1103515245u + 12345u;
        int const length = 1 + static_cast<int>((state >> 16) % 9);
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            text += static_cast<char>('a' + (state >> 16) % 26);
        }
        text += ' ';
    }
    text.resize(TEXT_LENGTH);
    return text;
}

void LabelLayout(benchmark::State& state)
{
    Orv2::SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    Orv2::SmartPtr<Orv2::Label> const label(
        new Orv2::Label(font, 0, 0, 300, 0, static_cast<Orv2::eTextWrapStyle>(state.range(0))));
    label->SetText(MakeText());
    for (auto _ : state) {
        // Setting the font always marks the layout out of date.
        label->SetFont(font);
        label->Update();
        benchmark::DoNotOptimize(label->GetTextBounds());
    }
}
BENCHMARK(LabelLayout)->Arg(Orv2::TEXTWRAP_WORDWRAP)->Arg(Orv2::TEXTWRAP_AUTOWIDTH);

void FontMeasure(benchmark::State& state)
{
    Orv2::SmartPtr<Orv2::FontBitmap> const font = MakeFont();
    Orv2::UTF8String const text(MakeText());
    for (auto _ : state)
        benchmark::DoNotOptimize(font->GetStringWidth(text, 0.0f, Orv2::FONTWIDTH_LAYOUT, 0, -1));
}
BENCHMARK(FontMeasure);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    reporter.PrintGoal("wordwrap layout of 2000 characters / font measure", "LabelLayout/1", "FontMeasure", 1.5,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    reporter.PrintRatio("autowidth layout of 2000 characters / font measure", "LabelLayout/0", "FontMeasure");
    benchmark::Shutdown();
    return 0;
}
