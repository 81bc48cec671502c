/*
 * Checks that the resources named for the rounds and the blitz scenes exist, are of the expected
 * kind and, for pictures, have the expected frames. Lookups by kind go through one helper that
 * gives null for a missing section, a missing id and a wrong kind alike, so one null check covers
 * all three. The list of pictures is put together while the test runs, because trophies and
 * locations add entries of their own. The last test decodes each location's stinger to measure how
 * long it plays.
 */
#include "tests/content/ManifestData.h"
#include "tests/content/RoundDataNames.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/ResourceFont.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"
#include "engine/sound/VorbisDecoder.h"

#include <string>
#include <vector>

using namespace RoundData;

namespace {

// Adds a lookup by kind to the manifest fixture, so that an id registered as the wrong sort of
// resource fails just as a missing one does.
class RoundResources : public ContentTest::ManifestData {
protected:
    /// The resource of that kind ("Image", "Font", "Sound" or "Stream"), or null.
    Orv2::ResourceObject* Find(std::string const& section, std::string const& id, std::string const& kind) const
    {
        // The section is asked for before it is fetched, since the result of GetSection is used at
        // once to look for the id.
        if (!manager->HasSection(section) || !manager->GetSection(section)->HasResource(id))
            return nullptr;
        Orv2::ResourceObject* const object = manager->GetSection(section)->GetResource(id);
        // The kind is matched by its exact spelling and then by the object's class. A kind other
        // than these four fits nothing and gives null.
        bool const fits = (kind == "Image" && Orv2::CheckCast<Orv2::ResourceImage>(object)) ||
                          (kind == "Font" && Orv2::CheckCast<Orv2::ResourceFont>(object)) ||
                          (kind == "Sound" && Orv2::CheckCast<Orv2::ResourceSound>(object)) ||
                          (kind == "Stream" && Orv2::CheckCast<Orv2::ResourceStream>(object));
        return fits ? object : nullptr;
    }
};

// One expected picture: where it is registered and the exact number of frames it must have.
struct Picture {
    std::string section;
    std::string id;
    int frames;
};

/// Every picture these scenes read, with the frames they show.
std::vector<Picture> Pictures()
{
    // The frame counts matter because code picks frames by number: a sheet with one frame too few
    // would leave the last look without a picture.
    std::vector<Picture> pictures = {
        {SECTION_DEFAULT, IMAGE_STAR_OVERLAY, 3},         // bronze, silver, gold
        {SECTION_DEFAULT, IMAGE_BUTTON_PLAY, 4},          // a button's four looks
        {SECTION_DEFAULT, IMAGE_BUTTON_REPLAY, 4},
        {SECTION_DEFAULT, IMAGE_BUTTON_ATTIC, 4},
        {SECTION_DEFAULT, IMAGE_BLITZ_WATCH, 1},
        {SECTION_DEFAULT, IMAGE_TRANSITION_ORNAMENT, 1},
        {SECTION_SCENE_GAME, IMAGE_UIBAR_LOWTIME, 1},
        {SECTION_SCENE_GAME, IMAGE_CAMERA_FLASH, 1},
        {SECTION_SCENE_GAME, IMAGE_UIBAR_STARS, 6},       // open, open in the star zone, served, three bursts
        {SECTION_SCENE_GAME, IMAGE_BLITZ_ITEMCOUNT_BOX, 1},
        {SECTION_SCENE_GAME, IMAGE_REQUEST_BUBBLE, 10},   // thermometer stages 0 to 8, 4 also plain; 9 the hint
        {SECTION_BLITZ, IMAGE_BLITZ_WINDOW, 1},
        {SECTION_BLITZ, IMAGE_BLITZ_BEST_TIME_BOX, 2},    // locked, unlocked
        {SECTION_BLITZ, IMAGE_BLITZ_ICON, NUM_STORY_LOCATIONS + 1},  // each location, then the unknown one
        {SECTION_BLITZ, IMAGE_BLITZ_LOCK, 1},
        {SECTION_BLITZ, IMAGE_BLITZ_STAR, 4},             // none, bronze, silver, gold
    };
    // Trophy ids end in a number from 0, unlike the locations below, which count from 1.
    for (int trophy = 0; trophy < NUM_TROPHIES; ++trophy)
        pictures.push_back({SECTION_DEFAULT, IMAGE_TROPHY_PREFIX + std::to_string(trophy), 1});
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        // Collectables are named after the location's identifier, while the level buttons and
        // switches use its number, so one pass needs both forms.
        pictures.push_back({SECTION_DEFAULT, IMAGE_COLLECTABLE_PREFIX + std::string(Varnel5::g_LocationIdentifers[location - 1]), 1});
        pictures.push_back({SECTION_BLITZ, IMAGE_LEVEL_BUTTON_PREFIX + std::to_string(location), 4});
        // Level switches of a radio group: four looks unchecked, four checked.
        pictures.push_back({SECTION_BLITZ, IMAGE_LEVEL_SWITCH_PREFIX + std::to_string(location), 8});
    }
    return pictures;
}

} // namespace

TEST_F(RoundResources, EveryPictureTheRoundsAndTheBlitzScenesReadHasItsFrames)
{
    for (Picture const& p : Pictures()) {
        // The resource's kind is checked first, so that a wrong registration is reported apart
        // from a picture that fails to load.
        ASSERT_NE(Find(p.section, p.id, "Image"), nullptr) << p.section << "/" << p.id;
        Orv2::Image* const image = manager->GetImage(p.id, p.section);
        ASSERT_NE(image, nullptr) << p.id << Diagnostics();
        EXPECT_EQ(image->GetFrameCount(), p.frames) << p.id;
        // Frames are compared with frame 0, so the loop starts at 1 and does nothing for a
        // single-frame picture. Equal sizes keep a sprite from changing its size when its frame
        // changes.
        for (int i = 1; i < image->GetFrameCount(); ++i) {
            EXPECT_EQ(image->GetFrame(i)->GetWidth(), image->GetFrame(0)->GetWidth()) << p.id << " frame " << i;
            EXPECT_EQ(image->GetFrame(i)->GetHeight(), image->GetFrame(0)->GetHeight()) << p.id << " frame " << i;
        }
    }
    // The sparkle is kept out of the table because its number of frames is not fixed here; more
    // than one is enough.
    Orv2::Image* const sparkle = manager->GetImage(IMAGE_HINT_SPARKLE, SECTION_DEFAULT);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_GT(sparkle->GetFrameCount(), 1) << "the sparkle loops through its frames";
}

// Uses EXPECT throughout, so one run lists every resource that is missing or of the wrong kind.
TEST_F(RoundResources, EveryFontSoundAndStreamTheyReadIsOfItsKind)
{
    const struct {
        std::string section, id, kind;
    } named[] = {
        {SECTION_DEFAULT, FONT_REQUEST, "Font"},
        {SECTION_DEFAULT, FONT_TITLE_CARD, "Font"},
        {SECTION_SCENE_GAME, FONT_BLACK_NUMERIC, "Font"},
        {SECTION_BLITZ, FONT_BLITZ_BEST_TIME, "Font"},
        {SECTION_BLITZ, FONT_COLOURABLE, "Font"},
        {SECTION_SCENE_GAME, SOUND_CLOCK_10_SECONDS, "Sound"},
        {SECTION_SCENE_GAME, SOUND_CLOCK_EXPIRE, "Sound"},
        {SECTION_SCENE_GAME, SOUND_CURSOR_NEG, "Sound"},
        {SECTION_SCENE_GAME, SOUND_LOSE_HINT, "Sound"},
        {SECTION_DEFAULT, SOUND_BUTTON, "Sound"},
        {SECTION_MUSIC, STREAM_GAME_LOOP, "Stream"},
        {SECTION_MUSIC, STREAM_BLITZ_LOOP, "Stream"},
        {SECTION_MUSIC, STREAM_MENU_LOOP, "Stream"},
    };
    for (auto const& n : named)
        EXPECT_NE(Find(n.section, n.id, n.kind), nullptr) << n.section << "/" << n.id << " as " << n.kind;
    for (char const* sound : ROUND_SOUNDS)
        EXPECT_NE(Find(SECTION_SCENE_GAME, sound, "Sound"), nullptr) << sound;
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        // Each location has a stinger of its own, numbered from 1.
        std::string const stinger = STREAM_STINGER_PREFIX + std::to_string(location);
        EXPECT_NE(Find(SECTION_MUSIC, stinger, "Stream"), nullptr) << stinger;
    }
}

TEST_F(RoundResources, EachStingerPlaysUntilTheRoundsLoopTakesOver)
{
    // The round starts its loop 8000 ms after the stinger, fading it in over 500 ms.
    double const lastsAtLeast = 8.5;
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        std::string const stinger = STREAM_STINGER_PREFIX + std::to_string(location);
        auto* const stream = Orv2::CheckCast<Orv2::ResourceStream>(Find(SECTION_MUSIC, stinger, "Stream"));
        ASSERT_NE(stream, nullptr) << stinger;
        // Receives the samples of all channels in one vector, which is why the length below is
        // divided by the channels as well as the rate.
        std::vector<std::int16_t> pcm;
        int channels = 0, rate = 0;
        std::string error;
        ASSERT_TRUE(Orv2::VorbisDecoder::DecodeAll(std::string(ORV_GENERATED_DATA_DIR) + "/" + stream->GetFileName(),
                                                   false, pcm, channels, rate, error))
            << stinger << ": " << error;
        // Guards the division that follows against a rate or channel count of zero.
        ASSERT_GT(rate * channels, 0);
        // For two channels at 44100 Hz, 749700 samples divided by 88200 give exactly 8.5 seconds,
        // the shortest length that passes.
        EXPECT_GE(static_cast<double>(pcm.size()) / (rate * channels), lastsAtLeast) << stinger;
    }
}
