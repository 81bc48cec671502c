/*
 * Checks the generated resource index from two sides. The first test goes from the code to the
 * data: each name in a fixed table must be found in its section through the resource manager and
 * be of the expected class. The second goes from the index to the disk: it reads the entries
 * without the fixture and tests that they are unique and that their files exist under lower-case
 * names.
 */
#include "tests/content/GeneratedData.h"

#include "engine/io/ResourceFont.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"

#include <filesystem>
#include <set>
#include <utility>

using ContentTest::Entry;
using ContentTest::GeneratedData;

namespace {

// One row of the table below; type is one of the four words that IsOfType knows.
struct Named {
    char const* section;
    char const* id;
    char const* type;
};

/// The engine-wide resources that the engine and the game read by name.
Named const g_ReadByName[] = {
    {"default", "FontRequest", "Font"},
    {"default", "FontGeom", "Font"},
    {"default", "BUTTON_ATTIC", "Image"},
    {"default", "BUTTON_REPLAY", "Image"},
    {"default", "BUTTON_OK", "Image"},
    {"default", "button_play", "Image"},
    {"default", "COMPLETED_STAR_OVERLAY", "Image"},
    {"default", "HINT_SPARKLE", "Image"},
    {"default", "SOUND_TICK", "Sound"},
    {"default", "SOUND_BUTTON", "Sound"},
    {"default", "SOUND_SLIDER_1", "Sound"},
    {"default", "SOUND_SLIDER_5", "Sound"},
    {"scenegame", "iRequestBubble", "Image"},
    {"scenegame", "UIBAR_Stars", "Image"},
    {"scenegame", "SFX_UI_lose_hint", "Sound"},
    {"scenegame", "SFX_UI_clock_10seconds", "Sound"},
    {"scenegame", "SFX_customer_appears", "Sound"},
    {"scenegame", "SFX_item_15", "Sound"},
    {"scenegame", "SFX_level_fail", "Sound"},
    {"scenegame", "SFX_gold_burst", "Sound"},
    {"sceneattic", "SFX_KEEPSAKE_ROLLOVER", "Sound"},
    {"dialogscrapbook", "SFX_PAGE_TURN", "Sound"},
    {"sceneselection", "Music_Projector_Loop", "Sound"},
    {"music", "Music_Menu_Loop", "Stream"},
    {"music", "Attic_Gramophone", "Stream"},
    {"music", "Music_Game_Loop", "Stream"},
    {"music", "Music_Blitz_Loop", "Stream"},
    {"music", "Music_Bonus", "Stream"},
    {"music", "Music_Wind_Loop", "Stream"},
};

// Compares by the object's class, not by what the index says about it. A word outside the four
// gives false, so a misspelt type in the table fails the test and does not slip through.
bool IsOfType(Orv2::ResourceObject* object, std::string const& type)
{
    if (type == "Font")
        return Orv2::CheckCast<Orv2::ResourceFont>(object) != nullptr;
    if (type == "Image")
        return Orv2::CheckCast<Orv2::ResourceImage>(object) != nullptr;
    if (type == "Sound")
        return Orv2::CheckCast<Orv2::ResourceSound>(object) != nullptr;
    return type == "Stream" && Orv2::CheckCast<Orv2::ResourceStream>(object) != nullptr;
}

} // namespace

TEST_F(GeneratedData, EveryNameReadByTheGameIsAResourceOfItsKind)
{
    for (auto const& named : g_ReadByName) {
        // The section and the resource are asserted because the following lines use them; the
        // first one missing ends the test, and later rows stay unchecked. A wrong class is only
        // noted, and the loop goes on.
        ASSERT_TRUE(manager->HasSection(named.section)) << named.section;
        Orv2::ResourceSection* const section = manager->GetSection(named.section);
        ASSERT_TRUE(section->HasResource(named.id)) << named.section << "/" << named.id;
        EXPECT_TRUE(IsOfType(section->GetResource(named.id), named.type)) << named.id << " is no " << named.type;
    }
}

TEST(GeneratedResources, EveryEntryIsUniqueInItsSectionAndNamesAFileThatExists)
{
    std::vector<Entry> const entries = ContentTest::ReadEntries();
    // Without this an empty list would pass, as the loop below would have nothing to test.
    ASSERT_FALSE(entries.empty()) << "no entries in " << ORV_GENERATED_DATA_DIR << "/" << ContentTest::RESOURCE_FILE;
    std::set<std::pair<std::string, std::string>> seen;
    for (auto const& entry : entries) {
        // The insert reports false when the pair is already in the set. The key is section and id
        // together, so the same id may stand in two sections, and ids that differ only in case
        // count as different.
        EXPECT_TRUE(seen.insert({entry.section, entry.id}).second) << entry.section << "/" << entry.id << " twice";
        // False for a missing path and for a directory alike.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(ORV_GENERATED_DATA_DIR) + "/" + entry.file))
            << entry.id << ": " << entry.file;
        // The engine lower-cases file names before it looks for them.
        EXPECT_EQ(entry.file.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << entry.file;
    }
}
