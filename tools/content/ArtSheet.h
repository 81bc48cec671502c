#pragma once
// One named picture of equal frames, drawn frame by frame with cairo and written as a PNG
// with its "Image" entry in a resource section. The frames lie side by side, in as few
// rows as a texture's side allows, the columns spread evenly over the rows (the engine
// cuts a sheet with a row count into ceil(frames / rows) columns).

#include <cairo.h>

#include <functional>
#include <string>

namespace Varnel5Content {

class ContentContext;
class ResourceIndex;

class ArtSheet {
public:
    /// The frame's index, then cairo at the frame's top-left corner, clipped to it.
    using FramePainter = std::function<void(cairo_t*, int)>;

    static constexpr int MAX_SIDE = 1024;

    ArtSheet(std::string name, int width, int height, int frames);

    /// Draws the frames into `folder`/<name in lower case>.png and names the picture in the
    /// section; false, logged, when the picture would be larger than a texture or the name
    /// is taken in that section.
    bool Write(ContentContext const& context, ResourceIndex& resources, std::string const& section,
               std::string const& folder, FramePainter const& paint) const;

    int Rows() const { return m_Rows; }
    int Columns() const { return m_Columns; }

private:
    std::string m_Name;
    int m_Width;
    int m_Height;
    int m_Frames;
    int m_Rows;
    int m_Columns;
};

} // namespace Varnel5Content
