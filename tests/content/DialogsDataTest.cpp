#include "tests/content/GeneratedData.h"

#include "engine/framework/GameTree.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/math/AnchorPoint.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/dialogs/PanelPainter.h"
#include "source/dialogs/SaveFailureNotice.h"
#include "tests/content/RoundDataNames.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

using Orv2::SmartPtr;

namespace {

char const DIALOGS_FILE[] = "properties/dialogs.xml";

/// The generated data with the dialogs' store loaded as the game loads it.
class DialogsData : public ContentTest::GeneratedStore {
protected:
    DialogsData() : GeneratedStore(DIALOGS_FILE) {}

    static SmartPtr<Orv2::Dialog> Build(char const* name)
    {
        return SmartPtr<Orv2::Dialog>(
            Orv2::CheckCast<Orv2::Dialog>(Orv2::DataManager::g_Instance->ConstructDialog(name)));
    }

    /// A box as tall as its content: its panel is painted from a picture in slices.
    static void ExpectFittedPanel(Orv2::Dialog* box)
    {
        auto const* const fitted = Orv2::CheckCast<Varnel5::DialogVarnel5>(box);
        ASSERT_NE(fitted, nullptr) << box->GetName();
        EXPECT_TRUE(fitted->GetFitToContent()) << box->GetName();
        auto const* const panel = Orv2::CheckCast<Varnel5::PanelPainter>(box->GetPainter());
        ASSERT_NE(panel, nullptr) << box->GetName();
        EXPECT_TRUE(panel->IsUsable()) << box->GetName() << Diagnostics();
    }

    /// A label the dialog names, with its font loaded.
    static void ExpectLabel(Orv2::Dialog* dialog, char const* name)
    {
        auto* const label = Orv2::CheckCast<Orv2::Label>(dialog->GetChild(name, true));
        ASSERT_NE(label, nullptr) << dialog->GetName() << " " << name;
        EXPECT_NE(label->GetFont(), nullptr) << dialog->GetName() << " " << name << Diagnostics();
    }

    /// A button with its picture, whose caption (when it has one) shows a text of the table.
    static Orv2::Button* ExpectButton(Orv2::Dialog* dialog, char const* name)
    {
        auto* const button = Orv2::CheckCast<Orv2::Button>(dialog->GetChild(name, true));
        EXPECT_NE(button, nullptr) << dialog->GetName() << " " << name;
        if (!button)
            return nullptr;
        EXPECT_NE(button->GetImage(), nullptr) << dialog->GetName() << " " << name << Diagnostics();
        if (auto* const caption = Orv2::CheckCast<Orv2::Label>(button->GetFirstChild())) {
            EXPECT_NE(caption->GetFont(), nullptr) << dialog->GetName() << " " << name;
            EXPECT_FALSE(caption->GetText().empty()) << dialog->GetName() << " " << name;
        }
        return button;
    }
};

} // namespace

TEST_F(DialogsData, EveryMessageBoxTemplateHoldsWhatTheBoxUses)
{
    char const* const templates[] = {"DIALOG_MEDIUM",         "DIALOG_SMALL",         "DIALOG_MEDIUM_HINTS",
                                     "DIALOG_MEDIUM_THERM",   "DIALOG_MEDIUM_CAMERA", "DIALOG_MEDIUM_CANSPHOTOS",
                                     "DIALOG_MEDIUM_BLITZTIMES"};
    for (char const* name : templates) {
        SmartPtr<Orv2::Dialog> const box = Build(name);
        ASSERT_NE(Orv2::CheckCast<Varnel5::DialogMedium>(box.Get()), nullptr) << name << Diagnostics();
        ExpectFittedPanel(box);
        ExpectLabel(box, "HEADER");
        ExpectLabel(box, "MESSAGE");
        for (char const* button : {"BUTTON_CENTER", "BUTTON_LEFT", "BUTTON_RIGHT"}) {
            // The box tells its buttons apart by their names, which a command would hide.
            if (Orv2::Button const* const found = ExpectButton(box, button))
                EXPECT_TRUE(found->GetCommand().empty()) << name << " " << button;
        }
        for (char const* holder : {"BUTTONHOLDER_CENTER", "BUTTONHOLDER_LEFT", "BUTTONHOLDER_RIGHT"})
            EXPECT_NE(box->GetChild(holder, true), nullptr) << name << " " << holder;
    }
}

TEST_F(DialogsData, TheMediumBoxLeavesRoomForAPicture)
{
    SmartPtr<Orv2::Dialog> const box = Build("DIALOG_MEDIUM");
    ASSERT_NE(box, nullptr);
    auto* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
    ASSERT_NE(message, nullptr);
    // The message is centred on the picture's column, and its widest line beside a picture
    // stays inside the box.
    EXPECT_EQ(message->GetAnchorPoint().type, Orv2::ANCHOR_TOP);
    EXPECT_NEAR(message->GetX(), 314.0f, 1.0f);
    EXPECT_LE(message->GetX() + 519.0f / 2.0f, box->GetWidth());
    // A message placed above a picture ends at y 355: the buttons lie below it, inside the box.
    for (char const* name : {"BUTTON_CENTER", "BUTTON_LEFT", "BUTTON_RIGHT"}) {
        Orv2::GameNode const* const holder = box->GetChild(name, true)->GetParent();
        auto* const button = Orv2::CheckCast<Orv2::Button>(box->GetChild(name, true));
        EXPECT_GE(holder->GetY() + button->GetY(), 355.0f) << name;
        EXPECT_LE(holder->GetY() + button->GetY() + button->GetHeight(), box->GetHeight()) << name;
    }
}

TEST_F(DialogsData, TheSpecialItemsTutorialsHoldBeforeAnythingIsFound)
{
    // A location's first round opens them before its first click, as the first click on
    // their item does: they tell of nothing found or clicked yet.
    std::regex const toldOfAFind("\\byou('ve| have)? (just )?(found|clicked|opened|picked up)\\b",
                                 std::regex::icase);
    for (char const* name : RoundData::TUTORIAL_TEMPLATES) {
        SmartPtr<Orv2::Dialog> const box = Build(name);
        ASSERT_NE(box, nullptr) << name << Diagnostics();
        auto const* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
        ASSERT_NE(message, nullptr) << name;
        EXPECT_FALSE(message->GetText().empty()) << name;
        EXPECT_FALSE(std::regex_search(message->GetText(), toldOfAFind)) << name << ": " << message->GetText();
    }
}

TEST_F(DialogsData, TheYesNoQuestionHoldsWhatItUsesAndDarkensTheScreen)
{
    SmartPtr<Orv2::Dialog> const question = Build("DIALOG_YESNO");
    auto* const yesNo = Orv2::CheckCast<Varnel5::DialogYesNo>(question.Get());
    ASSERT_NE(yesNo, nullptr) << Diagnostics();
    EXPECT_TRUE(yesNo->GetDarkenBackground());
    ExpectFittedPanel(question);
    ExpectLabel(question, "HEADER");
    ExpectLabel(question, "MESSAGE");
    ExpectButton(question, "BUTTON_YES");
    ExpectButton(question, "BUTTON_NO");
    // The message form gives the yes button this picture.
    EXPECT_NE(manager->GetImage(Varnel5::DialogYesNo::IMAGE_OK, "default"), nullptr);
}

TEST_F(DialogsData, TheFadeTimeAndCaptionsAreInTheTable)
{
    EXPECT_GT(Orv2::BasicProperties::GetInteger("DIALOG_FADE_TIME"), 0);
    for (char const* key : {"CTEXT_YES", "CTEXT_NO"})
        EXPECT_TRUE(Orv2::BasicProperties::HasString(key)) << key;
}

TEST_F(DialogsData, TheBoxOfASaveThatFailedHasItsTemplateAndTexts)
{
    using Varnel5::SaveFailureNotice;
    EXPECT_NE(Build(SaveFailureNotice::MESSAGE_BOX_TEMPLATE), nullptr);
    for (char const* key :
         {SaveFailureNotice::TEXT_HEADER, SaveFailureNotice::TEXT_BODY, SaveFailureNotice::TEXT_GOES_ON})
        EXPECT_TRUE(Orv2::BasicProperties::HasString(key)) << key;
}

TEST_F(DialogsData, TheManifestLoadsTheDialogsStore)
{
    std::ifstream in(std::string(ORV_GENERATED_DATA_DIR) + "/properties/application.xml");
    std::string const manifest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(manifest.find(std::string("file=\"") + DIALOGS_FILE + "\""), std::string::npos);
}
