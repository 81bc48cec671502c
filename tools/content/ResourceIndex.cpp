/*
 * Collects resource entries by section and id under one mutex, then writes them as a single XML
 * document. Nested maps both refuse duplicates and give the sorted order of the output. The mutex
 * is not recursive, so these methods must not call one another while holding it.
 */
#include "tools/content/ResourceIndex.h"

#include "tools/content/ContentContext.h"

namespace Varnel5Content {

char const* const ResourceIndex::FILE_NAME = "resources/engine.xml";

bool ResourceIndex::Add(std::string const& section, XmlElement entry)
{
    std::lock_guard<std::mutex> const lock(m_Mutex);
    std::string const id = entry.Attribute("id");
    auto& entries = m_Sections[section];
    if (id.empty() || entries.count(id) != 0) {
        return false;
    }
    // The id is a string of its own, so moving the entry away leaves the key intact.
    entries.emplace(id, std::move(entry));
    return true;
}

bool ResourceIndex::Has(std::string const& section, std::string const& id) const
{
    std::lock_guard<std::mutex> const lock(m_Mutex);
    auto const found = m_Sections.find(section);
    return found != m_Sections.end() && found->second.count(id) != 0;
}

int ResourceIndex::Count() const
{
    std::lock_guard<std::mutex> const lock(m_Mutex);
    int count = 0;
    for (auto const& section : m_Sections) {
        count += static_cast<int>(section.second.size());
    }
    return count;
}

bool ResourceIndex::Write(ContentContext const& context) const
{
    // Held through the file write too, so an Add from another thread waits and misses this file.
    std::lock_guard<std::mutex> const lock(m_Mutex);
    XmlElement sections("Vector", "Sections");
    for (auto const& section : m_Sections) {
        XmlElement& node = sections.Add(XmlElement("Section").Set("name", section.first));
        for (auto const& entry : section.second) {
            node.Add(entry.second);
        }
    }
    return context.WriteFile(FILE_NAME, XmlElement::Document({sections}));
}

} // namespace Varnel5Content
