/*
 * Checks a modifier that starts a sound and ends either at once or when the sound has run out. The
 * fixture loads a short tone on a sound kit that records its calls, so the tests can count starts
 * without playing anything. The sound comes from the constructor, from a SoundNode as client, or
 * from a resource looked up by name and section.
 */
#include "engine/modifier/ModifierSound.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundNode.h"
#include "tests/io/DataTestFolder.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::iSoundKit;
using Orv2::ModifierSound;
using Orv2::SmartPtr;
using Orv2::Sound;

namespace {

// A one-second sound on a recording kit; the tests count its starts.
class ModifierSoundTest : public testing::Test {
protected:
    ModifierSoundTest()
    {
        OggFiles::Write(m_Folder / "tone.ogg", OggFiles::Encode(OggFiles::Tone{}));
        m_Sound = new Sound(1, 1, 1);
        m_Sound->LoadSample(m_Folder / "tone.ogg", Orv2::BitFlags_t<Orv2::eArchiveType>(0), iSoundKit::MODE_PLAIN);
        // Loading the sample goes through the same kit, so its calls are dropped before a test
        // counts.
        kit.calls.clear();
    }

    int Starts() const { return kit.CountCalls("PlaySoundEx"); }

    DataTestFolder m_Folder;
    SoundTesting::RecordingManager m_Recording;
    // Refers into m_Recording and so has to be declared after it. Members are destroyed in reverse
    // order, so the sound goes before the recorder and the folder it was loaded from.
    SoundTesting::RecordingSoundKit& kit = m_Recording.kit;
    SmartPtr<Sound> m_Sound;
    SmartPtr<Orv2::GameNode> m_Node{new Orv2::GameNode("node")};
};

} // namespace

TEST_F(ModifierSoundTest, PlaysOnceAndEndsAtOnceOrWithTheSound)
{
    struct {
        bool endAtOnce;
        // The sound lasts 1000 ms. With ticks of 300 ms it is still running after 900 and over at
        // 1200, the fourth tick.
        int ticksToEnd;
    } const cases[] = {{true, 1}, {false, 4}};
    for (auto const& c : cases) {
        kit.calls.clear();
        SmartPtr<ModifierSound> const modifier(new ModifierSound(m_Sound, c.endAtOnce));
        m_Node->AddModifier(modifier, true);
        int ticks = 0;
        while (!modifier->IsDone() && ticks < 10) {
            m_Node->TickUpdate(300);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksToEnd) << c.endAtOnce;
        EXPECT_EQ(Starts(), 1) << c.endAtOnce;
        EXPECT_EQ(kit.Calls(), "SampleSetMode(1)\nPlaySoundEx(playing)\n") << "(1, 0, 1, not looped)";
    }
}

TEST_F(ModifierSoundTest, WithoutASoundOfItsOwnItPlaysItsSoundNodeOrNothing)
{
    SmartPtr<Orv2::SoundNode> const node(new Orv2::SoundNode(m_Sound));
    SmartPtr<ModifierSound> const onNode(new ModifierSound(false));
    node->AddModifier(onNode, true);
    node->TickUpdate(16);
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(node->GetUsers(), 1);
    // The tick that starts the sound already counts towards its length.
    EXPECT_EQ(onNode->GetRemaining(), 1000 - 16);
    EXPECT_FALSE(onNode->IsDone());

    kit.calls.clear();
    SmartPtr<ModifierSound> const onPlainNode(new ModifierSound(false));
    m_Node->AddModifier(onPlainNode, true);
    m_Node->TickUpdate(16);
    // Without a sound there is nothing to wait for, so it ends at once although it was told to
    // last as long as the sound.
    EXPECT_TRUE(onPlainNode->IsDone());
    EXPECT_EQ(Starts(), 0);
}

TEST_F(ModifierSoundTest, EndingItEarlyStillPlaysTheSoundOnce)
{
    SmartPtr<ModifierSound> const modifier(new ModifierSound(m_Sound, false));
    // Called before any tick: ending has to start the sound that was not played yet, and the
    // second call must not start it again.
    modifier->EndModifier();
    modifier->EndModifier();
    EXPECT_TRUE(modifier->IsDone());
    EXPECT_TRUE(modifier->HasPlayed());
    EXPECT_EQ(Starts(), 1);
}

TEST_F(ModifierSoundTest, FindsItsSoundByNameAndSectionInTheAnimationTree)
{
    struct WorkIn {
        // Saved before the constructor body changes the path, as member initializers run first.
        std::string const old = Orv2::GetWorkPath();
        explicit WorkIn(std::string const& folder) { Orv2::SetWorkPath(folder); }
        ~WorkIn()
        {
            // Runs when the test returns, even after a failed check. Objects declared after this
            // one are destroyed before it, so the section and modifiers let go before the manager
            // is removed.
            Orv2::ResourceManager::RemoveInstance();
            Orv2::SetWorkPath(old);
        }
    } const work(m_Folder / ".");
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
    SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection("scenegame", false));
    section->AddResource("SFX_found", new Orv2::ResourceSound("tone.ogg", 1, 1, 1));
    resources->AddSection(section);

    SmartPtr<ModifierSound> const found(new ModifierSound("SFX_found", "scenegame", true));
    EXPECT_NE(found->GetSound(), nullptr);
    // Name and section swapped: the lookup finds nothing and the modifier has no sound.
    EXPECT_EQ(SmartPtr<ModifierSound>(new ModifierSound("scenegame", "SFX_found", true))->GetSound(), nullptr);

    SmartPtr<Orv2::AnimTree> const tree(new Orv2::AnimTree());
    Orv2::AnimTree::LinkNodeUnder(tree, found, m_Node);
    // Drops the calls made so far, so that just the start caused by the visit counts.
    kit.calls.clear();
    Orv2::AnimTree::VisitAnimTree(tree, 16);
    EXPECT_TRUE(found->IsDone());
    EXPECT_EQ(Starts(), 1);
}
