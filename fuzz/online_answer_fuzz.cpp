// Reads the input as an answer of the online high-score service, as a range answer and
// as an info answer. Whatever it holds, reading ends cleanly, every entry read is a
// score entry at its own place, and a failed info answer leaves the count unset.
#include "fuzz/QuietDiagnostics.h"
#include "engine/io/HighScoreEntry.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreRange.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int FIRST_PLACE = 10;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::SilenceDiagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);

    Orv2::SmartPtr<Orv2::OnlineHighscoreRange> const range(
        new Orv2::OnlineHighscoreRange(1, FIRST_PLACE, 12, &Orv2::HighScoreEntry::OnData, 1000));
    range->ReadAnswer(text);
    for (int place = FIRST_PLACE; range->HasEntry(place); ++place) {
        Orv2::HighScoreEntry* const entry = range->GetEntry<Orv2::HighScoreEntry>(place);
        if (!entry || entry->GetPlace() != place)
            std::abort();
    }
    if (range->HasEntry(FIRST_PLACE - 1))
        std::abort();

    Orv2::SmartPtr<Orv2::OnlineHighscoreInfo> const info(new Orv2::OnlineHighscoreInfo(1, 1000));
    if (info->ReadAnswer(text) != 0 && (info->GetCount() != -1 || info->GetPlace() != -1))
        std::abort();
    return 0;
}
