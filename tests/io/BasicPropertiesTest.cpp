/*
 * Checks the global table of named texts, numbers and nodes that is filled while data is parsed.
 * Parsing a typed element goes through the object factory, which stores the value in the map for
 * its type and creates no object. Static getters then read it by name. A missing text or number
 * reads as empty or zero, a missing node as null, and the same holds when no table exists.
 */
#include "engine/io/BasicProperties.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::AbstractProperty;
using Orv2::BasicProperties;
using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::SmartPtr;

namespace {

class BasicPropertiesTest : public testing::Test {
protected:
    // Each test gets a fresh table, so names can be reused between tests. Removing it also
    // restores the null instance that the last test requires.
    void SetUp() override { BasicProperties::CreateInstance(); }
    void TearDown() override { BasicProperties::RemoveInstance(); }

    // As the data manager does: a typed value handed to the object factory.
    static void Parse(std::string const& type, std::string const& name, std::string const& text)
    {
        SmartPtr<AbstractProperty> value = new PropertyValue(name, type, text);
        PropertyNode::ParseObject(value);
    }
};

} // namespace

TEST_F(BasicPropertiesTest, MissingTextFallsBackToThePlatformKey)
{
    // The names ending in _MAC below match only under this identifier.
    EXPECT_EQ(Orv2::Platform::GetPlatformIdentifier(), "MAC");
    Parse("String", "TITLE", "A");
    Parse("String", "TITLE_MAC", "B");
    Parse("String", "ONLY_MAC", "mac text");

    // The plain name wins when both exist. ONLY has no plain entry, so GetString goes on to
    // ONLY_MAC, while HasString looks for the exact name and finds none.
    EXPECT_EQ(BasicProperties::GetString("TITLE"), "A");
    EXPECT_EQ(BasicProperties::GetString("ONLY"), "mac text");
    EXPECT_FALSE(BasicProperties::HasString("ONLY"));

    EXPECT_EQ(BasicProperties::GetString("NONE"), "");
    EXPECT_FALSE(BasicProperties::HasString("NONE"));
    // The read of NONE above left an empty entry under its platform key, so this check depends on
    // coming after it.
    EXPECT_TRUE(BasicProperties::HasString("NONE_MAC"));
}

TEST_F(BasicPropertiesTest, TypedValuesLandInTheirOwnMaps)
{
    SmartPtr<PropertyValue> lives = new PropertyValue("LIVES", "Integer", std::string("3"));
    // Null is the normal result here: the value went into the table and there is no object to
    // return.
    EXPECT_EQ(Orv2::ObjectFactory::Instance()->CreateObject(lives), nullptr);
    EXPECT_EQ(BasicProperties::GetInteger("LIVES"), 3);

    // A leading # marks hexadecimal, so ff gives 255.
    Parse("Integer", "MASK", "#ff");
    Parse("Float", "SPEED", "2.5");
    Parse("String", "LIVES", "three"); // independent of the integer of the same name
    EXPECT_EQ(BasicProperties::GetInteger("MASK"), 255);
    EXPECT_FLOAT_EQ(BasicProperties::GetFloat("SPEED"), 2.5f);
    EXPECT_EQ(BasicProperties::GetString("LIVES"), "three");
    EXPECT_EQ(BasicProperties::GetInteger("LIVES"), 3);
    EXPECT_EQ(BasicProperties::GetInteger("UNKNOWN"), 0);
    EXPECT_EQ(BasicProperties::GetFloat("UNKNOWN"), 0.0f);
    // LIVES exists as an integer and as a text, but the float map has no such entry, and the
    // getter doesn't convert from the others.
    EXPECT_EQ(BasicProperties::GetFloat("LIVES"), 0.0f);

    Parse("String", "LIVES", "false");
    EXPECT_EQ(BasicProperties::GetString("LIVES"), "false"); // a text, not a flag
}

TEST_F(BasicPropertiesTest, TheValueParsedLastWins)
{
    Parse("String", "GREETING", "hello");
    Parse("String", "GREETING", "bye");
    Parse("Integer", "N", "1");
    Parse("Integer", "N", "2");
    EXPECT_EQ(BasicProperties::GetString("GREETING"), "bye");
    EXPECT_EQ(BasicProperties::GetInteger("N"), 2);
}

TEST_F(BasicPropertiesTest, NodesAreStoredSharedAndMissingOnesAreNull)
{
    SmartPtr<PropertyNode> pattern = new PropertyNode("Button", "Node");
    PropertyNode::ParseObject(pattern);
    // The table holds the parsed node itself, not a copy, so a change made through one pointer
    // shows through the other.
    EXPECT_EQ(BasicProperties::GetNode("Button"), pattern.Get());
    EXPECT_EQ(BasicProperties::GetNode("Unknown"), nullptr);

    // A value of type "Node" is no node: it is stored as the dummy, which stays empty.
    Parse("Node", "NotANode", "x");
    EXPECT_EQ(BasicProperties::GetNode("NotANode"), Orv2::dummyPropertyNode());
}

TEST_F(BasicPropertiesTest, DigitGroupingReadsUnderscoreAsEnSpace)
{
    Parse("String", "GROUP", "_");
    Parse("String", "COMMA", ",");
    // The three bytes are the UTF-8 form of U+2002. Other symbols, such as the comma, pass
    // unchanged.
    EXPECT_EQ(Utils::GetDigitGroupingSymbol("GROUP"), "\xE2\x80\x82");
    EXPECT_EQ(Utils::GetDigitGroupingSymbol("COMMA"), ",");
}

TEST(BasicPropertiesWithoutTable, ReadsEmptyAndStoresNothing)
{
    // Guards the precondition: a table left over from another test would store the value and make
    // the checks below fail.
    ASSERT_EQ(BasicProperties::g_Instance, nullptr);
    SmartPtr<PropertyValue> value = new PropertyValue("K", "String", std::string("v"));
    PropertyNode::ParseObject(value);
    EXPECT_EQ(BasicProperties::GetString("K"), "");
    EXPECT_FALSE(BasicProperties::HasString("K"));
    EXPECT_EQ(BasicProperties::GetInteger("K"), 0);
    EXPECT_EQ(BasicProperties::GetNode("K"), nullptr);
}
