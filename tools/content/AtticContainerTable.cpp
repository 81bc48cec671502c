/*
 * Reads the attic's container table into memory and gives up at the first row that breaks a rule.
 * Each row goes through three steps: its numbers are parsed, its words and rounds are copied, and
 * then the derived name and the count of rounds are checked. A row's position matters, since its
 * number must follow on from the row before it.
 */
#include "tools/content/AtticContainerTable.h"

#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"

#include <cctype>

namespace Varnel5Content {

namespace {

char const CONTAINERS[] = "containers.txt";
int const CONTAINER_COUNT = 16;
int const STORY_CONTAINERS = 15;
/// Number, name, kind, x, y, width, height and colour come before the rounds.
std::size_t const ROUNDS_FROM = 8;

} // namespace

std::string DataName(std::string const& words)
{
    std::string name;
    for (char const c : words) {
        // std::isalpha and std::toupper are undefined for negative values, which a plain char may
        // hold, hence the casts.
        if (std::isalpha(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (c != ' ')
            return std::string();
    }
    return name;
}

bool LoadAtticContainers(ContentContext const& context, std::vector<AtticContainer>& containers)
{
    InputTable table;
    if (!table.Load(context, CONTAINERS))
        return false;
    // Cleared only once the table has loaded; a bad row further down leaves the rows before it in
    // the vector.
    containers.clear();
    for (auto const& row : table.Rows()) {
        auto const& f = row.fields;
        AtticContainer c;
        // The size test comes first, so that f[0] to f[7] exist when they are read.
        bool ok = f.size() >= ROUNDS_FROM && InputTable::ToInt(f[0], c.number) && InputTable::ToInt(f[3], c.x) &&
                  InputTable::ToInt(f[4], c.y) && InputTable::ToInt(f[5], c.width) &&
                  InputTable::ToInt(f[6], c.height) && InputTable::ToColor(f[7], c.argb) &&
                  c.number == static_cast<int>(containers.size()) + 1;
        if (ok) {
            c.words = f[1];
            c.name = DataName(c.words);
            c.kind = f[2];
            c.rounds.assign(f.begin() + ROUNDS_FROM, f.end());
        }
        // Container 15 needs 13 fields, container 16 just the 8.
        ok = ok && !c.name.empty() && c.rounds.size() == (c.number <= STORY_CONTAINERS ? 5u : 0u);
        if (!ok) {
            context.Log() << "content: " << CONTAINERS << ", line " << row.line
                          << ": want the next number, a name of letters and blanks, a kind of container drawn, x, "
                             "y, width, height, colour and, for containers 1 to 15, five rounds\n";
            return false;
        }
        containers.push_back(c);
    }
    if (containers.size() != CONTAINER_COUNT) {
        context.Log() << "content: " << CONTAINERS << " must name " << CONTAINER_COUNT << " containers\n";
        return false;
    }
    return true;
}

} // namespace Varnel5Content
