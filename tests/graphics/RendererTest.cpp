/*
 * Checks the device-independent part of the renderer: size rules, error texts, render targets,
 * shared buffers, bus messages and image creation. Apart from the static error texts, each test
 * drives its own RecordingRenderer and reads the outcome from return values, getters or the text
 * entries in its log. Tests that need the back buffer or shared buffers call Initialize first or
 * create them by hand. The window bus test also sets the global GameWindow instance and has to
 * clear it again.
 */
#include "engine/graphics/Renderer.h"

#include "engine/framework/GameWindow.h"
#include "engine/framework/Message.h"
#include "engine/graphics/Image.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Orv2;
using GraphicsTest::RecordingRenderer;

namespace {

/// A window that shows nothing, for the message bus and the full-screen flag.
class QuietWindow : public GameWindow {
public:
    void RemoveWindow() override {}
    void Show() override {}
    void Hide() override {}
    // Only the flag changes, so a test can act as if in full screen without any display switch.
    void SetFullscreenTo(bool fullscreen) override { SetFullscreen(fullscreen); }
    void ResetCursorToSelectedType() override {}
    Rectangle_t<int> GetCurrentClientBounds() const override { return m_Bounds; }
    void SetDragAcceptFiles(bool) override {}
    bool CreateFullscreenWindow() override { return true; }
    bool CreateWindowedWindow() override { return true; }
    void UpdateWindowBounds() override {}
    Rectangle_t<int> CalcOuterWindowBounds() const override { return m_Bounds; }
};

// Counts whole entries that equal the text exactly; an entry that merely contains it is not
// counted.
int Count(std::vector<std::string> const& log, std::string const& entry)
{
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

} // namespace

TEST(Renderer, TextureSizeFollowsTheSizeRules)
{
    // Power of two rounds each side up by itself, so 300x70 becomes 512x128; square then takes the
    // larger side for both, giving 512x512. A side that is already a power stays as it is (1024),
    // and 0 becomes 1.
    struct {
        bool powerOfTwo, square;
        int width, height, expectedWidth, expectedHeight;
    } const cases[] = {
        {false, false, 300, 70, 300, 70},
        {true, false, 300, 70, 512, 128},
        {true, true, 300, 70, 512, 512},
        {false, true, 300, 70, 300, 300},
        {true, false, 0, 1, 1, 1},
        {true, false, 1024, 513, 1024, 1024},
    };
    for (auto const& c : cases) {
        SmartPtr<RecordingRenderer> const renderer(new RecordingRenderer);
        renderer->SetPowerOfTwoTextures(c.powerOfTwo);
        renderer->SetSquareTextures(c.square);
        // The call overwrites its arguments with the required size, so it works on copies and the
        // table keeps the input for the failure text.
        int w = c.width;
        int h = c.height;
        renderer->GetRequiredWidthAndHeight(w, h);
        EXPECT_EQ(w, c.expectedWidth) << c.width << "x" << c.height << " pot " << c.powerOfTwo
                                      << " square " << c.square;
        EXPECT_EQ(h, c.expectedHeight) << c.width << "x" << c.height << " pot " << c.powerOfTwo
                                       << " square " << c.square;
    }
}

TEST(Renderer, TexturesAreAtMost1024ASide)
{
    // The limit is inclusive and holds for each side separately. An empty 0x0 size passes, while a
    // negative side is refused.
    struct {
        int width, height;
        bool allowed;
    } const cases[] = {
        {1024, 1024, true}, {1025, 1, false}, {1, 1025, false}, {0, 0, true}, {-1, 16, false},
    };
    SmartPtr<RecordingRenderer> const renderer(new RecordingRenderer);
    for (auto const& c : cases) {
        // The third argument must make no difference to the answer, so each size is tried with
        // both values.
        for (bool const flag : {false, true})
            EXPECT_EQ(renderer->CheckMaxTextureSize(c.width, c.height, flag), c.allowed)
                << c.width << "x" << c.height;
    }
}

TEST(Renderer, ErrorTexts)
{
    EXPECT_EQ(Renderer::GetRenderError(0), "None.");
    EXPECT_EQ(Renderer::GetRenderError(3), "Re-initialization failed.");
    EXPECT_EQ(Renderer::GetRenderError(5), "No device has the required capabilities.\n"
                                           "Please make DirectX is enabled on your computer.");
    EXPECT_EQ(Renderer::GetRenderError(9), "The DirectX device was NULL.");
    // 10 and -1 lie just outside the known codes at either end, and both must fall back to the
    // general text.
    EXPECT_EQ(Renderer::GetRenderError(10), "Unknown error.");
    EXPECT_EQ(Renderer::GetRenderError(-1), "Unknown error.");
}

TEST(Renderer, ReinitialisesOnDisplayChangesFromTheWindowsBus)
{
    SmartPtr<QuietWindow> const window(new QuietWindow);
    // Must come before the renderer is built: it is handed no window and Initialize is never
    // called, so the global is its way to this bus.
    GameWindow::g_Instance = window;
    SmartPtr<RecordingRenderer> const renderer(new RecordingRenderer);
    MessageHandler& bus = window->GetMessageHandler();

    bus.ProcessMessage(Message(MSG_MINIMIZED_CHANGED, nullptr));
    EXPECT_EQ(Count(renderer->log, "Reinitialize"), 0) << "minimised while windowed";
    bus.ProcessMessage(Message(MSG_FULLSCREEN_CHANGED, nullptr));
    EXPECT_EQ(Count(renderer->log, "Reinitialize"), 1);
    // Counts run on from the earlier messages. The same minimise message that was ignored while
    // windowed must now add one, from 1 to 2; the focus message after it adds none.
    window->SetFullscreen(true);
    bus.ProcessMessage(Message(MSG_MINIMIZED_CHANGED, nullptr));
    EXPECT_EQ(Count(renderer->log, "Reinitialize"), 2) << "minimised in full screen";
    bus.ProcessMessage(Message(MSG_FOCUS_CHANGED, nullptr));
    EXPECT_EQ(Count(renderer->log, "Reinitialize"), 2);

    // Without this, later tests in the same process would still find this test's window through
    // the global.
    GameWindow::g_Instance = nullptr;
}

TEST(Renderer, SizesEachSceneForItsTarget)
{
    SmartPtr<RecordingRenderer> const renderer(new RecordingRenderer);
    ASSERT_EQ(renderer->Initialize(), 0);
    GraphicsTest::NullTarget image(300, 200);
    // Drops whatever Initialize logged, so the comparison at the end sees just the three target
    // changes.
    renderer->log.clear();

    renderer->SetRenderTarget(&image);
    EXPECT_EQ(renderer->GetCurrentRenderTarget(), &image);
    renderer->SetRenderTarget(renderer->GetBackBuffer());
    EXPECT_EQ(renderer->GetCurrentRenderTarget(), renderer->GetBackBuffer());
    // Null selects the back buffer, with the same "Restore" entry as naming it outright.
    renderer->SetRenderTarget(nullptr);
    EXPECT_EQ(renderer->GetCurrentRenderTarget(), renderer->GetBackBuffer());
    EXPECT_EQ(renderer->log, (std::vector<std::string>{"Custom 300x200", "Restore", "Restore"}));
}

TEST(Renderer, OwnsTheBackBufferAndItsGraphics)
{
    SmartPtr<RecordingRenderer> const renderer(new RecordingRenderer);
    bool firstGone = false;
    bool secondGone = false;
    // Allocated with new and never deleted here, because the renderer takes ownership; the target
    // sets the flag when it is destroyed.
    auto* const first = new GraphicsTest::NullTarget(640, 480, &firstGone);
    renderer->SetBackBuffer(first);
    // Makes the first target current as well, so replacing the back buffer also has to move the
    // current target.
    renderer->SetRenderTarget(first);
    ASSERT_NE(renderer->GetBackBufferGraphics(), nullptr);
    EXPECT_EQ(renderer->GetBackBufferGraphics()->GetTarget(), first);

    auto* const second = new GraphicsTest::NullTarget(800, 600, &secondGone);
    renderer->SetBackBuffer(second);
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(renderer->GetBackBufferGraphics()->GetTarget(), second);
    EXPECT_EQ(renderer->GetCurrentRenderTarget(), second) << "no target left pointing at the old one";

    // Initialize was not called, so the shared buffers are made by hand to give Cleanup something
    // to release.
    renderer->CreateSharedBuffers();
    renderer->Cleanup();
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(renderer->GetBackBuffer(), nullptr);
    EXPECT_EQ(renderer->GetBackBufferGraphics(), nullptr);
    EXPECT_EQ(renderer->GetVertexBuffer(), nullptr);
    EXPECT_EQ(renderer->GetIndexBuffer(), nullptr);
    EXPECT_EQ(renderer->GetCurrentRenderTarget(), nullptr);
}

TEST(Renderer, VertexCountFromDataIsCheckedAndSizesTheSharedBuffers)
{
    // Too large a count is accepted but capped, 70000 becoming 65536. Zero and negative counts are
    // refused and leave the default of 40000.
    struct {
        int requested;
        bool accepted;
        int count;
    } const cases[] = {
        {1000, true, 1000}, {65536, true, 65536}, {70000, true, 65536}, {0, false, 40000},
        {-8, false, 40000},
    };
    for (auto const& c : cases) {
        SmartPtr<RecordingRenderer> const renderer(new RecordingRenderer);
        // Has to precede Initialize, which creates the buffers at the count set by then.
        EXPECT_EQ(renderer->SetVertexCount(c.requested), c.accepted) << c.requested;
        ASSERT_EQ(renderer->Initialize(), 0);
        EXPECT_EQ(renderer->GetVertexBuffer()->GetVertexCount(), unsigned(c.count)) << c.requested;
        // Three indices for every two vertices: 1000 vertices give 1500 indices, and the default
        // 40000 gives 60000.
        EXPECT_EQ(renderer->GetIndexBuffer()->GetIndexCount(), unsigned(c.count * 3 / 2))
            << c.requested;
    }
}

TEST(Renderer, AFailedLockMarksTheSurfaceLost)
{
    SmartPtr<RecordingRenderer> const renderer(new RecordingRenderer);
    EXPECT_FALSE(renderer->LockVertexBuffer(true)) << "no buffers before Initialize";
    EXPECT_EQ(Count(renderer->log, "SurfaceLost"), 1);

    ASSERT_EQ(renderer->Initialize(), 0);
    EXPECT_TRUE(renderer->LockVertexBuffer(true));
    EXPECT_TRUE(renderer->LockIndexBuffer(true));
    // The index buffer is still locked from the call above, so this one fails and adds the second
    // log entry; the first lock stays valid and can be released once.
    EXPECT_FALSE(renderer->LockIndexBuffer(false));
    EXPECT_EQ(Count(renderer->log, "SurfaceLost"), 2);
    EXPECT_TRUE(renderer->UnlockIndexBuffer());
    EXPECT_FALSE(renderer->UnlockIndexBuffer());
    EXPECT_TRUE(renderer->UnlockVertexBuffer());
    // The surplus index unlock added the third entry. Successful locks and unlocks add none.
    EXPECT_EQ(Count(renderer->log, "SurfaceLost"), 3);
}

TEST(Renderer, MakesImagesCutIntoFrames)
{
    SmartPtr<RecordingRenderer> const renderer(new RecordingRenderer);
    renderer->SetPowerOfTwoTextures(true);
    // A baseline, so the check at the end does not depend on the counter starting at zero.
    int const liveBefore = GraphicsTest::MemoryImageData::g_Live;
    {
        SmartPtr<Image> const image(renderer->CreateImageManaged(300, 70, 3, 3));
        ASSERT_EQ(image->GetFrameCount(), 3);
        ImageData const* const data = image->GetFrame()->GetImageData();
        EXPECT_TRUE(data->IsManaged());
        EXPECT_EQ(data->GetTextureWidth(), 512);
        // Frames are cut from the picture's 300 pixels, not the 512 of its texture: each is 100
        // wide, so frame 2, counted from zero, starts at 200.
        EXPECT_EQ(image->GetFrame(2)->GetPixelRect().x, 200);

        SmartPtr<Image> const target(renderer->CreateImageUnmanaged(64, 64, true, 1, 1));
        ASSERT_EQ(target->GetFrameCount(), 1);
        EXPECT_FALSE(target->GetFrame()->GetImageData()->IsManaged());

        // A refused size still returns an image object, but one without frames, so callers must
        // check the frame count or the frame and not just the image pointer.
        SmartPtr<Image> const tooBig(renderer->CreateImageManaged(2048, 16, 1, 1));
        EXPECT_EQ(tooBig->GetFrameCount(), 0);
        EXPECT_EQ(tooBig->GetFrame(), nullptr);

        SmartPtr<Image> const noFrames(renderer->CreateImageManaged(16, 16, 0, 1));
        EXPECT_EQ(noFrames->GetFrameCount(), 0);
    }
    // The inner block has ended, so its smart pointers have let go of all four images, including
    // the two without frames, before the count is compared.
    EXPECT_EQ(GraphicsTest::MemoryImageData::g_Live, liveBefore) << "no image data is left behind";
}
