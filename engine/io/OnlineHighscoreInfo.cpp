#include "engine/io/OnlineHighscoreInfo.h"

#include "engine/io/AbstractPlayer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"

#include <climits>

namespace Orv2 {

namespace {

char const ACTION_INFO[] = "info";
char const VALUE_COUNT[] = "count";

int ClampTimeout(unsigned int timeoutMs)
{
    return timeoutMs > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
}

// A value of the answer's top-level element, or null.
PropertyValue const* AnswerValue(PropertyStore const& store, char const* name)
{
    AbstractProperty const* const value = store.GetProperty(name);
    return value && value->IsValue() ? value->ToValue() : nullptr;
}

} // namespace

OnlineHighscoreInfo::OnlineHighscoreInfo(int mode, unsigned int timeoutMs)
    : OnlineHighscoreTask(mode, BasicProperties::GetString(STRING_REQUEST_URL), ACTION_INFO, ClampTimeout(timeoutMs))
{
    SetAnswerCap(MAX_ANSWER_SIZE);
    m_Unnamed = GetURL();
}

bool OnlineHighscoreInfo::PrepareToSend()
{
    URL url(m_Unnamed);
    HighScoreManager const* const scores = HighScoreManager::g_Instance;
    PlayerManager const* const players = PlayerManager::g_Instance;
    AbstractPlayer const* const player = players ? players->GetCurrentPlayer() : nullptr;
    // Name and uid identify the player: they go out only while that player agrees, which
    // may have changed since the request was queued.
    if (scores && player && scores->GetShareOnline()) {
        url.SetParameter(PROP_NAME, player->GetName().GetBytes());
        url.SetParameter(PROP_UID, scores->GetUID());
    }
    GetURLForSetup() = url;
    return true;
}

OnlineHighscoreInfo::~OnlineHighscoreInfo()
{
    EndBody();
}

int OnlineHighscoreInfo::RunTask()
{
    std::string text;
    if (ParseURLIntoString(text) != 0)
        return -1;
    return ReadAnswer(text);
}

int OnlineHighscoreInfo::ReadAnswer(std::string const& text)
{
    if (text.size() > GetAnswerCap())
        return -1;
    PropertyStore store;
    if (ParseStringIntoPropertyStore(text, store) != 0)
        return -1;
    PropertyValue const* const count = AnswerValue(store, VALUE_COUNT);
    if (!count)
        return -1;
    PropertyValue const* const place = AnswerValue(store, PROP_PLACE);
    if (IsStopRequested())
        return -1;
    // Only the body writes these until it shows them, and the owner reads them only after.
    m_Count = count->ToInt();
    m_Place = place ? place->ToInt() : -1;
    OnStoring();
    return ShowAnswer() ? 0 : -1;
}

} // namespace Orv2
