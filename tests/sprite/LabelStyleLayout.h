#pragma once

// A fixture for laying styled labels out and composing them without a display, with a
// compact text form of the layout to compare against.

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Renderer.h"
#include "engine/sprite/LabelStyle.h"
#include "tests/sprite/LabelStyleTestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

namespace StyledText {

/// Styled labels laid out and composed without a display: a recording renderer makes the
/// images in memory.
class Layout : public testing::Test {
protected:
    void SetUp() override
    {
        renderer = new CountingRenderer;
        Orv2::Renderer::g_Instance = renderer;
        ASSERT_EQ(renderer->Initialize(), Orv2::RENDERERROR_NONE);
        resources.reset(new Resources);
        font = Orv2::CheckCast<Orv2::Font>(resources->manager->GetResource("font", "ui"));
        tall = Orv2::CheckCast<Orv2::Font>(resources->manager->GetResource("tall", "ui"));
    }
    void TearDown() override
    {
        resources.reset();
        Orv2::Renderer::g_Instance = nullptr;
        renderer = nullptr;
    }

    /// A label of width 300 with the monospaced font, laid out with text.
    Orv2::SmartPtr<Orv2::LabelStyle> Make(std::string const& text,
                                          Orv2::eTextWrapStyle wrap = Orv2::TEXTWRAP_AUTOWIDTH, float width = 300)
    {
        Orv2::SmartPtr<Orv2::LabelStyle> const label(new Orv2::LabelStyle(font, 0, 0, width, 0, wrap));
        label->SetText(text);
        return label;
    }

    /// A text laid out in a label of the wrap style and width, and the layout Describe
    /// should give.
    struct LayoutCase {
        char const* what;
        char const* text;
        Orv2::eTextWrapStyle wrap;
        float width;
        char const* layout;
    };
    void ExpectLayouts(std::initializer_list<LayoutCase> cases)
    {
        for (LayoutCase const& c : cases)
            EXPECT_EQ(Describe(*Make(c.text, c.wrap, c.width)), c.layout) << c.what;
    }

    /// Lines joined by " | ", each word as text@x,y with the font when it is not the
    /// label's own and the colours of layers 0 and 1 that are not black; then the images.
    std::string Describe(Orv2::LabelStyle& label) const
    {
        std::string out;
        for (int index = 0; index < label.GetLines().size(); ++index) {
            if (index > 0)
                out += " |";
            for (Orv2::SmartPtr<Orv2::Label> const& word : *label.GetLines()[index]) {
                out += " " + word->GetText() + "@" + Number(word->GetX()) + "," + Number(word->GetY());
                if (word->GetFont() != font)
                    out += word->GetFont() == tall ? "/tall" : word->GetFont() ? "/other" : "/none";
                for (int layer = 0; layer < 2; ++layer) {
                    unsigned int const rgb = word->GetLayerColor(layer).GetHexValue() & 0xFFFFFFu;
                    if (rgb != 0) {
                        char hex[16];
                        std::snprintf(hex, sizeof hex, " c%d=%06x", layer, rgb);
                        out += hex;
                    }
                }
            }
        }
        for (Orv2::SmartPtr<Orv2::Sprite> const& image : label.GetImages())
            out += " [" + Number(image->GetWidth()) + "x" + Number(image->GetHeight()) + "@" + Number(image->GetX()) +
                   "," + Number(image->GetY()) + "]";
        return out;
    }

    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }

    Orv2::SmartPtr<CountingRenderer> renderer;
    std::unique_ptr<Resources> resources;
    Orv2::Font* font = nullptr;
    Orv2::Font* tall = nullptr;
};

} // namespace StyledText
