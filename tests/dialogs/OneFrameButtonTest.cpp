/*
 * Checks a button that has a single picture frame and so shows its states by other means: an extra
 * additive pass while hovered or pressed, and a tinted mask sprite in place of the picture while
 * disabled. The fixture makes a recording renderer the global one and builds one button from a 6 x
 * 4 picture. The tests drive it through its state setters, then read back either the colour and
 * blend mode of its draws or the mask sprite's pixels.
 */
#include "source/dialogs/OneFrameButton.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderer.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/scenes/RoundTestData.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Orv2::OneFrameButton;

class OneFrameButtonTest : public testing::Test {
protected:
    void SetUp() override { Orv2::Renderer::g_Instance = m_Renderer; }
    void TearDown() override { Orv2::Renderer::g_Instance = nullptr; }

    /// The colour (0xRRGGBB) and blend mode of every draw.
    std::vector<std::pair<unsigned int, Orv2::eBlendMode>> Draws()
    {
        Orv2::SmartPtr<GraphicsTest::DrawLog> const log(new GraphicsTest::DrawLog);
        button->Render(log);
        // Drops the top byte so that comparisons cover colour alone: 0xFFFFFFFF and 0x80FFFFFF
        // both become 0xFFFFFF.
        for (auto& draw : log->draws)
            draw.first &= 0xFFFFFFu;
        return log->draws;
    }

    // Members are initialised in declaration order, so the button is built before m_Renderer and
    // before SetUp installs it.
    Orv2::SmartPtr<OneFrameButton> const button{
        new OneFrameButton(10.0f, 20.0f, RoundTest::Picture(6, 4, 0x80), nullptr, nullptr)};

private:
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> const m_Renderer{new GraphicsTest::RecordingRenderer};
};

TEST_F(OneFrameButtonTest, OnlyASingleFrameIsValid)
{
    EXPECT_TRUE(button->IsValidFrameCount(1));
    EXPECT_FALSE(button->IsValidFrameCount(4));
    EXPECT_FALSE(button->IsValidFrameCount(0));
}

TEST_F(OneFrameButtonTest, StatesShowAsAGlowPassOrASilhouetteNeverAsAnotherFrame)
{
    using Draw = std::pair<unsigned int, Orv2::eBlendMode>;
    Draw const plain{0xFFFFFFu, Orv2::BLENDMODE_ALPHA};
    Draw const glow{OneFrameButton::GLOW_COLOR, Orv2::BLENDMODE_ADDITIVE};
    const struct {
        bool over, pressed, disabled;
        std::vector<Draw> draws;
        bool mask, cursor;
    } cases[] = {
        {false, false, false, {plain}, false, false},
        {true, false, false, {plain, glow}, false, true},
        {false, true, false, {plain, glow}, false, true},
        {false, false, true, {}, true, false},
        {true, false, true, {}, true, false},   // disabled wins: no glow, no hand
        {false, false, false, {plain}, false, false},
    };
    // One button runs through all rows in turn, so each row also shows that the state of the row
    // before was taken back; the last row repeats the first for that reason.
    for (auto const& c : cases) {
        button->SetState(Orv2::SPRITESTATE_OVER, c.over);
        button->SetState(Orv2::SPRITESTATE_PRESSED, c.pressed);
        button->SetEnabled(!c.disabled);
        EXPECT_EQ(Draws(), c.draws) << c.over << c.pressed << c.disabled;
        EXPECT_EQ(button->GetCursorRequest().IsUsed(), c.cursor) << c.over << c.pressed << c.disabled;
        EXPECT_EQ(button->GetCurrentFrame(), 0);
        // A missing mask and a hidden one both count as no silhouette.
        Orv2::Sprite const* const mask = button->GetMaskSprite();
        EXPECT_EQ(mask && mask->IsVisible(), c.mask) << c.over << c.pressed << c.disabled;
    }
    EXPECT_EQ(button->GetColor().GetHexValue() & 0xFFFFFFu, 0xFFFFFFu) << "the glow leaves the colour as it was";
}

TEST_F(OneFrameButtonTest, TheSilhouetteIsBrownInThePicturesShapeOverTheButton)
{
    button->SetEnabled(false);
    Orv2::Sprite* const mask = button->GetMaskSprite();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetParent(), button.Get());
    EXPECT_EQ(mask->GetX(), 0.0f);
    EXPECT_EQ(mask->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(mask->GetColor().GetAlpha(), OneFrameButton::MASK_ALPHA);
    Orv2::Image* const image = mask->GetImage();
    ASSERT_NE(image, nullptr);
    // The silhouette needs an image of its own, or tinting it would recolour the button's picture
    // too.
    ASSERT_NE(image, button->GetImage());
    ASSERT_TRUE(image->Lock(true));
    EXPECT_EQ(image->GetPixelData()[0], 0x80695A2Eu) << "the picture's alpha in the silhouette's colour";
    image->Unlock();
}

} // namespace
