#pragma once

#include "engine/core/Platform.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskPurge.h"
#include "engine/framework/TaskTickUpdate.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceManager.h"
#include "tests/framework/SceneTestData.h"
#include "tests/framework/TestClock.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"
#include "tests/io/ResourceTestKind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace StartScenesTest {

using TestClock::FakeClock;
using TestClock::FakeSleep;
using TestClock::g_Now;

/// The game's first scenes as the program runs them: a data folder of the test's own as
/// the working folder, the test's scene descriptions and resource sections, a scene
/// manager, the node and animation trees, and a task manager on a fake clock whose
/// frames the test drives. Diagnostics are recorded.
class Fixture : public testing::Test {
protected:
    void SetUp() override
    {
        g_Now = 1000;
        SceneTest::g_Log.clear();
        s_Diagnostics.clear();
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { s_Diagnostics += text; });
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(m_Data / ""));
        Orv2::Renderer::g_Instance = m_Renderer;
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance();
        Orv2::GameTree::CreateInstance();
        Orv2::AnimTree::CreateInstance();
        manager = Orv2::SceneManager::CreateInstance();
        m_Tasks.SetClock(&FakeClock, &FakeSleep);
        m_Tasks.Attach(manager);
        m_Tasks.Attach(new Orv2::TaskTickUpdate(Orv2::GameTree::g_Instance, Orv2::AnimTree::g_Instance));
        m_Tasks.Attach(new Orv2::TaskPurge(Orv2::GameTree::g_Instance, Orv2::AnimTree::g_Instance));
        m_Tasks.Update(); // settles the clock
    }
    void TearDown() override
    {
        m_Tasks.DetachAll();
        Orv2::ResourceManager::RemoveInstance();
        Orv2::SceneManager::RemoveInstance();
        Orv2::AnimTree::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        Orv2::Renderer::g_Instance = nullptr;
        Orv2::SetWorkPath(m_Work);
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        SceneTest::g_Log.clear();
    }

    /// Loads the scene descriptions (elements of the "scenes" node) and makes the resource
    /// manager over the sections (elements of the "Sections" vector), loading in the background.
    void Start(std::string const& scenes, std::string const& sections)
    {
        Orv2::DataManager::g_Instance->AddFile(
            m_Data.Write("scenes.xml", "<root><Node id=\"scenes\">" + scenes + "</Node></root>"));
        Orv2::DataManager::g_Instance->Reload();
        m_Data.Write("sections.xml", "<root><Vector id=\"Sections\">" + sections + "</Vector></root>");
        resources = Orv2::ResourceManager::CreateInstance();
        resources->AddResourceFile("sections.xml");
        resources->ParseResourceFiles();
        resources->SetLoadingEnabled(true);
    }

    /// A file of the data folder; folders on the way are made.
    void WriteFile(std::string const& name, std::string const& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(m_Data / name).parent_path());
        m_Data.Write(name, bytes);
    }
    /// A grey picture of that size, a JPEG or a PNG as the name ends.
    void WritePicture(std::string const& name, int width, int height) const
    {
        PictureFiles::Bytes file;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) {
            PictureFiles::JpegPicture picture = PictureFiles::MakeJpeg(width, height);
            picture.pixels.assign(std::size_t(width) * height * 3, 0x80);
            file = PictureFiles::EncodeJpeg(picture);
        } else {
            PictureFiles::Bytes grey(std::size_t(width) * height, 0x80);
            file = PictureFiles::EncodePng(PictureFiles::MakePng(width, height, PNG_COLOR_TYPE_GRAY, 8, grey));
        }
        WriteFile(name, std::string(file.begin(), file.end()));
    }

    void Frame(int ms)
    {
        g_Now += static_cast<unsigned int>(ms);
        m_Tasks.Update();
    }
    /// Milliseconds of frames of frameMs until the condition holds after a frame; -1 past limitMs.
    int MsUntil(std::function<bool()> const& condition, int frameMs, int limitMs = 60000)
    {
        for (int ms = frameMs; ms <= limitMs; ms += frameMs) {
            Frame(frameMs);
            if (condition())
                return ms;
        }
        return -1;
    }
    /// Polls until every awaited section has finished; false after ten seconds.
    bool LoadingSettles() const
    {
        for (int poll = 0; poll < 10000; ++poll) {
            if (resources->IsComplete())
                return true;
            Orv2::Platform::Sleep(1);
        }
        return false;
    }

    static std::string const& Diagnostics() { return s_Diagnostics; }

    Orv2::SceneManager* manager = nullptr;
    Orv2::ResourceManager* resources = nullptr;
    DataTestFolder m_Data;

private:
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> const m_Renderer{new GraphicsTest::RecordingRenderer};
    Orv2::TaskManager m_Tasks;
    std::string m_Work;
    static inline std::string s_Diagnostics;
};

} // namespace StartScenesTest
