#include "engine/io/XmlShape.h"

#include "engine/io/PropertyStore.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orv2::PropertyStore;
using Orv2::XmlShape;

std::string Repeated(std::string const& piece, int count)
{
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(count));
    while (count-- > 0)
        text += piece;
    return text;
}

std::string Nested(int depth)
{
    return Repeated("<a>", depth) + Repeated("</a>", depth);
}

// The deepest element nesting of what TinyXML parsed, also of a document that stopped at
// an error (it keeps what it read).
int DocumentDepth(TiXmlNode const* root)
{
    int deepest = 0;
    std::vector<std::pair<TiXmlNode const*, int>> pending{{root, 0}};
    while (!pending.empty()) {
        auto const [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (TiXmlNode const* child = node->FirstChild(); child; child = child->NextSibling())
            if (child->ToElement())
                pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

} // namespace

// Documents that nest past the limit unless a piece after each start tag closes it: end
// tags inside comments, CDATA, attribute values and declarations, and UTF-8 lead bytes
// that swallow the "<" after them when the document is UTF-8. TinyXML's own reading
// decides how deep each one goes; every one deeper than the limit must be refused. The
// last prefix puts twice as many empty elements as the limit ahead of them, so that
// every byte from 0x80 up comes long after as many start tags as would make any text
// too deep.
TEST(XmlShape, EveryTextThatNestsTooDeepIsPastTheLimits)
{
    std::string flat;
    for (int i = 0; i < 2 * PropertyStore::MAX_XML_DEPTH; ++i)
        flat += "<b/>";
    std::string const prefixes[] = {
        "", "\xEF\xBB\xBF", "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "<?xml version=\"1.0\" encoding=\"latin1\"?>", "<?xml version='1.0' encoding='&#x55;TF-8'?>",
        "<!-- first --><?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + flat};
    char const* const pieces[] = {
        "</a>", "<a/>", "<a b='x>'/>", "<a b=\"</a>\"/>", "<!--</a>-->", "<![CDATA[</a>]]>", "x\xE0</a>",
        "x\xF0</a>", "x\xC3</a>", "<?xml version='</a>'?>", "<!DOCTYPE </a>>", "&amp;</a>", "text ",
        "\xEF\xBB\xBF</a>", "<a \xEF\xBB\xBF/>", "</a \xEF\xBB\xBF>", "<a b=c/>",
        "<?xml encoding='</a>' x='</a>'?>", "<a b='\xF0'/></a>"};
    std::mt19937 random(2024);
    int deep = 0;
    for (std::string const& prefix : prefixes) {
        for (char const* piece : pieces) {
            std::string text = prefix + "<r>";
            int const opens = std::uniform_int_distribution<int>(PropertyStore::MAX_XML_DEPTH,
                                                                 PropertyStore::MAX_XML_DEPTH + 50)(random);
            for (int i = 0; i < opens; ++i)
                text += std::string("<a>") + piece;
            // Closes what TinyXML still holds open at the end, so that only the depth
            // can make the text fail.
            TiXmlDocument open;
            open.Parse((text + std::string(8, '\0')).c_str());
            std::vector<std::string> names;
            for (TiXmlNode const* node = open.LastChild(); node && node->ToElement(); node = node->LastChild())
                names.push_back(node->ValueStr());
            for (auto name = names.rbegin(); name != names.rend(); ++name)
                text += "</" + *name + ">";
            TiXmlDocument document;
            document.Parse((text + std::string(8, '\0')).c_str());
            int const depth = DocumentDepth(&document);
            if (document.Error() || depth <= PropertyStore::MAX_XML_DEPTH)
                continue;
            ++deep;
            std::string reason;
            EXPECT_FALSE(XmlShape::Of(text.data(), text.size()).IsWithinLimits(reason))
                << prefix.substr(0, 40) << piece << ", depth " << depth;
        }
    }
    EXPECT_GT(deep, 20);
}

// A text with more start tags than the limit is measured element by element: the
// limits of nesting and of attributes hold exactly there as well, in every form an
// attribute can take, and alike for a text of ASCII alone and for one with UTF-8 in it.
TEST(XmlShape, MeasuredTextsKeepTheLimitsExactly)
{
    std::string flat;
    for (int i = 0; i <= PropertyStore::MAX_XML_DEPTH; ++i)
        flat += "<b/>";
    // Each costs one attribute, whose value may hold what ends a tag elsewhere.
    char const* const forms[] = {" a%d=\"x>\"", " a%d = 'y/>'", " a%d=z", " a%d=\"<q\"", "\ta%d='</b>'"};
    auto element = [&](int attributes) {
        std::string text = "<Node";
        for (int i = 0; i < attributes; ++i) {
            char attribute[32];
            std::snprintf(attribute, sizeof attribute, forms[i % std::size(forms)], i);
            text += attribute;
        }
        return text + " />";
    };
    // n attributes cost n * (n - 1) / 2 of the budget of 30,000,000: 7746 fit, 7747 don't.
    const struct {
        char const* what;
        std::string body;
        bool fits;
    } cases[] = {
        {"attributes within", element(7746), true},
        {"attributes past", element(7747), false},
        {"nesting within", Nested(PropertyStore::MAX_XML_DEPTH - 1), true},
        {"nesting past", Nested(PropertyStore::MAX_XML_DEPTH), false},
    };
    for (auto const& c : cases) {
        for (char const* const text : {"", "<String id=\"u\">caf\xC3\xA9</String>"}) {
            std::string const document = "<root>" + flat + text + c.body + "</root>";
            std::string reason;
            EXPECT_EQ(XmlShape::Of(document.data(), document.size()).IsWithinLimits(reason), c.fits)
                << c.what << (*text ? ", UTF-8" : "");
        }
    }
}
