/*
 * Checks the loaded game data against what the bonus round needs of it, so that a bad name,
 * number, picture or sound fails here and not during play. BonusRounds gives the location and mode
 * of each round, and ModesByScene groups them by scene. For one scene and mode, Parts turns
 * numbered components into Part records, Items and Pockets narrow them to the mode, and Pair
 * matches the items into halves. The tests then compare names, counts and boxes with the constants
 * of the round itself. The string table, scenes and resource manager must be loaded before any
 * helper runs.
 */
#include "tests/content/BonusRounds.h"
#include "tests/content/ManifestData.h"

#include "engine/core/UTF8String.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/PropertyValue.h"
#include "engine/sound/VorbisDecoder.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace BonusData;
using Orv2::BasicProperties;

namespace {

// Position and size in scene coordinates, with y growing downwards. A default box has no area,
// which is how a missing picture shows up in the tests.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    // Shared edges count as inside, so a box fits within itself. A box without area also passes if
    // its corner lies within the outer one, so size has to be tested separately.
    bool Inside(Box const& outer) const
    {
        return x >= outer.x && y >= outer.y && x + w <= outer.x + outer.w && y + h <= outer.y + outer.h;
    }
};

// Reaches from the line under the bar to the bottom right corner at 800, 600; the height is what
// remains of 600 below PLAY_AREA_TOP.
Box const PLAY_AREA{0, PLAY_AREA_TOP, 800, 600 - PLAY_AREA_TOP};

/// A findable item or pocket of a bonus scene as the round meets it.
struct Part {
    // The singular stays empty for a component without a group id.
    std::string name, image, singular;
    // 0 means that the image name holds none of the mode words.
    int mode = 0;
    int type = 0;
    Box box;
};

// The size test comes first because the unsigned subtraction would wrap round for a text shorter
// than the ending, and compare throws on a start beyond the end.
bool EndsWith(std::string const& text, char const* ending)
{
    std::string const end(ending);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An empty part is found in every text, so an empty base name or label matches the first candidate
// it is tried on.
bool Contains(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

// Joins the prefix, the location's number and the mode: location number 12 in mode 3 gives the
// prefix followed by "12_3".
std::string Key(char const* prefix, std::string const& location, int mode)
{
    return prefix + std::to_string(Varnel5::GetLocationNumber(location)) + "_" + std::to_string(mode);
}

class BonusDataTest : public ContentTest::ManifestData {
protected:
    // Several rounds can share a scene, so the tests visit each location once with its set of
    // modes. The set also drops a final game that repeats a container's round.
    static std::map<std::string, std::set<int>> ModesByScene()
    {
        std::map<std::string, std::set<int>> modes;
        for (Round const& round : BonusRounds())
            modes[round.location].insert(round.mode);
        return modes;
    }

    /// The scene's components named prefix + 0, 1, ... up to the first gap, as the round
    /// finds them; `all` counts every component of that prefix.
    std::vector<Part> Parts(std::string const& location, char const* prefix, int& all)
    {
        // Indexed by name because the scene may list its components in any order while the
        // numbering decides the order of the parts. Of two components with the same name the later
        // one stays, yet both are counted in `all`.
        std::map<std::string, Orv2::PropertyNode*> byName;
        Orv2::PropertyNode* const scene = Orv2::DataManager::g_Instance->GetScenes()->GetNode(location);
        all = 0;
        for (Orv2::AbstractProperty* const element : scene->GetVector("scenecomponents")->GetElements()) {
            Orv2::PropertyNode* const node = element->IsComment() ? nullptr : element->ToNode();
            // Searching backwards from position 0 can only match at the start, so this is a test
            // for the prefix.
            if (node && node->GetPropString("name").rfind(prefix, 0) == 0) {
                byName[node->GetPropString("name")] = node;
                ++all;
            }
        }
        std::vector<Part> parts;
        // With the numbers 0, 1 and 3 present, the loop returns two parts while `all` is 3; Items
        // relies on that difference to report a gap.
        for (int n = 0; byName.count(prefix + std::to_string(n)); ++n) {
            Orv2::PropertyNode* const node = byName[prefix + std::to_string(n)];
            Part part;
            part.name = node->GetPropString("name");
            part.image = node->GetPropString("image");
            part.mode = ModeOf(part.image);
            part.type = node->GetValue(PROP_FINDABLE_ITEM_TYPE)->ToInt();
            if (node->HasProperty(PROP_GROUP_ID))
                part.singular = Singular(location, node->GetValue(PROP_GROUP_ID)->ToInt());
            std::string const sheet = node->GetPropString("sheetid"), section = node->GetPropString("section");
            // The sheet is passed on only if the component names one; otherwise the image is
            // looked up by name and section alone.
            Orv2::Image* const image =
                sheet.empty() ? manager->GetImage(part.image, section) : manager->GetImage(part.image, section, sheet);
            Orv2::ImageFrame* const frame = image ? image->GetFrame(0) : nullptr;
            // Width and height come from the picture's first frame, not from the scene. Without an
            // image or frame they are 0, which the tests on area report as a missing picture.
            part.box = {node->GetValue("x")->ToFloat(), node->GetValue("y")->ToFloat(),
                        frame ? static_cast<float>(frame->GetWidth()) : 0.0f,
                        frame ? static_cast<float>(frame->GetHeight()) : 0.0f};
            parts.push_back(part);
        }
        return parts;
    }

    // The items of one mode, in the order of their numbers. The numbering runs through all modes
    // of the scene, so the gap check has to come before the other modes are filtered out.
    std::vector<Part> Items(std::string const& location, int mode)
    {
        int all = 0;
        std::vector<Part> items = Parts(location, Bonus::ITEM_PREFIX, all);
        EXPECT_EQ(static_cast<int>(items.size()), all) << location << ": the round stops at the first missing number";
        items.erase(std::remove_if(items.begin(), items.end(), [mode](Part const& p) { return p.mode != mode; }),
                    items.end());
        return items;
    }

    /// The pocket the round takes as the prize, the screen or the final image of the mode.
    std::map<std::string, std::vector<Part>> Pockets(std::string const& location, int mode)
    {
        int all = 0;
        std::map<std::string, std::vector<Part>> pockets;
        for (Part const& pocket : Parts(location, Bonus::POCKET_PREFIX, all)) {
            if (pocket.mode != mode)
                continue;
            // The kinds are tried in this order and the first match wins, so a pocket is filed
            // once even if its image name holds two of the words. A kind without pockets gets no
            // entry in the map.
            for (char const* kind : {Bonus::POCKET_PRIZE, Bonus::POCKET_SCREEN, Bonus::POCKET_FINAL_IMAGE}) {
                if (Contains(pocket.image, kind)) {
                    pockets[kind].push_back(pocket);
                    break;
                }
            }
        }
        return pockets;
    }

    /// Pairs as the round builds them: each item joins the first pair whose A or B singular
    /// holds the item's singular less its ending.
    static std::vector<std::pair<Part, Part>> Pair(std::vector<Part> const& items)
    {
        // Pairs stand in the order in which their first item appears, and the COMBINE test takes
        // that order as the order of the rows.
        std::vector<std::pair<Part, Part>> pairs;
        for (Part const& item : items) {
            std::string const base = Base(item.singular);
            // The half still missing from a pair is a default Part with an empty singular, which
            // holds no base but an empty one, so only the half already there can attract its
            // partner.
            auto const pair = std::find_if(pairs.begin(), pairs.end(), [&](auto const& p) {
                return Contains(p.first.singular, base) || Contains(p.second.singular, base);
            });
            // Whatever lacks the A ending goes into the B place. A second item for the same half
            // replaces the first, so a duplicate adds no pair.
            bool const isA = IsHalfA(item.singular);
            if (pair == pairs.end())
                pairs.push_back(isA ? std::make_pair(item, Part()) : std::make_pair(Part(), item));
            else
                (isA ? pair->first : pair->second) = item;
        }
        return pairs;
    }
};

} // namespace

// Texts, scene type and stinger are looked up by names built from the location and mode, so a
// round added to the table needs all of them under matching numbers.
TEST_F(BonusDataTest, EveryBonusRoundOfTheGameHasItsSceneItsTextsAndItsOpening)
{
    std::vector<Round> const rounds = BonusRounds();
    // BonusRounds appends the final game in any case, so two rounds mean that at least one came
    // from the containers.
    ASSERT_GE(rounds.size(), 2u);
    for (char const* key : {Bonus::TEXT_ROUND_HEADER, Bonus::TEXT_WIN_HEADER, Bonus::TEXT_LOSE_HEADER,
                            Bonus::TEXT_LOSE_BODY, Bonus::TEXT_LOSE_BODY_SOME, Bonus::TEXT_LOSE_BODY_NONE})
        EXPECT_TRUE(BasicProperties::HasString(key)) << key;
    for (Round const& round : rounds) {
        int const number = Varnel5::GetLocationNumber(round.location);
        // Bonus locations are numbered after the story's, so a story scene entered in the round
        // table fails here.
        EXPECT_TRUE(number > NUM_STORY_LOCATIONS && number <= NUM_LOCATIONS) << round.location;
        // An entry such as "abc_3" gives location "abc" and mode 3; one that is not five
        // characters long gives mode 0, the value for no mode.
        ASSERT_TRUE(round.mode >= Varnel5::PLAY_MODE_BUILD && round.mode <= Varnel5::PLAY_MODE_MOVE) << round.location;
        EXPECT_EQ(SceneType(round.location), Bonus::rtti.GetName()) << round.location;
        for (char const* prefix :
             {Bonus::TEXT_TITLE_PREFIX, Bonus::TEXT_INSTRUCTIONS_PREFIX, Bonus::TEXT_WIN_BODY_PREFIX}) {
            std::string const key = Key(prefix, round.location, round.mode);
            EXPECT_TRUE(BasicProperties::HasString(key)) << key;
        }
        std::string const stinger = Bonus::STREAM_STINGER_PREFIX + std::to_string(round.mode);
        EXPECT_NE(manager->GetResource(stinger, SECTION_MUSIC), nullptr) << stinger;
    }
}

TEST_F(BonusDataTest, EachModeHoldsItsCountOfPairsEachWithAnAAndABHalf)
{
    for (auto const& [location, modes] : ModesByScene()) {
        for (int mode : modes) {
            // Items has already dropped the other modes, so halves can only pair up within one
            // mode.
            std::vector<Part> const items = Items(location, mode);
            for (Part const& item : items) {
                EXPECT_EQ(item.type, TYPE_REQUESTED) << location << " " << item.name;
                EXPECT_TRUE(EndsWith(item.singular, NAME_ENDING_A) || EndsWith(item.singular, NAME_ENDING_B))
                    << location << " " << item.name << " \"" << item.singular << "\"";
                EXPECT_GT(item.box.w * item.box.h, 0.0f) << location << " " << item.name << ": no picture";
            }
            auto const pairs = Pair(items);
            // GOAL_COUNTS starts with mode 1 at index 0. A half that fails to find its partner
            // opens a pair of its own and raises the count.
            EXPECT_EQ(static_cast<int>(pairs.size()), Bonus::GOAL_COUNTS[mode - 1]) << location << " in mode " << mode;
            for (auto const& [a, b] : pairs) {
                // A pair that lacks a half has an empty singular there, so the message names the
                // half that was found.
                EXPECT_TRUE(EndsWith(a.singular, NAME_ENDING_A)) << location << ": \"" << b.singular << "\" has no A";
                EXPECT_TRUE(EndsWith(b.singular, NAME_ENDING_B)) << location << ": \"" << a.singular << "\" has no B";
                // Pair joins on containment, not equality: a base "cup" would join a pair whose
                // name is built on "teacup". Only this comparison shows that the two halves truly
                // belong together.
                EXPECT_EQ(Base(a.singular), Base(b.singular)) << location << " in mode " << mode;
            }
        }
    }
}

// Pair gives an item to the first pair whose name contains its base, so with both "cup" and
// "teacup" in a scene the result would depend on the item order. Names are gathered over all modes
// of the scene, which is stricter than Pair needs, as it sees one mode at a time.
TEST_F(BonusDataTest, NoPairsNameHoldsAnotherPairsName)
{
    for (auto const& [location, modes] : ModesByScene()) {
        std::set<std::string> bases;
        for (int mode : modes) {
            for (Part const& item : Items(location, mode))
                bases.insert(Base(item.singular));
        }
        for (std::string const& base : bases) {
            // Containment works one way only, so each two names are compared in both directions;
            // the halves of a pair share one base and fall together in the set.
            for (std::string const& other : bases) {
                EXPECT_TRUE(base == other || !Contains(other, base))
                    << location << ": \"" << other << "\" holds \"" << base << "\"";
            }
        }
    }
}

TEST_F(BonusDataTest, EachModeHasThePocketsItUses)
{
    // The counts are exact: a 0 means that the mode must not have such a pocket, and two prizes
    // fail just as none does.
    const struct {
        int mode;
        std::size_t prizes, screens, finals;
    } wanted[] = {{Varnel5::PLAY_MODE_BUILD, 1, 1, 1},
                  {Varnel5::PLAY_MODE_MATCH, 1, 0, 0},
                  {Varnel5::PLAY_MODE_COMBINE, 1, 1, 0},
                  {Varnel5::PLAY_MODE_MOVE, 1, 0, 0}};
    for (auto const& [location, modes] : ModesByScene()) {
        for (auto const& w : wanted) {
            if (!modes.count(w.mode))
                continue;
            // Not const, because looking up a kind that has no pockets adds an empty list, whose
            // size is then 0.
            auto pockets = Pockets(location, w.mode);
            EXPECT_EQ(pockets[Bonus::POCKET_PRIZE].size(), w.prizes) << location << " in mode " << w.mode;
            EXPECT_EQ(pockets[Bonus::POCKET_SCREEN].size(), w.screens) << location << " in mode " << w.mode;
            EXPECT_EQ(pockets[Bonus::POCKET_FINAL_IMAGE].size(), w.finals) << location << " in mode " << w.mode;
            for (auto const& [kind, list] : pockets) {
                for (Part const& pocket : list) {
                    EXPECT_GT(pocket.box.w * pocket.box.h, 0.0f) << location << " " << pocket.image;
                    EXPECT_TRUE(pocket.box.Inside(PLAY_AREA)) << location << " " << pocket.image;
                }
            }
        }
    }
}

// Labels serve both as the text of a row and as the key that sends a half to it, so they must be
// present, unique and narrow enough for the screen.
TEST_F(BonusDataTest, CombineRowsHaveDistinctLabelsAndTakeTheirOwnHalvesScaledIntoTheirCells)
{
    auto* const font = static_cast<Orv2::Font*>(manager->GetResource(Bonus::FONT_ROW, SECTION_SCENE_GAME));
    ASSERT_NE(font, nullptr);
    for (auto const& [location, modes] : ModesByScene()) {
        if (!modes.count(Varnel5::PLAY_MODE_COMBINE))
            continue;
        auto const pairs = Pair(Items(location, Varnel5::PLAY_MODE_COMBINE));
        // Stops the test on a wrong count, since the rows below are matched to pairs by index.
        ASSERT_EQ(pairs.size(), static_cast<std::size_t>(Bonus::NUM_COMBINE_ROWS)) << location;
        std::vector<std::string> labels;
        for (auto const& pair : pairs)
            labels.push_back(RowLabel(pair.first.singular));
        auto pockets = Pockets(location, Varnel5::PLAY_MODE_COMBINE);
        ASSERT_EQ(pockets[Bonus::POCKET_SCREEN].size(), 1u) << location;
        Box const screen = pockets[Bonus::POCKET_SCREEN].front().box;
        for (std::size_t row = 0; row < pairs.size(); ++row) {
            EXPECT_FALSE(labels[row].empty()) << location;
            // The count includes the label itself, so 1 means that no other row has it.
            EXPECT_EQ(std::count(labels.begin(), labels.end(), labels[row]), 1) << location << " " << labels[row];
            float const width =
                font->GetStringWidth(Orv2::UTF8String(labels[row]), 0, Orv2::FONTWIDTH_LAYOUT, 0, -1);
            // The label's x is measured from the screen's left edge, so its right end is compared
            // with the screen's width and not with a scene position.
            EXPECT_LE(Bonus::COMBINE_LABEL_X + width, screen.w) << location << ": \"" << labels[row] << "\"";
            for (Part const& half : {pairs[row].first, pairs[row].second}) {
                // The round sends a half to the first row whose label its singular holds.
                auto const to = std::find_if(labels.begin(), labels.end(),
                                             [&](std::string const& label) { return Contains(half.singular, label); });
                // If no label fits, the index equals the number of labels and so matches no row.
                // That also catches a label whose removed word stood in the middle of the name, as
                // the joined remains need not occur in the singular.
                EXPECT_EQ(to - labels.begin(), static_cast<long>(row)) << location << " \"" << half.singular << "\"";
                float const scale = Bonus::CombineScale(half.box.w, half.box.h);
                EXPECT_LE(half.box.w * scale, Bonus::COMBINE_CELL) << location << " " << half.name;
                EXPECT_LE(half.box.h * scale, Bonus::COMBINE_CELL) << location << " " << half.name;
                // The halves live out of the screen's way, which slides down over the middle.
                EXPECT_TRUE(half.box.Inside(PLAY_AREA)) << location << " " << half.name;
            }
        }
        // The first row is at COMBINE_ROW_Y, so the last is one step fewer than the number of rows
        // below it. The y is taken as the middle of a cell, hence the half cell added for its
        // lower edge.
        float const lastRow = Bonus::COMBINE_ROW_Y + Bonus::COMBINE_ROW_STEP * (Bonus::NUM_COMBINE_ROWS - 1);
        EXPECT_LE(lastRow + Bonus::COMBINE_CELL / 2, screen.h) << location;
    }
}

TEST_F(BonusDataTest, CarriedPiecesPutDownCoverTheirSpotsAndMakeUpTheFinishedPicture)
{
    for (int mode : {Varnel5::PLAY_MODE_BUILD, Varnel5::PLAY_MODE_MOVE}) {
        for (auto const& [location, modes] : ModesByScene()) {
            if (!modes.count(mode))
                continue;
            auto pockets = Pockets(location, mode);
            // Starts at the far corner, with right and bottom at 0, so the first piece sets all
            // four limits. Only x and y of this box are used.
            Box placed{800, 600, 0, 0};
            float right = 0, bottom = 0;
            for (auto const& [a, b] : Pair(Items(location, mode))) {
                EXPECT_TRUE(a.box.Inside(PLAY_AREA)) << location << " " << a.name;
                EXPECT_TRUE(b.box.Inside(PLAY_AREA)) << location << " " << b.name;
                // The B half marks the spot and the A half is the piece laid on it, shifted by the
                // offset on both axes. With an offset of 5, a spot 60 wide would take a piece of
                // at most 55.
                Box const put{b.box.x + Bonus::PLACED_OFFSET, b.box.y + Bonus::PLACED_OFFSET, a.box.w, a.box.h};
                EXPECT_TRUE(put.Inside(b.box)) << location << " \"" << a.singular << "\" overhangs its spot";
                // The check for an empty list protects front(); the pocket counts themselves are
                // tested in EachModeHasThePocketsItUses.
                if (mode == Varnel5::PLAY_MODE_BUILD && !pockets[Bonus::POCKET_SCREEN].empty())
                    EXPECT_TRUE(b.box.Inside(pockets[Bonus::POCKET_SCREEN].front().box)) << location << " " << b.name;
                placed.x = std::min(placed.x, put.x);
                placed.y = std::min(placed.y, put.y);
                right = std::max(right, put.x + put.w);
                bottom = std::max(bottom, put.y + put.h);
            }
            if (mode != Varnel5::PLAY_MODE_BUILD || pockets[Bonus::POCKET_FINAL_IMAGE].empty())
                continue;
            // The pieces put down make up the finished picture, which lies centred under them.
            Box const final = pockets[Bonus::POCKET_FINAL_IMAGE].front().box;
            // Compares the left margin with the right one: a picture from 100 to 300 with pieces
            // from 110 to 290 leaves 10 on both sides. The next line does the same for top and
            // bottom.
            EXPECT_FLOAT_EQ(placed.x - final.x, final.x + final.w - right) << location;
            EXPECT_FLOAT_EQ(placed.y - final.y, final.y + final.h - bottom) << location;
        }
    }
}

TEST_F(BonusDataTest, TheRoundsPicturesFontsAndSoundsExist)
{
    struct Picture {
        char const* id;
        char const* section;
        // The least number of frames. Frames count from 0, so a picture whose frame 4 is shown
        // needs five.
        int frames;
    } const pictures[] = {{Bonus::COMPONENT_UIBAR, SECTION_SCENE_GAME, Bonus::UIBAR_FRAME + 1},
                          {Bonus::IMAGE_UIBAR_STARS, SECTION_SCENE_GAME, Bonus::MARKER_DONE_FRAME + 1},
                          {Bonus::IMAGE_BUTTON_PLAY, SECTION_DEFAULT, 1},
                          {Bonus::IMAGE_BUTTON_ATTIC, SECTION_DEFAULT, 1},
                          {Bonus::IMAGE_BUTTON_REPLAY, SECTION_DEFAULT, 1}};
    for (auto const& p : pictures) {
        Orv2::Image* const image = manager->GetImage(p.id, p.section);
        // Ends the test on a missing picture, because the next line reads its frame count.
        ASSERT_NE(image, nullptr) << p.id << Diagnostics();
        EXPECT_GE(image->GetFrameCount(), p.frames) << p.id;
    }
    for (char const* font : {Bonus::FONT_TITLE, Bonus::FONT_ROW})
        EXPECT_NE(manager->GetResource(font, SECTION_SCENE_GAME), nullptr) << font;
    for (char const* sound : {Bonus::SOUND_PICK_UP, Bonus::SOUND_PUT_DOWN, Bonus::SOUND_REFUSED})
        EXPECT_NE(manager->GetResource(sound, SECTION_SCENE_GAME), nullptr) << sound;
    EXPECT_TRUE(Orv2::DataManager::g_Instance->GetDialogs()->HasProperty(Bonus::DIALOG_MEDIUM));
    // The bonus scenes show the round's bar, its menu button and its timer; the round removes
    // the hint buttons and their count itself.
    for (auto const& [location, modes] : ModesByScene()) {
        Orv2::PropertyNode* const scene = Orv2::DataManager::g_Instance->GetScenes()->GetNode(location);
        std::set<std::string> names;
        for (Orv2::AbstractProperty* const element : scene->GetVector("scenecomponents")->GetElements()) {
            // Comments in the scene data are elements too and have no name to read, so they are
            // passed over.
            if (!element->IsComment())
                names.insert(element->ToNode()->GetPropString("name"));
        }
        for (char const* name : {Bonus::COMPONENT_UIBAR, Bonus::BUTTON_MENU, RoundData::COMPONENT_LABEL_TIMER})
            EXPECT_TRUE(names.count(name)) << location << " " << name;
    }
}

TEST_F(BonusDataTest, TheBonusTuneLastsAWholeRound)
{
    auto const entries = ContentTest::ReadEntries();
    auto const tune = std::find_if(entries.begin(), entries.end(), [](ContentTest::Entry const& e) {
        return e.section == SECTION_MUSIC && e.id == Bonus::STREAM_LOOP;
    });
    // Must hold before the entry's file name is read below.
    ASSERT_NE(tune, entries.end());
    std::vector<std::int16_t> pcm;
    int channels = 0, rate = 0;
    std::string error;
    ASSERT_TRUE(Orv2::VorbisDecoder::DecodeAll(std::string(ORV_GENERATED_DATA_DIR) + "/" + tune->file, false, pcm,
                                               channels, rate, error))
        << error;
    // Guards the divisions below. The decoded samples of all channels lie in one list, so its size
    // is divided by the channels first: 5,292,000 samples in stereo at 44,100 Hz are 2,646,000 per
    // channel, or 60,000 ms.
    ASSERT_GT(channels * rate, 0);
    // The round plays it once, not looped.
    EXPECT_GE(pcm.size() / static_cast<std::size_t>(channels) * 1000 / static_cast<std::size_t>(rate),
              static_cast<std::size_t>(Bonus::BONUS_TIME_MS));
}
