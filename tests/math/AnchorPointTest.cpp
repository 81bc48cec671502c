/*
 * Checks how an anchor derives its offset from a type and a size, and when two anchors count as
 * equal. Named types compute the offset and round it down unless told not to, while a custom
 * anchor keeps the offset it was given.
 */
#include "engine/math/AnchorPoint.h"

#include <gtest/gtest.h>

using Orv2::AnchorPoint;
using Orv2::eAnchorPoint;

TEST(AnchorPoint, NamedTypesPlaceTheOffsetAndFloorIt)
{
    // With a size of 5 by 3 the middle lies at 2.5 and 1.5, which rounds down to 2 and 1; right
    // and bottom take the full 5 and 3.
    const struct { eAnchorPoint type; float x, y; } cases[] = {
        {Orv2::ANCHOR_TOPLEFT, 0, 0},    {Orv2::ANCHOR_TOP, 2, 0},
        {Orv2::ANCHOR_TOPRIGHT, 5, 0},   {Orv2::ANCHOR_LEFT, 0, 1},
        {Orv2::ANCHOR_CENTER, 2, 1},     {Orv2::ANCHOR_RIGHT, 5, 1},
        {Orv2::ANCHOR_BOTTOMLEFT, 0, 3}, {Orv2::ANCHOR_BOTTOM, 2, 3},
        {Orv2::ANCHOR_BOTTOMRIGHT, 5, 3},
    };
    for (auto const& c : cases) {
        AnchorPoint const anchor(c.type, 5, 3);
        EXPECT_EQ(anchor.offset.x, c.x) << c.type;
        EXPECT_EQ(anchor.offset.y, c.y) << c.type;
    }
    // Rounding is on during construction, so it is switched off first and the offset then computed
    // anew.
    AnchorPoint unrounded(Orv2::ANCHOR_CENTER, 0, 0);
    unrounded.roundDown = false;
    unrounded.AlignToAnchorType(5, 3);
    EXPECT_EQ(unrounded.offset, Orv2::PointF(2.5f, 1.5f));
}

TEST(AnchorPoint, CustomAnchorKeepsItsOffset)
{
    AnchorPoint anchor(2.5f, 1.5f);
    EXPECT_EQ(anchor.type, Orv2::ANCHOR_CUSTOM);
    EXPECT_TRUE(anchor.roundDown);
    anchor.RoundDownCoordinates();
    anchor.AlignToAnchorType(100, 100);
    EXPECT_EQ(anchor.offset, Orv2::PointF(2.5f, 1.5f));

    AnchorPoint stray(static_cast<eAnchorPoint>(-1), 10, 10); // not a named type
    EXPECT_EQ(stray.offset, Orv2::PointF(0, 0));
}

TEST(AnchorPoint, NamedAnchorsCompareByTypeCustomOnesByOffset)
{
    EXPECT_EQ(AnchorPoint(Orv2::ANCHOR_CENTER, 10, 10), AnchorPoint(Orv2::ANCHOR_CENTER, 2, 2));
    // Both offsets are zero here, so only the type can make them differ.
    EXPECT_NE(AnchorPoint(Orv2::ANCHOR_CENTER, 0, 0), AnchorPoint(Orv2::ANCHOR_TOPLEFT, 0, 0));
    EXPECT_NE(AnchorPoint(1, 2), AnchorPoint(1, 2.5f));
    EXPECT_EQ(AnchorPoint(1, 2), AnchorPoint(Orv2::PointF(1, 2)));
    EXPECT_NE(AnchorPoint(0, 0), AnchorPoint(Orv2::ANCHOR_TOPLEFT, 0, 0));
}

TEST(AnchorPoint, HasItsOwnTypeRecord)
{
    AnchorPoint const anchor(0, 0);
    EXPECT_EQ(&anchor.GetRTTI(), &AnchorPoint::rtti);
    EXPECT_STREQ(anchor.GetRTTI().GetName(), "AnchorPoint");
}
