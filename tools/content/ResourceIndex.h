#pragma once
// The resource sections that name the generated files: every generator adds its entries,
// and the index writes them as one section file the resource manager reads. Generators
// add side by side; the file is sorted by section and id whatever the order of adding.

#include "tools/content/XmlElement.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace Varnel5Content {

class ContentContext;

class ResourceIndex {
public:
    /// The section file, relative to the data folder.
    static char const* const FILE_NAME;

    /// Adds an entry ("Image", "Font", "Sound", "Stream" element) to the section; false
    /// when the section already holds an entry of that id, which the engine would drop.
    bool Add(std::string const& section, XmlElement entry);
    bool Has(std::string const& section, std::string const& id) const;
    int Count() const;

    bool Write(ContentContext const& context) const;

private:
    mutable std::mutex m_Mutex;
    std::map<std::string, std::map<std::string, XmlElement>> m_Sections;
};

} // namespace Varnel5Content
