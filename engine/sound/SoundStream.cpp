/*
 * Closes the kit stream it holds and fills the list of sync points of a piece of music from a
 * property file, writing debug output when the file does not load or a position is negative.
 */
#include "engine/sound/SoundStream.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/sound/SoundManager.h"

namespace Orv2 {

SoundStream::SoundStream(iSoundKit::Stream handle) : m_Handle(handle)
{
}

SoundStream::~SoundStream()
{
    if (IsOpen())
        SoundManager::GetKit().StreamClose(m_Handle);
}

bool SoundStream::ParseSyncPoints()
{
    SmartPtr<PropertyStore> const store(new PropertyStore);
    if (!store->Load(m_SyncFile)) {
        Platform::OutputDebugStringFormat("The sync-point file '%s' does not load.\n", m_SyncFile.c_str());
        store->Clear();
        return false;
    }
    if (store->HasProperty(PROP_VEC_SYNC_POINTS)) {
        for (auto const& element : store->GetVector(PROP_VEC_SYNC_POINTS)->GetElements()) {
            PropertyNode const* const node = element->IsNode() ? element->ToNode() : nullptr;
            if (!node || !node->HasProperty(PROP_VALUE))
                continue;
            // Tested while still signed: converted to unsigned, -1 would turn into a huge position
            // instead of an invalid one.
            int const position = node->GetValue(PROP_VALUE)->ToInt();
            if (position < 0) {
                Platform::OutputDebugStringFormat("The sync point %d of '%s' lies before the start; it is skipped.\n",
                                                  position, m_SyncFile.c_str());
                continue;
            }
            // Points keep the order of the file and join those already held, so parsing the same
            // file twice lists each point twice.
            m_SyncPoints.push_back(static_cast<unsigned int>(position));
        }
    }
    store->Clear();
    return true;
}

} // namespace Orv2
