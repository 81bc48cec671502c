#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orv2 {

/// How deep a text's elements nest and how much work its attributes cost TinyXML, measured
/// before it parses: its parse recurses once per level, and it looks each new attribute up
/// among the element's earlier ones.
struct XmlShape {
    /// An element with a attributes costs a * (a - 1) / 2 comparisons. Past this sum a file
    /// would take seconds to parse; no file the game writes or ships comes near it.
    static constexpr std::uint64_t MAX_ATTRIBUTE_WORK = 30000000;

    int depth = 0;
    std::uint64_t attributeWork = 0;
    /// The walk must try both readings of the first declaration's encoding.
    bool encodingMatters = false;
    bool ascii = false;
    /// No byte from 0x80 up and no character reference: every text the parser makes of it
    /// is ASCII, which a save keeps as it is (XmlCharacters::AsSaved changes nothing).
    bool plainTexts = false;

    /// The comparisons TinyXML makes for an element with that many attributes.
    static std::uint64_t AttributeWork(std::uint64_t attributes);
    /// The shape of a text of size bytes followed by a zero and holding none before it: at
    /// least as deep and as costly as TinyXML finds it, exact where it comes near the
    /// limits.
    static XmlShape Of(char const* text, std::size_t size);
    /// Whether TinyXML may be given a document of this shape: not too deep
    /// (PropertyStore::MAX_XML_DEPTH), not quadratic; else the reason.
    bool IsWithinLimits(std::string& reason) const;
};

} // namespace Orv2
