/*
 * Builds each bonus round's scene from the shipped data, finishes its layout by hand and checks
 * that its title and row texts stand out from what lies behind them. Scene() gives the scene with
 * the paired items and the pockets of the mode; SetUpBar() then dresses the bar and returns the
 * title, and the test moves the first pairs to their finished places. Pairs, pockets and labels
 * are raw pointers into the scene, good only while it lives.
 */
#include "tests/content/BonusRounds.h"
#include "tests/content/GeneratedDataDisplay.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/io/PropertyValue.h"
#include "engine/math/AnchorPoint.h"
#include "engine/sprite/Label.h"

#include <algorithm>
#include <cctype>
#include <map>

using namespace BonusData;
using Orv2::SmartPtr;

namespace {

/// WCAG's "large text" contrast: the least a text must stand out from what lies behind it.
constexpr double LEAST_CONTRAST = 3.0;
/// How many pairs each shot shows done, so that a placed piece can be seen by eye.
constexpr int SHOWN_DONE = 3;

/// A bonus scene as a player sees it in one play mode during the round: the scene built from
/// the shipped data, with what the round adds and moves laid out as the round does it. Each
/// screen is kept in docs/ for looking at.
class BonusScreensDisplay : public ContentTest::ManifestDataDisplay {
protected:
    struct Half {
        Orv2::Sprite* sprite;
        std::string singular;
    };

    /// The scene as data describes it; its items and pockets of other modes hidden, those of
    /// the mode gathered into pairs and pockets by the names the round reads.
    SmartPtr<Orv2::Scene> Scene(Round const& round, std::vector<std::pair<Half, Half>>& pairs,
                                std::map<std::string, Orv2::Sprite*>& pockets)
    {
        SmartPtr<Orv2::Scene> const scene = ManifestDataDisplay::Scene(round.location);
        // The last description loaded is that of the scene just built, so this has to follow the
        // call above.
        Orv2::PropertyVector* const components = m_Descriptions.back()->GetVector("scenecomponents");
        for (Orv2::AbstractProperty* const element : components->GetElements()) {
            Orv2::PropertyNode* const node = element->ToNode();
            std::string const name = node->GetPropString("name"), image = node->GetPropString("image");
            auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(scene->GetChild(name, true));
            bool const item = name.rfind(Bonus::ITEM_PREFIX, 0) == 0, pocket = name.rfind(Bonus::POCKET_PREFIX, 0) == 0;
            if (!sprite || !(item || pocket))
                continue;
            sprite->SetVisible(ModeOf(image) == round.mode);
            if (ModeOf(image) != round.mode)
                continue;
            if (pocket) {
                // The kind is looked for inside the image name and the first match wins. A later
                // pocket of the same kind replaces the earlier one; a pocket of no known kind
                // stays out of the map.
                for (char const* kind : {Bonus::POCKET_PRIZE, Bonus::POCKET_SCREEN, Bonus::POCKET_FINAL_IMAGE}) {
                    if (image.find(kind) != std::string::npos) {
                        pockets[kind] = sprite;
                        break;
                    }
                }
                continue;
            }
            Half const half{sprite, Singular(round.location, node->GetValue(PROP_GROUP_ID)->ToInt())};
            // Either half may come first in the data, leaving an empty Half on the other side
            // until its partner turns up, so both sides are compared.
            auto const pair = std::find_if(pairs.begin(), pairs.end(), [&](auto const& p) {
                return Base(p.first.singular) == Base(half.singular) || Base(p.second.singular) == Base(half.singular);
            });
            // The text settles the side, not the order: a B half met first makes the pair {empty,
            // B}, and its A half fills the first place later. A partner that never comes leaves a
            // null sprite, which the test asserts against.
            bool const isA = IsHalfA(half.singular);
            if (pair == pairs.end())
                pairs.push_back(isA ? std::make_pair(half, Half{}) : std::make_pair(Half{}, half));
            else
                (isA ? pair->first : pair->second) = half;
        }
        return scene;
    }

    /// The bar as the bonus round sets it up, with a third of its goals done.
    Orv2::Label* SetUpBar(Orv2::Scene* scene, Round const& round, int goals)
    {
        auto* const bar = Orv2::CheckCast<Orv2::Sprite>(scene->GetChild(Bonus::COMPONENT_UIBAR, true));
        // A gtest ASSERT can't be used in a function that returns a value, so a missing bar is
        // noted here and the null result stops the test in the caller.
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return nullptr;
        bar->SetCurrentFrame(Bonus::UIBAR_FRAME);
        for (char const* gone : {Bonus::LABEL_NUM_HINTS, Bonus::BUTTON_HINT, Bonus::BUTTON_MOREHINTS}) {
            if (Orv2::GameNode* const node = scene->GetChild(gone, true))
                node->SetVisible(false);
        }
        if (Orv2::GameNode* const menu = scene->GetChild(Bonus::BUTTON_MENU, true)) {
            menu->SetX(Bonus::MENU_X);
            menu->SetY(Bonus::MENU_Y);
        }
        // Unlike the menu button, the timer is shifted from where the data put it, so a second
        // call on the same scene would move it again.
        if (auto* const timer = Orv2::CheckCast<Orv2::Label>(scene->GetChild(RoundData::COMPONENT_LABEL_TIMER, true))) {
            timer->SetX(timer->GetX() + Bonus::TIMER_DX);
            timer->SetY(timer->GetY() + Bonus::TIMER_DY);
            timer->SetText("2:14");
        }
        Orv2::Image* const stars = manager->GetImage(Bonus::IMAGE_UIBAR_STARS, SECTION_SCENE_GAME);
        // Each marker is linked right after the bar, so counting down leaves marker 0 nearest to
        // it and the others following in rising order. With 8 goals, markers 0 to 2 show the done
        // frame and 3 to 7 show frame 0.
        for (int i = goals - 1; i >= 0; --i) {
            SmartPtr<Orv2::Sprite> const marker(
                new Orv2::Sprite(Bonus::MARKER_X[round.mode - 1] + Bonus::MARKER_STEP[round.mode - 1] * i,
                                 Bonus::MARKER_Y, stars));
            marker->SetCurrentFrame(i < SHOWN_DONE ? Bonus::MARKER_DONE_FRAME : 0);
            Orv2::GameTree::LinkNodeAfter(bar, marker);
        }
        SmartPtr<Orv2::Label> const title(Text(Bonus::FONT_TITLE, Bonus::TITLE_X, Bonus::TITLE_Y,
                                               Orv2::BasicProperties::GetString(
                                                   Bonus::TEXT_TITLE_PREFIX +
                                                   std::to_string(Varnel5::GetLocationNumber(round.location)) + "_" +
                                                   std::to_string(round.mode))));
        title->SetAnchorPoint(Orv2::ANCHOR_CENTER);
        title->SetAlignH(Orv2::ALIGNH_CENTER);
        Orv2::GameTree::LinkNodeAfter(bar, title);
        return title;
    }

    SmartPtr<Orv2::Label> Text(char const* font, float x, float y, std::string const& text) const
    {
        SmartPtr<Orv2::Label> const label(
            new Orv2::Label(static_cast<Orv2::Font*>(manager->GetResource(font, SECTION_SCENE_GAME)), x, y, 0, 0,
                            Orv2::TEXTWRAP_AUTOWIDTH));
        label->SetText(text);
        return label;
    }
};

// The mode indexes MODE_WORDS directly, while the marker tables take mode - 1. The unsigned char
// matters because tolower is undefined for most negative values.
std::string FileName(Round const& round)
{
    std::string name = "bonus-" + round.location + "-" + MODE_WORDS[round.mode] + ".png";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

} // namespace

TEST_F(BonusScreensDisplay, EachBonusSceneInEachOfItsModesShowsItsTitleAndRowsLegibly)
{
    for (Round const& round : BonusRounds()) {
        std::vector<std::pair<Half, Half>> pairs;
        std::map<std::string, Orv2::Sprite*> pockets;
        SmartPtr<Orv2::Scene> const scene = Scene(round, pairs, pockets);
        ASSERT_FALSE(pairs.empty()) << round.location << " " << round.mode;
        Orv2::Label* const title = SetUpBar(scene, round, static_cast<int>(pairs.size()));
        ASSERT_NE(title, nullptr);
        std::vector<Orv2::Label*> labels = {title};
        // Looking up a pocket the mode lacks adds a null entry, so a missing prize or final
        // picture is skipped; combine mode alone insists on its screen.
        if (Orv2::Sprite* const prize = pockets[Bonus::POCKET_PRIZE]) {
            prize->RelocateAnchorPoint(Orv2::ANCHOR_CENTER);
            // The scales lie in one table, four modes to a scene: the first location after the
            // story ones reads entry 0 * 4 + 2 = 2 in mode 3, the second reads entry 4 in mode 1.
            // In this block the name hides the scene pointer.
            int const scene = Varnel5::GetLocationNumber(round.location) - NUM_STORY_LOCATIONS - 1;
            prize->SetScale(Bonus::g_PrizeScales[scene * 4 + round.mode - 1]);
        }
        if (Orv2::Sprite* const final = pockets[Bonus::POCKET_FINAL_IMAGE])
            final->SetAlpha(0.3f);
        Orv2::Sprite* const screen = pockets[Bonus::POCKET_SCREEN];
        for (std::size_t row = 0; row < pairs.size(); ++row) {
            auto& [a, b] = pairs[row];
            ASSERT_TRUE(a.sprite && b.sprite) << round.location << " \"" << a.singular << b.singular << "\"";
            bool const done = static_cast<int>(row) < SHOWN_DONE;
            if (round.mode == Varnel5::PLAY_MODE_COMBINE) {
                ASSERT_NE(screen, nullptr);
                // The label hangs under the screen, so its place is relative to it; the sprites
                // below get the screen's position added instead. Row 2 sits 2 * COMBINE_ROW_STEP
                // below row 0 in both cases.
                SmartPtr<Orv2::Label> const label(Text(Bonus::FONT_ROW, Bonus::COMBINE_LABEL_X,
                                                       Bonus::COMBINE_ROW_Y + Bonus::COMBINE_ROW_STEP * row,
                                                       RowLabel(a.singular)));
                Orv2::GameTree::LinkNodeUnder(screen, label);
                labels.push_back(label);
                for (Half const* half : {&a, &b}) {
                    if (!done)
                        continue;
                    Orv2::Sprite* const sprite = half->sprite;
                    sprite->RelocateAnchorPoint(Orv2::ANCHOR_CENTER);
                    sprite->SetScale(Bonus::CombineScale(sprite->GetWidth(), sprite->GetHeight()));
                    sprite->SetX(screen->GetX() + (half == &a ? Bonus::COMBINE_A_X : Bonus::COMBINE_B_X));
                    sprite->SetY(screen->GetY() + Bonus::COMBINE_ROW_Y + Bonus::COMBINE_ROW_STEP * row);
                }
            } else if (done && round.mode != Varnel5::PLAY_MODE_MATCH) {
                // The A half is set PLACED_OFFSET from the B half, which is then hidden so that
                // one piece shows for the pair. Match mode leaves even its done pairs as the data
                // has them.
                a.sprite->SetX(b.sprite->GetX() + Bonus::PLACED_OFFSET);
                a.sprite->SetY(b.sprite->GetY() + Bonus::PLACED_OFFSET);
                b.sprite->SetVisible(false);
            }
        }
        // This waits for the finished layout, as a piece placed later could change what lies
        // behind a text. A failed EXPECT doesn't stop the test, so the picture is still kept for
        // looking at.
        for (Orv2::Label* label : labels)
            EXPECT_GE(Contrast(scene, label), LEAST_CONTRAST) << round.location << " \"" << label->GetText() << "\"";
        Keep(Draw(scene), FileName(round));
    }
}
