#include "tests/content/LocationData.h"

#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/TaskRender.h"
#include "engine/sprite/Sprite.h"
#include "tests/graphics/RendererDisplay.h"
#include "tests/io/PictureFiles.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

using ContentTest::Placed;

namespace {

constexpr char const* SHOWN_LOCATION = "LEM";
constexpr char const* README_PICTURE = ORV_SOURCE_DIR "/docs/generated-room.png";

class LocationDisplay : public GraphicsTest::RendererDisplay<800, 600> {
protected:
    void SetUp() override
    {
        RendererDisplay::SetUp();
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(ORV_GENERATED_DATA_DIR));
        manager = Orv2::ResourceManager::CreateInstance();
        manager->AddResourceFile(ContentTest::LOCATION_SECTIONS);
        manager->ParseResourceFiles();
        ContentTest::LoadLocationStore();
    }
    void TearDown() override
    {
        ContentTest::UnloadLocationStore();
        Orv2::ResourceManager::RemoveInstance();
        Orv2::SetWorkPath(m_Work);
        RendererDisplay::TearDown();
    }

    Orv2::ResourceManager* manager = nullptr;

private:
    std::string m_Work;
};

/// The read-back frame as an RGB PNG, for the README.
PictureFiles::Bytes EncodeFrame(std::vector<unsigned int> const& pixels, int width, int height)
{
    PictureFiles::Bytes rgb;
    rgb.reserve(pixels.size() * 3);
    for (unsigned int const pixel : pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    return PictureFiles::EncodePng(PictureFiles::MakePng(width, height, PNG_COLOR_TYPE_RGB, 8, std::move(rgb)));
}

bool Near(unsigned int drawn, unsigned int expected)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int const a = static_cast<int>((drawn >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > 6)
            return false;
    }
    return true;
}

} // namespace

TEST_F(LocationDisplay, ARoomDrawsThroughTheEngineWithItsItemsInPlace)
{
    std::vector<Placed> const components = ContentTest::LocationComponents(SHOWN_LOCATION);
    ASSERT_FALSE(components.empty());
    Orv2::SmartPtr<Orv2::GameNode> const root = new Orv2::GameNode("room");
    for (auto const& element : Orv2::DataManager::g_Instance->GetScenes()
                                   ->GetNode(SHOWN_LOCATION)
                                   ->GetVector("scenecomponents")
                                   ->GetElements())
        Orv2::GameTree::LinkNodeUnder(root, new Orv2::Sprite(element));
    std::vector<unsigned int> const pixels = DrawFrame([&](Orv2::Graphics& g) { Orv2::TaskRender::Render(root, &g); });

    // An item with nothing in front of it shows its own opaque pixels.
    int checked = 0;
    for (std::size_t i = 1; i < components.size() && checked < 5; ++i) {
        Placed const& item = components[i];
        Orv2::ImageFrame* const frame = ContentTest::LocationFrame(*manager, item);
        ASSERT_NE(frame, nullptr) << item.name;
        bool covered = false;
        for (std::size_t j = i + 1; j < components.size(); ++j) {
            Orv2::ImageFrame* const other = ContentTest::LocationFrame(*manager, components[j]);
            covered = covered || (other && components[j].x < item.x + frame->GetWidth() &&
                                  item.x < components[j].x + other->GetWidth() &&
                                  components[j].y < item.y + frame->GetHeight() &&
                                  item.y < components[j].y + other->GetHeight());
        }
        if (covered)
            continue;
        int const x = frame->GetWidth() / 2, y = frame->GetHeight() / 2;
        unsigned int const own = *frame->GetPixelData<unsigned int>(x, y);
        if ((own >> 24) != 0xFF)
            continue;
        unsigned int const drawn = At(pixels, item.x + x, item.y + y);
        EXPECT_TRUE(Near(drawn, own)) << item.name << std::hex << " drawn " << drawn << " own " << own;
        ++checked;
    }
    EXPECT_GT(checked, 0);

    PictureFiles::Bytes const png = EncodeFrame(pixels, WIDTH, HEIGHT);
    std::ifstream in(README_PICTURE, std::ios::binary);
    PictureFiles::Bytes const old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old != png)
        std::ofstream(README_PICTURE, std::ios::binary).write(reinterpret_cast<char const*>(png.data()),
                                                              static_cast<std::streamsize>(png.size()));
}
