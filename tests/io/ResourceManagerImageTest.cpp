/*
 * Loads sections that describe image resources from a temporary folder and checks which image
 * GetImage hands out for a resource name, a section and an optional image name. Background loading
 * is not enabled here, so each image is loaded inside the GetImage call that asks for it. The work
 * path, renderer and debug callback are shared by the whole process, so they are set before the
 * manager is created and put back once it is gone.
 */
#include "engine/io/ResourceManager.h"

#include "engine/core/Platform.h"
#include "engine/graphics/Image.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceImage.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace Orv2;
using PictureFiles::Bytes;

namespace {

void Write(std::string const& name, std::string const& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

void WritePng(std::string const& name, int width, int height)
{
    Bytes const file = PictureFiles::EncodePng(PictureFiles::MakePng(
        width, height, PNG_COLOR_TYPE_GRAY, 8, Bytes(std::size_t(width) * height, 0x80)));
    Write(name, std::string(file.begin(), file.end()));
}

void Quiet(std::string const&) {}

} // namespace

TEST(ResourceManagerImage, GetImageFindsTheImagesOfAnImageResourceByNameAndSection)
{
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real folder path that SetWorkPath and remove_all use.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-rmimage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string const work = GetWorkPath();
    ASSERT_TRUE(SetWorkPath(pattern));
    SmartPtr<GraphicsTest::RecordingRenderer> const renderer(new GraphicsTest::RecordingRenderer);
    Renderer::g_Instance = renderer;
    Platform::SetOutputDebugStringCallback(Quiet);

    WritePng("pic.png", 4, 2);
    WritePng("sheet.png", 8, 4);
    // "b" stands first in the file, yet the lookup without an image name below expects "a", so the
    // default image does not follow file order.
    Write("sheet.xml", "<root><image id=\"image\" file=\"sheet.png\"><Vector id=\"images\">"
                       "<node name=\"b\" width=\"4\" height=\"4\"/><node name=\"a\" width=\"8\" height=\"2\"/>"
                       "</Vector></image></root>");
    Write("sections.xml", "<root><Vector id=\"Sections\"><Section name=\"menu\">"
                          "<Image id=\"pic\" file=\"pic.png\" columncount=\"2\"/>"
                          "<Image id=\"sheet\" file=\"sheet.xml\"/>"
                          "<Image id=\"broken\" file=\"missing.png\"/>"
                          "<Mask id=\"hit\" alphamask=\"pic.png\"/>"
                          "</Section></Vector></root>");
    ResourceManager* const manager = ResourceManager::CreateInstance();
    manager->AddResourceFile("sections.xml");
    manager->ParseResourceFiles();
    ResourceSection* const menu = manager->GetSection("menu");
    ASSERT_NE(menu, nullptr);
    auto* const pic = CheckCast<ResourceImage>(menu->GetResource("pic"));
    auto* const sheet = CheckCast<ResourceImage>(menu->GetResource("sheet"));
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(sheet, nullptr);

    Image* const main = manager->GetImage("pic", "menu");
    ASSERT_NE(main, nullptr) << "loaded on the asking thread";
    EXPECT_EQ(main, pic->GetImage());
    // The picture is 4 pixels wide and columncount is 2, which gives two frames.
    EXPECT_EQ(main->GetFrameCount(), 2);
    EXPECT_EQ(manager->GetImage("pic", "menu", ""), main);
    EXPECT_EQ(manager->GetImage("sheet", "menu"), sheet->GetImage("a"));
    EXPECT_EQ(manager->GetImage("sheet", "menu", "b"), sheet->GetImage("b"));
    EXPECT_NE(sheet->GetImage("b"), nullptr);
    EXPECT_EQ(manager->GetImage("sheet", "menu", "c"), nullptr);
    EXPECT_EQ(manager->GetImage("broken", "menu"), nullptr) << "a failed load is not handed out";
    // IsLoaded says that the load attempt has ended, not that it succeeded; the null image above
    // comes with a loaded resource.
    EXPECT_TRUE(menu->GetResource("broken")->IsLoaded());
    EXPECT_EQ(manager->GetImage("hit", "menu"), nullptr) << "a mask is no image resource";
    EXPECT_EQ(manager->GetImage("pic", "game"), nullptr);
    EXPECT_EQ(manager->GetImage("nothing", "menu"), nullptr);

    // The manager goes while Renderer::g_Instance is still set, since its resources hold images
    // made with that renderer.
    ResourceManager::RemoveInstance();
    Platform::SetOutputDebugStringCallback(nullptr);
    Renderer::g_Instance = nullptr;
    SetWorkPath(work);
    // The error_code overload keeps a failed clean-up from throwing out of the test.
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}
