/*
 * Keeps a ranked list of score entries that is read from and written to a property tree. Ranking
 * happens only in AddScore, which looks for the place and trims an overfull table by one. Loading
 * takes the stored order as it is and does not sort, so Save writes the entries in table order.
 * The place of the last score added travels with the list, and -1 means that it found none.
 */
#include "engine/io/HighScoreTable.h"

#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

namespace Orv2 {

HighScoreTable::HighScoreTable(int maxEntries) : m_MaxEntries(maxEntries) {}

// A missing property leaves its default: no maximum (-1) and no last place (-1).
HighScoreTable::HighScoreTable(AbstractProperty* tableNode) : m_MaxEntries(-1)
{
    if (!tableNode)
        return;
    PropertyNode const* const node = tableNode->ToNode();
    if (node->HasProperty(PROP_LAST_SCORE))
        m_LastPlace = node->GetValue(PROP_LAST_SCORE)->ToInt();
    if (node->HasProperty(PROP_MAX_ENTRIES))
        m_MaxEntries = node->GetValue(PROP_MAX_ENTRIES)->ToInt();
    for (auto const& element : node->GetVector(PROP_ENTRIES)->GetElements()) {
        // A file may hold any number of entries: what lies past the maximum is not built.
        if (m_MaxEntries > 0 && m_Entries.size() >= m_MaxEntries)
            break;
        // The file is the user's: only score entries are built from it, never another
        // type's object nor a value or node of the string table.
        if (!element->IsNode())
            continue;
        // An element that yields no score entry is passed over and does not count towards the
        // maximum.
        SmartPtr<BaseObject> const object(ObjectFactory::Instance()->CreateObject(element, HighScoreEntry::rtti));
        if (HighScoreEntry* const entry = CheckCast<HighScoreEntry>(object))
            m_Entries.push_back(entry);
    }
}

int HighScoreTable::AddScore(SmartPtr<HighScoreEntry> entry)
{
    if (entry.IsNull())
        return -1;
    // With a maximum of 3 and the scores 90, 70, 50, a new 70 loses to 90, ties with 70 and goes
    // in at place 1; the size becomes 4 and the 50 is dropped.
    for (int place = 0; place < m_Entries.size(); ++place) {
        if (entry->Compare(m_Entries[place]) < 0)
            continue;
        m_Entries.insert(m_Entries.begin() + place, &entry, &entry + 1);
        // One removal is enough, since loading and adding both keep the size within the maximum.
        if (m_MaxEntries > 0 && m_Entries.size() > m_MaxEntries)
            m_Entries.pop_back();
        m_LastPlace = place;
        return place;
    }
    // Reached when the entry ranks below all others or the table is empty, so it can only go at
    // the end.
    if (m_MaxEntries > 0 && m_Entries.size() >= m_MaxEntries) {
        m_LastPlace = -1;
        return -1;
    }
    m_Entries.push_back(entry);
    m_LastPlace = m_Entries.size() - 1;
    return m_LastPlace;
}

int HighScoreTable::AddScore(std::string const& name, int score, bool)
{
    return AddScore(SmartPtr<HighScoreEntry>(new HighScoreEntry(name, score, true)));
}

bool HighScoreTable::IsHighScore(SmartPtr<HighScoreEntry> entry) const
{
    if (entry.IsNull())
        return false;
    for (auto const& existing : m_Entries)
        if (entry->Compare(existing) >= 0)
            return true;
    return false;
}

bool HighScoreTable::IsHighScore(int score) const
{
    // The temporary entry serves only the comparison and is not added.
    return IsHighScore(SmartPtr<HighScoreEntry>(new HighScoreEntry(std::string(), score, true)));
}

bool HighScoreTable::ContainsPlayer(std::string const& name) const
{
    for (auto const& entry : m_Entries)
        if (!entry->IsPrefilled() && entry->GetPlayerName().GetBytes() == name)
            return true;
    return false;
}

void HighScoreTable::Clear()
{
    m_Entries.clear();
    m_LastPlace = -1;
}

void HighScoreTable::Save(AbstractProperty* tableNode)
{
    if (!tableNode)
        return;
    PropertyNode* const node = tableNode->ToNode();
    node->InsertProperty(new PropertyValue(PROP_MAX_ENTRIES, m_MaxEntries, true));
    node->InsertProperty(new PropertyValue(PROP_LAST_SCORE, m_LastPlace, true));
    if (m_Entries.empty())
        return;
    auto* const entries = new PropertyVector(PROP_ENTRIES);
    node->InsertProperty(entries);
    for (auto const& entry : m_Entries) {
        auto* const entryNode = new PropertyNode(std::string(), std::string());
        entries->InsertProperty(entryNode);
        entry->Save(entryNode);
    }
}

} // namespace Orv2
