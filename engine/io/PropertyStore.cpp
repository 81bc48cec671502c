/*
 * Fills a property tree from XML and carries the settings that steer the reading. The load paths
 * meet in the same steps: bytes or text go through XmlText into a TiXmlDocument, and TakeDocument
 * then moves its content into the children, so malformed XML fails before the tree is touched. The
 * two validity checks stop after the parse and change no store. m_TakenWhole and m_ReadableFile
 * record how a load went, for a later save to consult. Cloning and copying pass on the settings
 * but neither of these two records.
 */
#include "engine/io/PropertyStore.h"

#include "engine/core/MemoryBuffer.h"
#include "engine/core/Platform.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/XmlText.h"

#include <tinyxml.h>

#include <cerrno>
#include <utility>

namespace Orv2 {

PropertyStore::PropertyStore(std::string const& file)
    : PropertyNode(std::string(), PROP_ROOT)
{
    if (!file.empty())
        AddFile(file);
}

void PropertyStore::AddFile(std::string const& file)
{
    // Names are not checked for duplicates. After Load("a.xml") and Load("b.xml"), a plain Load()
    // reads a, then b, and m_FileName is "b.xml".
    m_Files.push_back(file);
    m_FileName = file;
}

BitFlags_t<eArchiveType> PropertyStore::GetArchiveType() const
{
    // Compares the whole value, not one flag, so a type that combines ARCHIVETYPE_CURRENT with
    // other bits is returned unchanged.
    if (m_ArchiveType.GetValue() == ARCHIVETYPE_CURRENT)
        return BitFlags_t<eArchiveType>(static_cast<std::uint32_t>(FileArchive::g_CurrentArchiveType));
    return m_ArchiveType;
}

bool PropertyStore::Load(std::string const& file)
{
    AddFile(file);
    return LoadStore(file);
}

bool PropertyStore::Load()
{
    bool loaded = true;
    for (auto const& file : m_Files)
        loaded = LoadStore(file) && loaded;
    return loaded;
}

bool PropertyStore::LoadStore(std::string const& file)
{
    return LoadStore(file, GetArchiveType());
}

bool PropertyStore::LoadStore(std::string const& file, BitFlags_t<eArchiveType> const& type)
{
    std::string const path = MakeValidPath(file);
    BitFlags_t<eArchiveType> resolved = type;
    FileArchive::GetCurrentArchiveType(resolved);
    bool const loose = resolved.GetValue() == 0;
    // Cleared first, so that each failing return below leaves it false; only the missing loose
    // file and TakeDocument set it anew.
    m_TakenWhole = false;
    if (loose && !FileExists(path)) {
        Platform::OutputDebugString("The file '" + path + "' could not be found.", std::string());
        Platform::OutputDebugString("\n", std::string());
        m_TakenWhole = true;
        return true;
    }
    std::string bytes;
    if (!FileArchive::LoadFile(path, bytes, resolved, XmlText::PADDING, m_MaxFileSize)) {
        if (errno == EFBIG && !resolved.IsFlagSet(ARCHIVETYPE_ZIP))
            Platform::OutputDebugStringFormat("The file '%s' is larger than %llu bytes; it is not read.\n",
                                              path.c_str(), static_cast<unsigned long long>(m_MaxFileSize));
        else if (loose || FileArchive::DataFileExists(path, resolved))
            Platform::OutputDebugStringFormat("The file '%s' can't be read.\n", path.c_str());
        else
            Platform::OutputDebugStringFormat("The %s file '%s' wasn't found.\n",
                                              resolved.IsFlagSet(ARCHIVETYPE_ENCRYPT) ? "ENCRYPTED" : "ZIP",
                                              path.c_str());
        return false;
    }
    TiXmlDocument document;
    std::string reason;
    bool parsed = false;
    bool plainTexts = false;
    bool readToEnd = false;
    {
        // The parser keeps no pointer into the text: it goes before the tree is built.
        XmlText text(std::move(bytes));
        // Only loose text has its line ends normalised; IsValidXMLFile draws the same distinction,
        // so both parse the same text.
        if (loose)
            text.NormaliseLineEnds();
        parsed = text.Parse(document, m_CondenseWhiteSpace, reason, &plainTexts, &readToEnd);
    }
    if (!parsed) {
        Platform::OutputDebugStringFormat("The file '%s' isn't valid XML: %s.\n", path.c_str(),
                                          reason.c_str());
        return false;
    }
    // Content from a zip gets no identity, and m_ReadableFile then keeps its earlier value.
    // Otherwise a whole load stores the identity and a partial one clears it.
    std::string const identity =
        resolved.IsFlagSet(ARCHIVETYPE_ZIP) ? std::string() : FileIdentity(GetEncryptFileName(path, resolved));
    TakeDocument(document, true, plainTexts, readToEnd);
    // A file the tree does not hold whole is judged again before a save replaces it.
    if (!identity.empty())
        m_ReadableFile = m_TakenWhole ? identity : std::string();
    return true;
}

bool PropertyStore::ParseFromBuffer(char const* text)
{
    if (!text)
        return false;
    TiXmlDocument document;
    std::string reason;
    bool plainTexts = false;
    bool readToEnd = false;
    m_TakenWhole = false;
    if (!XmlText(text).Parse(document, m_CondenseWhiteSpace, reason, &plainTexts, &readToEnd)) {
        Platform::OutputDebugStringFormat("The text isn't valid XML: %s.\n", reason.c_str());
        return false;
    }
    return TakeDocument(document, true, plainTexts, readToEnd);
}

bool PropertyStore::IsValidXMLBuffer(char const* text)
{
    if (!text)
        return false;
    // Being static, this has no store settings to follow and parses with white space condensed.
    TiXmlDocument document;
    std::string reason;
    return XmlText(text).Parse(document, true, reason);
}

bool PropertyStore::IsValidXMLFile(std::string const& file) const
{
    BitFlags_t<eArchiveType> const type = GetArchiveType();
    if (!FileArchive::DataFileExists(file, type))
        return false;
    MemoryBuffer_t<unsigned char> buffer;
    if (!FileArchive::LoadFile(file, buffer, type, m_MaxFileSize))
        return false;
    XmlText text(reinterpret_cast<char const*>(buffer.GetBuffer()), static_cast<std::size_t>(buffer.GetSize()));
    if (type.GetValue() == 0)
        text.NormaliseLineEnds();
    TiXmlDocument document;
    std::string reason;
    return text.Parse(document, m_CondenseWhiteSpace, reason);
}

int PropertyStore::ParameterToInt(AbstractProperty const* node, std::string const& key,
                                  char const* const* names, int count, int fallback)
{
    // A property that is no node yields the empty dummy from ToNode(), so it ends in the fallback
    // too.
    if (!node || !node->ToNode()->HasProperty(key))
        return fallback;
    std::string const text = node->ToNode()->GetPropString(key);
    // Null entries are skipped but still count: with names {"off", null, "on"}, the text "on"
    // gives 2, while "On" gives the fallback because case matters.
    for (int i = 0; names && i < count; ++i)
        if (names[i] && text == names[i])
            return i;
    return fallback;
}

PropertyStore* PropertyStore::Clone() const
{
    auto* clone = new PropertyStore();
    clone->m_Name = m_Name;
    clone->m_Type = m_Type;
    clone->CopySettings(*this);
    // Walks the map rather than the order list, so a "setup" child that Setup has consumed is not
    // cloned, and the clone's insertion order becomes name order: children inserted as b, a are
    // listed as a, b.
    for (auto const& entry : GetNamedChildren())
        clone->InsertProperty(entry.second->Clone());
    return clone;
}

void PropertyStore::CopyFrom(AbstractProperty* source)
{
    if (!source || source == this)
        return;
    PropertyNode::CopyFrom(source);
    // A source that is a plain node hands over its children only; this store then keeps its own
    // files and flags.
    if (PropertyStore const* const store = CheckCast<PropertyStore>(source))
        CopySettings(*store);
}

void PropertyStore::CopySettings(PropertyStore const& source)
{
    m_Files = source.m_Files;
    m_FileName = source.m_FileName;
    m_ArchiveType = source.m_ArchiveType;
    m_UseAttributes = source.m_UseAttributes;
    m_CondenseWhiteSpace = source.m_CondenseWhiteSpace;
    m_KeepComments = source.m_KeepComments;
    m_MaxFileSize = source.m_MaxFileSize;
}

} // namespace Orv2
