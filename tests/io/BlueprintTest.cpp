/*
 * Checks that naming a blueprint in data builds a new object from its stored definition. Each test
 * writes definitions to a temporary file, loads them through the data manager and asks for one by
 * name. The factory builds the element found, and nested references come back through the same
 * path, so construction is recursive and has to stop at cycles. Error boxes are caught by a
 * handler and recorded, which lets tests check the reported text as well as the resulting tree.
 */
#include "engine/io/Blueprint.h"

#include "engine/core/Platform.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyVector.h"

#include "DataTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::BaseObject;
using Orv2::DataManager;
using Orv2::Platform;
using Orv2::SmartPtr;

namespace {

// Stands for a node built from data: a label and children built through the factory.
class Part : public BaseObject {
    ORV_RTTI("BlueprintTestPart", &BaseObject::rtti)
public:
    // Building the children here makes construction depth first: a child that is a Blueprint
    // reference is resolved completely before the next one starts.
    explicit Part(Orv2::PropertyNode const* node) : m_Label(node->GetPropString("label"))
    {
        for (auto const& element : node->GetVector("children")->GetElements()) {
            BaseObject* child = Orv2::ObjectFactory::Instance()->CreateObject(element);
            // The cast gives null for a failed build as well as for another type. The temporary
            // SmartPtr in the else branch releases an unwanted object, so m_Children never
            // contains null.
            if (Part* part = Orv2::CheckCast<Part>(child))
                m_Children.push_back(part);
            else
                SmartPtr<BaseObject> const drop(child);
        }
    }
    std::string m_Label;
    std::vector<SmartPtr<Part>> m_Children;
};

BaseObject* OnPart(Orv2::AbstractProperty* data)
{
    return new Part(data->ToNode());
}

// Registers the type during static initialization, so the factory knows the element name before
// any test runs.
Orv2::ObjectInitializer const g_PartInitializer("BlueprintTestPart", &OnPart);

class BlueprintTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The list is static and would otherwise carry boxes over from the previous test. The
        // handler is set before the managers exist, so messages from their creation are recorded
        // too.
        s_Boxes.clear();
        Platform::SetMessageBoxHandler(&Record);
        Orv2::BasicProperties::CreateInstance();
        DataManager::CreateInstance();
    }
    void TearDown() override
    {
        DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        Platform::SetMessageBoxHandler(nullptr);
    }

    // A static function has no fixture object to write to, hence the static list.
    static int Record(Platform::MessageBoxRequest const& request)
    {
        s_Boxes.push_back(request.text);
        return 0;
    }

    void LoadBlueprints(std::string const& blueprints)
    {
        // The definitions go inside the node with the id blueprints, where the manager looks them
        // up. AddFile comes first so that Reload includes the new file.
        DataManager::g_Instance->AddFile(
            m_Data.Write("blueprints.xml", "<root><Node id=\"blueprints\">" + blueprints + "</Node></root>"));
        DataManager::g_Instance->Reload();
    }

    static SmartPtr<Part> Build(std::string const& name)
    {
        // The SmartPtr returned holds the new object. A failed build, or one of another type,
        // gives null.
        return Orv2::CheckCast<Part>(DataManager::g_Instance->ConstructBlueprintObject(name));
    }

    DataTestFolder m_Data;
    static inline std::vector<std::string> s_Boxes;
};

} // namespace

TEST_F(BlueprintTest, EachReferenceBuildsItsOwnObjectFromTheBlueprintAlone)
{
    LoadBlueprints(R"(
        <BlueprintTestPart id="Star" label="star"/>
        <BlueprintTestPart id="Sky" label="sky"><Vector id="children">
            <Blueprint id="Star"/>
            <Blueprint id="Star" label="ignored"/>
        </Vector></BlueprintTestPart>)");

    SmartPtr<Part> const sky = Build("Sky");
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->m_Children.size(), 2u);
    EXPECT_NE(sky->m_Children[0], sky->m_Children[1]);
    // The second reference has a label of its own, but the object is built from the definition of
    // Star, so the label is still star.
    EXPECT_EQ(sky->m_Children[1]->m_Label, "star");
    sky->m_Children[0]->m_Label = "changed";
    EXPECT_EQ(sky->m_Children[1]->m_Label, "star");
    EXPECT_TRUE(s_Boxes.empty());
}

TEST_F(BlueprintTest, ABlueprintElementNamingAnotherBuildsThatOne)
{
    LoadBlueprints(R"(<BlueprintTestPart id="Real" label="real"/><Blueprint id="Alias"/>)");
    // In the file the id serves as both the lookup key and the name referred to, so Alias would
    // refer to itself. Renaming the loaded element leaves it filed under Alias but makes it point
    // to Real.
    DataManager::g_Instance->GetBlueprints()->GetNode("Alias")->SetName("Real");
    SmartPtr<Part> const part = Build("Alias");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->m_Label, "real");
}

TEST_F(BlueprintTest, ABlueprintBuiltInsideItselfStopsWithAnError)
{
    LoadBlueprints(R"(
        <Blueprint id="Loop"/>
        <BlueprintTestPart id="A" label="a"><Vector id="children"><Blueprint id="B"/></Vector></BlueprintTestPart>
        <BlueprintTestPart id="B" label="b"><Vector id="children"><Blueprint id="A"/></Vector></BlueprintTestPart>)");

    // Loop refers to itself, so the inner request meets a blueprint already under construction and
    // yields null, which the outer one passes on.
    EXPECT_EQ(Build("Loop"), nullptr);
    ASSERT_EQ(s_Boxes.size(), 1u);
    EXPECT_EQ(s_Boxes[0], "Blueprint is built inside itself: Loop\n");

    // A builds B, and B asks for A again. Only that innermost request is refused: B is left
    // without children, both outer parts survive, and one more box brings the total to 2.
    SmartPtr<Part> const a = Build("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->m_Children.size(), 1u);
    EXPECT_EQ(a->m_Children[0]->m_Label, "b");
    EXPECT_TRUE(a->m_Children[0]->m_Children.empty());
    EXPECT_EQ(s_Boxes.size(), 2u);

    // Nothing stays marked after the error.
    SmartPtr<Part> const b = Build("B");
    // Starting from B works only if the marks on A and B were both removed. A mark left on either
    // would cut this chain short.
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->m_Children.size(), 1u);
    EXPECT_EQ(b->m_Children[0]->m_Label, "a");
}

TEST_F(BlueprintTest, AnUnknownBlueprintBuildsNothing)
{
    LoadBlueprints(R"(<BlueprintTestPart id="Box"><Vector id="children"><Blueprint id="Nope"/></Vector></BlueprintTestPart>)");
    SmartPtr<Part> const box = Build("Box");
    ASSERT_NE(box, nullptr);
    // The unknown reference yields null, which the Part constructor skips, so the box itself is
    // still built.
    EXPECT_TRUE(box->m_Children.empty());
    ASSERT_EQ(s_Boxes.size(), 1u);
    // The lookup of Nope ends at the dummy node, whose type is empty. That is why the text names
    // DUMMY_NODE and has a gap where the type would stand.
    EXPECT_EQ(s_Boxes[0], "Type not found:  in DUMMY_NODE (Check: )\n");
}

TEST(BlueprintWithoutDataManager, BuildsNothing)
{
    ASSERT_EQ(DataManager::g_Instance, nullptr);
    SmartPtr<Orv2::PropertyNode> const reference = new Orv2::PropertyNode("Star", "Blueprint");
    // With no manager there are no definitions to search, so the factory returns null for the
    // reference.
    EXPECT_EQ(Orv2::ObjectFactory::Instance()->CreateObject(reference), nullptr);
    EXPECT_STREQ(Orv2::Blueprint::rtti.GetName(), "Blueprint");
}
