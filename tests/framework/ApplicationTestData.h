#pragma once

#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/io/FileUtils.h"
#include "tests/io/DataTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ApplicationTest {

inline std::vector<std::string> g_Boxes;
inline std::string g_Debug;

/// A manifest of these command entries (XML elements inside the "commands" vector).
inline std::string Manifest(std::string const& commands)
{
    return "<root><Vector id=\"commands\">" + commands + "</Vector></root>";
}

/// A folder tree T/x/y that the test starts in, message boxes and debug output recorded,
/// the running flag set; the working directory and the flag are restored afterwards.
class Fixture : public testing::Test {
protected:
    void SetUp() override
    {
        g_Boxes.clear();
        g_Debug.clear();
        if (m_Start.empty())
            m_Start = Orv2::GetWorkPath();
        std::filesystem::create_directories(m_Root / "x/y");
        ASSERT_TRUE(Orv2::SetWorkPath(m_Root / "x/y"));
        Orv2::Application::g_ApplicationRunning = true;
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const& request) {
            g_Boxes.push_back(request.caption + ": " + request.text);
            return request.defaultButton;
        });
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { g_Debug += text; });
    }
    void TearDown() override
    {
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Orv2::Platform::SetMessageBoxHandler(nullptr);
        Orv2::SetWorkPath(m_Start);
        Orv2::Application::g_ApplicationRunning = true;
        Orv2::Application::g_GameID = "<untitled>";
    }

    /// Writes the manifest into folder (relative to T) as properties/application.xml.
    void WriteManifest(std::string const& folder, std::string const& text)
    {
        std::filesystem::create_directories(m_Root / (folder + "/properties"));
        m_Root.Write(folder + "/properties/application.xml", text);
    }

    DataTestFolder m_Root;
    std::string m_Start;
};

} // namespace ApplicationTest
