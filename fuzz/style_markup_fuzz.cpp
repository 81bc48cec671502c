// Lays the input out as the marked-up text of styled labels, one per wrap style, with
// fonts and pictures in reach of the markup, and composes their images in memory; then as
// a player's words, escaped, inside markup.
#include "fuzz/QuietRenderer.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/sprite/LabelStyle.h"
#include "tests/sprite/LabelStyleTestData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

Orv2::FontBitmap* g_Font = nullptr;

void LayOut(std::string const& text, Orv2::eTextWrapStyle wrap, bool autoFit)
{
    Orv2::SmartPtr<Orv2::LabelStyle> const label(new Orv2::LabelStyle(g_Font, 0, 0, 120, 0, wrap));
    label->SetAutoFitHeight(autoFit);
    label->SetText(text);
    Orv2::Renderer const* const renderer = Orv2::Renderer::g_Instance;
    Orv2::Image const* const image = label->GetImage();
    // Only a text that stays empty is never laid out.
    if (!image) {
        if (!text.empty())
            std::abort();
        return;
    }
    Orv2::ImageFrame const* const frame = image->GetFrame(0);
    if (frame->GetWidth() < 1 || frame->GetWidth() > renderer->GetMaxTextureWidth() || frame->GetHeight() < 1 ||
        frame->GetHeight() > renderer->GetMaxTextureHeight())
        std::abort();
    // Laying the same markup out again starts from what the first layout left behind.
    label->Update();
}

// Words from outside, escaped, start no command and leave the markup around them whole.
void LayOutEscaped(std::string const& words)
{
    Orv2::SmartPtr<Orv2::LabelStyle> const label(new Orv2::LabelStyle(g_Font, 0, 0, 120, 0, Orv2::TEXTWRAP_WORDWRAP));
    label->SetText("[color=FF0000]" + Orv2::LabelStyle::EscapeMarkup(words) + "[/color]");
    if (!label->GetColorStack().empty() || !label->GetImages().empty() || label->GetFont() != g_Font ||
        label->GetWidth() != 120.0f)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::InstallQuietRecordingRenderer();
    // Lives as long as the process: the markup names its fonts and pictures.
    static StyledText::Resources resources;
    Orv2::SmartPtr<Orv2::FontBitmap> const font = StyledText::MakeFont("12");
    font->AddRef();
    g_Font = font;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    LayOut(text, Orv2::TEXTWRAP_WORDWRAP, false);
    LayOut(text, Orv2::TEXTWRAP_TRUNCATE, true);
    LayOut(text, Orv2::TEXTWRAP_AUTOWIDTH, true);
    LayOutEscaped(text);
    return 0;
}
