#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/iInstance.h"
#include "engine/framework/iTask.h"

#include <cstdint>
#include <mutex>

namespace Orv2 {

class ImageData;

/// Keeps every image data in a managed or an unmanaged list (no references)
/// and, each frame, flushes unmanaged data that has not been drawn for more
/// than FLUSH_DELAY ms. Image data is made on the loading thread as well, so
/// the lists are guarded; only the main thread flushes.
class ImageManager : public iTask, public iInstance<ImageManager> {
    ORV_RTTI("ImageManager", &iTask::rtti)
public:
    static constexpr std::int64_t FLUSH_DELAY = 500;

    ImageManager() = default;
    ~ImageManager() override;
    ImageManager(ImageManager const&) = delete;
    ImageManager& operator=(ImageManager const&) = delete;

    void AddImageData(ImageData* data, bool managed);
    /// Removes the first occurrence, looking in the managed list first.
    void RemoveImageData(ImageData* data);

    void OnUpdate(int ms) override;
    /// Flushes every unmanaged entry.
    void Flush();
    /// Restores every unmanaged entry.
    void Restore();

    int GetManagedCount() const;
    int GetUnmanagedCount() const;
    bool Contains(ImageData const* data) const;

private:
    OrvVector<ImageData*> m_Managed;
    OrvVector<ImageData*> m_Unmanaged;
    mutable std::recursive_mutex m_Mutex;
};

} // namespace Orv2
