#include "engine/sprite/LabelStyle.h"

#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "tests/graphics/RendererDisplay.h"
#include "tests/sprite/LabelStyleTestData.h"

#include <gtest/gtest.h>

#include <memory>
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
