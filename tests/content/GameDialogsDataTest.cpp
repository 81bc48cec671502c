// The pause, menu and help dialogs' data: what the classes look up, the texts they show, and
// the credits' list of free sources, generated from the licences that ship with the data.

#include "tests/content/GeneratedData.h"

#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogHelp.h"
#include "source/dialogs/DialogMenu.h"
#include "source/dialogs/DialogPause.h"
#include "source/dialogs/PanelPainter.h"
#include "source/scenes/SceneGameBase.h"
#include "source/utils/GameConstants.h"
#include "tools/content/Credits.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using Orv2::SmartPtr;
using Varnel5::DialogHelp;
using Varnel5::DialogMenu;

namespace {

char const GAME_DIALOGS_FILE[] = "properties/dialogs_game.xml";

class GameDialogsData : public ContentTest::GeneratedStore {
protected:
    GameDialogsData() : GeneratedStore(GAME_DIALOGS_FILE) {}

    void SetUp() override
    {
        GeneratedStore::SetUp();
        Orv2::DataManager::g_Instance->AddFile(Varnel5Content::CREDITS_FILE);
        Orv2::DataManager::g_Instance->Reload();
    }

    template <class T>
    static SmartPtr<T> Build(char const* name)
    {
        return SmartPtr<T>(Orv2::CheckCast<T>(Orv2::DataManager::g_Instance->ConstructDialog(name)));
    }

    /// The label with its font and a text; its text laid out on an unlimited height must fit
    /// the height it has.
    static Orv2::Label* ExpectText(Orv2::Sprite* dialog, char const* name)
    {
        auto* const label = Orv2::CheckCast<Orv2::Label>(dialog->GetChild(name, true));
        EXPECT_NE(label, nullptr) << name;
        if (!label)
            return nullptr;
        EXPECT_NE(label->GetFont(), nullptr) << name << Diagnostics();
        EXPECT_FALSE(label->GetText().empty()) << name;
        // A label that fits its height to the text must still end inside the dialog.
        float const height = label->GetAutoFitHeight() ? dialog->GetHeight() - label->GetY() : label->GetHeight();
        float const kept = label->GetHeight();
        label->SetHeight(10000.0f);
        label->Update();
        EXPECT_LE(static_cast<float>(label->GetLines().size()) * label->GetLineHeight(), height)
            << name << " runs over its label";
        label->SetHeight(kept);
        label->Update();
        return label;
    }

    /// A button with its picture; its caption, when it has one, fits.
    static Orv2::Button* ExpectButton(Orv2::GameNode* dialog, char const* name)
    {
        auto* const button = Orv2::CheckCast<Orv2::Button>(dialog->GetChild(name, true));
        EXPECT_NE(button, nullptr) << name;
        if (!button)
            return nullptr;
        EXPECT_NE(button->GetImage(), nullptr) << name << Diagnostics();
        if (auto* const caption = Orv2::CheckCast<Orv2::Label>(button->GetFirstChild()))
            ExpectText(button, caption->GetName().c_str());
        return button;
    }

    static std::string ReadText(std::string const& relative)
    {
        std::ifstream in(std::string(ORV_GENERATED_DATA_DIR) + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

} // namespace

TEST_F(GameDialogsData, ThePauseShowsItsTextsOverADarkenedScreen)
{
    SmartPtr<Varnel5::DialogPause> const pause = Build<Varnel5::DialogPause>(Varnel5::DIALOG_PAUSE);
    ASSERT_NE(pause, nullptr) << Diagnostics();
    EXPECT_TRUE(pause->GetDarkenBackground());
    // A panel painted in slices, as tall as its texts.
    EXPECT_TRUE(pause->GetFitToContent());
    auto const* const panel = Orv2::CheckCast<Varnel5::PanelPainter>(pause->GetPainter());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsUsable()) << Diagnostics();
    ExpectText(pause, "HEADER");
    ExpectText(pause, "MESSAGE");
}

TEST_F(GameDialogsData, ThePausesWordsFitEveryKindOfRound)
{
    // One pause holds a story round in the shop, a blitz race through a room and a bonus puzzle
    // in a bonus room: it names nothing that only one kind of round has.
    SmartPtr<Varnel5::DialogPause> const pause = Build<Varnel5::DialogPause>(Varnel5::DIALOG_PAUSE);
    ASSERT_NE(pause, nullptr) << Diagnostics();
    std::string words;
    for (char const* name : {"HEADER", "MESSAGE"})
        if (auto const* const label = Orv2::CheckCast<Orv2::Label>(pause->GetChild(name, true)))
            words += label->GetText() + "\n";
    std::transform(words.begin(), words.end(), words.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (char const* only : {"shop", "customer", "counter", "serve", "bubble", "blitz", "race", "bonus", "puzzle",
                             "piece", "pair", "prize"})
        EXPECT_EQ(words.find(only), std::string::npos) << "\"" << only << "\" in " << words;
}

TEST_F(GameDialogsData, EveryMenuButtonCarriesItsCommand)
{
    SmartPtr<DialogMenu> const menu = Build<DialogMenu>(Varnel5::DIALOG_MENU);
    ASSERT_NE(menu, nullptr) << Diagnostics();
    EXPECT_NE(menu->GetImage(), nullptr);
    ExpectText(menu, "HEADER");
    const struct {
        char const* button;
        char const* command;
    } buttons[] = {
        {"BUTTON_HOWTOPLAY", DialogMenu::COMMAND_HOW_TO_PLAY},
        {"BUTTON_SETTINGS", DialogMenu::COMMAND_SETTINGS},
        {"BUTTON_CONTINUE", DialogMenu::COMMAND_CONTINUE},
        {"BUTTON_MAINMENU", DialogMenu::COMMAND_MAIN_MENU},
        // The round shows one of these two.
        {Varnel5::SceneGameBase::BUTTON_ATTIC, DialogMenu::COMMAND_ATTIC},
        {Varnel5::SceneGameBase::BUTTON_BLITZ_MENU, DialogMenu::COMMAND_BLITZ_MENU},
    };
    for (auto const& b : buttons) {
        if (Orv2::Button const* const button = ExpectButton(menu, b.button)) {
            EXPECT_EQ(button->GetCommand(), b.command) << b.button;
            EXPECT_LE(button->GetY() + button->GetHeight(), menu->GetHeight()) << b.button;
        }
    }
    for (char const* key : {DialogMenu::TEXT_EXIT_HEADER, DialogMenu::TEXT_EXIT_MESSAGE})
        EXPECT_TRUE(Orv2::BasicProperties::HasString(key)) << key;
}

TEST_F(GameDialogsData, HelpHasFourPagesOfPlayAndTheCreditsWithTheVersion)
{
    SmartPtr<DialogHelp> const help = Build<DialogHelp>(Varnel5::DIALOG_HELP);
    ASSERT_NE(help, nullptr) << Diagnostics();
    EXPECT_EQ(help->GetPageCount(), DialogHelp::CREDITS_PAGE);
    for (int page = 1; page < DialogHelp::CREDITS_PAGE; ++page)
        ExpectText(help, (DialogHelp::PAGE_PREFIX + std::to_string(page)).c_str());
    ExpectText(help, DialogHelp::LABEL_HEADER);
    ExpectText(help, DialogHelp::LABEL_HEADER_CREDITS);
    ExpectText(help, DialogHelp::LABEL_VERSION);
    for (char const* name : {DialogHelp::BUTTON_PREV, DialogHelp::BUTTON_NEXT, DialogHelp::BUTTON_OK}) {
        if (Orv2::Button const* const button = ExpectButton(help, name))
            EXPECT_TRUE(button->GetCommand().empty()) << name << ": the dialog tells its buttons by name";
    }
    // The credits page: the makers over the list of sources.
    auto* const credits = Orv2::CheckCast<Orv2::Sprite>(
        help->GetChild(DialogHelp::PAGE_PREFIX + std::to_string(DialogHelp::CREDITS_PAGE), true));
    ASSERT_NE(credits, nullptr);
    ExpectText(credits, "CREDITS_MAKERS");
    ExpectText(credits, Varnel5Content::CREDITS_SOURCES_KEY);
}

TEST_F(GameDialogsData, TheCreditsNameEveryPackageWhoseLicenceShips)
{
    std::string const credits = Orv2::BasicProperties::GetString(Varnel5Content::CREDITS_SOURCES_KEY);
    std::istringstream list(ReadText("licences/sources.txt"));
    std::string line;
    std::getline(list, line); // the heading
    int packages = 0;
    for (std::string package; std::getline(list, package);) {
        if (package.empty())
            continue;
        ++packages;
        std::size_t const at = credits.find(package + ": ");
        ASSERT_NE(at, std::string::npos) << package;
        // A machine-readable copyright file names its licences; only others are pointed to.
        std::string const entry = credits.substr(at, credits.find("\\n", at) - at);
        if (ReadText("licences/" + package + ".txt").rfind("Format:", 0) == 0)
            EXPECT_EQ(entry.find("licences/"), std::string::npos) << entry;
    }
    EXPECT_GT(packages, 0);
    // A licence the data's packaging alone uses is no licence of the data.
    EXPECT_EQ(credits.find("GPL"), std::string::npos) << credits;
}
