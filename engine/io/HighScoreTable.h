#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/HighScoreEntry.h"

#include <string>

namespace Orv2 {

class AbstractProperty;

/// Scores best first, at most a maximum of them (0 or less: unlimited). Among equal
/// scores the newest comes first.
class HighScoreTable : public BaseObject {
    ORV_RTTI("HighScoreTable", &BaseObject::rtti)
public:
    explicit HighScoreTable(int maxEntries);
    /// "maxentries" (unlimited when absent), "lastscore" and the entries of the vector
    /// "entries" whose types the object factory builds as score entries, in the stored
    /// order, up to the maximum; what lies past it is not read.
    explicit HighScoreTable(AbstractProperty* tableNode);

    /// Inserts before the first entry it ranks at or before; answers the new place, or -1
    /// when a full table has no room for it.
    int AddScore(SmartPtr<HighScoreEntry> entry);
    /// A new local entry with that name and score, always marked prefilled.
    int AddScore(std::string const& name, int score, bool);
    /// The entry at that place; the caller keeps index below GetCount().
    HighScoreEntry* GetEntry(int index) const { return m_Entries[index]; }
    int GetCount() const { return m_Entries.size(); }
    /// Whether the entry ranks at or before at least one entry of the table.
    bool IsHighScore(SmartPtr<HighScoreEntry> entry) const;
    bool IsHighScore(int score) const;
    /// Whether an entry that is not prefilled has that player name.
    bool ContainsPlayer(std::string const& name) const;
    void Clear();
    /// Adds "maxentries", "lastscore" and, when there are entries, "entries".
    void Save(AbstractProperty* tableNode);

    int GetLastPlace() const { return m_LastPlace; }
    void SetLastPlace(int place) { m_LastPlace = place; }
    int GetMaxEntries() const { return m_MaxEntries; }

private:
    OrvVector<SmartPtr<HighScoreEntry>> m_Entries;
    int m_LastPlace = -1;
    int m_MaxEntries = 0;
};

} // namespace Orv2
