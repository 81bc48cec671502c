/*
 * Checks that the data of the attic and the scrapbook hold together: keys and texts are there,
 * pictures fit each other pixel by pixel, and places on the screen fit as rectangles. Tests build
 * a container's key from its number and name, read places and texts through BasicProperties and
 * fetch pictures through the fixture, which gives null for a missing one, so they assert before
 * touching pixels. The keepsake test reads two text lists from the source tree instead, and the
 * console test builds the scene and the dialog from their data. Containers, rounds, slots and
 * locations count from 1, frames and vectors from 0.
 */
#include "tests/content/AtticDataNames.h"
#include "tests/content/ManifestData.h"
#include "tests/content/ScreenRect.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/ResourceFont.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

using namespace AtticData;
using ContentTest::Bounds;
using ContentTest::Rect;
using Orv2::BasicProperties;

namespace {

// Rectangles are left, top, width and height. These two split the 800 by 600 screen at
// CONSOLE_TOP: containers must stay above it, console parts below.
Rect const ATTIC_ROOM{0, 0, 800, CONSOLE_TOP};
Rect const CONSOLE{0, CONSOLE_TOP, 800, 600 - CONSOLE_TOP};
/// The attic tests the mouse against an outline at an alpha of 0.01.
int const HIT_ALPHA = 3;

std::string Number(int n) { return std::to_string(n); }

/// The data key base of container n: its number and name.
std::string ContainerBase(int n)
{
    // For container 3 this is "3_" and then the text stored under the prefix and "3". It names the
    // container's picture as it stands; the outline, place and lock keys add a suffix to it.
    return Number(n) + "_" + BasicProperties::GetString(TEXT_CONTAINER_NAME_PREFIX + Number(n));
}

class AtticDataTest : public ContentTest::ManifestData {
protected:
    Orv2::ImageFrame* Frame(std::string const& id, std::string const& section, int frame = 0) const
    {
        Orv2::Image* const image = manager->GetImage(id, section);
        // Null stands both for a picture that is not there and for one with too few frames, so one
        // assertion covers the two cases.
        return image && frame < image->GetFrameCount() ? image->GetFrame(frame) : nullptr;
    }
    int Frames(std::string const& id, std::string const& section) const
    {
        Orv2::Image* const image = manager->GetImage(id, section);
        // A missing picture counts as 0 frames, so comparing with the expected number also catches
        // absence.
        return image ? image->GetFrameCount() : 0;
    }
    bool Is(std::string const& section, std::string const& id, bool (*fits)(Orv2::ResourceObject*)) const
    {
        // The order matters: the section is asked for before it is fetched, and the resource
        // before it is handed to `fits`, so a missing name makes the answer false without a lookup
        // of something absent.
        return manager->HasSection(section) && manager->GetSection(section)->HasResource(id) &&
               fits(manager->GetSection(section)->GetResource(id));
    }
    static int Alpha(Orv2::ImageFrame const* frame, int x, int y)
    {
        // A pixel is read as four bytes, the last of them its alpha. The place is not checked
        // here: it must lie within the frame.
        return frame->GetPixelData<unsigned char>(x, y)[3];
    }
    static bool Inside(Orv2::ImageFrame const* frame, int x, int y)
    {
        return x >= 0 && y >= 0 && x < frame->GetWidth() && y < frame->GetHeight();
    }
    /// The same colour, within the tolerance, at a place of each frame.
    static bool Same(Orv2::ImageFrame const* a, int ax, int ay, Orv2::ImageFrame const* b, int bx, int by,
                     int tolerance)
    {
        unsigned char const* const p = a->GetPixelData<unsigned char>(ax, ay);
        unsigned char const* const q = b->GetPixelData<unsigned char>(bx, by);
        // Alpha is compared along with the colour, so the same colour at another opacity does not
        // match. A difference equal to the tolerance still passes: at 3, the values 100 and 103
        // match, 100 and 104 do not.
        for (int i = 0; i < 4; ++i)
            if (std::abs(p[i] - q[i]) > tolerance)
                return false;
        return true;
    }
    /// A pixel within `reach` of the picture's edge or of a pixel that is not opaque.
    static bool NearClear(Orv2::ImageFrame const* frame, int x, int y, int reach)
    {
        // The square searched is 2 * reach + 1 pixels wide, 5 by 5 for a reach of 2. Places
        // outside the frame count as clear, so a picture filled to its border still has an edge;
        // Inside must be asked first to keep Alpha within the frame.
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (!Inside(frame, x + dx, y + dy) || Alpha(frame, x + dx, y + dy) < 255)
                    return true;
        return false;
    }
    /// The container's place in the attic.
    static std::pair<int, int> Place(std::string const& base)
    {
        return {BasicProperties::GetInteger(base + CONST_X_SUFFIX), BasicProperties::GetInteger(base + CONST_Y_SUFFIX)};
    }

    Rect ContainerRect(int n) const
    {
        std::string const base = ContainerBase(n);
        Orv2::ImageFrame* const frame = Frame(base, SECTION_SCENE_ATTIC);
        // Without a picture the width and height are 0, and the rectangle shrinks to a point at
        // the container's place.
        return {static_cast<float>(BasicProperties::GetInteger(base + CONST_X_SUFFIX)),
                static_cast<float>(BasicProperties::GetInteger(base + CONST_Y_SUFFIX)),
                frame ? static_cast<float>(frame->GetWidth()) : 0, frame ? static_cast<float>(frame->GetHeight()) : 0};
    }
};

/// The story rounds and bonus entries of the round table, by container, read as the attic
/// reads them: characters 0 to 2 the identifier, character 4 the digit.
struct Entry {
    std::string identifier;
    int digit = 0;
};

// "abc_2" gives "abc" and 2. A text too short to have a digit gives -1, and a character that is no
// digit gives a number outside 0 to 9 ('A' gives 17), so the callers' range checks turn both away.
Entry Parse(std::string const& text) { return {text.substr(0, 3), text.size() > 4 ? text[4] - '0' : -1}; }

/// The emoji the rooms' findable items are drawn from.
std::set<unsigned> CatalogueEmoji()
{
    // A file that cannot be opened yields an empty set, not an error, which is why the caller
    // first asserts that the set is not empty.
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/tools/content/input/catalogue.txt");
    std::set<unsigned> codes;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, source, code;
        // A row is an identifier, a source and a hexadecimal code. Rows with fewer fields, rows
        // starting with # and rows from other sources are passed over. The code is kept as a
        // number, so upper or lower case makes no difference when it is looked up.
        if (fields >> id >> source >> code && id[0] != '#' && source == "emoji")
            codes.insert(static_cast<unsigned>(std::stoul(code, nullptr, 16)));
    }
    return codes;
}

} // namespace

TEST_F(AtticDataTest, TheRoundTableHoldsEverySixtyStoryRoundsOnceInTheirOrderAndABonusRoundPerContainer)
{
    // Keyed by the whole text of an entry, with its container as the value: the key finds rounds
    // listed twice, the value serves the check of their order further down.
    std::map<std::string, int> containerOfRound;
    for (int c = 1; c <= NUM_STORY_CONTAINERS; ++c) {
        for (int r = 1; r <= NUM_SLOTS; ++r) {
            std::string const key = Number(c) + "_" + Number(r);
            ASSERT_TRUE(BasicProperties::HasString(key)) << key;
            std::string const text = BasicProperties::GetString(key);
            Entry const entry = Parse(text);
            int const location = Varnel5::GetLocationNumber(entry.identifier);
            EXPECT_EQ(text.size(), 5u) << key << " \"" << text << "\"";
            EXPECT_EQ(text[3], '_') << key;
            EXPECT_TRUE(location >= 1 && location <= NUM_STORY_LOCATIONS) << key << " \"" << text << "\"";
            EXPECT_TRUE(entry.digit >= 1 && entry.digit <= NUM_ROUNDS_PER_LOCATION) << key << " \"" << text << "\"";
            // emplace leaves a text already in the map as it is and returns false, so the second
            // container to list a round is the one reported.
            EXPECT_TRUE(containerOfRound.emplace(text, c).second) << text << " is played twice";
        }
        std::string const bonusKey = Number(c) + "_" + Number(BONUS_ENTRY);
        ASSERT_TRUE(BasicProperties::HasString(bonusKey)) << bonusKey;
        // A bonus entry is spelt like a story round but read differently: its identifier must
        // belong to a scene numbered above the story locations, and its digit is a play mode, not
        // a round number.
        Entry const bonus = Parse(BasicProperties::GetString(bonusKey));
        int const scene = Varnel5::GetLocationNumber(bonus.identifier);
        // The last bonus scene is the story's final game, which no container offers.
        EXPECT_TRUE(scene > NUM_STORY_LOCATIONS && scene < NUM_LOCATIONS) << bonusKey;
        EXPECT_TRUE(bonus.digit >= Varnel5::PLAY_MODE_BUILD && bonus.digit <= Varnel5::PLAY_MODE_MOVE) << bonusKey;
    }
    // Duplicates never enter the map. With the entries in range, as many texts as there are rounds
    // therefore means that none is missing.
    EXPECT_EQ(containerOfRound.size(), static_cast<std::size_t>(NUM_STORY_LOCATIONS * NUM_ROUNDS_PER_LOCATION));
    // A location's rounds come in their order: none in an earlier container than the one before it.
    for (auto const& [round, container] : containerOfRound) {
        Entry const entry = Parse(round);
        if (entry.digit > 1) {
            // Comparing a round with the one just before it is enough, since the comparisons
            // chain: round 3 against 2, and 2 against 1. Equal containers pass, so rounds of one
            // location may share a container.
            auto const before = containerOfRound.find(entry.identifier + "_" + Number(entry.digit - 1));
            ASSERT_NE(before, containerOfRound.end()) << round;
            EXPECT_LE(before->second, container) << round;
        }
    }
    EXPECT_FALSE(BasicProperties::HasString(Number(NUM_CONTAINERS) + "_1")) << "the last container holds no rounds";
}

TEST_F(AtticDataTest, EachContainerStandsInTheAtticApartFromTheOthersWithItsOutlineAndLockOverIt)
{
    std::vector<Rect> placed;
    for (int n = 1; n <= NUM_CONTAINERS; ++n) {
        std::string const base = ContainerBase(n);
        ASSERT_FALSE(BasicProperties::GetString(TEXT_CONTAINER_NAME_PREFIX + Number(n)).empty()) << n;
        EXPECT_EQ(Frames(base, SECTION_SCENE_ATTIC), 2) << base << ": closed and open" << Diagnostics();
        Rect const container = ContainerRect(n);
        EXPECT_TRUE(container.Inside(ATTIC_ROOM)) << base;
        // Comparing with the containers already placed meets each pair once. Index 0 holds
        // container 1, hence the + 1 in the message.
        for (std::size_t other = 0; other < placed.size(); ++other)
            EXPECT_FALSE(container.Overlaps(placed[other])) << base << " and container " << other + 1;
        placed.push_back(container);

        Orv2::ImageFrame* const outline = Frame(base + IMAGE_OUTLINE_SUFFIX, SECTION_SCENE_ATTIC);
        ASSERT_NE(outline, nullptr) << base << IMAGE_OUTLINE_SUFFIX;
        // The outline has a place of its own, so its box is worked out separately. Here it only
        // has to enclose the container's box; whether its pixels cover the container is a matter
        // for the next test.
        Rect const around{static_cast<float>(BasicProperties::GetInteger(base + CONST_OUTLINE_X_SUFFIX)),
                          static_cast<float>(BasicProperties::GetInteger(base + CONST_OUTLINE_Y_SUFFIX)),
                          static_cast<float>(outline->GetWidth()), static_cast<float>(outline->GetHeight())};
        EXPECT_TRUE(container.Inside(around)) << base;
        float const lockX = BasicProperties::GetFloat(base + CONST_LOCK_X_SUFFIX);
        float const lockY = BasicProperties::GetFloat(base + CONST_LOCK_Y_SUFFIX);
        // A rectangle of no size tests the lock's centre alone, so the lock's picture may stick
        // out over the container's border.
        EXPECT_TRUE((Rect{lockX, lockY, 0, 0}.Inside(container))) << base << " lock at " << lockX << ", " << lockY;
    }
}

TEST_F(AtticDataTest, AnOutlineGlowsAroundItsClosedContainerAndTakesTheMouseOverAllOfIt)
{
    // 0.01 of 255 is 2.55, so 3 is the lowest whole alpha at which the outline takes the mouse.
    int const hitAlpha = HIT_ALPHA;
    for (int n = 1; n <= NUM_CONTAINERS; ++n) {
        std::string const base = ContainerBase(n);
        Orv2::ImageFrame* const closed = Frame(base, SECTION_SCENE_ATTIC, 0);
        Orv2::ImageFrame* const outline = Frame(base + IMAGE_OUTLINE_SUFFIX, SECTION_SCENE_ATTIC);
        ASSERT_TRUE(closed && outline) << base << Diagnostics();
        // Turns a pixel of the container into one of the outline. With the container at x = 100
        // and its outline at x = 90, dx is 10, and the container's column 0 lies under the
        // outline's column 10.
        int const dx = BasicProperties::GetInteger(base + CONST_X_SUFFIX) -
                       BasicProperties::GetInteger(base + CONST_OUTLINE_X_SUFFIX);
        int const dy = BasicProperties::GetInteger(base + CONST_Y_SUFFIX) -
                       BasicProperties::GetInteger(base + CONST_OUTLINE_Y_SUFFIX);
        // `uncovered` finds holes where the player would point at the container and hit nothing.
        // The other two guard against outlines that pass that check trivially: `clear` rules out a
        // solid block, `glowing` one too faint to see.
        int uncovered = 0, clear = 0, glowing = 0;
        for (int y = 0; y < closed->GetHeight(); ++y)
            for (int x = 0; x < closed->GetWidth(); ++x)
                uncovered += Alpha(closed, x, y) > 0 && Alpha(outline, x + dx, y + dy) < hitAlpha;
        for (int y = 0; y < outline->GetHeight(); ++y) {
            for (int x = 0; x < outline->GetWidth(); ++x) {
                clear += Alpha(outline, x, y) == 0;
                glowing += Alpha(outline, x, y) > 200;
            }
        }
        EXPECT_EQ(uncovered, 0) << base << ": pixels of the container the outline would not catch";
        EXPECT_GT(clear, 0) << base << ": the outline has no shape";
        EXPECT_GT(glowing, 0) << base << ": the outline never shows";
    }
}

TEST_F(AtticDataTest, NoContainersPicturesOrOutlineReachIntoAnothers)
{
    // The attic lights the first outline found under the mouse, and an open container stands
    // over the room: a container or outline reaching into another's would take its mouse or
    // hide its shape.
    int const width = 800, height = 600;
    // One cell for each screen pixel, row after row, holding the number of the container that
    // claimed it last, or 0 for none. The pixel at x = 10, y = 2 is cell 2 * 800 + 10 = 1610.
    std::vector<int> owner(static_cast<std::size_t>(width * height), 0);
    std::map<std::pair<int, int>, int> shared;
    // `least` is the alpha from which a pixel counts as taken. Places are on the screen, and
    // pixels that fall outside it are skipped, as they have no cell.
    auto claim = [&](int n, Orv2::ImageFrame const* frame, int left, int top, int least) {
        for (int y = 0; y < frame->GetHeight(); ++y) {
            for (int x = 0; x < frame->GetWidth(); ++x) {
                int const sx = left + x, sy = top + y;
                if (Alpha(frame, x, y) < least || sx < 0 || sy < 0 || sx >= width || sy >= height)
                    continue;
                int& o = owner[static_cast<std::size_t>(sy * width + sx)];
                // A container may cover its own pixels again with its open picture and its
                // outline. Since the cell then passes to the newcomer, its later pictures do not
                // count the same clash a second time.
                if (o != 0 && o != n)
                    ++shared[{o, n}];
                o = n;
            }
        }
    };
    for (int n = 1; n <= NUM_CONTAINERS; ++n) {
        std::string const base = ContainerBase(n);
        Orv2::ImageFrame* const closed = Frame(base, SECTION_SCENE_ATTIC, 0);
        Orv2::ImageFrame* const open = Frame(base, SECTION_SCENE_ATTIC, 1);
        Orv2::ImageFrame* const outline = Frame(base + IMAGE_OUTLINE_SUFFIX, SECTION_SCENE_ATTIC);
        ASSERT_TRUE(closed && open && outline) << base << Diagnostics();
        auto const [x, y] = Place(base);
        // Pictures claim a pixel at the faintest alpha, since they would be seen there. The
        // outline claims from HIT_ALPHA up, where it starts to take the mouse.
        claim(n, closed, x, y, 1);
        claim(n, open, x, y, 1);
        claim(n, outline, BasicProperties::GetInteger(base + CONST_OUTLINE_X_SUFFIX),
              BasicProperties::GetInteger(base + CONST_OUTLINE_Y_SUFFIX), HIT_ALPHA);
    }
    // Clashes are gathered by pair and reported here, so two overlapping containers give one
    // failure with a pixel count instead of one for each pixel.
    for (auto const& [pair, pixels] : shared)
        ADD_FAILURE() << "containers " << pair.first << " and " << pair.second << " share " << pixels
                      << " pixels of their pictures or outlines";
}

TEST_F(AtticDataTest, EachContainersOpenPictureDiffersFromItsClosedOneAndCoversIt)
{
    // The open container is shown over the room's picture of it closed under dust.
    int const slack = 8, changedBy = 40;
    // Of the pixels shown in either picture, more than this share must differ by over 40 in some
    // channel: with 1000 shown, at least 151.
    double const leastChanged = 0.15;
    for (int n = 1; n <= NUM_CONTAINERS; ++n) {
        std::string const base = ContainerBase(n);
        Orv2::ImageFrame* const closed = Frame(base, SECTION_SCENE_ATTIC, 0);
        Orv2::ImageFrame* const open = Frame(base, SECTION_SCENE_ATTIC, 1);
        ASSERT_TRUE(closed && open) << base << Diagnostics();
        int uncovered = 0, changed = 0, shown = 0;
        for (int y = 0; y < closed->GetHeight(); ++y) {
            for (int x = 0; x < closed->GetWidth(); ++x) {
                // The open picture may be up to `slack` fainter than the closed one: over a closed
                // alpha of 255, 247 still covers and 246 does not.
                uncovered += Alpha(open, x, y) + slack < Alpha(closed, x, y);
                // Pixels clear in both pictures are left out, or a wide empty margin would water
                // down the share that changed.
                if (Alpha(open, x, y) == 0 && Alpha(closed, x, y) == 0)
                    continue;
                ++shown;
                changed += !Same(open, x, y, closed, x, y, changedBy);
            }
        }
        EXPECT_EQ(uncovered, 0) << base << ": pixels of the closed container the open one leaves showing";
        // The comparison is strict, so a container with nothing to show in either picture fails
        // here as well, at 0 against 0.
        EXPECT_GT(changed, shown * leastChanged) << base << " looks the same open and closed";
    }
}

TEST_F(AtticDataTest, TheRoomShowsEachContainerClosedInItsPlacePartlyUnderDustWithItsEdgeBare)
{
    // Until the player reaches a container its sprite is hidden and the room shows it: its
    // own closed picture, a dust sheet over part of it. Nothing the room lays over it may
    // cover its edge, the shape the player sees and the mouse is tested against.
    int const edge = 2, tolerance = 3;
    double const leastBare = 0.3, mostBare = 0.85;
    Orv2::ImageFrame* const room = Frame(IMAGE_ATTIC_ROOM, SECTION_SCENE_ATTIC);
    ASSERT_NE(room, nullptr) << Diagnostics();
    for (int n = 1; n <= NUM_CONTAINERS; ++n) {
        std::string const base = ContainerBase(n);
        Orv2::ImageFrame* const closed = Frame(base, SECTION_SCENE_ATTIC, 0);
        ASSERT_NE(closed, nullptr) << base;
        auto const [left, top] = Place(base);
        int rim = 0, rimCovered = 0, opaque = 0, bare = 0;
        for (int y = 0; y < closed->GetHeight(); ++y) {
            for (int x = 0; x < closed->GetWidth(); ++x) {
                // Where the closed picture is not fully opaque the room behind it mixes in, so its
                // colour there cannot be expected to match.
                if (Alpha(closed, x, y) < 255)
                    continue;
                // A pixel beyond the room's picture counts as not the same. Inside comes first
                // because Same reads without checking the place.
                bool const same = Inside(room, left + x, top + y) && Same(room, left + x, top + y, closed, x, y, tolerance);
                ++opaque;
                bare += same;
                // Edge pixels count towards both figures: towards `bare` when they match, and
                // towards `rimCovered` when they do not. Dust further in lowers only the share.
                if (NearClear(closed, x, y, edge)) {
                    ++rim;
                    rimCovered += !same;
                }
            }
        }
        // This also protects the division below: an edge pixel is an opaque one, so `opaque` is
        // above 0 from here on.
        ASSERT_GT(rim, 0) << base;
        EXPECT_EQ(rimCovered, 0) << base << ": pixels of its edge, of " << rim << ", that the room covers";
        double const share = static_cast<double>(bare) / opaque;
        // Between 30 and 85 percent of the opaque pixels must match: enough to recognise the
        // container, with at least 15 percent hidden by the sheet. Of 1000 pixels, 300 to 850 may
        // be bare.
        EXPECT_GE(share, leastBare) << base << " hardly shows as itself";
        EXPECT_LE(share, mostBare) << base << " shows no dust";
    }
}

TEST_F(AtticDataTest, ThePicturesFontsAndSoundsOfTheAtticAreThereWithTheirFrames)
{
    // The frame counts must match exactly. The completed star is looked up in the default section,
    // the other pictures in the attic's own.
    const struct {
        std::string section, id;
        int frames;
    } pictures[] = {
        {SECTION_SCENE_ATTIC, IMAGE_LOCK, 1},
        {SECTION_SCENE_ATTIC, IMAGE_CONTAINER_SPARKLE, 1},
        {SECTION_SCENE_ATTIC, IMAGE_DUST_CLOUD, 1},
        {SECTION_SCENE_ATTIC, IMAGE_SMALL_KEEPSAKE_BACK, 4},
        {SECTION_SCENE_ATTIC, IMAGE_BIG_KEEPSAKE_BACK, 4},
        {SECTION_SCENE_ATTIC, IMAGE_TITLE_SEPARATOR, 1},
        {Orv2::SECTION_DEFAULT, IMAGE_COMPLETED_STAR_OVERLAY, 3},
    };
    for (auto const& p : pictures)
        EXPECT_EQ(Frames(p.id, p.section), p.frames) << p.section << "/" << p.id << Diagnostics();
    // Key 0 opens the first container; keys 1 to 16 are also the appendix's.
    for (int k = 0; k <= NUM_CONTAINERS; ++k)
        EXPECT_EQ(Frames(IMAGE_BONUS_KEY_PREFIX + Number(k), SECTION_SCENE_ATTIC), 1) << k;
    // These lambdas capture nothing, so they turn into the plain function pointer Is takes. Each
    // passes when the cast to its resource type succeeds, so a sound stored under a font's name
    // fails.
    auto const font = [](Orv2::ResourceObject* o) { return Orv2::CheckCast<Orv2::ResourceFont>(o) != nullptr; };
    auto const sound = [](Orv2::ResourceObject* o) { return Orv2::CheckCast<Orv2::ResourceSound>(o) != nullptr; };
    auto const stream = [](Orv2::ResourceObject* o) { return Orv2::CheckCast<Orv2::ResourceStream>(o) != nullptr; };
    // The page title belongs to the book, but its font is kept in the attic's section, unlike the
    // font of the appendix's subtitles checked below.
    for (char const* id : {FONT_ATTIC_TITLE, FONT_ATTIC_ROUND, FONT_PAGE_TITLE})
        EXPECT_TRUE(Is(SECTION_SCENE_ATTIC, id, font)) << id;
    EXPECT_TRUE(Is(SECTION_DIALOG_SCRAPBOOK, FONT_APPENDIX_SUBTITLES, font));
    for (char const* id : ATTIC_SOUNDS)
        EXPECT_TRUE(Is(SECTION_SCENE_ATTIC, id, sound)) << id;
    for (char const* id : SCRAPBOOK_SOUNDS)
        EXPECT_TRUE(Is(SECTION_DIALOG_SCRAPBOOK, id, sound)) << id;
    EXPECT_TRUE(Is(SECTION_MUSIC, STREAM_WIND_LOOP, stream));
    for (char const* text : ATTIC_TEXTS)
        EXPECT_FALSE(BasicProperties::GetString(text).empty()) << text;
}

TEST_F(AtticDataTest, EveryRoundHasItsKeepsakeInTwoSizesItsTitleAndItsStory)
{
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        // Locations count from 1 and the array of identifiers from 0, hence the - 1.
        std::string const id = Varnel5::g_LocationIdentifers[location - 1];
        EXPECT_FALSE(BasicProperties::GetString(Number(location) + TEXT_LOCATION_NAME_SUFFIX).empty()) << location;
        for (int r = 1; r <= NUM_ROUNDS_PER_LOCATION; ++r) {
            std::string const picture = IMAGE_KEEPSAKE_PREFIX + id + "_" + Number(r);
            Orv2::ImageFrame* const large = Frame(picture, SECTION_SCENE_ATTIC);
            Orv2::ImageFrame* const small = Frame(picture + IMAGE_KEEPSAKE_SMALL_SUFFIX, SECTION_SCENE_ATTIC);
            ASSERT_TRUE(large && small) << picture << Diagnostics();
            EXPECT_LT(small->GetWidth(), large->GetWidth()) << picture;
            // The title's key starts with the location's number, the story's with its identifier.
            // For location 2, round 3, that is "2_3" and the title suffix, against the identifier,
            // "_3" and the story suffix.
            EXPECT_TRUE(BasicProperties::HasString(Number(location) + "_" + Number(r) + TEXT_ROUND_TITLE_SUFFIX))
                << picture;
            EXPECT_TRUE(BasicProperties::HasString(id + "_" + Number(r) + TEXT_STORY_SUFFIX)) << picture;
        }
    }
}

TEST_F(AtticDataTest, EveryKeepsakeHasAShapeOfItsOwnForTheScrapbooksSilhouette)
{
    // The scrapbook shows a keepsake not won yet as a brown shape of its alpha: a picture on
    // an opaque tile would show every missing keepsake as the same square.
    double const mostCovered = 0.85;
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        for (int r = 1; r <= NUM_ROUNDS_PER_LOCATION; ++r) {
            std::string const picture =
                IMAGE_KEEPSAKE_PREFIX + std::string(Varnel5::g_LocationIdentifers[location - 1]) + "_" + Number(r);
            Orv2::ImageFrame* const frame = Frame(picture, SECTION_SCENE_ATTIC);
            ASSERT_NE(frame, nullptr) << picture;
            int covered = 0;
            for (int y = 0; y < frame->GetHeight(); ++y)
                for (int x = 0; x < frame->GetWidth(); ++x)
                    covered += Alpha(frame, x, y) > 0;
            // Any alpha above 0 counts as covered. A picture of 100 by 100 pixels must have from
            // 1501 to 8499 of them: more would look like a tile, fewer would hardly make a shape.
            double const share = static_cast<double>(covered) / (frame->GetWidth() * frame->GetHeight());
            EXPECT_LT(share, mostCovered) << picture;
            EXPECT_GT(share, 0.15) << picture << " is hardly there";
        }
    }
}

TEST_F(AtticDataTest, NoKeepsakeIsAThingTheRoomsHideOrAnotherKeepsake)
{
    std::set<unsigned> const items = CatalogueEmoji();
    // Against an empty set of items the lookups below would find nothing and pass without having
    // compared a thing.
    ASSERT_FALSE(items.empty());
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/tools/content/input/keepsakes.txt");
    std::set<unsigned> keepsakes;
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string location, round, emoji;
        if (!(fields >> location >> round >> emoji) || location[0] == '#')
            continue;
        // Both lists are compared by code point, read as hexadecimal, so the way a code is written
        // does not hide a match.
        unsigned const code = static_cast<unsigned>(std::stoul(emoji, nullptr, 16));
        ++rows;
        EXPECT_EQ(items.count(code), 0u) << location << " " << round << ": " << emoji << " is a findable item";
        EXPECT_TRUE(keepsakes.insert(code).second) << location << " " << round << ": " << emoji << " twice";
    }
    // Repeated emoji are counted as rows too, so this tells whether the list is complete, apart
    // from the failures above. It also catches a file that could not be read, with 0 rows.
    EXPECT_EQ(rows, NUM_STORY_LOCATIONS * NUM_ROUNDS_PER_LOCATION);
}

TEST_F(AtticDataTest, TheConsoleHoldsItsButtonsTitlesAndSlotsApartInTheStripTheDimLeavesClear)
{
    EXPECT_EQ(SceneType(SCENE_ATTIC), TYPE_SCENE_ATTIC);
    Orv2::SmartPtr<Orv2::Scene> const attic = BuildScene(SCENE_ATTIC);
    ASSERT_NE(attic, nullptr);
    // Collects what is visible together on the console, in a fixed order: three buttons, the
    // title, its separator, the round's title, then the slots. The overlap checks at the end rely
    // on the slots coming last.
    std::vector<Rect> taken;
    for (char const* name : CONSOLE_BUTTONS) {
        auto* const button = Orv2::CheckCast<Orv2::Button>(attic->GetChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->GetImage(), nullptr) << name << Diagnostics();
        EXPECT_EQ(button->GetImage()->GetFrameCount(), 4) << name;
        Rect const r = Bounds(button);
        EXPECT_TRUE(r.Inside(CONSOLE)) << name;
        // Play and bonus take turns in one place; Play Again shows only while the book is open,
        // which hides the scrapbook button, and takes that button's place.
        if (std::string(name) != Attic::BUTTON_REPLAY && std::string(name) != Attic::BUTTON_PLAYBONUSGAME)
            taken.push_back(r);
    }
    // The open book, and the tabs that stick out of it, leave Play Again clear.
    Orv2::SmartPtr<Orv2::Dialog> const book(
        new Orv2::Dialog(Orv2::DataManager::g_Instance->GetDialogs()->GetNode(DIALOG_SCRAPBOOK)));
    // The dialog must stand where the attic puts it before its parts are measured, or ToGlobal
    // would give places for a book somewhere else.
    book->SetLocation(DIALOG_X, DIALOG_Y);
    Rect const replay = Bounds(Orv2::CheckCast<Orv2::Sprite>(attic->GetChild(Attic::BUTTON_REPLAY, true)));
    // A work list that grows while it is walked: each node appends its children, so the whole tree
    // is visited. The loop goes by index because push_back may move the vector's storage and leave
    // iterators dangling.
    std::vector<Orv2::GameNode*> parts = {book};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (Orv2::GameNode* child = parts[i]->GetFirstChild(); child; child = child->GetNextSibling())
            parts.push_back(child);
        // Nodes that are not sprites have no rectangle to compare. Their children were added
        // before this point, so sprites beneath them are still checked.
        auto const* const part = Orv2::CheckCast<Orv2::Sprite>(parts[i]);
        if (!part)
            continue;
        // The two opposite corners are taken to screen coordinates, and their difference gives the
        // size, so offsets of the parents are included.
        Orv2::Point_t<float> const from = part->ToGlobal(0, 0);
        Orv2::Point_t<float> const to = part->ToGlobal(part->GetWidth(), part->GetHeight());
        EXPECT_FALSE(replay.Overlaps({from.x, from.y, to.x - from.x, to.y - from.y}))
            << "Play Again lies under " << (part == book ? std::string("the book") : part->GetName());
    }
    // The titles: 200 x 30 labels anchored at their top centre, the separator under the first.
    float const titleW = 200, titleH = 30;
    // The constant is the label's centre, so half the width comes off: at x = 400 the label spans
    // 300 to 500. The top is used as it stands.
    taken.push_back({BasicProperties::GetFloat(CONST_TITLE_X) - titleW / 2, BasicProperties::GetFloat(CONST_TITLE_Y),
                     titleW, titleH});
    Orv2::ImageFrame* const separator = Frame(IMAGE_TITLE_SEPARATOR, SECTION_SCENE_ATTIC);
    ASSERT_NE(separator, nullptr);
    // Unlike the titles, the separator is placed by its top left corner, so nothing is subtracted.
    taken.push_back(
        {BasicProperties::GetFloat(CONST_TITLE_SEPARATOR_X), BasicProperties::GetFloat(CONST_TITLE_SEPARATOR_Y),
            static_cast<float>(separator->GetWidth()), static_cast<float>(separator->GetHeight())});
    taken.push_back({BasicProperties::GetFloat(CONST_ROUND_TITLE_X) - titleW / 2,
                     BasicProperties::GetFloat(CONST_ROUND_TITLE_Y), titleW, titleH});
    // A slot shows its small button, the selected one its big one over its neighbours' edges.
    Orv2::ImageFrame* const small = Frame(IMAGE_SMALL_KEEPSAKE_BACK, SECTION_SCENE_ATTIC);
    Orv2::ImageFrame* const big = Frame(IMAGE_BIG_KEEPSAKE_BACK, SECTION_SCENE_ATTIC);
    ASSERT_TRUE(small && big);
    std::vector<Rect> bigs;
    for (int s = 1; s <= NUM_SLOTS; ++s) {
        float const x = BasicProperties::GetFloat(CONST_SLOT_PREFIX + Number(s) + CONST_X_SUFFIX);
        float const y = BasicProperties::GetFloat(CONST_SLOT_PREFIX + Number(s) + CONST_Y_SUFFIX);
        float const w = static_cast<float>(small->GetWidth()), h = static_cast<float>(small->GetHeight());
        // Slot constants give centres, so half the size comes off both ways: a button 60 wide at x
        // = 200 starts at 170.
        taken.push_back({x - w / 2, y - h / 2, w, h});
        // Big buttons share the centres of the small ones. They are kept out of `taken` because
        // they may lie over neighbouring slots, which the pairwise check would report.
        bigs.push_back({x - big->GetWidth() / 2.0f, y - big->GetHeight() / 2.0f, static_cast<float>(big->GetWidth()),
                        static_cast<float>(big->GetHeight())});
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_TRUE(taken[i].Inside(CONSOLE)) << "console part " << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(taken[i].Overlaps(taken[j])) << "console parts " << j << " and " << i;
    }
    // Three buttons, two titles and the separator come before the slots, so this is 6. Big buttons
    // are held against those six parts only, and must also stay within the console.
    std::size_t const slotsFrom = taken.size() - NUM_SLOTS;
    for (std::size_t s = 0; s < bigs.size(); ++s) {
        EXPECT_TRUE(bigs[s].Inside(CONSOLE)) << "big slot " << s + 1;
        for (std::size_t j = 0; j < slotsFrom; ++j)
            EXPECT_FALSE(bigs[s].Overlaps(taken[j])) << "big slot " << s + 1 << " and console part " << j;
    }
}
