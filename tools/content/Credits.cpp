#include "tools/content/Credits.h"

#include "tools/content/ContentContext.h"
#include "tools/content/XmlElement.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Varnel5Content {

namespace {

char const* const SOURCES_FILE = "licences/sources.txt";

std::string Trim(std::string const& text)
{
    std::size_t const first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string ReadText(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Whether every pattern of a "Files:" value lies in the packaging's own folder.
bool OnlyPackaging(std::string const& files)
{
    std::istringstream patterns(files);
    bool any = false;
    for (std::string pattern; patterns >> pattern;) {
        if (pattern.rfind("debian/", 0) != 0)
            return false;
        any = true;
    }
    return any;
}

} // namespace

std::vector<std::string> LicenceNames(std::string const& copyright)
{
    std::vector<std::string> names;
    if (copyright.rfind("Format:", 0) != 0)
        return names;
    std::istringstream lines(copyright);
    std::string files;
    bool inFiles = false;
    for (std::string line; std::getline(lines, line);) {
        // A blank line ends the stanza. Forgetting the files here also keeps out stanzas that hold
        // only a licence's full text, as a name counts only after a "Files:" field.
        if (Trim(line).empty()) {
            files.clear();
            inFiles = false;
            continue;
        }
        // An indented line continues the field above it. It matters only under "Files:", whose
        // patterns may span lines; under other fields, such as the licence text, it is skipped.
        // The test above ensures that line[0] exists.
        bool const continued = line[0] == ' ' || line[0] == '\t';
        if (continued) {
            if (inFiles)
                files += " " + Trim(line);
            continue;
        }
        inFiles = line.rfind("Files:", 0) == 0;
        if (inFiles) {
            files = Trim(line.substr(6));
        } else if (line.rfind("License:", 0) == 0 && !files.empty() && !OnlyPackaging(files)) {
            std::string const name = Trim(line.substr(8));
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

bool WriteCredits(ContentContext const& context)
{
    std::istringstream list(ReadText(context.OutDir() / SOURCES_FILE));
    std::string line;
    // The first line only shows that the list is there; packages are credited from the second line
    // on.
    if (!std::getline(list, line)) {
        context.Log() << "content: no " << SOURCES_FILE << " to credit the sources from\n";
        return false;
    }
    // The label breaks lines at the two characters of an escaped newline.
    std::string text;
    for (std::string package; std::getline(list, package);) {
        package = Trim(package);
        if (package.empty())
            continue;
        std::vector<std::string> const names =
            LicenceNames(ReadText(context.OutDir() / "licences" / (package + ".txt")));
        std::string licences;
        for (auto const& name : names)
            licences += (licences.empty() ? "" : ", ") + name;
        if (licences.empty())
            licences = "licence in licences/" + package + ".txt";
        text += (text.empty() ? "" : "\\n") + package + ": " + licences;
    }
    XmlElement properties("Node", "properties");
    properties.Add(XmlElement("String", CREDITS_SOURCES_KEY)).SetText(text);
    return context.WriteFile(CREDITS_FILE, XmlElement::Document({properties}));
}

} // namespace Varnel5Content
