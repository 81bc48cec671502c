/*
 * Checks that FillCaption puts the last container's words into a story caption, and that it fails
 * with an error text when a reference cannot be filled.
 */
#include "tools/content/StoryCaption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Varnel5Content::AtticContainer;

TEST(StoryCaption, NamesTheLastContainerAsItsTableDoesAndRefusesAReferenceToNone)
{
    // The last name contains the first, so filling in the wrong container would show as plain
    // "trunk".
    std::vector<AtticContainer> containers(2);
    containers[0].words = "trunk";
    containers[1].words = "wardrobe trunk";
    // The refused texts are an unknown reference, one never closed and a closing brace without an
    // opening one.
    const struct {
        char const* text;
        bool filled;
        char const* caption;
    } cases[] = {
        {"Every box stands open.", true, "Every box stands open."},
        {"Hester's old {last container}.", true, "Hester's old wardrobe trunk."},
        {"{last container}, {last container}", true, "wardrobe trunk, wardrobe trunk"},
        {"Hester's old {first container}.", false, ""},
        {"Hester's old {last container.", false, ""},
        {"Hester's old last container}.", false, ""},
    };
    for (auto const& c : cases) {
        std::string caption, error;
        EXPECT_EQ(Varnel5Content::FillCaption(c.text, containers, caption, error), c.filled) << c.text;
        if (c.filled)
            EXPECT_EQ(caption, c.caption) << c.text;
        else
            EXPECT_FALSE(error.empty()) << c.text;
    }
    std::string caption, error;
    // The reference is well formed here; only the empty list makes it fail.
    EXPECT_FALSE(Varnel5Content::FillCaption("{last container}", {}, caption, error)) << "no containers";
}
