#pragma once

#include "engine/io/iImageLoader.h"

#include <string>

namespace Orv2 {

/// The JPEG loader. Grey pictures are converted to RGB by libjpeg; pictures
/// that do not decode to three bytes per pixel (CMYK) are refused. A picture
/// whose data ends early decodes up to that point, as if its end marker followed.
class ImageLoaderJPG : public iImageLoader {
public:
    ImageLoaderJPG() = default;

    /// The lower-cased extension contains "jpg" or "jpeg".
    bool HandlesExtension(std::string const& file) const override;
    bool GetImageDimensions(int& width, int& height) override;
    bool Load() override;
    /// Reads the file through the data archive: FF D8 with "JFIF" at byte 6, or
    /// "Exif" at byte 6.
    bool CheckValidFile(std::string const& file) const override;
};

} // namespace Orv2
