#pragma once
// The generated data drawn on the game's window through the engine, with the screens kept
// as pictures for the README.

#include "tests/content/ManifestData.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/TaskRender.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceManager.h"
#include "tests/graphics/RendererDisplay.h"
#include "tests/io/PictureFiles.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ContentTest {

/// Screen pixels (0xAARRGGBB, top row first) as an RGB PNG.
inline PictureFiles::Bytes EncodeRgb(std::vector<unsigned int> const& pixels, int width, int height)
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

/// Writes the picture for the README only when it has changed, so that a run that draws the
/// same screens leaves the checkout untouched.
inline void Publish(std::string const& path, PictureFiles::Bytes const& png)
{
    std::ifstream in(path, std::ios::binary);
    PictureFiles::Bytes const old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old != png)
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
}

/// The game's window with the generated data folder as the work path and a resource manager;
/// a fixture adds the section files it draws from.
class GeneratedDataDisplay : public GraphicsTest::RendererDisplay<800, 600> {
protected:
    void SetUp() override
    {
        RendererDisplay::SetUp();
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(ORV_GENERATED_DATA_DIR));
        manager = Orv2::ResourceManager::CreateInstance();
    }
    void TearDown() override
    {
        Orv2::ResourceManager::RemoveInstance();
        Orv2::SetWorkPath(m_Work);
        RendererDisplay::TearDown();
    }

    std::vector<unsigned int> Draw(Orv2::GameNode* root)
    {
        return DrawFrame([&](Orv2::Graphics& g) { Orv2::TaskRender::Render(root, &g); });
    }

    /// Writes the screen beside the README, in docs/, when it changed.
    void Keep(std::vector<unsigned int> const& pixels, char const* file) const
    {
        Publish(std::string(ORV_SOURCE_DIR) + "/docs/" + file, EncodeRgb(pixels, WIDTH, HEIGHT));
    }

    Orv2::ResourceManager* manager = nullptr;

private:
    std::string m_Work;
};

/// Everything the manifest names loaded as the game loads it: every section file and store.
class ManifestDataDisplay : public GeneratedDataDisplay {
protected:
    void SetUp() override
    {
        GeneratedDataDisplay::SetUp();
        if (HasFatalFailure())
            return;
        for (std::string const& file : ManifestFiles("resourcemanager"))
            manager->AddResourceFile(file);
        manager->ParseResourceFiles();
        LoadManifestStores();
    }
    void TearDown() override
    {
        m_Descriptions.clear();
        UnloadManifestStores();
        GeneratedDataDisplay::TearDown();
    }

    /// The copies of the descriptions that the scenes and dialogs drawn were built from: they
    /// must outlive what was built from them.
    std::vector<Orv2::SmartPtr<Orv2::PropertyNode>> m_Descriptions;
};

} // namespace ContentTest
