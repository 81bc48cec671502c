/*
 * Loads a sound effect from a data file and keeps it with its volume, panning and pitch. The
 * object factory builds one from a node of type "Sound" through OnData; Load then creates the
 * Sound, checks that the file exists and reads the sample. Errors go into the base's error code,
 * and the attempt is marked finished either way.
 */
#include "engine/io/ResourceSound.h"

#include "engine/io/AbstractProperty.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/sound/iSoundKit.h"

#include <cstdio>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Sound", &ResourceSound::OnData);

constexpr int LOAD_UNITS = 80;

// Without a data archive in force, data files are loose and plain whatever the
// resource says; the existence test must look where the read will.
BitFlags_t<eArchiveType> ReadType(BitFlags_t<eArchiveType> const& own)
{
    return FileArchive::g_CurrentArchiveType != 0 ? own : BitFlags_t<eArchiveType>(ARCHIVETYPE_CURRENT);
}

} // namespace

// The base constructor has read "file" and "archive" through its own SetProperties; the one here
// hides it and reads just the sound's three values, so both must run.
ResourceSound::ResourceSound(AbstractProperty* node) : ResourceObject(node)
{
    if (node)
        SetProperties(node->ToNode());
}

ResourceSound::ResourceSound(std::string const& file, float volume, float panning, float pitch)
    : ResourceObject(file), m_Volume(volume), m_Panning(panning), m_Pitch(pitch)
{
    SetUnits(LOAD_UNITS);
}

BaseObject* ResourceSound::OnData(AbstractProperty* node)
{
    return new ResourceSound(node);
}

void ResourceSound::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_VOLUME))
        m_Volume = node->GetValue(PROP_VOLUME)->ToFloat();
    if (node->HasProperty(PROP_PANNING))
        m_Panning = node->GetValue(PROP_PANNING)->ToFloat();
    if (node->HasProperty(PROP_PITCH))
        m_Pitch = node->GetValue(PROP_PITCH)->ToFloat();
}

void ResourceSound::Load()
{
    m_Resource = new Sound(m_Volume, m_Panning, m_Pitch);
    BitFlags_t<eArchiveType> const type = ReadType(GetArchiveType());
    // Tested apart from the reading so that a missing file gets its own code; a non-zero answer
    // from LoadSample ends as unspecified.
    if (!FileArchive::DataFileExists(GetFileName(), type))
        SetError(RESOURCEERROR_FILE_NOT_FOUND);
    else if (m_Resource->LoadSample(GetFileName(), type, iSoundKit::MODE_PLAIN) != 0)
        SetError(RESOURCEERROR_UNSPECIFIED);
    SetFinished();
}

void ResourceSound::FreeResource()
{
    ResourceObject::FreeResource();
    m_Resource = nullptr;
}

std::string ResourceSound::ToString() const
{
    char length[32] = "NULL";
    if (!m_Resource.IsNull())
        std::snprintf(length, sizeof length, "%u ms", m_Resource->GetLength());
    char volume[32];
    // Cut to the buffer, so a huge factor can't overrun it. One decimal is kept: 0.52 shows as
    // 0.5.
    std::snprintf(volume, sizeof volume, "%.1f", m_Volume);
    return ResourceObject::ToString() + "Object: " + length + "; Volume: " + volume + "; ";
}

} // namespace Orv2
