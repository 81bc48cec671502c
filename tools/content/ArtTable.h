#pragma once
// An input table of pictures, one a row: kind, name, section, a frame's width and height,
// then what the kind needs.

#include <string>
#include <vector>

namespace Varnel5Content {

class ContentContext;

class ArtTable {
public:
    struct Row {
        int line = 0;
        std::string kind;
        std::string name;
        std::string section;
        int width = 0;
        int height = 0;
        std::vector<std::string> more;

        /// The more field at index, or empty.
        std::string More(std::size_t index) const { return index < more.size() ? more[index] : std::string(); }
    };

    /// Reads input/`file`; false, logged, on a malformed row.
    bool Load(ContentContext const& context, std::string const& file);

    std::vector<Row> const& Rows() const { return m_Rows; }

private:
    std::vector<Row> m_Rows;
};

} // namespace Varnel5Content
