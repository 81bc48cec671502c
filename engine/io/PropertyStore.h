#pragma once

#include "engine/core/BitFlags.h"
#include "engine/core/OrvVector.h"
#include "engine/io/ArchiveType.h"
#include "engine/io/PropertyNode.h"

#include <cstdint>
#include <string>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace Orv2 {

class XmlText;

/// A property node bound to XML: loads one or more files (loose, from the data archive
/// or enciphered) into its children, later files overriding earlier ones, and writes
/// itself back as one file. Its type "root" is the element its children are written
/// under. One store is used by one thread at a time; several stores may parse at once.
class PropertyStore : public PropertyNode {
    ORV_RTTI("PropertyStore", &PropertyNode::rtti)
public:
    /// Deeper XML is refused before it is parsed: the parser and every walk of the tree
    /// recurse once per level.
    static constexpr int MAX_XML_DEPTH = 1000;
    /// The size limit of the files the game saves for the user (players, scores,
    /// preferences). The largest of them, the players file of five players through the
    /// whole game with every number at its widest, is about 230 KB (340 KB should every
    /// location hold a hundred unique items); the scores file with every table full is
    /// about 27 KB. More than ten times that room still reads at once; a larger file is
    /// no file the game wrote, and reading it whole at every start held the splash.
    static constexpr std::uint64_t MAX_SAVED_FILE_SIZE = 4 * 1024 * 1024;

    /// An empty store; a file that is not empty is added with AddFile.
    explicit PropertyStore(std::string const& file = std::string());

    /// Appends the file to the files Load() reads and makes it the file Save writes.
    void AddFile(std::string const& file);
    OrvVector<std::string> const& GetFiles() const { return m_Files; }
    std::string const& GetFileName() const { return m_FileName; }

    /// The store's own type; ARCHIVETYPE_CURRENT (the default) stands for the global type.
    void SetArchiveType(BitFlags_t<eArchiveType> type) { m_ArchiveType = type; }
    /// The type to use: the global current type when the own type is exactly
    /// ARCHIVETYPE_CURRENT, else the own type.
    BitFlags_t<eArchiveType> GetArchiveType() const;

    /// Reading: elements that are not typed become nodes, their attributes untyped
    /// values. Writing: untyped values inside nodes become attributes. On by default.
    void SetUseAttributes(bool use) { m_UseAttributes = use; }
    bool GetUseAttributes() const { return m_UseAttributes; }
    /// Runs of white space in text collapse to one blank, leading and trailing white
    /// space is dropped. On by default.
    void SetCondenseWhiteSpace(bool condense) { m_CondenseWhiteSpace = condense; }
    bool GetCondenseWhiteSpace() const { return m_CondenseWhiteSpace; }
    /// Reads XML comments into comment properties and writes them back. Off by default.
    void SetKeepComments(bool keep) { m_KeepComments = keep; }
    bool GetKeepComments() const { return m_KeepComments; }
    /// Loose files larger than this many bytes are not read: Load and IsValidXMLFile
    /// refuse them and Save moves one aside as unreadable. The limit holds for the bytes
    /// read, never more than it plus one. 0, the default, sets no limit.
    void SetMaxFileSize(std::uint64_t bytes) { m_MaxFileSize = bytes; }

    /// AddFile(file), then LoadStore(file).
    bool Load(std::string const& file);
    /// Loads every file in order; all are tried. True when every one loaded.
    bool Load();
    bool LoadStore(std::string const& file);
    /// Reads the file through the data archive (zip and enciphered forms) when type is
    /// not 0, else as a loose file. A missing file is false, except a missing loose file
    /// (type 0), which leaves the store as it is and is true. Malformed XML is false and
    /// adds nothing.
    bool LoadStore(std::string const& file, BitFlags_t<eArchiveType> const& type);
    /// False when the document holds a parse error; otherwise the children of every
    /// top-level element are added to the store.
    bool LoadStore(TiXmlDocument& document);
    /// Whether the tree holds the whole of what the last load took (a file, a text or a
    /// document), so that a save loses none of it. It does not when the text held text
    /// where only elements belong (in a vector, in the top element, a node's second text,
    /// after the document's end), an attribute or a child a value or vector does not take,
    /// attributes of the top element, markup that is neither element, comment nor, at the
    /// top, declaration, or a child that a later namesake replaced. White space, line
    /// ends, comments, declarations at the top and zeros at the end lose nothing. False
    /// after a load that failed; true after a missing loose file.
    bool IsTakenWhole() const { return m_TakenWhole; }
    /// Parses zero-terminated text with this store's white-space setting and loads it.
    bool ParseFromBuffer(char const* text);
    /// Whether the zero-terminated text parses without error.
    static bool IsValidXMLBuffer(char const* text);
    /// Whether the file, looked up as this store's archive type says, exists and parses.
    bool IsValidXMLFile(std::string const& file) const;

    /// Writes the store to its file name (with ".!" appended and enciphered when the
    /// archive type says so) and replaces the old file only once the new one is
    /// complete on disk; a name that is a link to a regular file is saved through it
    /// (ReplaceFile). An old file that can't be read whole (IsTakenWhole) is kept beside
    /// it as a damaged copy (KeepDamagedFile: its name + ".bad", then numbered). False, with a
    /// diagnostic, when the file could not be written or would not load (nested deeper
    /// than MAX_XML_DEPTH); the old file then stays.
    /// A text of white space alone is written as the "value" attribute, and untyped
    /// values past the load's attribute budget as "String" elements.
    bool Save();
    /// Appends the XML form of one property to parent; insideNode says that parent is
    /// the element of a node, which takes untyped values as attributes. Save writes the
    /// same form as text straight from the tree, without a document: the two must agree.
    virtual void AddToXML(AbstractProperty* property, TiXmlNode* parent, bool insideNode) const;
    /// Sets the attribute "id" to the property's name when the name is not empty.
    virtual void AddIDToXML(AbstractProperty* property, TiXmlElement* element) const;

    /// A new, unreferenced property for an element, or for a comment when comments are
    /// kept; null for anything else.
    AbstractProperty* CreateData(TiXmlNode const* node) const;
    /// A new, unreferenced property (never null) with everything below the element.
    AbstractProperty* CreateData(TiXmlElement const* element) const;

    /// The index of the first of the count names that equals the text of node's child
    /// key exactly; fallback when node has no such child or no name matches.
    static int ParameterToInt(AbstractProperty const* node, std::string const& key,
                              char const* const* names, int count, int fallback);

    /// Files, file name, archive type and flags, with clones of the children in name order.
    PropertyStore* Clone() const override;
    /// The node copy (children shared), plus files, file name, archive type and flags
    /// when the source is a store.
    void CopyFrom(AbstractProperty* source) override;

private:
    struct TreeBuild;
    /// A property for one XML node: a value whole, a node or vector without what its
    /// element holds; null for what the tree does not keep.
    AbstractProperty* CreateShell(TiXmlNode const* node, TreeBuild& build) const;
    /// Links into into the properties of what from holds (a node's untyped values and
    /// text only with ownData); the containers among them still to be filled wait in the
    /// build.
    void Fill(AbstractProperty* into, TiXmlElement const* from, TreeBuild& build, bool ownData) const;
    /// Fills every container waiting in the build, and the ones they bring.
    void FillPending(TreeBuild& build) const;
    /// Adds the properties of every child of element, and of theirs, to the store, and
    /// their number at the top to added; false when the tree left out part of element.
    bool AddChildren(TiXmlElement const* element, int& added);
    /// AddChildren(element), taking the children out of the document as it goes.
    bool TakeChildren(TiXmlElement* element, bool plainTexts, int& added);
    /// LoadStore(document), which take says the store parsed itself and empties;
    /// plainTexts says that the document holds no text a save would change, readToEnd
    /// that the parse took every byte of the text. Sets whether the tree took it whole.
    bool TakeDocument(TiXmlDocument& document, bool take, bool plainTexts, bool readToEnd);
    /// Whether the text parses and the tree a store of these settings builds of it holds
    /// it whole.
    bool ReadsWhole(XmlText const& text) const;
    /// Whether the untyped values of node, whose element is given, still fit the load's
    /// attribute budget as attributes; counts what the element will hold either way.
    bool TakeAttributeWork(PropertyNode const& node, TiXmlElement const* element) const;
    /// Moves an existing target that does not read back whole aside; false when it can't be.
    bool KeepUnreadableFile(std::string const& target, bool enciphered);
    void CopySettings(PropertyStore const& source);

    OrvVector<std::string> m_Files;
    std::string m_FileName;
    BitFlags_t<eArchiveType> m_ArchiveType{ARCHIVETYPE_CURRENT};
    bool m_UseAttributes = true;
    bool m_CondenseWhiteSpace = true;
    bool m_KeepComments = false;
    std::uint64_t m_MaxFileSize = 0;
    /// The identity of the file this store last read or wrote whole, which needs no
    /// second reading before it is replaced.
    std::string m_ReadableFile;
    bool m_TakenWhole = true;
    /// The attribute work of the document AddToXML builds, counted from the store's element.
    mutable std::uint64_t m_AttributeWork = 0;
};

} // namespace Orv2
