#pragma once

#include "engine/graphics/MaskData.h"
#include "engine/io/iImageLoader.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Orv2 {

/// The PNG loader. Grey, palette, RGB and RGBA pictures of 8 bits per channel
/// convert as they are; other layouts are first brought to one of these (16-bit
/// channels cut to 8, fewer than 8 bits widened, grey with alpha made RGBA).
/// A palette's transparency is not applied.
class ImageLoaderPNG : public iImageLoader {
public:
    ImageLoaderPNG() = default;

    /// Whether the first four bytes are those of the PNG signature.
    static bool FileIsPng(unsigned char const* bytes, std::size_t size);

    /// The lower-cased extension contains "png".
    bool HandlesExtension(std::string const& file) const override;
    bool GetImageDimensions(int& width, int& height) override;
    bool Load() override;
    /// Reads the file through the data archive and tests its signature.
    bool CheckValidFile(std::string const& file) const override;

    /// The mask of a PNG file read through the data archive; null when the file
    /// cannot be read. Otherwise as LoadMaskFromMemory.
    static std::unique_ptr<MaskData> LoadMask(std::string const& file, eMaskType type);
    /// The mask of a whole PNG picture held in memory: for alpha and bit masks
    /// one byte per pixel (grey, alpha, or the red of colour and palette pixels),
    /// for colour tables one opaque or translucent ARGB value per pixel. Null for
    /// another type, or when the bytes are not a PNG picture that decodes within
    /// the size rules.
    static std::unique_ptr<MaskData> LoadMaskFromMemory(unsigned char const* bytes, std::size_t length,
                                                        eMaskType type);
};

} // namespace Orv2
