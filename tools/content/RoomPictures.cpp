/*
 * Finds each story location's room picture by following ids through two generated XML texts,
 * decodes it, halves it and pairs it with the name from the location's recipe. Load reads both
 * texts once and shares them with the tasks, each of which fills one index of the member vectors.
 * A failed lookup or decoding leaves an empty string or picture, which Load turns into a logged
 * failure at the end. The accessors index those vectors, so Load has to succeed first.
 */
#include "tools/content/RoomPictures.h"

#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/Locations.h"
#include "tools/content/TaskPool.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace Varnel5Content {

namespace {

struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};

// A file that can't be opened gives an empty text; the id searches then find nothing and Load
// reports the location.
std::string ReadOut(ContentContext const& context, std::string const& relative)
{
    std::ifstream in(context.OutDir() / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// The value of the first attribute `key` after `from` in an XML text; empty when none.
std::string AttributeAfter(std::string const& text, std::size_t from, std::string const& key)
{
    // The leading space and the quote keep a key from matching the tail of a longer one: "file"
    // isn't found inside "profile".
    std::string const opening = " " + key + "=\"";
    std::size_t const start = from == std::string::npos ? from : text.find(opening, from);
    if (start == std::string::npos)
        return std::string();
    std::size_t const end = text.find('"', start + opening.size());
    return end == std::string::npos ? std::string() : text.substr(start + opening.size(), end - start - opening.size());
}

/// The file of the picture that the location's scene shows first: its room.
std::string RoomFile(std::string const& scenes, std::string const& sections, std::string const& id)
{
    // The scene names an image id, and the sections text maps that id to a file. The closing quote
    // in the search keeps an id "room1" from matching "room10".
    std::string const image = AttributeAfter(scenes, scenes.find("<SceneGame id=\"" + id + "\""), "image");
    if (image.empty())
        return std::string();
    return AttributeAfter(sections, sections.find("<Image id=\"" + image + "\""), "file");
}

/// An opaque picture read from a PNG or JPEG file.
Picture Decode(std::string const& path)
{
    GError* error = nullptr;
    std::unique_ptr<GdkPixbuf, PixbufUnref> const pixbuf(gdk_pixbuf_new_from_file(path.c_str(), &error));
    if (error)
        g_error_free(error);
    // The loop below reads one byte for each channel, so other depths are refused.
    if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8)
        return Picture();
    int const width = gdk_pixbuf_get_width(pixbuf.get()), height = gdk_pixbuf_get_height(pixbuf.get());
    int const channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    int const stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    guchar const* const pixels = gdk_pixbuf_read_pixels(pixbuf.get());
    Picture picture(width, height);
    // Cairo needs a flush before its pixels are written directly and a dirty mark afterwards, or
    // it may go on using stale contents.
    cairo_surface_flush(picture.Surface());
    unsigned char* const data = cairo_image_surface_get_data(picture.Surface());
    int const target = cairo_image_surface_get_stride(picture.Surface());
    for (int y = 0; y < height; ++y) {
        auto* const row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * target);
        for (int x = 0; x < width; ++x) {
            // Rows may be padded, hence the stride; a fourth channel is skipped. Bytes 12, 34, 56
            // (hex) become FF123456.
            guchar const* const p = pixels + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
            row[x] = 0xFF000000u | (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) |
                     p[2];
        }
    }
    cairo_surface_mark_dirty(picture.Surface());
    return picture;
}

std::string LocationName(ContentContext const& context, std::string const& id)
{
    InputTable recipe;
    if (!recipe.Load(context, "locations/" + LocationFileName(id) + ".txt"))
        return std::string();
    for (auto const& row : recipe.Rows()) {
        if (row.fields.size() == 2 && row.fields[0] == "name")
            return row.fields[1];
    }
    return std::string();
}

} // namespace

bool RoomPictures::Load(ContentContext const& context)
{
    std::string const scenes = ReadOut(context, LOCATION_STORE);
    std::string const sections = ReadOut(context, LOCATION_SECTIONS);
    m_Rooms.clear();
    m_HalfRooms.clear();
    m_Names.clear();
    // Sized before the tasks start, so that each writes its own slot and no vector reallocates
    // meanwhile.
    m_Rooms.resize(STORY_LOCATION_COUNT);
    m_HalfRooms.resize(STORY_LOCATION_COUNT);
    m_Names.resize(STORY_LOCATION_COUNT);
    context.Tasks().ForEach(STORY_LOCATION_COUNT, [this, &context, &scenes, &sections](std::size_t i) {
        std::string const file = RoomFile(scenes, sections, STORY_LOCATIONS[i]);
        Picture room = file.empty() ? Picture() : Decode((context.OutDir() / file).string());
        // Must come before the move below empties the room. A room of 1024 by 768 asks for 512.
        if (!room.IsEmpty())
            m_HalfRooms[i] = room.ScaledTo(std::max(room.Width(), room.Height()) / 2);
        m_Rooms[i] = std::move(room);
        m_Names[i] = LocationName(context, STORY_LOCATIONS[i]);
        return true;
    });
    for (std::size_t i = 0; i < m_Rooms.size(); ++i) {
        if (m_Rooms[i].IsEmpty() || m_Names[i].empty()) {
            context.Log() << "content: can't read the room or the name of the location " << STORY_LOCATIONS[i] << '\n';
            return false;
        }
    }
    return true;
}

} // namespace Varnel5Content
