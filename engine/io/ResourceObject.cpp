/*
 * Keeps what loadable assets share: a file name, an archive type and the outcome of the last load
 * attempt. A node or a plain name fills in the first two, a kind's Load reports through SetError
 * and SetFinished, and FreeResource resets both so that the object can be loaded again. Finished
 * and failed are separate facts: an object can be loaded and carry an error at once.
 */
#include "engine/io/ResourceObject.h"

#include "engine/io/AbstractProperty.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/ResourceManager.h"

namespace Orv2 {

namespace {

// The index of a keyword is half its archive type.
char const* const g_ArchiveKeywords[] = {PROP_VAL_ARCHIVE_FILE, PROP_VAL_ARCHIVE_ZIP,
                                         PROP_VAL_ARCHIVE_FILEENCRYPT, PROP_VAL_ARCHIVE_ZIPENCRYPT};

} // namespace

ResourceObject::ResourceObject(std::string const& file)
{
    SetFileName(file);
}

ResourceObject::ResourceObject(AbstractProperty* node)
{
    if (node)
        SetProperties(node->ToNode());
}

void ResourceObject::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_FILE))
        SetFileName(node->GetPropString(PROP_FILE));
    // A negative answer leaves the type as it was. Otherwise the index is doubled: the second
    // keyword, index 1, gives 2 and the fourth, index 3, gives 6.
    int const archive = PropertyStore::ParameterToInt(node, PROP_ARCHIVE, g_ArchiveKeywords, 4, -1);
    if (archive >= 0)
        m_ArchiveType.SetValue(static_cast<std::uint32_t>(archive) * 2);
}

void ResourceObject::SetFileName(std::string const& file)
{
    m_FileName = file.empty() ? file : MakeStandardFileName(file);
}

void ResourceObject::FreeResource()
{
    // Freeing may make a queued section unfinished again: let the loader look.
    if (ResourceManager* manager = ResourceManager::g_Instance)
        manager->Resume();
    m_Loaded = false;
    // The sound and music loads set an error but don't clear one, so an old code would otherwise
    // survive a later good load.
    m_Error = RESOURCEERROR_NONE;
}

bool ResourceObject::Equals(ResourceObject* other)
{
    // Two nameless objects never match, not even an object with itself; the archive type is not
    // compared.
    return other && !m_FileName.empty() && m_FileName == other->m_FileName;
}

std::string ResourceObject::GetErrorMessage() const
{
    switch (GetError()) {
    case RESOURCEERROR_NONE:
        return "None.";
    case RESOURCEERROR_UNSPECIFIED:
        return "Unspecified.";
    case RESOURCEERROR_PREREQUISITES:
        return "Prerequisites not fulfilled.";
    case RESOURCEERROR_FILE_NOT_FOUND:
        return "File not found.";
    case RESOURCEERROR_FILENAME_EMPTY:
        return "Filename is empty.";
    case RESOURCEERROR_INVALID_FORMAT:
        return "Invalid format.";
    case RESOURCEERROR_SUBRESOURCE:
        return "A sub-resource didn't load.";
    case RESOURCEERROR_TOO_BIG:
        return "The file or the dimensions is too big.";
    }
    return "Unknown.";
}

std::string ResourceObject::ToStringForResource() const
{
    std::string text = "\"" + m_FileName + "\"";
    if (IsLoaded())
        text += " Loaded.";
    eResourceError const error = GetError();
    // An attempt that found no file ends the text with: Loaded. Error: File not found. [2]
    if (error != RESOURCEERROR_NONE)
        text += " Error: " + GetErrorMessage() + " [" + std::to_string(error) + "]";
    return text;
}

std::string ResourceObject::ToString() const
{
    return BaseObject::ToString() + ToStringForResource();
}

void ResourceObject::SetFinished()
{
    m_Loaded = true;
}

void ResourceObject::SetError(eResourceError error)
{
    m_Error = error;
}

} // namespace Orv2
