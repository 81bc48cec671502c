#pragma once
// The bonus rounds the game offers, read from the loaded string table as the attic reads its
// round table, and what the round makes of a bonus scene's names: the play mode of a picture,
// the singular name of an item and the label of a COMBINE row.

#include "tests/content/BonusDataNames.h"

#include "engine/io/BasicProperties.h"

#include <algorithm>
#include <string>
#include <vector>

namespace BonusData {

struct Round {
    std::string location;
    int mode;
};

/// Each container's bonus round once, then the story's final game.
inline std::vector<Round> BonusRounds()
{
    std::vector<Round> rounds;
    for (int c = 1; c <= NUM_STORY_CONTAINERS; ++c) {
        std::string const entry =
            Orv2::BasicProperties::GetString(std::to_string(c) + "_" + std::to_string(BONUS_ENTRY));
        Round const round{entry.substr(0, 3), entry.size() == 5 ? entry[4] - '0' : 0};
        bool const known = std::any_of(rounds.begin(), rounds.end(), [&](Round const& r) {
            return r.location == round.location && r.mode == round.mode;
        });
        if (!known)
            rounds.push_back(round);
    }
    rounds.push_back({FINAL_GAME_LOCATION, FINAL_GAME_MODE});
    return rounds;
}

/// The play mode an image name gives a findable item; 0 for none.
inline int ModeOf(std::string const& image)
{
    for (int mode = 1; mode <= 4; ++mode) {
        if (image.find(MODE_WORDS[mode]) != std::string::npos)
            return mode;
    }
    return 0;
}

/// The singular name of the item of that group in the bonus scene.
inline std::string Singular(std::string const& location, int group)
{
    std::string const text = Orv2::BasicProperties::GetString(
        TEXT_ITEMNAME + std::to_string(Varnel5::GetLocationNumber(location)) + "_" + std::to_string(group));
    std::string const name = text.substr(0, text.find(ITEM_TEXT_DIFFICULTY_MARK));
    std::size_t const plural = name.find(ITEM_TEXT_PLURAL_MARK);
    return plural != std::string::npos && plural > 0 ? name.substr(0, plural) : name;
}

/// The singular name less its half's ending.
inline std::string Base(std::string const& singular)
{
    return singular.size() >= 2 ? singular.substr(0, singular.size() - 2) : std::string();
}

/// Whether the singular name is an A half's.
inline bool IsHalfA(std::string const& singular)
{
    std::string const ending = NAME_ENDING_A;
    return singular.size() >= ending.size() &&
           singular.compare(singular.size() - ending.size(), ending.size(), ending) == 0;
}

/// The row label a COMBINE pair's A half gives its row.
inline std::string RowLabel(std::string const& singularA)
{
    std::string label = Base(singularA);
    std::string const word = Bonus::COMBINE_NAME_WORD;
    for (std::size_t at = label.find(word); at != std::string::npos; at = label.find(word))
        label.erase(at, word.size());
    return label;
}

} // namespace BonusData
