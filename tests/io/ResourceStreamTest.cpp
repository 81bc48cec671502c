/*
 * Checks how a music resource built from a property node finds its file, reads sync points from a
 * second file, and shares its stream with the sound manager. Loaded builds the resource through
 * the object factory and loads it at once, so the tests begin with a finished load. Loading only
 * prepares a stream object; the recording kit sees a stream once the manager plays it. The last
 * test follows streams through freeing, loading again and cross-fading, where the manager's hold
 * on a stream outlasts the resource's.
 */
#include "engine/io/ResourceStream.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/sound/SoundManager.h"
#include "tests/io/DataTestFolder.h"
#include "tests/sound/CapturedDiagnostics.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orv2;

namespace {

// Each test works in a fresh folder made current, on a recording kit. The
// music file is only looked for: the kit opens it when it is played.
class ResourceStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Work = GetWorkPath();
        ASSERT_TRUE(SetWorkPath(m_Folder / "."));
        m_Folder.Write("music.ogg", "music");
    }
    void TearDown() override { SetWorkPath(m_Work); }

    // Builds and loads a resource in one go. A load that fails still returns the resource, so
    // callers have to look at GetError themselves.
    static SmartPtr<ResourceStream> Loaded(std::vector<std::pair<char const*, char const*>> const& values)
    {
        SmartPtr<PropertyNode> const node(new PropertyNode("Music_Menu_Loop", "Stream"));
        for (auto const& value : values)
            node->InsertProperty(new PropertyValue(value.first, std::string(value.second), true));
        SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(node));
        SmartPtr<ResourceStream> resource(CheckCast<ResourceStream>(made));
        EXPECT_NE(resource, nullptr);
        // An ASSERT macro can't be used in a function that returns a value, so the check above
        // doesn't stop a null pointer and this condition has to.
        if (resource)
            resource->Load();
        return resource;
    }

    SoundTesting::CapturedDiagnostics m_Diagnostics;
    DataTestFolder m_Folder;
    std::string m_Work;
    SoundTesting::RecordingManager m_Recording;
};

} // namespace

TEST_F(ResourceStreamTest, TakesItsSyncPointsInFileOrder)
{
    // Three children must be passed over: the Node without a value, the Integer, and the Node with
    // -7. That leaves 44100, 88200 and 132300.
    m_Folder.Write("points.xml", "<root><Vector id=\"SyncPoints\"><Node value=\"44100\"/><Node other=\"1\"/>"
                                 "<Node value=\"88200\"/><Integer id=\"x\">5</Integer><Node value=\"-7\"/>"
                                 "<Node value=\"132300\"/></Vector></root>");
    struct {
        char const* what;
        std::vector<std::pair<char const*, char const*>> values;
        std::vector<unsigned int> points;
        std::string syncFile;
    } const cases[] = {
        {"none named", {{"file", "music.ogg"}}, {}, ""},
        {"three", {{"file", "music.ogg"}, {"syncpointsfile", "points.xml"}}, {44100, 88200, 132300}, "points.xml"},
        {"named but missing", {{"file", "music.ogg"}, {"syncpointsfile", "gone.xml"}}, {}, ""},
    };
    // A sync file that is missing counts as none at all: no error, no points and an empty sync
    // file name. The broken one in BrokenFilesAreReported is an error.
    for (auto const& c : cases) {
        SmartPtr<ResourceStream> const resource = Loaded(c.values);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetError(), RESOURCEERROR_NONE) << c.what;
        SoundStream* const stream = resource->GetResource();
        EXPECT_EQ(stream->GetFile(), "music.ogg") << c.what;
        EXPECT_EQ(stream->GetSyncFile(), c.syncFile) << c.what;
        std::vector<unsigned int> const points(stream->GetSyncPoints().begin(), stream->GetSyncPoints().end());
        EXPECT_EQ(points, c.points) << c.what;
        EXPECT_FALSE(stream->IsOpen()) << "opened only when played";
    }
    // Three loads have gone by without one call to the kit.
    EXPECT_EQ(m_Recording.kit.Calls(), "");
}

TEST_F(ResourceStreamTest, ItsFactorsGoToTheStream)
{
    SmartPtr<ResourceStream> const resource = Loaded({{"file", "music.ogg"}, {"volume", "0.7"}, {"panning", "-0.5"}});
    EXPECT_EQ(resource->GetResource()->GetVolumeFactor(), 0.7f);
    EXPECT_EQ(resource->GetResource()->GetPan(), -0.5f);
    // The description's volume of 0.7 goes into the factor; the stream's own volume stays at 1.
    EXPECT_EQ(resource->GetResource()->GetVolume(), 1.0f);
    EXPECT_NE(resource->ToString().find("Object: not 0; SyncPoints: \"\""), std::string::npos) << resource->ToString();
}

TEST_F(ResourceStreamTest, BrokenFilesAreReported)
{
    // Neither element is closed, so this can't be read as XML.
    m_Folder.Write("broken.xml", "<root><Vector id=\"SyncPoints\">");
    SmartPtr<ResourceStream> const missing = Loaded({{"file", "gone.ogg"}});
    EXPECT_EQ(missing->GetError(), RESOURCEERROR_FILE_NOT_FOUND);
    // A missing music file still leaves a stream object, but one without a file name, which the
    // manager then refuses to play.
    EXPECT_EQ(missing->GetResource()->GetFile(), "");
    EXPECT_FALSE(SoundManager::g_Instance->PlayStream(missing->GetResource(), false, iSoundKit::MODE_LOOPED));

    SmartPtr<ResourceStream> const badPoints = Loaded({{"file", "music.ogg"}, {"syncpointsfile", "broken.xml"}});
    EXPECT_EQ(badPoints->GetError(), RESOURCEERROR_SUBRESOURCE);
    EXPECT_NE(m_Diagnostics.Text().find("broken.xml"), std::string::npos);
}

TEST_F(ResourceStreamTest, UnloadedMusicPlaysOnUntilItIsReplaced)
{
    m_Folder.Write("other.ogg", "other");
    SmartPtr<ResourceStream> const resource = Loaded({{"file", "music.ogg"}});
    SoundManager* const manager = SoundManager::g_Instance;
    SoundStream* const playing = resource->GetResource();
    ASSERT_TRUE(manager->PlayStream(playing, false, iSoundKit::MODE_LOOPED));
    resource->FreeResource();
    manager->OnUpdate(16);
    // The resource has let go of its stream, so the manager's hold alone keeps this pointer valid.
    EXPECT_EQ(manager->GetCurrentStream(), playing);
    EXPECT_TRUE(playing->IsOpen());

    // Loaded again, the same music is a new stream; the manager lets the old one go.
    resource->Load();
    SmartPtr<ResourceStream> const other = Loaded({{"file", "other.ogg"}});
    manager->CrossFadeStream(100, 1.0f, 100, other->GetResource(), 0, iSoundKit::MODE_LOOPED);
    // Ten updates of 16 make 160, more than either 100 given to the cross-fade, so the change is
    // complete afterwards.
    for (int i = 0; i < 10; ++i)
        manager->OnUpdate(16);
    EXPECT_EQ(manager->GetCurrentStream(), other->GetResource());
    manager->PlayStream(resource->GetResource(), false, iSoundKit::MODE_LOOPED);
    // Three streams were played in turn: the first music, the other one, and the music loaded
    // again. Only the last may still be open in the kit.
    EXPECT_EQ(m_Recording.kit.streams.size(), 1u) << "every stream but the playing one is closed";
}
