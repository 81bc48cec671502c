/*
 * Draws the game's message boxes from the generated data and fails when too much of a box's paper
 * stays empty. GameBoxes gathers the texts and pictures, Build turns an entry into a dialog, Show
 * lays it out and makes it visible, and EmptyShare compares drawings of it with and without its
 * parts. Show must come before EmptyShare, which reads the position and size the layout has
 * settled. The quit question and the pause box are built in their own tests, as they are other
 * dialog classes, but are measured in the same way.
 */
#include "tests/content/GeneratedDataDisplay.h"

#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "source/dialogs/DialogMenu.h"
#include "source/dialogs/DialogNameInput.h"
#include "source/dialogs/DialogPause.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/dialogs/SaveFailureNotice.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/GameConstants.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using Orv2::SmartPtr;
using Game = Varnel5::SceneGame;
using Bonus = Varnel5::SceneGameBonus;

namespace {

/// The most of a box's paper that its texts, pictures and buttons may leave empty.
constexpr double MOST_EMPTY = 1.0 / 3.0;
/// Paper is light, the wooden frame around it dark.
constexpr double PAPER_LUMINANCE = 0.5;
/// The quit question's header, as the start-up class asks it.
constexpr char QUIT_HEADER[] = "QUIT_HEADER";
/// The star of a result box, bronze to gold.
constexpr int STAR_BRONZE = 0, STAR_SILVER = 1, STAR_GOLD = 2;
/// Requests served in the result boxes that show the number.
constexpr int SERVED_SILVER = 13, SERVED_BRONZE = 11, SERVED_NONE = 7;
// Bonus locations are numbered straight after the story locations, and NUM_LOCATIONS is the last
// of them.
constexpr int FIRST_BONUS_LOCATION = Varnel5::NUM_STORY_LOCATIONS + 1;

// Reads the loaded string table, so it may be called only once the fixture has set up the stores;
// GameBoxes is therefore a function called from a test and not a constant table.
std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

/// A result's text with the requests served where it holds a "%", as the round writes it.
std::string Served(std::string const& key, int served)
{
    std::string text = Text(key);
    // Only the first "%" is replaced, so "Served: %" with 13 becomes "Served: 13"; a text without
    // the mark comes back unchanged.
    std::size_t const mark = text.find('%');
    if (mark != std::string::npos)
        text.replace(mark, 1, std::to_string(served));
    return text;
}

/// A message box as the game fills it: template, texts, buttons and picture.
struct Box {
    // The defaults describe the plainest box: a single button and no picture. An empty picture
    // name means that Build sets no graphic, and then section and frame are not used.
    Box(std::string what_, char const* template_, std::string header_, std::string message_, bool single = true,
        std::string picture_ = std::string(), char const* section_ = Orv2::SECTION_DEFAULT, int frame_ = 0)
        : what(std::move(what_)), templateName(template_), header(std::move(header_)), message(std::move(message_)),
          singleButton(single), picture(std::move(picture_)), section(section_), frame(frame_)
    {
    }

    std::string what;
    // The template and section names are kept as bare pointers, so they must outlive the box; the
    // entries here pass constants.
    char const* templateName;
    std::string header;
    std::string message;
    bool singleButton;
    std::string picture;
    char const* section;
    int frame;
};

/// Every message box the game shows, with the texts of the shipped string table.
std::vector<Box> GameBoxes()
{
    std::vector<Box> boxes = {
        {"how to play", Game::DIALOG_MEDIUM, Text(Game::TEXT_HOW_TO_PLAY_HEADER), Text(Game::TEXT_HOW_TO_PLAY_BODY)},
        {"blitz tutorial", Game::DIALOG_MEDIUM, Text(Game::TEXT_HOW_TO_PLAY_HEADER),
         Text(Game::TEXT_HOW_TO_PLAY_BLITZ_BODY)},
        {"hints tutorial", Game::DIALOG_TUTORIAL_HINTS, "", ""},
        {"thermometer tutorial", Game::DIALOG_TUTORIAL_THERMOMETER, "", ""},
        {"camera tutorial", Game::DIALOG_TUTORIAL_CAMERA, "", ""},
        {"cans and photos tutorial", Game::DIALOG_TUTORIAL_CANS_PHOTOS, "", ""},
        {"gold", Game::DIALOG_MEDIUM, Text(Game::TEXT_GOLD_HEADER), Text(Game::TEXT_GOLD_BODY), true,
         Game::IMAGE_COMPLETED_STAR, Orv2::SECTION_DEFAULT, STAR_GOLD},
        {"silver", Game::DIALOG_MEDIUM, Text(Game::TEXT_SILVER_HEADER), Served(Game::TEXT_SILVER_BODY, SERVED_SILVER),
         false, Game::IMAGE_COMPLETED_STAR, Orv2::SECTION_DEFAULT, STAR_SILVER},
        {"bronze", Game::DIALOG_MEDIUM, Text(Game::TEXT_BRONZE_HEADER), Served(Game::TEXT_BRONZE_BODY, SERVED_BRONZE),
         false, Game::IMAGE_COMPLETED_STAR, Orv2::SECTION_DEFAULT, STAR_BRONZE},
        {"time's up", Game::DIALOG_MEDIUM, Text(Game::TEXT_LOSE_HEADER), Served(Game::TEXT_LOSE_BODY, SERVED_NONE),
         false},
        {"blitz best", Game::DIALOG_MEDIUM, Text(Game::TEXT_BLITZ_BEST_HEADER), Text(Game::TEXT_BLITZ_BEST_BODY)},
        {"blitz done", Game::DIALOG_MEDIUM, Text(Game::TEXT_BLITZ_HEADER), Text(Game::TEXT_BLITZ_BODY)},
        {"share times", Varnel5::SceneBlitzTimes::DIALOG_SHARE, "", ""},
        {"bonus lost, nothing done", Bonus::DIALOG_MEDIUM, Text(Bonus::TEXT_LOSE_HEADER), Bonus::LoseMessage(0, 10),
         false},
        {"bonus lost on the way", Bonus::DIALOG_MEDIUM, Text(Bonus::TEXT_LOSE_HEADER), Bonus::LoseMessage(7, 10),
         false},
        {"bonus lost, nearly won", Bonus::DIALOG_MEDIUM, Text(Bonus::TEXT_LOSE_HEADER), Bonus::LoseMessage(9, 10),
         false},
        {"attic welcome", Varnel5::SceneAttic::DIALOG_MEDIUM, Text(Varnel5::SceneAttic::TEXT_HOW_TO_PLAY_HEADER),
         Text(Varnel5::SceneAttic::TEXT_HOW_TO_PLAY_FEATHER_DUSTER), true,
         // The first container's key, which the player holds then.
         Varnel5::SceneAttic::IMAGE_BONUS_KEY + std::string("0"), Varnel5::SECTION_SCENE_ATTIC},
        {"attic keepsakes", Varnel5::SceneAttic::DIALOG_MEDIUM, Text(Varnel5::SceneAttic::TEXT_HOW_TO_PLAY_HEADER),
         Text(Varnel5::SceneAttic::TEXT_HOW_TO_PLAY_KEEPSAKE_BUTTONS)},
        {"attic scrapbook", Varnel5::SceneAttic::DIALOG_MEDIUM, Text(Varnel5::SceneAttic::TEXT_HOW_TO_PLAY_HEADER),
         Text(Varnel5::SceneAttic::TEXT_HOW_TO_PLAY_SCRAPBOOK)},
        {"attic without the round", Varnel5::SceneAttic::DIALOG_MEDIUM,
         Text(Varnel5::SceneAttic::TEXT_CANT_LEAVE_HEADER), Text(Varnel5::SceneAttic::TEXT_CANT_START_ROUND)},
        {"attic without the story's pages", Varnel5::SceneAttic::DIALOG_MEDIUM,
         Text(Varnel5::SceneAttic::TEXT_CANT_LEAVE_HEADER), Text(Varnel5::SceneAttic::TEXT_CANT_OPEN_STORY_PAGES)},
        {"attic without the trophy room", Varnel5::SceneAttic::DIALOG_MEDIUM,
         Text(Varnel5::SceneAttic::TEXT_CANT_LEAVE_HEADER), Text(Varnel5::SceneAttic::TEXT_CANT_OPEN_TROPHY_ROOM)},
        {"blitz menu tutorial", Varnel5::SceneBlitzMenu::DIALOG_MEDIUM,
         Text(Varnel5::SceneBlitzMenu::TEXT_TUTORIAL_HEADER), Text(Varnel5::SceneBlitzMenu::TEXT_TUTORIAL_BODY)},
        {"replay the game", Varnel5::SceneVignette::DIALOG_MEDIUM, Text(Varnel5::SceneVignette::TEXT_REPLAY_HEADER),
         Text(Varnel5::SceneVignette::TEXT_REPLAY), false},
        {"remove player", Varnel5::DialogPlayerSelect::MESSAGE_BOX_TEMPLATE,
         Text(Varnel5::DialogPlayerSelect::TEXT_REMOVE_PLAYER_HEADER),
         Text(Varnel5::DialogPlayerSelect::TEXT_REMOVE_PLAYER), false},
        {"name taken", Varnel5::DialogNameInput::MESSAGE_BOX_TEMPLATE,
         Text(Varnel5::DialogNameInput::TEXT_PLAYER_EXISTS_HEADER), Text(Varnel5::DialogNameInput::TEXT_PLAYER_EXISTS)},
        {"leave the round", Varnel5::DialogMenu::DIALOG_SMALL, Text(Varnel5::DialogMenu::TEXT_EXIT_HEADER),
         Text(Varnel5::DialogMenu::TEXT_EXIT_MESSAGE), false},
        // Both of the game's folders at once, under a long user name.
        {"progress not saved", Varnel5::SaveFailureNotice::MESSAGE_BOX_TEMPLATE,
         Text(Varnel5::SaveFailureNotice::TEXT_HEADER),
         Varnel5::SaveFailureNotice::Message({"/home/alexandra-marguerite/.local/share/Quillmont/Varnel5/players",
                                              "/home/alexandra-marguerite/.config/Quillmont/Varnel5"})},
    };
    // Each trophy has its own title, description and picture, all found by its number, so each
    // makes a box of its own height. The blank line between title and description is part of the
    // message and counts towards its text block.
    for (int trophy = 0; trophy < Varnel5::NUM_TROPHIES; ++trophy) {
        std::string const number = std::to_string(trophy);
        boxes.push_back({"trophy " + number, Game::DIALOG_MEDIUM, Text(Game::TEXT_NEW_TROPHY_HEADER),
                         Text(Game::TEXT_TROPHY_TITLE_PREFIX + number) + "\n\n" +
                             Text(Game::TEXT_TROPHY_DESCRIPTION_PREFIX + number),
                         true, Game::IMAGE_TROPHY_PREFIX + number});
    }
    for (int location = FIRST_BONUS_LOCATION; location <= Varnel5::NUM_LOCATIONS; ++location) {
        for (int mode = Varnel5::PLAY_MODE_BUILD; mode <= Varnel5::PLAY_MODE_MOVE; ++mode) {
            std::string const suffix = std::to_string(location) + "_" + std::to_string(mode);
            // Not every pair of location and mode need exist: a pair without instructions has no
            // round to announce and adds no box. The instructions alone decide this, and the
            // winning text is then looked up under the same suffix.
            if (!Orv2::BasicProperties::HasString(Bonus::TEXT_INSTRUCTIONS_PREFIX + suffix))
                continue;
            boxes.push_back({"bonus " + suffix, Bonus::DIALOG_MEDIUM, Text(Bonus::TEXT_ROUND_HEADER),
                             Text(Bonus::TEXT_INSTRUCTIONS_PREFIX + suffix)});
            // The won box is a separate entry because its text differs in length from the
            // instructions, and so must the height of the box.
            boxes.push_back({"bonus won " + suffix, Bonus::DIALOG_MEDIUM, Text(Bonus::TEXT_WIN_HEADER),
                             Text(Bonus::TEXT_WIN_BODY_PREFIX + suffix)});
        }
    }
    return boxes;
}

/// The message boxes drawn as the game shows them, from the generated data.
class MessageBoxScreens : public ContentTest::ManifestDataDisplay {
protected:
    // Gives null when the template does not build a DialogMedium, so the caller has to check the
    // result before it shows the box.
    SmartPtr<Varnel5::DialogMedium> Build(Box const& box)
    {
        SmartPtr<Orv2::BaseObject> const built(Orv2::DataManager::g_Instance->ConstructDialog(box.templateName));
        SmartPtr<Varnel5::DialogMedium> const dialog(Orv2::CheckCast<Varnel5::DialogMedium>(built.Get()));
        if (!dialog)
            return dialog;
        dialog->InitDialog(nullptr, box.header, box.message, box.singleButton, "", "", "", box.templateName);
        // The graphic is set after the texts and before Show, so that the layout made on
        // activation already knows the picture.
        if (!box.picture.empty())
            dialog->SetGraphic(manager->GetImage(box.picture, box.section), box.frame);
        return dialog;
    }

    /// Activated, as the scene shows a box: fitted and centred in the window. What the box
    /// dropped for its layout leaves at the next purge; it is hidden here.
    static void Show(Orv2::Dialog* box)
    {
        // Obsolete parts are still children of the box until the purge. Hidden, they are passed
        // over by the visibility test in EmptyShare; left visible, they would cover rows that the
        // player sees empty.
        for (Orv2::GameNode* part = box->GetComponentsNode()->GetFirstChild(); part; part = part->GetNextSibling()) {
            if (part->IsObsolete())
                part->SetVisible(false);
        }
        box->OnActivate();
        box->SetVisible(true);
    }

    /// The share of the box's paper that none of its parts covers: a text counts the block of
    /// its laid-out lines, anything else the rows it draws on. The paper is the light part of
    /// the box's middle column drawn without its parts.
    double EmptyShare(Orv2::Dialog* box)
    {
        // Rows are counted from the top of the box, so row y of covered is line top + y of the
        // window.
        int const top = static_cast<int>(box->GetY());
        int const height = static_cast<int>(box->GetHeight());
        int const left = static_cast<int>(box->GetX());
        int const right = left + static_cast<int>(box->GetWidth());
        Orv2::GameNode* const parts = box->GetComponentsNode();
        // Hiding the parent node takes all parts out of the drawing at once and leaves each part's
        // own visibility as it was, which the loop below relies on. It must be visible again
        // before the whole box is drawn.
        parts->SetVisible(false);
        std::vector<unsigned int> const bare = Draw(box);
        parts->SetVisible(true);
        std::vector<unsigned int> const whole = Draw(box);
        std::vector<bool> covered(static_cast<std::size_t>(height), false);
        for (Orv2::GameNode* part = parts->GetFirstChild(); part; part = part->GetNextSibling()) {
            if (!part->IsVisible())
                continue;
            if (auto* const label = Orv2::CheckCast<Orv2::Label>(part)) {
                // The label is updated first so that the bounds belong to its present text and
                // layout.
                label->Update();
                Orv2::Rectangle_t<float> const& text = label->GetTextBounds();
                // The text's offset is added to the label's top to give a row of the box. A label
                // at 40.5 whose text starts at 3.2 and is 60.9 high begins at floor(43.7) = 43 and
                // covers rows 43 to 102. The gaps between its lines count as covered too.
                int const from = static_cast<int>(std::floor(label->GetTop() + text.y));
                // Both ends are held within the box, since a text reaching beyond it would index
                // outside covered.
                for (int y = std::max(from, 0); y < std::min(from + static_cast<int>(text.height), height); ++y)
                    covered[static_cast<std::size_t>(y)] = true;
                continue;
            }
            // Any other part is measured by what its absence changes: the box is drawn once more
            // without it and compared with the whole. The rows come from drawn pixels and not from
            // the part's bounds, so transparent margins do not count as content. The part must be
            // shown again at once, or the next part would be compared against a box that lacks
            // two.
            part->SetVisible(false);
            std::vector<unsigned int> const without = Draw(box);
            part->SetVisible(true);
            for (int y = 0; y < height; ++y) {
                // The scan of a row stops at its first differing pixel. The same condition skips
                // rows that an earlier part has covered, which keeps a later, equal pixel from
                // setting them back to false.
                for (int x = left; x < right && !covered[static_cast<std::size_t>(y)]; ++x)
                    covered[static_cast<std::size_t>(y)] = At(whole, x, top + y) != At(without, x, top + y);
            }
        }
        int paper = 0;
        int empty = 0;
        int const middle = (left + right) / 2;
        for (int y = 0; y < height; ++y) {
            // Only the middle column of the bare box decides whether a row is paper, so the dark
            // frame above and below drops out of both counts. With 240 rows of paper, 72 empty
            // ones give 0.3 and pass, while 90 give 0.375 and fail.
            if (Luminance(At(bare, middle, top + y)) < PAPER_LUMINANCE)
                continue;
            ++paper;
            empty += !covered[static_cast<std::size_t>(y)];
        }
        EXPECT_GT(paper, 0) << box->GetName() << ": no paper";
        // Without any paper there is nothing to divide by; the share then counts as wholly empty,
        // which also fails the caller's limit.
        return paper > 0 ? static_cast<double>(empty) / paper : 1.0;
    }

    // Relative luminance from 0 for black to 1 for white. The lowest byte is blue, so the weights
    // stand in the order blue, green, red, and the top byte is ignored. The channels are made
    // linear first, which makes middle tones darker than their numbers suggest: a grey of 128
    // gives about 0.22, and a grey needs about 188 to pass as paper.
    static double Luminance(unsigned int pixel)
    {
        double sum = 0;
        double const weights[] = {0.0722, 0.7152, 0.2126};
        for (int c = 0; c < 3; ++c) {
            double const v = ((pixel >> (8 * c)) & 0xFF) / 255.0;
            sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    }
};

} // namespace

TEST_F(MessageBoxScreens, EveryMessageBoxIsAsTallAsItsContent)
{
    for (Box const& box : GameBoxes()) {
        SCOPED_TRACE(box.what);
        SmartPtr<Varnel5::DialogMedium> const dialog = Build(box);
        // A failed assertion ends the whole test, so the boxes after this one go unmeasured; the
        // expectations below let the loop go on and report every box that is too tall.
        ASSERT_NE(dialog, nullptr) << box.templateName;
        Show(dialog);
        EXPECT_LE(EmptyShare(dialog), MOST_EMPTY);
        // The box stands whole in the window.
        EXPECT_GE(dialog->GetY(), 0.0f);
        EXPECT_LE(dialog->GetY() + dialog->GetHeight(), HEIGHT);
    }
}

TEST_F(MessageBoxScreens, TheQuitQuestionAndItsMessageFormAreAsTallAsTheirContent)
{
    // Message and header are keys of the string table, not the texts themselves. The quit question
    // appears twice because its message form is laid out anew from the same texts.
    const struct {
        char const* what;
        char const* message;
        char const* header;
        bool messageForm;
    } cases[] = {
        {"the question", Varnel5::DIALOG_QUIT_GAME, QUIT_HEADER, false},
        {"the message form", Varnel5::DIALOG_QUIT_GAME, QUIT_HEADER, true},
        {"the attic's question without a main menu", Varnel5::SceneAttic::TEXT_CANT_OPEN_MAIN_MENU,
         Varnel5::SceneAttic::TEXT_CANT_LEAVE_HEADER, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        SmartPtr<Orv2::BaseObject> const built(
            Orv2::DataManager::g_Instance->ConstructDialog(Varnel5::DIALOG_YESNO));
        SmartPtr<Varnel5::DialogYesNo> const question(Orv2::CheckCast<Varnel5::DialogYesNo>(built.Get()));
        ASSERT_NE(question, nullptr);
        question->InitDialog(Text(c.message), Text(c.header), nullptr, nullptr, nullptr, nullptr);
        // The form is changed after the texts are set and before Show, so that the activation lays
        // out the box in its final form.
        if (c.messageForm)
            question->MakeMessageDialog();
        Show(question);
        EXPECT_LE(EmptyShare(question), MOST_EMPTY);
    }
}

TEST_F(MessageBoxScreens, ThePauseBoxIsAsTallAsItsText)
{
    SmartPtr<Orv2::BaseObject> const built(Orv2::DataManager::g_Instance->ConstructDialog(Varnel5::DIALOG_PAUSE));
    SmartPtr<Varnel5::DialogPause> const pause(Orv2::CheckCast<Varnel5::DialogPause>(built.Get()));
    ASSERT_NE(pause, nullptr);
    // The pause box is given no texts here: it is measured with what its own description holds.
    // Full opacity is set after activation, because EmptyShare judges paper by its brightness and
    // parts by changed pixels, and both depend on how opaque the box is drawn.
    Show(pause);
    // As its fade-in ends.
    pause->SetAlpha(1.0f);
    EXPECT_LE(EmptyShare(pause), MOST_EMPTY);
}
