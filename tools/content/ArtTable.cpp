/*
 * Reads a table of pictures into rows, checking the five leading fields and keeping the rest as
 * text for each kind to interpret. Loading stops at the first bad line.
 */
#include "tools/content/ArtTable.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"

namespace Varnel5Content {

bool ArtTable::Load(ContentContext const& context, std::string const& file)
{
    InputTable table;
    if (!table.Load(context, file))
        return false;
    // Cleared only once the file has been read, so a failed read keeps the earlier rows.
    m_Rows.clear();
    for (auto const& line : table.Rows()) {
        auto const& f = line.fields;
        Row row;
        row.line = line.line;
        // The count is tested first, since f[3] and f[4] must exist.
        if (f.size() < 5 || !InputTable::ToInt(f[3], row.width) || !InputTable::ToInt(f[4], row.height) ||
            row.width < 4 || row.height < 4 || row.width > ArtSheet::MAX_SIDE || row.height > ArtSheet::MAX_SIDE) {
            context.Log() << "content: " << file << ", line " << line.line
                          << ": want kind, name, section, width, height and what the kind needs\n";
            return false;
        }
        row.kind = f[0];
        row.name = f[1];
        row.section = f[2];
        row.more.assign(f.begin() + 5, f.end());
        m_Rows.push_back(row);
    }
    return true;
}

} // namespace Varnel5Content
