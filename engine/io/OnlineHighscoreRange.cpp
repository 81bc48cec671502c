/*
 * Downloads a block of ranking places and turns the answer into entry objects. The constructor
 * puts the block into the request's URL and sizes the answer cap to it. On the request's thread
 * RunTask fetches the text, and ReadAnswer rewrites its tags, parses it and has ReadEntries fill a
 * local map. That map moves to m_Entries before ShowAnswer makes it readable through HasEntry and
 * GetEntry.
 */
#include "engine/io/OnlineHighscoreRange.h"

#include "engine/io/BasicProperties.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"

#include <algorithm>
#include <climits>

namespace Orv2 {

namespace {

char const ACTION_RANGE[] = "range";
char const PARAMETER_START[] = "start";
char const PARAMETER_COUNT[] = "count";
char const VEC_SCORES[] = "scores";
char const TAG_OPEN[] = "<highscores>";
char const TAG_CLOSE[] = "</highscores>";
char const VECTOR_OPEN[] = "<root><Vector id=\"scores\">\n";
char const VECTOR_CLOSE[] = "</Vector></root>";

// The search resumes behind each match in the source text, so inserted text is not searched again.
// find must not be empty, or start would never advance.
std::string ReplaceAll(std::string const& text, std::string const& find, std::string const& with)
{
    std::string result;
    std::string::size_type start = 0;
    for (std::string::size_type found; (found = text.find(find, start)) != std::string::npos;
         start = found + find.size())
        result.append(text, start, found - start).append(with);
    return result.append(text, start, std::string::npos);
}

int ClampTimeout(unsigned int timeoutMs)
{
    return timeoutMs > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
}

// Keeps the cap between 1024 and 65536 bytes: 10 entries give 1024 + 10 * 512 = 6144, while 200
// are held to the 126 that fit. It is never 0, which SetAnswerCap would replace by the
// connection's own maximum.
unsigned long AnswerCap(int count)
{
    unsigned long const entries = count > 0 ? static_cast<unsigned long>(count) : 0ul;
    unsigned long const room = (OnlineHighscoreRange::MAX_ANSWER_SIZE - OnlineHighscoreRange::ANSWER_OVERHEAD) /
                               OnlineHighscoreRange::ANSWER_BYTES_PER_ENTRY;
    return OnlineHighscoreRange::ANSWER_OVERHEAD +
           std::min(entries, room) * OnlineHighscoreRange::ANSWER_BYTES_PER_ENTRY;
}

} // namespace

OnlineHighscoreRange::OnlineHighscoreRange(int mode, int start, int count, EntryFactory create,
                                           unsigned int timeoutMs)
    : OnlineHighscoreTask(mode, BasicProperties::GetString(STRING_REQUEST_URL), ACTION_RANGE,
                          ClampTimeout(timeoutMs)),
      m_FirstPlace(start), m_Count(count), m_Create(create)
{
    SetAnswerCap(AnswerCap(count));
    GetURLForSetup().SetParameter(PARAMETER_START, start);
    GetURLForSetup().SetParameter(PARAMETER_COUNT, count);
}

OnlineHighscoreRange::~OnlineHighscoreRange()
{
    // The body fills the entries: none may be running as they go.
    EndBody();
}

int OnlineHighscoreRange::RunTask()
{
    std::string text;
    if (ParseURLIntoString(text) != 0)
        return -1;
    return ReadAnswer(text);
}

int OnlineHighscoreRange::ReadAnswer(std::string const& text)
{
    // The rewrite grows the text: it runs only on an answer within the request's cap.
    if (text.size() > GetAnswerCap())
        return -1;
    PropertyStore store;
    // The rewrite presents the entries as a Vector with the id "scores", the name the lookup below
    // uses.
    if (ParseStringIntoPropertyStore(ReplaceAll(ReplaceAll(text, TAG_OPEN, VECTOR_OPEN), TAG_CLOSE, VECTOR_CLOSE),
                                     store) != 0)
        return -1;
    AbstractProperty const* const scores = store.GetProperty(VEC_SCORES);
    if (!scores || !scores->IsVector())
        return -1;
    // Read aside, so that the entries shown are this answer's alone.
    std::map<int, SmartPtr<HighScoreEntry>> entries;
    int const result = ReadEntries(*scores->ToVector(), entries);
    if (IsStopRequested())
        return -1;
    // Only the body writes them until it shows them, and the owner reads them only after.
    m_Entries = std::move(entries);
    OnStoring();
    // With a bad third element the first two entries are still shown, but the -1 makes Run mark
    // the request failed.
    return ShowAnswer() ? result : -1;
}

int OnlineHighscoreRange::ReadEntries(PropertyVector const& scores,
                                      std::map<int, SmartPtr<HighScoreEntry>>& entries) const
{
    // Wider than int, because start plus count may pass INT_MAX. Start 11 with count 10 gives end
    // 21, so places 11 to 20 are filled; a negative count counts as 0.
    long long place = m_FirstPlace;
    long long const end = static_cast<long long>(m_FirstPlace) + std::max(m_Count, 0);
    for (auto const& element : scores.GetElements()) {
        // The caller's factory may take its time: a stop must not wait for every entry.
        if (place == end || IsStopRequested())
            break;
        if (!element->IsNode() || !m_Create || place > INT_MAX)
            return -1;
        // Held at once, so that an object of another class is released on the early return.
        SmartPtr<BaseObject> const object(m_Create(element));
        HighScoreEntry* const entry = CheckCast<HighScoreEntry>(object);
        if (!entry)
            return -1;
        entry->SetPlace(static_cast<int>(place));
        entries[static_cast<int>(place)] = entry;
        ++place;
    }
    return 0;
}

} // namespace Orv2
