#include "engine/sprite/LabelStyle.h"

#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/TextLine.h"
#include "tests/graphics/RendererDisplay.h"
#include "tests/sprite/LabelStyleTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Orv2;

namespace {

constexpr unsigned int BLACK = 0xFF000000u;
constexpr unsigned int RED = 0xFFFF0000u;
constexpr unsigned int GREEN = 0xFF00FF00u;
constexpr unsigned int BLUE = 0xFF0000FFu;

/// The window and renderer, the resources of the styled-text tests, and their monospaced
/// font drawing every glyph as a solid box in its layer colour.
class LabelStyleDisplay : public GraphicsTest::RendererDisplay<80, 48> {
protected:
    void SetUp() override
    {
        RendererDisplay::SetUp();
        if (HasFatalFailure())
            return;
        resources = std::make_unique<StyledText::Resources>();
        font = StyledText::MakeFont("12");
        SmartPtr<Image> const glyphs(renderer->CreateImageManaged(16, 16, 1, 1));
        ImageData* const data = glyphs->GetFrame()->GetImageData();
        ASSERT_TRUE(data->Lock(false));
        for (int i = 0; i < 16 * 16; ++i)
            *data->GetPixelData<unsigned int>(i % 16, i / 16) = 0xFFFFFFFFu;
        data->Unlock();
        // A mask layer takes the colours the markup gives it.
        data->SetMaskOnly(true);
        SmartPtr<FontLayer> const layer(new FontLayer(0.0f, Color::White));
        layer->SetImage(glyphs);
        font->AddLayer(layer);
    }
    void TearDown() override
    {
        font = nullptr;
        resources.reset();
        RendererDisplay::TearDown();
    }

    std::unique_ptr<StyledText::Resources> resources;
    SmartPtr<FontBitmap> font;
};

} // namespace

TEST_F(LabelStyleDisplay, ComposesWordsAndImagesIntoOneImage)
{
    SmartPtr<LabelStyle> const label(new LabelStyle(font, 5, 4, 70, 0, TEXTWRAP_AUTOWIDTH));
    label->SetText("[color=FF0000]a[/color][image=icon,ui,inline,single][color=0000FF]b");
    ASSERT_NE(label->GetImage(), nullptr);
    EXPECT_EQ(label->GetImage()->GetFrame(0)->GetWidth(), 70);
    EXPECT_EQ(label->GetImage()->GetFrame(0)->GetHeight(), 40);

    std::vector<unsigned int> const pixels = DrawFrame([&](Graphics& g) { label->Render(&g); });
    // In the label: "a" at 0, the picture at 10 on the same line, "b" moved beside it.
    auto const expected = [](int x, int y) {
        if (y < 0 || y >= 30)
            return BLACK;
        if (x >= 0 && x < 10 && y < 10)
            return RED;
        if (x >= 10 && x < 30)
            return GREEN;
        if (x >= 31 && x < 41 && y < 10)
            return BLUE;
        return BLACK;
    };
    int wrong = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (At(pixels, x, y) != expected(x - 5, y - 4) && ++wrong <= 3)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << " 0x" << At(pixels, x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

namespace {

/// A font of two mask layers whose glyphs are translucent in places, so that every way of
/// blending shows: the upper layer's colour comes from the markup, the lower one is yellow
/// and padded by a pixel, which moves every word's picture off its place.
SmartPtr<FontBitmap> MakeTranslucentFont(Renderer& renderer, std::string const& lineHeight)
{
    SmartPtr<FontBitmap> const font = StyledText::MakeFont(lineHeight);
    for (int k = 0; k < 2; ++k) {
        SmartPtr<Image> const glyphs(renderer.CreateImageManaged(16, 16, 1, 1));
        ImageData* const data = glyphs->GetFrame()->GetImageData();
        if (!data->Lock(false))
            return font;
        for (int i = 0; i < 16 * 16; ++i) {
            unsigned int const alpha = k == 0 ? (i * 37u + 11u) % 256u : (i % 5 == 0 ? 255u : 96u);
            *data->GetPixelData<unsigned int>(i % 16, i / 16) = alpha << 24 | 0xFFFFFFu;
        }
        data->Unlock();
        data->SetMaskOnly(true);
        SmartPtr<FontLayer> const layer(new FontLayer(k == 0 ? 0.0f : 1.0f, Color(0xFFFFFF00u)));
        layer->SetImage(glyphs);
        font->AddLayer(layer);
    }
    return font;
}

/// The label's picture as each word's own buffered picture composes it: the words'
/// background colours without alpha, then each word's picture, then the images.
std::vector<unsigned int> ComposeWordByWord(Renderer& renderer, LabelStyle& label)
{
    int const width = label.GetImage()->GetFrame(0)->GetWidth();
    int const height = label.GetImage()->GetFrame(0)->GetHeight();
    SmartPtr<Image> const image(renderer.CreateImageUnmanaged(width, height, true, 1, 1));
    SmartPtr<Graphics> const graphics(image->CreateGraphics());
    EXPECT_TRUE(graphics->BeginBatch());
    graphics->SetColorAndAlpha(Color(0.0f, 0.0f, 0.0f, 0.0f));
    graphics->Clear();
    graphics->SetBlendMode(BLENDMODE_REPLACE_OPAQUE);
    for (SmartPtr<TextLine> const& line : label.GetLines()) {
        for (SmartPtr<Label> const& word : *line) {
            Color const background = word->GetBackgroundColor();
            graphics->SetColorAndAlpha(Color(0.0f, background.GetRed(), background.GetGreen(), background.GetBlue()));
            graphics->FillRect(Rectangle_t<float>(word->GetX(), word->GetY(), word->GetWidth(), word->GetHeight()));
        }
    }
    for (SmartPtr<TextLine> const& line : label.GetLines()) {
        for (SmartPtr<Label> const& word : *line) {
            word->SetBufferImage(true);
            word->Update();
            graphics->SetSettings(*word);
            graphics->SetBlendMode(BLENDMODE_ALPHA_MAX);
            graphics->Draw();
        }
    }
    for (SmartPtr<Sprite> const& picture : label.GetImages()) {
        graphics->SetSettings(*picture);
        graphics->SetBlendMode(BLENDMODE_ALPHA_MAX);
        graphics->Draw();
    }
    EXPECT_TRUE(graphics->EndBatch());
    ImageData const* const data = image->GetFrame(0)->GetImageData();
    std::vector<unsigned int> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(*data->GetPixelData<unsigned int>(x, y));
    return pixels;
}

int ChannelDifference(unsigned int a, unsigned int b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)));
    return most;
}

} // namespace

// The composed picture matches what composing every word through a picture of its own gives,
// to within one step of a channel.
TEST_F(LabelStyleDisplay, ComposedPictureMatchesWordsComposedOneByOne)
{
    constexpr int TOLERANCE = 1;
    struct {
        char const* what;
        char const* lineHeight;
        char const* text;
    } const cases[] = {
        {"colours, tabs, breaks, alignment", "12",
         "[tabs=25,55][alignh=center][color=FF0000]ab[/color] cd[br][tab]ef [color=0000FF]gh\nij[/color] "
         "[alignh=right]kl mn op qr"},
        {"lines closer than the glyphs are high", "6", "[color=00FF00]ab cd ef gh ij kl[/color] mn op qr st"},
        {"an image among the words", "12", "ab [image=icon,ui,inline,single][color=FF00FF]cd ef[/color] gh ij"},
    };
    for (auto const& c : cases) {
        SmartPtr<FontBitmap> const translucent = MakeTranslucentFont(*renderer, c.lineHeight);
        SmartPtr<LabelStyle> const label(new LabelStyle(translucent, 3, 2, 90, 0, TEXTWRAP_WORDWRAP));
        // Composed a second time, whatever the label keeps from the first must not show.
        label->SetText(std::string(c.text) + " zz");
        label->SetText(c.text);
        ASSERT_NE(label->GetImage(), nullptr) << c.what;
        ImageData const* const data = label->GetImage()->GetFrame(0)->GetImageData();
        int const width = label->GetImage()->GetFrame(0)->GetWidth();
        std::vector<unsigned int> const expected = ComposeWordByWord(*renderer, *label);
        int wrong = 0;
        int glyphPixels = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            int const x = static_cast<int>(i) % width;
            int const y = static_cast<int>(i) / width;
            unsigned int const composed = *data->GetPixelData<unsigned int>(x, y);
            glyphPixels += (expected[i] >> 24) != 0;
            if (ChannelDifference(composed, expected[i]) > TOLERANCE && ++wrong <= 3)
                ADD_FAILURE() << c.what << " at " << x << "," << y << std::hex << " 0x" << composed << " not 0x"
                              << expected[i];
        }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_GT(glyphPixels, 100) << c.what;
    }
}
