#pragma once
// The hand-written inputs are small tables: one row a line, fields apart by blanks,
// a field in double quotes may hold blanks, and "#" starts a comment line.

#include <string>
#include <vector>

namespace Varnel5Content {

class ContentContext;

class InputTable {
public:
    struct Row {
        int line = 0;
        std::vector<std::string> fields;
    };

    /// Parses the text; false (with the reason in Error()) on an unclosed quote.
    bool Parse(std::string const& text);
    /// Reads and parses an input file of the context; failures are logged.
    bool Load(ContentContext const& context, std::string const& relative);

    std::vector<Row> const& Rows() const { return m_Rows; }
    std::string const& Error() const { return m_Error; }

    /// A whole number field, or false when the text is not one.
    static bool ToInt(std::string const& text, int& value);
    /// A colour written "#RRGGBB" or "#AARRGGBB" (opaque when the alpha is left out).
    static bool ToColor(std::string const& text, unsigned& argb);

private:
    std::vector<Row> m_Rows;
    std::string m_Error;
};

} // namespace Varnel5Content
