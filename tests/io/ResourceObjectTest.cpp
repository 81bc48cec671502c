/*
 * Exercises how a resource object normalises its file name, picks its archive type, words its
 * errors and compares itself with others. Objects are built either from a property node, through
 * FromNode, or directly from a name and a unit count. The load test sets the failure on the object
 * first, then follows it through Load and FreeResource.
 */
#include "engine/io/ResourceObject.h"

#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::SmartPtr;
using ResourceTest::TestResource;

namespace {

// An empty argument leaves its property out of the node, so "" here tests an absent property, not
// one with an empty value.
SmartPtr<TestResource> FromNode(std::string const& file, std::string const& archive)
{
    SmartPtr<PropertyNode> const node(new PropertyNode("logo", "TestResource"));
    if (!file.empty())
        node->InsertProperty(new PropertyValue("file", file, true));
    if (!archive.empty())
        node->InsertProperty(new PropertyValue("archive", archive, true));
    return SmartPtr<TestResource>(new TestResource(node));
}

} // namespace

TEST(ResourceObject, FileNameIsKeptInStandardForm)
{
    EXPECT_EQ(FromNode("/Images/Logo.PNG", "")->GetFileName(), "images/logo.png");
    EXPECT_EQ(FromNode("", "")->GetFileName(), "");
    SmartPtr<TestResource> const direct(new TestResource("x", 1));
    EXPECT_EQ(direct->GetFileName(), "");
}

TEST(ResourceObject, ArchiveKeywordSetsArchiveType)
{
    // Unrecognised text gives the same 1 as a missing property, and a trailing space is enough to
    // make a keyword unrecognised.
    const struct { char const* archive; unsigned expected; } cases[] = {
        {"", 1},             // absent
        {"file", 0},
        {"zip", 2},
        {"encryptfile", 4},
        {"encryptzip", 6},
        {"ZIP", 1},          // keywords are case-sensitive
        {"zip ", 1},
    };
    for (auto const& c : cases)
        EXPECT_EQ(FromNode("a.png", c.archive)->GetArchiveType().GetValue(), c.expected) << c.archive;
}

TEST(ResourceObject, ErrorMessages)
{
    // The last two codes lie just outside the range -1 to 6, one on each side, and must both fall
    // back to the same text.
    const struct { int code; char const* message; } cases[] = {
        {-1, "None."},
        {0, "Unspecified."},
        {1, "Prerequisites not fulfilled."},
        {2, "File not found."},
        {3, "Filename is empty."},
        {4, "Invalid format."},
        {5, "A sub-resource didn't load."},
        {6, "The file or the dimensions is too big."},
        {7, "Unknown."},
        {-2, "Unknown."},
    };
    SmartPtr<TestResource> const object(new TestResource("x", 1));
    for (auto const& c : cases) {
        object->SetError(static_cast<Orv2::eResourceError>(c.code));
        EXPECT_EQ(object->GetErrorMessage(), c.message) << c.code;
    }
}

TEST(ResourceObject, FailedLoadShowsInTextAndIsClearedByFree)
{
    SmartPtr<TestResource> const object = FromNode("/Images/Logo.PNG", "");
    EXPECT_EQ(object->ToStringForResource(), "\"images/logo.png\"");

    object->m_FailWith = Orv2::RESOURCEERROR_FILE_NOT_FOUND;
    object->Load();
    // A failed load still counts as loaded; only the error tells it from a success.
    EXPECT_TRUE(object->IsLoaded());
    EXPECT_EQ(object->ToStringForResource(), "\"images/logo.png\" Loaded. Error: File not found. [2]");
    // The qualified call bypasses the override to get the base text alone.
    EXPECT_EQ(object->ToString(), object->BaseObject::ToString() + object->ToStringForResource());

    object->FreeResource();
    EXPECT_FALSE(object->IsLoaded());
    EXPECT_EQ(object->GetError(), Orv2::RESOURCEERROR_NONE);
    EXPECT_EQ(object->ToStringForResource(), "\"images/logo.png\"");
}

TEST(ResourceObject, EqualsComparesNonEmptyFileNames)
{
    SmartPtr<TestResource> const a = FromNode("A.png", "");
    // Differs from the first in case, leading slash and archive, yet both names reduce to "a.png".
    SmartPtr<TestResource> const sameFile = FromNode("/a.PNG", "zip");
    SmartPtr<TestResource> const other = FromNode("b.png", "");
    SmartPtr<TestResource> const unnamed = FromNode("", "");
    EXPECT_TRUE(a->Equals(sameFile));
    EXPECT_FALSE(a->Equals(other));
    // Two objects without file names are not equal, although their names match.
    EXPECT_FALSE(unnamed->Equals(FromNode("", "")));
    EXPECT_FALSE(a->Equals(nullptr));
}
