#pragma once
// What every story location's scene shows over its room (input/round_interface.txt): the
// round's bar, its buttons and labels, and the counter under the bubbles.

#include <string>
#include <vector>

namespace Varnel5Content {

class ContentContext;
class XmlElement;

class RoundInterface {
public:
    /// Reads the components of the story rounds, or of another input of the same form;
    /// false, logged, on a malformed row.
    bool Load(ContentContext const& context, char const* input = STORY_INPUT);

    static constexpr char const* STORY_INPUT = "round_interface.txt";

    /// Appends the components to the scene description's component list, after the room
    /// and its items, for location `number`; false when the scene has no such list.
    bool AppendTo(XmlElement& scene, int number) const;

private:
    struct Component {
        std::string type;
        std::string name;
        int x = 0;
        int y = 0;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    std::vector<Component> m_Components;
};

} // namespace Varnel5Content
