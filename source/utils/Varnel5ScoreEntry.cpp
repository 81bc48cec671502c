/*
 * Ranks high-score entries by time in milliseconds, the shorter the better. The time is saved
 * under its own key, while the online value is a constant minus the time, so that a higher score
 * means a faster run. The node constructor accepts either form, so it must stay the inverse of
 * both Save and GetOnlineScoreValue.
 */
#include "source/utils/Varnel5ScoreEntry.h"

#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "source/utils/GameConstants.h"

#include <climits>

namespace Varnel5 {

namespace {

long long const ONLINE_SCORE_BASE = 1048575;

// Times, scores and places come from files and answers: no difference may overflow.
int Clamped(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

std::string CurrentPlayerName()
{
    Orv2::PlayerManager const* const manager = Orv2::PlayerManager::g_Instance;
    Orv2::AbstractPlayer const* const player = manager ? manager->GetCurrentPlayer() : nullptr;
    return player ? player->GetName().GetBytes() : std::string();
}

} // namespace

// Save stamps its nodes with this same type, so the two must change together.
Orv2::ObjectInitializer Varnel5ScoreEntry::m_ObjectInitializer(TYPEDEF_SCORE_TYPE, &Varnel5ScoreEntry::OnData,
                                                               &Varnel5ScoreEntry::rtti);

Varnel5ScoreEntry::Varnel5ScoreEntry(int timeMs) : HighScoreEntry(CurrentPlayerName(), 0, false), m_Time(timeMs) {}

Varnel5ScoreEntry::Varnel5ScoreEntry(std::string const& name, int timeMs)
    : HighScoreEntry(name, 0, true), m_Time(timeMs)
{
}

Varnel5ScoreEntry::Varnel5ScoreEntry(Orv2::AbstractProperty* node) : HighScoreEntry(node)
{
    if (!node)
        return;
    // A stored time wins over a score. Without one, a score of 988575 gives 1048575 - 988575 =
    // 60000 ms.
    Orv2::PropertyNode const* const data = node->ToNode();
    if (data->HasProperty(Orv2::PROP_TIME))
        m_Time = data->GetValue(Orv2::PROP_TIME)->ToInt();
    else
        m_Time = Clamped(ONLINE_SCORE_BASE - data->GetValue(Orv2::PROP_SCORE)->ToInt());
}

void Varnel5ScoreEntry::Save(Orv2::AbstractProperty* node)
{
    // Whatever is given to anything but a node would be kept by nobody.
    if (!node || !node->IsNode())
        return;
    HighScoreEntry::Save(node);
    node->SetType(TYPEDEF_SCORE_TYPE);
    node->ToNode()->InsertProperty(new Orv2::PropertyValue(Orv2::PROP_TIME, m_Time, true));
}

int Varnel5ScoreEntry::GetOnlineScoreValue() const
{
    // The base is a long long, so even a negative time near INT_MIN is subtracted without overflow
    // before clamping.
    return Clamped(ONLINE_SCORE_BASE - m_Time);
}

int Varnel5ScoreEntry::Compare(Orv2::HighScoreEntry* other)
{
    auto* const entry = Orv2::CheckCast<Varnel5ScoreEntry>(other);
    if (!entry)
        return HighScoreEntry::Compare(other);
    // Positive means this entry ranks ahead: 50000 ms against 60000 gives 10000, place 2 against 5
    // gives 3. Only this entry's own place decides which rule applies.
    if (GetPlace() < 0)
        return Clamped(static_cast<long long>(entry->m_Time) - m_Time);
    return Clamped(static_cast<long long>(entry->GetPlace()) - GetPlace());
}

Orv2::BaseObject* Varnel5ScoreEntry::OnData(Orv2::AbstractProperty* node)
{
    return node ? new Varnel5ScoreEntry(node) : nullptr;
}

} // namespace Varnel5
