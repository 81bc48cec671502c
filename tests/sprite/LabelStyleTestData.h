#pragma once

// What the styled-text tests and the markup fuzz target share: a monospaced font, a
// resource manager whose section "ui" holds fonts and pictures for the markup to name,
// and a renderer that counts the images it makes.

#include "engine/core/SmartPtr.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceObject.h"
#include "engine/io/ResourceSection.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"

#include <string>

namespace StyledText {

/// Every glyph 10 x 10, advancing 10; a space advances 10 too. lineHeight as data gives it.
inline Orv2::SmartPtr<Orv2::FontBitmap> MakeFont(std::string const& lineHeight)
{
    std::string chars;
    std::string const glyphs = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.[]\\=#,/";
    for (char const c : glyphs)
        chars += "<Char c=\"" + std::string(1, c) + "\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
    Orv2::SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    std::string const xml = "<root><Font id=\"font\" spacewidth=\"10\" lineheight=\"" + lineHeight +
                            "\"><Vector id=\"chars\">" + chars + "</Vector></Font></root>";
    store->ParseFromBuffer(xml.c_str());
    return Orv2::SmartPtr<Orv2::FontBitmap>(new Orv2::FontBitmap(store->GetProperty("font")));
}

/// An object the test made, handed out as a loaded resource.
class HeldResource : public Orv2::ResourceObject {
public:
    explicit HeldResource(Orv2::BaseObject* asset) : ResourceObject(std::string()), m_Asset(asset) {}
    void Load() override { SetFinished(); }
    Orv2::BaseObject* GetResource() override { return m_Asset; }

private:
    Orv2::SmartPtr<Orv2::BaseObject> m_Asset;
};

/// The resource manager with the section "ui": the fonts "font" (line height 12) and
/// "tall" (line height 20), and the opaque pictures "icon" (20 x 30, green) and "bar"
/// (50 x 10, blue). Pictures load through the renderer, which must exist.
class Resources {
public:
    Resources() : m_Work(Orv2::GetWorkPath())
    {
        Orv2::SetWorkPath(m_Folder / ".");
        WritePicture("icon.png", 20, 30, 0, 255, 0);
        WritePicture("bar.png", 50, 10, 0, 0, 255);
        manager = Orv2::ResourceManager::CreateInstance();
        Orv2::SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection("ui", false));
        section->AddResource("font", new HeldResource(MakeFont("12")));
        section->AddResource("tall", new HeldResource(MakeFont("20")));
        section->AddResource("icon", new Orv2::ResourceImage("icon.png", std::string(), 1, 1, false));
        section->AddResource("bar", new Orv2::ResourceImage("bar.png", std::string(), 1, 1, false));
        manager->AddSection(section);
    }
    ~Resources()
    {
        Orv2::ResourceManager::RemoveInstance();
        Orv2::SetWorkPath(m_Work);
    }
    Resources(Resources const&) = delete;
    Resources& operator=(Resources const&) = delete;

    Orv2::ResourceManager* manager = nullptr;

private:
    void WritePicture(std::string const& name, int width, int height, unsigned char r, unsigned char g,
                      unsigned char b) const
    {
        PictureFiles::Bytes pixels;
        for (int i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {r, g, b});
        PictureFiles::Bytes const file =
            PictureFiles::EncodePng(PictureFiles::MakePng(width, height, PNG_COLOR_TYPE_RGB, 8, pixels));
        m_Folder.Write(name, std::string(file.begin(), file.end()));
    }

    DataTestFolder m_Folder;
    std::string m_Work;
};

/// Counts the render-target images it makes: every word's and every composed one.
class CountingRenderer : public GraphicsTest::RecordingRenderer {
public:
    Orv2::ImageData* CreateImageDataUnmanaged(int width, int height, bool alpha) override
    {
        ++targetsMade;
        return RecordingRenderer::CreateImageDataUnmanaged(width, height, alpha);
    }

    int targetsMade = 0;
};

} // namespace StyledText
