/*
 * Prepares a text for TinyXML and parses it under one process-wide lock. Every constructor leaves
 * the bytes as content followed by PADDING zeros, and NormaliseLineEnds restores that layout after
 * it shortens the content, so Size() can subtract PADDING. Parse measures the shape first and
 * hands the bytes to the parser only when they are within the limits.
 */
#include "engine/io/XmlText.h"

#include "engine/core/Utils.h"
#include "engine/io/XmlCharacters.h"
#include "engine/io/XmlShape.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace Orv2 {

namespace {

// A function-local static is built on first use, so even a parse during static initialisation
// finds the mutex ready.
std::mutex& ParserMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

} // namespace

XmlText::XmlText(char const* text, std::size_t size)
{
    // Room for the padding is reserved up front, so that appending it does not copy the text
    // again.
    m_Bytes.reserve(size + PADDING);
    m_Bytes.assign(text, size);
    Terminate();
}

XmlText::XmlText(char const* terminated)
{
    // strlen already stops at the first zero, so there is nothing to cut and m_CutShort stays
    // false.
    std::size_t const size = std::strlen(terminated);
    m_Bytes.reserve(size + PADDING);
    m_Bytes.assign(terminated, size);
    m_Bytes.append(PADDING, '\0');
}

XmlText::XmlText(std::string&& bytes) : m_Bytes(std::move(bytes))
{
    Terminate();
}

void XmlText::NormaliseLineEnds()
{
    std::size_t const size = Size();
    auto const* first = static_cast<char const*>(std::memchr(m_Bytes.data(), '\r', size));
    if (!first)
        return;
    // Compacts in place, as write never passes read: the six bytes "a\r\nb\rc" become the five of
    // "a\nb\nc".
    std::size_t write = static_cast<std::size_t>(first - m_Bytes.data());
    for (std::size_t read = write; read < size; ++read) {
        char const c = m_Bytes[read];
        if (c == '\r') {
            m_Bytes[write++] = '\n';
            if (read + 1 < size && m_Bytes[read + 1] == '\n')
                ++read;
        } else {
            m_Bytes[write++] = c;
        }
    }
    m_Bytes.resize(write);
    m_Bytes.append(PADDING, '\0');
}

void XmlText::Terminate()
{
    auto const* zero = static_cast<char const*>(std::memchr(m_Bytes.data(), '\0', m_Bytes.size()));
    if (zero) {
        char const* const end = m_Bytes.data() + m_Bytes.size();
        // Must look before the resize discards these bytes. Zeros and a line end after the first
        // zero do not count as cut, but a single letter does.
        m_CutShort = std::any_of(zero, end, [](char c) {
            return c != '\0' && !XmlCharacters::IsWhite(static_cast<unsigned char>(c));
        });
        m_Bytes.resize(static_cast<std::size_t>(zero - m_Bytes.data()));
    }
    m_Bytes.append(PADDING, '\0');
}

bool XmlText::Parse(TiXmlDocument& document, bool condenseWhiteSpace, std::string& reason, bool* plainTexts,
                    bool* readToEnd) const
{
    // Measured before taking the lock, so a long text does not hold up other threads' parses. A
    // refusal leaves the document, plainTexts and readToEnd untouched.
    XmlShape const shape = XmlShape::Of(Data(), Size());
    if (!shape.IsWithinLimits(reason))
        return false;
    if (plainTexts)
        *plainTexts = shape.plainTexts;
    {
        std::lock_guard<std::mutex> const lock(ParserMutex());
        bool const previous = TiXmlBase::IsWhiteSpaceCondensed();
        TiXmlBase::SetCondenseWhiteSpace(condenseWhiteSpace);
        // Lines and columns are only ever read from an error, and keeping them up to date
        // takes the parser a good part of its time: a text that fails is parsed again
        // with them.
        int const tabSize = document.TabSize();
        document.SetTabSize(0);
        // TinyXML ends a document quietly at text after its last node; it answers null
        // for a document that ends right after it.
        char const* const end = document.Parse(Data());
        if (readToEnd)
            *readToEnd = !m_CutShort && (!end || *end == '\0');
        document.SetTabSize(tabSize);
        // The tab size is already restored here, so this second parse tracks positions.
        if (document.Error()) {
            document.Clear();
            document.Parse(Data());
        }
        TiXmlBase::SetCondenseWhiteSpace(previous);
    }
    if (!document.Error())
        return true;
    reason = document.ErrorDesc();
    if (document.ErrorRow() > 0)
        reason += Utils::Printf(" (line %d, column %d)", document.ErrorRow(), document.ErrorCol());
    return false;
}

} // namespace Orv2
