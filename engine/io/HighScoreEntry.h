#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/UTF8String.h"
#include "engine/io/ObjectInitializer.h"

#include <string>

namespace Orv2 {

class AbstractProperty;
class URL;

inline constexpr char TYPEDEF_HIGHSCORE_ENTRY[] = "HighScoreEntry";

/// One score: a local one (place -1) kept in a table, or a place of an online ranking.
/// Higher scores are better for the base entry.
class HighScoreEntry : public BaseObject {
    ORV_RTTI("HighScoreEntry", &BaseObject::rtti)
public:
    /// A local entry with the high-score manager's uid (0 without a manager).
    HighScoreEntry(std::string const& name, int score, bool prefilled);
    /// An online entry when the node has "uid" ("uid", "name", "score"), else a local one
    /// ("playername", "scorevalue", "isprefilledscore"); absent values read as 0, false or "".
    explicit HighScoreEntry(AbstractProperty* node);

    /// Types the node TYPEDEF_HIGHSCORE_ENTRY and adds "scorevalue", "playername" and
    /// "isprefilledscore".
    virtual void Save(AbstractProperty* node);
    /// The value sent to the online service.
    virtual int GetOnlineScoreValue() const;
    /// Sets "name", "uid" and "s".
    virtual void FillOnlineParameters(URL& url) const;
    /// score - value, held within the int range.
    virtual int CompareScore(int value) const;
    /// 0 or more when this entry ranks at or before other: by score for a local entry,
    /// by place for an online one.
    virtual int Compare(HighScoreEntry* other);

    static BaseObject* OnData(AbstractProperty* node);
    static ObjectInitializer m_ObjectInitializer;

    /// The current player's own entry, made on this installation.
    bool IsCurrentPlayerScore() const;

    UTF8String const& GetPlayerName() const { return m_PlayerName; }
    void SetPlayerName(UTF8String const& name) { m_PlayerName = name; }
    int GetScore() const { return m_Score; }
    void SetScore(int score) { m_Score = score; }
    bool IsPrefilled() const { return m_Prefilled; }
    int GetUID() const { return m_UID; }
    int GetPlace() const { return m_Place; }
    void SetPlace(int place) { m_Place = place; }

private:
    UTF8String m_PlayerName;
    int m_Score = 0;
    bool m_Prefilled = false;
    int m_UID = 0;
    int m_Place = -1;
};

} // namespace Orv2
