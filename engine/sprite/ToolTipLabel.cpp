/*
 * Draws a label on a bordered box and narrows the label's maximum width to the text it holds. The
 * tooltip's width limit is stored apart from the label's own maximum, because SetToolTipText
 * overwrites the latter. Rendering draws the two boxes first, so the text lies on top.
 */
#include "engine/sprite/ToolTipLabel.h"

#include "engine/graphics/Graphics.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("ToolTipLabel", &ToolTipLabel::OnData);

} // namespace

ToolTipLabel::ToolTipLabel(AbstractProperty* data) : Label(data), m_ToolTipMaxWidth(GetMaxWidth())
{
    PropertyNode* const node = data ? data->ToNode() : nullptr;
    if (!node)
        return;
    if (node->HasProperty(PROP_BACKGROUND_COLOR))
        m_BackgroundColor.SetRGB(static_cast<unsigned int>(node->GetValue(PROP_BACKGROUND_COLOR)->ToInt()));
    if (node->HasProperty(PROP_BORDER_COLOR))
        m_BorderColor.SetRGB(static_cast<unsigned int>(node->GetValue(PROP_BORDER_COLOR)->ToInt()));
    if (node->HasProperty(PROP_PADDING))
        m_Padding = node->GetValue(PROP_PADDING)->ToFloat();
    if (node->HasProperty(PROP_MAX_WIDTH))
        m_ToolTipMaxWidth = node->GetValue(PROP_MAX_WIDTH)->ToFloat();
    if (GetMaxWidth() > 0.0f && m_ToolTipMaxWidth != 0.0f)
        SetWrapStyle(TEXTWRAP_WORDWRAP);
}

BaseObject* ToolTipLabel::OnData(AbstractProperty* data)
{
    return new ToolTipLabel(data);
}

void ToolTipLabel::SetToolTipText(std::string const& text)
{
    // The last text left the label narrowed: with a limit of 200 and a text 40 wide, the next text
    // would wrap at 40 unless the limit is put back first.
    if (m_ToolTipMaxWidth > 0.0f)
        SetMaxWidth(m_ToolTipMaxWidth);
    SetText(text);
    if (m_ToolTipMaxWidth > 0.0f) {
        // The bounds are those of the new text only once the label has laid it out.
        Update();
        SetMaxWidth(GetTextBounds().width);
    }
}

void ToolTipLabel::Render(Graphics* graphics)
{
    graphics->ResetSettings();
    graphics->PushTranslation(GetX(), GetY());
    // With padding 3 and a 100 by 20 label, the border box is 106 by 26 and the background 104 by
    // 24, which leaves one pixel of border on each side.
    FillBox(graphics, m_BorderColor, 0.0f);
    FillBox(graphics, m_BackgroundColor, 1.0f);
    graphics->GetTransformationStack().pop_back();
    Label::Render(graphics);
}

void ToolTipLabel::FillBox(Graphics* graphics, Color const& color, float inset) const
{
    graphics->SetColorAndAlpha(color * GetColor().GetAlpha());
    float const outset = m_Padding - inset;
    graphics->FillRect(
        Rectangle_t<float>(-outset, -outset, GetWidth() + 2.0f * outset, GetHeight() + 2.0f * outset));
}

} // namespace Orv2
