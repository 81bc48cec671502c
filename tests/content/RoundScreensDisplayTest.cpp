/*
 * Draws the round, the blitz menu, the best-times list, the title card and the tutorial boxes in
 * chosen states and checks that their texts can be read. A test builds a scene or a bare node
 * tree, links in the sprites and labels that the game would add, measures them and in most cases
 * keeps the picture. The order of linking matters, since later siblings are drawn over earlier
 * ones. Many positions are plain pixel numbers that repeat the game's layout, so they have to
 * change along with it.
 */
#include "tests/content/GeneratedDataDisplay.h"
#include "tests/content/RoundDataNames.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/math/AnchorPoint.h"
#include "engine/io/DataManager.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

using namespace RoundData;
using Orv2::SmartPtr;
using Varnel5::FindableItem;
using Varnel5::RequestBubble;

namespace {

/// WCAG's "large text" contrast: the least a text must stand out from what lies behind it.
constexpr double LEAST_CONTRAST = 3.0;
// WINDOWS has to match the number of entries in UNLOCK_ORDER, which the tests index from 0 to
// WINDOWS - 1.
constexpr int MARKERS = 15, WINDOWS = 12;
/// The blitz menu's order of the windows, by location number.
constexpr int UNLOCK_ORDER[] = {1, 2, 3, 11, 7, 5, 8, 9, 12, 10, 4, 6};

/// The round, the blitz scenes and the title card as a player sees them: the scenes built
/// from the shipped data, with what their code adds laid out as the code lays it out. Each
/// screen is kept in docs/ for the README.
class RoundScreensDisplay : public ContentTest::ManifestDataDisplay {
protected:
    Orv2::Image* Picture(char const* id, char const* section) const { return manager->GetImage(id, section); }
    // The cast is unchecked, so the id must name a font and not some other resource.
    Orv2::Font* FontOf(char const* id, char const* section) const
    {
        return static_cast<Orv2::Font*>(manager->GetResource(id, section));
    }

    /// The location's scene with its findable items as the round builds them, so that they
    /// carry their names; the round's own set-up (scripts, music, its bar's markers) is left out.
    SmartPtr<Varnel5::SceneGame> Round(char const* identifier)
    {
        // Cloning gives the scene a description of its own, so that the one held by the
        // DataManager is not shared with it.
        SmartPtr<Orv2::PropertyNode> const copy(
            Orv2::DataManager::g_Instance->GetScenes()->GetNode(identifier)->Clone());
        // The fixture holds on to the copy, so the description outlives this function together
        // with the scene built from it.
        m_Descriptions.push_back(copy);
        SmartPtr<Varnel5::SceneGame> const round(new Varnel5::SceneGame(copy));
        // The qualified call runs the base scene's Initialize directly and passes by any override
        // in SceneGame; that is how the round's own set-up is left out.
        round->Orv2::Scene::Initialize();
        round->SetVisible(true);
        return round;
    }

    /// A bubble for each group of the round's requests, the one asking for the number of its
    /// items that gives the longest name; longest first.
    static std::vector<SmartPtr<RequestBubble>> WidestRequests(Orv2::GameNode* round)
    {
        // Items are grouped by their group id, since one request asks for a number of items of the
        // same group.
        std::map<int, Orv2::OrvVector<SmartPtr<FindableItem>>> groups;
        std::vector<Orv2::Sprite*> sprites;
        ContentTest::CollectSprites(round, sprites);
        for (Orv2::Sprite* const sprite : sprites) {
            auto* const item = Orv2::CheckCast<FindableItem>(sprite);
            // Items of other types are left out, as they would never give a bubble its name here.
            if (item && item->GetType() == Varnel5::FI_TYPE_REQUESTED)
                groups[item->GetGroupId()].push_back(SmartPtr<FindableItem>(item));
        }
        std::vector<std::pair<float, SmartPtr<RequestBubble>>> widest;
        for (auto const& [group, items] : groups) {
            std::pair<float, SmartPtr<RequestBubble>> best(-1.0f, SmartPtr<RequestBubble>());
            // The name can differ with the count, as between one item and several, so each count
            // from 1 to the group's size is tried and measured.
            for (int count = 1; count <= items.size(); ++count) {
                SmartPtr<RequestBubble> const bubble(new RequestBubble(items, count));
                Orv2::Label const* const label = bubble->GetLabel();
                float const width = label->GetStringWidth(label->GetText(), Orv2::FONTWIDTH_LAYOUT, 0, -1);
                // The best width starts at -1, so the first bubble is taken even if its text
                // measures 0. On equal widths the smaller count stays.
                if (width > best.first)
                    best = {width, bubble};
            }
            widest.push_back(best);
        }
        // Widest first, so that callers who need five bubbles get the five hardest cases from the
        // front of the list.
        std::sort(widest.begin(), widest.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
        std::vector<SmartPtr<RequestBubble>> bubbles;
        for (auto const& [width, bubble] : widest)
            bubbles.push_back(bubble);
        return bubbles;
    }

    // Makes a label of automatic width. The anchor says which corner x and y stand for: with a top
    // right anchor the text ends at x and grows to the left.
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
    SmartPtr<Varnel5::SceneGame> const round = Round(Varnel5::g_LocationIdentifers[0]);
    Orv2::GameNode* const bar = round->GetChild(COMPONENT_UIBAR, true);
    ASSERT_NE(bar, nullptr);
    // Six requests served: the markers as the round sets them.
    for (int i = MARKERS - 1; i >= 0; --i) {
        // Each marker is linked directly after the bar, ahead of those linked before it. Counting
        // down from 14 therefore leaves them in order from left to right, all behind whatever
        // followed the bar.
        SmartPtr<Orv2::Sprite> const marker(
            new Orv2::Sprite(196.0f + 18 * i, 2, Picture(IMAGE_UIBAR_STARS, SECTION_SCENE_GAME)));
        // Markers 0 to 5 show frame 2, served; 6 to 8 show frame 0, open; 9 to 14 show frame 1,
        // open in the star zone.
        marker->SetCurrentFrame(i < 6 ? 2 : i < 9 ? 0 : 1);
        Orv2::GameTree::LinkNodeAfter(bar, marker);
    }
    auto* const hints = Orv2::CheckCast<Orv2::Label>(round->GetChild(COMPONENT_LABEL_NUM_HINTS, true));
    auto* const timer = Orv2::CheckCast<Orv2::Label>(round->GetChild(COMPONENT_LABEL_TIMER, true));
    auto* const place = Orv2::CheckCast<Orv2::Label>(round->GetChild("LABEL_LOCATION_NAME", true));
    // All three labels are checked together before their texts are set.
    ASSERT_TRUE(hints && timer && place);
    hints->SetText("2");
    timer->SetText("4:37");
    // The round's widest requests in their bubbles: normal, thermometer stages, the hint.
    int const frames[] = {4, 7, 9, 1, 4};
    std::vector<Orv2::Label*> labels = {hints, timer, place};
    std::vector<SmartPtr<RequestBubble>> const bubbles = WidestRequests(round);
    // Each slot needs a bubble of its own, so a round with fewer than five request groups ends the
    // test here.
    ASSERT_GE(bubbles.size(), std::size(frames));
    for (int slot = 0; slot < 5; ++slot) {
        RequestBubble* const bubble = bubbles[slot];
        round->AddComponent(bubble, false);
        bubble->SetLocation(160.0f * slot + 3, 528);
        // The hint has its own call; the other numbers are passed on as thermometer stages.
        if (frames[slot] == RequestBubble::FRAME_HINT)
            bubble->ShowHint(true);
        else
            bubble->SetThermometerStage(frames[slot]);
        // A bubble that shows no name has no text to measure, so its label is left out of the
        // contrast check.
        if (bubble->IsShowingName())
            labels.push_back(bubble->GetLabel());
    }
    // Contrast is measured after all parts are in place, so each label is judged against what
    // really lies behind it.
    for (Orv2::Label* label : labels)
        EXPECT_GE(Contrast(round, label), LEAST_CONTRAST) << label->GetName() << " \"" << label->GetText() << "\"";
    Keep(Draw(round), "round-screen.png");
}

// Draws the bubbles once with their names and once without. Pixels that differ are the name's ink;
// the picture without names shows how far the paper reaches. The gap between the two is the
// margin.
TEST_F(RoundScreensDisplay, ARequestsNameKeepsClearOfItsBubblesBorder)
{
    // The least room, in pixels of the screen, between a name and the border beside it.
    constexpr int LEAST_MARGIN = 6;
    // Two colours count as close if red, green and blue each differ by 40 at most. The top eight
    // bits are left out: 0x646464 and 0x8C8C8C are 40 apart and close, 0x8D8D8D is not.
    auto const close = [](unsigned int a, unsigned int b) {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40)
                return false;
        }
        return true;
    };
    // Three locations are enough to try different sets of names; each is drawn in its own pass
    // with its own picture.
    for (char const* const identifier : {"LEM", "CUR", "NEW"}) {
        SCOPED_TRACE(identifier);
        SmartPtr<Varnel5::SceneGame> const round = Round(identifier);
        std::vector<SmartPtr<RequestBubble>> const bubbles = WidestRequests(round);
        ASSERT_GE(bubbles.size(), 5u);
        for (int slot = 0; slot < 5; ++slot) {
            round->AddComponent(bubbles[slot], false);
            bubbles[slot]->SetLocation(160.0f * slot + 3, 528);
        }
        std::vector<unsigned int> const with = Draw(round);
        // Only the labels are hidden, so the two drawings differ by nothing but the names.
        for (int slot = 0; slot < 5; ++slot)
            bubbles[slot]->GetLabel()->SetVisible(false);
        std::vector<unsigned int> const without = Draw(round);
        for (int slot = 0; slot < 5; ++slot) {
            RequestBubble const& bubble = *bubbles[slot];
            int const left = 160 * slot + 3, right = left + static_cast<int>(bubble.GetWidth());
            int const centre = left + static_cast<int>(bubble.GetWidth()) / 2;
            // Starts at the full screen width, so the first row with ink sets it and later rows
            // can only make it smaller.
            int margin = WIDTH;
            for (int y = 528; y < std::min(HEIGHT, 528 + static_cast<int>(bubble.GetHeight())); ++y) {
                // The starting values describe an empty range, with the right end before the left.
                // A row without ink keeps them and is skipped below.
                int inkLeft = right, inkRight = left - 1;
                for (int x = left; x < right; ++x) {
                    if (!close(At(with, x, y), At(without, x, y))) {
                        inkLeft = std::min(inkLeft, x);
                        inkRight = std::max(inkRight, x);
                    }
                }
                if (inkRight < inkLeft)
                    continue;
                // The paper runs from the middle of the row to the border on either side.
                unsigned int const paper = At(without, centre, y);
                // The walk goes outward from the middle and compares each pixel with the middle
                // one, not with its neighbour, so a slow change of shade cannot carry it across
                // the border.
                int paperLeft = centre, paperRight = centre;
                while (paperLeft > left && close(At(without, paperLeft - 1, y), paper))
                    --paperLeft;
                while (paperRight + 1 < right && close(At(without, paperRight + 1, y), paper))
                    ++paperRight;
                // With ink from x 20 to 130 and paper from 10 to 145, the gaps are 10 and 15, and
                // the smaller one counts for the row.
                margin = std::min({margin, inkLeft - paperLeft, paperRight - inkRight});
            }
            EXPECT_GE(margin, LEAST_MARGIN) << "\"" << bubble.GetLabel()->GetText() << "\"";
        }
        // The picture goes to the test's temporary directory as an aid for looking at a failure;
        // nothing is checked against it.
        PictureFiles::Bytes const png = ContentTest::EncodeRgb(with, WIDTH, HEIGHT);
        std::ofstream(::testing::TempDir() + "round-bubbles-" + identifier + ".png", std::ios::binary)
            .write(reinterpret_cast<char const*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
}

// Lays out the twelve windows in three states at once: two open, one seen but still locked, and
// nine not yet seen.
TEST_F(RoundScreensDisplay, TheBlitzMenusWindowsShowTheirTimesLegibly)
{
    SmartPtr<Orv2::Scene> const menu = Scene(SCENE_BLITZ);
    Orv2::GameNode* const back = menu->GetChild(COMPONENT_DLG_BACK_LARGE, true);
    ASSERT_NE(back, nullptr);
    // Points to the first window's label after the loop's smart pointer is gone, so it relies on
    // the label staying linked in the menu's tree.
    Orv2::Label* bestTime = nullptr;
    // Counts down because each window is linked directly after the back picture, which leaves
    // window 0 first among them.
    for (int i = WINDOWS - 1; i >= 0; --i) {
        int const n = UNLOCK_ORDER[i];
        // Index 0 and 1 are open, index 2 is seen and locked, and the rest are unseen. The index
        // is the place in the unlock order, not the location's number.
        bool const seen = i < 3, open = i < 2;
        // Four windows to a row: index 5 gives column 5 % 4 = 1 and row 5 / 4 = 1.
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
        // Linked under the box, so the x of 86 counts from the box's corner and not from the
        // window's.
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
        // Icons are stored by location from frame 0, so location 11 uses frame 10. The frame after
        // the last location is the unknown one.
        icon->SetCurrentFrame(seen ? n - 1 : NUM_STORY_LOCATIONS);
        Orv2::GameTree::LinkNodeUnder(window, icon);
        SmartPtr<Orv2::Sprite> const lock(new Orv2::Sprite(8, 23, Picture(IMAGE_BLITZ_LOCK, SECTION_BLITZ)));
        lock->SetVisible(!open);
        Orv2::GameTree::LinkNodeUnder(window, lock);
        for (int r = 0; r < 5; ++r) {
            SmartPtr<Orv2::Sprite> const star(
                new Orv2::Sprite(30.0f * r + 8, 103, Picture(IMAGE_BLITZ_STAR, SECTION_BLITZ)));
            // The first window's stars get frames 3, 2, 1, 0 and 0, so gold, silver, bronze and
            // empty all appear in one picture.
            star->SetCurrentFrame(i == 0 ? std::max(0, 3 - r) : 0);
            Orv2::GameTree::LinkNodeUnder(window, star);
        }
    }
    ASSERT_NE(bestTime, nullptr);
    EXPECT_GE(Contrast(menu, bestTime), LEAST_CONTRAST);
    Keep(Draw(menu), "blitz-menu.png");
}

// Fills the list as if one level were chosen and five times stored, then measures the first row
// and the best time against the board.
TEST_F(RoundScreensDisplay, TheBestTimesListStandsOutOnItsBoard)
{
    SmartPtr<Orv2::Scene> const scene = Scene(SCENE_BLITZ_TIMES);
    for (int i = 0; i < WINDOWS; ++i) {
        int const n = UNLOCK_ORDER[i];
        // Two switches to a row, so the twelve take six rows: index 5 stands in column 1 of row 2.
        SmartPtr<Orv2::Switch> const level(new Orv2::Switch(
            static_cast<float>(i % 2 * LEVEL_SWITCH_STEP_X + LEVEL_SWITCH_X),
            static_cast<float>(i / 2 * LEVEL_SWITCH_STEP_Y + LEVEL_SWITCH_Y),
            Picture((IMAGE_LEVEL_SWITCH_PREFIX + std::to_string(n)).c_str(), SECTION_BLITZ), nullptr, nullptr));
        level->SetChecked(i == 0);
        // The switch at index 0 is checked and not enabled, 1 and 2 can be pressed, and the others
        // are neither checked nor enabled, so three looks are drawn.
        level->SetEnabled(i == 1 || i == 2);
        Orv2::GameTree::LinkNodeUnder(scene, level);
    }
    auto* const local = Orv2::CheckCast<Orv2::Switch>(scene->GetChild(COMPONENT_BUTTON_LOCAL, true));
    ASSERT_NE(local, nullptr);
    // The local list is the one being shown, so its switch is checked and cannot be pressed again.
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
        // The rows are evenly spaced: row k starts at ROW_TOP + ROW_STEP * k.
        float const y = static_cast<float>(ROW_TOP + ROW_STEP * k);
        // Rank and time end at their x, so their right edges line up whatever their length; the
        // name starts five pixels to the right of the rank's end.
        for (auto const& column :
             {Text(font, ROW_RANK_X, y, std::to_string(k + 1) + ".", Orv2::ANCHOR_TOPRIGHT, Orv2::ALIGNH_RIGHT),
              Text(font, ROW_RANK_X + 5.0f, y, names[k], Orv2::ANCHOR_TOPLEFT, Orv2::ALIGNH_LEFT),
              Text(font, ROW_TIME_X, y, times[k], Orv2::ANCHOR_TOPRIGHT, Orv2::ALIGNH_RIGHT)}) {
            column->SetColor(Orv2::Color(0xFFD9B95Fu));
            Orv2::GameTree::LinkNodeUnder(scene, column);
            // The rows share one font and colour, so the first row's three texts speak for the
            // others.
            if (k == 0)
                labels.push_back(column);
        }
    }
    for (Orv2::Label* label : labels)
        EXPECT_GE(Contrast(scene, label), LEAST_CONTRAST) << "\"" << label->GetText() << "\"";
    Keep(Draw(scene), "best-times.png");
}

// Builds the card from bare nodes instead of a scene, since its parts are put in place by code.
TEST_F(RoundScreensDisplay, TheTitleCardsTextsStandOutOnBlack)
{
    // The card as the title transition lays it out over black, for a blitz round.
    SmartPtr<Orv2::GameNode> const card(new Orv2::GameNode("card"));
    Orv2::Font* const font = FontOf(FONT_TITLE_CARD, SECTION_DEFAULT);
    SmartPtr<Orv2::Sprite> const watch(new Orv2::Sprite(400, 105, Picture(IMAGE_BLITZ_WATCH, SECTION_DEFAULT)));
    watch->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    Orv2::GameTree::LinkNodeUnder(card, watch);
    // The title is joined from the location's name, a separator and the mode's name, each taken
    // from the text table, so a longer name in the data makes it wider.
    std::string const title = Orv2::BasicProperties::GetString("1_LOCATION_NAME") +
                              Orv2::BasicProperties::GetString("TITLE_SEPARATOR") +
                              Orv2::BasicProperties::GetString("Blitz_Mode");
    // The title has to be pushed first, because the height check at the end reads it through
    // front(). One line of text passes the limit of 1.5 line heights, while two lines do not.
    std::vector<SmartPtr<Orv2::Label>> labels;
    // Each entry gives the y of a text's centre, the text and its scale; the last one is drawn at
    // 0.6 of the font's size.
    const struct {
        float y;
        std::string text;
        float scale;
    } lines[] = {{180, title, 1}, {300, Orv2::BasicProperties::GetString("Blitz_Transition"), 1},
                 {550, Orv2::BasicProperties::GetString(TEXT_CLICK_TO_CONTINUE), 0.6f}};
    for (auto const& line : lines) {
        // A width of 600 centred on x 400 lets the text run from 100 to 700 before it wraps.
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

// Opens each box with a single button, as the round would, and measures both of its texts.
TEST_F(RoundScreensDisplay, TheTutorialBoxesShowTheirTextsLegiblyUnderTheirPictures)
{
    std::vector<char const*> templates(std::begin(TUTORIAL_TEMPLATES), std::end(TUTORIAL_TEMPLATES));
    templates.push_back(TEMPLATE_SHARE_TIMES);
    for (char const* name : templates) {
        // Each pass holds its own dialog, which is let go at the end of the pass, so one box
        // cannot show through in the next one's drawing.
        SmartPtr<Orv2::BaseObject> const built(Orv2::DataManager::g_Instance->ConstructDialog(name));
        auto* const box = Orv2::CheckCast<Orv2::Dialog>(built.Get());
        ASSERT_NE(box, nullptr) << name;
        box->SetVisible(true);
        // A single-button box, as the round shows it: fitted to its content and centred.
        for (char const* holder : {"BUTTONHOLDER_LEFT", "BUTTONHOLDER_RIGHT"})
            box->GetChild(holder, true)->SetVisible(false);
        // Comes after the side buttons are hidden, so that the box is fitted to what is still
        // shown.
        box->OnActivate();
        for (char const* text : {"HEADER", "MESSAGE"}) {
            auto* const label = Orv2::CheckCast<Orv2::Label>(box->GetChild(text, true));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_GE(Contrast(box, label), LEAST_CONTRAST) << name << " " << text;
        }
        // The names are compared as strings, by content and not by address. One kept picture
        // stands for all the boxes, since they are drawn in the same manner.
        if (std::string(name) == TUTORIAL_TEMPLATES[0])
            Keep(Draw(box), "tutorial-box.png");
    }
}
