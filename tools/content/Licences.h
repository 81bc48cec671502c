#pragma once
// The licences of the Debian packages whose files went into the data ship with it.

#include <set>
#include <string>

namespace Varnel5Content {

class ContentContext;

class Licences {
public:
    /// Notes that a file of the package was used.
    void Use(std::string const& package) { m_Packages.insert(package); }
    /// Copies each used package's copyright file to licences/<package>.txt and writes
    /// licences/sources.txt, the list of every licence file in that folder.
    bool Write(ContentContext const& context) const;

private:
    std::set<std::string> m_Packages;
};

} // namespace Varnel5Content
