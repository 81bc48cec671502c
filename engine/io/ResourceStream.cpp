/*
 * Prepares a piece of music for streaming. OnData builds the object from a node of type "Stream";
 * Load makes a SoundStream, hands it the file name, volume and pan, and parses the optional sync
 * points. A missing music file or sync points that don't parse set an error, but the attempt still
 * finishes and a stream object exists.
 */
#include "engine/io/ResourceStream.h"

#include "engine/io/AbstractProperty.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Stream", &ResourceStream::OnData);

constexpr int LOAD_UNITS = 80;

} // namespace

// The base has taken "file" and "archive"; this class's SetProperties hides the base's and adds
// the music's own values.
ResourceStream::ResourceStream(AbstractProperty* node) : ResourceObject(node)
{
    if (node)
        SetProperties(node->ToNode());
}

ResourceStream::ResourceStream(std::string const& file, std::string const& syncPointsFile)
    : ResourceObject(file), m_SyncPointsFile(syncPointsFile)
{
    SetUnits(LOAD_UNITS);
}

BaseObject* ResourceStream::OnData(AbstractProperty* node)
{
    return new ResourceStream(node);
}

void ResourceStream::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_SYNCPOINTS_FILE))
        m_SyncPointsFile = node->GetPropString(PROP_SYNCPOINTS_FILE);
    if (node->HasProperty(PROP_VOLUME))
        m_Volume = node->GetValue(PROP_VOLUME)->ToFloat();
    if (node->HasProperty(PROP_PANNING))
        m_Panning = node->GetValue(PROP_PANNING)->ToFloat();
}

void ResourceStream::Load()
{
    m_Resource = new SoundStream();
    std::string const& file = GetFileName();
    // The empty name is ruled out first: joined to the working path it would test the folder
    // itself.
    if (!file.empty() && FileExists(GetWorkPath() + "/" + file)) {
        m_Resource->SetFile(file);
        m_Resource->SetVolumeFactor(m_Volume);
        m_Resource->SetPan(m_Panning);
        // A store like any other: loose, in the archive or enciphered. One that is
        // named but missing is ignored.
        if (!m_SyncPointsFile.empty() &&
            FileArchive::DataFileExists(m_SyncPointsFile, BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT))) {
            m_Resource->SetSyncFile(m_SyncPointsFile);
            // The sync file must be named before it is parsed. A failed parse sets the error, yet
            // the stream keeps its music file, volume and pan.
            if (!m_Resource->ParseSyncPoints())
                SetError(RESOURCEERROR_SUBRESOURCE);
        }
    } else {
        SetError(RESOURCEERROR_FILE_NOT_FOUND);
    }
    SetFinished();
}

void ResourceStream::FreeResource()
{
    ResourceObject::FreeResource();
    m_Resource = nullptr;
}

std::string ResourceStream::ToString() const
{
    return ResourceObject::ToString() + "Object: " + (m_Resource.IsNull() ? "NULL" : "not 0") + "; SyncPoints: \"" +
           m_SyncPointsFile + "\"";
}

} // namespace Orv2
