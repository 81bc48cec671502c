#pragma once

#include "engine/graphics/Color.h"
#include "engine/sprite/Label.h"

namespace Orv2 {

/// The usual renderer of tooltips: a label drawn on a padded box with a 1-pixel border,
/// which narrows to its text.
class ToolTipLabel : public Label {
    ORV_RTTI("ToolTipLabel", &Label::rtti)
public:
    static constexpr float DEFAULT_PADDING = 3.0f;

    /// The label keys, then "backgroundcolor", "bordercolor", "padding" and "maxwidth";
    /// with both maximum widths above 0 the text is word-wrapped.
    explicit ToolTipLabel(AbstractProperty* data);

    /// Factory function of the type name "ToolTipLabel".
    static BaseObject* OnData(AbstractProperty* data);

    /// Shows the text, the box hugging it within the maximum width.
    void SetToolTipText(std::string const& text) override;
    /// The border, the background inside it, then the label.
    void Render(Graphics* graphics) override;

    Color const& GetBoxBackgroundColor() const { return m_BackgroundColor; }
    Color const& GetBorderColor() const { return m_BorderColor; }
    float GetPadding() const { return m_Padding; }
    float GetToolTipMaxWidth() const { return m_ToolTipMaxWidth; }

private:
    void FillBox(Graphics* graphics, Color const& color, float inset) const;

    Color m_BackgroundColor{1.0f, 1.0f, 0.882f};
    Color m_BorderColor{Color::Black};
    float m_Padding = DEFAULT_PADDING;
    float m_ToolTipMaxWidth = 0.0f;
};

} // namespace Orv2
