/*
 * Loads small XML stores through the DataManager singleton and checks the objects, templates and
 * string-table entries that come out of them. The fixture makes BasicProperties and then
 * DataManager for each test; Load adds the files in order and reloads once. Scenes, dialogs and
 * blueprint objects are built by the callback registered for the test type, whose objects keep two
 * strings of their node, so that a label tells which description was used. Message boxes end in a
 * static list instead of on the screen.
 */
#include "engine/io/DataManager.h"

#include "engine/core/Platform.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"

#include "DataTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::BaseObject;
using Orv2::BasicProperties;
using Orv2::DataManager;
using Orv2::Platform;
using Orv2::SmartPtr;

namespace {

// Copies the strings out of the node in its constructor, so an object stays readable after a
// Reload has dropped the description it came from.
class Described : public BaseObject {
    ORV_RTTI("DataTestDescribed", &BaseObject::rtti)
public:
    explicit Described(Orv2::PropertyNode const* node)
        : m_Label(node->GetPropString("label")), m_Extra(node->GetPropString("extra"))
    {
    }
    std::string m_Label;
    std::string m_Extra;
};

BaseObject* OnDescribed(Orv2::AbstractProperty* data)
{
    return new Described(data->ToNode());
}

// Registers during static initialisation, before a test runs. The name must equal the element name
// used in the stores below.
Orv2::ObjectInitializer const g_DescribedInitializer("DataTestDescribed", &OnDescribed);

class DataManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The list is static because the handler is a plain function, so it outlives a test and
        // has to be emptied here.
        s_Boxes.clear();
        Platform::SetMessageBoxHandler(&Record);
        BasicProperties::CreateInstance();
        DataManager::CreateInstance();
    }
    void TearDown() override
    {
        // Undoes SetUp with the handler last: a message box raised while the singletons go still
        // reaches Record.
        DataManager::RemoveInstance();
        BasicProperties::RemoveInstance();
        Platform::SetMessageBoxHandler(nullptr);
    }

    static int Record(Platform::MessageBoxRequest const& request)
    {
        s_Boxes.push_back(request.text);
        return 0;
    }

    // Reload runs once, after the last file is added. The order of the list matters: a later store
    // wins over an earlier one.
    void Load(std::vector<std::string> const& files)
    {
        for (auto const& file : files)
            DataManager::g_Instance->AddFile(file);
        DataManager::g_Instance->Reload();
    }

    static std::string LabelOf(BaseObject* object)
    {
        // Takes a reference to an object that arrives with a count of 0. The label is copied into
        // the result before the pointer lets go, and callers don't use the object afterwards.
        SmartPtr<BaseObject> const hold(object);
        Described const* described = Orv2::CheckCast<Described>(object);
        return described ? described->m_Label : "<null>";
    }

    static std::string Scene(std::string const& name)
    {
        return LabelOf(DataManager::g_Instance->ConstructScene(name));
    }

    DataTestFolder m_Data;
    static inline std::vector<std::string> s_Boxes;
};

} // namespace

TEST_F(DataManagerTest, ALaterStoreReplacesADescriptionOfTheSameName)
{
    // The second store has a scenes node alone, so the dialog and the blueprint of the first must
    // survive: replacing goes by id, not by whole sections.
    Load({m_Data.Write("a.xml", R"(<root>
        <Node id="scenes"><DataTestDescribed id="SCENE_SELECTION" label="first"/></Node>
        <Node id="dialogs"><DataTestDescribed id="DIALOG" label="dialog"/></Node>
        <Node id="blueprints"><DataTestDescribed id="PART" label="part"/></Node></root>)"),
          m_Data.Write("b.xml", R"(<root>
        <Node id="scenes"><DataTestDescribed id="SCENE_SELECTION" label="second"/></Node></root>)")});

    BaseObject* scene = DataManager::g_Instance->ConstructScene("SCENE_SELECTION");
    ASSERT_NE(scene, nullptr);
    // Checked before LabelOf takes a reference to the object.
    EXPECT_EQ(scene->GetRefCount(), 0);
    EXPECT_EQ(LabelOf(scene), "second");
    EXPECT_EQ(LabelOf(DataManager::g_Instance->ConstructDialog("DIALOG")), "dialog");
    EXPECT_EQ(LabelOf(DataManager::g_Instance->ConstructBlueprintObject("PART")), "part");
    ASSERT_NE(DataManager::g_Instance->GetBlueprint("PART"), nullptr);
    EXPECT_EQ(DataManager::g_Instance->GetBlueprint("PART")->GetPropString("label"), "part");
    EXPECT_EQ(DataManager::g_Instance->GetBlueprint("NOTHING"), nullptr);
    // The lookup of NOTHING gives null without a message box, unlike the Construct calls for
    // unknown names.
    EXPECT_TRUE(s_Boxes.empty());
}

TEST_F(DataManagerTest, TypedValuesAndThePropertiesNodeFillTheStringTable)
{
    Load({m_Data.Write("texts.xml", R"(<root>
        <Integer id="LIVES">3</Integer>
        <Node id="properties"><String id="TITLE">Hidden Rooms</String></Node></root>)")});

    EXPECT_EQ(BasicProperties::GetString("TITLE"), "Hidden Rooms");
    EXPECT_EQ(BasicProperties::GetInteger("LIVES"), 3);
    EXPECT_NE(BasicProperties::GetNode("properties"), nullptr);
    EXPECT_TRUE(s_Boxes.empty());
}

TEST_F(DataManagerTest, TemplatesOfEveryStoreApplyToEveryStore)
{
    // The template comes from the later store: all templates are known before any set-up.
    Load({m_Data.Write("scenes.xml", R"(<root><Node id="scenes">
        <DataTestDescribed id="S" setup="Base" extra="own"/></Node></root>)"),
          m_Data.Write("setups.xml", R"(<root><Node id="setups">
        <Node id="Base" label="from template" extra="template"/></Node></root>)")});

    SmartPtr<BaseObject> const scene = DataManager::g_Instance->ConstructScene("S");
    Described const* described = Orv2::CheckCast<Described>(scene.Get());
    ASSERT_NE(described, nullptr);
    // The template alone has a label, so it is filled in; both have an extra, and the
    // description's own value stays.
    EXPECT_EQ(described->m_Label, "from template");
    EXPECT_EQ(described->m_Extra, "own");
}

TEST_F(DataManagerTest, PropertiesAreReadAfterTheTemplatesApply)
{
    // The template stands after the node that uses it, so GREETING reaches the table only if
    // templates apply before properties are read.
    Load({m_Data.Write("texts.xml", R"(<root>
        <Node id="properties" setup="Texts"><String id="OWN">own</String></Node>
        <Node id="setups"><Node id="Texts"><String id="GREETING">hello</String></Node></Node></root>)")});

    EXPECT_EQ(BasicProperties::GetString("GREETING"), "hello");
    EXPECT_EQ(BasicProperties::GetString("OWN"), "own");
}

TEST_F(DataManagerTest, UnknownNamesGiveNullAfterTheMessageBox)
{
    Load({m_Data.Write("empty.xml", "<root/>")});
    EXPECT_EQ(DataManager::g_Instance->ConstructScene("NOWHERE"), nullptr);
    EXPECT_EQ(DataManager::g_Instance->ConstructDialog("NOWHERE"), nullptr);
    // One box for each failed lookup.
    ASSERT_EQ(s_Boxes.size(), 2u);
    EXPECT_EQ(s_Boxes[0], "Type not found:  in DUMMY_NODE (Check: )\n");
}

TEST_F(DataManagerTest, MissingAndMalformedStoresLeaveTheOthersWorking)
{
    // One path without a file, one text that ends inside a start tag, and four raw bytes whose
    // length is given because the first is zero.
    Load({m_Data / "missing.xml",
          m_Data.Write("broken.xml", R"(<root><Node id="scenes"><DataTestDescribed id="B" label="b")"),
          m_Data.Write("binary.xml", std::string("\0\xff\xfe<", 4)),
          m_Data.Write("good.xml", R"(<root><Node id="scenes">
        <DataTestDescribed id="G" label="good"/></Node></root>)")});

    EXPECT_EQ(Scene("G"), "good");
    EXPECT_EQ(Scene("B"), "<null>");
}

TEST_F(DataManagerTest, ReloadRebuildsTheDescriptionsAndDropsTheStores)
{
    std::string const file = m_Data.Write("data.xml", R"(<root><String id="KEPT">kept</String>
        <Node id="scenes"><DataTestDescribed id="OLD" label="old"/></Node></root>)");
    Load({file});
    EXPECT_EQ(Scene("OLD"), "old");

    m_Data.Write("data.xml", R"(<root><Node id="scenes"><DataTestDescribed id="NEW" label="new"/></Node></root>)");
    // No file is added again: the manager reads the path it already knows, now with new content.
    DataManager::g_Instance->Reload();
    EXPECT_EQ(Scene("NEW"), "new");
    EXPECT_EQ(Scene("OLD"), "<null>");
    EXPECT_EQ(BasicProperties::GetString("KEPT"), "kept"); // string-table entries stay

    // Held by the scenes node alone (its order list; its name index borrows): the store is gone.
    EXPECT_EQ(DataManager::g_Instance->GetScenes()->GetNode("NEW")->GetRefCount(), 1);
}
