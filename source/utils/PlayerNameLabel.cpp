#include "source/utils/PlayerNameLabel.h"

#include "engine/graphics/Font.h"
#include "engine/sprite/Label.h"

#include <algorithm>

namespace Varnel5 {

namespace {

/// How wide the widest line of the text is drawn.
float DrawnWidth(Orv2::Label const* label, std::string const& text)
{
    float widest = 0.0f;
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        widest = std::max(widest, label->GetStringWidth(text.substr(from, end - from), Orv2::FONTWIDTH_LAYOUT, 0, -1));
        from = end + 1;
    }
    // The glyphs' outlines and shadows reach the font's padding beyond the line's ends.
    Orv2::Font const* const font = label->GetFont();
    return widest + (font ? 2.0f * font->GetPadding() : 0.0f);
}

/// Laid out whole; the room stays the label's maximum width and the drawing fits it.
void ShowWithin(Orv2::Label* label, std::string const& text)
{
    label->SetWrapStyle(Orv2::TEXTWRAP_AUTOWIDTH);
    label->SetPlainText(text);
    float const drawn = DrawnWidth(label, text);
    float const room = label->GetMaxWidth();
    label->SetScale(drawn > room && room > 0.0f ? room / drawn : 1.0f);
}

} // namespace

void PlayerNameLabel::Show(Orv2::Label* label, std::string const& name)
{
    if (label)
        ShowWithin(label, name);
}

void PlayerNameLabel::ShowAfter(Orv2::Label* label, std::string const& words, std::string const& name)
{
    if (!label)
        return;
    std::string const oneLine = words + " " + name;
    bool const fits = name.empty() || DrawnWidth(label, oneLine) <= label->GetMaxWidth();
    ShowWithin(label, fits ? oneLine : words + "\n" + name);
}

} // namespace Varnel5
