/*
 * Gathers the PNG files of four generated folders, sorts them by path and draws them on one cairo
 * surface in a grid of six columns, with each file name under its cell. A picture that can't be
 * read leaves its cell blank except for the name, is logged and turns the result false, but the
 * rest of the sheet is still drawn and written. The finished surface is encoded in memory and then
 * written to the given path.
 */
#include "tools/content/ContactSheet.h"

#include "tools/content/CaptionFont.h"
#include "tools/content/ContentContext.h"
#include "tools/content/PngEncoder.h"

#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Varnel5Content {

namespace {

int const CELL_WIDTH = 200;
int const CELL_HEIGHT = 150;
int const CAPTION_HEIGHT = 18;
int const COLUMNS = 6;
char const* const FOLDERS[] = {"interface", "fonts", "round", "blitz"};

// Looks only at the folders' own entries, not at subfolders. Passing an error code makes a missing
// folder yield an empty iteration instead of an exception, so a partly generated data folder still
// gets a sheet.
std::vector<std::filesystem::path> Pictures(std::filesystem::path const& out)
{
    std::vector<std::filesystem::path> pictures;
    for (char const* folder : FOLDERS) {
        std::error_code error;
        for (auto const& entry : std::filesystem::directory_iterator(out / folder, error)) {
            if (entry.path().extension() == ".png") {
                pictures.push_back(entry.path());
            }
        }
    }
    // Directory iteration has no fixed order, so sorting is what keeps a picture in a predictable
    // cell.
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

} // namespace

bool WriteContactSheet(ContentContext const& context, std::filesystem::path const& file)
{
    std::vector<std::filesystem::path> const pictures = Pictures(context.OutDir());
    // Rounds up: 13 pictures give (13 + 5) / 6 = 3 rows. At least one row is kept so that the
    // surface has a height even with no pictures.
    int const rows = std::max(1, static_cast<int>((pictures.size() + COLUMNS - 1) / COLUMNS));
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> const sheet(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, COLUMNS * CELL_WIDTH, rows * (CELL_HEIGHT + CAPTION_HEIGHT)),
        &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> const drawing(cairo_create(sheet.get()), &cairo_destroy);
    cairo_t* const cr = drawing.get();
    CaptionFont const font;
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.6);
    cairo_paint(cr);
    bool ok = true;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        double const x = static_cast<double>(i % COLUMNS) * CELL_WIDTH;
        double const y = static_cast<double>(i / COLUMNS) * (CELL_HEIGHT + CAPTION_HEIGHT);
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> const picture(
            cairo_image_surface_create_from_png(pictures[i].c_str()), &cairo_surface_destroy);
        if (cairo_surface_status(picture.get()) == CAIRO_STATUS_SUCCESS) {
            // Keeps the proportions and leaves 4 pixels on each side. A picture of 384 by 142 gets
            // min(1, 192 / 384, 142 / 142) = 0.5, while a small one stays at its own size because
            // of the 1.0.
            double const scale = std::min({1.0, (CELL_WIDTH - 8.0) / cairo_image_surface_get_width(picture.get()),
                                           (CELL_HEIGHT - 8.0) / cairo_image_surface_get_height(picture.get())});
            // The translation and scale must be undone before the caption, which is placed in
            // sheet coordinates.
            cairo_save(cr);
            cairo_translate(cr, x + 4, y + 4);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, picture.get(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            context.Log() << "content: can't read " << pictures[i] << " for the contact sheet\n";
            ok = false;
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_face(cr, font.Face());
        cairo_set_font_size(cr, 11);
        cairo_move_to(cr, x + 4, y + CELL_HEIGHT + 12);
        cairo_show_text(cr, pictures[i].filename().c_str());
    }
    std::string const bytes = PngEncoder::Surface(sheet.get());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out || bytes.empty()) {
        context.Log() << "content: can't write the contact sheet " << file << '\n';
        return false;
    }
    context.Log() << "content: contact sheet of " << pictures.size() << " pictures in " << file << '\n';
    return ok;
}

} // namespace Varnel5Content
