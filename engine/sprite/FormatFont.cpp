/*
 * Switches the label's font by tag, keeping the replaced fonts on a stack in the label so that
 * tags can nest.
 */
#include "engine/sprite/FormatFont.h"

#include "engine/graphics/Font.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/LabelStyle.h"

namespace Orv2 {

FormatFont::FormatFont()
{
    AddCommand("font");
    AddCommand("/font");
}

void FormatFont::DoCommand(int index, std::string argument, LabelStyle* label)
{
    OrvVector<SmartPtr<Font> >& stack = label->GetFontStack();
    // Index 1 is the second command added, the closing tag; with nothing saved it changes nothing.
    if (index == 1) {
        if (!stack.empty()) {
            label->SetFont(stack.back());
            stack.pop_back();
        }
        return;
    }
    std::string::size_type const comma = argument.find(',');
    std::string const id = argument.substr(0, comma);
    std::string const section = comma == std::string::npos ? std::string() : argument.substr(comma + 1);
    // Saved before the lookup, so the closing tag can undo even a null font.
    stack.push_back(SmartPtr<Font>(label->GetFont()));
    ResourceManager* const resources = ResourceManager::g_Instance;
    label->SetFont(resources ? CheckCast<Font>(resources->GetResource(id, section)) : nullptr);
}

} // namespace Orv2
