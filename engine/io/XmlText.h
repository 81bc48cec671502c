#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace Orv2 {

/// A text ready for TinyXML: its bytes up to the first zero, then PADDING zeros. TinyXML
/// steps over a UTF-8 lead byte and the bytes it announces without looking at them, so
/// text that ends inside such a sequence would be read past its terminator.
class XmlText {
public:
    static constexpr std::size_t PADDING = 8;

    XmlText(char const* text, std::size_t size);
    /// A zero-terminated text: it holds no zero before its end.
    explicit XmlText(char const* terminated);
    /// Takes the bytes over; there is no second copy when they have room for the padding.
    explicit XmlText(std::string&& bytes);

    char const* Data() const { return m_Bytes.data(); }
    std::size_t Size() const { return m_Bytes.size() - PADDING; }

    /// What TinyXML does to a file it loads itself: every CR LF and every lone CR become LF.
    void NormaliseLineEnds();

    /// Parses the text into the document with that white-space setting, after refusing a
    /// text that would drive TinyXML too deep or into quadratic work (XmlShape). False,
    /// with the reason, when the text was refused or did not parse. plainTexts, when
    /// given, says whether every text of the document reads as it is saved; readToEnd
    /// whether the document holds every byte of the text: neither a zero with more than
    /// zeros and white space after it nor text after its last node cut it short. TinyXML
    /// keeps its white-space switch globally: each parse sets it and parses under one
    /// lock, whichever thread it runs on.
    bool Parse(TiXmlDocument& document, bool condenseWhiteSpace, std::string& reason, bool* plainTexts = nullptr,
               bool* readToEnd = nullptr) const;

private:
    void Terminate();

    std::string m_Bytes;
    bool m_CutShort = false;
};

} // namespace Orv2
