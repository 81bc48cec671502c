/*
 * Tests the pause dialog and its hold on the sound. Input stays off during the fade-in; the sound
 * is muted a short delay after it, and the first full click from then on closes the dialog, gives
 * the sound back and hands the round its callback. The fixture puts a recording sound manager
 * under the dialog, and the tests advance time with Tick and ask Muted at each stage.
 */
#include "source/dialogs/DialogPause.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "source/scenes/SceneGameBase.h"
#include "tests/dialogs/GameDialogTestData.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <memory>

using Orv2::SmartPtr;
using Varnel5::DialogPause;

namespace {

// The step for tests in which the order of fade-in, delay and click matters.
constexpr int FRAME_MS = 10;

char const PAUSE_DIALOGS[] = R"(<DialogPause id="DIALOG_PAUSE" width="800" height="600"/>)";

class DialogPauseFixture : public GameDialogTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        sound = std::make_unique<SoundTesting::RecordingManager>();
        AddDialogs(PAUSE_DIALOGS);
    }
    void TearDown() override
    {
        // Goes before the base fixture is torn down, the reverse of the order in SetUp.
        sound.reset();
        Fixture::TearDown();
    }

    // Reports a failure with EXPECT because ASSERT cannot be used in a function that returns a
    // value; callers check for null themselves.
    DialogPause* Open()
    {
        auto* const dialog = Orv2::CheckCast<DialogPause>(scene->ConstructDialog(Varnel5::DIALOG_PAUSE));
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            scene->ActivateDialog(dialog);
        return dialog;
    }
    bool Muted() const { return sound->manager->IsUserMuted(); }

    std::unique_ptr<SoundTesting::RecordingManager> sound;
};

} // namespace

TEST_F(DialogPauseFixture, AClickDuringTheFadeInIsLostAndTheFirstAfterItResumesTheRound)
{
    SmartPtr<DialogPause> const dialog(Open());
    ASSERT_NE(dialog.Get(), nullptr);
    Tick(dialog, FADE_TIME / 2);
    Click(400, 300);
    EXPECT_FALSE(dialog->IsClosing()) << "its input is off while it fades in";

    Tick(dialog, FADE_TIME / 2);
    EXPECT_FALSE(Muted()) << "silence waits for the delay after the fade-in";
    Tick(dialog, DialogPause::MUTE_DELAY_MS);
    // The extra tick takes the dialog past the end of the delay, so the mute is certainly due.
    Tick(dialog, 1);
    EXPECT_TRUE(Muted());

    Click(400, 300);
    EXPECT_TRUE(dialog->IsClosing());
    EXPECT_FALSE(Muted());
    EXPECT_EQ(dialog->GetTarget(), scene);
    EXPECT_EQ(dialog->GetMethod(), &Varnel5::SceneGameBase::OnDialogMenuOrPauseClosed);
    // A second click on the closing dialog must neither keep it open nor bring the silence back.
    Click(400, 300);
    for (int i = 0; i < 3; ++i)
        Tick(dialog, FADE_TIME);
    EXPECT_FALSE(scene->HasDialog(dialog));
    EXPECT_FALSE(Muted());
}

TEST_F(DialogPauseFixture, OnlyAClickPressedOnceThePauseShowsClosesIt)
{
    // Each message gets an update of its own, so a press is fully handled before the dialog opens
    // or time moves on.
    auto const deliver = [](int id) {
        Orv2::InputHandler::g_Instance->ProcessMessage(Orv2::Message(
            id, new Orv2::MouseMessageData(400.0f, 300.0f, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false)));
        Orv2::InputHandler::g_Instance->OnUpdate(16);
    };
    for (bool const beforeItOpened : {true, false}) {
        SCOPED_TRACE(beforeItOpened ? "pressed before it opened" : "pressed as it fades in");
        if (beforeItOpened)
            deliver(Orv2::MSG_MOUSE_LEFT_DOWN);
        SmartPtr<DialogPause> const dialog(Open());
        ASSERT_NE(dialog.Get(), nullptr);
        Tick(dialog, FADE_TIME / 2);
        if (!beforeItOpened)
            deliver(Orv2::MSG_MOUSE_LEFT_DOWN);
        // With the half before, this is more than the whole fade-in, so input is on when the
        // release arrives and the release is refused for its missing press alone.
        Tick(dialog, FADE_TIME);
        deliver(Orv2::MSG_MOUSE_LEFT_UP);
        EXPECT_FALSE(dialog->IsClosing()) << "the release of a press it never took";

        Click(400, 300);
        EXPECT_TRUE(dialog->IsClosing());
        for (int i = 0; i < 3; ++i)
            Tick(dialog, FADE_TIME);
        EXPECT_FALSE(scene->HasDialog(dialog));
    }
}

TEST_F(DialogPauseFixture, SoundNeverStaysMutedAfterTheDialogHasClosed)
{
    // The moments lie on either side of the mute: at the start of its delay, halfway, one frame
    // before its end, and after it.
    const struct {
        char const* name;
        int afterFadeInMs;
    } cases[] = {
        {"closed as its input comes on", 0},
        {"closed within the mute's delay", DialogPause::MUTE_DELAY_MS / 2},
        {"closed at the end of the mute's delay", DialogPause::MUTE_DELAY_MS - FRAME_MS},
        {"closed once muted", DialogPause::MUTE_DELAY_MS + 50},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<DialogPause> const dialog(Open());
        ASSERT_NE(dialog.Get(), nullptr);
        // Frames of 10 ms: a frame longer than the delay would end it with the fade-in.
        for (int elapsed = 0; elapsed < FADE_TIME + c.afterFadeInMs; elapsed += FRAME_MS)
            Tick(dialog, FRAME_MS);
        Click(400, 300);
        ASSERT_TRUE(dialog->IsClosing());
        // Checked at every frame, since a mute still pending at the click could otherwise come due
        // during the fade-out and go unseen.
        for (int elapsed = 0; elapsed < 3 * FADE_TIME; elapsed += FRAME_MS) {
            Tick(dialog, FRAME_MS);
            EXPECT_FALSE(Muted()) << "while it fades out, at " << elapsed << " ms";
        }
        EXPECT_FALSE(scene->HasDialog(dialog));
        EXPECT_FALSE(Muted());
    }
}

TEST_F(DialogPauseFixture, APauseRemovedWithoutAClickLeavesTheSoundOn)
{
    SmartPtr<DialogPause> const dialog(Open());
    ASSERT_NE(dialog.Get(), nullptr);
    for (int i = 0; i < 3; ++i)
        Tick(dialog, FADE_TIME);
    // Establishes the silence first; otherwise the check after the removal would prove nothing.
    ASSERT_TRUE(Muted());
    // Taken out directly, without a click or a fade-out, so giving the sound back cannot depend on
    // the closing path.
    scene->RemoveDialog(dialog);
    EXPECT_FALSE(Muted());
}
