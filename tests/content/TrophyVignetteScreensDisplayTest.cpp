#include "tests/content/GeneratedDataDisplay.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/SceneVignette.h"
#include "source/scenes/SpriteTrophy.h"
#include "source/utils/GameConstants.h"

using Orv2::SmartPtr;
using Varnel5::SceneTrophy;
using Varnel5::SceneVignette;
using Varnel5::SpriteTrophy;

namespace {

/// The least contrast of a text with what lies behind it, as the round's screens hold it.
constexpr double LEAST_CONTRAST = 3.0;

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
