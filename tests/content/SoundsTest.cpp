#include "tests/content/GeneratedData.h"

#include "engine/sound/VorbisDecoder.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

int const RATE = 22050;

/// The rows of a hand-written input table, split at blanks (quoted fields are not
/// needed here: they come after the fields read).
std::vector<std::vector<std::string>> InputRows(std::string const& file)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/tools/content/input/" + file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;)
            row.push_back(word);
        if (!row.empty() && row[0][0] != '#')
            rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(GeneratedSounds, EverySoundDecodesAndEveryLoopEndsOnItsBarLine)
{
    // Every effect, and each music loop with its exact length in frames: its bars of
    // four beats at its tempo.
    std::map<std::string, long> expected;
    for (auto const& row : InputRows("sounds.txt"))
        expected[row[0]] = -1;
    for (auto const& row : InputRows("music.txt"))
        expected[row[0]] = std::lround(std::stoi(row[5]) * 4 * 60.0 / std::stoi(row[4]) * RATE);
    ASSERT_GT(expected.size(), 10u);

    for (auto const& entry : ContentTest::ReadEntries()) {
        if (entry.type != "Sound" && entry.type != "Stream")
            continue;
        auto const length = expected.find(entry.id);
        ASSERT_NE(length, expected.end()) << entry.id << " is in no input";
        std::vector<std::int16_t> pcm;
        int channels = 0, rate = 0;
        std::string error;
        ASSERT_TRUE(Orv2::VorbisDecoder::DecodeAll(std::string(ORV_GENERATED_DATA_DIR) + "/" + entry.file, false, pcm,
                                                   channels, rate, error))
            << entry.id << ": " << error;
        EXPECT_EQ(channels, 1) << entry.id;
        EXPECT_EQ(rate, RATE) << entry.id;
        if (length->second < 0)
            EXPECT_GT(pcm.size(), static_cast<std::size_t>(RATE / 50)) << entry.id;
        else
            EXPECT_EQ(static_cast<long>(pcm.size()), length->second) << entry.id;
        expected.erase(length);
    }
    for (auto const& missing : expected)
        ADD_FAILURE() << missing.first << " was not generated";
}
