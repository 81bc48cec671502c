#pragma once
// The hand-chosen pictures that findable items, special items and covers are made of,
// read from input/catalogue.txt: where each picture comes from, what the game calls it,
// how large it is drawn and what it may be used for.

#include <map>
#include <string>
#include <vector>

namespace Varnel5Content {

class ContentContext;

struct CatalogueEntry {
    enum eSource { SOURCE_EMOJI, SOURCE_SVG };
    enum eSize { SIZE_SMALL, SIZE_MEDIUM, SIZE_LARGE };

    std::string id;
    eSource source = SOURCE_EMOJI;
    /// The code point of an emoji, or the path of a drawing under the clip-art folder.
    unsigned codePoint = 0;
    std::string svgPath;
    std::string singular;
    /// Never empty: the singular when the plural is the same word.
    std::string plural;
    eSize size = SIZE_MEDIUM;
    /// The thing's longer side in life; 0 for the special items, which give a size class.
    double centimetres = 0;
    std::vector<std::string> roles;

    bool HasRole(std::string const& role) const;
};

class Catalogue {
public:
    static constexpr char const* FILE_NAME = "catalogue.txt";
    static constexpr char const* EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    static constexpr char const* EMOJI_NAMES = "/usr/share/unicode/emoji/emoji-test.txt";
    static constexpr char const* CLIPART_FOLDER = "/usr/share/openclipart/svg";

    /// Reads the catalogue; a line that does not parse, a repeated id or an emoji the
    /// emoji list does not know is logged and fails the load.
    bool Load(ContentContext const& context);
    /// Parses catalogue text; `emojiNames` fills singular names written as "*".
    bool Parse(std::string const& text, std::map<unsigned, std::string> const& emojiNames, std::string& error);

    std::vector<CatalogueEntry> const& Entries() const { return m_Entries; }
    /// Null when no entry has that id.
    CatalogueEntry const* Find(std::string const& id) const;
    /// The entries with the role, in catalogue order.
    std::vector<CatalogueEntry const*> WithRole(std::string const& role) const;

    /// The English names of single-code-point emoji, lower case, from the emoji list.
    static std::map<unsigned, std::string> ReadEmojiNames(std::string const& emojiTestText);

private:
    std::vector<CatalogueEntry> m_Entries;
};

/// Renders every catalogue entry with its id and names onto one PNG, for choosing
/// pictures by eye.
bool WriteCatalogueContactSheet(ContentContext& context, std::string const& pngPath);

} // namespace Varnel5Content
