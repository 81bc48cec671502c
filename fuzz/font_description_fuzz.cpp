// Builds a bitmap font from the input read as a font description, then lays
// out and draws text with it over two layer pictures: the description's own
// text, and the input itself as a line of text.
#include "fuzz/QuietRenderer.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontCharPositions.h"
#include "engine/graphics/FontDrawSettings.h"
#include "engine/graphics/Image.h"
#include "engine/io/PropertyStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Orv2::SmartPtr;

// Each input serves twice: parsed as properties, its "font" entry builds the font, and taken as
// text it becomes the second line to lay out. Both lines are measured before they are drawn
// together in one batch. The renderer installed at start-up must be there first, as drawing takes
// its graphics from it.
SmartPtr<Orv2::FontLayer> MakeLayer(float padding, bool maskOnly)
{
    SmartPtr<GraphicsTest::MemoryImageData> const data(new GraphicsTest::MemoryImageData(64, 32));
    data->SetMaskOnly(maskOnly);
    SmartPtr<Orv2::FontLayer> const layer(new Orv2::FontLayer(padding, Orv2::Color::Red));
    layer->SetImage(SmartPtr<Orv2::Image>(new Orv2::Image(data, 1, 1)));
    return layer;
}

void Measure(Orv2::FontBitmap const& font, Orv2::UTF8String const& text)
{
    font.GetStringWidth(text, 0.0f, Orv2::FONTWIDTH_SELECTION, 1, 2);
    Orv2::FontCharPositions positions;
    font.GetCharacterDrawOffsets(text, positions, 0.0f, 0, -1);
    // The layout must give one position per character the string counts, even for characters the
    // description leaves out.
    if (positions.size() != text.Length())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::InstallQuietRecordingRenderer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    // Parsing stops at the first zero byte, since the pointer carries no length.
    store->ParseFromBuffer(text.c_str());
    SmartPtr<Orv2::FontBitmap> const font(new Orv2::FontBitmap(store->GetProperty("font")));
    font->AddLayer(MakeLayer(0.0f, true));
    font->AddLayer(MakeLayer(2.0f, false));

    Orv2::FontDrawSettings settings;
    // Mixes one-, two- and three-byte characters: 11 characters in 16 bytes, so confusing the two
    // counts shows up in Measure.
    settings.lines.push_back(Orv2::FontLine(Orv2::UTF8String("AV \xE2\x80\x9Cq\xE2\x80\x9D 1\xC2\xB0 Z")));
    settings.lines.push_back(Orv2::FontLine(text));
    // One colour for two layers, so drawing also meets a layer with no entry of its own in the
    // list.
    settings.layerColors.push_back(Orv2::Color::Green);
    settings.extraSpacing = 1.0f;
    for (Orv2::FontLine const& line : settings.lines)
        Measure(*font, line.text);

    Orv2::Graphics* const graphics = Orv2::Renderer::g_Instance->GetBackBufferGraphics();
    // The renderer outlives the input, so settings left by the last one are cleared before
    // drawing.
    graphics->ResetSettings();
    graphics->BeginBatch();
    font->Render(graphics, settings);
    graphics->EndBatch();
    return 0;
}
