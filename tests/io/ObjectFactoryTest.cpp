/*
 * Checks how ObjectFactory builds objects from a type name or a property node, and what it does
 * when it can't. Two small widget classes and their factory functions are registered before main()
 * runs, so the tests find them in the shared factory instance. The fixture redirects message boxes
 * into a list, which lets a test tell a refusal with a box from one without. The factory, the box
 * handler and the construction counter are shared by the whole process, so tests reset what they
 * change or use type names of their own.
 */
#include "engine/io/ObjectFactory.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Orv2::AbstractProperty;
using Orv2::BaseObject;
using Orv2::ObjectFactory;
using Orv2::Platform;
using Orv2::PropertyNode;
using Orv2::SmartPtr;

namespace {

class Widget : public BaseObject {
    ORV_RTTI("FactoryTestWidget", &BaseObject::rtti)
public:
    explicit Widget(std::string label) : m_Label(std::move(label)) { ++s_Built; }
    std::string m_Label;
    // Counts constructions, those of Gizmo included since it inherits this constructor, so a test
    // can see that a refused type was never built.
    static inline int s_Built = 0;
};

class Gizmo : public Widget {
    ORV_RTTI("FactoryTestGizmo", &Widget::rtti)
public:
    using Widget::Widget;
};

// A null description is allowed and gives the label "none".
BaseObject* OnWidget(AbstractProperty* description)
{
    return new Widget(description ? description->ToNode()->GetPropString("label") : "none");
}

BaseObject* OnGizmo(AbstractProperty*)
{
    return new Gizmo("gizmo");
}

// Differs from OnWidget only in its label, which shows which of the two functions ran.
BaseObject* OnOtherWidget(AbstractProperty*)
{
    return new Widget("other");
}

// Registered the way data-built classes register, during static initialisation.
Orv2::ObjectInitializer const g_WidgetInitializer("FactoryTestWidget", &OnWidget, &Widget::rtti);
// Gizmo's RTTI names Widget's as its parent, which is why a request for the kind Widget accepts
// this type.
Orv2::ObjectInitializer const g_GizmoInitializer("FactoryTestGizmo", &OnGizmo, &Gizmo::rtti);
// The same function as the widget's but without the class it builds, so a request for a kind has
// nothing to compare and is refused.
Orv2::ObjectInitializer const g_PlainInitializer("FactoryTestPlain", &OnWidget);

class ObjectFactoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The list is static and would otherwise still hold the boxes of the test before.
        s_Boxes.clear();
        Platform::SetMessageBoxHandler(&Record);
    }
    void TearDown() override { Platform::SetMessageBoxHandler(nullptr); }

    static int Record(Platform::MessageBoxRequest const& request)
    {
        s_Boxes.push_back(request);
        return 0;
    }

    // Static because the handler is a plain function without a fixture object to write to.
    static inline std::vector<Platform::MessageBoxRequest> s_Boxes;
};

} // namespace

TEST_F(ObjectFactoryTest, BuildsByTypeNameAnUnreferencedObject)
{
    SmartPtr<PropertyNode> description = new PropertyNode("w", "FactoryTestWidget");
    description->InsertProperty(new Orv2::PropertyValue("label", "", std::string("hello")));

    BaseObject* object = ObjectFactory::Instance()->CreateObject(description);
    ASSERT_NE(object, nullptr);
    // The caller gets an object nobody holds yet; ownership starts with the SmartPtr below.
    EXPECT_EQ(object->GetRefCount(), 0);
    Widget* widget = Orv2::CheckCast<Widget>(object);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->m_Label, "hello");
    SmartPtr<BaseObject> release(object);
    EXPECT_TRUE(s_Boxes.empty());
}

TEST_F(ObjectFactoryTest, UnknownTypeShowsTypeNotFoundAndGivesNull)
{
    SmartPtr<PropertyNode> description = new PropertyNode("thing", "NoSuchType");
    EXPECT_EQ(ObjectFactory::Instance()->CreateObject(description), nullptr);
    EXPECT_EQ(ObjectFactory::Instance()->CreateObject(Orv2::dummyPropertyNode()), nullptr);
    EXPECT_EQ(ObjectFactory::Instance()->CreateObject("Missing", nullptr), nullptr);
    EXPECT_EQ(ObjectFactory::Instance()->CreateObject(nullptr), nullptr);

    // Four calls but three boxes: a null description alone is turned down silently. The text gives
    // the type, the node's name and the type again as the node states it, so a call by name
    // without a node leaves the last two empty.
    ASSERT_EQ(s_Boxes.size(), 3u);
    EXPECT_EQ(s_Boxes[0].text, "Type not found: NoSuchType in thing (Check: NoSuchType)\n");
    EXPECT_EQ(s_Boxes[0].caption, "");
    EXPECT_EQ(s_Boxes[1].text, "Type not found:  in DUMMY_NODE (Check: )\n");
    EXPECT_EQ(s_Boxes[2].text, "Type not found: Missing in  (Check: )\n");
}

TEST_F(ObjectFactoryTest, LaterRegistrationReplacesTheEarlierOne)
{
    ObjectFactory* factory = ObjectFactory::Instance();
    factory->AddFactoryFunction("FactoryTestReplaced", &OnWidget);
    factory->AddFactoryFunction("FactoryTestReplaced", &OnOtherWidget);
    // With a null description OnWidget would have given "none", so "other" proves that the second
    // registration was used.
    SmartPtr<BaseObject> object = factory->CreateObject("FactoryTestReplaced", nullptr);
    ASSERT_NE(Orv2::CheckCast<Widget>(object), nullptr);
    EXPECT_EQ(Orv2::CheckCast<Widget>(object)->m_Label, "other");
}

TEST_F(ObjectFactoryTest, ListsTheRegisteredTypesSorted)
{
    Orv2::OrvVector<std::string> const types = ObjectFactory::Instance()->GetListOfObjectTypes();
    std::vector<std::string> const list(types.begin(), types.end());
    // Only the order and the presence of some names are checked, because other registrations may
    // be in the list as well.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    for (char const* type : {"Boolean", "Double", "FactoryTestWidget", "Float", "Integer", "Node",
                             "String", "Vector"})
        EXPECT_NE(std::find(list.begin(), list.end(), type), list.end()) << type;
}

// What files the user owns may hold: the type's registered class is checked by name,
// before any constructor runs, and a refusal is a diagnostic, never a box.
TEST_F(ObjectFactoryTest, BuildsOfAKindOnlyTypesRegisteredAsBuildingIt)
{
    // Static so that the lambda can reach it without a capture, and set to zero separately so that
    // a repeated run starts afresh.
    static int s_Diagnostics;
    s_Diagnostics = 0;
    Platform::SetOutputDebugStringCallback([](std::string const&) { ++s_Diagnostics; });
    const struct {
        char const* type;
        Orv2::RTTI const& kind;
        bool built;
    } cases[] = {
        {"FactoryTestWidget", Widget::rtti, true},
        {"FactoryTestGizmo", Widget::rtti, true},   // a derived class is of the kind
        {"FactoryTestWidget", Gizmo::rtti, false},  // a base class is not
        {"FactoryTestPlain", Widget::rtti, false},  // registered without the class it builds
        {"FactoryTestPlain", BaseObject::rtti, false},
        {"Integer", BaseObject::rtti, false},       // a value of the string table
        {"NoSuchType", BaseObject::rtti, false},
        {"", BaseObject::rtti, false},
    };
    int refused = 0;
    for (auto const& c : cases) {
        SmartPtr<PropertyNode> const description = new PropertyNode("thing", c.type);
        // Reset for each case: one construction is expected when the type is built, and none when
        // it is refused, which shows that the check comes before the constructor.
        Widget::s_Built = 0;
        SmartPtr<BaseObject> const object = ObjectFactory::Instance()->CreateObject(description, c.kind);
        EXPECT_EQ(object != nullptr, c.built) << c.type << " as " << c.kind.GetName();
        EXPECT_EQ(Widget::s_Built, c.built ? 1 : 0) << c.type << " as " << c.kind.GetName();
        refused += c.built ? 0 : 1;
    }
    EXPECT_EQ(ObjectFactory::Instance()->CreateObject(nullptr, BaseObject::rtti), nullptr);
    EXPECT_TRUE(s_Boxes.empty());
    // Six of the eight cases are refused, each with exactly one diagnostic; the null description
    // adds none.
    EXPECT_EQ(s_Diagnostics, refused);
    Platform::SetOutputDebugStringCallback(nullptr);
}
