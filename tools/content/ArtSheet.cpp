/*
 * Lays equal frames out in a grid, has them painted onto one surface and writes that as a PNG
 * along with its "Image" entry. The constructor fixes the grid; Write checks it against the
 * texture limit, then draws, registers and saves.
 */
#include "tools/content/ArtSheet.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"
#include "tools/content/PngEncoder.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/XmlElement.h"

#include <algorithm>
#include <cctype>

namespace Varnel5Content {

ArtSheet::ArtSheet(std::string name, int width, int height, int frames)
    : m_Name(std::move(name)), m_Width(std::max(width, 1)), m_Height(std::max(height, 1)),
      m_Frames(std::max(frames, 1))
{
    // Only the width shapes the grid: ten frames 300 wide fit three to a row, giving 4 rows and 3
    // columns. The height is checked in Write.
    FrameSheet const sheet = LayOutFrames(m_Width, m_Frames, MAX_SIDE);
    m_Rows = sheet.rows;
    m_Columns = sheet.columns;
}

bool ArtSheet::Write(ContentContext const& context, ResourceIndex& resources, std::string const& section,
                     std::string const& folder, FramePainter const& paint) const
{
    if (m_Width * m_Columns > MAX_SIDE || m_Height * m_Rows > MAX_SIDE) {
        context.Log() << "content: the picture " << m_Name << " is larger than a texture may be\n";
        return false;
    }
    CairoSurfacePtr const surface = DrawFrames(m_Width, m_Height, m_Frames, {m_Columns, m_Rows}, paint);
    std::string file = folder + "/" + m_Name + ".png";
    // Lowers the folder too, not just the name.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    XmlElement entry("Image", m_Name);
    entry.Set("file", file);
    if (m_Rows == 1) {
        entry.Set("columncount", m_Frames);
    } else {
        entry.Set("columncount", m_Columns).Set("framecount", m_Frames).Set("rowcount", m_Rows);
    }
    // Registering before writing means a duplicate name can't overwrite the earlier picture's
    // file.
    if (!resources.Add(section, entry)) {
        context.Log() << "content: the picture " << m_Name << " is named twice in " << section << '\n';
        return false;
    }
    return context.WriteFile(file, PngEncoder::Surface(surface.get()));
}

} // namespace Varnel5Content
