#pragma once
// The names and numbers the bonus round reads from the data, taken from the classes that read
// them.

#include "engine/io/FileArchive.h"
#include "source/scenes/BonusItemPair.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/GameConstants.h"

namespace BonusData {

using Varnel5::NUM_LOCATIONS;
using Varnel5::NUM_STORY_LOCATIONS;
using Varnel5::SECTION_MUSIC;
using Varnel5::SECTION_SCENE_GAME;
using Orv2::SECTION_DEFAULT;

using Bonus = Varnel5::SceneGameBonus;

/// BonusItemPair: the endings of the A and B halves' singular names.
inline constexpr auto& NAME_ENDING_A = Varnel5::BonusItemPair::NAME_ENDING_A;
inline constexpr auto& NAME_ENDING_B = Varnel5::BonusItemPair::NAME_ENDING_B;

/// FindableItem: the words of an image name that give an item its play mode, tested in this
/// order; the item text's key and its marks.
inline constexpr auto& MODE_WORDS = Varnel5::FindableItem::BONUS_MODE_WORDS;
inline constexpr auto& TEXT_ITEMNAME = Varnel5::FindableItem::TEXT_ITEMNAME;
inline constexpr char ITEM_TEXT_DIFFICULTY_MARK = Varnel5::FindableItem::ITEM_TEXT_DIFFICULTY_MARK;
inline constexpr char ITEM_TEXT_PLURAL_MARK = Varnel5::FindableItem::ITEM_TEXT_PLURAL_MARK;
inline constexpr auto& PROP_FINDABLE_ITEM_TYPE = Varnel5::FindableItem::PROP_FINDABLE_ITEM_TYPE;
inline constexpr auto& PROP_GROUP_ID = Varnel5::FindableItem::PROP_GROUP_ID;
inline constexpr int TYPE_REQUESTED = Varnel5::FI_TYPE_REQUESTED;

/// SceneGameBase: presses above this line hit the bonus round's bar.
inline constexpr float PLAY_AREA_TOP = Varnel5::SceneGameBase::PLAY_AREA_TOP_BONUS;

/// SceneAttic: container c's bonus round is the text of c + "_" + this entry, a location and
/// a play mode; the story's final game, started from the closing pages, is a bonus round no
/// container offers.
inline constexpr int NUM_STORY_CONTAINERS = Varnel5::SceneAttic::NUM_TABLE_CONTAINERS;
inline constexpr int BONUS_ENTRY = Varnel5::SceneAttic::BONUS_ROUND;
inline constexpr auto& FINAL_GAME_LOCATION = Varnel5::SceneVignette::FINAL_BONUS_LOCATION;
inline constexpr int FINAL_GAME_MODE = Varnel5::SceneVignette::FINAL_BONUS_MODE;

} // namespace BonusData
