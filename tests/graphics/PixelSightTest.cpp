/*
 * Checks which of the pictures drawn over one pixel counts as the one seen there. Pictures are
 * drawn back to front; one of alpha a takes the share a and leaves 1 - a of what lies behind it.
 * The largest share wins, the backdrop's included, and a tie goes to the front.
 */
#include "engine/graphics/PixelSight.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using Orv2::PixelSight;

TEST(PixelSight, ThePictureGivingThePixelTheLargestPartOfItsColourIsSeen)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // Alphas 1.0, 0.45 and 0.3 leave shares of 0.385, 0.315 and 0.3, so the backmost is seen.
    // Alpha 0.5 alone ties with the backdrop and wins.
    const struct {
        char const* what;
        std::vector<float> alphas;  // back to front
        int seen;
    } cases[] = {
        {"nothing drawn", {}, PixelSight::BACKDROP},
        {"alone from half opaque on", {0.5f}, 0},
        {"a soft edge alone", {127 / 255.0f}, PixelSight::BACKDROP},
        {"a byte past half", {128 / 255.0f}, 0},
        {"a soft edge in front of an opaque picture", {1.0f, 0.49f}, 0},
        {"a faint edge in front", {1.0f, 3 / 255.0f}, 0},
        {"half opaque in front: a tie goes to the front", {1.0f, 0.5f}, 1},
        {"opaque in front", {0.6f, 1.0f}, 1},
        // The front gives 0.4, the half-seen picture behind it 0.33, the back 0.27.
        {"three soft pictures", {1.0f, 0.55f, 0.4f}, 2},
        {"a soft edge over a picture seen through another", {1.0f, 0.45f, 0.3f}, 0},
        {"two soft edges over the backdrop", {0.4f, 0.4f}, 1},
        {"nothing drawn over an opaque picture", {1.0f, 0.0f}, 0},
        {"out of range", {-1.0f, nan, 2.0f}, 2},
        {"nothing but out of range", {nan, -0.5f}, PixelSight::BACKDROP},
    };
    for (auto const& c : cases) {
        PixelSight sight;
        for (std::size_t i = 0; i < c.alphas.size(); ++i)
            sight.DrawOver(static_cast<int>(i), c.alphas[i]);
        EXPECT_EQ(sight.Seen(), c.seen) << c.what;
    }
}
