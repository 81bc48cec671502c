#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/Lockable.h"

#include <cstdint>

namespace Orv2 {

/// The store behind every picture: a pixel buffer of 0xAARRGGBB words the size
/// of the texture, row by row from the top, with the picture in its top-left
/// corner, plus the flags that tell the renderer how to draw it. Managed data
/// is the truth its texture is made from; unmanaged data is also a render
/// target. Image data registers with the image manager while one exists.
class ImageData : public BaseObject, public Lockable {
    ORV_RTTI("ImageData", &BaseObject::rtti, &Lockable::rtti)
public:
    ImageData(int width, int height, int textureWidth, int textureHeight, bool managed);
    ~ImageData() override;
    ImageData(ImageData const&) = delete;
    ImageData& operator=(ImageData const&) = delete;

    BaseObject* QueryBaseObject() override { return this; }
    /// The lock part for the Interface record; unmanaged data answers the
    /// iRenderTarget record with its render-target part.
    Interface* QueryInterface(RTTI const& record) override;

    /// Marks the data flushed and forgets outstanding locks; nothing is released
    /// on a device that keeps its surfaces.
    virtual void Flush();
    virtual void Restore();
    /// The pixel buffer, or null before it exists.
    virtual unsigned int* GetPixelData() const = 0;
    virtual bool ClearPixelData() { return true; }
    /// Makes now, on the main thread with the renderer's context current, what the data's
    /// first draw would make (a texture from the buffer), so that a picture known to be
    /// shown soon costs its upload on a loading frame rather than on the frame it appears.
    virtual void PrepareTexture() {}

    /// The address of pixel (x, y) of the buffer; null outside the buffer.
    template <class T>
    T* GetPixelData(int x, int y) const
    {
        unsigned int* const pixels = GetPixelData();
        if (!pixels || x < 0 || y < 0 || x >= m_TextureWidth || y >= m_TextureHeight)
            return nullptr;
        unsigned char* const bytes = reinterpret_cast<unsigned char*>(pixels);
        return reinterpret_cast<T*>(bytes + static_cast<std::ptrdiff_t>(y) * m_Pitch +
                                    static_cast<std::ptrdiff_t>(x) * m_BytesPerPixel);
    }

    /// Last use := the task manager's frame time, when a task manager exists.
    void UpdateTime();

    int GetPitch() const { return m_Pitch; }
    int GetBytesPerPixel() const { return m_BytesPerPixel; }
    bool IsManaged() const { return m_Managed; }
    bool IsFlushed() const { return m_Flushed; }
    bool IsAltered() const { return m_Altered; }
    void SetAltered(bool altered) { m_Altered = altered; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    /// The part of the texture's width and height the picture covers.
    float GetUScale() const { return m_UScale; }
    float GetVScale() const { return m_VScale; }
    bool HasAlpha() const { return m_Alpha; }
    void SetAlpha(bool alpha) { m_Alpha = alpha; }
    /// Only the alpha is drawn; the colour comes from the vertices.
    bool IsMaskOnly() const { return m_MaskOnly; }
    void SetMaskOnly(bool maskOnly) { m_MaskOnly = maskOnly; }
    std::int64_t GetLastUse() const { return m_LastUse; }

protected:
    /// Called by the class that owns the buffer once it exists.
    void SetPitch(int pitch) { m_Pitch = pitch; }

private:
    int m_Pitch = 0;
    int m_BytesPerPixel = 4;
    bool m_Managed;
    bool m_Flushed = false;
    bool m_Altered = false;
    int m_Width;
    int m_Height;
    int m_TextureWidth;
    int m_TextureHeight;
    float m_UScale;
    float m_VScale;
    bool m_Alpha = true;
    bool m_MaskOnly = false;
    std::int64_t m_LastUse = 0;
};

} // namespace Orv2
