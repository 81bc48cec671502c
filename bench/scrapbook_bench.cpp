// Opening the scrapbook on a location page: the page's refresh (its five keepsakes take
// their pictures, five silhouettes are made anew from them and uploaded, stars, counters,
// tabs and title) and one frame that draws the book, against a frame that draws the same
// ten pictures alone. Drawn through the OpenGL renderer on a window: needs a display (run
// it under tools/with-xvfb); without one it says so and measures nothing. The fade scripts
// show or hide their node at once. Processor time is the whole process's: the driver
// rasterises on threads of its own.
#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/TaskRender.h"
#include "engine/framework/GameTree.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/ResourceImage.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/script/Lua.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/utils/Varnel5Player.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"
#include "tests/script/BareScripts.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Varnel5::DialogScrapbook;

// Pages count from 1: the table of location identifiers is read at PAGE - 1, index 2 here.
constexpr int PAGE = 3;
constexpr int KEEPSAKE_SIDE = 96;
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;

/// A book on page 3 with two rounds won, its pictures loaded from files in a scratch folder,
/// in the node tree of a window. Not ready when there is no display.
class Book {
public:
    // The window and renderer come first because the rest is pointless without them. On failure
    // the constructor returns with m_Ready false and book, m_Node and m_Render empty, so callers
    // must ask IsReady() before using anything else.
    Book()
    {
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
        WritePicture("keepsake.png", KEEPSAKE_SIDE);
        WritePicture("small.png", 16);
        // Kept before the path is replaced, so that the destructor can put it back.
        m_Work = Orv2::GetWorkPath();
        Orv2::SetWorkPath(m_Data / ".");
        Orv2::GameWindow::CreateInstance(WINDOW_WIDTH, WINDOW_HEIGHT, nullptr);
        Orv2::Renderer::CreateInstance();
        if (!Orv2::Renderer::g_Instance || Orv2::Renderer::g_Instance->Initialize() != Orv2::RENDERERROR_NONE)
            return;
        // Set before the other singletons are made, since the destructor removes them only when
        // this is true.
        m_Ready = true;
        StartScripts();
        Orv2::BasicProperties::CreateInstance();
        Orv2::GameTree::CreateInstance();
        Orv2::PlayerManager::CreateInstance(false, "bench");
        auto* const player = static_cast<Varnel5::Varnel5Player*>(
            Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player("Ada")));
        player->SetRoundScore(PAGE, 2, 12);
        player->SetRoundScore(PAGE, 4, 15);
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
        Orv2::SmartPtr<Orv2::ResourceSection> const attic(
            new Orv2::ResourceSection(Varnel5::SECTION_SCENE_ATTIC, false));
        // Rounds count from 1 as well. Each name is the keepsake prefix, the page's identifier, an
        // underscore and the round, so the five names differ while all of them load the same file.
        for (int r = 1; r <= DialogScrapbook::NUM_ROUNDS; ++r)
            attic->AddResource(DialogScrapbook::IMAGE_KEEPSAKE + std::string(Varnel5::g_LocationIdentifers[PAGE - 1]) +
                                   "_" + std::to_string(r),
                               new Orv2::ResourceImage("keepsake.png", std::string(), 1, 1, false));
        resources->AddSection(attic);
        Orv2::SmartPtr<Orv2::ResourceSection> const own(
            new Orv2::ResourceSection(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK, false));
        for (char const* name : {DialogScrapbook::IMAGE_PAGE_FLIP, DialogScrapbook::IMAGE_COMPLETION_STARS,
                                 DialogScrapbook::IMAGE_OF})
            own->AddResource(name, new Orv2::ResourceImage("small.png", std::string(), 1, 1, false));
        for (int page = 1; page <= DialogScrapbook::NUM_PAGES; ++page)
            own->AddResource(DialogScrapbook::ICON_PREFIX + std::to_string(page),
                             new Orv2::ResourceImage("small.png", std::string(), 1, 1, false));
        resources->AddSection(own);
        m_Node = new Orv2::PropertyNode("DIALOG_SCRAPBOOK", "DialogScrapbook");
        book = new DialogScrapbook(m_Node);
        Orv2::GameTree::LinkNodeUnder(Orv2::GameTree::g_Instance, book);
        // Both are statics that outlive a book, and each benchmark builds its own. Setting them
        // before OnActivate() starts every book on the same page, whatever an earlier one left
        // behind.
        DialogScrapbook::g_CurrentScrapbookPage = PAGE;
        DialogScrapbook::m_PreviousPage = PAGE;
        book->OnActivate();
        m_Render = new Orv2::TaskRender(Orv2::GameTree::g_Instance);
    }
    // Takes things down users first: the render task before the tree it was given, then the last
    // references to the book and its node, then the managers and Lua. The renderer and window lie
    // outside the condition because they are attempted even when the book never gets ready.
    ~Book()
    {
        if (m_Ready) {
            m_Render = nullptr;
            Orv2::GameTree::RemoveInstance();
            book = nullptr;
            m_Node = nullptr;
            Orv2::ResourceManager::RemoveInstance();
            Orv2::PlayerManager::RemoveInstance();
            Orv2::BasicProperties::RemoveInstance();
            Orv2::Lua::RemoveInstance();
        }
        Orv2::Renderer::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
        // m_Data is destroyed only after this body, so the work path has left the scratch folder
        // by then.
        Orv2::SetWorkPath(m_Work);
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    }
    Book(Book const&) = delete;
    Book& operator=(Book const&) = delete;

    bool IsReady() const { return m_Ready; }
    // The step is a constant, so no iteration depends on how long the one before it took.
    void Frame() { m_Render->OnUpdate(16); }

    /// Leaves in the tree only sprites showing the page's keepsakes and silhouettes.
    void KeepOnlyThePictures()
    {
        // The book member still holds the dialog once it is out of the tree, which the reads below
        // rely on.
        Orv2::GameTree::UnlinkNode(book);
        for (int r = 1; r <= DialogScrapbook::NUM_ROUNDS; ++r) {
            // The casts give both pointers one type, which the braced list needs. Two sprites for
            // each of five rounds make the ten pictures.
            for (Orv2::Sprite const* shown : {static_cast<Orv2::Sprite*>(book->GetKeepsake(r)),
                                              static_cast<Orv2::Sprite*>(book->GetSilhouette(r))}) {
                // Only position and image carry over to the new sprite, which shares the picture
                // already made instead of building another.
                auto* const copy = new Orv2::Sprite(shown->GetX(), shown->GetY(), shown->GetImage());
                Orv2::GameTree::LinkNodeUnder(Orv2::GameTree::g_Instance, copy);
            }
        }
    }

    Orv2::SmartPtr<DialogScrapbook> book;

private:
    // Must run before the book is activated, so that the fade functions are already defined by
    // then.
    void StartScripts()
    {
        Orv2::Lua* const lua = ScriptTest::StartBareScripts(m_Data);
        if (lua)
            luaL_dostring(lua->GetState(), R"(
            function fadeInOnScrapbook(node) node:setVisible(true) end
            function fadeOutOnScrapbook(node) node:setVisible(false) end)");
    }

    // Writes a square PNG of 8-bit grey and alpha, two bytes a pixel: side 96 gives 18,432 bytes
    // before encoding.
    void WritePicture(std::string const& name, int side) const
    {
        PictureFiles::Bytes pixels;
        for (int i = 0; i < side * side; ++i) {
            pixels.push_back(0x80);
            // Alpha is the pixel index modulo 256. At side 16 each value from 0 to 255 occurs
            // once; at side 96 it starts again from 0 at pixel 256, which is row 2, column 64.
            pixels.push_back(static_cast<unsigned char>(i));
        }
        PictureFiles::Bytes const file =
            PictureFiles::EncodePng(PictureFiles::MakePng(side, side, PNG_COLOR_TYPE_GRAY_ALPHA, 8, pixels));
        // Built from a range, not a C string, because PNG data contains zero bytes.
        m_Data.Write(name, std::string(file.begin(), file.end()));
    }

    DataTestFolder m_Data;
    std::string m_Work;
    bool m_Ready = false;
    Orv2::SmartPtr<Orv2::PropertyNode> m_Node;
    Orv2::SmartPtr<Orv2::TaskRender> m_Render;
};

void OpenOnAPage(benchmark::State& state)
{
    Book book;
    if (!book.IsReady()) {
        // SkipWithError() only marks the run as failed, so the return is needed to keep the loop
        // from touching an empty book.
        state.SkipWithError("no display: run under tools/with-xvfb");
        return;
    }
    for (auto _ : state) {
        // The refresh precedes the frame, so that the frame draws what it has just made. Building
        // and removing the book stay outside the timed loop.
        book.book->TurnPage(true, false);
        book.Frame();
    }
}
// These two settings add /process_time and /real_time to the benchmark's name, and main() has to
// look it up with both.
BENCHMARK(OpenOnAPage)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void DrawThePicturesAlone(benchmark::State& state)
{
    Book book;
    if (!book.IsReady()) {
        state.SkipWithError("no display: run under tools/with-xvfb");
        return;
    }
    // Done once before timing starts, so the loop measures drawing only.
    book.KeepOnlyThePictures();
    for (auto _ : state)
        book.Frame();
}
BENCHMARK(DrawThePicturesAlone)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    // The first name is divided by the second. Both must match the registered names exactly,
    // suffixes included, and the rounds must have run already.
    reporter.PrintRatio("Opening the book on a page / a frame of its ten pictures alone",
                        "OpenOnAPage/process_time/real_time", "DrawThePicturesAlone/process_time/real_time");
    benchmark::Shutdown();
    return 0;
}
