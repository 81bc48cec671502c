#pragma once

#include "engine/io/HighScoreEntry.h"
#include "engine/io/ObjectInitializer.h"

#include <string>

namespace Varnel5 {

/// A blitz round's time as an entry of the best-times tables: the shorter the time, the
/// higher the entry ranks. Online the time travels as 1048575 minus the time, since the
/// service ranks larger scores first.
class Varnel5ScoreEntry : public Orv2::HighScoreEntry {
    ORV_RTTI("Varnel5ScoreEntry", &Orv2::HighScoreEntry::rtti)
public:
    /// The current player's time, just played.
    explicit Varnel5ScoreEntry(int timeMs);
    /// A prefilled entry of the tables.
    Varnel5ScoreEntry(std::string const& name, int timeMs);
    /// The base's keys, then "time", or for an online entry without it, 1048575 - "score".
    explicit Varnel5ScoreEntry(Orv2::AbstractProperty* node);

    /// The base's keys, the type TYPEDEF_SCORE_TYPE and "time".
    void Save(Orv2::AbstractProperty* node) override;
    int GetOnlineScoreValue() const override;
    /// Local entries rank by time, online entries by place.
    int Compare(Orv2::HighScoreEntry* other) override;

    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* node);
    static Orv2::ObjectInitializer m_ObjectInitializer;

    int GetTime() const { return m_Time; }

private:
    int m_Time = 0;
};

} // namespace Varnel5
