/*
 * Tracks image data by plain pointer in two lists and flushes unmanaged entries that have been
 * idle too long. Image data enters itself on construction and leaves on destruction, and one mutex
 * guards both lists. OnUpdate goes by idle time, while Flush and Restore treat the whole unmanaged
 * list.
 */
#include "engine/graphics/ImageManager.h"

#include "engine/framework/TaskManager.h"
#include "engine/graphics/ImageData.h"

namespace Orv2 {

ImageManager::~ImageManager()
{
    Flush();
}

void ImageManager::AddImageData(ImageData* data, bool managed)
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    (managed ? m_Managed : m_Unmanaged).push_back(data);
}

void ImageManager::RemoveImageData(ImageData* data)
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    if (m_Managed.contains(data))
        m_Managed.remove(data);
    else
        m_Unmanaged.remove(data);
}

void ImageManager::OnUpdate(int)
{
    TaskManager const* const tasks = TaskManager::g_Instance;
    if (!tasks)
        return;
    // Frame times come from a 32-bit millisecond clock: compare them modulo 2^32
    // so that a wrap does not keep data from ever being flushed.
    auto const now = static_cast<std::uint32_t>(tasks->GetCurrentTime());
    // Held for the whole loop, so that the loading thread cannot change the list during the
    // iteration.
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    for (ImageData* const data : m_Unmanaged) {
        if (data->IsFlushed())
            continue;
        // Unsigned subtraction survives the wrap: last use 0xFFFFFF00 and now 0x00000200 give
        // 0x300, or 768 ms, and the data is flushed. Exactly 500 ms is not yet enough.
        std::uint32_t const idle = now - static_cast<std::uint32_t>(data->GetLastUse());
        if (idle > static_cast<std::uint32_t>(FLUSH_DELAY))
            data->Flush();
    }
}

void ImageManager::Flush()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    for (ImageData* const data : m_Unmanaged)
        data->Flush();
}

void ImageManager::Restore()
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    for (ImageData* const data : m_Unmanaged)
        data->Restore();
}

int ImageManager::GetManagedCount() const
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    return m_Managed.size();
}

int ImageManager::GetUnmanagedCount() const
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    return m_Unmanaged.size();
}

bool ImageManager::Contains(ImageData const* data) const
{
    std::lock_guard<std::recursive_mutex> const lock(m_Mutex);
    // The cast only matches the lists' element type; nothing is written through the pointer.
    ImageData* const key = const_cast<ImageData*>(data);
    return m_Managed.contains(key) || m_Unmanaged.contains(key);
}

} // namespace Orv2
