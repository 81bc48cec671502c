#include "tests/content/GeneratedDataDisplay.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/SceneVignette.h"
#include "source/scenes/SpriteTrophy.h"
#include "source/utils/GameConstants.h"

using Orv2::SmartPtr;
using Varnel5::SceneAttic;
using Varnel5::SceneTrophy;
using Varnel5::SceneVignette;
using Varnel5::SpriteTrophy;

namespace {

/// The least contrast of a text with what lies behind it, as the round's screens hold it.
constexpr double LEAST_CONTRAST = 3.0;
/// How closely a page's pixels follow a container's own where it shows the container: the
/// page's light and aged edges shade it smoothly, which keeps the correlation of the two high;
/// another picture there (the wall, another box) leaves it low.
constexpr double SAME_PICTURE = 0.8;

/// The trophy room and the story's pages as a player sees them, drawn from the shipped data;
/// each screen is kept in docs/ for the README.
class TrophyVignetteScreensDisplay : public ContentTest::ManifestDataDisplay {
protected:
    /// The room built from its data as the scene builds itself, every trophy hidden.
    SmartPtr<SceneTrophy> Room()
    {
        SmartPtr<Orv2::PropertyNode> const copy(
            Orv2::DataManager::g_Instance->GetScenes()->GetNode(SceneTrophy::SCENE_TROPHY)->Clone());
        m_Descriptions.push_back(copy);
        SmartPtr<SceneTrophy> const room(new SceneTrophy(copy));
        room->Initialize();
        room->SetVisible(true);
        room->GetChild(SceneTrophy::BUTTON_ATTIC, true)->SetVisible(false);
        for (int i = 0; i < Varnel5::NUM_TROPHIES; ++i) {
            room->GetTrophy(i)->SetAlpha(0.0f);
            room->GetRolloverLabel(i)->SetAlpha(0.0f);
        }
        for (Orv2::Sprite* const hidden : {static_cast<Orv2::Sprite*>(room->GetTitleLabel()),
                                          static_cast<Orv2::Sprite*>(room->GetDescriptionLabel()),
                                          static_cast<Orv2::Sprite*>(room->GetDismissLabel()), room->GetBackdrop()})
            hidden->SetAlpha(0.0f);
        auto* const name = Orv2::CheckCast<Orv2::Label>(room->GetChild(SceneTrophy::LABEL_PLAYER_NAME, true));
        name->SetText("Maple");
        return room;
    }

    /// The correlation of the luminance of two screens over the pixels given.
    static double Correlation(std::vector<unsigned int> const& a, std::vector<unsigned int> const& b,
                              std::vector<std::size_t> const& pixels)
    {
        auto const luminance = [](unsigned int p) {
            return 0.2126 * ((p >> 16) & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF);
        };
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        for (std::size_t const i : pixels) {
            double const la = luminance(a[i]), lb = luminance(b[i]);
            sa += la;
            sb += lb;
            saa += la * la;
            sbb += lb * lb;
            sab += la * lb;
        }
        double const n = static_cast<double>(pixels.size());
        double const spread = std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
        return n > 0 && spread > 0 ? (sab - sa * sb / n) / spread : 0.0;
    }

    /// How many pixels differ between two screens.
    static int Changed(std::vector<unsigned int> const& a, std::vector<unsigned int> const& b)
    {
        int changed = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            changed += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        return changed;
    }
};

} // namespace

TEST_F(TrophyVignetteScreensDisplay, TheTrophyRoomShowsTheEarnedTrophiesAndOneEnlarged)
{
    SmartPtr<SceneTrophy> const room = Room();
    std::vector<unsigned int> const empty = Draw(room);
    // Each hint reads over its own place.
    for (int i = 0; i < Varnel5::NUM_TROPHIES; ++i) {
        Orv2::Label* const hint = room->GetRolloverLabel(i);
        hint->SetAlpha(1.0f);
        EXPECT_GE(Contrast(room, hint), LEAST_CONTRAST) << i << " \"" << hint->GetText() << "\"";
        hint->SetAlpha(0.0f);
    }
    // Seven trophies earned, and the pointer over the place of trophy 8, not earned yet.
    for (int const t : {0, 1, 3, 4, 5, 7, 10})
        room->GetTrophy(t)->SetAlpha(1.0f);
    room->GetRolloverLabel(8)->SetAlpha(1.0f);
    std::vector<unsigned int> const shelves = Draw(room);
    EXPECT_GT(Changed(empty, shelves), 7 * 1500) << "the trophies do not show";
    Keep(shelves, "trophy-room.png");

    // Trophy 4 enlarged as its animation ends: over the backdrop, in the middle, with its texts.
    SpriteTrophy* const trophy = room->GetTrophy(4);
    Orv2::GameTree::LinkNodeAfter(room->GetBackdrop(), trophy);
    trophy->SetLocation(400.0f, 300.0f - SpriteTrophy::GROWN_RAISE);
    trophy->SetSkewX(SceneTrophy::s_TrophyXSkews[4]);
    trophy->SetScaleX(SceneTrophy::s_TrophyXScales[4]);
    trophy->SetScaleY(1.0f);
    room->GetTitleLabel()->SetText(Orv2::BasicProperties::GetString("Trophy_Title_4"));
    room->GetDescriptionLabel()->SetText(Orv2::BasicProperties::GetString("Trophy_Description_4"));
    for (Orv2::Sprite* const shown : {static_cast<Orv2::Sprite*>(room->GetTitleLabel()),
                                      static_cast<Orv2::Sprite*>(room->GetDescriptionLabel()),
                                      static_cast<Orv2::Sprite*>(room->GetDismissLabel()), room->GetBackdrop()})
        shown->SetAlpha(1.0f);
    std::vector<unsigned int> const enlarged = Draw(room);
    // The backdrop darkens the corners, where no trophy or text lies.
    unsigned int const corner = enlarged[(HEIGHT - 60) * WIDTH + 10];
    EXPECT_LT(corner & 0xFF, 0x30u);
    Keep(enlarged, "trophy-room-enlarged.png");
}

TEST_F(TrophyVignetteScreensDisplay, EveryStoryPageShowsWithItsContinueButton)
{
    Orv2::Image* const button = manager->GetImage(SceneVignette::IMAGE_CONTINUE, Varnel5::SECTION_SCENE_VIGNETTE);
    ASSERT_NE(button, nullptr);
    std::vector<unsigned int> previous;
    for (int type = SceneVignette::END_GAME_OPENING_1; type <= SceneVignette::END_GAME_CLOSING_4; ++type) {
        SceneVignette::Page const* const page = SceneVignette::PageOf(type);
        SmartPtr<Orv2::Sprite> const root(new Orv2::Sprite(0.0f, 0.0f, nullptr));
        SmartPtr<Orv2::Sprite> const picture(
            new Orv2::Sprite(0.0f, 0.0f, manager->GetImage(page->image, Varnel5::SECTION_SCENE_VIGNETTE)));
        ASSERT_NE(picture->GetImage(), nullptr) << page->image;
        root->AddChild(picture);
        root->AddChild(
            SmartPtr<Orv2::Sprite>(new Orv2::Sprite(SceneVignette::CONTINUE_X, SceneVignette::CONTINUE_Y, button)));
        std::vector<unsigned int> const shown = Draw(root);
        if (!previous.empty())
            EXPECT_GT(Changed(previous, shown), 800 * 200) << page->image << " looks like the page before";
        previous = shown;
        Keep(shown, "vignette-" + std::to_string(type) + ".png");
    }
}

TEST_F(TrophyVignetteScreensDisplay, TheFirstClosingPageShowsTheLastContainerClosedWhereTheAtticStandsIt)
{
    std::string const base = std::to_string(SceneAttic::FINAL_CONTAINER) + "_" +
                             Orv2::BasicProperties::GetString(SceneAttic::TEXT_CONTAINER_NAME +
                                                              std::to_string(SceneAttic::FINAL_CONTAINER));
    Orv2::Image* const image = manager->GetImage(base, Varnel5::SECTION_SCENE_ATTIC);
    ASSERT_NE(image, nullptr) << base;
    // The container closed, as the attic draws it at its place, over black and over white:
    // where both agree it shows its own opaque pixels.
    SmartPtr<Orv2::Sprite> const container(
        new Orv2::Sprite(static_cast<float>(Orv2::BasicProperties::GetInteger(base + SceneAttic::POSITION_X_SUFFIX)),
                         static_cast<float>(Orv2::BasicProperties::GetInteger(base + SceneAttic::POSITION_Y_SUFFIX)),
                         image));
    container->SetCurrentFrame(0);
    auto const drawOver = [&](unsigned int background) {
        return DrawFrame([&](Orv2::Graphics& g) { Orv2::TaskRender::Render(container, &g); }, background);
    };
    std::vector<unsigned int> const overBlack = drawOver(0xFF000000u), overWhite = drawOver(0xFFFFFFFFu);
    std::vector<std::size_t> own;
    for (std::size_t i = 0; i < overBlack.size(); ++i) {
        if (overBlack[i] == overWhite[i])
            own.push_back(i);
    }
    ASSERT_GT(own.size(), 1000u) << base << " shows too little of itself";
    SmartPtr<Orv2::Sprite> const page(new Orv2::Sprite(
        0.0f, 0.0f,
        manager->GetImage(SceneVignette::PageOf(SceneVignette::END_GAME_CLOSING_1)->image,
                          Varnel5::SECTION_SCENE_VIGNETTE)));
    ASSERT_NE(page->GetImage(), nullptr);
    EXPECT_GT(Correlation(Draw(page), overBlack, own), SAME_PICTURE)
        << "the first closing page does not show " << base << " closed where the attic stands it";
}
