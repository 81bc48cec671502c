/*
 * Checks that a stream object owns the kit handle it is given and closes it when destroyed, even
 * if audio is off by then.
 */
#include "engine/sound/SoundStream.h"

#include "engine/core/SmartPtr.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

TEST(SoundStream, HandsItsKitStreamBackWhenDestroyedWithOrWithoutAudio)
{
    for (bool const audio : {true, false}) {
        SoundTesting::RecordingManager recording(audio);
        // Audio may have gone since the stream was opened.
        recording.kit.open = true;
        Orv2::iSoundKit::Stream const handle = recording.kit.StreamOpen("music.ogg", Orv2::iSoundKit::MODE_LOOPED);
        {
            // The block drops the only reference, so the destructor has run before the checks.
            Orv2::SmartPtr<Orv2::SoundStream> const stream(new Orv2::SoundStream(handle));
        }
        EXPECT_EQ(recording.kit.Find(handle), nullptr) << audio;
        EXPECT_EQ(recording.kit.calls.back(), "StreamClose(music.ogg)") << audio;
    }
}
