/*
 * Exercises a section that holds resources by identifier, built from a property node or filled by
 * hand. The tests cover which nodes become objects, which object is offered for loading next, how
 * units are summed and how references are held. The fixture routes message boxes into a static
 * list, so that a test can check what was reported without a dialog. Live-object counters and
 * reference counts show whether objects were released.
 */
#include "engine/io/ResourceSection.h"

#include "engine/core/Platform.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using Orv2::Platform;
using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::ResourceSection;
using Orv2::SmartPtr;
using ResourceTest::TestResource;

namespace {

// Built by the factory, but no resource.
class NotAResource : public Orv2::BaseObject {
    ORV_RTTI("ResourceSectionTestNotAResource", &BaseObject::rtti)
public:
    // Constructor and destructor keep the count balanced, so a value above zero means that an
    // instance is still held somewhere.
    NotAResource() { ++g_Alive; }
    ~NotAResource() override { --g_Alive; }
    static inline int g_Alive = 0;
};

Orv2::BaseObject* OnNotAResource(Orv2::AbstractProperty*)
{
    return new NotAResource();
}

// Runs during static initialisation, so the type name can be used in nodes by the time a test body
// starts.
Orv2::ObjectInitializer const g_NotAResourceInitializer("ResourceSectionTestNotAResource", &OnNotAResource);

class ResourceSectionTest : public testing::Test {
protected:
    // The list is static and outlives each fixture object, so it has to be emptied before every
    // test.
    void SetUp() override
    {
        s_Boxes.clear();
        Platform::SetMessageBoxHandler(&Record);
    }
    // The handler is process-wide, so it is reset to keep later tests from recording into this
    // list.
    void TearDown() override { Platform::SetMessageBoxHandler(nullptr); }

    static int Record(Platform::MessageBoxRequest const& request)
    {
        s_Boxes.push_back(request.text);
        return 0;
    }

    // Takes the type before the identifier, the reverse of the PropertyNode constructor. The
    // returned pointer lets a caller add properties to the child after it has been inserted.
    static PropertyNode* Child(PropertyNode* section, std::string const& type, std::string const& id)
    {
        auto* child = new PropertyNode(id, type);
        section->InsertProperty(child);
        return child;
    }

    // The cast is unchecked, so use it only for identifiers known to hold a TestResource.
    static TestResource* At(ResourceSection const& section, std::string const& id)
    {
        return static_cast<TestResource*>(section.GetResource(id));
    }

    static inline std::vector<std::string> s_Boxes;
};

} // namespace

TEST_F(ResourceSectionTest, EmptySectionIsLoadedWithNothingToLoad)
{
    SmartPtr<ResourceSection> const section(new ResourceSection("empty", false));
    section->SetStarted();
    EXPECT_TRUE(section->IsLoaded());
    EXPECT_EQ(section->GetObjectToLoad(), nullptr);
    EXPECT_EQ(section->GetUnitsTotal(), 0);
}

TEST_F(ResourceSectionTest, BuiltFromNodeLoadsInIdentifierOrderOnceStarted)
{
    // The section takes its name from the "name" property, not from the node's own name. The
    // children go in as b, then a, so the load order checked below can't come from insertion
    // order.
    SmartPtr<PropertyNode> const node(new PropertyNode("ignored", "AnyElement"));
    node->InsertProperty(new PropertyValue("name", "menu", true));
    node->InsertProperty(new PropertyValue("auto", "false", true));
    Child(node, "TestResource", "b");
    Child(node, "TestResource", "a");

    SmartPtr<ResourceSection> const section(new ResourceSection(node.Get()));
    EXPECT_EQ(section->GetName(), "menu");
    EXPECT_FALSE(section->IsAuto());
    EXPECT_EQ(section->GetObjectToLoad(), nullptr); // not started
    section->SetStarted();
    // Asking does not advance anything: the same object is offered until it has loaded, and only
    // then comes the next one.
    ASSERT_EQ(section->GetObjectToLoad(), At(*section, "a"));
    At(*section, "a")->Load();
    EXPECT_EQ(section->GetObjectToLoad(), At(*section, "b"));
    At(*section, "b")->Load();
    EXPECT_EQ(section->GetObjectToLoad(), nullptr);
    EXPECT_TRUE(section->IsLoaded());
}

TEST_F(ResourceSectionTest, NameAndAutoFromNode)
{
    // A null pointer leaves the property out, while "" inserts it with an empty value. Both give
    // false for auto, but any other text except "false" gives true.
    const struct { char const* name; char const* autoText; std::string expectedName; bool expectedAuto; } cases[] = {
        {nullptr, nullptr, "", false},
        {"intro", "true", "intro", true},
        {"intro", "", "intro", false},
        {"intro", "yes", "intro", true},
        {"intro", "False", "intro", true}, // only exactly "false" is false
    };
    for (auto const& c : cases) {
        SmartPtr<PropertyNode> const node(new PropertyNode("", "Section"));
        if (c.name)
            node->InsertProperty(new PropertyValue("name", c.name, true));
        if (c.autoText)
            node->InsertProperty(new PropertyValue("auto", c.autoText, true));
        SmartPtr<ResourceSection> const section(new ResourceSection(node.Get()));
        EXPECT_EQ(section->GetName(), c.expectedName) << (c.name ? c.name : "<none>");
        EXPECT_EQ(section->IsAuto(), c.expectedAuto) << (c.autoText ? c.autoText : "<none>");
        EXPECT_FALSE(section->HasStarted());
    }
}

TEST_F(ResourceSectionTest, OnlyResourceNodesBecomeObjects)
{
    SmartPtr<PropertyNode> const node(new PropertyNode("", "Section"));
    node->InsertProperty(new PropertyValue("name", "s", true));
    node->InsertProperty(new PropertyValue("stray", "value", true));
    node->InsertProperty(new Orv2::PropertyVector("list"));
    Child(node, "NoSuchResourceKind", "unknown");
    Child(node, "ResourceSectionTestNotAResource", "other");
    Child(node, "TestResource", "same")->InsertProperty(new PropertyValue("units", "1", true));
    Child(node, "TestResource", "kept");
    // Counted before the section is built, so the check below measures only what the section
    // creates and holds.
    int const aliveBefore = TestResource::g_Alive;

    SmartPtr<ResourceSection> const section(new ResourceSection(node.Get()));
    EXPECT_EQ(section->GetObjects().size(), 2u);
    EXPECT_TRUE(section->HasResource("same"));
    EXPECT_TRUE(section->HasResource("kept"));
    EXPECT_FALSE(section->HasResource("unknown"));
    EXPECT_FALSE(section->HasResource("other"));
    // Zero shows that no object of the wrong kind built from the "other" node is left alive.
    EXPECT_EQ(NotAResource::g_Alive, 0);
    EXPECT_EQ(TestResource::g_Alive, aliveBefore + 2);
    // Only the unregistered type is reported; the plain value, the vector and the object of the
    // wrong kind are skipped without a box.
    ASSERT_EQ(s_Boxes.size(), 1u);
    EXPECT_NE(s_Boxes[0].find("Type not found: NoSuchResourceKind"), std::string::npos);
}

TEST_F(ResourceSectionTest, InsertReplacesAndReleases)
{
    SmartPtr<ResourceSection> const section(new ResourceSection("s", false));
    SmartPtr<TestResource> const first(new TestResource("first", 1));
    SmartPtr<TestResource> const second(new TestResource("second", 1));
    section->AddResource("id", first);
    // One reference belongs to the test's own pointer and one to the section.
    EXPECT_EQ(first->GetRefCount(), 2);
    section->InsertResource("id", second);
    // Replacing the entry drops the section's reference, which leaves only the test's.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(section->GetResource("id"), second.Get());
    // Inserting null neither removes nor replaces the entry.
    section->InsertResource("id", nullptr);
    EXPECT_EQ(section->GetResource("id"), second.Get());
}

TEST_F(ResourceSectionTest, MissingIdentifierIsNullAndNotAdded)
{
    SmartPtr<ResourceSection> const section(new ResourceSection("s", false));
    EXPECT_EQ(section->GetResource("missing"), nullptr);
    EXPECT_FALSE(section->HasResource("missing"));
    // Guards against a lookup that creates an empty entry for the identifier it was asked for.
    EXPECT_TRUE(section->GetObjects().empty());
}

TEST_F(ResourceSectionTest, UnitsCountLoadedAndFailedObjects)
{
    SmartPtr<ResourceSection> const section(new ResourceSection("s", false));
    section->AddResource("a", new TestResource("a", 3));
    section->AddResource("b", new TestResource("b", 2));
    section->AddResource("c", new TestResource("c", 5));
    EXPECT_EQ(section->GetUnitsTotal(), 10);
    EXPECT_EQ(section->GetUnitsLoaded(), 0);

    At(*section, "a")->Load();
    // The failure has to be set before Load, which is what picks it up.
    At(*section, "c")->m_FailWith = Orv2::RESOURCEERROR_INVALID_FORMAT;
    At(*section, "c")->Load();
    // Units 3 from a and 5 from c make 8; the 2 units of b are still outstanding, so the section
    // isn't loaded yet.
    EXPECT_EQ(section->GetUnitsLoaded(), 8); // a failed load has finished too
    EXPECT_FALSE(section->IsLoaded());
    At(*section, "b")->Load();
    EXPECT_TRUE(section->IsLoaded());
}

TEST_F(ResourceSectionTest, UnitSumsStopAtTheLimit)
{
    SmartPtr<ResourceSection> const section(new ResourceSection("s", false));
    // Adding the second INT_MAX to the first would overflow a signed int, so the sum has to be
    // capped before the addition. The extra 1 checks that a sum already at the limit stays there.
    section->AddResource("a", new TestResource("a", INT_MAX));
    section->AddResource("b", new TestResource("b", INT_MAX));
    section->AddResource("c", new TestResource("c", 1));
    EXPECT_EQ(section->GetUnitsTotal(), INT_MAX);
    At(*section, "a")->Load();
    At(*section, "b")->Load();
    EXPECT_EQ(section->GetUnitsLoaded(), INT_MAX);
}

TEST_F(ResourceSectionTest, ToStringListsObjectsInIdentifierOrder)
{
    SmartPtr<ResourceSection> const section(new ResourceSection("menu", true));
    // Added in reverse order, so the expected text only matches if the listing is sorted by
    // identifier.
    section->AddResource("b", new TestResource("b", 1));
    section->AddResource("a", new TestResource("a", 1));
    section->SetStarted();
    // The object lines are taken from each object's own ToString, so this pins the section's
    // layout and not the wording of the resources.
    EXPECT_EQ(section->ToString(), "Name: menu; Auto Load: Y; Has Started: Y;\n  Objects:\n\t" +
                                       section->GetResource("a")->ToString() + "\n\t" +
                                       section->GetResource("b")->ToString() + "\n");
}
