#pragma once
// The licences of the Debian packages whose files went into the data ship with it.

#include <mutex>
#include <set>
#include <string>

namespace Varnel5Content {

class ContentContext;

class Licences {
public:
    /// Notes that a file of the package was used; generators note side by side.
    void Use(std::string const& package)
    {
        std::lock_guard<std::mutex> const lock(m_Mutex);
        m_Packages.insert(package);
    }
    /// Copies each used package's copyright file to licences/<package>.txt and writes
    /// licences/sources.txt, the list of every licence file in that folder.
    bool Write(ContentContext const& context) const;

private:
    mutable std::mutex m_Mutex;
    std::set<std::string> m_Packages;
};

} // namespace Varnel5Content
