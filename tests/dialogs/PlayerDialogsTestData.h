/*
 * Supplies the layouts, texts, font and base fixture for tests that click and type their way
 * through these dialogs. A test adds players, calls Open to construct a dialog and let its fade-in
 * pass, acts through ClickOn and Type, and reads the outcome through PlayerNames and Current. The
 * players live in the PlayerManager singleton, which exists from SetUp to TearDown, so the helpers
 * that touch it work only in between.
 */
#pragma once
// The player selection and name dialogs on scene "A", with players kept in a fresh home.

#include "engine/core/SmartPtr.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyStore.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelInput.h"
#include "source/dialogs/DialogNameInput.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/utils/Varnel5Player.h"
#include "tests/dialogs/GameDialogTestData.h"
#include "tests/io/TempDataHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PlayerDialogsTest {

/// Five name lines 200 x 20, 30 apart from y 10, with the buttons below them; the name
/// dialog's field, OK and Cancel; the small message box with its three buttons.
inline char const DIALOGS[] = R"(
    <DialogPlayerSelect id="DIALOG_PLAYERSELECT" width="400" height="300">
        <Switch id="namebutton" x="0" y="10" width="200" height="20" spacing="30"/>
        <Label id="namelabel" x="0" y="0" width="200" height="20"/>
        <Vector id="components">
            <Button name="BUTTON_ADD" x="10" y="200" width="40" height="20"/>
            <Button name="BUTTON_REMOVE" x="60" y="200" width="40" height="20"/>
            <Button name="BUTTON_OK" x="110" y="200" width="40" height="20"/>
        </Vector>
    </DialogPlayerSelect>
    <DialogNameInput id="DIALOG_NEWPLAYER" width="400" height="300">
        <Vector id="components">
            <LabelInput name="INPUT_NAME" x="10" y="10" width="300" height="20" maxlength="8">
                <Label id="label" x="0" y="0" width="300" height="20"/>
            </LabelInput>
            <Button name="BUTTON_OK" x="10" y="200" width="40" height="20"/>
            <Button name="BUTTON_CANCEL" x="60" y="200" width="40" height="20"/>
        </Vector>
    </DialogNameInput>
    <DialogMedium id="DIALOG_SMALL" width="400" height="300"><Vector id="components">
        <Label name="HEADER" y="10" width="300" height="20"/>
        <Label name="MESSAGE" y="40" width="300" height="20"/>
        <Button name="BUTTON_CENTER" x="150" y="250" width="40" height="20"/>
        <Button name="BUTTON_LEFT" x="10" y="250" width="40" height="20"/>
        <Button name="BUTTON_RIGHT" x="300" y="250" width="40" height="20"/>
    </Vector></DialogMedium>)";

inline char const TEXTS[] = R"(
    <String id="REMOVE_PLAYER_HEADER">Remove?</String>
    <String id="REMOVE_PLAYER">Remove this player?</String>
    <String id="PLAYER_EXISTS_HEADER">Taken</String>
    <String id="PLAYER_EXISTS">That name is taken.</String>)";

/// The characters a name field's font may hold: letters, digits, the blank, a few signs
/// and two that take more than one byte ("é", "€").
inline Orv2::SmartPtr<Orv2::FontBitmap> MakeFont()
{
    std::string xml = "<root><Font id=\"font\" lineheight=\"12\"><Vector id=\"chars\">";
    // The escapes at the end are UTF-8: C3 A9 is one character of two bytes, E2 82 AC one of
    // three.
    std::string const characters =
        " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./\\\xC3\xA9\xE2\x82\xAC";
    // Advances by whole characters, since half of one would put invalid UTF-8 into the XML. The
    // lead byte gives the width: 0xC3 means 2, 0xE2 means 3, a plain letter 1. Widths stop at
    // three bytes, so the list can't hold a four-byte character.
    for (std::size_t i = 0; i < characters.size();) {
        std::size_t width = 1;
        // Where char is signed, 0xC3 would be negative and fail both comparisons below.
        auto const lead = static_cast<unsigned char>(characters[i]);
        if (lead >= 0xE0)
            width = 3;
        else if (lead >= 0xC0)
            width = 2;
        // The character goes into the attribute unescaped, so a double quote, an ampersand or a
        // less-than sign can't simply be added to the list.
        xml += "<Char c=\"" + characters.substr(i, width) + "\" sx=\"0\" sy=\"0\" sw=\"4\" sh=\"10\" width=\"4\"/>";
        i += width;
    }
    xml += "</Vector></Font></root>";
    Orv2::SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str()));
    return new Orv2::FontBitmap(store->GetProperty("font"));
}

// Each test gets its own player manager and home, so players added by one test don't show up in
// the next.
class Fixture : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        GameDialogTest::Fixture::SetUp();
        // Comes after the base has set up the game and before any dialog is opened; TearDown goes
        // the opposite way and removes the manager first.
        Orv2::PlayerManager::CreateInstance(false, "test");
        AddDialogs(DIALOGS, TEXTS);
        m_Font = MakeFont();
    }
    void TearDown() override
    {
        Orv2::PlayerManager::RemoveInstance();
        GameDialogTest::Fixture::TearDown();
    }

    static void AddPlayers(std::vector<std::string> const& names)
    {
        for (std::string const& name : names)
            Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player(name));
    }
    static std::vector<std::string> PlayerNames()
    {
        std::vector<std::string> names;
        for (auto const& player : Orv2::PlayerManager::g_Instance->GetPlayers())
            names.push_back(player->GetName().GetBytes());
        return names;
    }
    static std::string Current()
    {
        Orv2::AbstractPlayer const* const player = Orv2::PlayerManager::g_Instance->GetCurrentPlayer();
        return player ? player->GetName().GetBytes() : std::string("<none>");
    }

    /// The dialog built and activated in the scene, its fade-in over.
    template <class Kind>
    Kind* Open(char const* name)
    {
        // Gives null, with the failure recorded, when there is no such dialog or it is of another
        // Kind, so a test must check the result before using it.
        auto* const dialog = Orv2::CheckCast<Kind>(scene->ConstructDialog(name));
        EXPECT_NE(dialog, nullptr) << name;
        if (!dialog)
            return nullptr;
        scene->ActivateDialog(dialog);
        // The first tick outlasts the fade by one; the second gives the dialog an update with the
        // fade already over.
        Tick(dialog, FADE_TIME + 1);
        Tick(dialog, 1);
        // The layout names no font for the field's label, so the made one is set here. Dialogs
        // without an INPUT_NAME skip this step.
        if (auto* const input = Orv2::CheckCast<Orv2::LabelInput>(dialog->GetChild("INPUT_NAME", true)))
            input->GetLabel()->SetFont(m_Font);
        return dialog;
    }

    static Orv2::Button* ButtonOf(Orv2::GameNode* dialog, char const* name)
    {
        return Orv2::CheckCast<Orv2::Button>(dialog->GetChild(name, true));
    }

    /// Clicks the middle of the named component.
    static void ClickOn(Orv2::GameNode* dialog, char const* name)
    {
        auto const* const sprite = Orv2::CheckCast<Orv2::Sprite>(dialog->GetChild(name, true));
        // A failed ASSERT leaves only this helper; the calling test goes on without the click.
        ASSERT_NE(sprite, nullptr) << name;
        // Half the size in the sprite's own coordinates, turned into global ones: for BUTTON_ADD,
        // 40 x 20 at (10, 200), that is (30, 210) if the dialog sits at the origin.
        Orv2::Point_t<float> const middle = sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        Click(middle.x, middle.y);
    }

    /// Replaces the field's text as typing would, each change reported.
    static void Type(Varnel5::DialogNameInput* dialog, std::string const& text)
    {
        dialog->GetNameInput()->ChangeInputText(text, true);
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // player manager.
    TempDataHome m_Home;
    Orv2::SmartPtr<Orv2::FontBitmap> m_Font;
};

} // namespace PlayerDialogsTest
