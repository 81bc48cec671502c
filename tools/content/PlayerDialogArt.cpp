#include "tools/content/PlayerDialogArt.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"
#include "tools/content/PngEncoder.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/XmlElement.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

namespace Varnel5Content {

namespace {

char const SECTION[] = "default";
// The widest texture a picture may need.
int const MAX_SHEET = 1024;

struct Colour {
    double r, g, b;
};

// The interface's palette (input/interface.txt): paper, edge, lit and the disabled grey.
Colour const PAPER{0.969, 0.929, 0.827};
Colour const EDGE{0.306, 0.173, 0.071};
Colour const LIT{0.863, 0.604, 0.282};
Colour const GREY{0.612, 0.588, 0.557};

void Paint(cairo_t* cr, Colour const& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

Colour Mix(Colour const& a, Colour const& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Picture {
    char const* name;
    int width;
    int height;
    int frames;
    std::function<void(cairo_t*, int)> draw;
};

/// The frames in as few rows as a texture's width allows, and the picture's "Image" entry.
bool Write(ContentContext const& context, ResourceIndex& resources, Picture const& picture)
{
    FrameSheet const sheet = LayOutFrames(picture.width, picture.frames, MAX_SHEET);
    int const columns = sheet.columns, rows = sheet.rows;
    CairoSurfacePtr const surface = DrawFrames(picture.width, picture.height, picture.frames, sheet, picture.draw);
    std::string file = std::string("interface/") + picture.name + ".png";
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    XmlElement entry("Image", picture.name);
    entry.Set("file", file).Set("columncount", columns);
    if (rows > 1)
        entry.Set("rowcount", rows).Set("framecount", picture.frames);
    if (!resources.Add(SECTION, entry)) {
        context.Log() << "content: the picture " << picture.name << " is named twice\n";
        return false;
    }
    return context.WriteFile(file, PngEncoder::Surface(surface.get()));
}

/// A name line: frames 0 to 2 free (normal, lit, pressed), 3 to 5 the current player's
/// line, which the engine also shows for a disabled free line.
void DrawLine(cairo_t* cr, int frame, double w, double h)
{
    bool const current = frame >= 3;
    int const state = frame % 3;
    Colour fill = current ? LIT : PAPER;
    if (!current && state == 1)
        fill = Mix(PAPER, LIT, 0.25);
    if (state == 2)
        fill = Mix(fill, EDGE, 0.12);
    RoundedRect(cr, 2, 2, w - 4, h - 4, 8);
    Paint(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    Paint(cr, current ? EDGE : Mix(EDGE, PAPER, 0.45));
    cairo_stroke(cr);
    if (current) {
        // A small marker before the name tells the current player at a glance.
        cairo_arc(cr, 18, h / 2, 5, 0, 6.2831853);
        Paint(cr, EDGE);
        cairo_fill(cr);
    }
}

void DrawField(cairo_t* cr, double w, double h)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
    Paint(cr, Mix(PAPER, Colour{1, 1, 1}, 0.5));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    Paint(cr, EDGE);
    cairo_stroke(cr);
    // The shadow of the sunken edge along the top.
    cairo_move_to(cr, 7, 4);
    cairo_line_to(cr, w - 7, 4);
    cairo_set_line_width(cr, 2);
    Paint(cr, GREY, 0.6);
    cairo_stroke(cr);
}

} // namespace

bool GeneratePlayerDialogArt(ContentContext const& context, ResourceIndex& resources)
{
    Picture const pictures[] = {
        {"PLAYER_LINE", 320, 40, 6, [](cairo_t* cr, int frame) { DrawLine(cr, frame, 320, 40); }},
        {"INPUT_FIELD", 320, 44, 1, [](cairo_t* cr, int) { DrawField(cr, 320, 44); }},
        {"INPUT_CURSOR", 2, 22, 1,
         [](cairo_t* cr, int) {
             cairo_rectangle(cr, 0, 0, 2, 22);
             Paint(cr, EDGE);
             cairo_fill(cr);
         }},
    };
    bool ok = true;
    for (Picture const& picture : pictures)
        ok = Write(context, resources, picture) && ok;
    return ok;
}

} // namespace Varnel5Content
