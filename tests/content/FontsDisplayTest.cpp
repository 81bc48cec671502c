/*
 * Draws a sample line with the generated fonts on a real window and compares the frame, pixel by
 * pixel, with the fonts' own glyph masks. The fixture moves to the generated data folder and loads
 * the resources there, then undoes both. The test marks each pixel a glyph rectangle covers while
 * comparing it, and afterwards requires the unmarked ones to be plain background.
 */
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontBitmapChar.h"
#include "engine/graphics/FontCharPositions.h"
#include "engine/graphics/FontDrawSettings.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceManager.h"
#include "tests/graphics/RendererDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Orv2;

namespace {

constexpr int WIDTH = 400;
constexpr int HEIGHT = 60;
// Spaced out, so that no two glyph rectangles share a pixel.
char const* const SAMPLE = "H a g W j 0 7 \xC3\xA9 \xE2\x82\xAC ?";
float const LINE_X = 6;
float const LINE_Y = 10;

/// The generated fonts loaded by the resource manager from the generated data, drawn
/// by the engine on a real window.
class GeneratedFontDisplay : public GraphicsTest::RendererDisplay<WIDTH, HEIGHT> {
protected:
    void SetUp() override
    {
        RendererDisplay::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone, so it has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        // The old path is kept before the switch, as the resource file below is named relative to
        // the data folder and TearDown() has to go back.
        m_Work = GetWorkPath();
        ASSERT_TRUE(SetWorkPath(ORV_GENERATED_DATA_DIR));
        ResourceManager* const manager = ResourceManager::CreateInstance();
        manager->AddResourceFile("resources/engine.xml");
        manager->ParseResourceFiles();
    }
    void TearDown() override
    {
        ResourceManager::RemoveInstance();
        SetWorkPath(m_Work);
        RendererDisplay::TearDown();
    }

    /// The alpha of the fill layer's picture at a pixel.
    static int MaskAt(FontLayer const* layer, int x, int y)
    {
        // Alpha is the top byte, so a pixel of 0x80FFFFFF gives 128. The test calls this between
        // Lock() and Unlock() of the same image data.
        return static_cast<int>(*layer->GetMainFrame()->GetImageData()->GetPixelData<unsigned int>(x, y) >> 24);
    }

private:
    std::string m_Work;
};

} // namespace

TEST_F(GeneratedFontDisplay, ASampleLineShowsEachGlyphOfTheFillWhereTheLayoutPlacesIt)
{
    for (char const* const id : {"FontRequest", "FontBody"}) {
        auto* const font = static_cast<FontBitmap*>(ResourceManager::g_Instance->GetResource(id, "default"));
        ASSERT_NE(font, nullptr) << id;
        ASSERT_EQ(font->GetLayerCount(), 1) << id << ": a fill alone, so that its pixels show unmixed";
        FontLayer const* const fill = font->GetLayer(0);
        UTF8String const text(SAMPLE);
        FontDrawSettings settings;
        settings.lines.push_back(FontLine(text));
        settings.lines[0].position = {LINE_X, LINE_Y};
        settings.layerColors.push_back(Color::White);
        std::vector<unsigned int> const pixels = DrawFrame([&](Graphics& g) { font->Render(&g, settings); });

        // Where the layout puts each glyph, the screen shows the fill's mask in white on black.
        FontCharPositions positions;
        font->GetCharacterDrawOffsets(text, positions, 0, 0, -1);
        std::vector<bool> covered(pixels.size(), false);
        int wrong = 0, inked = 0;
        ASSERT_TRUE(fill->GetMainFrame()->GetImageData()->Lock(true));
        for (int i = 0; i < text.Length(); ++i) {
            // A character without a glyph marks nothing as covered, so anything drawn in its place
            // counts as stray ink in the last loop.
            FontBitmapChar const* const glyph = font->FindGlyph(text.GetCharacter(i));
            if (!glyph)
                continue;
            for (int v = 0; v < static_cast<int>(glyph->source.height); ++v) {
                for (int u = 0; u < static_cast<int>(glyph->source.width); ++u) {
                    int const x = static_cast<int>(LINE_X + positions[i].x) + u;
                    int const y = static_cast<int>(LINE_Y + positions[i].y) + v;
                    ASSERT_TRUE(x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) << id << " " << i;
                    covered[static_cast<std::size_t>(y) * WIDTH + x] = true;
                    int const expected =
                        MaskAt(fill, static_cast<int>(glyph->source.x) + u, static_cast<int>(glyph->source.y) + v);
                    // White drawn over black leaves the mask's alpha in each colour channel, so
                    // reading red is enough: an alpha of 200 should show as about 200. A
                    // difference of up to 3 is let through.
                    int const shown = static_cast<int>((At(pixels, x, y) >> 16) & 0xFF);
                    inked += expected > 128;
                    // Each mismatch is counted, but only the first three are described, to keep
                    // the output short.
                    if (std::abs(shown - expected) > 3 && ++wrong <= 3)
                        ADD_FAILURE() << id << " char " << i << " at " << u << "," << v << ": " << shown
                                      << " instead of " << expected;
                }
            }
        }
        fill->GetMainFrame()->GetImageData()->Unlock();
        EXPECT_EQ(wrong, 0) << id;
        EXPECT_GT(inked, 100) << id << ": the sample line shows ink";
        // The count runs on from the glyph check, so mismatches there use up the three
        // descriptions. Pixel 810 is reported as 10,2, since a row holds 400.
        for (std::size_t p = 0; p < pixels.size(); ++p)
            if (!covered[p] && pixels[p] != 0xFF000000u && ++wrong <= 3)
                ADD_FAILURE() << id << ": ink outside the glyphs at " << p % WIDTH << "," << p / WIDTH;
        EXPECT_EQ(wrong, 0) << id;
    }
}
