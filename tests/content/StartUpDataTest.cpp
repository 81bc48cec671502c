/*
 * Runs the start-up steps of the shipped manifest one at a time and checks that their order,
 * files, sections, texts and scripts fit together. The fixture makes the generated data folder the
 * work path, loads the manifest and keeps the commands that the game's own filter allows. IndexOf
 * and ListOf answer from those kept commands, so the tests see the list as the game would. Each
 * test creates the singletons it needs and removes them at its end. Message boxes are caught in a
 * list, which two tests expect to stay empty.
 */
#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameTree.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceManager.h"
#include "engine/script/Lua.h"
#include "source/main/Varnel5Main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using Orv2::SmartPtr;

namespace {

char const MANIFEST[] = "properties/application.xml";

/// The shipped manifest, read from the generated data folder as the game reads it, with
/// the game's own filter over its entries; message boxes are recorded.
class StartUpData : public testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the change, because TearDown puts it back. The manifest's relative file
        // names are looked up from the new path.
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(ORV_GENERATED_DATA_DIR)) << "the build generates the data there";
        // The list is static and outlives each test's fixture, so boxes left by an earlier test
        // are dropped here.
        s_Boxes.clear();
        // The lambda captures nothing and reaches the list only because it is static. It answers
        // each request with the box's default button, so no test waits for a click.
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const& request) {
            s_Boxes.push_back(request.caption + ": " + request.text);
            return request.defaultButton;
        });
        ASSERT_TRUE(m_Manifest->Load(MANIFEST));
        // Comments are passed over before the filter sees a node. The kept pointers lead into the
        // manifest, which must stay loaded for as long as they are used.
        for (Orv2::AbstractProperty* const element : m_Manifest->GetVector("commands")->GetElements()) {
            if (!element->IsComment() && m_Game->CheckAllowedBoolean(element->ToNode()))
                m_Commands.push_back(element->ToNode());
        }
    }
    void TearDown() override
    {
        // Ends the recording before the old work path returns, so that later tests do not add to
        // the list.
        Orv2::Platform::SetMessageBoxHandler(nullptr);
        Orv2::SetWorkPath(m_Work);
    }

    /// Position of the first allowed command of that name; -1 when there is none.
    int IndexOf(std::string const& name) const
    {
        // Positions count allowed commands only; those filtered out and comments leave no gap. A
        // name that appears twice answers with its first place.
        for (std::size_t i = 0; i < m_Commands.size(); ++i) {
            if (m_Commands[i]->GetPropString("name") == name)
                return static_cast<int>(i);
        }
        return -1;
    }

    /// The texts under key ("file" or "section") of the allowed elements of the command's list.
    std::vector<std::string> ListOf(std::string const& command, std::string const& list,
                                    std::string const& key) const
    {
        std::vector<std::string> values;
        int const index = IndexOf(command);
        // A command that is absent or filtered out, or one without that list, gives an empty
        // result.
        if (index < 0 || !m_Commands[index]->HasProperty(list))
            return values;
        // The elements pass the same filter as the commands, so an entry the game would leave out
        // is not asked for.
        for (Orv2::AbstractProperty* const element : m_Commands[index]->GetVector(list)->GetElements()) {
            if (!element->IsComment() && m_Game->CheckAllowedBoolean(element->ToNode()))
                values.push_back(element->ToNode()->GetPropString(key));
        }
        return values;
    }

    static inline std::vector<std::string> s_Boxes;
    SmartPtr<Varnel5::Varnel5Main> const m_Game{new Varnel5::Varnel5Main};
    SmartPtr<Orv2::PropertyStore> const m_Manifest{new Orv2::PropertyStore};
    std::vector<Orv2::PropertyNode*> m_Commands;

private:
    std::string m_Work;
};

TEST_F(StartUpData, EveryCommandComesAfterTheCommandsWhoseWorkItUses)
{
    // Each pair stands for itself and the two need not be neighbours: positions 0 and 5 satisfy it
    // as well as 0 and 1.
    const struct {
        char const* first;
        char const* then;
    } orders[] = {
        {"application", "settingsmanager"},   // the per-user folders are named after the game id
        {"application", "playermanager"},
        {"application", "highscoremanager"},
        {"lua", "gametree"},                  // nodes get script objects only from then on
        {"lua", "scenemanager"},
        {"basicproperties", "datamanager"},
        {"datamanager", "gamewindow"},        // the window's title is a text
        {"settingsmanager", "gamewindow"},    // full screen or not
        {"settingsmanager", "soundmanager"},  // the volumes
        {"gametree", "inputhandler"},
        {"gamewindow", "inputhandler"},
        {"gamewindow", "renderer"},
        {"imagemanager", "resourcemanager"},
        {"renderer", "resourcemanager"},
        {"soundmanager", "resourcemanager"},  // sound resources load through it
        {"gametree", "scenemanager"},
        {"animtree", "scenemanager"},
        {"datamanager", "createscenes"},
        {"resourcemanager", "createscenes"},
        {"scenemanager", "createscenes"},
        {"createscenes", "activatescene"},
        {"playermanager", "taskmanager"},     // the tasks are the managers made before it
        {"highscoremanager", "taskmanager"},
        {"soundmanager", "taskmanager"},
        {"scenemanager", "taskmanager"},
        {"inputhandler", "taskmanager"},
        {"taskmanager", "appstartcursor"},
    };
    for (auto const& o : orders) {
        // Both must exist before they are compared: a missing first command has position -1, which
        // is less than any real position and would pass as coming earlier.
        ASSERT_GE(IndexOf(o.first), 0) << o.first;
        ASSERT_GE(IndexOf(o.then), 0) << o.then;
        EXPECT_LT(IndexOf(o.first), IndexOf(o.then)) << o.first << " before " << o.then;
    }
    EXPECT_EQ(m_Commands[IndexOf("activatescene")]->GetPropString("scene"), "SCENE_SPLASH");
}

TEST_F(StartUpData, EveryFileAndSectionTheManifestNamesIsInTheData)
{
    std::vector<std::string> files = ListOf("datamanager", "files", "file");
    std::vector<std::string> const resources = ListOf("resourcemanager", "files", "file");
    // The text files and the resource files share one check, while the resource list is kept apart
    // for the manager below.
    files.insert(files.end(), resources.begin(), resources.end());
    for (std::string const& file : files)
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;

    Orv2::ResourceManager* const manager = Orv2::ResourceManager::CreateInstance();
    for (std::string const& file : resources)
        manager->AddResourceFile(file);
    // The sections are asked for only after this call, and it follows the last file added.
    manager->ParseResourceFiles();
    std::vector<std::string> sections = ListOf("resourcemanager", "preloadsections", "section");
    std::vector<std::string> const later = ListOf("resourcemanager", "loadsections", "section");
    sections.insert(sections.end(), later.begin(), later.end());
    // The quit question waits for this one.
    sections.push_back("default");
    for (std::string const& section : sections)
        EXPECT_TRUE(manager->HasSection(section)) << section;
    // The checks since CreateInstance are EXPECTs, which carry on after a failure, so this removal
    // is reached and the next test starts without a manager.
    Orv2::ResourceManager::RemoveInstance();
}

TEST_F(StartUpData, TheTextsOfTheWindowAndTheQuitQuestionAreInTheStores)
{
    // Created in the order the manifest test above demands of the two commands. The files go to
    // the DataManager, but the texts are then looked up in BasicProperties.
    Orv2::BasicProperties::CreateInstance();
    Orv2::DataManager* const data = Orv2::DataManager::CreateInstance();
    for (std::string const& file : ListOf("datamanager", "files", "file"))
        data->AddFile(file);
    data->Reload();
    for (char const* key : {"GAME_TITLE", "CTEXT_QUESTION_QUIT", "QUIT_HEADER"})
        EXPECT_TRUE(Orv2::BasicProperties::HasString(key)) << key;
    Orv2::DataManager::RemoveInstance();
    Orv2::BasicProperties::RemoveInstance();
    // The message is built only when the check fails, so front is never called on an empty list.
    EXPECT_TRUE(s_Boxes.empty()) << s_Boxes.front();
}

TEST_F(StartUpData, TheScriptClassesAndTheGameScriptsLoadWithoutAnError)
{
    // The script engine comes up before the game tree, the same order the manifest must keep,
    // because nodes get script objects only once it is there.
    Orv2::Lua* const lua = Orv2::Lua::CreateInstance();
    ASSERT_TRUE(lua->Initialize());
    Orv2::GameTree::CreateInstance();
    // The first of each kind builds its class from the class scripts.
    for (char const* type : {"GameNode", "Sprite", "Button", "Label", "Dialog"}) {
        // A description with just a name and a type is enough for the factory; nothing from the
        // data files takes part.
        SmartPtr<Orv2::PropertyNode> const description(new Orv2::PropertyNode("probe", type));
        SmartPtr<Orv2::BaseObject> const object(Orv2::ObjectFactory::Instance()->CreateObject(description));
        EXPECT_NE(object, nullptr) << type;
    }
    for (char const* file : Varnel5::Varnel5Main::SCRIPT_FILES)
        EXPECT_TRUE(lua->ParseScriptFile(lua->GetScriptFolder() + file, false)) << file;
    EXPECT_TRUE(s_Boxes.empty()) << s_Boxes.front();
    // Removed in the reverse order of creation, so the tree goes while the script engine still
    // exists.
    Orv2::GameTree::RemoveInstance();
    Orv2::Lua::RemoveInstance();
}

} // namespace
