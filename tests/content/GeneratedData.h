#pragma once
// The data that the build generated, loaded through the engine as the game loads it:
// the resource manager reads the generated section file, with the generated data
// folder as the work path and a renderer to make image data.

#include "engine/core/Platform.h"
#include "engine/framework/GameTree.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceManager.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace ContentTest {

/// The section file the content tool writes, relative to the data folder.
inline char const* const RESOURCE_FILE = "resources/engine.xml";

/// One entry of the section file, as written.
struct Entry {
    std::string section;
    std::string type;
    std::string id;
    std::string file;
};

/// Every entry of the generated section file in file order, read from its text:
/// the property store would keep one of two entries of the same id, as the engine does.
/// Each section is cut out by plain search: a pattern spanning a whole section would
/// recurse once per character in the standard library's matcher.
inline std::vector<Entry> ReadEntries()
{
    std::ifstream in(std::string(ORV_GENERATED_DATA_DIR) + "/" + RESOURCE_FILE);
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Entry> entries;
    std::string const opening = "<Section name=\"", closing = "</Section>";
    std::regex const entry("<(\\w+) id=\"([^\"]*)\"(?: file=\"([^\"]*)\")?");
    for (std::size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
        std::size_t const nameEnd = text.find('"', at + opening.size());
        std::size_t const end = text.find(closing, nameEnd);
        if (nameEnd == std::string::npos || end == std::string::npos)
            break;
        std::string const section = text.substr(at + opening.size(), nameEnd - at - opening.size());
        std::istringstream lines(text.substr(nameEnd, end - nameEnd));
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (std::regex_search(line, match, entry))
                entries.push_back({section, match[1], match[2], match[3]});
        }
        at = end;
    }
    return entries;
}

class GeneratedData : public testing::Test {
protected:
    void SetUp() override
    {
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(ORV_GENERATED_DATA_DIR)) << "the build generates the data there";
        Orv2::Renderer::g_Instance = m_Renderer;
        Orv2::Platform::SetOutputDebugStringCallback(&Record);
        s_Diagnostics.clear();
        manager = Orv2::ResourceManager::CreateInstance();
        manager->AddResourceFile(RESOURCE_FILE);
        manager->ParseResourceFiles();
    }
    void TearDown() override
    {
        Orv2::ResourceManager::RemoveInstance();
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Orv2::Renderer::g_Instance = nullptr;
        Orv2::SetWorkPath(m_Work);
    }

    /// The engine's diagnostics since the fixture began.
    static std::string const& Diagnostics() { return s_Diagnostics; }

    Orv2::ResourceManager* manager = nullptr;

private:
    static void Record(std::string const& text) { s_Diagnostics += text; }

    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> const m_Renderer{new GraphicsTest::RecordingRenderer};
    std::string m_Work;
    static inline std::string s_Diagnostics;
};

/// The generated data with one of the game's stores loaded as the game loads it.
class GeneratedStore : public GeneratedData {
protected:
    explicit GeneratedStore(char const* storeFile) : m_StoreFile(storeFile) {}

    void SetUp() override
    {
        GeneratedData::SetUp();
        Orv2::BasicProperties::CreateInstance();
        Orv2::GameTree::CreateInstance();
        Orv2::DataManager::CreateInstance();
        Orv2::DataManager::g_Instance->AddFile(m_StoreFile);
        Orv2::DataManager::g_Instance->Reload();
    }
    void TearDown() override
    {
        Orv2::DataManager::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        GeneratedData::TearDown();
    }

private:
    char const* m_StoreFile;
};

} // namespace ContentTest
