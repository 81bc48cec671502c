/*
 * Registers an opening and a closing tag and lets SwitchSetting work out the new vertical
 * alignment from the keyword, the label's stack and its current value.
 */
#include "engine/sprite/FormatAlignV.h"

#include "engine/io/PropertyKeywords.h"
#include "engine/sprite/LabelStyle.h"

namespace Orv2 {

namespace {

char const VAL_BASELINE[] = "baseline";

} // namespace

FormatAlignV::FormatAlignV()
{
    AddCommand("alignv");
    AddCommand("/alignv");
}

void FormatAlignV::DoCommand(int index, std::string argument, LabelStyle* label)
{
    label->SetAlignV(SwitchSetting(index, argument, label->GetAlignVStack(), label->GetAlignV(),
                                   {PROP_VAL_TOP, PROP_VAL_CENTER, VAL_BASELINE, PROP_VAL_BOTTOM}));
}

} // namespace Orv2
