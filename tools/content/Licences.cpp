#include "tools/content/Licences.h"

#include "tools/content/ContentContext.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Varnel5Content {

namespace {

char const* const DOC_FOLDER = "/usr/share/doc/";
char const* const LIST_FILE = "sources.txt";

} // namespace

bool Licences::Write(ContentContext const& context) const
{
    std::set<std::string> packages;
    {
        // The set is copied under the lock so that the file work below does not hold up other
        // users of it.
        std::lock_guard<std::mutex> const lock(m_Mutex);
        packages = m_Packages;
    }
    bool ok = true;
    for (auto const& package : packages) {
        std::ifstream in(std::string(DOC_FOLDER) + package + "/copyright", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in || text.str().empty()) {
            context.Log() << "content: no copyright file for the package " << package << '\n';
            ok = false;
            continue;
        }
        ok = context.WriteFile("licences/" + package + ".txt", text.str()) && ok;
    }
    std::set<std::string> listed;
    std::error_code error;
    // Lists what the folder holds, so texts already there from elsewhere are included too. With
    // the error code, a folder that can't be opened gives an empty list instead of throwing.
    for (auto const& entry : std::filesystem::directory_iterator(context.OutDir() / "licences", error)) {
        if (entry.path().extension() == ".txt" && entry.path().filename() != LIST_FILE) {
            listed.insert(entry.path().stem().string());
        }
    }
    std::string list =
        "The generated data uses files of these Debian packages; each one's licence is beside this file.\n";
    for (auto const& package : listed) {
        list += package + "\n";
    }
    return context.WriteFile(std::string("licences/") + LIST_FILE, list) && ok;
}

} // namespace Varnel5Content
