/*
 * Checks the settings dialog: what it shows on opening, what OK stores and Cancel undoes, which
 * switches are offered and how a held sound slider is heard. The fixture builds it from the layout
 * below over a fake window, a recording sound manager and temporary preferences. Window mode,
 * service strings, player and settings are set up before OpenSettings, since the dialog takes its
 * state from them; clicks then go through the input handler. Results are read from the dialog, the
 * window, the sound manager or, by Stored(), from the preferences themselves.
 */
#include "source/dialogs/DialogSettings.h"

#include "engine/framework/GameWindow.h"
#include "engine/framework/InputHandler.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/SettingsManager.h"
#include "engine/io/SettingsStore.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Slider.h"
#include "engine/sprite/Switch.h"
#include "source/utils/Varnel5GameSettings.h"
#include "source/utils/Varnel5Player.h"
#include "tests/dialogs/GameDialogTestData.h"
#include "tests/framework/FakeWindow.h"
#include "tests/io/OnlineScoreService.h"
#include "tests/io/TempConfigHome.h"
#include "tests/io/TempDataHome.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

using Varnel5::DialogSettings;

namespace {

/// Both sliders 200 wide with a thumb of 20, so that a press at x gives (x - 10) / 180.
char const DIALOGS[] = R"(
    <DialogSettings id="DIALOG_SETTINGS" width="400" height="300"><Vector id="components">
        <Slider name="SLIDER_FXVOL" x="0" y="0" width="200" height="20" minvalue="0" maxvalue="1">
            <Button id="button" width="20" height="20"/></Slider>
        <Slider name="SLIDER_MUSICVOL" x="0" y="40" width="200" height="20" minvalue="0" maxvalue="1">
            <Button id="button" width="20" height="20"/></Slider>
        <Switch name="SWITCH_FULLSCREEN" x="0" y="80" width="20" height="20"/>
        <Label name="LABEL_FULLSCREEN" x="30" y="80" width="100" height="20"/>
        <Switch name="SWITCH_SHARE_BEST_TIMES" x="0" y="120" width="20" height="20"/>
        <Label name="LABEL_SHARETIMES" x="30" y="120" width="100" height="20"/>
        <Button name="BUTTON_OK" x="0" y="200" width="40" height="20"/>
        <Button name="BUTTON_CANCEL" x="60" y="200" width="40" height="20"/>
    </Vector></DialogSettings>)";

// Each test gets its own window, work path and preferences. The managers are process-wide
// singletons, so a test creates those it needs and TearDown removes them; removing one that a test
// has already taken away, as the loops do, has to be harmless.
class DialogSettingsTest : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The work path is global, so the old one is kept here and put back before the base
        // fixture is torn down.
        m_Work = Orv2::GetWorkPath();
        Orv2::SetWorkPath(m_Data / ".");
        Orv2::GameWindow::g_Instance = new OrvTest::FakeWindow();
        Orv2::GameWindow::g_Instance->AddRef();
        Orv2::GameWindow::g_Instance->SetFullscreen(false);
        AddDialogs(DIALOGS);
        NameService(true);
    }
    void TearDown() override
    {
        Orv2::PlayerManager::RemoveInstance();
        Orv2::ResourceManager::RemoveInstance();
        Orv2::SettingsManager::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
        Orv2::SetWorkPath(m_Work);
        Fixture::TearDown();
    }

    /// The online service's addresses in the string table, or both empty. Named unless a
    /// test says otherwise; the shipped data names none.
    static void NameService(bool named)
    {
        OnlineScoreService::SetString("HIGHSCORE_REQUEST_URL", named ? "http://127.0.0.1:9/hs/request.php" : "");
        OnlineScoreService::SetString("HIGHSCORE_SUBMIT_URL", named ? "http://127.0.0.1:9/hs/submit.php" : "");
    }

    /// The game's settings as the preferences hold them, started afresh.
    static void StartSettings() { Orv2::SettingsManager::CreateInstance(new Varnel5::Varnel5GameSettings()); }

    static std::string Stored(std::string const& name)
    {
        // A store of its own reads what was really saved, not what the running settings hold in
        // memory.
        Orv2::SettingsStore const store;
        std::string text = "<none>";
        store.ReadText("", name, text);
        return text;
    }

    DialogSettings* OpenSettings()
    {
        auto* const dialog = Orv2::CheckCast<DialogSettings>(scene->ConstructDialog("DIALOG_SETTINGS"));
        EXPECT_NE(dialog, nullptr);
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value, so the null is handed on and the caller asserts.
        if (!dialog)
            return nullptr;
        scene->ActivateDialog(dialog);
        // The first tick runs past the fade-in and the second follows with the dialog fully open,
        // so that input sent next is accepted.
        Tick(dialog, FADE_TIME + 1);
        Tick(dialog, 1);
        return dialog;
    }

    static void Mouse(int id, float x, float y)
    {
        Orv2::InputHandler::g_Instance->ProcessMessage(Orv2::Message(
            id, new Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false)));
        Orv2::InputHandler::g_Instance->OnUpdate(16);
    }
    /// Presses the slider's track at the value and lets go unless told to hold.
    void PressSlider(float y, float value, bool hold = false)
    {
        // Inverse of the mapping noted at the layout: a value of 0.25 gives x = 55, and (55 - 10)
        // / 180 is 0.25 again. The 10 is half the thumb's width.
        float const x = 10.0f + 180.0f * value;
        // The move puts the pointer over the slider before the press. With hold the caller must
        // send the release itself, or the next press meets a thumb still held.
        Mouse(Orv2::MSG_MOUSE_MOVE, x, y + 10.0f);
        Mouse(Orv2::MSG_MOUSE_LEFT_DOWN, x, y + 10.0f);
        if (!hold)
            Mouse(Orv2::MSG_MOUSE_LEFT_UP, x, y + 10.0f);
    }
    void Finish(DialogSettings* dialog)
    {
        Tick(dialog, FADE_TIME + 1);
        Tick(scene, 1);
        EXPECT_EQ(scene->GetDialog("DIALOG_SETTINGS"), nullptr);
    }

    static void ClickOn(DialogSettings* dialog, char const* name)
    {
        auto const* const sprite = Orv2::CheckCast<Orv2::Sprite>(dialog->GetChild(name, true));
        ASSERT_NE(sprite, nullptr) << name;
        Orv2::Point_t<float> const middle = sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        Click(middle.x, middle.y);
    }

    static Orv2::Switch* SwitchOf(DialogSettings* dialog, char const* name)
    {
        return Orv2::CheckCast<Orv2::Switch>(dialog->GetChild(name, true));
    }

    // Built before SetUp and destroyed after TearDown, so the temporary homes outlast the managers
    // that use them.
    TempConfigHome m_Config;
    TempDataHome m_Home;
    SoundTesting::RecordingManager m_Sounds;
    std::string m_Work;
};

TEST_F(DialogSettingsTest, AFirstStartShowsHalfVolumesAndTheWindowsMode)
{
    StartSettings();
    Orv2::GameWindow::g_Instance->SetFullscreen(true);
    DialogSettings* const dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FLOAT_EQ(dialog->GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(dialog->GetMusicVolume(), 0.5f);
    EXPECT_TRUE(dialog->IsFullscreen()) << "the window's mode, not the stored one";
    EXPECT_FALSE(dialog->ShareOnline());
    EXPECT_TRUE(SwitchOf(dialog, "SWITCH_FULLSCREEN")->IsEnabled());
    EXPECT_TRUE(SwitchOf(dialog, "SWITCH_SHARE_BEST_TIMES")->IsVisible());
}

TEST_F(DialogSettingsTest, CancelPutsTheStoredVolumesBackAndWritesNothing)
{
    StartSettings();
    std::string const before[] = {Stored("soundvolume"), Stored("musicvolume"), Stored("fullscreen")};
    DialogSettings* const dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance;
    PressSlider(0.0f, 0.2f);
    PressSlider(40.0f, 0.8f);
    EXPECT_NEAR(sounds->GetOverallSampleVolume(), 0.2f, 1e-4) << "heard while it moves";
    EXPECT_NEAR(sounds->GetOverallStreamVolume(), 0.8f, 1e-4) << "heard while it moves";
    ClickOn(dialog, "SWITCH_FULLSCREEN");
    // The switch changes only the dialog's own choice; the window follows on OK, which is why it
    // is still windowed after Cancel. The sliders differ: they act at once, so Cancel has to undo
    // them.
    ASSERT_TRUE(dialog->IsFullscreen());

    ClickOn(dialog, "BUTTON_CANCEL");
    EXPECT_FLOAT_EQ(sounds->GetOverallSampleVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sounds->GetOverallStreamVolume(), 0.5f);
    std::string const after[] = {Stored("soundvolume"), Stored("musicvolume"), Stored("fullscreen")};
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    EXPECT_EQ(before[0], "0.5");
    EXPECT_FALSE(Orv2::GameWindow::g_Instance->IsFullscreen());
    EXPECT_FLOAT_EQ(Varnel5::Varnel5GameSettings::Instance()->GetSoundVolume(), 0.5f);
    Finish(dialog);
}

TEST_F(DialogSettingsTest, OkStoresTheVolumesAndSwitchesTheWindow)
{
    // From full screen to the window, as the preferences' first-start mode is full screen.
    StartSettings();
    Orv2::GameWindow::g_Instance->SetFullscreen(true);
    ASSERT_EQ(Stored("fullscreen"), "true");
    DialogSettings* const dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    // Quarters come out exactly: 0.25 is x = 55 and 45 / 180, 0.75 is x = 145 and 135 / 180. Both
    // have an exact binary form, so the stored texts can be compared as they are.
    PressSlider(0.0f, 0.25f);
    PressSlider(40.0f, 0.75f);
    ClickOn(dialog, "SWITCH_FULLSCREEN");
    ClickOn(dialog, "BUTTON_OK");

    EXPECT_EQ(Stored("soundvolume"), "0.25");
    EXPECT_EQ(Stored("musicvolume"), "0.75");
    EXPECT_EQ(Stored("fullscreen"), "false");
    EXPECT_FALSE(Orv2::GameWindow::g_Instance->IsFullscreen());
    Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance;
    EXPECT_FLOAT_EQ(sounds->GetOverallSampleVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sounds->GetOverallStreamVolume(), 0.75f);
    Finish(dialog);
}

TEST_F(DialogSettingsTest, SwitchesFollowWhatTheWindowAndTheScoresAllow)
{
    const struct {
        bool windowedAllowed;
        char const* onlineScores;
        bool serviceNamed;
        bool fullscreenEnabled, shareShown;
    } cases[] = {
        {true, nullptr, true, true, true},
        {false, nullptr, true, false, true},
        {true, nullptr, false, true, false},
        {true, "false", true, true, false},
    };
    for (auto const& c : cases) {
        // The write stays in the preferences for later cases, and a case with nullptr does not
        // undo it, so the case that turns online scores off has to be last.
        if (c.onlineScores) {
            Orv2::SettingsStore store;
            store.WriteText("", "onlinescores", c.onlineScores);
            store.Synchronize();
        }
        NameService(c.serviceNamed);
        StartSettings();
        Orv2::GameWindow::g_Instance->SetWindowedAllowed(c.windowedAllowed);
        DialogSettings* const dialog = OpenSettings();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(SwitchOf(dialog, "SWITCH_FULLSCREEN")->IsEnabled(), c.fullscreenEnabled) << c.windowedAllowed;
        EXPECT_EQ(SwitchOf(dialog, "SWITCH_SHARE_BEST_TIMES")->IsVisible(), c.shareShown) << c.windowedAllowed;
        EXPECT_EQ(dialog->GetChild("LABEL_SHARETIMES", true)->IsVisible(), c.shareShown) << c.windowedAllowed;
        // Removed without OK or Cancel, and the settings after it, so the next case reads the
        // preferences anew.
        scene->RemoveDialog(dialog);
        Orv2::SettingsManager::RemoveInstance();
    }
}

// A player who never answered whether to share is asked at the end of a blitz round and
// before the first online view; OK in the settings answers for them only when they changed
// the switch.
TEST_F(DialogSettingsTest, OnlyAChangeOfTheShareSwitchAnswersForThePlayer)
{
    int const NONE = -1;
    // What counts is where the switch ends compared with where it stood on opening, not the
    // clicks: two clicks return it and leave an unanswered player unanswered, one click makes the
    // answer yes. For a player who said yes, one click turns it to no.
    const struct {
        bool serviceNamed; // without a service the switch is hidden
        int before;        // the player's answer before: NONE, 0 no, 1 yes
        int clicks;        // on the switch before OK
        int after;
    } cases[] = {
        {true, NONE, 0, NONE}, {true, NONE, 1, 1}, {true, NONE, 2, NONE}, {true, 1, 0, 1},
        {true, 1, 1, 0},       {true, 0, 0, 0},    {true, 0, 1, 1},       {false, NONE, 0, NONE},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.serviceNamed << " " << c.before << " " << c.clicks);
        Orv2::PlayerManager::CreateInstance(false, "1.0");
        auto* const ann = static_cast<Varnel5::Varnel5Player*>(
            Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player("Ann")));
        if (c.before != NONE)
            ann->SetShareOnline(c.before == 1);
        NameService(c.serviceNamed);
        StartSettings();
        DialogSettings* const dialog = OpenSettings();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ShareOnline(), c.before == 1);
        for (int click = 0; click < c.clicks; ++click)
            ClickOn(dialog, "SWITCH_SHARE_BEST_TIMES");
        ClickOn(dialog, "BUTTON_OK");
        Finish(dialog);
        // SharesOnline alone cannot tell a no from a missing answer, as both give false, so
        // HasAnsweredShareOnline is checked as well.
        EXPECT_EQ(ann->HasAnsweredShareOnline(), c.after != NONE);
        EXPECT_EQ(ann->SharesOnline(), c.after == 1);
        Orv2::SettingsManager::RemoveInstance();
        Orv2::PlayerManager::RemoveInstance();
    }
}

TEST_F(DialogSettingsTest, AHeldSoundThumbSoundsItsHeightAtMostEveryHalfSecond)
{
    StartSettings();
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
    Orv2::SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection("default", false));
    for (int step = 1; step <= DialogSettings::SLIDER_SOUND_STEPS; ++step) {
        std::string const file = "slider" + std::to_string(step) + ".ogg";
        OggFiles::Tone tone;
        // Step n gets 1000 * n sample frames, so the length of a played sample later tells which
        // step it was.
        tone.frames = 1000 * step;
        OggFiles::Write(file, OggFiles::Encode(tone));
        section->AddResource("SOUND_SLIDER_" + std::to_string(step), new Orv2::ResourceSound(file, 1, 1, 1));
    }
    resources->AddSection(section);
    DialogSettings* const dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto& kit = m_Sounds.kit;
    // The step of every sample played since the last look, from its length.
    std::size_t seen = 0;
    // New channels are those from position seen onwards, which relies on the kit keeping old
    // channels and putting later ones behind them. Each call looks only at what came since the
    // last one.
    auto const played = [&kit, &seen]() {
        std::vector<int> steps;
        std::size_t index = 0;
        for (auto const& channel : kit.channels) {
            if (index++ >= seen)
                steps.push_back(static_cast<int>(kit.samples[channel.second.sample].frames / 1000));
        }
        seen = kit.channels.size();
        return steps;
    };

    dialog->UpdateSliderSound(5000);
    EXPECT_TRUE(played().empty()) << "nothing without a held thumb";

    // The height is cut into three bands: 0.3 is still step 1, 0.5 and 0.7 are step 2, 0.9 is step
    // 3. The very top stays in step 3 and does not ask for a fourth sample.
    const struct {
        float value;
        int step;
    } heights[] = {{0.0f, 1}, {0.3f, 1}, {0.5f, 2}, {0.7f, 2}, {0.9f, 3}, {1.0f, 3}};
    unsigned int now = 10000;
    for (auto const& h : heights) {
        PressSlider(0.0f, h.value, true);
        now += 1000;
        dialog->UpdateSliderSound(now);
        EXPECT_EQ(played(), std::vector<int>{h.step}) << h.value;
        Mouse(Orv2::MSG_MOUSE_LEFT_UP, 0.0f, 0.0f);
    }

    // Held for two seconds of frames: four samples, not one a frame.
    PressSlider(0.0f, 0.5f, true);
    // The frames come 16 apart, and 31 of them make only 496, so 32 must pass: samples fall at
    // 20000, 20512, 21024 and 21536. The next would be at 22048, after the loop has ended.
    for (unsigned int t = 20000; t <= 22000; t += 16)
        dialog->UpdateSliderSound(t);
    EXPECT_EQ(played().size(), 4u);

    // Across the wrap of the 32-bit clock the half second still holds.
    dialog->UpdateSliderSound(0xFFFFFF00u);
    EXPECT_EQ(played().size(), 1u);
    // Unsigned subtraction carries across the wrap: 0x10 - 0xFFFFFF00 is 0x110, or 272, under 500,
    // so nothing sounds. For 0x200 the difference is 0x300, or 768, and a sample is due. Comparing
    // the times directly would go wrong here, because the new one is the smaller.
    dialog->UpdateSliderSound(0x00000010u);
    EXPECT_TRUE(played().empty());
    dialog->UpdateSliderSound(0x00000200u);
    EXPECT_EQ(played().size(), 1u);
}

} // namespace
