/*
 * Answers its one tag with the label's NewLine, ignoring index and argument.
 */
#include "engine/sprite/FormatNewLine.h"

#include "engine/sprite/LabelStyle.h"

namespace Orv2 {

FormatNewLine::FormatNewLine()
{
    AddCommand("br");
}

void FormatNewLine::DoCommand(int, std::string, LabelStyle* label)
{
    label->NewLine();
}

} // namespace Orv2
