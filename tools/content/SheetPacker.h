#pragma once
// Packs item pictures into sheets the engine can load as one texture each (at most
// 1024 pixels a side) and describes them in the engine's image description form: one
// named image per picture, cut out of the sheet by its rectangle.

#include "tools/content/Picture.h"

#include <string>
#include <vector>

namespace Varnel5Content {

class SheetPacker {
public:
    static constexpr int MAX_SIDE = 1024;
    /// Transparent pixels between pictures, so that filtering never blends neighbours.
    static constexpr int GAP = 2;

    struct Placement {
        std::string name;
        int sheet = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Sheet {
        int width = 0;
        int height = 0;
    };

    /// Adds a picture under a name unique among the packer's pictures. The packer keeps
    /// a reference to the picture, which must outlive it.
    void Add(std::string const& name, Picture const& picture);
    /// Places every picture; false when one is larger than a sheet.
    bool Pack();

    std::vector<Sheet> const& Sheets() const { return m_Sheets; }
    std::vector<Placement> const& Placements() const { return m_Placements; }
    /// Null when no picture has that name.
    Placement const* Find(std::string const& name) const;

    Picture ComposeSheet(int sheet) const;
    /// The image description of a sheet whose picture file is `pictureFile` (a name
    /// relative to the description's folder).
    std::string Describe(int sheet, std::string const& pictureFile) const;

private:
    struct Entry {
        std::string name;
        Picture const* picture;
    };
    std::vector<Entry> m_Entries;
    std::vector<Sheet> m_Sheets;
    std::vector<Placement> m_Placements;
};

} // namespace Varnel5Content
