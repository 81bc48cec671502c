/*
 * Turns one score into a property node, URL parameters or a ranking decision, and builds it back
 * from a node. Local entries have a negative place and rank by score; entries of an online ranking
 * get their place through SetPlace and rank by that. The uid ties an entry to an installation, so
 * that equal player names from different ones can be told apart.
 */
#include "engine/io/HighScoreEntry.h"

#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/URL.h"

#include <climits>

namespace Orv2 {

namespace {

char const PARAMETER_SCORE[] = "s";

// Scores and places come from files and answers: their difference must not overflow.
int ClampedDifference(long long difference)
{
    // For scores 2000000000 and -2000000000 the difference, 4000000000, is held at INT_MAX, so the
    // sign that a ranking rests on stays right.
    return difference > INT_MAX ? INT_MAX : difference < INT_MIN ? INT_MIN : static_cast<int>(difference);
}

} // namespace

ObjectInitializer HighScoreEntry::m_ObjectInitializer(TYPEDEF_HIGHSCORE_ENTRY, &HighScoreEntry::OnData,
                                                     &HighScoreEntry::rtti);

// The uid is copied once: an entry made before the manager loads its file keeps the uid drawn at
// start.
HighScoreEntry::HighScoreEntry(std::string const& name, int score, bool prefilled)
    : m_PlayerName(name), m_Score(score), m_Prefilled(prefilled),
      m_UID(HighScoreManager::g_Instance ? HighScoreManager::g_Instance->GetUID() : 0)
{
}

HighScoreEntry::HighScoreEntry(AbstractProperty* node)
{
    if (!node)
        return;
    PropertyNode const* const data = node->ToNode();
    if (data->HasProperty(PROP_UID)) {
        m_UID = data->GetValue(PROP_UID)->ToInt();
        m_PlayerName = data->GetPropString(PROP_NAME);
        m_Score = data->GetValue(PROP_SCORE)->ToInt();
    } else {
        // This form, the one Save writes, carries no uid, so m_UID stays 0.
        m_PlayerName = data->GetPropString(PROP_PLAYER_NAME);
        m_Score = data->GetValue(PROP_SCORE_VALUE)->ToInt();
        m_Prefilled = data->GetPropBool(PROP_IS_PREFILLED_SCORE);
    }
}

void HighScoreEntry::Save(AbstractProperty* node)
{
    if (!node)
        return;
    node->SetType(TYPEDEF_HIGHSCORE_ENTRY);
    PropertyNode* const data = node->ToNode();
    data->InsertProperty(new PropertyValue(PROP_SCORE_VALUE, m_Score, true));
    data->InsertProperty(new PropertyValue(PROP_PLAYER_NAME, m_PlayerName.GetBytes(), true));
    data->InsertBoolean(PROP_IS_PREFILLED_SCORE, m_Prefilled, true);
}

int HighScoreEntry::GetOnlineScoreValue() const
{
    return m_Score;
}

void HighScoreEntry::FillOnlineParameters(URL& url) const
{
    url.SetParameter(PROP_NAME, m_PlayerName.GetBytes());
    url.SetParameter(PROP_UID, m_UID);
    url.SetParameter(PARAMETER_SCORE, GetOnlineScoreValue());
}

int HighScoreEntry::CompareScore(int value) const
{
    return ClampedDifference(static_cast<long long>(m_Score) - value);
}

int HighScoreEntry::Compare(HighScoreEntry* other)
{
    if (!other)
        return 1;
    // This entry's place alone picks the rule, so both entries must be of one kind. Scores 500 and
    // 300 give 200, places 2 and 5 give 3: a positive result means that this one ranks first.
    if (m_Place < 0)
        return CompareScore(other->m_Score);
    return ClampedDifference(static_cast<long long>(other->m_Place) - m_Place);
}

BaseObject* HighScoreEntry::OnData(AbstractProperty* node)
{
    return node ? new HighScoreEntry(node) : nullptr;
}

bool HighScoreEntry::IsCurrentPlayerScore() const
{
    PlayerManager const* const players = PlayerManager::g_Instance;
    HighScoreManager const* const scores = HighScoreManager::g_Instance;
    if (!players || !scores || players->GetPlayers().empty() || !players->GetCurrentPlayer())
        return false;
    return m_PlayerName == players->GetCurrentPlayer()->GetName() && m_UID == scores->GetUID();
}

} // namespace Orv2
