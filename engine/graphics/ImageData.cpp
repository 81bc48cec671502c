/*
 * Does the bookkeeping common to all image data: the constructor enters the object in the image
 * manager's list, the destructor takes it out, and the flushed flag and last-use time tell the
 * manager what to flush.
 */
#include "engine/graphics/ImageData.h"

#include "engine/framework/TaskManager.h"
#include "engine/graphics/ImageManager.h"

namespace Orv2 {

namespace {

float Scale(int size, int textureSize)
{
    // A picture 100 wide in a texture 128 wide gives 0.78125.
    return textureSize > 0 ? static_cast<float>(size) / static_cast<float>(textureSize) : 0.0f;
}

} // namespace

ImageData::ImageData(int width, int height, int textureWidth, int textureHeight, bool managed)
    : m_Managed(managed), m_Width(width), m_Height(height), m_TextureWidth(textureWidth),
      m_TextureHeight(textureHeight), m_UScale(Scale(width, textureWidth)),
      m_VScale(Scale(height, textureHeight))
{
    if (ImageManager* const manager = ImageManager::g_Instance)
        manager->AddImageData(this, managed);
    // Without this stamp m_LastUse would stay 0, and the manager's next update could take new
    // unmanaged data for long idle.
    UpdateTime();
}

ImageData::~ImageData()
{
    if (ImageManager* const manager = ImageManager::g_Instance)
        manager->RemoveImageData(this);
}

Interface* ImageData::QueryInterface(RTTI const& record)
{
    if (&record == &Interface::rtti)
        return static_cast<Lockable*>(this);
    return BaseObject::QueryInterface(record);
}

void ImageData::Flush()
{
    m_Flushed = true;
    ForgetLocks();
}

void ImageData::Restore()
{
    m_Flushed = false;
}

void ImageData::UpdateTime()
{
    if (TaskManager* const tasks = TaskManager::g_Instance)
        m_LastUse = tasks->GetCurrentTime();
}

} // namespace Orv2
