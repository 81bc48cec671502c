/*
 * Hands both tags to SwitchSetting together with the label's alignment stack and current
 * alignment, and stores what it returns as the label's new alignment.
 */
#include "engine/sprite/FormatAlignH.h"

#include "engine/io/PropertyKeywords.h"
#include "engine/sprite/LabelStyle.h"

namespace Orv2 {

FormatAlignH::FormatAlignH()
{
    AddCommand("alignh");
    AddCommand("/alignh");
}

void FormatAlignH::DoCommand(int index, std::string argument, LabelStyle* label)
{
    label->SetAlignH(SwitchSetting(index, argument, label->GetAlignHStack(), label->GetAlignH(),
                                   {PROP_VAL_LEFT, PROP_VAL_CENTER, PROP_VAL_RIGHT}));
}

} // namespace Orv2
