/*
 * Runs the frame loop for 600 frames on simulated time while the resource loader works on its own
 * thread. WriteData puts pictures and a section list into a temporary folder, and the manager
 * builds its sections from them. In each frame the loop picks one random manager operation and
 * then ticks the tasks, which draw the tree and so call ResourceDrawer::Render. The drawer asks
 * the same manager for images and keeps references to them, so images stay in use while their
 * sections are unloaded or replaced. Afterwards the loading must settle, with each kind of image
 * ending as its table entry says.
 */
#include "engine/io/ResourceManager.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskRender.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/iRenderable.h"
#include "engine/io/FileUtils.h"
#include "tests/graphics/KeepDriverLoaded.h"
#include "tests/io/AwaitSections.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace Orv2;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int SECTIONS = 4;
constexpr int FRAMES = 600;

std::string SectionName(int index)
{
    return "S" + std::to_string(index);
}

// The kinds of image resource in every section; the failing ones fail after
// their picture has been decoded, so their image data dies on the loading thread.
struct Kind {
    char const* id;
    char const* attributes;
    bool loads;
};
// The three failing kinds share the good pic.png and differ in what goes wrong later: a mask file
// that is never written, a 4 by 4 mask for a 512 by 384 picture, and a sheet entry with zero
// columns.
constexpr Kind KINDS[] = {
    {"plain", "file=\"pic.png\"", true},
    {"frames", "file=\"pic.png\" columncount=\"4\" framecount=\"8\"", true},
    {"sheet", "file=\"sheet.xml\"", true},
    {"padded", "file=\"pic.png\" padding=\"true\"", true},
    {"unmasked", "file=\"pic.png\" mask=\"missing.png\"", false},
    {"uncovered", "file=\"pic.png\" mask=\"small.png\"", false},
    {"uncut", "file=\"uncut.xml\"", false},
};

// Simulated time in milliseconds, moved forward by the test loop alone. With NoSleep beside it,
// the task manager's pacing costs no real time.
unsigned int g_Now = 0;

unsigned int FrameClock()
{
    return g_Now;
}

void NoSleep(unsigned long) {}

void Quiet(std::string const&) {}

void Write(std::string const& name, std::string const& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

void WritePng(std::string const& name, int width, int height, unsigned char grey)
{
    // Grey at 8 bits takes one byte per pixel, so the buffer holds width * height bytes. The cast
    // makes the multiplication run in size_t rather than int.
    PictureFiles::Bytes const file = PictureFiles::EncodePng(PictureFiles::MakePng(
        width, height, PNG_COLOR_TYPE_GRAY, 8, PictureFiles::Bytes(std::size_t(width) * height, grey)));
    Write(name, std::string(file.begin(), file.end()));
}

void WriteData()
{
    WritePng("pic.png", 512, 384, 0x80);
    WritePng("small.png", 4, 4, 0xFF);
    Write("sheet.xml", "<root><image id=\"image\" file=\"pic.png\"><Vector id=\"images\">"
                       "<node name=\"a\" width=\"48\" height=\"32\"/>"
                       "<node name=\"b\" width=\"24\" height=\"64\"/>"
                       "</Vector></image></root>");
    Write("uncut.xml", "<root><image id=\"image\" file=\"pic.png\"><Vector id=\"images\">"
                       "<node name=\"a\" width=\"48\" height=\"32\" columncount=\"0\"/>"
                       "</Vector></image></root>");
    std::string sections = "<root><Vector id=\"Sections\">";
    for (int s = 0; s < SECTIONS; ++s) {
        // Section 0 alone is automatic; the others load when they are awaited or when the drawer
        // asks for one of their images.
        sections += "<Section name=\"" + SectionName(s) + "\"" + (s == 0 ? " auto=\"true\"" : "") + ">";
        for (Kind const& kind : KINDS)
            sections += std::string("<Image id=\"") + kind.id + "\" " + kind.attributes + "/>";
        sections += "</Section>";
    }
    Write("sections.xml", sections + "</Vector></root>");
}

/// Holds a few images as sprites do, drawing them every frame and now and then
/// trading one for another image the resource manager hands out (loaded on the
/// main thread when the loader has not got to it yet).
class ResourceDrawer : public GameNode, public iRenderable {
    ORV_RTTI("ResourceDrawer", &GameNode::rtti, &iRenderable::rtti)
public:
    explicit ResourceDrawer(std::mt19937& random) : GameNode("drawer"), m_Random(random) {}

    Interface* QueryInterface(RTTI const& record) override
    {
        // Records are compared by address, as each type has one static rtti object. The cast
        // selects the iRenderable base, whose address inside the object can differ from that of
        // the GameNode base.
        if (&record == &iRenderable::rtti)
            return static_cast<iRenderable*>(this);
        return GameNode::QueryInterface(record);
    }

    // Runs inside tasks->Update, on the main thread, so a trade made here can load an image in the
    // middle of drawing. The held references keep each image valid even if its section was
    // unloaded earlier in the same frame.
    void Render(Graphics* graphics) override
    {
        if (m_Random() % 6 == 0)
            TradeAnImage();
        for (SmartPtr<Image> const& image : m_Held) {
            graphics->ResetSettings();
            // The remainder keeps the index in range: an image with 8 frames gets 0 to 7. The
            // frame count must not be zero.
            graphics->SetImageFrame(image->GetFrame(static_cast<int>(m_Random() % image->GetFrameCount())));
            graphics->SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 32.0f, 32.0f));
            graphics->Draw(static_cast<float>(m_Random() % WIDTH), static_cast<float>(m_Random() % HEIGHT));
            ++drawn;
        }
    }

    // Releases the drawer's images; the test calls this before the manager and the renderer are
    // removed.
    void Drop() { m_Held.clear(); }

    int drawn = 0;

private:
    void TradeAnImage()
    {
        // Failing kinds are asked for rarely, so that mostly the loader fails them.
        Kind const& kind = KINDS[m_Random() % std::size(KINDS)];
        // Three of the seven kinds fail and one in sixteen of those picks goes through, so about 3
        // in 112 calls really ask for a failing image.
        if (!kind.loads && m_Random() % 16 != 0)
            return;
        std::string const section = SectionName(static_cast<int>(m_Random() % SECTIONS));
        Image* const image = ResourceManager::g_Instance->GetImage(kind.id, section);
        // One-sided on purpose: a failing kind must never yield an image, while a null for a good
        // kind is tolerated here and checked strictly after the loop.
        EXPECT_TRUE(kind.loads || image == nullptr) << kind.id;
        if (!image)
            return;
        // At six held images a random one is erased before the new one is added, so the vector
        // never grows beyond HELD.
        if (m_Held.size() >= HELD)
            m_Held.erase(m_Held.begin() + static_cast<std::ptrdiff_t>(m_Random() % HELD));
        m_Held.emplace_back(image);
    }

    static constexpr std::size_t HELD = 6;
    // Shared with the test loop by reference. The generator is declared before the tree in the
    // test, so it outlives the drawer, and both users run on the main thread, which matters
    // because the generator has no locking.
    std::mt19937& m_Random;
    std::vector<SmartPtr<Image>> m_Held;
};

} // namespace

/// The real frame loop on a real window: the task manager ticks the image
/// manager and draws the node tree, including into an image, while the loader
/// loads image resources, some failing, and the main thread queues, unloads and
/// replaces their sections. Run under ThreadSanitizer as well.
TEST(ResourceManagerStressDisplay, TheFrameLoopDrawsWhileTheLoaderLoadsImages)
{
    std::string folder = std::filesystem::temp_directory_path().string() + "/orv2-rmstress-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::string const work = GetWorkPath();
    ASSERT_TRUE(SetWorkPath(folder));
    WriteData();
    Platform::SetOutputDebugStringCallback(Quiet);
    // The fixed seed makes the choices repeatable, but how they interleave with the loader still
    // varies from run to run.
    std::mt19937 random(20261216);

    ASSERT_NE(GameWindow::CreateInstance(WIDTH, HEIGHT, nullptr), nullptr);
    Renderer::CreateInstance();
    ASSERT_EQ(Renderer::g_Instance->Initialize(), RENDERERROR_NONE);
    GraphicsTest::KeepDriverLoaded();
    SmartPtr<TaskManager> const tasks(new TaskManager);
    // Installed before the first Update, so that all frame times come from g_Now.
    tasks->SetClock(&FrameClock, &NoSleep);
    TaskManager::g_Instance = tasks;
    SmartPtr<ImageManager> const images(new ImageManager);
    ImageManager::g_Instance = images;
    SmartPtr<GameTree> const tree(new GameTree);
    auto* const drawer = new ResourceDrawer(random);
    GameTree::LinkNodeUnder(tree, drawer);
    tasks->Attach(images);
    tasks->Attach(SmartPtr<TaskRender>(new TaskRender(tree)));
    SmartPtr<Image> target(Renderer::g_Instance->CreateImageUnmanaged(64, 64, true, 1, 1));
    ASSERT_FALSE(target.IsNull());

    ResourceManager* const manager = ResourceManager::CreateInstance();
    manager->AddResourceFile("sections.xml");
    manager->ParseResourceFiles();
    manager->SetLoadingEnabled(true);

    for (int frame = 0; frame < FRAMES; ++frame) {
        std::string const name = SectionName(static_cast<int>(random() % SECTIONS));
        // Of the 24 values, 0 to 5 act on the manager or the target image; the other 18 just let a
        // frame pass, which leaves the loader time to get on.
        switch (random() % 24) {
        case 0:
        case 1:
            manager->WaitingFor(name);
            break;
        case 2:
            manager->UnloadSection(name);
            break;
        case 3:
            // Parsing again replaces all sections with new ones of the same names while the loader
            // may be busy with the old ones. At 1 in 96 frames this happens about six times in a
            // run.
            if (random() % 4 == 0) {
                manager->ClearLoadProgress();
                manager->ParseResourceFiles();
            }
            break;
        case 4:
            // The Graphics is created each time but used for a batch only half the time, so one
            // that is dropped without drawing is covered too.
            if (SmartPtr<Graphics> const g = target->CreateGraphics(); !g.IsNull() && random() % 2 == 0) {
                g->BeginBatch();
                g->FillRect(Rectangle_t<float>(0.0f, 0.0f, 32.0f, 32.0f));
                g->EndBatch();
            }
            break;
        case 5:
            // The results are dropped; the calls are here to read the manager's state while the
            // loader changes it.
            manager->IsComplete();
            manager->GetLoadProgress();
            break;
        default:
            break;
        }
        // Each frame lasts 16 to 55 simulated milliseconds, so the time step is uneven and never
        // zero.
        g_Now += 16 + static_cast<unsigned int>(random() % 40);
        tasks->Update();
    }

    // The random loop can end with sections unloaded or half loaded, so everything is brought to a
    // finished state before the strict checks.
    EXPECT_TRUE(ResourceTest::AwaitSections(manager, SECTIONS, SectionName));
    EXPECT_GT(drawer->drawn, 0);
    for (int s = 0; s < SECTIONS; ++s) {
        // Strict in both directions: good kinds must give an image and failing kinds must give
        // null, in every section.
        for (Kind const& kind : KINDS)
            EXPECT_EQ(manager->GetImage(kind.id, SectionName(s)) != nullptr, kind.loads) << kind.id;
    }

    // Image references go first: those of the drawer, of the manager's resources and the target.
    // The tasks, the renderer and the window follow, as images need the renderer and the renderer
    // was set up on the window.
    drawer->Drop();
    ResourceManager::RemoveInstance();
    target = nullptr;
    tasks->DetachAll();
    tasks->Update();
    TaskManager::g_Instance = nullptr;
    ImageManager::g_Instance = nullptr;
    Renderer::RemoveInstance();
    GameWindow::RemoveInstance();
    Platform::SetOutputDebugStringCallback(nullptr);
    SetWorkPath(work);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
