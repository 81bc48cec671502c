/*
 * Tests of keeping a property tree as XML: parsed from text in memory, saved to and loaded from
 * loose files, plain or enciphered, and read out of a zip archive. The cases build a tree or write
 * raw bytes, run Load, Save or ParseFromBuffer on a store, and compare the file's bytes or the
 * one-line text that Dump makes of the tree. The fixture's tests use relative file names in a
 * temporary folder and collect the messages reported meanwhile in a global list. Many of them run
 * twice, for archive type 0 and for type 4, whose files carry an added ".!" and are enciphered.
 */
#include "engine/io/PropertyStore.h"

#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "tests/io/KilledSave.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

using Orv2::AbstractProperty;
using Orv2::PropertyNode;
using Orv2::PropertyStore;
using Orv2::PropertyValue;
using Orv2::PropertyVector;
using Orv2::SmartPtr;
using Type = Orv2::BitFlags_t<Orv2::eArchiveType>;

// The tree in one line: type:name=text for values (name=text when untyped), #text for
// comments, type:name{...} for nodes in insertion order, type:name[...] for vectors.
std::string Dump(AbstractProperty const* property)
{
    // Null gets a text of its own, so a missing property shows up as a readable mismatch and not
    // as a crash.
    if (!property)
        return "null";
    // The colon belongs to the type: an untyped x holding 3 gives "x=3", an Integer called a gives
    // "Integer:a=7", and an Integer without a name, as vectors hold them, gives "Integer:=1".
    std::string const head = property->GetType().empty() ? property->GetName()
                                                         : property->GetType() + ":" + property->GetName();
    // Comments are settled before the value test, so they show neither a type nor a name.
    if (property->IsComment())
        return "#" + property->ToString();
    if (property->IsValue())
        return head + "=" + property->ToValue()->ToString();
    // The bracket tells a node from a vector even when both are empty: "Node:w{}" against
    // "Vector:v[]".
    std::string text = head + (property->IsNode() ? "{" : "[");
    auto const& children = property->IsNode() ? property->ToNode()->GetChildren()
                                              : property->ToVector()->GetElements();
    // The separator is empty for the first child and a comma from then on, so two children give
    // "{a=1,b=2}" and none gives "{}".
    char const* separator = "";
    for (auto const& child : children) {
        text += separator + Dump(child);
        separator = ",";
    }
    return text + (property->IsNode() ? "}" : "]");
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the next
// line of a test finds the file complete. Binary mode and the string's own length let carriage
// returns and zero bytes through unchanged. A file already there is cut to nothing first.
void WriteAll(std::string const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Works on its own copy of the text, in place, so the length stays the same. The tests use it in
// both directions: on plain text to make a file that a type 4 store reads, and on a saved file's
// bytes to get the plain text back.
std::string Enciphered(std::string text)
{
    Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
    return text;
}

// Gives depth elements one inside the other, the innermost empty. Callers put a root element
// around it, so the document is depth + 1 elements deep.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// The node carries count + 1 attributes, since its id counts too. The names a0, a1 and so on
// differ, so the text is well formed and can be refused for its size alone.
std::string ManyAttributes(int count)
{
    std::string text = "<root><Node id=\"n\"";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text + "/></root>";
}

// The callback is a plain function without a context argument, so what it collects has to live in
// a global. Tests that check the messages of one particular call clear the list just before it.
std::vector<std::string> g_Diagnostics;

void Collect(std::string const& text)
{
    g_Diagnostics.push_back(text);
}

// Each test works in a fresh temporary folder made current, with no archive singleton,
// the current archive type 0, and the diagnostics collected.
class PropertyStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the six X in place, so it needs the string's own
        // buffer and not a literal. The folder is taken into m_Folder after the call has
        // succeeded.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        // The old work path must be read before it is changed, because TearDown returns to it.
        // From then on a bare file name in a test means a file in the temporary folder.
        m_Work = Orv2::GetWorkPath();
        ASSERT_TRUE(Orv2::SetWorkPath(m_Folder));
        g_Diagnostics.clear();
        Orv2::Platform::SetOutputDebugStringCallback(&Collect);
    }

    void TearDown() override
    {
        // The callback, the archive instance and the current archive type outlive a single test. A
        // new store takes its archive type from the current one, so a value left behind would
        // change how the stores of later tests read and write.
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Orv2::FileArchive::RemoveInstance();
        Orv2::FileArchive::g_CurrentArchiveType = 0;
        // The process leaves the folder before the folder is deleted. The error_code form of
        // remove_all puts a failure into ignored and does not throw out of TearDown.
        Orv2::SetWorkPath(m_Work);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::string m_Folder;
    std::string m_Work;
};

} // namespace

// Parses each text with its three settings in a fresh store and compares the dump of the whole
// tree. No file is involved, so the fixture isn't needed.
TEST(PropertyStore, ReadsTheXMLFormOfTheTree)
{
    struct Case {
        char const* what;
        char const* xml;
        bool useAttributes;
        bool keepComments;
        bool condense;
        char const* expected;
    };
    // In the expected texts the type is the element's name and the name is its id; the store
    // itself shows as "root:". Order counts: String a, Float b and a second String a give
    // "{Float:b=2,String:a=3}", as the later a takes its own place and not that of the earlier. An
    // element with neither text nor children, of a name that is no value type, is a node with
    // attributes in use and an untyped value without them.
    Case const cases[] = {
        {"element text wins over a value attribute", "<root><Integer id=\"a\" value=\"5\">7</Integer></root>",
         true, false, true, "root:{Integer:a=7}"},
        {"a value attribute alone", "<root><Boolean id=\"b\" value=\"false\" other=\"x\"/></root>", true,
         false, true, "root:{Boolean:b=false}"},
        {"node attributes and text", "<root><Sprite id=\"s\" x=\"3\">hello</Sprite></root>", true, false,
         true, "root:{Sprite:s{x=3,String:value=hello}}"},
        {"vectors keep order and duplicates",
         "<root><Vector id=\"v\" x=\"1\">t<Integer>1</Integer><Integer>2</Integer><Integer>1</Integer>"
         "</Vector></root>",
         true, false, true, "root:{Vector:v[Integer:=1,Integer:=2,Integer:=1]}"},
        {"a later child of the same id replaces the earlier",
         "<root><Node id=\"n\"><String id=\"a\">1</String><Float id=\"b\">2</Float>"
         "<String id=\"a\">3</String></Node></root>",
         true, false, true, "root:{Node:n{Float:b=2,String:a=3}}"},
        {"node text replaces an attribute named value",
         "<root><Sprite id=\"s\" value=\"v\" x=\"3\">hello</Sprite></root>", true, false, true,
         "root:{Sprite:s{x=3,String:value=hello}}"},
        {"an empty element is a node", "<root><Foo/></root>", true, false, true, "root:{Foo:{}}"},
        {"without attributes an empty element is a value", "<root><Foo/></root>", false, false, true,
         "root:{Foo=}"},
        {"without attributes text makes a value", "<root><Foo id=\"x\">12</Foo></root>", false, false, true,
         "root:{Foo=12}"},
        {"without attributes node text is dropped",
         "<root><Foo id=\"f\" a=\"1\"><String id=\"s\">t</String>text</Foo></root>", false, false, true,
         "root:{Foo:f{a=1,String:s=t}}"},
        {"every top-level element is read",
         "<?xml version=\"1.0\"?><root x=\"1\"><String id=\"a\">1</String></root>"
         "<other><String id=\"b\">2</String></other>",
         true, false, true, "root:{String:a=1,String:b=2}"},
        {"a value's child elements are dropped", "<root><String id=\"s\">t<Integer>1</Integer></String></root>",
         true, false, true, "root:{String:s=t}"},
        {"comments are kept on request", "<root><!-- note --><String id=\"a\">1</String></root>", true, true,
         true, "root:{# note ,String:a=1}"},
        {"comments are dropped by default", "<root><!-- note --><String id=\"a\">1</String></root>", true,
         false, true, "root:{String:a=1}"},
        {"CDATA counts as text", "<root><String id=\"a\"><![CDATA[<b>&]]></String></root>", true, false, true,
         "root:{String:a=<b>&}"},
        {"entities are decoded", "<root><String id=\"a\" x=\"&quot;&amp;\">&lt;&#x41;&#66;</String></root>",
         true, false, true, "root:{String:a=<AB}"},
        {"white space condenses", "<root><String id=\"a\">  two \n  words </String></root>", true, false,
         true, "root:{String:a=two words}"},
        {"white space is kept on request", "<root><String id=\"a\">  two \n  words </String></root>", true,
         false, false, "root:{String:a=  two \n  words }"},
    };
    // A store per case keeps settings and children of one case out of the next.
    for (Case const& c : cases) {
        PropertyStore store;
        store.SetUseAttributes(c.useAttributes);
        store.SetKeepComments(c.keepComments);
        store.SetCondenseWhiteSpace(c.condense);
        EXPECT_TRUE(store.ParseFromBuffer(c.xml)) << c.what;
        EXPECT_EQ(Dump(&store), c.expected) << c.what;
    }
}

// Holds the text that the callback of the next test collects. That lambda captures nothing, so it
// can reach only something static.
std::string& KeptDiagnostics()
{
    static std::string s_Text;
    return s_Text;
}

// A text that does not parse is reported with the line and column TinyXML gives it, and
// the next text parses as usual.
TEST(PropertyStore, MalformedTextIsReportedWithItsLineAndColumn)
{
    char const* const bad = "<root>\n  <String id=\"a\">1</String>\n  <Node id=\"n\">\n</root>\n";
    // TinyXML parses the same text on its own, and its row and column are the expected ones, so
    // the test depends on no position worked out by hand.
    TiXmlDocument reference;
    reference.Parse(bad);
    ASSERT_TRUE(reference.Error());
    ASSERT_GT(reference.ErrorRow(), 1);
    std::string const where =
        "(line " + std::to_string(reference.ErrorRow()) + ", column " + std::to_string(reference.ErrorCol()) + ")";

    KeptDiagnostics().clear();
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { KeptDiagnostics() += text; });
    PropertyStore store;
    bool const parsed = store.ParseFromBuffer(bad);
    // The callback is taken away before the checks, so that it does not stay set for other tests
    // whatever the checks find.
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    EXPECT_FALSE(parsed);
    EXPECT_NE(KeptDiagnostics().find(where), std::string::npos) << KeptDiagnostics();
    // The String in front of the error was well formed by itself, yet nothing of a text that fails
    // may reach the store.
    EXPECT_TRUE(store.GetChildren().empty());

    EXPECT_TRUE(store.ParseFromBuffer("<root><String id=\"a\">1</String></root>"));
    EXPECT_EQ(store.GetPropString("a"), "1");
}

// A node of many children, out of name order and with repeated ids: each id keeps its
// last child, placed where that child came.
TEST(PropertyStore, WideNodeKeepsTheLastOfEachIdInDocumentOrder)
{
    std::string xml = "<root><Node id=\"n\">";
    std::vector<std::pair<std::string, std::string>> expected;
    // 37 and 70 have no common factor, so i from 0 to 69 gives 70 different ids (k0, k37, k4 and
    // on), and i from 70 to 89 repeats the first twenty of them.
    for (int i = 0; i < 90; ++i) {
        std::string const id = "k" + std::to_string((i * 37) % 70);
        xml += "<Integer id=\"" + id + "\">" + std::to_string(i) + "</Integer>";
        // The expected list is kept by the rule under test: drop the earlier entry of the id, then
        // append the new one. k0 is first entered with 0; at i = 70 that entry goes and k0 comes
        // back at the end with 70. The list ends with 70 entries for 90 elements.
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&](auto const& entry) { return entry.first == id; }),
                       expected.end());
        expected.emplace_back(id, std::to_string(i));
    }
    xml += "</Node></root>";
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer(xml.c_str()));
    PropertyNode const* node = store.GetNode("n");
    ASSERT_EQ(node->GetChildren().size(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The child is reached once by position and once by name, and both ways must lead to the
        // entry that came last.
        AbstractProperty const* child = node->GetChildren()[static_cast<int>(i)];
        EXPECT_EQ(child->GetName(), expected[i].first);
        EXPECT_EQ(node->GetPropString(expected[i].first), expected[i].second);
    }
    // The node has a second list of its children, ordered by key and not by document position. It
    // must stay sorted although the ids arrive out of order and twenty of them are replaced on the
    // way.
    EXPECT_TRUE(std::is_sorted(node->GetNamedChildren().begin(), node->GetNamedChildren().end(),
                               [](auto const& a, auto const& b) { return a.first < b.first; }));
}

// TinyXML keeps its white space setting in one static flag for the whole process. Two stores that
// parse at the same time with opposite settings would therefore change each other's texts unless
// the store keeps the parses apart.
TEST(PropertyStore, WhiteSpaceSettingsOfStoresOnOtherThreadsDoNotMix)
{
    // Two hundred texts make a parse long enough for the two threads to overlap, and twenty rounds
    // each give them many chances to do so.
    std::string xml = "<root>";
    for (int i = 0; i < 200; ++i)
        xml += "<String id=\"s" + std::to_string(i) + "\">  a   b  </String>";
    xml += "</root>";
    auto parse = [&xml](bool condense, bool& same) {
        same = true;
        for (int round = 0; round < 20; ++round) {
            PropertyStore store;
            store.SetCondenseWhiteSpace(condense);
            store.ParseFromBuffer(xml.c_str());
            // The last element is the one to look at: a setting changed at some point during the
            // parse would still be in force there. Once false, same stays false for the remaining
            // rounds.
            same = same && store.GetPropString("s199") == (condense ? "a b" : "  a   b  ");
        }
    };
    bool condensedSame = false;
    bool keptSame = false;
    std::thread other([&] { parse(true, condensedSame); });
    parse(false, keptSame);
    // The join must come before condensedSame is read, as the other thread writes it. It also
    // keeps xml and both flags alive for as long as that thread uses them.
    other.join();
    EXPECT_TRUE(condensedSame);
    EXPECT_TRUE(keptSame);
}

TEST_F(PropertyStoreTest, WritesWhatReadsBackTheSame)
{
    PropertyStore store("tree.xml");
    store.SetArchiveType(Type(0));
    store.SetKeepComments(true);
    // The node is inserted first and filled afterwards. The tree holds the object itself and not a
    // copy, so the pointer stays good, and the test deletes none of what it hands over.
    auto* node = new PropertyNode("n", "Sprite");
    store.InsertProperty(node);
    // The last argument decides about the type: false takes it from the C++ value, so 5 becomes an
    // Integer, 0.25 a Double and a string a String; true leaves the value untyped. A PropertyValue
    // made from a single text is a comment.
    node->InsertProperty(new PropertyValue("typed", 5, false));
    node->InsertProperty(new PropertyValue("quote", std::string("say \"hi\" & 'bye' <x>\t"), true));
    node->InsertProperty(new PropertyValue("empty", std::string(), false));
    // The text looks like two character references, the first without its semicolon. It has to
    // come back letter for letter, so the ampersands must be escaped when written; otherwise the
    // reader would decode them.
    node->InsertProperty(new PropertyValue("entity", std::string("&#x41 &#x42;"), true));
    // A node's name is written as its id attribute, so an untyped child called id can't be an
    // attribute as well, and a name with a space is no XML name. Both are written as String
    // elements and come back with that type.
    node->InsertProperty(new PropertyValue("id", std::string("not the name"), true));
    node->InsertProperty(new PropertyValue("two words", std::string("v"), true));
    // The end mark of a comment inside its own text would close it early. The writer puts a space
    // before the last character, so the text comes back as "-- >", slightly changed but whole.
    node->InsertProperty(new PropertyValue("-> no <!-- -->"));
    auto* vector = new PropertyVector("v");
    node->InsertProperty(vector);
    vector->InsertProperty(new PropertyValue("u", std::string("untyped"), true));
    vector->InsertBoolean(true);
    vector->InsertProperty(new PropertyValue("d", 0.25, false));
    store.InsertProperty(new PropertyNode("untyped node", std::string()));
    // TinyXML skips a byte-order mark in front of a name.
    store.InsertProperty(new PropertyNode("marked", "\xEF\xBB\xBFType"));
    // The root element's attributes are not read, so the store's own are written as elements.
    store.InsertProperty(new PropertyValue("top", std::string("t"), true));
    ASSERT_TRUE(store.Save());

    // An empty String is written with a start and an end tag and not in the short form, which is
    // how it stays apart from an empty node.
    EXPECT_NE(ReadWholeFile("tree.xml").find("<String id=\"empty\"></String>"), std::string::npos);
    PropertyStore loaded;
    loaded.SetKeepComments(true);
    ASSERT_TRUE(loaded.Load("tree.xml")) << ReadWholeFile("tree.xml");
    // Untyped values come back first, as attributes; the ones that cannot be attributes
    // and those inside vectors come back as strings.
    EXPECT_EQ(Dump(&loaded),
              "root:{Sprite:n{quote=say \"hi\" & 'bye' <x>\t,entity=&#x41 &#x42;,Integer:typed=5,String:empty=,"
              "String:id=not the name,String:two words=v,#-> no <!-- -- >,"
              "Vector:v[String:u=untyped,Boolean:=true,Double:d=0.25]},Node:untyped node{},Node:marked{},"
              "String:top=t}");
}

// Every odd corner of the tree in one store: names that are no XML names, untyped values
// that can and cannot be attributes, a namesake by renaming, comments, every character
// that needs escaping, whole and cut UTF-8 sequences, blank and empty texts, and empty
// nodes and vectors at several depths.
void BuildOddTree(PropertyStore& store)
{
    // The store's name becomes the id of the root element, which makes it the first text that
    // needs escaping.
    store.SetName("saved & \"named\"");
    store.InsertProperty(new PropertyValue("top --> comment"));
    // Untyped, but directly in the store: the file holds it as a String element, because the
    // root's attributes are not read back.
    store.InsertProperty(new PropertyValue("top", std::string("t<1>"), true));
    auto* sprite = new PropertyNode("sprite", "Sprite");
    store.InsertProperty(sprite);
    sprite->InsertProperty(new PropertyValue("x", std::string("1"), true));
    sprite->InsertProperty(new PropertyValue("quote", std::string("say \"hi\" & 'bye' <x> ]]> &#x41"), true));
    // The writer turns the tab, both line ends, 01 and 1F into references such as &#x09; and
    // leaves 7F as it is.
    sprite->InsertProperty(new PropertyValue("ctl", std::string("\t\n\r\x01\x1F\x7F"), true));
    sprite->InsertProperty(new PropertyValue("utf", std::string("\xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80"), true));
    // Of a sequence that breaks off, just the lead byte becomes a reference: C3 before z gives
    // &#xC3;, and E2 82 at the end gives &#xE2; followed by the raw 82. The bytes 80 and FF begin
    // no sequence and are written unchanged.
    sprite->InsertProperty(new PropertyValue("cut", std::string("\xC3z \x80 \xFF a\xE2\x82"), true));
    sprite->InsertProperty(new PropertyValue("id", std::string("not the name"), true));
    sprite->InsertProperty(new PropertyValue("two words", std::string("v"), true));
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // of bom is one.
    sprite->InsertProperty(new PropertyValue("\xEF\xBB\xBF" "bom", std::string("b"), true));
    sprite->InsertProperty(new PropertyValue("blank", std::string("  "), true));
    sprite->InsertProperty(new PropertyValue("dup", std::string("first"), true));
    sprite->InsertProperty(new PropertyValue("mid", std::string("m"), true));
    // Insertion replaces a child of the same name, so two children called dup can only come about
    // by renaming one that is already in. XML forbids the same attribute twice: as attributes the
    // pair shrinks to dup="second" at the place of the first, while as elements both are written.
    sprite->InsertProperty(new PropertyValue("later", std::string("second"), true))->SetName("dup");
    sprite->InsertProperty(new PropertyValue("n", 5, false));
    // A type that is no XML name can't become an element name, so this one is written as a String.
    sprite->InsertProperty(new PropertyValue("odd type", "1bad", std::string("typed")));
    sprite->InsertProperty(new PropertyValue("empty", std::string(), false));
    // A text of nothing but white space would be lost as element text when the reader condenses,
    // so the writer puts it into a value attribute.
    sprite->InsertProperty(new PropertyValue("spaces", Orv2::XML_STRING, " \t"));
    sprite->InsertProperty(new PropertyValue("text", Orv2::XML_STRING, "a & b\n<c> \xE2\x82"));
    sprite->InsertProperty(new PropertyValue("inside <b>&amp; -- -->"));
    // A child named PROP_VALUE stands for the node's own text. The writer gives it an element like
    // any other child, with the id "value".
    sprite->InsertProperty(new PropertyValue(Orv2::PROP_VALUE, Orv2::XML_STRING, "node text"));
    auto* vector = new PropertyVector("v");
    sprite->InsertProperty(vector);
    vector->InsertProperty(new PropertyValue("u", std::string("untyped"), true));
    vector->InsertBoolean(true);
    vector->InsertProperty(new PropertyValue("in vector"));
    vector->InsertProperty(new PropertyNode(std::string(), "Item"));
    // For nodes the fallback is Node where a String is used for values: the type "bad name" and
    // the empty type of deep below are both written as Node. The vector retyped as "my vector"
    // falls back to Vector.
    auto* bad = new PropertyNode("w", "bad name");
    vector->InsertProperty(bad);
    bad->InsertProperty(new PropertyValue("k", std::string("v"), true));
    auto* attributes = new PropertyNode("only attributes", "Attrs");
    sprite->InsertProperty(attributes);
    attributes->InsertProperty(new PropertyValue("a", std::string("1"), true));
    auto* quiet = new PropertyNode("only a comment", "Quiet");
    sprite->InsertProperty(quiet);
    quiet->InsertProperty(new PropertyValue("hush"));
    sprite->InsertProperty(new PropertyVector("empty vector"));
    auto* renamed = new PropertyVector("renamed");
    renamed->SetType("my vector");
    sprite->InsertProperty(renamed);
    renamed->InsertProperty(new PropertyValue(std::string(), 1.5, false));
    auto* deep = new PropertyNode("deep", std::string());
    sprite->InsertProperty(deep);
    auto* deeper = new PropertyNode("deeper", "Deeper");
    deep->InsertProperty(deeper);
    deeper->InsertProperty(new PropertyValue("d", 0.25, false));
    // Inserted after the typed d, yet written in the start tag ahead of it: with attributes in
    // use, untyped values move in front of the children that are elements.
    deeper->InsertProperty(new PropertyValue("e", std::string("\xF0\x9F"), true));
    store.InsertProperty(new PropertyNode("untyped node", std::string()));
    store.InsertProperty(new PropertyNode("marked", "\xEF\xBB\xBFType"));
}

// The saved layout is what other copies of the game and every older save read: it must
// stay byte for byte the same whatever the writer does inside.
TEST_F(PropertyStoreTest, SavesEveryPartOfTheTreeInItsFixedLayout)
{
    // Three of the four combinations of the settings, each with the complete file. Between the
    // first two nothing differs but the comments, which also turns Quiet into a short tag once its
    // one child is gone. Without attributes the untyped values become String elements in their
    // order of insertion, and the blank one moves into a value attribute.
    const struct {
        bool useAttributes;
        bool keepComments;
        char const* bytes;
    } cases[] = {
        {true, true,
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
         "<root id=\"saved &amp; &quot;named&quot;\">\n"
         "    <!--top -- > comment-->\n"
         "    <String id=\"top\">t&lt;1&gt;</String>\n"
         "    <Sprite id=\"sprite\" x=\"1\""
         " quote=\"say &quot;hi&quot; &amp; &apos;bye&apos; &lt;x&gt; ]]&gt; &amp;#x41\""
         " ctl=\"&#x09;&#x0A;&#x0D;&#x01;&#x1F;\x7F\" utf=\"\xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80\""
         " cut=\"&#xC3;z \x80 \xFF a&#xE2;\x82\" blank=\"  \" dup=\"second\" mid=\"m\">\n"
         "        <String id=\"id\">not the name</String>\n"
         "        <String id=\"two words\">v</String>\n"
         "        <String id=\"\xEF\xBB\xBF" "bom\">b</String>\n"
         "        <Integer id=\"n\">5</Integer>\n"
         "        <String id=\"odd type\">typed</String>\n"
         "        <String id=\"empty\"></String>\n"
         "        <String id=\"spaces\" value=\" &#x09;\" />\n"
         "        <String id=\"text\">a &amp; b&#x0A;&lt;c&gt; &#xE2;\x82</String>\n"
         "        <!--inside <b>&amp; -- -- >-->\n"
         "        <String id=\"value\">node text</String>\n"
         "        <Vector id=\"v\">\n"
         "            <String id=\"u\">untyped</String>\n"
         "            <Boolean>true</Boolean>\n"
         "            <!--in vector-->\n"
         "            <Item />\n"
         "            <Node id=\"w\" k=\"v\" />\n"
         "        </Vector>\n"
         "        <Attrs id=\"only attributes\" a=\"1\" />\n"
         "        <Quiet id=\"only a comment\">\n"
         "            <!--hush-->\n"
         "        </Quiet>\n"
         "        <Vector id=\"empty vector\" />\n"
         "        <Vector id=\"renamed\">\n"
         "            <Double>1.5</Double>\n"
         "        </Vector>\n"
         "        <Node id=\"deep\">\n"
         "            <Deeper id=\"deeper\" e=\"&#xF0;\x9F\">\n"
         "                <Double id=\"d\">0.25</Double>\n"
         "            </Deeper>\n"
         "        </Node>\n"
         "    </Sprite>\n"
         "    <Node id=\"untyped node\" />\n"
         "    <Node id=\"marked\" />\n"
         "</root>\n"},
        {true, false,
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
         "<root id=\"saved &amp; &quot;named&quot;\">\n"
         "    <String id=\"top\">t&lt;1&gt;</String>\n"
         "    <Sprite id=\"sprite\" x=\"1\""
         " quote=\"say &quot;hi&quot; &amp; &apos;bye&apos; &lt;x&gt; ]]&gt; &amp;#x41\""
         " ctl=\"&#x09;&#x0A;&#x0D;&#x01;&#x1F;\x7F\" utf=\"\xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80\""
         " cut=\"&#xC3;z \x80 \xFF a&#xE2;\x82\" blank=\"  \" dup=\"second\" mid=\"m\">\n"
         "        <String id=\"id\">not the name</String>\n"
         "        <String id=\"two words\">v</String>\n"
         "        <String id=\"\xEF\xBB\xBF" "bom\">b</String>\n"
         "        <Integer id=\"n\">5</Integer>\n"
         "        <String id=\"odd type\">typed</String>\n"
         "        <String id=\"empty\"></String>\n"
         "        <String id=\"spaces\" value=\" &#x09;\" />\n"
         "        <String id=\"text\">a &amp; b&#x0A;&lt;c&gt; &#xE2;\x82</String>\n"
         "        <String id=\"value\">node text</String>\n"
         "        <Vector id=\"v\">\n"
         "            <String id=\"u\">untyped</String>\n"
         "            <Boolean>true</Boolean>\n"
         "            <Item />\n"
         "            <Node id=\"w\" k=\"v\" />\n"
         "        </Vector>\n"
         "        <Attrs id=\"only attributes\" a=\"1\" />\n"
         "        <Quiet id=\"only a comment\" />\n"
         "        <Vector id=\"empty vector\" />\n"
         "        <Vector id=\"renamed\">\n"
         "            <Double>1.5</Double>\n"
         "        </Vector>\n"
         "        <Node id=\"deep\">\n"
         "            <Deeper id=\"deeper\" e=\"&#xF0;\x9F\">\n"
         "                <Double id=\"d\">0.25</Double>\n"
         "            </Deeper>\n"
         "        </Node>\n"
         "    </Sprite>\n"
         "    <Node id=\"untyped node\" />\n"
         "    <Node id=\"marked\" />\n"
         "</root>\n"},
        {false, true,
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
         "<root id=\"saved &amp; &quot;named&quot;\">\n"
         "    <!--top -- > comment-->\n"
         "    <String id=\"top\">t&lt;1&gt;</String>\n"
         "    <Sprite id=\"sprite\">\n"
         "        <String id=\"x\">1</String>\n"
         "        <String id=\"quote\">say &quot;hi&quot; &amp; &apos;bye&apos; &lt;x&gt; ]]&gt; &amp;#x41</String>\n"
         "        <String id=\"ctl\">&#x09;&#x0A;&#x0D;&#x01;&#x1F;\x7F</String>\n"
         "        <String id=\"utf\">\xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80</String>\n"
         "        <String id=\"cut\">&#xC3;z \x80 \xFF a&#xE2;\x82</String>\n"
         "        <String id=\"id\">not the name</String>\n"
         "        <String id=\"two words\">v</String>\n"
         "        <String id=\"\xEF\xBB\xBF" "bom\">b</String>\n"
         "        <String id=\"blank\" value=\"  \" />\n"
         "        <String id=\"dup\">first</String>\n"
         "        <String id=\"mid\">m</String>\n"
         "        <String id=\"dup\">second</String>\n"
         "        <Integer id=\"n\">5</Integer>\n"
         "        <String id=\"odd type\">typed</String>\n"
         "        <String id=\"empty\"></String>\n"
         "        <String id=\"spaces\" value=\" &#x09;\" />\n"
         "        <String id=\"text\">a &amp; b&#x0A;&lt;c&gt; &#xE2;\x82</String>\n"
         "        <!--inside <b>&amp; -- -- >-->\n"
         "        <String id=\"value\">node text</String>\n"
         "        <Vector id=\"v\">\n"
         "            <String id=\"u\">untyped</String>\n"
         "            <Boolean>true</Boolean>\n"
         "            <!--in vector-->\n"
         "            <Item />\n"
         "            <Node id=\"w\">\n"
         "                <String id=\"k\">v</String>\n"
         "            </Node>\n"
         "        </Vector>\n"
         "        <Attrs id=\"only attributes\">\n"
         "            <String id=\"a\">1</String>\n"
         "        </Attrs>\n"
         "        <Quiet id=\"only a comment\">\n"
         "            <!--hush-->\n"
         "        </Quiet>\n"
         "        <Vector id=\"empty vector\" />\n"
         "        <Vector id=\"renamed\">\n"
         "            <Double>1.5</Double>\n"
         "        </Vector>\n"
         "        <Node id=\"deep\">\n"
         "            <Deeper id=\"deeper\">\n"
         "                <Double id=\"d\">0.25</Double>\n"
         "                <String id=\"e\">&#xF0;\x9F</String>\n"
         "            </Deeper>\n"
         "        </Node>\n"
         "    </Sprite>\n"
         "    <Node id=\"untyped node\" />\n"
         "    <Node id=\"marked\" />\n"
         "</root>\n"},
    };
    // The store is built anew for each case under the same name. From the second case on, the save
    // therefore replaces a good file written with other settings.
    for (auto const& c : cases) {
        PropertyStore store("pinned.xml");
        store.SetArchiveType(Type(0));
        store.SetUseAttributes(c.useAttributes);
        store.SetKeepComments(c.keepComments);
        BuildOddTree(store);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadWholeFile("pinned.xml"), c.bytes) << c.useAttributes << c.keepComments;
    }
}

// The budget is spent in document order, by each node's attributes and by the value
// elements before it that carry two: the second node's values are attributes only while
// they fit in what the first node left of it.
TEST_F(PropertyStoreTest, ValuesPastTheAttributeBudgetAreLaidOutAsElements)
{
    // 5001 attributes, then 5916, cost 12,502,500 + 17,496,570: 930 short of the budget.
    int const firstValues = 5000;
    int const secondValues = 5915;
    // An element with n attributes costs n * (n - 1) / 2, the id included: 5001 * 5000 / 2 =
    // 12,502,500. The two nodes add up to 29,999,070 of a budget of 30,000,000. A blank String
    // carries id and value and costs 2 * 1 / 2 = 1, so 930 of them fill the budget exactly and 931
    // leave the second node one short.
    const struct {
        int blanks;
        bool secondAsAttributes;
    } cases[] = {{930, true}, {931, false}};
    for (auto const& c : cases) {
        PropertyStore store("budget.xml");
        store.SetArchiveType(Type(0));
        auto* first = new PropertyNode("first", "Node");
        auto* second = new PropertyNode("second", "Node");
        store.InsertProperty(first);
        store.InsertProperty(second);
        std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n    <Node id=\"first\"";
        for (int i = 0; i < firstValues; ++i) {
            first->InsertProperty(new PropertyValue("a" + std::to_string(i), std::to_string(i), true));
            expected += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        }
        expected += ">\n";
        // The single space forces the value attribute, and with it the cost of 1. A String with
        // ordinary text carries just its id and costs nothing.
        for (int i = 0; i < c.blanks; ++i) {
            first->InsertProperty(new PropertyValue("b" + std::to_string(i), Orv2::XML_STRING, " "));
            expected += "        <String id=\"b" + std::to_string(i) + "\" value=\" \" />\n";
        }
        expected += "    </Node>\n    <Node id=\"second\"";
        // The element lines are gathered apart, since they may follow only after the start tag of
        // the second node is closed.
        std::string elements;
        for (int i = 0; i < secondValues; ++i) {
            std::string const text = std::to_string(i);
            second->InsertProperty(new PropertyValue("c" + text, text, true));
            if (c.secondAsAttributes)
                expected += " c" + text + "=\"" + text + "\"";
            else
                elements += "        <String id=\"c" + text + "\">" + text + "</String>\n";
        }
        // The choice is made for a node as a whole: one point too many, and all 5915 values become
        // elements, not just the last of them.
        expected += c.secondAsAttributes ? " />\n" : ">\n" + elements + "    </Node>\n";
        expected += "</root>\n";
        ASSERT_TRUE(store.Save()) << c.blanks;
        // The texts run to hundreds of kilobytes; comparing them inside EXPECT_TRUE keeps a
        // failure from printing both.
        EXPECT_TRUE(ReadWholeFile("budget.xml") == expected) << c.blanks;
    }
}

// Save writes the tree itself; the document AddToXML builds of it must read the same.
TEST_F(PropertyStoreTest, TheDocumentAddToXMLBuildsReadsAsTheSavedFile)
{
    for (bool const useAttributes : {true, false}) {
        PropertyStore store("built.xml");
        store.SetArchiveType(Type(0));
        store.SetUseAttributes(useAttributes);
        store.SetKeepComments(true);
        store.InsertProperty(new PropertyValue("remark"));
        store.InsertProperty(new PropertyValue("top", std::string("t"), true));
        auto* sprite = new PropertyNode("s", "Sprite");
        store.InsertProperty(sprite);
        sprite->InsertProperty(new PropertyValue("x", std::string("say \"hi\" & 'bye' <x>\t\xE2\x82\xAC"), true));
        sprite->InsertProperty(new PropertyValue("id", std::string("not the name"), true));
        sprite->InsertProperty(new PropertyValue("n", 5, false));
        // Blank and empty texts, the name id and the renamed namesake are the places where
        // building a document and writing the file directly could most easily part ways.
        sprite->InsertProperty(new PropertyValue("blank", Orv2::XML_STRING, " \t"));
        sprite->InsertProperty(new PropertyValue("empty", std::string(), false));
        sprite->InsertProperty(new PropertyValue("y", std::string("first"), true));
        sprite->InsertProperty(new PropertyValue("z", std::string("second"), true))->SetName("y");
        auto* vector = new PropertyVector("v");
        sprite->InsertProperty(vector);
        vector->InsertProperty(new PropertyValue("u", std::string("untyped"), true));
        vector->InsertProperty(new PropertyNode(std::string(), "Item"));
        store.InsertProperty(new PropertyNode("odd", "two words"));
        ASSERT_TRUE(store.Save());

        // This document is built in memory and never goes through TinyXML's parser, so its blanks
        // and line ends reach LoadStore as they are.
        TiXmlDocument document;
        store.AddToXML(&store, &document, false);
        PropertyStore fromDocument;
        fromDocument.SetUseAttributes(useAttributes);
        fromDocument.SetKeepComments(true);
        ASSERT_TRUE(fromDocument.LoadStore(document));
        PropertyStore fromFile;
        fromFile.SetUseAttributes(useAttributes);
        fromFile.SetKeepComments(true);
        // Reading the file must leave white space alone too, since the document on the other side
        // was never condensed. The other settings are the same for both stores.
        fromFile.SetCondenseWhiteSpace(false);
        ASSERT_TRUE(fromFile.Load("built.xml"));
        // Without this check two trees that had both lost their contents would compare as equal.
        ASSERT_TRUE(fromFile.HasProperty("s")) << ReadWholeFile("built.xml");
        EXPECT_EQ(Dump(&fromDocument), Dump(&fromFile)) << useAttributes;
    }
}

// Nested nodes and vectors, and namesakes whose replaced elder still had children to
// read: what a load builds, a save writes, and writing what that reads is the same file.
TEST_F(PropertyStoreTest, SavingALoadedFileAgainWritesTheSameBytes)
{
    // The first Sprite a has two levels of nodes below it when the later Sprite a replaces it.
    // Nothing of deep or deeper may survive, and a moves behind b, as the dump below shows.
    WriteAll("hand.xml",
             "<root>\n<Sprite id=\"a\" x=\"1\"><Node id=\"deep\"><Node id=\"deeper\" k=\"v\">"
             "<Integer id=\"n\">3</Integer></Node></Node></Sprite>\n"
             "<Sprite id=\"b\"><Vector id=\"list\"><Item id=\"i\" q=\"1\"><Float>0.5</Float></Item>"
             "<Integer>7</Integer></Vector></Sprite>\n"
             "<Sprite id=\"a\" y=\"2\"><Vector id=\"v\"><String>s</String></Vector></Sprite>\n"
             "<Node id=\"c\">text</Node></root>\n");
    PropertyStore hand;
    ASSERT_TRUE(hand.Load("hand.xml"));
    EXPECT_EQ(Dump(&hand), "root:{Sprite:b{Vector:list[Item:i{q=1,Float:=0.5},Integer:=7]},"
                           "Sprite:a{y=2,Vector:v[String:=s]},Node:c{String:value=text}}");
    // Save writes to the file added last, so the file that was read stays as it is and the result
    // goes to a new one.
    hand.AddFile("first.xml");
    ASSERT_TRUE(hand.Save());

    std::string const first = ReadWholeFile("first.xml");
    PropertyStore again;
    ASSERT_TRUE(again.Load("first.xml"));
    again.AddFile("second.xml");
    ASSERT_TRUE(again.Save());
    // One pass may rearrange what was written by hand, but the second must change nothing: the
    // first file is already in the form the writer gives.
    EXPECT_EQ(ReadWholeFile("second.xml"), first);
    PropertyStore parsed;
    // The same text read from memory has to give the tree that was read from the hand-written
    // file.
    ASSERT_TRUE(parsed.ParseFromBuffer(first.c_str()));
    EXPECT_EQ(Dump(&parsed), Dump(&hand));
}

TEST_F(PropertyStoreTest, CutUTF8SequencesDoNotBreakTheFile)
{
    PropertyStore store("utf8.xml");
    store.SetArchiveType(Type(0));
    auto* node = new PropertyNode("n", "Node");
    store.InsertProperty(node);
    // F0 announces a sequence of four bytes and here is the last byte of the text. A reader that
    // believed it would take the following markup for the rest of the character; the value called
    // after shows whether the text behind the cuts survived.
    node->InsertProperty(new PropertyValue("cut", std::string("ab\xF0"), false));
    node->InsertProperty(new PropertyValue("attr", std::string("\xE2\x82"), true));
    node->InsertProperty(new PropertyValue("whole", std::string("\xE2\x82\xAC"), false));
    node->InsertProperty(new PropertyValue("after", std::string("intact"), true));
    ASSERT_TRUE(store.Save());

    // The cut lead bytes come back as the characters of their values.
    PropertyStore loaded("utf8.xml");
    ASSERT_TRUE(loaded.Load());
    // F0 returns as the character U+00F0, which is C3 B0 in UTF-8. E2 becomes C3 A2 while the 82
    // behind it stays, and the whole sequence E2 82 AC is untouched.
    EXPECT_EQ(Dump(&loaded), "root:{Node:n{attr=\xC3\xA2\x82,after=intact,String:cut=ab\xC3\xB0,"
                             "String:whole=\xE2\x82\xAC}}");
}

// A file that a save did not write (damaged, or in another encoding) can hold a UTF-8 lead
// byte whose sequence is cut short, in a name, a type, a value or a comment, as it stands
// or as a reference read without the UTF-8 declaration. A save writes such a byte as the
// character of its value: it is read in that form at once, so that what a load gives is
// what the next load gives after a save.
TEST_F(PropertyStoreTest, ATextIsReadAsASaveKeepsIt)
{
    // CB alone is read as U+00CB, that is C3 8B, and E9 as C3 A9, in types, names, values and
    // comments alike. C3 A9 is already a whole sequence and stays, and so do 80 and FF. In the
    // last case the references &#233; and &#xE9; mean the same character and must give the same
    // bytes.
    const struct {
        char const* what;
        std::string text;
        char const* read;
    } cases[] = {
        {"no declaration",
         "<root><Table id=\"BI\xCB\" n\xE9=\"caf\xE9!\" r=\"&#xE9;\"><Vector id=\"v\">"
         "<Sc\xCB time=\"1\"/><String>x\xE2\x82 \xC3\xA9 \x80 \xFF</String></Vector></Table>"
         "<!--\xCB--></root>",
         "root:{Table:BI\xC3\x8B{n\xC3\xA9=caf\xC3\xA9!,r=\xC3\xA9,Vector:v[Sc\xC3\x8B:{time=1},"
         "String:=x\xC3\xA2\x82 \xC3\xA9 \x80 \xFF]},#\xC3\x8B}"},
        {"declared UTF-8",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><String id=\"a\">\xCBz \xF0\x9F\x98!</String></root>",
         "root:{String:a=\xC3\x8Bz \xC3\xB0\x9F\x98!}"},
        {"ASCII but for a reference", "<root><String id=\"r\" v=\"caf&#xE9;\">&#233;t&#xE9;</String></root>",
         "root:{String:r=\xC3\xA9t\xC3\xA9}"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll("other.xml", c.text);
        PropertyStore read;
        read.SetKeepComments(true);
        ASSERT_TRUE(read.Load("other.xml"));
        EXPECT_EQ(Dump(&read), c.read);
        // The result goes to another file, so what the second store reads is the writer's form and
        // not the damaged original.
        read.AddFile("saved.xml");
        ASSERT_TRUE(read.Save());
        PropertyStore again;
        again.SetKeepComments(true);
        ASSERT_TRUE(again.Load("saved.xml"));
        // If the first load kept the raw bytes and the save turned them into characters, names and
        // values would change from one session to the next; equal dumps rule that out.
        EXPECT_EQ(Dump(&again), Dump(&read));
    }
}

TEST_F(PropertyStoreTest, TextsOfWhiteSpaceAloneReadBackAsWritten)
{
    // Condensing would shrink each of these to nothing, and the last holds both line end
    // characters, which a file reader may rewrite. They must survive with condensing on as well as
    // off, plain and enciphered.
    std::string const blanks[] = {" ", "  ", "\t", "\n", " \r\n\t "};
    for (std::uint32_t const type : {0u, 4u}) {
        for (bool const condense : {false, true}) {
            PropertyStore store("blank.xml");
            store.SetArchiveType(Type(type));
            store.SetCondenseWhiteSpace(condense);
            auto* node = new PropertyNode("n", "Sprite");
            store.InsertProperty(node);
            auto* vector = new PropertyVector("v");
            for (std::size_t i = 0; i < std::size(blanks); ++i) {
                std::string const name = "b" + std::to_string(i);
                // The same blank goes in three ways: as a typed value in the store, untyped in a
                // node, where it can be an attribute, and as a String in a vector.
                store.InsertProperty(new PropertyValue(name, Orv2::XML_INTEGER, blanks[i]));
                node->InsertProperty(new PropertyValue(name, blanks[i], true));
                vector->InsertProperty(new PropertyValue(name, Orv2::XML_STRING, blanks[i]));
            }
            // The vector goes in after the untyped values, because a load returns attributes
            // first. In any other order the dumps below would differ though nothing was lost.
            node->InsertProperty(vector);
            // The node's own text.
            node->InsertProperty(new PropertyValue(Orv2::PROP_VALUE, Orv2::XML_STRING, "\t"));
            ASSERT_TRUE(store.Save());

            PropertyStore loaded;
            loaded.SetArchiveType(Type(type));
            loaded.SetCondenseWhiteSpace(condense);
            ASSERT_TRUE(loaded.Load("blank.xml"));
            EXPECT_EQ(Dump(&loaded), Dump(&store)) << type << " " << condense;
        }
    }
}

TEST_F(PropertyStoreTest, SaveRefusesATreeTooDeepToLoadAndKeepsTheOldFile)
{
    // The root element and a value at the bottom: depth + 2 elements nested.
    auto chain = [](PropertyStore& store, int depth) {
        // Clear lets one store be used for every depth while its file name and archive type stay
        // as they are.
        store.Clear();
        PropertyNode* node = &store;
        for (int i = 0; i < depth; ++i) {
            auto* child = new PropertyNode("n", "Node");
            node->InsertProperty(child);
            node = child;
        }
        node->InsertProperty(new PropertyValue("bottom", depth, false));
    };
    PropertyStore store("deep.xml");
    store.SetArchiveType(Type(0));
    // The chain adds the root and the value to its nodes, so MAX_XML_DEPTH - 2 nodes make a
    // document of exactly MAX_XML_DEPTH elements, the deepest that still loads.
    int const deepest = PropertyStore::MAX_XML_DEPTH - 2;
    chain(store, deepest);
    ASSERT_TRUE(store.Save());
    std::string const loadable = ReadWholeFile("deep.xml");
    PropertyStore loaded;
    ASSERT_TRUE(loaded.Load("deep.xml"));
    EXPECT_EQ(Dump(&loaded), Dump(&store));

    // The first depth is one element past the limit. The last, three times the limit, shows that
    // the refusal itself copes with a tree of great depth.
    for (int const depth : {deepest + 1, deepest + 2, deepest + 3, 3 * PropertyStore::MAX_XML_DEPTH}) {
        chain(store, depth);
        g_Diagnostics.clear();
        EXPECT_FALSE(store.Save()) << depth;
        EXPECT_FALSE(g_Diagnostics.empty()) << depth;
        // A refused save must not cost the player the last good file, so the bytes of the earlier
        // save have to be there still.
        EXPECT_EQ(ReadWholeFile("deep.xml"), loadable) << depth;
    }
    // The old file is readable and must not be taken for a damaged one, and a refused save may not
    // leave its temporary file behind.
    EXPECT_FALSE(Orv2::FileExists("deep.xml.bad"));
    EXPECT_FALSE(Orv2::FileExists("deep.xml.tmp"));
}

// The load refuses a document whose attributes together would make the parser slow; the
// untyped values that would take it past that are written as elements instead.
TEST_F(PropertyStoreTest, UntypedValuesPastTheAttributeBudgetReadBackAsStrings)
{
    // The cost per element is that of the budget test above. One node of 20,001 attributes would
    // cost 200,010,000 and is over at once. Nodes of 5001 cost 12,502,500 each: two make
    // 25,005,000 and fit in 30,000,000, a third would make 37,507,500, so its values become
    // elements.
    const struct {
        int nodes;
        int values;
        int asAttributes; // nodes, in order, whose values still fit as attributes
    } cases[] = {
        {1, 20000, 0},
        {3, 5000, 2}, // each fits alone, not all three together
    };
    for (auto const& c : cases) {
        std::string const file = "wide" + std::to_string(c.nodes) + ".xml";
        PropertyStore store(file);
        store.SetArchiveType(Type(4));
        for (int n = 0; n < c.nodes; ++n) {
            auto* node = new PropertyNode("node" + std::to_string(n), "Node");
            store.InsertProperty(node);
            for (int i = 0; i < c.values; ++i)
                node->InsertProperty(new PropertyValue("a" + std::to_string(i), std::to_string(i), true));
        }
        ASSERT_TRUE(store.Save()) << c.nodes << "x" << c.values;

        PropertyStore loaded;
        loaded.SetArchiveType(Type(4));
        ASSERT_TRUE(loaded.Load(file)) << c.nodes << "x" << c.values;
        for (int n = 0; n < c.nodes; ++n) {
            PropertyNode const* const node = loaded.GetNode("node" + std::to_string(n));
            ASSERT_EQ(node->GetChildren().size(), static_cast<std::size_t>(c.values)) << n;
            // An attribute comes back untyped and an element as a String, so the type tells how
            // the value was written. The text is the same either way.
            std::string const type = n < c.asAttributes ? "" : Orv2::XML_STRING;
            // The first and the last value are enough, as a node's values are written in one way
            // or the other together.
            for (int const i : {0, c.values - 1}) {
                PropertyValue const* const value = node->GetValue("a" + std::to_string(i));
                EXPECT_EQ(value->GetType(), type) << c.nodes << "x" << c.values << " node " << n;
                EXPECT_EQ(value->ToString(), std::to_string(i));
            }
        }
    }
}

TEST_F(PropertyStoreTest, EncipheredStoresAreSavedUnderTheirOwnNameAndReadBack)
{
    // Type 4 adds ".!" to the name and enciphers the contents; type 0 does neither. The enciphered
    // run comes first, and the two use different names, so neither can find the other's file.
    for (std::uint32_t const type : {4u, 0u}) {
        std::string const file = "saved" + std::to_string(type) + ".xml";
        PropertyStore store(file);
        store.SetArchiveType(Type(type));
        store.InsertProperty(new PropertyValue(Orv2::PROP_VERSION, std::string("1.2"), false));
        ASSERT_TRUE(store.Save());

        std::string const written = type ? file + ".!" : file;
        EXPECT_EQ(Orv2::FileExists(file + ".!"), type != 0);
        std::string const bytes = ReadWholeFile(written);
        // The root tag is readable in the plain file and must not be in the enciphered one.
        EXPECT_EQ(bytes.find("<root>") == std::string::npos, type != 0) << type;
        // Running the cipher over the file's bytes gives the plain XML back, which shows that the
        // contents are the usual layout and nothing else.
        if (type)
            EXPECT_NE(Enciphered(bytes).find("<String id=\"version\">1.2</String>"), std::string::npos);
        struct stat info {};
        ASSERT_EQ(stat(written.c_str(), &info), 0);
        // The file is open to its owner alone, in both forms and whatever the process's umask
        // would allow.
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        PropertyStore loaded;
        loaded.SetArchiveType(Type(type));
        // Both calls take the name without the ending; the store finds the enciphered file by its
        // archive type.
        EXPECT_TRUE(loaded.IsValidXMLFile(file));
        ASSERT_TRUE(loaded.Load(file)) << type;
        EXPECT_EQ(loaded.GetPropString("version"), "1.2");
    }
}

TEST_F(PropertyStoreTest, ReadsZippedDataLikeLooseData)
{
    std::string const xml = "<root><String id=\"a\">zipped</String></root>";
    zipFile zip = zipOpen64("data.dat", APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info {};
    // Each entry is written whole before the next is opened. The second carries the ".!" ending
    // and enciphered bytes, just as a loose enciphered file does.
    for (auto const& entry : {std::make_pair("d/plain.xml", xml), std::make_pair("d/secret.xml.!", Enciphered(xml))}) {
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.first, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    // From here on type 2 is the current archive type, and the store made next takes it without
    // being told.
    Orv2::FileArchive::CreateInstance("data.dat", Type(2));

    PropertyStore plain("d/plain.xml");
    EXPECT_EQ(plain.GetArchiveType().GetValue(), 2u);
    EXPECT_TRUE(plain.IsValidXMLFile("d/plain.xml"));
    EXPECT_TRUE(plain.Load());
    EXPECT_EQ(plain.GetPropString("a"), "zipped");

    PropertyStore secret;
    // 6 is 2 and 4 together: the entry comes from the archive, has ".!" added to its name and is
    // deciphered after it is unpacked.
    secret.SetArchiveType(Type(6));
    EXPECT_TRUE(secret.Load("d/secret.xml"));
    EXPECT_EQ(secret.GetPropString("a"), "zipped");
    EXPECT_FALSE(secret.Load("d/missing.xml"));
}

TEST_F(PropertyStoreTest, MissingFiles)
{
    // A child put in beforehand shows that none of the failed readings empties the store.
    PropertyStore store;
    store.InsertProperty(new PropertyValue("kept", 1, false));
    store.SetArchiveType(Type(0));
    // A plain file that isn't there is reported, but the load still counts as a success; a missing
    // enciphered file further down makes it fail. Callers of Load can't take true to mean that
    // something was read.
    EXPECT_TRUE(store.Load("missing.xml"));
    EXPECT_FALSE(store.IsValidXMLFile("missing.xml"));
    store.SetArchiveType(Type(4));
    EXPECT_FALSE(store.Load("missing.xml"));
    EXPECT_FALSE(store.IsValidXMLFile("missing.xml"));
    EXPECT_EQ(Dump(&store), "root:{Integer:kept=1}");
    ASSERT_EQ(g_Diagnostics.size(), 3u);
    EXPECT_EQ(g_Diagnostics[0], "The file 'missing.xml' could not be found.");
    EXPECT_EQ(g_Diagnostics[2], "The ENCRYPTED file 'missing.xml' wasn't found.\n");
}

TEST_F(PropertyStoreTest, DamagedFilesFailWithoutChangingTheStore)
{
    std::string const valid = "<root><String id=\"late\">x</String></root>";
    // 7919 is odd, so the bytes run through all 256 values. Starting at 1 keeps the first byte
    // from being zero, which would make the text empty for a reader that stops there; the first
    // zero comes at i = 256.
    std::string binary;
    for (int i = 1; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) % 256);
    // Each text is damaged in a different way. Two end in F0, which promises three more bytes that
    // aren't there, and one is cut in the middle of an element. The one nested too deep has one
    // element more than MAX_XML_DEPTH, and 9001 attributes cost 40,504,500, past the budget of
    // 30,000,000.
    std::pair<char const*, std::string> const cases[] = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"binary", binary},
        {"mismatched", "<root><a></root>"},
        {"UTF-8 cut at the end", "\xEF\xBB\xBF<root><String id=\"a\">x\xF0"},
        {"an attribute cut in UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><root a=\"\xF0"},
        {"a numeric reference without end", "<root><String id=\"a\">&#x41</String></root>"},
        {"nested too deep", "<root>" + Nested(PropertyStore::MAX_XML_DEPTH) + "</root>"},
        {"too many attributes", ManyAttributes(9000)},
    };
    for (auto const& c : cases) {
        for (std::uint32_t const type : {0u, 4u}) {
            // Enciphering keeps the damage inside the deciphered text, so both runs give the
            // parser the same bytes.
            WriteAll(type ? "bad.xml.!" : "bad.xml", type ? Enciphered(c.second) : c.second);
            PropertyStore store;
            store.InsertProperty(new PropertyValue("kept", 1, false));
            store.SetArchiveType(Type(type));
            // The list is emptied here so that a message of the previous case can't satisfy the
            // check after the load.
            g_Diagnostics.clear();
            EXPECT_FALSE(store.IsValidXMLFile("bad.xml")) << c.first << " " << type;
            EXPECT_FALSE(store.Load("bad.xml")) << c.first << " " << type;
            // The store still holds the one child it had: a file that fails halfway may not leave
            // its first elements behind.
            EXPECT_EQ(store.GetChildren().size(), 1u) << c.first << " " << type;
            EXPECT_FALSE(g_Diagnostics.empty()) << c.first << " " << type;
        }
        // The buffer is passed as a C string, so the check sees the text up to its first zero
        // byte.
        EXPECT_FALSE(PropertyStore::IsValidXMLBuffer(c.second.c_str())) << c.first;
    }
    // The limits leave room for what real files hold.
    for (std::string const& fits : {"<root>" + Nested(PropertyStore::MAX_XML_DEPTH - 1) + "</root>",
                                    ManyAttributes(5000)}) {
        // Just inside both limits: exactly MAX_XML_DEPTH elements deep, and 5001 attributes at a
        // cost of 12,502,500.
        PropertyStore store;
        EXPECT_TRUE(store.ParseFromBuffer(fits.c_str()));
        EXPECT_EQ(store.GetChildren().size(), 1u);
    }
    EXPECT_FALSE(PropertyStore::IsValidXMLBuffer(nullptr));
}

// The load runs on another thread. One that still waits after a long grace period is
// released by opening the pipe's writing end, and reported.
TEST_F(PropertyStoreTest, APipeInPlaceOfTheFileIsNotWaitedForAndIsMovedAsideBySave)
{
    for (std::uint32_t const type : {0u, 4u}) {
        std::string const file = "pipe" + std::to_string(type) + ".xml";
        std::string const target = type ? file + ".!" : file;
        // Opening a pipe for reading blocks until someone opens it for writing, so a load that
        // simply opened the name would hang for ever.
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        PropertyStore store(file);
        store.SetArchiveType(Type(type));
        std::future<bool> loaded = std::async(std::launch::async, [&store] { return store.Load(); });
        bool const waited = loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
        if (waited) {
            // With O_NONBLOCK the call returns at once even when nobody has the pipe open for
            // reading. Opening and closing this end gives a waiting reader its end of file, so
            // that get below can return. Without it the future would hold up the whole test run.
            int const writer = open(target.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        // get comes before the check on waited, because the other thread uses the store until it
        // has finished.
        EXPECT_FALSE(loaded.get()) << type;
        ASSERT_FALSE(waited) << type;

        store.InsertProperty(new PropertyValue("n", 1, false));
        ASSERT_TRUE(store.Save()) << type;
        struct stat info {};
        // stat looks at the moved pipe without opening it, so the check itself can't block. The
        // pipe is still a pipe: it was renamed and not read.
        ASSERT_EQ(stat((target + ".bad").c_str(), &info), 0) << type;
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << type;
        PropertyStore again;
        again.SetArchiveType(Type(type));
        ASSERT_TRUE(again.Load(file)) << type;
        EXPECT_EQ(again.GetValue("n")->ToInt(), 1) << type;
    }
}

TEST_F(PropertyStoreTest, LoadTriesEveryFileAndLaterFilesOverride)
{
    // Both good files hold b, so the order of the files shows in its value; a is in the first file
    // alone, and c just in the broken one.
    WriteAll("first.xml", "<root><String id=\"a\">1</String><String id=\"b\">1</String></root>");
    WriteAll("broken.xml", "<root><String id=\"c\">");
    WriteAll("second.xml", "<root>\r\n<String id=\"b\">2</String></root>");
    PropertyStore store("first.xml");
    store.SetArchiveType(Type(0));
    store.AddFile("broken.xml");
    store.AddFile("second.xml");
    EXPECT_EQ(store.GetFileName(), "second.xml");
    // One broken file makes the result false, but it stops neither the files before it nor those
    // after it from being read.
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(Dump(&store), "root:{String:a=1,String:b=2}");
}

// A loose file is read as TinyXML reads a file itself: line ends become LF, and nothing
// after a zero byte counts.
TEST_F(PropertyStoreTest, LooseFilesReadLineEndsAndZerosAsTinyXMLLoadsThem)
{
    struct Case {
        std::string file;
        char const* expected;
    };
    // CR LF and a lone CR each become one LF, so CR CR LF gives two. The strings with a zero byte
    // need their length, 44 and 40, since a literal would end at the zero. In the first the root
    // is closed before the zero and the rest is ignored; in the second the cut falls inside the
    // text, so the element is never closed and the load fails.
    Case const cases[] = {
        {"<root><String id=\"s\">a\r\nb\rc\r\r\nd</String></root>", "a\nb\nc\n\nd"},
        {"<root><String id=\"s\">a\nb</String></root>\r", "a\nb"},
        {std::string("<root><String id=\"s\">a</String></root>\0<junk", 44), "a"},
        {std::string("<root><String id=\"s\">a\0b</String></root>", 40), nullptr},
    };
    for (Case const& c : cases) {
        WriteAll("lines.xml", c.file);
        PropertyStore store;
        store.SetArchiveType(Type(0));
        // Condensing would turn the line ends into spaces and hide what the reader made of them.
        store.SetCondenseWhiteSpace(false);
        bool const loaded = store.Load("lines.xml");
        EXPECT_EQ(loaded, c.expected != nullptr) << c.expected;
        if (c.expected)
            EXPECT_EQ(store.GetPropString("s"), c.expected);
    }
}

TEST_F(PropertyStoreTest, SaveMovesAnUnreadableFileAside)
{
    for (std::uint32_t const type : {0u, 4u}) {
        std::string const file = "players" + std::to_string(type) + ".xml";
        std::string const target = type ? file + ".!" : file;
        // For type 4 the plain text is written under the enciphered name. Deciphered it is no XML
        // either, so both runs start from a damaged file.
        WriteAll(target, "<root><String id=\"cut");
        PropertyStore store(file);
        store.SetArchiveType(Type(type));
        store.InsertProperty(new PropertyValue("n", 1, false));
        ASSERT_TRUE(store.Save()) << type;
        EXPECT_EQ(ReadWholeFile(target + ".bad"), "<root><String id=\"cut");

        // A readable file is simply replaced.
        store.InsertProperty(new PropertyValue("n", 2, false));
        ASSERT_TRUE(store.Save());
        // The file replaced this time was a good one, so no further copy is made and the first
        // damaged one stays as it was.
        EXPECT_EQ(ReadWholeFile(target + ".bad"), "<root><String id=\"cut");
        PropertyStore loaded;
        loaded.SetArchiveType(Type(type));
        ASSERT_TRUE(loaded.Load(file));
        EXPECT_EQ(loaded.GetValue("n")->ToInt(), 2);

        // A second damaged file is kept too, beside the first.
        WriteAll(target, "\x01 damaged again");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadWholeFile(target + ".bad"), "<root><String id=\"cut");
        // The name ending in .bad is taken, so the next copy gets a number. Overwriting the first
        // would lose the data it was kept for.
        EXPECT_EQ(ReadWholeFile(target + ".1.bad"), "\x01 damaged again");
    }
}

// A link where the file should be that leads nowhere (a drive not mounted) or to itself
// is there all the same: the save keeps it as the link before it writes the file.
TEST_F(PropertyStoreTest, SaveKeepsALinkThatLeadsNowhereAsTheLink)
{
    for (std::uint32_t const type : {0u, 4u}) {
        std::string const file = "linked" + std::to_string(type) + ".xml";
        std::string const target = type ? file + ".!" : file;
        // The second case is a link to its own name, which the system gives up on after following
        // it too many times. Neither link can be opened, but both take up the name.
        for (std::string const& leadsTo : {std::string("/nonexistent-drive/players.xml"), target}) {
            SCOPED_TRACE(leadsTo + " " + std::to_string(type));
            ASSERT_EQ(symlink(leadsTo.c_str(), target.c_str()), 0);
            PropertyStore store(file);
            store.SetArchiveType(Type(type));
            store.InsertProperty(new PropertyValue("n", 1, false));
            ASSERT_TRUE(store.Save());
            std::error_code error;
            // The link's text is compared, not what it leads to. The link to itself names the file
            // that the save has just written, so following it would now find a good file.
            EXPECT_EQ(std::filesystem::read_symlink(target + ".bad", error), leadsTo);
            PropertyStore loaded;
            loaded.SetArchiveType(Type(type));
            ASSERT_TRUE(loaded.Load(file));
            EXPECT_EQ(loaded.GetValue("n")->ToInt(), 1);
            // remove deletes the link itself and frees both names for the next case.
            std::filesystem::remove(target + ".bad");
            std::filesystem::remove(target);
        }
    }
}

// Best times as the store writes them: a node with an untyped value, two typed values and
// a vector of entries.
void WriteBestTimes(PropertyStore& store)
{
    auto* const tables = new PropertyNode("tables", "Tables");
    store.InsertProperty(tables);
    tables->InsertProperty(new PropertyValue("version", "1.0", true));
    tables->InsertProperty(new PropertyValue("a1", 7, false));
    tables->InsertProperty(new PropertyValue("a2", 8, false));
    auto* const entries = new PropertyVector("entries");
    tables->InsertProperty(entries);
    // The order of name and time matters: the next test looks for these start tags as text in the
    // saved file and changes them there.
    for (auto const& [name, time] : {std::pair<char const*, char const*>{"Ann", "65000"}, {"Bob", "72000"},
                                     {"Cid", "80000"}}) {
        auto* const entry = new PropertyNode(std::string(), "Entry");
        entry->InsertProperty(new PropertyValue("name", name, true));
        entry->InsertProperty(new PropertyValue("time", time, true));
        entries->InsertProperty(entry);
    }
}

// What a saved file holds that the tree read from it leaves out, the next save would lose:
// an entry a flipped bit turned into text, a word between two entries, markup or an
// attribute the tree takes nothing from, a later namesake that replaces an earlier one,
// anything after the document's end. Such a file is kept before it is replaced, whether
// or not the store that saves over it read it. White space, line ends, a byte-order mark,
// the declaration, comments anywhere, quoting, CDATA, references that read as the same
// text and zeros at the end lose nothing: such a file is simply replaced.
TEST_F(PropertyStoreTest, AFileThatHoldsAnythingItsTreeLeavesOutIsKeptBeforeItIsReplaced)
{
    // Built with a count, because a literal with a zero byte would be taken as an empty string.
    std::string const zero(1, '\0');
    // Each case replaces the first place where from is found. Several are the flip of one bit: the
    // opening bracket becomes an equals sign and turns an entry into text, and the d of id becomes
    // e, which leaves an attribute the tree has no use for. The case that replaces the root tag by
    // itself is the control: an unchanged file counts as taken whole.
    const struct {
        std::string from;
        std::string to;
        bool leftOut;
    } cases[] = {
        {"<Entry name=\"Bob\"", "=Entry name=\"Bob\"", true},
        {"time=\"65000\" />\n", "time=\"65000\" />\n stray\n", true},
        {"<Entry name=\"Ann\"", "<!ntry name=\"Ann\"", true},
        {"<Integer id=\"a2\">", "<Integer id=\"a1\">", true},
        {"<Integer id=\"a1\">", "<Integer ie=\"a1\">", true},
        {"<Vector id=\"entries\">", "<Vector ie=\"entries\">", true},
        {"<Vector id=\"entries\">", "<Vector id=\"entries\" count=\"3\">", true},
        {"7</Integer>", "7<b/></Integer>", true},
        {"<Integer id=\"a1\">7", "<Integer id=\"a1\" value=\"6\">7", true},
        {"<Vector id=\"entries\">", "<Vector id=\"entries\"><?xml version=\"1.0\"?>", true},
        {"<root>\n", "<root>\nx\n", true},
        {"<root>\n", "<!DOCTYPE root>\n<root>\n", true},
        {"</root>\n", "</root>\nBob", true},
        {"</root>\n", "</root>\n<Entry name=\"Dan\" time=\"90000\" />", true},
        {"</root>\n", "</root>\n" + zero + "<Entry name=\"Dan\" time=\"90000\" />", true},
        {"<root>", "<root>", false},
        {"\n", "\r\n", false},
        {"<?xml", "\xEF\xBB\xBF<?xml", false},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n", "", false},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>", "<?xml version='1.0'?>", false},
        {"<root>\n", "<!-- best times -->\n<root>\n", false},
        {"time=\"65000\" />\n", "time=\"65000\" />\n<!-- Bob next -->\n\n\t\n", false},
        {"7</Integer>", "7<!-- seven --></Integer>", false},
        {"<Entry name=\"Bob\" time=\"72000\" />", "<Entry\ttime = '72000'  name='Bob'></Entry>", false},
        {">7<", "><![CDATA[7]]><", false},
        {"name=\"Bob\"", "name=\"&#x42;ob\"", false},
        {"</root>\n", "</root>\n" + zero + zero + zero, false},
        {"</root>\n", "</root>", false},
    };
    for (std::uint32_t const type : {0u, 4u}) {
        std::string const file = "times" + std::to_string(type) + ".xml";
        std::string const target = type ? file + ".!" : file;
        PropertyStore written(file);
        written.SetArchiveType(Type(type));
        WriteBestTimes(written);
        ASSERT_TRUE(written.Save());
        // The store's own output is the starting point, deciphered for type 4, so the changes are
        // made in readable text and enciphered again afterwards.
        std::string good = ReadWholeFile(target);
        if (type)
            good = Enciphered(good);
        for (auto const& c : cases) {
            std::string text = good;
            std::string::size_type const at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.from;
            text.replace(at, c.from.size(), c.to);
            // For this case every line end is changed, not just the first. The search goes on two
            // characters later each time, past the CR and LF just written; one less would find the
            // same LF again.
            if (c.from == "\n")
                for (std::string::size_type next = text.find('\n', at + 2); next != std::string::npos;
                     next = text.find('\n', next + 2))
                    text.replace(next, 1, "\r\n");
            std::string const onDisk = type ? Enciphered(text) : text;
            SCOPED_TRACE(c.to + (type ? ", enciphered" : ""));

            WriteAll(target, onDisk);
            PropertyStore reader;
            reader.SetArchiveType(Type(type));
            // All of these texts are valid XML for the reader, so the load succeeds even where
            // something is left out. IsTakenWhole carries the difference.
            ASSERT_TRUE(reader.Load(file));
            EXPECT_EQ(reader.IsTakenWhole(), !c.leftOut);
            EXPECT_EQ(reader.GetNode("tables")->GetPropString("version"), "1.0");
            ASSERT_TRUE(reader.Save());
            EXPECT_EQ(Orv2::FileExists(target + ".bad"), c.leftOut) << "saved by the store that read it";
            if (c.leftOut)
                EXPECT_TRUE(ReadWholeFile(target + ".bad") == onDisk) << "the copy holds the file as it was";
            // The copy is removed, so that the second half starts with the name free and its check
            // can't be met by the copy of the first.
            std::filesystem::remove(target + ".bad");

            WriteAll(target, onDisk);
            // This store wrote the file once but has not read the altered one, so the save has to
            // examine the file on disk by itself.
            ASSERT_TRUE(written.Save());
            EXPECT_EQ(Orv2::FileExists(target + ".bad"), c.leftOut) << "saved by another store";
            std::filesystem::remove(target + ".bad");
        }
    }
}

// Every name a save makes beside its file (the temporary file, the copy being kept, the
// kept copies) fits the 255 bytes a file name may have: a file whose name is up to that
// long is saved, kept aside and replaced, plain and enciphered. A longer name is no file
// the system takes: the save fails and makes nothing.
TEST_F(PropertyStoreTest, AFileWhoseNameIsAsLongAsTheSystemTakesIsSavedAndKeptAside)
{
    for (std::uint32_t const type : {0u, 4u}) {
        // The two characters of the ending count toward the limit: for a length of 255 the
        // enciphered run uses 249 letters, ".xml" and ".!".
        std::size_t const mark = type ? 2 : 0; // ".!"
        // The range passes the points where a plain ending no longer fits: ".1.bad" from 250 on
        // and ".bad" from 252 on. 256 is one more than the system takes.
        for (std::size_t length = 244; length <= 256; ++length) {
            SCOPED_TRACE(std::to_string(length) + (type ? " enciphered" : ""));
            std::string const file = std::string(length - mark - 4, 'n') + ".xml";
            std::string const target = type ? file + ".!" : file;
            ASSERT_EQ(target.size(), length);
            PropertyStore store(file);
            store.SetArchiveType(Type(type));
            store.InsertProperty(new PropertyValue("n", 1, false));
            if (length > 255) {
                EXPECT_FALSE(store.Save());
                // The folder must be empty, which holds because each earlier round removed its
                // files at the end. Neither a temporary file nor a copy may remain from the failed
                // save.
                EXPECT_TRUE(std::filesystem::is_empty(m_Folder));
                continue;
            }
            // Two damaged files in turn need two different names for the copies, also where these
            // have to be shortened. KeptDamagedFileName gives the name by number, so the test
            // doesn't depend on how it is formed.
            for (int damaged = 0; damaged < 2; ++damaged) {
                WriteAll(target, "damaged " + std::to_string(damaged));
                ASSERT_TRUE(store.Save()) << (g_Diagnostics.empty() ? "" : g_Diagnostics.back());
                EXPECT_EQ(ReadWholeFile(Orv2::KeptDamagedFileName(target, damaged)),
                          "damaged " + std::to_string(damaged));
            }
            // A file that reads whole is simply replaced.
            store.InsertProperty(new PropertyValue("n", 2, false));
            ASSERT_TRUE(store.Save());
            PropertyStore loaded;
            loaded.SetArchiveType(Type(type));
            ASSERT_TRUE(loaded.Load(file));
            EXPECT_EQ(loaded.GetValue("n")->ToInt(), 2);
            std::size_t names = 0;
            for (auto const& entry : std::filesystem::directory_iterator(m_Folder)) {
                EXPECT_LE(entry.path().filename().string().size(), 255u);
                ++names;
            }
            // Three names also mean that no temporary file was left over.
            EXPECT_EQ(names, 3u) << "the file and its two kept copies";
            for (auto const& entry : std::filesystem::directory_iterator(m_Folder))
                std::filesystem::remove(entry.path());
        }
    }
}

// A save file that is a link to a regular file elsewhere (a synced folder, a dotfile
// manager's tree), directly or through other links, is saved through it: the file it leads
// to is replaced whole in its own folder, and the link stays as it is. A file there that
// can't be read whole is kept beside the link, as the game's own files are.
TEST_F(PropertyStoreTest, ASaveWritesThroughALinkToAFileElsewhere)
{
    ASSERT_TRUE(Orv2::CreatePath(m_Folder + "/synced"));
    for (std::uint32_t const type : {0u, 4u}) {
        for (bool const chained : {false, true}) {
            SCOPED_TRACE(std::string(type ? "enciphered" : "plain") + (chained ? ", through two links" : ""));
            std::string const file = "players" + std::to_string(type) + ".xml";
            std::string const target = type ? file + ".!" : file;
            std::string const elsewhere = m_Folder + "/synced/" + target;
            // Through two links the name leads to middle.link and that one to the file. The first
            // link is relative, so it is resolved from the folder it lies in.
            std::string const leadsTo = chained ? "middle.link" : elsewhere;
            WriteAll(elsewhere, type ? Enciphered("<root/>") : "<root/>");
            if (chained)
                ASSERT_EQ(symlink(elsewhere.c_str(), "middle.link"), 0);
            ASSERT_EQ(symlink(leadsTo.c_str(), target.c_str()), 0);

            // Reads the file under its real name and not through the link, so a save that had put
            // a new file in the place of the link would be noticed. A failed ASSERT here ends just
            // the lambda; the test goes on.
            auto check = [&](int n) {
                std::error_code error;
                EXPECT_EQ(std::filesystem::read_symlink(target, error), leadsTo) << n << " the link stays";
                PropertyStore there;
                there.SetArchiveType(Type(type));
                ASSERT_TRUE(there.Load("synced/" + file)) << n;
                EXPECT_EQ(there.GetValue("n")->ToInt(), n);
            };
            PropertyStore store(file);
            store.SetArchiveType(Type(type));
            // The first save replaces the empty root written by hand, the second a file of the
            // store's own, and both times the link has to stay.
            for (int n = 1; n <= 2; ++n) {
                store.InsertProperty(new PropertyValue("n", n, false));
                ASSERT_TRUE(store.Save()) << n;
                check(n);
            }
            // A store that read the file through the link saves through it as well.
            PropertyStore reader;
            reader.SetArchiveType(Type(type));
            ASSERT_TRUE(reader.Load(file));
            reader.InsertProperty(new PropertyValue("n", 3, false));
            ASSERT_TRUE(reader.Save());
            check(3);

            // WriteAll goes to the real file, so the damage is found at the end of the link while
            // the link itself is in order.
            WriteAll(elsewhere, "<root><String id=\"cut");
            store.InsertProperty(new PropertyValue("n", 4, false));
            ASSERT_TRUE(store.Save());
            check(4);
            struct stat info {};
            // lstat does not follow links: a copy made by moving the link aside would show here as
            // a link and not as a regular file.
            ASSERT_EQ(lstat((target + ".bad").c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(ReadWholeFile(target + ".bad"), "<root><String id=\"cut");
            // The new contents are prepared in the real file's folder, and nothing of that may be
            // left there.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Folder + "/synced"),
                                    std::filesystem::directory_iterator()),
                      1)
                << "nothing but the file in its folder";
            for (auto const& name : {target, target + ".bad", std::string("middle.link"), elsewhere})
                std::filesystem::remove(name);
        }
    }
}

// A link that leads to no regular file (to a folder, a pipe, nowhere) is no way to a save:
// it is kept aside as the link and the save writes a file of its own in its place, never
// anything into what the link leads to.
TEST_F(PropertyStoreTest, ASaveWritesNothingThroughALinkToWhatIsNoFile)
{
    ASSERT_TRUE(Orv2::CreatePath(m_Folder + "/folder"));
    // The file in the folder gives the count at the end something to find: one entry before, one
    // entry after.
    WriteAll(m_Folder + "/folder/inside.txt", "inside");
    ASSERT_EQ(mkfifo((m_Folder + "/pipe").c_str(), 0600), 0);
    // Each kind is dangerous in its own way if followed: a folder can't be replaced by a file, a
    // pipe would block or swallow the data, and a missing folder could be created by mistake.
    for (std::string const& leadsTo : {m_Folder + "/folder", m_Folder + "/pipe", m_Folder + "/missing/players.xml"}) {
        SCOPED_TRACE(leadsTo);
        ASSERT_EQ(symlink(leadsTo.c_str(), "players.xml"), 0);
        PropertyStore store("players.xml");
        store.SetArchiveType(Type(0));
        store.InsertProperty(new PropertyValue("n", 1, false));
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(std::filesystem::read_symlink("players.xml.bad"), leadsTo);
        // symlink_status looks at the name itself, so a link that led to a regular file would not
        // pass for one.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("players.xml")));
        PropertyStore loaded;
        loaded.SetArchiveType(Type(0));
        ASSERT_TRUE(loaded.Load("players.xml"));
        EXPECT_EQ(loaded.GetValue("n")->ToInt(), 1);
        std::filesystem::remove("players.xml");
        std::filesystem::remove("players.xml.bad");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Folder + "/folder"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/missing"));
}

// A file far larger than the store's limit is no file the store wrote: it is refused
// unread, and Save moves it aside even when it would parse.
TEST_F(PropertyStoreTest, FilesPastTheSizeLimitAreNotReadAndAreMovedAside)
{
    std::string const text = "<root><String id=\"s\">x</String></root>";
    std::uint64_t const limit = 4096;
    for (std::uint32_t const type : {0u, 4u}) {
        std::string const target = type ? "big.xml.!" : "big.xml";
        // Blanks after the root element leave the text valid XML.
        for (std::uint64_t const size : {limit, limit + 1}) {
            // The text is padded to exactly the limit and to one byte more, so the two files
            // differ in nothing but their size.
            std::string const padded = text + std::string(size - text.size(), ' ');
            WriteAll(target, type ? Enciphered(padded) : padded);
            PropertyStore store;
            store.SetArchiveType(Type(type));
            store.SetMaxFileSize(limit);
            bool const fits = size <= limit;
            // The limit itself is still allowed: 4096 bytes are read, 4097 are refused, by the
            // check as by the load.
            EXPECT_EQ(store.IsValidXMLFile("big.xml"), fits) << size << " " << type;
            g_Diagnostics.clear();
            EXPECT_EQ(store.Load("big.xml"), fits) << size << " " << type;
            EXPECT_EQ(store.HasProperty("s"), fits) << size << " " << type;
            EXPECT_EQ(g_Diagnostics.empty(), fits) << size << " " << type;

            // A separate store with the same limit does the saving. It has to judge the old file
            // by itself: the one within the limit is replaced, the larger one kept, though its XML
            // is sound.
            PropertyStore writer("big.xml");
            writer.SetArchiveType(Type(type));
            writer.SetMaxFileSize(limit);
            writer.InsertProperty(new PropertyValue("n", 1, false));
            ASSERT_TRUE(writer.Save()) << type;
            EXPECT_EQ(Orv2::PathExists(target + ".bad"), !fits) << size << " " << type;
            std::filesystem::remove(target + ".bad");
        }
    }
}

// The limit holds for the bytes read, whatever the name held when it was looked at: a file
// far past the limit, put under the name again and again in turn with one within it, is
// never read.
TEST_F(PropertyStoreTest, TheSizeLimitHoldsForTheBytesReadWhateverTheNameHeldBefore)
{
    std::uint64_t const limit = 4096;
    WriteAll("small.xml", "<root><String id=\"small\">x</String></root>");
    // About sixteen times the limit, so reading up to the limit and reading the whole file can't
    // be mixed up. The two files hold different ids, which tells a load which one it got.
    WriteAll("large.xml", "<root><String id=\"large\">x</String></root>" + std::string(16 * limit, ' '));
    std::atomic<bool> stop{false};
    std::thread swapper([&stop] {
        while (!stop) {
            for (char const* source : {"small.xml", "large.xml"}) {
                // The name is switched by rename, which is atomic, so file.xml holds one complete
                // file or the other at any moment. next.xml is removed first because link fails
                // when its new name exists.
                unlink("next.xml");
                if (link(source, "next.xml") == 0)
                    rename("next.xml", "file.xml");
            }
        }
    });
    int loads = 0;
    int largeReads = 0;
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Runs for three seconds or until a large file got through. The result of Load is not checked,
    // because refusing the large file is right, and at the start there may be no file at all.
    while (std::chrono::steady_clock::now() < end && largeReads == 0) {
        PropertyStore store;
        store.SetArchiveType(Type(0));
        store.SetMaxFileSize(limit);
        store.Load("file.xml");
        largeReads += store.HasProperty("large") ? 1 : 0;
        ++loads;
    }
    // The flag must be set before the join or the thread would go on for ever. No ASSERT stands
    // between the thread's start and here: returning early would destroy a thread that is still
    // running and end the program.
    stop = true;
    swapper.join();
    EXPECT_EQ(largeReads, 0) << "after " << loads << " loads";
}

TEST_F(PropertyStoreTest, SaveReportsAFileThatCannotBeWritten)
{
    // The folder isn't there and a save doesn't create it, so the save has to fail and say so. A
    // store without a file name has nothing to write to and fails as well.
    PropertyStore store("no/such/folder/file.xml");
    store.SetArchiveType(Type(0));
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(g_Diagnostics.empty());
    EXPECT_FALSE(PropertyStore().Save());
}

// A save killed at any point leaves the old or the new file, never a broken one. While
// the child saves, the parent also reads the file again and again: every reading must
// be one of the two, which finds a broken window far smaller than the random kills do.
TEST_F(PropertyStoreTest, AKilledSaveLeavesTheOldOrTheNewFile)
{
    // The mark names the version, and its first letter fills 200 values of 40 characters. The file
    // is thus large enough for a save to be caught halfway, and a mixture of both versions matches
    // neither.
    auto fill = [](PropertyStore& store, char const* mark) {
        store.Clear();
        store.InsertProperty(new PropertyValue("mark", std::string(mark), false));
        auto* data = new PropertyNode("data", "Data");
        store.InsertProperty(data);
        for (int i = 0; i < 200; ++i)
            data->InsertProperty(new PropertyValue("entry" + std::to_string(i), std::string(40, *mark), true));
    };
    PropertyStore store("progress.xml");
    store.SetArchiveType(Type(4));
    std::string const target = "progress.xml.!";
    fill(store, "new");
    ASSERT_TRUE(store.Save());
    std::string const newBytes = ReadWholeFile(target);
    std::string const newDump = Dump(&store);
    // The old version is saved last, so it is on disk when the first round starts. Both sets of
    // bytes must be known beforehand, as the readings below are compared with them.
    fill(store, "old");
    ASSERT_TRUE(store.Save());
    std::string const oldBytes = ReadWholeFile(target);
    std::string const oldDump = Dump(&store);

    // A fixed seed gives the same series of kill times in each run.
    std::mt19937 random(12345);
    int readings = 0;
    for (int rounds = 0; rounds < 30; ++rounds) {
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        // The child saves on and on, starting with the version that isn't on disk, and never
        // leaves this loop. The kill is its only end, so it can't run on into the parent's checks.
        // Its store is its own copy after the fork.
        if (child == 0) {
            for (int save = 0;; ++save) {
                fill(store, save % 2 ? "old" : "new");
                store.Save();
            }
        }
        auto const killAt = std::chrono::steady_clock::now() +
                            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random));
        // A few readings per round whatever the clock says: a busy machine may
        // reach the kill time before the parent has read at all.
        bool intact = true;
        for (int mine = 0; intact && (mine < 20 || std::chrono::steady_clock::now() < killAt); ++mine) {
            std::string const bytes = ReadWholeFile(target);
            intact = bytes == oldBytes || bytes == newBytes;
            ++readings;
        }
        // The child is killed and waited for before the ASSERT, which may leave the test. After
        // the wait nobody writes any more, so the load below sees the final state of the round.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(intact) << "round " << rounds;

        PropertyStore loaded;
        loaded.SetArchiveType(Type(4));
        // Equal bytes are one half; the file must also load, and into one of the two trees. It
        // serves as the old file for the next round's child.
        ASSERT_TRUE(loaded.Load("progress.xml")) << "round " << rounds;
        std::string const dump = Dump(&loaded);
        ASSERT_TRUE(dump == oldDump || dump == newDump) << "round " << rounds;
    }
    // Thirty rounds of at least twenty readings give 600. Fewer would mean that the loop above no
    // longer keeps its minimum.
    EXPECT_GE(readings, 600);
}

TEST(PropertyStore, ParameterToIntFindsTheExactName)
{
    char const* const names[] = {"file", "zip", "encryptfile", "encryptzip"};
    struct Case {
        char const* text;
        int expected;
    };
    // The result is the position in names, so zip gives 1 and encryptzip 3. Other capitals, an
    // empty text and a missing parameter give the default, and -7 can't be mistaken for a
    // position.
    Case const cases[] = {{"zip", 1}, {"encryptzip", 3}, {"ZIP", -7}, {"", -7}, {nullptr, -7}};
    for (Case const& c : cases) {
        PropertyNode node("command", "Node");
        if (c.text)
            node.InsertProperty(new PropertyValue("type", std::string(c.text), true));
        EXPECT_EQ(PropertyStore::ParameterToInt(&node, "type", names, 4, -7), c.expected) << (c.text ? c.text : "none");
    }
    // A null node is allowed and gives the default too.
    EXPECT_EQ(PropertyStore::ParameterToInt(nullptr, "type", names, 4, 2), 2);
}

TEST(PropertyStore, ArchiveTypeFollowsTheCurrentTypeOnlyWhenAskedTo)
{
    // Set before the store is made, since a store without a type of its own reports the current
    // one.
    Orv2::FileArchive::g_CurrentArchiveType = 6;
    PropertyStore store;
    EXPECT_EQ(store.GetArchiveType().GetValue(), 6u);
    store.SetArchiveType(Type(5));
    EXPECT_EQ(store.GetArchiveType().GetValue(), 5u);
    // 0 is a type like the others: once set it must hold, and not be taken for "none given" and
    // replaced by the current 6.
    store.SetArchiveType(Type(0));
    EXPECT_EQ(store.GetArchiveType().GetValue(), 0u);
    // No fixture cleans up here, so the test has to reset the current type itself for the stores
    // of later tests.
    Orv2::FileArchive::g_CurrentArchiveType = 0;
}

TEST(PropertyStore, CopiesKeepFilesAndSettings)
{
    PropertyStore store("a.xml");
    store.AddFile("b.xml");
    // The settings here are meant to differ from those of a fresh store, since a copy that forgot
    // one would otherwise go unnoticed.
    store.SetArchiveType(Type(4));
    store.SetUseAttributes(false);
    store.SetCondenseWhiteSpace(false);
    store.SetKeepComments(true);
    // Inserted as z before a, so that name order and insertion order give different dumps.
    store.InsertProperty(new PropertyValue("z", 1, false));
    store.InsertProperty(new PropertyValue("a", 2, false));

    SmartPtr<PropertyStore> const clone(store.Clone());
    PropertyStore copy;
    copy.CopyFrom(&store);
    for (PropertyStore const* other : {clone.Get(), &copy}) {
        EXPECT_EQ(other->GetFiles().size(), 2u);
        EXPECT_EQ(other->GetFileName(), "b.xml");
        EXPECT_EQ(other->GetArchiveType().GetValue(), 4u);
        EXPECT_FALSE(other->GetUseAttributes());
        EXPECT_FALSE(other->GetCondenseWhiteSpace());
        EXPECT_TRUE(other->GetKeepComments());
    }
    // A clone takes the children in name order, a copy shares them in insertion order.
    EXPECT_EQ(Dump(clone), "root:{Integer:a=2,Integer:z=1}");
    EXPECT_EQ(Dump(&copy), "root:{Integer:z=1,Integer:a=2}");
    // The clone has children of its own, so changing them leaves the original alone. The copy
    // holds the very same objects, and a change to a child through one store shows in the other.
    EXPECT_NE(clone->GetProperty("a"), store.GetProperty("a"));
    EXPECT_EQ(copy.GetProperty("a"), store.GetProperty("a"));
}
