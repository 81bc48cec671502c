/*
 * Checks the generated interface pictures as the engine loads them: frame counts and sizes,
 * texture limits, and clean panel outlines. Two tests ask for pictures by id, so a new widget or
 * panel must be added to their tables, while the texture test takes each image entry from the
 * section file. The panel test reads the pixels themselves and leaves the counting along a row or
 * column to a helper.
 */
#include "tests/content/GeneratedData.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceSection.h"

using ContentTest::GeneratedData;

namespace {

// The longest side, in pixels, that image data may have; exactly 1024 still passes.
int const MAX_TEXTURE = 1024;

/// Where a panel's picture draws along a row or a column of a frame: the number of runs
/// of pixels that are not fully transparent.
int Runs(Orv2::ImageFrame const* frame, int at, bool row)
{
    // For a row, the index passed in is a y and the walk goes along x; for a column it is the
    // other way round. The index must lie inside the frame.
    int const length = row ? frame->GetWidth() : frame->GetHeight();
    int runs = 0;
    bool inside = false;
    for (int i = 0; i < length; ++i) {
        int const x = row ? i : at, y = row ? at : i;
        bool const drawn = frame->GetPixelData<unsigned char>(x, y)[3] > 0;
        // Only the step from transparent to drawn counts. Alphas 0, 9, 9, 0, 5 give 2: one run
        // starts at the second pixel, the zero ends it, and the last pixel starts another.
        runs += drawn && !inside;
        inside = drawn;
    }
    return runs;
}

} // namespace

TEST_F(GeneratedData, WidgetPicturesHaveTheFramesTheirWidgetsShow)
{
    const struct {
        char const* section;
        char const* id;
        int frames;
    } cases[] = {
        {"default", "BUTTON_ATTIC", 4},   // normal, lit, pressed, disabled
        {"default", "BUTTON_OK", 4},
        {"default", "button_play", 4},
        {"default", "SWITCH_CHECKBOX", 6}, // three looks unchecked, three checked
        {"default", "SWITCH_RADIO", 8},    // four looks each
        {"default", "SLIDER_THUMB", 4},
        {"default", "SLIDER_INCREASE", 4},
        {"default", "SLIDER_DECREASE", 4},
        {"default", "SLIDER_TRACK", 1},
        {"default", "COMPLETED_STAR_OVERLAY", 3}, // bronze, silver, gold
        {"scenegame", "iRequestBubble", 10},      // thermometer stages 0 to 8, and the hint
        {"scenegame", "UIBAR_Stars", 6},
    };
    for (auto const& c : cases) {
        Orv2::Image* const image = manager->GetImage(c.id, c.section);
        ASSERT_NE(image, nullptr) << c.id << Diagnostics();
        EXPECT_EQ(image->GetFrameCount(), c.frames) << c.id;
        // Goes by the loaded count, not the expected one, so a wrong count is reported without
        // reading past the last frame. A picture with one frame has nothing to compare.
        for (int i = 1; i < image->GetFrameCount(); ++i) {
            EXPECT_EQ(image->GetFrame(i)->GetWidth(), image->GetFrame(0)->GetWidth()) << c.id << " frame " << i;
            EXPECT_EQ(image->GetFrame(i)->GetHeight(), image->GetFrame(0)->GetHeight()) << c.id << " frame " << i;
        }
    }
    Orv2::Image* const sparkle = manager->GetImage("HINT_SPARKLE", "default");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_GT(sparkle->GetFrameCount(), 1) << "the sparkle is a frame animation";
}

TEST_F(GeneratedData, EveryPictureLoadsIntoTexturesTheRendererTakes)
{
    int pictures = 0;
    for (auto const& entry : ContentTest::ReadEntries()) {
        if (entry.type != "Image")
            continue;
        ++pictures;
        Orv2::Image* const image = manager->GetImage(entry.id, entry.section);
        ASSERT_NE(image, nullptr) << entry.id << Diagnostics();
        auto* const resource =
            Orv2::CheckCast<Orv2::ResourceImage>(manager->GetSection(entry.section)->GetResource(entry.id));
        EXPECT_TRUE(resource->HasOneImageData()) << entry.id << " was cut into textures: the picture is too large";
        // One frame's image data speaks for the whole picture only because the check above wants a
        // single one.
        Orv2::ImageData const* const data = image->GetFrame()->GetImageData();
        EXPECT_LE(data->GetWidth(), MAX_TEXTURE) << entry.id;
        EXPECT_LE(data->GetHeight(), MAX_TEXTURE) << entry.id;
    }
    EXPECT_GT(pictures, 0);
}

TEST_F(GeneratedData, DialogPanelsDrawNothingOutsideTheirRoundedCorners)
{
    // The dialogs' panels, and the message boxes' panels in slices (top, middle, bottom).
    char const* const panels[] = {"DIALOG_PANEL_SMALL", "DIALOG_PANEL_MEDIUM", "DIALOG_PANEL_LARGE",
                                  "MESSAGEBOX_PANEL_SMALL", "MESSAGEBOX_PANEL_MEDIUM", "DIALOG_PANEL_MEDIUM_FITTED"};
    // A fully transparent row or column has 0 runs and passes. A transparent hole inside a panel
    // splits its row into 2 and fails, just as a stray piece outside does. The first failure ends
    // the test, so later panels go unchecked until it is mended.
    for (char const* id : panels) {
        Orv2::Image* const image = manager->GetImage(id, "default");
        ASSERT_NE(image, nullptr) << id << Diagnostics();
        for (int f = 0; f < image->GetFrameCount(); ++f) {
            Orv2::ImageFrame const* const frame = image->GetFrame(f);
            // A piece beyond the rounded edge stands apart from the panel along its row or column.
            for (int y = 0; y < frame->GetHeight(); ++y)
                ASSERT_LE(Runs(frame, y, true), 1) << id << " frame " << f << " row " << y;
            // Rows alone are not enough: a stray piece above the panel may have its row to itself,
            // yet it shares a column with the panel and makes 2 runs there.
            for (int x = 0; x < frame->GetWidth(); ++x)
                ASSERT_LE(Runs(frame, x, false), 1) << id << " frame " << f << " column " << x;
        }
    }
}
