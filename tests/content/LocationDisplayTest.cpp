/*
 * Draws each of the twelve story locations through the engine and compares the result with the
 * picture that ComposeLocation builds from the same data. The fixture first loads the resource
 * sections and the scene store, because DrawLocation reads its scene from the data manager. The
 * comparison takes the mean of a small patch at each findable item's click point from both
 * pictures. Each drawn room also goes, halved, into one contact sheet, which is published at the
 * end.
 */
#include "tests/content/GeneratedDataDisplay.h"
#include "tests/content/LocationScene.h"

#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/sprite/Sprite.h"

#include <cstdlib>

using ContentTest::EncodeRgb;
using ContentTest::LocationScene;
using ContentTest::Publish;

namespace {

constexpr char const* SHOWN_LOCATION = "LEM";
constexpr char const* README_PICTURE = ORV_SOURCE_DIR "/docs/generated-room.png";
constexpr char const* README_CONTACT_SHEET = ORV_SOURCE_DIR "/docs/generated-rooms.png";
/// The contact sheet: the twelve rooms at half size, four to a row.
constexpr int SHEET_COLUMNS = 4;
constexpr int TILE_WIDTH = 400;
constexpr int TILE_HEIGHT = 300;
/// The renderer filters and blends in its own arithmetic and may sample a fraction of a
/// pixel away: the means of a 5 x 5 patch may differ this much in a channel.
constexpr int CHANNEL_TOLERANCE = 12;
// Reach to each side of the centre pixel, so a patch is 2 * 2 + 1 = 5 pixels wide.
constexpr int PATCH = 2;

class LocationDisplay : public ContentTest::GeneratedDataDisplay {
protected:
    void SetUp() override
    {
        GeneratedDataDisplay::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so without this
        // test the lines below would go on to use a manager that may not be set up.
        if (HasFatalFailure())
            return;
        manager->AddResourceFile(ContentTest::LOCATION_SECTIONS);
        manager->ParseResourceFiles();
        ContentTest::LoadLocationStore();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the store goes before the base fixture it was loaded on top of.
        ContentTest::UnloadLocationStore();
        GeneratedDataDisplay::TearDown();
    }

    /// The location's room and its items drawn through the engine, without the round's bar.
    std::vector<unsigned int> DrawLocation(char const* location)
    {
        Orv2::SmartPtr<Orv2::GameNode> const root = new Orv2::GameNode("room");
        auto const& elements =
            Orv2::DataManager::g_Instance->GetScenes()->GetNode(location)->GetVector("scenecomponents")->GetElements();
        for (int i = 0; i < elements.size(); ++i) {
            // The first component is the room's background and is drawn whatever its type; after
            // it only findable items get a sprite, which keeps the other scene parts out of the
            // picture.
            if (i == 0 || elements[i]->ToNode()->GetType() == Varnel5::FindableItem::rtti.GetName())
                Orv2::GameTree::LinkNodeUnder(root, new Orv2::Sprite(elements[i]));
        }
        return Draw(root);
    }
};

// Averages each channel over the patch, cut off at the edges of the 800 x 600 screen: at (0, 0)
// only 3 x 3 pixels remain, hence the division by the counted pixels instead of 25. The centre
// must lie on the screen or at most PATCH pixels off it, or the count stays zero. Taking the
// reader as a parameter gives both pictures the same rounding.
template <class Read>
unsigned int PatchMean(Read const& read, int cx, int cy)
{
    unsigned int sum[3] = {0, 0, 0}, count = 0;
    for (int y = std::max(0, cy - PATCH); y <= std::min(599, cy + PATCH); ++y) {
        for (int x = std::max(0, cx - PATCH); x <= std::min(799, cx + PATCH); ++x) {
            unsigned int const p = read(x, y);
            for (int c = 0; c < 3; ++c)
                sum[c] += (p >> (16 - 8 * c)) & 0xFF;
            ++count;
        }
    }
    return 0xFF000000u | (sum[0] / count) << 16 | (sum[1] / count) << 8 | (sum[2] / count);
}

// Compares blue, green and red in turn and ignores alpha. The channels become signed first so that
// their difference can be negative: 100 against 112 passes, 100 against 113 does not.
bool Near(unsigned int drawn, unsigned int expected)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int const a = static_cast<int>((drawn >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > CHANNEL_TOLERANCE)
            return false;
    }
    return true;
}

/// A room at half size, each pixel the mean of four.
void AddTile(std::vector<unsigned int>& sheet, int sheetWidth, int index, std::vector<unsigned int> const& room)
{
    // Tiles fill the sheet row by row: index 5 is column 1 of row 1, so its corner is at (400,
    // 300).
    int const left = index % SHEET_COLUMNS * TILE_WIDTH, top = index / SHEET_COLUMNS * TILE_HEIGHT;
    for (int y = 0; y < TILE_HEIGHT; ++y) {
        for (int x = 0; x < TILE_WIDTH; ++x) {
            unsigned int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // Tile pixel (x, y) gathers the room's pixels 2x to 2x + 1 and 2y to 2y + 1,
                    // so the room must hold 800 x 600 pixels stored row by row.
                    unsigned int const p = room[static_cast<std::size_t>(2 * y + dy) * 800 + 2 * x + dx];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (p >> (16 - 8 * c)) & 0xFF;
                }
            }
            sheet[static_cast<std::size_t>(top + y) * sheetWidth + left + x] =
                0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | (sum[2] / 4);
        }
    }
}

} // namespace

TEST_F(LocationDisplay, EveryRoomDrawsThroughTheEngineAsTheValidatorComposesIt)
{
    int const sheetWidth = SHEET_COLUMNS * TILE_WIDTH;
    // Rounds the number of rows up: (12 + 3) / 4 gives 3, a sheet 900 pixels high.
    int const sheetHeight = (12 + SHEET_COLUMNS - 1) / SHEET_COLUMNS * TILE_HEIGHT;
    std::vector<unsigned int> sheet(static_cast<std::size_t>(sheetWidth) * sheetHeight, 0xFF000000u);
    for (int index = 0; index < 12; ++index) {
        char const* const location = ContentTest::STORY_LOCATIONS[index];
        std::vector<unsigned int> const pixels = DrawLocation(location);
        LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        // Where each findable item shows best, the engine draws what the validator measured:
        // the same place, angle, size and light.
        int compared = 0;
        for (std::size_t i = 0; i < scene.Nodes().size(); ++i) {
            LocationScene::View const& view = scene.Of(i);
            // Kinds below 2 are not findable items, and a negative click point leaves no patch to
            // read.
            if (scene.Nodes()[i].placed.kind < 2 || view.clickX < 0)
                continue;
            unsigned int const drawn =
                PatchMean([&](int x, int y) { return At(pixels, x, y); }, view.clickX, view.clickY);
            unsigned int const composed =
                PatchMean([&](int x, int y) { return scene.Pixel(x, y); }, view.clickX, view.clickY);
            EXPECT_TRUE(Near(drawn, composed)) << location << " " << scene.Nodes()[i].placed.name << std::hex
                                               << " drawn " << drawn << " composed " << composed;
            ++compared;
        }
        // Keeps a room from passing because hardly anything in it was compared.
        EXPECT_GT(compared, 30) << location;
        AddTile(sheet, sheetWidth, index, pixels);
        // The std::string makes this a comparison of text, not of pointers.
        if (std::string(location) == SHOWN_LOCATION)
            Publish(README_PICTURE, EncodeRgb(pixels, WIDTH, HEIGHT));
    }
    Publish(README_CONTACT_SHEET, EncodeRgb(sheet, sheetWidth, sheetHeight));
}
