#include "source/utils/PlayerNameLabel.h"

#include "engine/graphics/Font.h"
#include "engine/sprite/Label.h"

namespace Varnel5 {

void PlayerNameLabel::Show(Orv2::Label* label, std::string const& name)
{
    if (!label)
        return;
    // Laid out whole; the room stays the label's maximum width and the drawing fits it.
    label->SetWrapStyle(Orv2::TEXTWRAP_AUTOWIDTH);
    label->SetPlainText(name);
    Orv2::Font const* const font = label->GetFont();
    // The glyphs' outlines and shadows reach the font's padding beyond the line's ends.
    float const drawn =
        label->GetStringWidth(name, Orv2::FONTWIDTH_LAYOUT, 0, -1) + (font ? 2.0f * font->GetPadding() : 0.0f);
    float const room = label->GetMaxWidth();
    label->SetScale(drawn > room && room > 0.0f ? room / drawn : 1.0f);
}

} // namespace Varnel5
