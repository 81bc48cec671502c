/*
 * Checks the pictures of the story locations at three stages: the background that fills the
 * screen, the item sheets as loaded image data, and the items as they finally lie in the composed
 * room. Frames and sections come from the fixture's resource manager, while the final positions
 * come from ComposeLocation. Fatal assertions stand before each pointer or list that the following
 * lines rely on.
 */
#include "tests/content/LocationScene.h"

#include "engine/graphics/ImageData.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceSection.h"

#include <algorithm>

using ContentTest::LocationData;
using ContentTest::Placed;
using ContentTest::STORY_LOCATIONS;

namespace {

constexpr int ROOM_WIDTH = 800;
constexpr int ROOM_HEIGHT = 600;
/// Presses count in a story round between the top bar and the request bubbles.
constexpr int PLAY_TOP = 30;
// The last row an item may show in, whereas PLAY_TOP itself is already out of bounds.
constexpr int PLAY_BOTTOM = 529;
/// The engine hit-tests findable items at an alpha of 0.01.
constexpr int FAINT_ALPHA = 10;

} // namespace

TEST_F(LocationData, EveryRoomFillsTheScreenBehindItsItems)
{
    for (int index = 0; index < 12; ++index) {
        std::vector<Placed> const components = Components(STORY_LOCATIONS[index]);
        // Taking the front of an empty list is undefined, so the test must stop here.
        ASSERT_FALSE(components.empty());
        Placed const& background = components.front();
        EXPECT_EQ(background.section, Section(index));
        Orv2::ImageFrame* const frame = Frame(background);
        ASSERT_NE(frame, nullptr) << STORY_LOCATIONS[index] << Diagnostics();
        EXPECT_EQ(frame->GetWidth(), ROOM_WIDTH);
        EXPECT_EQ(frame->GetHeight(), ROOM_HEIGHT);
    }
}

TEST_F(LocationData, ItemSheetsFitATextureAndCarryNoFaintAlpha)
{
    for (int index = 0; index < 12; ++index) {
        Orv2::ResourceSection* const section = manager->GetSection(Section(index));
        ASSERT_NE(section, nullptr) << Section(index);
        int sheets = 0;
        for (auto const& [id, object] : section->GetObjects()) {
            auto* const resource = Orv2::CheckCast<Orv2::ResourceImage>(object.Get());
            // Only images with a description file count as item sheets; other objects of the
            // section, plain pictures included, are passed over.
            if (!resource || resource->GetDescriptionFileName().empty())
                continue;
            ++sheets;
            ASSERT_NE(manager->GetImage(id, Section(index)), nullptr) << id << Diagnostics();
            EXPECT_TRUE(resource->HasOneImageData()) << id << " was cut: the sheet is too large";
            Orv2::ImageData const* const data = resource->GetImage()->GetFrame()->GetImageData();
            EXPECT_LE(data->GetWidth(), 1024) << id;
            EXPECT_LE(data->GetHeight(), 1024) << id;
            int faint = 0;
            for (int y = 0; y < data->GetHeight(); ++y) {
                for (int x = 0; x < data->GetWidth(); ++x) {
                    // The fourth byte of a pixel is its alpha; reading it as unsigned keeps values
                    // above 127 from turning negative.
                    int const alpha = data->GetPixelData<unsigned char>(x, y)[3];
                    // Counts alphas 1 to 9: fully clear pixels and those from 10 up are fine.
                    faint += alpha > 0 && alpha < FAINT_ALPHA;
                }
            }
            EXPECT_EQ(faint, 0) << id;
        }
        // Without this a section that has no sheets would pass with nothing checked.
        EXPECT_GE(sheets, 1) << Section(index);
    }
}

TEST_F(LocationData, ItemsLieInsideThePlayAreaAsTheyAreDrawn)
{
    for (char const* location : STORY_LOCATIONS) {
        for (auto const& item : Components(location)) {
            // Looking the frames up before composing names the item whose picture is missing.
            if (item.type == Varnel5::FindableItem::rtti.GetName())
                ASSERT_NE(Frame(item), nullptr) << location << " " << item.name << Diagnostics();
        }
        // Every pixel they show, turned and scaled about their centres as the engine draws them.
        ContentTest::LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        for (std::size_t i = 0; i < scene.Nodes().size(); ++i) {
            ContentTest::LocationScene::View const& view = scene.Of(i);
            std::string const& name = scene.Nodes()[i].placed.name;
            // Bounds with left beyond right mean that no pixel shows, and the limits below would
            // then say nothing about the item.
            ASSERT_LE(view.inkLeft, view.inkRight) << location << " " << name << " shows nothing";
            EXPECT_GE(view.inkLeft, 0) << location << " " << name;
            // The top limit is strict and the bottom one is not: ink may start at row 31 and end
            // at row 529.
            EXPECT_GT(view.inkTop, PLAY_TOP) << location << " " << name;
            EXPECT_LT(view.inkRight, ROOM_WIDTH) << location << " " << name;
            EXPECT_LE(view.inkBottom, PLAY_BOTTOM) << location << " " << name;
        }
    }
}
