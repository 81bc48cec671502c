/*
 * Checks which points a keepsake container counts as inside itself, with and without a hit mask
 * threshold, and the state in which a container built from an index and an image name starts. Both
 * tests read their pictures from the section "sceneattic" that the attic fixture provides.
 */
#include "source/scenes/KeepsakeContainer.h"

#include "tests/scenes/AtticTestData.h"

#include <gtest/gtest.h>

namespace {

using Varnel5::KeepsakeContainer;

class KeepsakeContainerTest : public AtticTest::Fixture {};

TEST_F(KeepsakeContainerTest, TheShapeAndAtAThresholdTheOpaquePixelsTakeTheMouse)
{
    Orv2::Image* const outline = resources->GetImage("1_BOX1_OUTLINE", "sceneattic");
    // Null is a legal outline for a container, as the last check shows, so a missing picture has
    // to stop the test here.
    ASSERT_NE(outline, nullptr);
    const struct {
        float threshold;
        float x, y;
        bool inside;
    } cases[] = {
        {-1.0f, 122.0f, 122.0f, true},   // shape only: the transparent middle counts
        {0.01f, 122.0f, 122.0f, false},  // the outline's transparent middle
        {0.01f, 100.5f, 110.0f, true},   // its rim
        {-1.0f, 150.0f, 122.0f, false},  // outside the shape
    };
    for (auto const& c : cases) {
        Orv2::SmartPtr<KeepsakeContainer> const container(new KeepsakeContainer(100.0f, 100.0f, outline));
        container->SetHitMaskThreshold(c.threshold);
        EXPECT_EQ(container->IsInside(c.x, c.y), c.inside) << c.threshold << " " << c.x;
    }
    // Without an outline no point is inside, not even the location itself.
    Orv2::SmartPtr<KeepsakeContainer> const shapeless(new KeepsakeContainer(100.0f, 100.0f, nullptr));
    EXPECT_FALSE(shapeless->IsInside(100.0f, 100.0f));
}

TEST_F(KeepsakeContainerTest, TheAtticsFormStartsHiddenAndReset)
{
    Orv2::SmartPtr<KeepsakeContainer> const container(new KeepsakeContainer(3, "1_BOX1", 10.0f, 20.0f));
    EXPECT_FALSE(container->IsVisible());
    EXPECT_EQ(container->GetState(), Varnel5::CONTAINER_RESET);
    EXPECT_EQ(container->GetIndex(), 3);
    // Compares pointers: the container has to show the resource's own image.
    EXPECT_EQ(container->GetImage(), resources->GetImage("1_BOX1", "sceneattic"));
    EXPECT_FLOAT_EQ(container->GetWidth(), 40.0f);
}

} // namespace
