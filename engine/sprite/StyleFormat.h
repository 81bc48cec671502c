#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"

#include <initializer_list>
#include <string>

namespace Orv2 {

class LabelStyle;

/// One command of the styled label's bracket markup. A format answers one or more
/// command names and acts on the layout of the label being laid out.
class StyleFormat : public BaseObject {
    ORV_RTTI("StyleFormat", &BaseObject::rtti)
public:
    /// index is the position of the matched name in this format's own list.
    virtual void DoCommand(int index, std::string argument, LabelStyle* label) = 0;

    void AddCommand(std::string name);
    OrvVector<std::string> const& GetCommands() const { return m_Commands; }

    /// The integer at the start of text: an optional sign, then decimal digits, hexadecimal
    /// digits after "0x" or octal digits after a leading "0", limited to the range of int.
    /// False when text does not start with a number.
    static bool ReadInteger(std::string const& text, int& value);

    /// The farthest, in pixels either way, that a number of the markup places or sizes
    /// anything: far beyond any picture, and small enough that the layout's sums of a few
    /// such numbers stay whole in a float and within the range of int.
    static constexpr int MAX_EXTENT = 65536;
    /// ReadInteger, limited to -MAX_EXTENT..MAX_EXTENT.
    static bool ReadExtent(std::string const& text, int& value);

protected:
    /// A setting with a stack of saved values: the opening command (index 0) saves current and
    /// answers the keyword's position in keywords, or current for any other argument; the
    /// closing command answers the saved value, or current when nothing is saved.
    static int SwitchSetting(int index, std::string const& argument, OrvVector<int>& stack, int current,
                             std::initializer_list<char const*> keywords);

private:
    OrvVector<std::string> m_Commands;
};

} // namespace Orv2
