/*
 * Builds each player dialog from the generated data and checks that the widgets, captions,
 * pictures and sounds it asks for are there and stand in the right places. The fixture loads both
 * dialog stores before each test, Build turns a dialog's name into a typed object, and ExpectLabel
 * and ExpectButton carry the checks that several dialogs share. Names come from the dialog
 * classes' own constants, so data and code are compared through one source. The last test reads
 * the application manifest as plain text, since the fixture loads the player dialogs by itself and
 * would hide a missing entry there.
 */
#include "tests/content/GeneratedData.h"

#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelInput.h"
#include "engine/sprite/Slider.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogNameInput.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/dialogs/DialogSettings.h"
#include "source/utils/GameConstants.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using Orv2::SmartPtr;
using Varnel5::DialogNameInput;
using Varnel5::DialogPlayerSelect;
using Varnel5::DialogSettings;

namespace {

// Used twice: the fixture loads this store, and the manifest test looks for the same path in the
// application's file list, so the two cannot drift apart.
char const PLAYER_DIALOGS_FILE[] = "properties/dialogs_players.xml";
// The message boxes and the shared captions the player dialogs use.
char const DIALOGS_FILE[] = "properties/dialogs.xml";

/// The generated data with the player dialogs' store and the game's message boxes loaded.
class PlayerDialogsData : public ContentTest::GeneratedStore {
protected:
    PlayerDialogsData() : GeneratedStore(PLAYER_DIALOGS_FILE) {}

    // The base set-up runs first because the lines after it already use the data manager. The
    // second file is added before Reload, so that the reload runs with both files registered.
    void SetUp() override
    {
        GeneratedStore::SetUp();
        Orv2::DataManager::g_Instance->AddFile(DIALOGS_FILE);
        Orv2::DataManager::g_Instance->Reload();
    }

    // Gives a null pointer when the constructed dialog is not of the class Kind, which is why each
    // test asserts on the result before using it. The returned SmartPtr holds the dialog for the
    // length of the test.
    template <class Kind>
    static SmartPtr<Kind> Build(char const* name)
    {
        return SmartPtr<Kind>(Orv2::CheckCast<Kind>(Orv2::DataManager::g_Instance->ConstructDialog(name)));
    }

    // A label passes when it exists, has a font and shows some text. The ASSERT leaves only this
    // helper, not the calling test, so a missing label is reported and the caller goes on with its
    // next widget.
    static void ExpectLabel(Orv2::Dialog* dialog, char const* name)
    {
        auto* const label = Orv2::CheckCast<Orv2::Label>(dialog->GetChild(name, true));
        ASSERT_NE(label, nullptr) << dialog->GetName() << " " << name;
        EXPECT_NE(label->GetFont(), nullptr) << dialog->GetName() << " " << name << Diagnostics();
        EXPECT_FALSE(label->GetText().empty()) << dialog->GetName() << " " << name;
    }

    /// A button with its picture and a caption of the table, inside the dialog.
    static void ExpectButton(Orv2::Dialog* dialog, char const* name)
    {
        auto* const button = Orv2::CheckCast<Orv2::Button>(dialog->GetChild(name, true));
        ASSERT_NE(button, nullptr) << dialog->GetName() << " " << name;
        EXPECT_NE(button->GetImage(), nullptr) << dialog->GetName() << " " << name << Diagnostics();
        // The caption has to be the button's first child; a button whose first child is something
        // other than a label fails here even if a label follows it.
        auto* const caption = Orv2::CheckCast<Orv2::Label>(button->GetFirstChild());
        ASSERT_NE(caption, nullptr) << dialog->GetName() << " " << name;
        EXPECT_FALSE(caption->GetText().empty()) << dialog->GetName() << " " << name;
        // The right and lower edges may touch the dialog's border but not pass it: a button at x
        // 300 with width 120 ends at 420 and needs a dialog at least 420 wide.
        EXPECT_LE(button->GetX() + button->GetWidth(), dialog->GetWidth()) << dialog->GetName() << " " << name;
        EXPECT_LE(button->GetY() + button->GetHeight(), dialog->GetHeight()) << dialog->GetName() << " " << name;
    }
};

} // namespace

TEST_F(PlayerDialogsData, ThePlayerListHoldsFiveNameLinesAndItsButtons)
{
    SmartPtr<DialogPlayerSelect> const dialog = Build<DialogPlayerSelect>(Varnel5::DIALOG_PLAYERSELECT);
    ASSERT_NE(dialog, nullptr) << Diagnostics();
    EXPECT_NE(dialog->GetImage(), nullptr);
    EXPECT_TRUE(dialog->GetDarkenBackground());
    // The count comes from the dialog class, so a change of MAX_PLAYERS makes this loop ask the
    // data for as many lines.
    for (int i = 0; i < DialogPlayerSelect::MAX_PLAYERS; ++i) {
        Orv2::Switch const* const line = dialog->GetNameButton(i);
        ASSERT_NE(line, nullptr) << i;
        // Has to be an ASSERT, because the next line reads the frame count through this picture.
        ASSERT_NE(line->GetImage(), nullptr) << i;
        // The switch itself decides which frame counts it can show, so the picture's count is put
        // to it instead of being compared with a fixed number here.
        EXPECT_TRUE(line->IsValidFrameCount(line->GetImage()->GetFrameCount())) << i;
        // Label and line are compared in global coordinates, so they need not share a parent. With
        // a line from 100 to 400 the middle is 250, and a label 80 wide has to start between 209
        // and 211.
        Orv2::Label const* const label = dialog->GetNameLabel(i);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_NE(label->GetFont(), nullptr) << i;
        // The name stands in the middle of its line.
        EXPECT_NEAR(label->ToGlobal(label->GetWidth() / 2, 0).x, line->ToGlobal(line->GetWidth() / 2, 0).x, 1.0f)
            << i;
        // Tests the line's lower edge against the top of the OK button: a line at y 200 with
        // height 40 needs the button at 240 or lower.
        EXPECT_LE(line->GetY() + line->GetHeight(), dialog->GetChild(DialogPlayerSelect::BUTTON_OK, true)->GetY())
            << "line " << i << " stays above the buttons";
    }
    for (char const* button :
         {DialogPlayerSelect::BUTTON_ADD, DialogPlayerSelect::BUTTON_REMOVE, DialogPlayerSelect::BUTTON_OK})
        ExpectButton(dialog, button);
}

TEST_F(PlayerDialogsData, TheNameDialogHoldsAFieldThatTakesNames)
{
    SmartPtr<DialogNameInput> const dialog = Build<DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
    ASSERT_NE(dialog, nullptr) << Diagnostics();
    Orv2::LabelInput* const field = dialog->GetNameInput();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetLabel(), nullptr);
    EXPECT_NE(field->GetLabel()->GetFont(), nullptr) << Diagnostics();
    EXPECT_NE(field->GetCursorSprite(), nullptr);
    // An upper limit of zero would leave no room for a name, and one above the dialog's default
    // would let the data allow longer names than the class plans for.
    EXPECT_GT(field->GetMaxLength(), 0);
    EXPECT_LE(field->GetMaxLength(), DialogNameInput::DEFAULT_MAX_NAME_LENGTH);
    // Names of letters from Western European languages and the blank can be typed.
    for (unsigned int const c : {unsigned('A'), unsigned('z'), unsigned('7'), unsigned(' '), 0xE9u, 0xDFu})
        EXPECT_TRUE(field->IsValidCharacter(c)) << c;
    ExpectButton(dialog, DialogNameInput::BUTTON_OK);
    ExpectButton(dialog, DialogNameInput::BUTTON_CANCEL);
    ExpectLabel(dialog, "HEADER");
}

TEST_F(PlayerDialogsData, TheSettingsDialogHoldsItsWidgets)
{
    SmartPtr<DialogSettings> const dialog = Build<DialogSettings>(Varnel5::DIALOG_SETTINGS);
    ASSERT_NE(dialog, nullptr) << Diagnostics();
    for (char const* name : {DialogSettings::SLIDER_FXVOL, DialogSettings::SLIDER_MUSICVOL}) {
        auto const* const slider = Orv2::CheckCast<Orv2::Slider>(dialog->GetChild(name, true));
        ASSERT_NE(slider, nullptr) << name;
        EXPECT_NE(slider->GetImage(), nullptr) << name;
        // The thumb is read in the lines below, so a slider without one ends the test here.
        ASSERT_NE(slider->GetThumb(), nullptr) << name;
        Orv2::Button const* const thumb = slider->GetThumb();
        EXPECT_NE(thumb->GetImage(), nullptr) << name;
        // The thumb rides on the middle of the track, over its whole length.
        EXPECT_NEAR(thumb->ToGlobal(0, thumb->GetHeight() / 2).y, slider->ToGlobal(0, slider->GetHeight() / 2).y, 1.0f)
            << name;
        // Only the left end is tested, with one pixel of play: on a track that starts at 200 the
        // thumb may start at 199 but not further left.
        EXPECT_GE(thumb->ToGlobal(0, 0).x, slider->ToGlobal(0, 0).x - 1.0f) << name;
        // The slider has to run from 0 to 1, so its value is a fraction of the full range and
        // needs no scaling.
        EXPECT_FLOAT_EQ(slider->GetMinValue(), 0.0f) << name;
        EXPECT_FLOAT_EQ(slider->GetMaxValue(), 1.0f) << name;
    }
    // For the switches only the class and the picture are checked; their captions are separate
    // labels of the dialog, which the next loop tests.
    for (char const* name : {DialogSettings::SWITCH_FULLSCREEN, DialogSettings::SWITCH_SHARE_BEST_TIMES}) {
        auto const* const button = Orv2::CheckCast<Orv2::Switch>(dialog->GetChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NE(button->GetImage(), nullptr) << name;
    }
    for (char const* name : {DialogSettings::LABEL_FULLSCREEN, DialogSettings::LABEL_SHARETIMES})
        ExpectLabel(dialog, name);
    ExpectButton(dialog, DialogSettings::BUTTON_OK);
    ExpectButton(dialog, DialogSettings::BUTTON_CANCEL);
}

TEST_F(PlayerDialogsData, TheDialogsTextsSoundsAndBoxesExist)
{
    for (char const* key :
         {DialogPlayerSelect::TEXT_REMOVE_PLAYER_HEADER, DialogPlayerSelect::TEXT_REMOVE_PLAYER,
          DialogNameInput::TEXT_PLAYER_EXISTS_HEADER, DialogNameInput::TEXT_PLAYER_EXISTS})
        EXPECT_TRUE(Orv2::BasicProperties::HasString(key)) << key;
    // These templates are looked up among the loaded dialog descriptions and not constructed, so
    // this shows that they exist, not that they can be built.
    for (char const* box : {DialogPlayerSelect::MESSAGE_BOX_TEMPLATE, DialogNameInput::MESSAGE_BOX_TEMPLATE})
        EXPECT_NE(Orv2::DataManager::g_Instance->GetDialogs()->GetProperty(box), nullptr) << box;
    EXPECT_NE(manager->GetResource(DialogNameInput::SOUND_TICK, DialogNameInput::SOUND_SECTION), nullptr);
    // Steps count from 1 up to and including SLIDER_SOUND_STEPS, and each number is put into the
    // format to give one sound's name. A name of 64 characters or more would be cut by snprintf
    // and looked up in its short form.
    for (int step = 1; step <= DialogSettings::SLIDER_SOUND_STEPS; ++step) {
        char name[64];
        std::snprintf(name, sizeof(name), DialogSettings::SOUND_SLIDER_FORMAT, step);
        EXPECT_NE(manager->GetResource(name, DialogSettings::SOUND_SECTION), nullptr) << name;
    }
}

TEST_F(PlayerDialogsData, TheManifestLoadsThePlayerDialogsStore)
{
    // A file that cannot be opened leaves the text empty, so the search finds nothing and the test
    // fails without a check of its own.
    std::ifstream in(std::string(ORV_GENERATED_DATA_DIR) + "/properties/application.xml");
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string const manifest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The match is on the exact characters, so the entry must be written with double quotes and
    // without blanks around the equals sign.
    EXPECT_NE(manifest.find(std::string("file=\"") + PLAYER_DIALOGS_FILE + "\""), std::string::npos);
}
