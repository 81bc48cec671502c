/*
 * Checks PropertyVector as an ordered list of properties that may be unnamed or repeated. The
 * tests fill a vector through its insert methods and then compare the element texts in order, or
 * look elements up by index or name. They also pin down who holds the elements: Clone makes new
 * ones, CopyFrom shares the source's, and the shared dummy vector keeps none.
 */
#include "engine/io/PropertyVector.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::AbstractProperty;
using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::PropertyVector;
using Orv2::SmartPtr;

namespace {

// Returns a bare pointer with no owner yet, so the caller must pass it to a vector or a SmartPtr.
// The empty type makes it an attribute.
PropertyValue* Value(std::string const& name, std::string const& text)
{
    return new PropertyValue(name, "", text);
}

// Lists the texts in element order, so one comparison checks order, count and repeats together.
std::vector<std::string> TextsOf(PropertyVector const* vector)
{
    std::vector<std::string> texts;
    for (auto const& element : vector->GetElements())
        texts.push_back(element->ToValue()->ToString());
    return texts;
}

using Texts = std::vector<std::string>;

} // namespace

TEST(PropertyVector, IndexLookupsOutOfRangeGiveNullOrTheDummy)
{
    SmartPtr<PropertyVector> vector = new PropertyVector("v");
    vector->InsertProperty(Value("a", "1"));
    vector->InsertProperty(new PropertyNode("n", ""));

    // Valid indexes here are 0 and 1. GetProperty reports a miss as null, but the typed getters
    // return their dummy, both for a bad index and for an element of another kind, so their result
    // can be used without a null check.
    EXPECT_EQ(vector->GetProperty(-1), nullptr);
    EXPECT_EQ(vector->GetProperty(2), nullptr);
    EXPECT_EQ(vector->GetValue(2), Orv2::dummyPropertyValue());
    EXPECT_EQ(vector->GetNode(-1), Orv2::dummyPropertyNode());
    EXPECT_EQ(vector->GetVector(0), Orv2::dummyPropertyVector());
    EXPECT_EQ(vector->GetValue(1), Orv2::dummyPropertyValue());
    EXPECT_EQ(vector->GetValue(0)->ToInt(), 1);
    EXPECT_EQ(vector->GetNode(1)->GetName(), "n");
}

TEST(PropertyVector, KeepsDuplicatesAndUnnamedElementsInOrder)
{
    SmartPtr<PropertyVector> vector = new PropertyVector("v");
    AbstractProperty* first = vector->InsertProperty(Value("", "1"));
    vector->InsertProperty(Value("", "2"));
    vector->InsertProperty(Value("x", "3"));
    vector->InsertProperty(Value("x", "4"));
    // The same object now sits at both ends of the list.
    vector->InsertProperty(first);

    EXPECT_EQ(TextsOf(vector), (Texts{"1", "2", "3", "4", "1"}));
    // Of several elements with the same name, the first one wins.
    EXPECT_EQ(vector->GetProperty("x")->ToValue()->ToString(), "3");
    EXPECT_TRUE(vector->HasProperty(""));
    EXPECT_FALSE(vector->HasProperty("y"));
    EXPECT_EQ(vector->GetProperty("y"), nullptr);

    // Only the first occurrence goes; the "1" at the end is the same object and stays.
    vector->RemoveProperty(first);
    EXPECT_EQ(TextsOf(vector), (Texts{"2", "3", "4", "1"}));
}

TEST(PropertyVector, InsertPropertyBeforeAndBoolean)
{
    SmartPtr<PropertyVector> vector = new PropertyVector("v");
    AbstractProperty* b = vector->InsertProperty(Value("", "b"));
    vector->InsertPropertyBefore(b, Value("", "a"));
    SmartPtr<AbstractProperty> stranger = Value("", "s");
    // The first argument is the element to insert before. If it is not in the vector, the new
    // element goes to the end; if it is null, as further down, nothing is inserted.
    vector->InsertPropertyBefore(stranger, Value("", "c"));
    PropertyValue* flag = vector->InsertBoolean(false);
    SmartPtr<AbstractProperty> unplaced = Value("", "u");
    vector->InsertPropertyBefore(nullptr, unplaced);

    EXPECT_EQ(TextsOf(vector), (Texts{"a", "b", "c", "false"}));
    EXPECT_EQ(flag->GetType(), "Boolean");
    EXPECT_EQ(flag->GetName(), "");

    vector->Clear();
    EXPECT_EQ(vector->GetCount(), 0);
}

TEST(PropertyVector, CloneCopiesAndCopyFromSharesTheElements)
{
    SmartPtr<PropertyVector> source = new PropertyVector("list");
    AbstractProperty* element = source->InsertProperty(Value("a", "1"));
    source->InsertProperty(Value("b", "2"));

    SmartPtr<PropertyVector> clone = source->Clone();
    EXPECT_EQ(clone->GetName(), "list");
    EXPECT_EQ(TextsOf(clone), (Texts{"1", "2"}));
    // A different pointer shows that the element itself was cloned.
    EXPECT_NE(clone->GetProperty(0), element);

    SmartPtr<PropertyVector> copy = new PropertyVector("other");
    copy->InsertProperty(Value("old", "0"));
    // The old element is dropped, leaving 2 elements and not 3. Both vectors now point to the same
    // objects, so a change made through one is seen through the other.
    copy->CopyFrom(source);
    EXPECT_EQ(copy->GetName(), "list");
    EXPECT_EQ(copy->GetProperty(0), element);
    EXPECT_EQ(copy->GetCount(), 2);
}

TEST(PropertyVector, DummyVectorStaysEmpty)
{
    PropertyVector* dummy = Orv2::dummyPropertyVector();
    SmartPtr<AbstractProperty> element = Value("a", "1");
    // The argument comes back although it is not stored, so a caller can go on using the result as
    // usual.
    EXPECT_EQ(dummy->InsertProperty(element), element.Get());
    PropertyValue* const flag = dummy->InsertBoolean(true);
    ASSERT_NE(flag, Orv2::dummyPropertyValue()); // new, held by no property
    EXPECT_EQ(flag->GetName(), "");
    EXPECT_EQ(flag->GetType(), "Boolean");
    EXPECT_EQ(flag->ToString(), "true");
    SmartPtr<PropertyVector> source = new PropertyVector("src");
    source->InsertProperty(Value("b", "2"));
    dummy->CopyFrom(source);

    EXPECT_EQ(dummy->GetCount(), 0);
    EXPECT_EQ(dummy->GetName(), "DUMMY_VECTOR");
    // The one reference is the local SmartPtr, so the dummy kept none.
    EXPECT_EQ(element->GetRefCount(), 1);
}
