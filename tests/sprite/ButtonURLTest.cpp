/*
 * Presses ButtonURL buttons and checks which addresses reach the browser, in what order the click
 * or dialog command follows, and where the picture comes from. The fixture swaps the platform's
 * browser handler and debug output for recorders, so nothing leaves the process and both land in
 * static logs. Buttons are built from property nodes, either through the object factory or as a
 * dialog's components, and Click drives their mouse methods directly. Browser calls, clicks and
 * commands share the single list g_Events, which is what lets a test compare their order.
 */
#include "engine/sprite/ButtonURL.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/sprite/Dialog.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Orv2;

namespace {

using Keys = std::vector<std::pair<char const*, std::string>>;
using Log = std::vector<std::string>;

/// Browser calls and clicks, in the order they happened.
Log g_Events;

void RecordBrowser(std::string const& address)
{
    g_Events.push_back("open " + address);
}

void RecordClick(BaseObject*, BaseObject*)
{
    g_Events.push_back("click");
}

SmartPtr<PropertyNode> Node(char const* type, Keys const& keys)
{
    SmartPtr<PropertyNode> node(new PropertyNode("node", type));
    for (auto const& key : keys)
        node->InsertProperty(new PropertyValue(key.first, key.second, true));
    return node;
}

/// A 40 x 30 button at the origin with the given keys, built by its type name.
SmartPtr<ButtonURL> FromData(Keys keys)
{
    // The size puts (10, 10), the point Click uses, inside the button's area.
    keys.insert(keys.end(), {{"width", "40"}, {"height", "30"}});
    // Holds the new object while the cast result gets a reference of its own; callers check that
    // result for null.
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(Node("ButtonURL", keys)));
    return SmartPtr<ButtonURL>(CheckCast<ButtonURL>(made));
}

// Press and release at one point inside the button. The left button is held in the first message
// and no longer in the second, and the button must take both.
void Click(Button& button)
{
    BitFlags_t<eMouseState> const left(MOUSE_LEFT);
    EXPECT_TRUE(button.OnMouseLeftDown(MouseMessageData(10, 10, left, false)));
    EXPECT_TRUE(button.OnMouseLeftUp(MouseMessageData(10, 10, BitFlags_t<eMouseState>(0), false)));
}

/// Records the browser instead of starting one; works in a fresh folder with a renderer for pictures.
class ButtonURLTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_Events.clear();
        Platform::SetBrowserHandler(&RecordBrowser);
        // g_Diagnostics is static, so the lambda can reach it without a capture.
        Platform::SetOutputDebugStringCallback([](std::string const& text) { g_Diagnostics += text; });
        g_Diagnostics.clear();
        // Read before the switch, because TearDown has to return there. From then on relative
        // names such as "strip.png" resolve inside m_Folder.
        m_Work = GetWorkPath();
        ASSERT_TRUE(SetWorkPath(m_Folder / "."));
        Renderer::g_Instance = m_Renderer;
    }
    void TearDown() override
    {
        // Goes while the renderer and the work folder are still in place. Only the last test
        // creates the manager itself, but the removal runs after each one.
        ResourceManager::RemoveInstance();
        Renderer::g_Instance = nullptr;
        // Leaves the temporary folder before m_Folder is destroyed along with the fixture.
        SetWorkPath(m_Work);
        Platform::SetOutputDebugStringCallback(nullptr);
        Platform::SetBrowserHandler(nullptr);
    }

    /// A picture of one column of four 10 x 8 frames.
    void WriteStrip(std::string const& name) const
    {
        // 8-bit gray takes one byte per pixel, so 10 x 32 needs 320 bytes; four frames share the
        // 32 rows, 8 each.
        PictureFiles::Bytes const png = PictureFiles::EncodePng(
            PictureFiles::MakePng(10, 32, PNG_COLOR_TYPE_GRAY, 8, PictureFiles::Bytes(10 * 32, 200)));
        m_Folder.Write(name, std::string(png.begin(), png.end()));
    }

    static inline std::string g_Diagnostics;
    DataTestFolder m_Folder;
    std::string m_Work;
    SmartPtr<GraphicsTest::RecordingRenderer> m_Renderer{new GraphicsTest::RecordingRenderer};
};

} // namespace

TEST_F(ButtonURLTest, OpensOnlyWebAddressesAndThenReportsTheClick)
{
    const struct {
        char const* url;
        char const* opened; // null: refused
    } cases[] = {
        {"http://example.com/page", "http://example.com/page"},
        {"https://example.com/?a=b", "https://example.com/?a=b"},
        {"www.example.com", "http://www.example.com"}, // no scheme: http goes in front
        {"ftp://example.com", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:someone@example.com", nullptr},
        {"", nullptr}, // the call is made, and the empty address refused
    };
    for (auto const& c : cases) {
        SmartPtr<ButtonURL> const button = FromData({{"url", c.url}});
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetURL(), c.url);
        // A function without a target is enough to make the click fire; the next test shows what
        // happens without a function.
        button->SetTargetAndMethod(nullptr, &RecordClick);
        // Cleared after the button is built, so only the click's own events and messages are
        // compared.
        g_Events.clear();
        g_Diagnostics.clear();
        Click(*button);
        Log const expected = c.opened ? Log{std::string("open ") + c.opened, "click"} : Log{"click"};
        EXPECT_EQ(g_Events, expected) << '"' << c.url << '"';
        // Checks both directions: a refusal must leave a message, and an opened address must leave
        // none.
        EXPECT_EQ(g_Diagnostics.empty(), c.opened != nullptr) << "a refusal is reported: " << c.url;
    }
}

// Opening hangs on the callback function, not on the press. Click still expects the button to take
// both mouse messages, and the fire key's release is taken as well, yet no address opens by either
// route.
TEST_F(ButtonURLTest, WithoutACallbackFunctionAClickOpensNothing)
{
    SmartPtr<ButtonURL> const button = FromData({{"url", "https://example.com"}});
    Click(*button);
    SmartPtr<ButtonURL> const keyed = FromData({{"url", "https://example.com"}, {"firekey", "u"}});
    EXPECT_TRUE(keyed->OnKeyUp(KeyboardMessageData('u', SYSKEY_NONE, false, KEY_LOCATION_STANDARD, SYSKEY_NONE)));
    EXPECT_EQ(g_Events, Log{});
}

TEST_F(ButtonURLTest, InADialogTheAddressOpensBeforeTheCommandArrives)
{
    // Logs commands into the same list as the browser calls, so their order can be compared.
    struct Commands : Dialog {
        using Dialog::Dialog;
        void HandleCommand(std::string const& command, BaseObject*) override { g_Events.push_back(command); }
    };
    SmartPtr<PropertyNode> const description(new PropertyNode("dialog", "Dialog"));
    auto* const components = new PropertyVector("components");
    // No callback is set on this button; being a component of the dialog is what gives its click a
    // receiver. The command "visit" arrives in place of the button's name.
    components->InsertProperty(Node("ButtonURL", {{"name", "BUTTON_SITE"},
                                                  {"command", "visit"},
                                                  {"url", "example.com/more"},
                                                  {"width", "40"},
                                                  {"height", "30"}}));
    description->InsertProperty(components);
    SmartPtr<Commands> const dialog(new Commands(description));
    auto* const button = CheckCast<ButtonURL>(dialog->GetComponentsNode()->GetChild("BUTTON_SITE", false));
    ASSERT_NE(button, nullptr);
    Click(*button);
    EXPECT_EQ(g_Events, (Log{"open http://example.com/more", "visit"}));
}

TEST_F(ButtonURLTest, AFileGivesTheButtonItsFourFramePicture)
{
    WriteStrip("strip.png");
    SmartPtr<ButtonURL> const button = FromData({{"file", "strip.png"}});
    ASSERT_NE(button->GetImage(), nullptr);
    // No key gives a frame count, so the button itself has to split the strip into four, 32 / 4 =
    // 8 rows each.
    EXPECT_EQ(button->GetImage()->GetFrameCount(), 4);
    EXPECT_EQ(button->GetImage()->GetFrame(0)->GetWidth(), 10);
    EXPECT_EQ(button->GetImage()->GetFrame(0)->GetHeight(), 8);
    // The pointer-over state selects the second frame, index 1.
    button->SetState(SPRITESTATE_OVER, true);
    EXPECT_EQ(button->GetCurrentFrame(), 1);
}

TEST_F(ButtonURLTest, AFileThatDoesNotLoadKeepsTheImageOfTheSpriteKeys)
{
    WriteStrip("strip.png");
    m_Folder.Write("broken.png", "not a picture");
    // TearDown removes this manager, and the sections added to it must not leak into another test.
    ResourceManager* const resources = ResourceManager::CreateInstance();
    SmartPtr<ResourceSection> const section(new ResourceSection("ui", false));
    section->AddResource("IMG", new ResourceImage("strip.png", "", 4, 1, false));
    resources->AddSection(section);
    Image* const fromSection = resources->GetImage("IMG", "ui");
    ASSERT_NE(fromSection, nullptr);

    // A file that is absent, one that is no picture, and an empty name. Comparing pointers shows
    // that a failed load leaves the section's image in place and does not swap it for another.
    for (char const* const file : {"missing.png", "broken.png", ""}) {
        SmartPtr<ButtonURL> const button = FromData({{"image", "IMG"}, {"section", "ui"}, {"file", file}});
        EXPECT_EQ(button->GetImage(), fromSection) << file;
    }
    // With no sprite keys to fall back on, the failed load leaves the button without an image.
    EXPECT_EQ(FromData({{"file", "missing.png"}})->GetImage(), nullptr);
}
