#include "tests/content/LocationData.h"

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
constexpr int PLAY_BOTTOM = 529;
/// The engine hit-tests findable items at an alpha of 0.01.
constexpr int FAINT_ALPHA = 10;

int Overlap(Placed const& a, Orv2::ImageFrame const& fa, Placed const& b, Orv2::ImageFrame const& fb)
{
    int const w = std::min(a.x + fa.GetWidth(), b.x + fb.GetWidth()) - std::max(a.x, b.x);
    int const h = std::min(a.y + fa.GetHeight(), b.y + fb.GetHeight()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

TEST_F(LocationData, EveryRoomFillsTheScreenBehindItsItems)
{
    for (int index = 0; index < 12; ++index) {
        std::vector<Placed> const components = Components(STORY_LOCATIONS[index]);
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
                    int const alpha = data->GetPixelData<unsigned char>(x, y)[3];
                    faint += alpha > 0 && alpha < FAINT_ALPHA;
                }
            }
            EXPECT_EQ(faint, 0) << id;
        }
        EXPECT_GE(sheets, 1) << Section(index);
    }
}

TEST_F(LocationData, ItemsLieInsideThePlayAreaOverlappingEachOtherOnlyALittle)
{
    for (char const* location : STORY_LOCATIONS) {
        std::vector<std::pair<Placed, Orv2::ImageFrame*>> items;
        for (auto const& item : Components(location)) {
            if (item.type != "FindableItem")
                continue;
            Orv2::ImageFrame* const frame = Frame(item);
            ASSERT_NE(frame, nullptr) << location << " " << item.name << Diagnostics();
            EXPECT_GE(item.x, 0) << location << " " << item.name;
            EXPECT_GT(item.y, PLAY_TOP) << location << " " << item.name;
            EXPECT_LE(item.x + frame->GetWidth(), ROOM_WIDTH) << location << " " << item.name;
            EXPECT_LE(item.y + frame->GetHeight(), PLAY_BOTTOM) << location << " " << item.name;
            items.emplace_back(item, frame);
        }
        // Covers stand partly in front of items on purpose; findable items keep apart.
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                auto const& [a, fa] = items[i];
                auto const& [b, fb] = items[j];
                if (a.kind == 1 || b.kind == 1)
                    continue;
                int const smaller = std::min(fa->GetWidth() * fa->GetHeight(), fb->GetWidth() * fb->GetHeight());
                EXPECT_LE(Overlap(a, *fa, b, *fb), smaller / 5) << location << " " << a.name << " / " << b.name;
            }
        }
    }
}
