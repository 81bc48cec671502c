/*
 * Checks how URL takes an address apart, encodes parameters and puts the whole together again.
 * Most cases go through ComposeURL, which joins protocol, host, page and the encoded query, so a
 * mistake in one part shows in the composed text. The copy test also looks at the parameter nodes
 * themselves, because copies share them until one side sets a value.
 */
#include "engine/io/URL.h"

#include "engine/io/PropertyValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orv2::URL;

TEST(URL, ComposesEncodedParametersInTheirFirstOrder)
{
    URL url("http://server/page.php");
    url.SetParameter("game", "My Game");
    url.SetParameter("mode", 3);
    url.SetParameter("action", "info");
    EXPECT_EQ(url.ComposeURL(), "http://server/page.php?game=My%20Game&mode=3&action=info");

    // A value set again keeps its place in the query.
    url.SetParameter("mode", 7);
    // Set after mode this time, yet game still comes first: the first call decides the place.
    url.SetParameter("game", "g");
    EXPECT_EQ(url.ComposeURL(), "http://server/page.php?game=g&mode=7&action=info");
}

TEST(URL, SplitsAnAddressIntoProtocolHostAndPage)
{
    const struct {
        char const* address;
        char const* protocol;
        char const* host;
        char const* page;
        char const* composed;
    } cases[] = {
        {"http://server/hs/submit.php", "http://", "server", "hs/submit.php", "http://server/hs/submit.php"},
        {"server/p", "", "server", "p", "http://server/p"},
        {"server", "", "server", "", "http://server/"},
        {"https://server:8080/p?x=1", "https://", "server:8080", "p?x=1", "https://server:8080/p?x=1"},
        {"file:///etc/passwd", "file:///", "etc", "passwd", "file:///etc/passwd"},
        {"", "", "", "", "http:///"},
    };
    for (auto const& c : cases) {
        URL const url(c.address);
        EXPECT_EQ(URL::ExtractProtocol(c.address), c.protocol) << c.address;
        EXPECT_EQ(url.GetHost(), c.host) << c.address;
        EXPECT_EQ(url.GetPage(), c.page) << c.address;
        EXPECT_EQ(url.ComposeURL(), c.composed) << c.address;
    }
    // Minus one means that the address has no protocol.
    EXPECT_EQ(URL::FindProtocolEnd("server/p"), -1);
    EXPECT_EQ(URL("server", "p", "", 8080).ComposeURL(), "http://server:8080/p");
    // Port 0 leaves the port out of the address.
    EXPECT_EQ(URL("server", "p", "", 0).ComposeURL(), "http://server/p");
}

TEST(URL, EncodeKeepsOnlyLettersDigitsUnderscoreAndDot)
{
    // The text is a std::string with a given length, so the zero byte in the fourth case is
    // encoded as %00 instead of ending the text. Encoding goes byte by byte: the two bytes C3 A9
    // become %C3%A9.
    const struct {
        std::string text;
        char const* encoded;
    } cases[] = {
        {"a-b c", "a%2Db%20c"},
        {"\xC3\xA9", "%C3%A9"},
        {"A_z.9~", "A_z.9%7E"},
        {std::string("a\0&=?/", 6), "a%00%26%3D%3F%2F"},
        {"\xFF", "%FF"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(URL::Encode(c.text), c.encoded);
}

TEST(URL, CopiesShareParametersWithoutChangingEachOther)
{
    URL original("http://server/p");
    original.SetParameter("a", "1");
    original.SetParameter("b", "2");
    URL copy(original);
    copy.SetParameter("a", "changed");
    URL assigned;
    assigned = original;
    assigned.SetParameter("c", "3");
    URL& self = assigned;
    // Assigning an object to itself has to keep its parameters, which the check on assigned below
    // would miss otherwise.
    assigned = self;

    EXPECT_EQ(original.ComposeURL(), "http://server/p?a=1&b=2");
    EXPECT_EQ(copy.ComposeURL(), "http://server/p?a=changed&b=2");
    EXPECT_EQ(assigned.ComposeURL(), "http://server/p?a=1&b=2&c=3");
    // Index 1 is b, which neither side set after the copy: both lists hold the very same node.
    // Setting a replaced that one child in the copy and left the original's alone.
    EXPECT_EQ(original.GetParameters().GetChildren()[1].Get(), copy.GetParameters().GetChildren()[1].Get());
}

TEST(URL, OnlyValuesEnterTheQuery)
{
    Orv2::PropertyNode parameters("", "");
    parameters.InsertProperty(new Orv2::PropertyValue("x", std::string("1"), true));
    parameters.InsertProperty(new Orv2::PropertyNode("node", "Node"));
    parameters.InsertProperty(new Orv2::PropertyValue("y", std::string("2"), true));
    URL url("h/p");
    url.SetParameters(parameters);
    // The plain node between the two values leaves no trace, not even a doubled separator.
    EXPECT_EQ(url.ComposeEncodedParameters(), "x=1&y=2");
}

} // namespace
