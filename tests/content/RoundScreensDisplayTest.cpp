#include "tests/content/GeneratedDataDisplay.h"
#include "tests/content/RoundDataNames.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/math/AnchorPoint.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"

#include <algorithm>
#include <cmath>

using namespace RoundData;
using Orv2::SmartPtr;

namespace {

/// WCAG's "large text" contrast: the least a text must stand out from what lies behind it.
constexpr double LEAST_CONTRAST = 3.0;
constexpr int MARKERS = 15, WINDOWS = 12;
/// The blitz menu's order of the windows, by location number.
constexpr int UNLOCK_ORDER[] = {1, 2, 3, 11, 7, 5, 8, 9, 12, 10, 4, 6};

/// The round, the blitz scenes and the title card as a player sees them: the scenes built
/// from the shipped data, with what their code adds laid out as the code lays it out. Each
/// screen is kept in docs/ for the README.
class RoundScreensDisplay : public ContentTest::ManifestDataDisplay {
protected:
    Orv2::Image* Picture(char const* id, char const* section) const { return manager->GetImage(id, section); }
    Orv2::Font* FontOf(char const* id, char const* section) const
    {
        return static_cast<Orv2::Font*>(manager->GetResource(id, section));
    }

    static SmartPtr<Orv2::Label> Text(Orv2::Font* font, float x, float y, std::string const& text,
                                      Orv2::eAnchorPoint anchor, Orv2::eAlignH align)
    {
        SmartPtr<Orv2::Label> const label(new Orv2::Label(font, x, y, 0, 0, Orv2::TEXTWRAP_AUTOWIDTH));
        label->SetAnchorPoint(anchor);
        label->SetAlignH(align);
        label->SetText(text);
        return label;
    }
};

} // namespace

TEST_F(RoundScreensDisplay, TheRoundsBarAndBubblesShowTheirTextsLegibly)
{
    SmartPtr<Orv2::Scene> const round = Scene(Varnel5::g_LocationIdentifers[0]);
    Orv2::GameNode* const bar = round->GetChild(COMPONENT_UIBAR, true);
    ASSERT_NE(bar, nullptr);
    // Six requests served: the markers as the round sets them.
    for (int i = MARKERS - 1; i >= 0; --i) {
        SmartPtr<Orv2::Sprite> const marker(
            new Orv2::Sprite(196.0f + 18 * i, 2, Picture(IMAGE_UIBAR_STARS, SECTION_SCENE_GAME)));
        marker->SetCurrentFrame(i < 6 ? 2 : i < 9 ? 0 : 1);
        Orv2::GameTree::LinkNodeAfter(bar, marker);
    }
    auto* const hints = Orv2::CheckCast<Orv2::Label>(round->GetChild(COMPONENT_LABEL_NUM_HINTS, true));
    auto* const timer = Orv2::CheckCast<Orv2::Label>(round->GetChild(COMPONENT_LABEL_TIMER, true));
    auto* const place = Orv2::CheckCast<Orv2::Label>(round->GetChild("LABEL_LOCATION_NAME", true));
    ASSERT_TRUE(hints && timer && place);
    hints->SetText("2");
    timer->SetText("4:37");
    // The bubbles as the round makes them: normal, thermometer stages, the hint.
    char const* const requests[] = {"3 lemons", "teapot", "2 red apples", "hourglass", "birthday cake"};
    int const frames[] = {4, 7, 9, 1, 4};
    std::vector<Orv2::Label*> labels = {hints, timer, place};
    Orv2::Image* const bubbleImage = Picture(IMAGE_REQUEST_BUBBLE, SECTION_SCENE_GAME);
    ASSERT_NE(bubbleImage, nullptr);
    for (int slot = 0; slot < 5; ++slot) {
        SmartPtr<Orv2::Sprite> const bubble(new Orv2::Sprite(160.0f * slot + 3, 528, bubbleImage));
        bubble->SetCurrentFrame(frames[slot]);
        round->AddComponent(bubble, false);
        float const w = bubble->GetWidth(), h = bubble->GetHeight();
        SmartPtr<Orv2::Label> const label(new Orv2::Label(FontOf(FONT_REQUEST, SECTION_DEFAULT), std::floor(w * 0.5f),
                                                          std::floor(h * 0.5f) - 2, w - 10, h - 20,
                                                          Orv2::TEXTWRAP_WORDWRAP));
        label->SetAnchorPoint(Orv2::ANCHOR_CENTER);
        label->SetAlignH(Orv2::ALIGNH_CENTER);
        label->SetLineHeight(17);
        label->SetText(requests[slot]);
        Orv2::GameTree::LinkNodeUnder(bubble, label);
        if (frames[slot] != 9)
            labels.push_back(label);
        else
            label->SetVisible(false);
    }
    for (Orv2::Label* label : labels)
        EXPECT_GE(Contrast(round, label), LEAST_CONTRAST) << label->GetName() << " \"" << label->GetText() << "\"";
    Keep(Draw(round), "round-screen.png");
}

TEST_F(RoundScreensDisplay, TheBlitzMenusWindowsShowTheirTimesLegibly)
{
    SmartPtr<Orv2::Scene> const menu = Scene(SCENE_BLITZ);
    Orv2::GameNode* const back = menu->GetChild(COMPONENT_DLG_BACK_LARGE, true);
    ASSERT_NE(back, nullptr);
    Orv2::Label* bestTime = nullptr;
    for (int i = WINDOWS - 1; i >= 0; --i) {
        int const n = UNLOCK_ORDER[i];
        bool const seen = i < 3, open = i < 2;
        SmartPtr<Orv2::Sprite> const window(new Orv2::Sprite(static_cast<float>(i % 4 * BLITZ_WINDOW_STEP_X + BLITZ_WINDOW_X),
                                                             static_cast<float>(i / 4 * BLITZ_WINDOW_STEP_Y + BLITZ_WINDOW_Y),
                                                             Picture(IMAGE_BLITZ_WINDOW, SECTION_BLITZ)));
        Orv2::GameTree::LinkNodeAfter(back, window);
        SmartPtr<Orv2::Sprite> const button(
            new Orv2::Sprite(10, 69, Picture((IMAGE_LEVEL_BUTTON_PREFIX + std::to_string(n)).c_str(), SECTION_BLITZ)));
        button->SetCurrentFrame(open ? 0 : 3);
        button->SetVisible(seen);
        Orv2::GameTree::LinkNodeUnder(window, button);
        SmartPtr<Orv2::Sprite> const box(new Orv2::Sprite(20, 5, Picture(IMAGE_BLITZ_BEST_TIME_BOX, SECTION_BLITZ)));
        box->SetCurrentFrame(open ? 1 : 0);
        Orv2::GameTree::LinkNodeUnder(window, box);
        SmartPtr<Orv2::Label> const time(new Orv2::Label(FontOf(FONT_BLITZ_BEST_TIME, SECTION_BLITZ), 86, 5, 0, 0,
                                                         Orv2::TEXTWRAP_AUTOWIDTH));
        time->SetAlignH(Orv2::ALIGNH_RIGHT);
        time->SetScaleY(0.5f);
        time->SetText(i == 0 ? "1:23" : "--:--");
        time->SetVisible(open);
        Orv2::GameTree::LinkNodeUnder(box, time);
        if (i == 0)
            bestTime = time;
        SmartPtr<Orv2::Sprite> const icon(new Orv2::Sprite(8, 23, Picture(IMAGE_BLITZ_ICON, SECTION_BLITZ)));
        icon->SetCurrentFrame(seen ? n - 1 : NUM_STORY_LOCATIONS);
        Orv2::GameTree::LinkNodeUnder(window, icon);
        SmartPtr<Orv2::Sprite> const lock(new Orv2::Sprite(8, 23, Picture(IMAGE_BLITZ_LOCK, SECTION_BLITZ)));
        lock->SetVisible(!open);
        Orv2::GameTree::LinkNodeUnder(window, lock);
        for (int r = 0; r < 5; ++r) {
            SmartPtr<Orv2::Sprite> const star(
                new Orv2::Sprite(30.0f * r + 8, 103, Picture(IMAGE_BLITZ_STAR, SECTION_BLITZ)));
            star->SetCurrentFrame(i == 0 ? std::max(0, 3 - r) : 0);
            Orv2::GameTree::LinkNodeUnder(window, star);
        }
    }
    ASSERT_NE(bestTime, nullptr);
    EXPECT_GE(Contrast(menu, bestTime), LEAST_CONTRAST);
    Keep(Draw(menu), "blitz-menu.png");
}

TEST_F(RoundScreensDisplay, TheBestTimesListStandsOutOnItsBoard)
{
    SmartPtr<Orv2::Scene> const scene = Scene(SCENE_BLITZ_TIMES);
    for (int i = 0; i < WINDOWS; ++i) {
        int const n = UNLOCK_ORDER[i];
        SmartPtr<Orv2::Switch> const level(new Orv2::Switch(
            static_cast<float>(i % 2 * LEVEL_SWITCH_STEP_X + LEVEL_SWITCH_X),
            static_cast<float>(i / 2 * LEVEL_SWITCH_STEP_Y + LEVEL_SWITCH_Y),
            Picture((IMAGE_LEVEL_SWITCH_PREFIX + std::to_string(n)).c_str(), SECTION_BLITZ), nullptr, nullptr));
        level->SetChecked(i == 0);
        level->SetEnabled(i == 1 || i == 2);
        Orv2::GameTree::LinkNodeUnder(scene, level);
    }
    auto* const local = Orv2::CheckCast<Orv2::Switch>(scene->GetChild(COMPONENT_BUTTON_LOCAL, true));
    ASSERT_NE(local, nullptr);
    local->SetChecked(true);
    local->SetEnabled(false);
    for (char const* name : {COMPONENT_SCROLL_UP, COMPONENT_SCROLL_DOWN})
        scene->GetChild(name, true)->SetVisible(false);
    auto* const best = Orv2::CheckCast<Orv2::Label>(scene->GetChild(COMPONENT_BEST_TIME_LABEL, true));
    ASSERT_NE(best, nullptr);
    best->SetText("1:23");
    std::vector<Orv2::Label*> labels = {best};
    char const* const names[] = {"Wren", "Ada", "Milo", "Juniper", "Theo"};
    char const* const times[] = {"1:23", "1:41", "2:05", "2:38", "3:12"};
    Orv2::Font* const font = FontOf(FONT_COLOURABLE, SECTION_BLITZ);
    for (int k = 0; k < 5; ++k) {
        float const y = static_cast<float>(ROW_TOP + ROW_STEP * k);
        for (auto const& column :
             {Text(font, ROW_RANK_X, y, std::to_string(k + 1) + ".", Orv2::ANCHOR_TOPRIGHT, Orv2::ALIGNH_RIGHT),
              Text(font, ROW_RANK_X + 5.0f, y, names[k], Orv2::ANCHOR_TOPLEFT, Orv2::ALIGNH_LEFT),
              Text(font, ROW_TIME_X, y, times[k], Orv2::ANCHOR_TOPRIGHT, Orv2::ALIGNH_RIGHT)}) {
            column->SetColor(Orv2::Color(0xFFD9B95Fu));
            Orv2::GameTree::LinkNodeUnder(scene, column);
            if (k == 0)
                labels.push_back(column);
        }
    }
    for (Orv2::Label* label : labels)
        EXPECT_GE(Contrast(scene, label), LEAST_CONTRAST) << "\"" << label->GetText() << "\"";
    Keep(Draw(scene), "best-times.png");
}

TEST_F(RoundScreensDisplay, TheTitleCardsTextsStandOutOnBlack)
{
    // The card as the title transition lays it out over black, for a blitz round.
    SmartPtr<Orv2::GameNode> const card(new Orv2::GameNode("card"));
    Orv2::Font* const font = FontOf(FONT_TITLE_CARD, SECTION_DEFAULT);
    SmartPtr<Orv2::Sprite> const watch(new Orv2::Sprite(400, 105, Picture(IMAGE_BLITZ_WATCH, SECTION_DEFAULT)));
    watch->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    Orv2::GameTree::LinkNodeUnder(card, watch);
    std::string const title = Orv2::BasicProperties::GetString("1_LOCATION_NAME") +
                              Orv2::BasicProperties::GetString("TITLE_SEPARATOR") +
                              Orv2::BasicProperties::GetString("Blitz_Mode");
    std::vector<SmartPtr<Orv2::Label>> labels;
    const struct {
        float y;
        std::string text;
        float scale;
    } lines[] = {{180, title, 1}, {300, Orv2::BasicProperties::GetString("Blitz_Transition"), 1},
                 {550, Orv2::BasicProperties::GetString(TEXT_CLICK_TO_CONTINUE), 0.6f}};
    for (auto const& line : lines) {
        SmartPtr<Orv2::Label> const label(new Orv2::Label(font, 400, line.y, 600, 0, Orv2::TEXTWRAP_WORDWRAP));
        label->SetAnchorPoint(Orv2::ANCHOR_CENTER);
        label->SetAlignH(Orv2::ALIGNH_CENTER);
        label->SetText(line.text);
        label->SetScale(line.scale);
        Orv2::GameTree::LinkNodeUnder(card, label);
        labels.push_back(label);
    }
    SmartPtr<Orv2::Sprite> const ornament(
        new Orv2::Sprite(400, 400, Picture(IMAGE_TRANSITION_ORNAMENT, SECTION_DEFAULT)));
    ornament->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    Orv2::GameTree::LinkNodeUnder(card, ornament);
    for (auto const& label : labels)
        EXPECT_GE(Contrast(card, label), LEAST_CONTRAST) << "\"" << label->GetText() << "\"";
    // The title fits the card's width on one line.
    EXPECT_LE(labels.front()->GetHeight(), font->GetLineHeight() * 1.5f) << title;
    Keep(Draw(card), "title-card.png");
}

TEST_F(RoundScreensDisplay, TheTutorialBoxesShowTheirTextsLegiblyUnderTheirPictures)
{
    std::vector<char const*> templates(std::begin(TUTORIAL_TEMPLATES), std::end(TUTORIAL_TEMPLATES));
    templates.push_back(TEMPLATE_SHARE_TIMES);
    for (char const* name : templates) {
        SmartPtr<Orv2::BaseObject> const built(Orv2::DataManager::g_Instance->ConstructDialog(name));
        auto* const box = Orv2::CheckCast<Orv2::Dialog>(built.Get());
        ASSERT_NE(box, nullptr) << name;
        box->SetVisible(true);
        // A single-button box, as the round shows it: fitted to its content and centred.
        for (char const* holder : {"BUTTONHOLDER_LEFT", "BUTTONHOLDER_RIGHT"})
            box->GetChild(holder, true)->SetVisible(false);
        box->OnActivate();
        for (char const* text : {"HEADER", "MESSAGE"}) {
            auto* const label = Orv2::CheckCast<Orv2::Label>(box->GetChild(text, true));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_GE(Contrast(box, label), LEAST_CONTRAST) << name << " " << text;
        }
        if (std::string(name) == TUTORIAL_TEMPLATES[0])
            Keep(Draw(box), "tutorial-box.png");
    }
}
