// Opening the scrapbook on a location page: the page's refresh (its five keepsakes take
// their pictures, five silhouettes are made anew from them, stars, counters, tabs and title)
// and one drawing of the book, against drawing the same ten pictures alone. Pictures live in
// memory (a renderer without a display); the scripts are absent, so the fades do nothing
// and every page object is drawn.
#include "engine/core/SmartPtr.h"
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
#include "source/dialogs/DialogScrapbook.h"
#include "source/utils/Varnel5Player.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Varnel5::DialogScrapbook;

constexpr int PAGE = 3;
constexpr int KEEPSAKE_SIDE = 96;

/// A book on page 3 with two rounds won, its pictures loaded from files in a scratch folder.
class Book {
public:
    Book()
    {
        WritePicture("keepsake.png", KEEPSAKE_SIDE);
        WritePicture("small.png", 16);
        m_Work = Orv2::GetWorkPath();
        Orv2::SetWorkPath(m_Data / ".");
        Orv2::Renderer::g_Instance = m_Renderer;
        m_Renderer->Initialize();
        Orv2::BasicProperties::CreateInstance();
        Orv2::GameTree::CreateInstance();
        Orv2::PlayerManager::CreateInstance(false, "bench");
        auto* const player = static_cast<Varnel5::Varnel5Player*>(
            Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player("Ada")));
        player->SetRoundScore(PAGE, 2, 12);
        player->SetRoundScore(PAGE, 4, 15);
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
        Orv2::SmartPtr<Orv2::ResourceSection> const attic(new Orv2::ResourceSection(Varnel5::SECTION_SCENE_ATTIC, false));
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
        resources->AddSection(own);
        m_Node = new Orv2::PropertyNode("DIALOG_SCRAPBOOK", "DialogScrapbook");
        book = new DialogScrapbook(m_Node);
        Orv2::GameTree::LinkNodeUnder(Orv2::GameTree::g_Instance, book);
        DialogScrapbook::g_CurrentScrapbookPage = PAGE;
        DialogScrapbook::m_PreviousPage = PAGE;
        book->OnActivate();
        graphics = new Orv2::Graphics(nullptr);
    }
    ~Book()
    {
        graphics = nullptr;
        Orv2::GameTree::UnlinkNode(book);
        book = nullptr;
        m_Node = nullptr;
        Orv2::ResourceManager::RemoveInstance();
        Orv2::PlayerManager::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        Orv2::Renderer::g_Instance = nullptr;
        Orv2::SetWorkPath(m_Work);
    }

    /// Draws every visible node of the book once.
    void Draw(Orv2::GameNode* node)
    {
        for (Orv2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (!child->IsVisible())
                continue;
            if (auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(child))
                sprite->Render(graphics);
            Draw(child);
        }
    }

    Orv2::SmartPtr<DialogScrapbook> book;
    Orv2::SmartPtr<Orv2::Graphics> graphics;

private:
    void WritePicture(std::string const& name, int side) const
    {
        PictureFiles::Bytes pixels;
        for (int i = 0; i < side * side; ++i) {
            pixels.push_back(0x80);
            pixels.push_back(static_cast<unsigned char>(i));
        }
        PictureFiles::Bytes const file =
            PictureFiles::EncodePng(PictureFiles::MakePng(side, side, PNG_COLOR_TYPE_GRAY_ALPHA, 8, pixels));
        m_Data.Write(name, std::string(file.begin(), file.end()));
    }

    DataTestFolder m_Data;
    std::string m_Work;
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> const m_Renderer{new GraphicsTest::RecordingRenderer};
    Orv2::SmartPtr<Orv2::PropertyNode> m_Node;
};

void BM_OpenOnAPage(benchmark::State& state)
{
    Book book;
    for (auto _ : state) {
        book.book->TurnPage(true, false);
        book.Draw(book.book);
    }
}
BENCHMARK(BM_OpenOnAPage)->Unit(benchmark::kMicrosecond);

void BM_DrawThePicturesAlone(benchmark::State& state)
{
    Book book;
    for (auto _ : state) {
        for (int r = 1; r <= DialogScrapbook::NUM_ROUNDS; ++r) {
            book.book->GetKeepsake(r)->Render(book.graphics);
            book.book->GetSilhouette(r)->Render(book.graphics);
        }
    }
}
BENCHMARK(BM_DrawThePicturesAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("opening on a page / drawing its pictures alone", "BM_OpenOnAPage",
                        "BM_DrawThePicturesAlone");
    benchmark::Shutdown();
    return 0;
}
