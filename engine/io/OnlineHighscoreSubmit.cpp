/*
 * Sends one score as URL parameters, with a token computed from the player's name, mode and value.
 * Consent is asked twice: the constructor fills the URL only if the player shares, and
 * PrepareToSend asks again when the request starts. RunTask then reports only whether the
 * connection failed.
 */
#include "engine/io/OnlineHighscoreSubmit.h"

#include "engine/core/Utils.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/HighScoreEntry.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/URLConnection.h"
#include "engine/math/Random.h"

#include <climits>
#include <cstdint>

#ifndef ORV_SCORE_TOKEN_KEY
#error "ORV_SCORE_TOKEN_KEY is a build setting (see CMakeLists.txt)"
#endif

namespace Orv2 {

namespace {

char const ACTION_SUBMIT[] = "submit";
char const PARAMETER_SCORE_TOKEN[] = "score";
constexpr int DRAW_LIMIT = 1000;

// Takes the running hash, so that calls chain: hashing "a" and then "b" from that result equals
// hashing "ab". The unsigned cast keeps bytes above 127 from being sign-extended into the upper
// bits.
std::uint32_t Fnv1a(std::uint32_t hash, std::string const& bytes)
{
    for (char const byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

int ClampTimeout(unsigned int timeoutMs)
{
    return timeoutMs > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
}

bool MaySend(std::string const& playerName)
{
    return HighScoreManager::g_Instance && HighScoreManager::g_Instance->PlayerSharesOnline(playerName);
}

} // namespace

// m_PlayerName must stay declared before m_Allowed, whose initialiser reads it. A null entry
// leaves m_Allowed false, so the code past the early return can rely on entry.
OnlineHighscoreSubmit::OnlineHighscoreSubmit(int mode, HighScoreEntry const* entry, unsigned int timeoutMs)
    : OnlineHighscoreTask(mode, BasicProperties::GetString(STRING_SUBMIT_URL), ACTION_SUBMIT, ClampTimeout(timeoutMs)),
      m_PlayerName(entry ? entry->GetPlayerName().GetBytes() : std::string()),
      m_Allowed(entry && MaySend(m_PlayerName))
{
    if (!m_Allowed) {
        SetFailed(true);
        SetFinished(true);
        return;
    }
    URL& url = GetURLForSetup();
    url.SetParameter(PARAMETER_SCORE_TOKEN,
                     EncodeScore(entry->GetPlayerName(), mode, entry->GetOnlineScoreValue()));
    entry->FillOnlineParameters(url);
}

OnlineHighscoreSubmit::~OnlineHighscoreSubmit()
{
    // Needed here, because by the base destructor's own call m_PlayerName is already gone.
    EndBody();
}

std::string OnlineHighscoreSubmit::EncodeScore(std::string const& name, int mode, int value)
{
    if (Random* const generator = Random::g_Instance)
        return EncodeScore(name, mode, value, generator->GetInt(0, DRAW_LIMIT));
    return EncodeScore(name, mode, value, Random().GetInt(0, DRAW_LIMIT));
}

std::string OnlineHighscoreSubmit::EncodeScore(std::string const& name, int mode, int value, int draw)
{
    // Keeps the draw to three digits: -5 becomes 0, 1000 wraps to 0, and 7 prints as 007.
    draw = draw < 0 ? 0 : draw % DRAW_LIMIT;
    std::string const key = ORV_SCORE_TOKEN_KEY;
    // The colons keep draw 1 with mode 23 apart from draw 12 with mode 3.
    std::uint32_t const scoreCheck =
        Fnv1a(Fnv1a(2166136261u, key), std::to_string(draw) + ":" + std::to_string(mode) + ":" + std::to_string(value));
    std::uint32_t const nameCheck = Fnv1a(Fnv1a(scoreCheck, name), key);
    // The checksums print as signed numbers, so 4294967295 appears as -1.
    return Utils::Printf("%03dA%dA%d", draw, static_cast<int>(static_cast<std::int32_t>(scoreCheck)),
                         static_cast<int>(static_cast<std::int32_t>(nameCheck)));
}

bool OnlineHighscoreSubmit::PrepareToSend()
{
    // The score carries its player's name and the uid: the player agrees now, or nothing goes.
    return m_Allowed && MaySend(m_PlayerName);
}

int OnlineHighscoreSubmit::RunTask()
{
    if (!m_Allowed)
        return -1;
    URLConnection connection(GetSentURL(), nullptr, nullptr);
    PrepareConnection(connection);
    return connection.Execute() == URLConnection::STATE_ERROR ? -1 : 0;
}

} // namespace Orv2
