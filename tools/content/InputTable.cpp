/*
 * Splits hand-written text into rows of string fields and turns single fields into numbers or
 * colours. Load fetches the text through the context and hands it to Parse, which fills the rows
 * and stops at the first unclosed quote. The converters are static and leave their output
 * untouched when they return false.
 */
#include "tools/content/InputTable.h"

#include "tools/content/ContentContext.h"

#include <cstdlib>
#include <sstream>

namespace Varnel5Content {

bool InputTable::Parse(std::string const& text)
{
    // A second parse starts afresh, but after a failure the rows read before the bad line are
    // still held.
    m_Rows.clear();
    m_Error.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        Row row;
        row.line = number;
        std::size_t i = 0;
        while (i < line.size()) {
            char const c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#' && row.fields.empty() && i == line.find_first_not_of(" \t")) {
                // Only a "#" that opens the line is a comment, so a colour such as "#FF8000"
                // survives as a later field.
                break;
            } else if (c == '"') {
                std::size_t const end = line.find('"', i + 1);
                if (end == std::string::npos) {
                    m_Error = "line " + std::to_string(number) + ": a quote is not closed";
                    return false;
                }
                // A closing quote ends the field even without a blank after it, and "" gives an
                // empty field.
                row.fields.push_back(line.substr(i + 1, end - i - 1));
                i = end + 1;
            } else {
                std::size_t const end = line.find_first_of(" \t\r", i);
                row.fields.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
                i = end == std::string::npos ? line.size() : end;
            }
        }
        if (!row.fields.empty()) {
            m_Rows.push_back(std::move(row));
        }
    }
    return true;
}

bool InputTable::Load(ContentContext const& context, std::string const& relative)
{
    std::string text;
    if (!context.ReadInput(relative, text)) {
        context.Log() << "content: can't read the input " << relative << '\n';
        return false;
    }
    if (!Parse(text)) {
        context.Log() << "content: " << relative << ", " << m_Error << '\n';
        return false;
    }
    return true;
}

bool InputTable::ToInt(std::string const& text, int& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    long const parsed = std::strtol(text.c_str(), &end, 10);
    // A number too big for long comes back clamped to its limit, so the range test rejects it too.
    if (*end != '\0' || parsed < -1000000 || parsed > 1000000) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool InputTable::ToColor(std::string const& text, unsigned& argb)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    char* end = nullptr;
    unsigned long const parsed = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') {
        return false;
    }
    // "#102030" becomes 0xFF102030, while "#80102030" keeps its own alpha.
    argb = static_cast<unsigned>(parsed) | (text.size() == 7 ? 0xFF000000u : 0u);
    return true;
}

} // namespace Varnel5Content
