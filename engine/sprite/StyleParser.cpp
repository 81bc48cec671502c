/*
 * Finds the format object that carries out a markup command and hands the command to it. The
 * constructor fills the list of formats once, and each lookup walks that list and the names the
 * formats answer. The label is passed straight through to the format that matches.
 */
#include "engine/sprite/StyleParser.h"

#include "engine/sprite/FormatAlignH.h"
#include "engine/sprite/FormatAlignV.h"
#include "engine/sprite/FormatColor.h"
#include "engine/sprite/FormatFont.h"
#include "engine/sprite/FormatImage.h"
#include "engine/sprite/FormatNewLine.h"
#include "engine/sprite/FormatTab.h"
#include "engine/sprite/FormatWidth.h"
#include "engine/sprite/FormatWrapStyle.h"

namespace Orv2 {

StyleParser::StyleParser()
{
    LoadCommands();
}

void StyleParser::LoadCommands()
{
    // The order counts only for a name that two formats answer: the one pushed earlier gets it.
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatNewLine));
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatColor));
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatFont));
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatImage));
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatWrapStyle));
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatAlignV));
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatAlignH));
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatTab));
    m_Formats.push_back(SmartPtr<StyleFormat>(new FormatWidth));
}

bool StyleParser::DoCommand(std::string name, std::string argument, LabelStyle* label)
{
    for (SmartPtr<StyleFormat> const& format : m_Formats) {
        OrvVector<std::string> const& names = format->GetCommands();
        for (int index = 0; index < names.size(); ++index) {
            if (names[index] == name) {
                // The format receives the position of the name in its own list, 0 for the first.
                format->DoCommand(index, argument, label);
                return true;
            }
        }
    }
    return false;
}

} // namespace Orv2
