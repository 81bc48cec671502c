/*
 * Parses rows of type, name, x, y and key=value pairs into a stored component list, then copies
 * that list into a scene's XML as child elements. Load has to succeed first; AppendTo leaves the
 * list unchanged, so one load can serve many locations.
 */
#include "tools/content/RoundInterface.h"

#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/XmlElement.h"

namespace Varnel5Content {

namespace {

char const LOCATION_NAME[] = "@LOCATION_NAME";
char const COMPONENTS[] = "scenecomponents";

} // namespace

bool RoundInterface::Load(ContentContext const& context, char const* input)
{
    InputTable table;
    if (!table.Load(context, input))
        return false;
    // Cleared only once the table has loaded, so a failed table load keeps the old list, while a
    // malformed row leaves the rows before it.
    m_Components.clear();
    for (auto const& row : table.Rows()) {
        auto const& f = row.fields;
        Component component;
        bool ok = f.size() >= 4 && InputTable::ToInt(f[2], component.x) && InputTable::ToInt(f[3], component.y);
        for (std::size_t i = 4; ok && i < f.size(); ++i) {
            // Splits at the first '=', so a value may be empty or hold further '=' signs, but a
            // key can't be empty.
            std::size_t const equals = f[i].find('=');
            ok = equals != std::string::npos && equals > 0;
            if (ok)
                component.keys.emplace_back(f[i].substr(0, equals), f[i].substr(equals + 1));
        }
        if (!ok) {
            context.Log() << "content: " << input << ", line " << row.line << ": want type, name, x, y and key=value\n";
            return false;
        }
        component.type = f[0];
        component.name = f[1];
        m_Components.push_back(component);
    }
    return true;
}

bool RoundInterface::AppendTo(XmlElement& scene, int number) const
{
    XmlElement* const components = scene.LastChild(COMPONENTS);
    if (!components)
        return false;
    for (Component const& component : m_Components) {
        XmlElement& node = components->Add(XmlElement(component.type));
        node.Set("name", component.name).Set("x", component.x).Set("y", component.y);
        // Only a value equal to the whole placeholder is replaced: for location 3 it becomes
        // "3_LOCATION_NAME".
        for (auto const& [key, value] : component.keys)
            node.Set(key, value == LOCATION_NAME ? std::to_string(number) + "_LOCATION_NAME" : value);
    }
    return true;
}

} // namespace Varnel5Content
