/*
 * Checks font resources from the XML description on disk to the finished font with its layers. The
 * helpers build a description around a fixed glyph list, and the fixture supplies a temporary work
 * folder, small PNG files and a renderer, which has to be in place before a resource loads. The
 * tests then follow layer file lookup, error codes, archive types, equality and what remains after
 * a resource is freed.
 */
#include "engine/io/ResourceFont.h"

#include "engine/core/CipherByteArray.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Image.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceImage.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace Orv2;

namespace {

// One glyph is enough: "A" has the width 7 on which the string width test builds.
std::string const g_Glyphs =
    "<Vector id=\"chars\"><Char c=\"A\" sx=\"0\" sy=\"0\" sw=\"6\" sh=\"6\" width=\"7\"/></Vector>";

std::string Description(std::string const& layers)
{
    return "<root><Font id=\"font\" spacewidth=\"4\">" + g_Glyphs + "<Vector id=\"layers\">" + layers +
           "</Vector></Font></root>";
}

std::string Layer(std::string const& attributes)
{
    return "<Layer " + attributes + "/>";
}

// The length is compared first, since the subtraction would wrap around for a text shorter than
// the ending.
bool EndsWith(std::string const& text, std::string const& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Makes a uniform mid-grey picture. Only its size and colour type matter to the tests, and any
// type other than grey is given three bytes per pixel, so it suits grey and RGB alone.
std::string Png(int width, int height, int colorType)
{
    int const channels = colorType == PNG_COLOR_TYPE_GRAY ? 1 : 3;
    PictureFiles::Bytes const bytes = PictureFiles::EncodePng(PictureFiles::MakePng(
        width, height, colorType, 8,
        PictureFiles::Bytes(static_cast<std::size_t>(width * height * channels), 0x80)));
    return std::string(bytes.begin(), bytes.end());
}

// Each test works in a fresh folder made current, with a renderer to make
// image data, no archive singleton and the current archive type 0.
class ResourceFontTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-font-XXXXXX";
        // mkdtemp replaces the X characters in place, so afterwards the pattern holds the real
        // folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        // The old work path has to be taken before the switch, or TearDown could not return to it.
        m_Work = GetWorkPath();
        ASSERT_TRUE(SetWorkPath(m_Folder));
        ASSERT_TRUE(CreatePath("fonts"));
        Renderer::g_Instance = m_Renderer;
        Write("fonts/fill.png", Png(16, 8, PNG_COLOR_TYPE_GRAY));
        Write("fonts/shadow.png", Png(20, 12, PNG_COLOR_TYPE_RGB));
    }
    void TearDown() override
    {
        Renderer::g_Instance = nullptr;
        FileArchive::g_CurrentArchiveType = 0;
        // The process leaves the folder before it is deleted.
        SetWorkPath(m_Work);
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // Creates no folders, so a name may only use "fonts" or the work folder itself. The stream is
    // a temporary and closes at the end of the statement, so the file is complete before anything
    // loads it.
    static void Write(std::string const& name, std::string const& bytes)
    {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    /// The font resource of a description written under that name, loaded.
    static SmartPtr<ResourceFont> Loaded(std::string const& name, std::string const& description)
    {
        Write(name, description);
        SmartPtr<ResourceFont> const resource(new ResourceFont(name));
        resource->Load();
        EXPECT_TRUE(resource->IsLoaded()) << name;
        return resource;
    }

    std::string m_Folder;
    std::string m_Work;
    SmartPtr<GraphicsTest::RecordingRenderer> m_Renderer{new GraphicsTest::RecordingRenderer};
};

} // namespace

TEST_F(ResourceFontTest, LayersAreReadBesideTheDescription)
{
    // A mask alone is an alpha layer tinted when drawn; a picture is drawn as it is.
    std::string const layers = Layer("mask=\"fill.png\" color=\"#FFFF0000\"") +
                               Layer("image=\"shadow.png\" padding=\"2\" color=\"#FF0000FF\"");
    Write("fill.png", Png(16, 8, PNG_COLOR_TYPE_GRAY));
    Write("shadow.png", Png(20, 12, PNG_COLOR_TYPE_RGB));
    // The same layer names serve both descriptions. "fonts/main.xml" has to find the pictures in
    // "fonts", "main.xml" those in the work folder.
    for (char const* const name : {"fonts/main.xml", "main.xml"}) {
        SmartPtr<ResourceFont> const resource = Loaded(name, Description(layers));
        EXPECT_EQ(resource->GetError(), RESOURCEERROR_NONE) << name;
        FontBitmap* const font = resource->GetResource();
        ASSERT_NE(font, nullptr) << name;
        ASSERT_EQ(font->GetLayerCount(), 2) << name;
        EXPECT_TRUE(font->GetLayer(0)->IsOnlyMask());
        EXPECT_EQ(font->GetLayer(0)->GetColor(), Color::Red);
        // The two pictures differ in width, 16 and 20, so a swapped layer would show here.
        EXPECT_EQ(font->GetLayer(0)->GetMainFrame()->GetWidth(), 16);
        EXPECT_FALSE(font->GetLayer(1)->IsOnlyMask());
        EXPECT_EQ(font->GetLayer(1)->GetColor(), Color::Blue);
        EXPECT_EQ(font->GetLayer(1)->GetMainFrame()->GetWidth(), 20);
        // The padding was given on the second layer only, yet it is read from the font.
        EXPECT_EQ(font->GetPadding(), 2.0f);
        EXPECT_TRUE(font->UsingMatteColor());
        EXPECT_TRUE(font->HasCharacter('A'));
        EXPECT_TRUE(EndsWith(resource->ToString(), "Loaded.Object: not 0; ")) << resource->ToString();
    }
}

TEST_F(ResourceFontTest, ALeadingSlashInALayerNameStaysInTheDataFolder)
{
    // Mask names are taken as written: joined naively, this one would be the root's.
    Write("fill.png", Png(16, 8, PNG_COLOR_TYPE_GRAY));
    SmartPtr<ResourceFont> const resource = Loaded("lead.xml", Description(Layer("mask=\"/fill.png\"")));
    EXPECT_EQ(resource->GetError(), RESOURCEERROR_NONE);
    ASSERT_NE(resource->GetResource(), nullptr);
    EXPECT_TRUE(resource->GetResource()->GetLayer(0)->IsOnlyMask());
}

TEST_F(ResourceFontTest, AnEmptyLayerListGivesAFontWithoutLayers)
{
    SmartPtr<ResourceFont> const resource = Loaded("fonts/bare.xml", Description(""));
    EXPECT_EQ(resource->GetError(), RESOURCEERROR_NONE);
    ASSERT_NE(resource->GetResource(), nullptr);
    EXPECT_EQ(resource->GetResource()->GetLayerCount(), 0);
    // Two glyphs of width 7 give 14: the width comes from the characters and needs no layer.
    EXPECT_EQ(resource->GetResource()->GetStringWidth("AA", 0.0f, FONTWIDTH_CARET, 0, -1), 14.0f);
}

TEST_F(ResourceFontTest, AFontWithAFailedLayerIsNotHandedOut)
{
    // The failing layer comes first and a good one follows, so a later success must not cover the
    // error or let a half-built font out.
    std::string const layers = Layer("image=\"missing.png\"") + Layer("image=\"shadow.png\"");
    SmartPtr<ResourceFont> const resource = Loaded("fonts/broken.xml", Description(layers));
    EXPECT_EQ(resource->GetError(), RESOURCEERROR_FILE_NOT_FOUND);
    EXPECT_EQ(resource->GetResource(), nullptr);
    EXPECT_TRUE(EndsWith(resource->ToString(), "[2]Object: NULL; ")) << resource->ToString();
}

TEST_F(ResourceFontTest, AnUnusableDescriptionIsASubResourceError)
{
    // Each description fails at a different step: no file, a Font element that is never closed, no
    // node named "font", a "font" that is a String, a "layers" that is no Vector, and an empty
    // name. All of them must end finished, with the same code and no font.
    struct {
        char const* name;
        char const* text; // null: the file is not written
    } const cases[] = {
        {"fonts/missing.xml", nullptr},
        {"fonts/malformed.xml", "<root><Font id=\"font\"></root>"},
        {"fonts/nofont.xml", "<root><Image id=\"image\"/></root>"},
        {"fonts/valuefont.xml", "<root><String id=\"font\">x</String></root>"},
        {"fonts/layernode.xml", "<root><Font id=\"font\"><Layer id=\"layers\" image=\"shadow.png\"/></Font></root>"},
        {"", nullptr},
    };
    for (auto const& c : cases) {
        if (c.text)
            Write(c.name, c.text);
        SmartPtr<ResourceFont> const resource(new ResourceFont(std::string(c.name)));
        resource->Load();
        EXPECT_TRUE(resource->IsLoaded()) << c.name;
        EXPECT_EQ(resource->GetError(), RESOURCEERROR_SUBRESOURCE) << c.name;
        EXPECT_EQ(resource->GetResource(), nullptr) << c.name;
    }
}

TEST_F(ResourceFontTest, LayerImagesAreReadWithTheFontsArchiveType)
{
    // The bytes are passed by value and enciphered in place, so the caller's data stays as it was.
    auto const enciphered = [](std::string bytes) {
        cipher::CipherByteArray::cipher(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    };
    // Enciphered files carry ".!" after their full name on disk, while the resource and the layer
    // go on using the name without it.
    Write("fonts/secret.xml.!", enciphered(Description(Layer("image=\"secret.png\""))));
    Write("fonts/secret.png.!", enciphered(Png(20, 12, PNG_COLOR_TYPE_RGB)));
    Write("fonts/plain.xml", Description(Layer("image=\"plain.png\"")));
    Write("fonts/plain.png", Png(20, 12, PNG_COLOR_TYPE_RGB));
    // Enciphered data is in force; the second font says its files are plain.
    FileArchive::g_CurrentArchiveType = ARCHIVETYPE_ENCRYPT;
    struct {
        char const* file;
        char const* archive;
    } const cases[] = {{"fonts/secret.xml", "encryptfile"}, {"fonts/plain.xml", "file"}};
    // "plain.png" has no enciphered twin, so the second case only passes when the layer image
    // takes over the font's own archive type and not the global one.
    for (auto const& c : cases) {
        // The node is built by hand in place of a parsed section; its type "Font" is what makes
        // the factory create a font resource.
        SmartPtr<PropertyNode> const node(new PropertyNode("font", "Font"));
        node->InsertProperty(new PropertyValue("file", std::string(c.file), true));
        node->InsertProperty(new PropertyValue("archive", std::string(c.archive), true));
        SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(node));
        auto* const resource = CheckCast<ResourceFont>(made);
        ASSERT_NE(resource, nullptr);
        resource->Load();
        EXPECT_EQ(resource->GetError(), RESOURCEERROR_NONE) << c.file;
        ASSERT_NE(resource->GetResource(), nullptr) << c.file;
        EXPECT_EQ(resource->GetResource()->GetLayerCount(), 1) << c.file;
    }
}

TEST_F(ResourceFontTest, OnlyFontResourcesOfTheSameFileAreEqual)
{
    SmartPtr<ResourceFont> const font(new ResourceFont(std::string("Fonts/Main.XML")));
    // The name is kept in lower case, which is why the differently written path below counts as
    // the same file.
    EXPECT_EQ(font->GetFileName(), "fonts/main.xml");
    SmartPtr<ResourceFont> const same(new ResourceFont(std::string("fonts/main.xml")));
    SmartPtr<ResourceFont> const other(new ResourceFont(std::string("fonts/other.xml")));
    SmartPtr<ResourceImage> const image(new ResourceImage("fonts/main.xml", "", 1, 1, false));
    EXPECT_TRUE(font->Equals(same));
    EXPECT_FALSE(font->Equals(other));
    // The file name is the same here, so it is the kind of resource that makes the difference.
    EXPECT_FALSE(font->Equals(image));
}

TEST_F(ResourceFontTest, FreeingLetsGoOfTheFontButNotOfItsHolders)
{
    SmartPtr<ResourceFont> const resource =
        Loaded("fonts/main.xml", Description(Layer("image=\"shadow.png\"")));
    // This second reference keeps the font alive when the resource drops its own.
    SmartPtr<FontBitmap> const held = resource->GetResource();
    ASSERT_FALSE(held.IsNull());

    resource->FreeResource();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetResource(), nullptr);
    EXPECT_EQ(held->GetLayerCount(), 1);
    EXPECT_EQ(held->GetLayer(0)->GetMainFrame()->GetWidth(), 20);

    resource->Load();
    ASSERT_NE(resource->GetResource(), nullptr);
    // The held font still occupies its address, so a different pointer proves that loading built a
    // new one.
    EXPECT_NE(resource->GetResource(), held.Get());
}
