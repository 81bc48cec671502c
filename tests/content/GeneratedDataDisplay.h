#pragma once
// The generated data drawn on the game's window through the engine, with the screens kept
// as pictures for the README.

#include "tests/content/ManifestData.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/TaskRender.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/Label.h"
#include "tests/graphics/RendererDisplay.h"
#include "tests/io/PictureFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    void Keep(std::vector<unsigned int> const& pixels, std::string const& file) const
    {
        Publish(std::string(ORV_SOURCE_DIR) + "/docs/" + file, EncodeRgb(pixels, WIDTH, HEIGHT));
    }

    /// How far the label stands out: the contrast of its strongest fifth of pixels (those
    /// it changes on the screen) with the average of what lies behind them, drawn without it.
    double Contrast(Orv2::GameNode* root, Orv2::Label* label)
    {
        label->Update();
        std::vector<unsigned int> const with = Draw(root);
        label->SetVisible(false);
        std::vector<unsigned int> const without = Draw(root);
        label->SetVisible(true);
        int left = WIDTH, top = HEIGHT, right = -1, bottom = -1;
        std::vector<double> ink;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                if (!Differs(At(with, x, y), At(without, x, y)))
                    continue;
                ink.push_back(Luminance(At(with, x, y)));
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (ink.empty())
            return 0;
        double background = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x)
                background += Luminance(At(without, x, y));
        }
        background /= static_cast<double>((right - left + 1) * (bottom - top + 1));
        std::vector<double> ratios;
        for (double const l : ink)
            ratios.push_back((std::max(l, background) + 0.05) / (std::min(l, background) + 0.05));
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() * 4 / 5];
    }

    Orv2::ResourceManager* manager = nullptr;

private:
    static double Channel(unsigned int pixel, int shift)
    {
        double const c = ((pixel >> shift) & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    static double Luminance(unsigned int pixel)
    {
        return 0.2126 * Channel(pixel, 16) + 0.7152 * Channel(pixel, 8) + 0.0722 * Channel(pixel, 0);
    }
    static bool Differs(unsigned int a, unsigned int b)
    {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24)
                return true;
        }
        return false;
    }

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

    /// The scene as data describes it, shown; components of types not linked in are drawn as
    /// plain sprites.
    Orv2::SmartPtr<Orv2::Scene> Scene(std::string const& name)
    {
        Orv2::SmartPtr<Orv2::PropertyNode> const copy(
            Orv2::DataManager::g_Instance->GetScenes()->GetNode(name)->Clone());
        Orv2::OrvVector<std::string> const known = Orv2::ObjectFactory::Instance()->GetListOfObjectTypes();
        for (Orv2::AbstractProperty* const element : copy->GetVector("scenecomponents")->GetElements()) {
            if (std::find(known.begin(), known.end(), element->GetType()) == known.end())
                element->SetType("Sprite");
        }
        m_Descriptions.push_back(copy);
        Orv2::SmartPtr<Orv2::Scene> const scene(new Orv2::Scene(copy));
        scene->Initialize();
        scene->SetVisible(true);
        return scene;
    }

    /// The copies of the descriptions that the scenes and dialogs drawn were built from: they
    /// must outlive what was built from them.
    std::vector<Orv2::SmartPtr<Orv2::PropertyNode>> m_Descriptions;
};

} // namespace ContentTest
