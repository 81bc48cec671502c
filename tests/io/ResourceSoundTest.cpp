/*
 * Checks how a sound resource built from a property node loads its Ogg file, passes the node's
 * factors on to the sound, and behaves when the file is missing or unreadable. Made puts the given
 * values into a node and lets the object factory build the resource; the tests then call Load
 * before they look at the sound. Calls to the sound library end up in the recording kit, whose
 * text the tests compare.
 */
#include "engine/io/ResourceSound.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "tests/io/DataTestFolder.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orv2;

namespace {

// Each test works in a fresh folder made current, on a recording kit.
class ResourceSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Work = GetWorkPath();
        ASSERT_TRUE(SetWorkPath(m_Folder / "."));
        // The name is relative, so this has to follow the change of folder above.
        OggFiles::Write("click.ogg", OggFiles::Encode(OggFiles::Tone{}));
    }
    // Runs before the members are destroyed, so the process has left the folder by the time
    // m_Folder goes.
    void TearDown() override { SetWorkPath(m_Work); }

    static SmartPtr<ResourceSound> Made(std::vector<std::pair<char const*, char const*>> const& values)
    {
        SmartPtr<PropertyNode> const node(new PropertyNode("click", "Sound"));
        for (auto const& value : values)
            node->InsertProperty(new PropertyValue(value.first, std::string(value.second), true));
        SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(node));
        return SmartPtr<ResourceSound>(CheckCast<ResourceSound>(made));
    }

    DataTestFolder m_Folder;
    std::string m_Work;
    SoundTesting::RecordingManager m_Recording;
};

} // namespace

TEST_F(ResourceSoundTest, LoadsTheSampleWithTheFactorsOfItsDescription)
{
    SmartPtr<ResourceSound> const resource =
        Made({{"file", "click.ogg"}, {"volume", "0.5"}, {"panning", "-1"}, {"pitch", "2"}});
    ASSERT_NE(resource, nullptr);
    resource->Load();
    EXPECT_TRUE(resource->IsLoaded());
    EXPECT_EQ(resource->GetError(), RESOURCEERROR_NONE);
    Sound* const sound = resource->GetResource();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetVolumeFactor(), 0.5f);
    EXPECT_EQ(sound->GetPanFactor(), -1.0f);
    EXPECT_EQ(sound->GetPitchFactor(), 2.0f);
    // The whole text is compared, so a second library call during the load would fail here too.
    EXPECT_EQ(m_Recording.kit.Calls(), "SampleLoad(click.ogg,304)\n");
    EXPECT_NE(resource->ToString().find("Object: 1000 ms; Volume: 0.5; "), std::string::npos) << resource->ToString();

    resource->FreeResource();
    EXPECT_EQ(resource->GetResource(), nullptr);
    EXPECT_NE(resource->ToString().find("Object: NULL; "), std::string::npos);
}

TEST_F(ResourceSoundTest, WithoutFactorsItPlaysThePlainWay)
{
    SmartPtr<ResourceSound> const resource = Made({{"file", "click.ogg"}});
    resource->Load();
    // Drops the call recorded by the load, leaving only those made by playing.
    m_Recording.kit.calls.clear();
    EXPECT_GE(resource->GetResource()->PlaySample(1, 0, 1, false), 0);
    EXPECT_EQ(m_Recording.kit.Calls(), "SampleSetMode(1)\nPlaySoundEx(playing)\n");
}

TEST_F(ResourceSoundTest, AFailedLoadKeepsASoundThatPlaysNothing)
{
    std::string const text = "not a sound";
    m_Folder.Write("broken.ogg", text);
    struct {
        char const* file;
        eResourceError error;
    } const cases[] = {{"missing.ogg", RESOURCEERROR_FILE_NOT_FOUND}, {"broken.ogg", RESOURCEERROR_UNSPECIFIED}};
    for (auto const& c : cases) {
        SmartPtr<ResourceSound> const resource = Made({{"file", c.file}});
        resource->Load();
        // Being loaded means that the attempt is over, not that it worked; GetError tells the two
        // apart.
        EXPECT_TRUE(resource->IsLoaded()) << c.file;
        EXPECT_EQ(resource->GetError(), c.error) << c.file;
        ASSERT_NE(resource->GetResource(), nullptr) << c.file;
        EXPECT_EQ(resource->GetResource()->PlaySample(1, 0, 1, false), -1) << c.file;
    }
}
