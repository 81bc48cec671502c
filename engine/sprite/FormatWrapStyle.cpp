/*
 * Feeds both tags, with the label's wrap stack and current style, to SwitchSetting and makes its
 * result the style; the label itself does the fitting of words.
 */
#include "engine/sprite/FormatWrapStyle.h"

#include "engine/io/PropertyKeywords.h"
#include "engine/sprite/LabelStyle.h"

namespace Orv2 {

FormatWrapStyle::FormatWrapStyle()
{
    AddCommand("wrapstyle");
    AddCommand("/wrapstyle");
}

void FormatWrapStyle::DoCommand(int index, std::string argument, LabelStyle* label)
{
    label->SetWrapStyle(SwitchSetting(index, argument, label->GetWrapStack(), label->GetWrapStyle(),
                                      {PROP_VAL_WRAPSTYLE_AUTO, PROP_VAL_WRAPSTYLE_WORD,
                                       PROP_VAL_WRAPSTYLE_TRUNCATE}));
}

} // namespace Orv2
