/*
 * Checks how code holding a property of unknown kind can use it without null checks. A view as the
 * wrong kind returns a shared dummy of the requested kind, and lookups on a dummy yield dummies
 * again, so chains of calls end in empty values. Because these dummies are shared by the whole
 * program and counted like ordinary properties, the later tests check that holders on one or many
 * threads can't use up their last reference.
 */
#include "engine/io/AbstractProperty.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Orv2::AbstractProperty;
using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::PropertyVector;
using Orv2::SmartPtr;

TEST(AbstractProperty, KindViewsAnswerThemselvesOrTheMatchingDummy)
{
    SmartPtr<AbstractProperty> value = new PropertyValue("v", "Integer", 3);
    SmartPtr<AbstractProperty> node = new PropertyNode("n", "Sprite");
    SmartPtr<AbstractProperty> vector = new PropertyVector("l");

    EXPECT_EQ(value->ToValue(), value.Get());
    EXPECT_EQ(value->ToNode(), Orv2::dummyPropertyNode());
    EXPECT_EQ(value->ToVector(), Orv2::dummyPropertyVector());
    EXPECT_EQ(node->ToNode(), node.Get());
    EXPECT_EQ(node->ToValue(), Orv2::dummyPropertyValue());
    EXPECT_EQ(vector->ToVector(), vector.Get());
    EXPECT_EQ(vector->ToNode(), Orv2::dummyPropertyNode());
    // The vector was given just a name; it supplies its type itself.
    EXPECT_EQ(vector->GetType(), "Vector");
}

TEST(AbstractProperty, ConversionsReadTheValueAndTreatOtherKindsAsEmpty)
{
    SmartPtr<AbstractProperty> value = new PropertyValue("v", "", std::string("12.5"));
    // The type of the variable selects the conversion. The same text gives 12 as an integer, with
    // the fraction cut off, and 12.5 as a float.
    int const asInt = *value;
    bool const asBool = *value;
    float const asFloat = *value;
    std::string const asText = *value;
    EXPECT_EQ(asInt, 12);
    EXPECT_TRUE(asBool);
    EXPECT_EQ(asFloat, 12.5f);
    EXPECT_EQ(asText, "12.5");

    SmartPtr<AbstractProperty> node = new PropertyNode("n", "");
    // The node gets a child worth 1, so the zeros below show that a conversion doesn't look into a
    // node's contents.
    node->ToNode()->InsertProperty(new PropertyValue("x", 1, true));
    int const nodeInt = *node;
    bool const nodeBool = *node;
    double const nodeDouble = *node;
    std::string const nodeText = *node;
    EXPECT_EQ(nodeInt, 0);
    EXPECT_FALSE(nodeBool);
    EXPECT_EQ(nodeDouble, 0.0);
    EXPECT_EQ(nodeText, "");
}

TEST(AbstractProperty, DummiesSurviveEveryHolderAndKeepTheirNames)
{
    // Each round takes a reference to each dummy and drops it at the closing brace. Without a
    // reference of its own, a dummy would be deleted at the end of the first round.
    for (int i = 0; i < 3; ++i) {
        SmartPtr<PropertyValue> value = Orv2::dummyPropertyValue();
        SmartPtr<PropertyNode> node = Orv2::dummyPropertyNode();
        SmartPtr<PropertyVector> vector = Orv2::dummyPropertyVector();
    }
    EXPECT_GE(Orv2::dummyPropertyValue()->GetRefCount(), 1);
    EXPECT_GE(Orv2::dummyPropertyNode()->GetRefCount(), 1);
    EXPECT_GE(Orv2::dummyPropertyVector()->GetRefCount(), 1);
    EXPECT_EQ(Orv2::dummyPropertyValue()->GetName(), "DUMMY_VALUE");
    EXPECT_EQ(Orv2::dummyPropertyNode()->GetName(), "DUMMY_NODE");
    EXPECT_EQ(Orv2::dummyPropertyNode()->GetType(), "");
    EXPECT_EQ(Orv2::dummyPropertyVector()->GetName(), "DUMMY_VECTOR");
}

TEST(AbstractProperty, DummiesAreSharedSafelyAcrossThreads)
{
    SmartPtr<PropertyNode> data = new PropertyNode("data", "");
    std::vector<std::thread> threads;
    // Four threads raise and lower the same reference counts 2000 times each. One lost update
    // could free a dummy still in use or leave its count wrong. The missing node is the dummy
    // node, whose lookups give the dummy value and so 0.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&data] {
            for (int i = 0; i < 2000; ++i) {
                SmartPtr<PropertyNode> missing = data->GetNode("missing");
                SmartPtr<PropertyValue> value = missing->GetValue("x");
                SmartPtr<PropertyVector> list = missing->GetVector("y");
                EXPECT_EQ(value->ToInt(), 0);
            }
        });
    }
    // The threads use data by reference, so they must end before it goes out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_GE(Orv2::dummyPropertyValue()->GetRefCount(), 1);
}
