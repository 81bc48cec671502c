/*
 * Draws labels into a 40 x 24 frame, directly and through their buffer image, and compares the
 * pixels or counts the font's draws. The font is made in the fixture from a short XML text and a
 * white picture, so each glyph is a plain box whose place can be worked out by hand. Labels hang
 * in a small node tree that the render walk draws. The last test needs no frame and looks only at
 * the size of the buffer image.
 */
#include "engine/sprite/Label.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/TaskRender.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/PropertyStore.h"
#include "tests/graphics/RendererDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orv2;

namespace {

constexpr int WIDTH = 40;
constexpr int HEIGHT = 24;
constexpr unsigned int BLACK = 0xFF000000u;
constexpr unsigned int RED = 0xFFFF0000u;

/// Counts the font's draws, so a test sees whether a buffered label drew again.
class CountingFont : public FontBitmap {
public:
    using FontBitmap::FontBitmap;

    // The method is const, which is why the counter is mutable; the base class still does the
    // drawing.
    void Render(Graphics* graphics, FontDrawSettings const& settings) const override
    {
        ++draws;
        FontBitmap::Render(graphics, settings);
    }

    mutable int draws = 0;
};

/// The window, its context and the renderer, and a font whose glyph "A" is a solid white
/// 4 x 6 box advancing 5, with line height 8.
class LabelDisplay : public GraphicsTest::RendererDisplay<WIDTH, HEIGHT> {
protected:
    void SetUp() override
    {
        RendererDisplay::SetUp();
        // A failed assertion in the base set-up returns only from that function, so without this
        // check the code below would go on without a renderer.
        if (HasFatalFailure())
            return;
        SmartPtr<PropertyStore> const store(new PropertyStore());
        ASSERT_TRUE(store->ParseFromBuffer(
            "<root><Font id=\"font\" lineheight=\"8\"><Vector id=\"chars\">"
            "<Char c=\"A\" sx=\"0\" sy=\"0\" sw=\"4\" sh=\"6\" width=\"5\"/></Vector></Font></root>"));
        font = new CountingFont(store->GetProperty("font"));
        SmartPtr<Image> const picture(renderer->CreateImageManaged(8, 8, 1, 1));
        ImageData* const data = picture->GetFrame()->GetImageData();
        // The pixels may be written only between Lock and Unlock. All 64 become opaque white, so
        // any part of the picture gives a solid glyph.
        ASSERT_TRUE(data->Lock(false));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                *data->GetPixelData<unsigned int>(x, y) = 0xFFFFFFFFu;
        data->Unlock();
        SmartPtr<FontLayer> const layer(new FontLayer(0.0f, Color::White));
        layer->SetImage(picture);
        font->AddLayer(layer);
    }
    void TearDown() override
    {
        // Releases the font, and with it the layer's picture, while the renderer that created the
        // picture still exists.
        font = nullptr;
        RendererDisplay::TearDown();
    }

    /// One frame on black with the tree drawn by the render walk; top row first.
    std::vector<unsigned int> DrawTree(GameNode* root)
    {
        return DrawFrame([root](Graphics& g) { TaskRender::Render(root, &g); });
    }

    SmartPtr<CountingFont> font;
};

/// Red where a glyph of "AA\nA" at (10, 4) lies, black elsewhere.
unsigned int Expected(int x, int y)
{
    // The advance of 5 puts the second glyph at x 15, one empty column after the first, which
    // covers 10 to 13.
    bool const firstLine = y >= 4 && y < 10 && ((x >= 10 && x < 14) || (x >= 15 && x < 19));
    // One line height further down: 4 + 8 = 12.
    bool const secondLine = y >= 12 && y < 18 && x >= 10 && x < 14;
    return firstLine || secondLine ? RED : BLACK;
}

} // namespace

TEST_F(LabelDisplay, DrawsItsLinesDirectlyOrFromItsImage)
{
    for (bool const buffered : {false, true}) {
        SmartPtr<GameNode> const root = new GameNode("root");
        auto* const label = static_cast<Label*>(
            root->AddChild(new Label(font, 10, 4, 0, 0, TEXTWRAP_AUTOWIDTH)));
        label->SetBufferImage(buffered);
        label->SetColor(Color::Red);
        // The string holds a backslash and an "n", not a newline character; the label turns the
        // pair into a line break.
        label->SetText("AA\\nA");
        std::vector<unsigned int> const pixels = DrawTree(root);
        // Counts each differing pixel but reports only the first three, so that a shifted label
        // does not flood the log.
        int wrong = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (pixels[static_cast<std::size_t>(y) * WIDTH + x] != Expected(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << (buffered ? "buffered" : "direct") << ": at " << x << "," << y << std::hex
                                  << " 0x" << pixels[static_cast<std::size_t>(y) * WIDTH + x];
        EXPECT_EQ(wrong, 0) << (buffered ? "buffered" : "direct");
    }
}

TEST_F(LabelDisplay, DrawsItsBufferOnceUntilTheTextChanges)
{
    SmartPtr<GameNode> const root = new GameNode("root");
    auto* const label = static_cast<Label*>(root->AddChild(new Label(font, 10, 4, 0, 0, TEXTWRAP_AUTOWIDTH)));
    label->SetBufferImage(true);
    label->SetText("AA");
    DrawTree(root);
    // Kept to check later that the label still holds the same image and did not build another.
    Image const* const image = label->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(font->draws, 1);
    for (int frame = 0; frame < 3; ++frame) {
        // Setting an equal text must not mark the buffer as outdated; the count stays at 1 over
        // all three frames.
        label->SetText("AA");
        DrawTree(root);
    }
    EXPECT_EQ(font->draws, 1);
    EXPECT_EQ(label->GetImage(), image);
    label->SetText("A");
    DrawTree(root);
    EXPECT_EQ(font->draws, 2);
}

TEST_F(LabelDisplay, BufferedImagesStopAt1024ASide)
{
    SmartPtr<Label> const label(new Label(font, 0, 0, 0, 0, TEXTWRAP_AUTOWIDTH));
    label->SetBufferImage(true);
    // 300 glyphs at 5 px make 1500 px across, and 201 lines at 8 px make 1608 px down, so both
    // sides exceed the limit.
    std::string text(300, 'A');
    for (int i = 0; i < 200; ++i)
        text += "\\nA";
    label->SetText(text);
    // Builds the buffer image without drawing a frame.
    label->Update();
    ASSERT_NE(label->GetImage(), nullptr);
    EXPECT_EQ(label->GetImage()->GetFrame(0)->GetWidth(), 1024);
    EXPECT_EQ(label->GetImage()->GetFrame(0)->GetHeight(), 1024);
}
