/*
 * Draws a tooltip label without a font into a 40 x 30 display and probes single pixels on both
 * sides of each edge. The label is built from data, hung under a root node and rendered through
 * the tree, so the colours, the padding and the border are checked as they reach the screen.
 */
#include "engine/sprite/ToolTipLabel.h"

#include "engine/framework/GameNode.h"
#include "engine/framework/TaskRender.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "tests/graphics/RendererDisplay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orv2;

namespace {

// Colours as the display returns them, with the opaque alpha in the top byte. Black is what a
// pixel shows where the label drew nothing.
constexpr unsigned int BLACK = 0xFF000000u;
constexpr unsigned int GREEN = 0xFF00FF00u;
constexpr unsigned int BLUE = 0xFF0000FFu;

using ToolTipLabelDisplay = GraphicsTest::RendererDisplay<40, 30>;

} // namespace

TEST_F(ToolTipLabelDisplay, DrawsABorderAroundThePaddedBackground)
{
    SmartPtr<PropertyNode> const description(new PropertyNode("tip", "ToolTipLabel"));
    description->InsertProperty(new PropertyValue("backgroundcolor", "#00FF00", true));
    description->InsertProperty(new PropertyValue("bordercolor", "#0000FF", true));
    description->InsertProperty(new PropertyValue("x", "10", true));
    description->InsertProperty(new PropertyValue("y", "8", true));
    description->InsertProperty(new PropertyValue("width", "12", true));
    description->InsertProperty(new PropertyValue("height", "6", true));
    SmartPtr<GameNode> const root(new GameNode("root"));
    // AddChild hands back the node it was given, so the cast to ToolTipLabel holds.
    auto* const label = static_cast<ToolTipLabel*>(root->AddChild(new ToolTipLabel(description)));
    label->SetToolTipText("no font: the box alone");
    int const w = 12;
    int const h = 6;

    std::vector<unsigned int> const pixels = DrawFrame([&](Graphics& g) { TaskRender::Render(root, &g); });
    int const left = 10, top = 8, right = 10 + w, bottom = 8 + h;
    // The data names no padding, and the box reaches 3 pixels beyond the 12 x 6 area on every
    // side, the outermost pixel being the border. Across, the area runs from 10 up to 22, so the
    // border lies at 10 - 3 = 7 and 22 + 2 = 24; down, it lies at 8 - 3 = 5 and 14 + 2 = 16.
    const struct {
        char const* where;
        int x, y;
        unsigned int colour;
    } probes[] = {
        {"outside the border, left", left - 4, top, BLACK},
        {"the border, left", left - 3, top, BLUE},
        {"the background, left", left - 2, top, GREEN},
        {"the border, top", left, top - 3, BLUE},
        {"the background, top", left + w / 2, top - 2, GREEN},
        {"the background within", left + w - 1, top + h - 1, GREEN},
        {"the background, right", right + 1, top, GREEN},
        {"the border, right", right + 2, top, BLUE},
        {"outside the border, right", right + 3, top, BLACK},
        {"the border, bottom", left, bottom + 2, BLUE},
        {"outside the border, bottom", left, bottom + 3, BLACK},
    };
    for (auto const& p : probes)
        EXPECT_EQ(At(pixels, p.x, p.y), p.colour) << p.where << " at " << p.x << ", " << p.y << std::hex << " got 0x"
                                                  << At(pixels, p.x, p.y);
}
