#include "tools/content/BlitzArt.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/ArtTable.h"
#include "tools/content/CairoShapes.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Licences.h"
#include "tools/content/PictureKit.h"
#include "tools/content/RoomPictures.h"
#include "tools/content/TaskPool.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace Varnel5Content {

namespace {

using namespace Kit;
using Row = ArtTable::Row;

double const PI = 3.14159265358979323846;
char const FOLDER[] = "blitz";

// The main menu's cinema: a plum wall, red velvet, brass, and cream tickets in red ink.
Rgba const PLUM_TOP{0.23, 0.12, 0.17, 1};
Rgba const PLUM_BOTTOM{0.11, 0.05, 0.08, 1};
Rgba const VELVET{0.52, 0.07, 0.10, 1};
Rgba const BRASS{0.78, 0.60, 0.27, 1};
Rgba const TICKET{0.96, 0.90, 0.74, 1};
Rgba const INK{0.45, 0.08, 0.10, 1};
Rgba const CREAM{0.98, 0.94, 0.84, 1};
Rgba const GOLD{0.93, 0.76, 0.36, 1};
Rgba const GREY_PAPER{0.72, 0.70, 0.66, 1};
Rgba const GREY_INK{0.48, 0.46, 0.44, 1};

struct Fonts {
    CaptionFont caption;
    CaptionFont title{CaptionFont::TITLE_SOURCE};
};

struct Tools {
    ContentContext const& context;
    RoomPictures const& rooms;
    ResourceIndex& resources;
    Fonts const& fonts;
};

bool Frames(Tools const& tools, Row const& row, std::string const& name, int frames,
            ArtSheet::FramePainter const& paint)
{
    return ArtSheet(name, row.width, row.height, frames)
        .Write(tools.context, tools.resources, row.section, FOLDER, paint);
}

/// A brass frame around a rectangle, with a fine inner line.
void BrassFrame(cairo_t* cr, double x, double y, double w, double h, double width)
{
    RoundedRect(cr, x + width / 2, y + width / 2, w - width, h - width, width);
    LinearSource(cr, x, y, x, y + h, Lighter(BRASS, 0.35), Darker(BRASS, 0.35));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    RoundedRect(cr, x + width + 1.5, y + width + 1.5, w - 2 * width - 3, h - 2 * width - 3, width * 0.6);
    Source(cr, WithAlpha(Darker(BRASS, 0.5), 0.9));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

/// The picture of a room, fitted to cover the rectangle and cut to it.
void RoomIn(cairo_t* cr, Picture const& room, double x, double y, double w, double h)
{
    double const scale = std::max(w / room.Width(), h / room.Height());
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x + (w - room.Width() * scale) / 2, y + (h - room.Height() * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, room.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

/// A ticket's perforations lie this far in from its ends; the caption keeps 3 pixels from each.
double TicketMargin(double h) { return std::max(h * 0.2 + 6, h * 0.45); }
double NotchRadius(double h) { return h * 0.2; }
double LockSize(double h) { return h * 0.36; }
/// Clear paper between a locked level's padlock and its perforation, and the notch.
double const LOCK_GAP = 9, NOTCH_GAP = 2;
/// A level's switch keeps a narrow stub on the left and a wide one on the right, where the
/// padlock of a locked level stands clear of the name and of the notch: the perforations
/// lie this far in from the ends.
double LevelLeftStub(double h) { return 1.5 + NotchRadius(h) + 5; }
double LevelRightStub(double h) { return 1.5 + NotchRadius(h) + NOTCH_GAP + LockSize(h) * 0.8 + LOCK_GAP; }
double TicketRoom(double w, double left, double right) { return w - left - right - 6; }

/// The caption size at which every location's name fits a ticket of that size: a family
/// of tickets shows its names alike.
double NamesSize(Fonts const& fonts, RoomPictures const& rooms, double room, double h)
{
    CairoSurfacePtr const scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    CairoPtr const cr(cairo_create(scratch.get()));
    double size = h * 0.42;
    for (int index = 0; index < rooms.Count(); ++index)
        size = std::min(size, FittedSize(cr.get(), fonts.caption.Face(), rooms.Name(index), size, room));
    return size;
}

/// A ticket with notched ends in one of a button's looks (normal, lit, pressed, disabled);
/// `gilded` draws the ticket of the level shown, in gold. Its perforations lie `leftMargin`
/// and `rightMargin` in from its ends, TicketMargin without.
void Ticket(cairo_t* cr, Fonts const& fonts, std::string const& caption, double w, double h, int state, bool gilded,
            double size = 0, double leftMargin = 0, double rightMargin = 0)
{
    double const notch = NotchRadius(h), sink = state == 2 ? 1.5 : 0;
    Rgba paper = state == 1 ? Lighter(TICKET, 0.45) : state == 2 ? Darker(TICKET, 0.1) : TICKET;
    Rgba ink = INK;
    if (gilded) {
        paper = state == 1 ? Lighter(GOLD, 0.3) : GOLD;
        ink = Darker(INK, 0.2);
    } else if (state == 3) {
        paper = GREY_PAPER;
        ink = GREY_INK;
    }
    auto outline = [&](double dy) {
        double const inset = 1.5;
        cairo_new_path(cr);
        cairo_move_to(cr, inset, inset + dy);
        cairo_line_to(cr, w - inset, inset + dy);
        cairo_arc_negative(cr, w - inset, h / 2 - 1 + dy, notch, -PI / 2, PI / 2);
        cairo_line_to(cr, w - inset, h - 2.5 + dy);
        cairo_line_to(cr, inset, h - 2.5 + dy);
        cairo_arc_negative(cr, inset, h / 2 - 1 + dy, notch, PI / 2, -PI / 2);
        cairo_close_path(cr);
    };
    outline(1.5);
    Source(cr, {0, 0, 0, 0.45});
    cairo_fill(cr);
    outline(sink);
    LinearSource(cr, 0, 0, 0, h, Lighter(paper, 0.2), Darker(paper, 0.1));
    cairo_fill_preserve(cr);
    Source(cr, ink);
    cairo_set_line_width(cr, gilded ? 2.5 : 1.5);
    cairo_stroke(cr);
    double const left = leftMargin > 0 ? leftMargin : TicketMargin(h);
    double const right = rightMargin > 0 ? rightMargin : TicketMargin(h);
    cairo_set_dash(cr, std::array<double, 2>{2.5, 3}.data(), 2, 0);
    for (double x : {left, w - right}) {
        cairo_move_to(cr, x, 4 + sink);
        cairo_line_to(cr, x, h - 6 + sink);
    }
    Source(cr, WithAlpha(ink, 0.7));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (size <= 0)
        size = FittedSize(cr, fonts.caption.Face(), caption, h * 0.42, TicketRoom(w, left, right));
    CentredText(cr, fonts.caption.Face(), caption, size, (left + w - right) / 2, (h - 2) / 2 + size * 0.36 + sink, ink,
                {}, 0);
}

/// A padlock centred on (cx, cy), `size` high.
void Padlock(cairo_t* cr, double cx, double cy, double size)
{
    double const bodyW = size * 0.8, bodyH = size * 0.55, top = cy - size / 2 + size * 0.42;
    cairo_new_path(cr);
    cairo_arc(cr, cx, top, size * 0.26, PI, 2 * PI);
    Source(cr, {0.25, 0.25, 0.27, 1});
    cairo_set_line_width(cr, size * 0.12);
    cairo_stroke(cr);
    RoundedRect(cr, cx - bodyW / 2, top, bodyW, bodyH, size * 0.08);
    LinearSource(cr, 0, top, 0, top + bodyH, Lighter(BRASS, 0.4), Darker(BRASS, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, Darker(BRASS, 0.6));
    cairo_set_line_width(cr, std::max(1.0, size * 0.05));
    cairo_stroke(cr);
    cairo_arc(cr, cx, top + bodyH * 0.42, size * 0.07, 0, 2 * PI);
    cairo_move_to(cr, cx - size * 0.03, top + bodyH * 0.45);
    cairo_line_to(cr, cx - size * 0.05, top + bodyH * 0.8);
    cairo_line_to(cr, cx + size * 0.05, top + bodyH * 0.8);
    cairo_line_to(cr, cx + size * 0.03, top + bodyH * 0.45);
    Source(cr, {0.15, 0.1, 0.05, 1});
    cairo_fill(cr);
}

/// A large board: the plum wall in a brass frame, velvet swags across the top, and the
/// title in gilt letters with a line under it.
bool DrawBoard(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, 1, [&](cairo_t* cr, int) {
        double const w = row.width, h = row.height;
        RoundedRect(cr, 0, 0, w, h, 14);
        LinearSource(cr, 0, 0, 0, h, PLUM_TOP, PLUM_BOTTOM);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1);
        for (double x = 24; x < w - 20; x += 48) {
            cairo_move_to(cr, x, 14);
            cairo_line_to(cr, x, h - 14);
        }
        Source(cr, WithAlpha(Lighter(PLUM_TOP, 0.12), 0.35));
        cairo_stroke(cr);
        // Velvet swags hanging from the top edge.
        int const swags = 6;
        for (int i = 0; i < swags; ++i) {
            double const left = 10 + (w - 20) * i / swags, right = 10 + (w - 20) * (i + 1) / swags;
            cairo_move_to(cr, left, 8);
            cairo_line_to(cr, right, 8);
            cairo_curve_to(cr, right - 10, 30, left + 10, 30, left, 8);
            cairo_close_path(cr);
        }
        LinearSource(cr, 0, 8, 0, 30, Lighter(VELVET, 0.15), Darker(VELVET, 0.5));
        cairo_fill(cr);
        BrassFrame(cr, 0, 0, w, h, 8);
        std::string const title = row.More(0), line = row.More(1);
        CentredText(cr, tools.fonts.title.Face(), title, 46, w / 2, 56, GOLD, {0.1, 0.03, 0.05, 0.9}, 4);
        cairo_move_to(cr, w / 2 - 130, 66);
        cairo_line_to(cr, w / 2 + 130, 66);
        cairo_pattern_t* const fade = cairo_pattern_create_linear(w / 2 - 130, 0, w / 2 + 130, 0);
        for (double const stop : {0.0, 0.5, 1.0})
            cairo_pattern_add_color_stop_rgba(fade, stop, GOLD.r, GOLD.g, GOLD.b, stop == 0.5 ? 1 : 0);
        cairo_set_source(cr, fade);
        cairo_pattern_destroy(fade);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        if (!line.empty()) {
            double const size = FittedSize(cr, tools.fonts.caption.Face(), line, 13, w - 80);
            CentredText(cr, tools.fonts.caption.Face(), line, size, w / 2, 82, CREAM, {}, 0);
        }
    });
}

/// A blitz window: a cream card in a brass frame with a dark well for the room's icon and a
/// row of star sockets.
bool DrawWindow(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, 1, [&](cairo_t* cr, int) {
        double const w = row.width, h = row.height;
        RoundedRect(cr, 2, 3, w - 3, h - 3, 9);
        Source(cr, {0, 0, 0, 0.45});
        cairo_fill(cr);
        RoundedRect(cr, 0, 0, w - 2, h - 2, 9);
        LinearSource(cr, 0, 0, 0, h, Lighter(TICKET, 0.25), Darker(TICKET, 0.12));
        cairo_fill(cr);
        BrassFrame(cr, 0, 0, w - 2, h - 2, 3);
        cairo_rectangle(cr, 6, 21, 148, 48);
        Source(cr, {0.1, 0.05, 0.06, 1});
        cairo_fill(cr);
        cairo_rectangle(cr, 6, 101, 148, 28);
        Source(cr, WithAlpha(Darker(TICKET, 0.25), 0.6));
        cairo_fill(cr);
    });
}

/// The best-time box: frame 0 while the level is locked, frame 1 once it is open; the
/// time is written from x 86.
bool DrawBestTime(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, 2, [&](cairo_t* cr, int frame) {
        double const w = row.width, h = row.height;
        bool const open = frame == 1;
        RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2);
        Source(cr, open ? Rgba{0.16, 0.08, 0.09, 1} : WithAlpha(GREY_INK, 0.55));
        cairo_fill_preserve(cr);
        Source(cr, open ? BRASS : GREY_INK);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Emblem(cr, "watch", 11, h / 2, h * 0.95);
        CentredText(cr, tools.fonts.caption.Face(), row.More(0), h * 0.6, 48, h * 0.72,
                    open ? CREAM : Lighter(GREY_INK, 0.5), {}, 0);
    });
}

/// The rooms' icons in the game's order, then the unknown one: a dark strip under a
/// question mark.
bool DrawIcons(Tools const& tools, Row const& row)
{
    int const count = tools.rooms.Count();
    return Frames(tools, row, row.name, count + 1, [&](cairo_t* cr, int frame) {
        double const w = row.width, h = row.height;
        if (frame < count) {
            RoomIn(cr, tools.rooms.HalfRoom(frame), 0, 0, w, h);
        } else {
            LinearSource(cr, 0, 0, 0, h, {0.2, 0.12, 0.16, 1}, {0.08, 0.04, 0.06, 1});
            cairo_paint(cr);
            CentredText(cr, tools.fonts.title.Face(), "?", h * 0.9, w / 2, h * 0.82, WithAlpha(GOLD, 0.6), {}, 0);
        }
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        Source(cr, {0, 0, 0, 0.6});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

/// A veil over a window's icon with a padlock: the room shows through, but can't be played.
bool DrawLock(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, 1, [&](cairo_t* cr, int) {
        double const w = row.width, h = row.height;
        cairo_rectangle(cr, 0, 0, w, h);
        Source(cr, {0.08, 0.04, 0.06, 0.55});
        cairo_fill(cr);
        Padlock(cr, w / 2, h / 2, h * 0.8);
    });
}

/// A round's star: an empty socket, then bronze, silver and gold.
bool DrawStars(Tools const& tools, Row const& row)
{
    static Rgba const metals[] = {{0.80, 0.50, 0.22, 1}, {0.80, 0.82, 0.86, 1}, {1.0, 0.80, 0.22, 1}};
    return Frames(tools, row, row.name, 4, [&](cairo_t* cr, int frame) {
        double const c = row.width / 2.0, r = c - 1;
        if (frame == 0) {
            StarPath(cr, c, c + 0.5, r, r * 0.45, 5, 0);
            Source(cr, {0, 0, 0, 0.3});
            cairo_fill_preserve(cr);
            Source(cr, Darker(TICKET, 0.45));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            return;
        }
        ShinyStar(cr, c, c + 0.5, r, metals[frame - 1]);
    });
}

/// One ticket per location, numbered by location, with its name.
bool DrawLevelButtons(Tools const& tools, Row const& row)
{
    double const margin = TicketMargin(row.height);
    double const size = NamesSize(tools.fonts, tools.rooms, TicketRoom(row.width, margin, margin), row.height);
    bool ok = true;
    for (int index = 0; index < tools.rooms.Count(); ++index) {
        ok = Frames(tools, row, row.name + std::to_string(index + 1), 4, [&](cairo_t* cr, int state) {
            Ticket(cr, tools.fonts, tools.rooms.Name(index), row.width, row.height, state, false, size);
        }) && ok;
    }
    return ok;
}

bool DrawTicket(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, 4, [&](cairo_t* cr, int state) {
        Ticket(cr, tools.fonts, row.More(0), row.width, row.height, state, false);
    });
}

/// A switch's eight looks: unchecked normal, lit, pressed, disabled, then the same checked.
/// A checked and disabled switch marks what is shown: a gilded ticket, never greyed. A level's
/// switch, unchecked and disabled, is a locked level: its padlock stands in the right stub.
void SwitchTicket(cairo_t* cr, Fonts const& fonts, std::string const& caption, double w, double h, int frame,
                  double size, bool level)
{
    bool const checked = frame >= 4;
    int const state = frame % 4;
    double const left = level ? LevelLeftStub(h) : 0, right = level ? LevelRightStub(h) : 0;
    if (!checked) {
        Ticket(cr, fonts, caption, w, h, state, false, size, left, right);
        if (level && state == 3)
            Padlock(cr, w - right + LOCK_GAP + LockSize(h) * 0.4, h / 2 - 1, LockSize(h));
        return;
    }
    Ticket(cr, fonts, caption, w, h, state == 3 ? 0 : state, true, size, left, right);
}

bool DrawLevelSwitches(Tools const& tools, Row const& row)
{
    double const size = NamesSize(tools.fonts, tools.rooms,
                                  TicketRoom(row.width, LevelLeftStub(row.height), LevelRightStub(row.height)),
                                  row.height);
    bool ok = true;
    for (int index = 0; index < tools.rooms.Count(); ++index) {
        ok = Frames(tools, row, row.name + std::to_string(index + 1), 8, [&](cairo_t* cr, int frame) {
            SwitchTicket(cr, tools.fonts, tools.rooms.Name(index), row.width, row.height, frame, size, true);
        }) && ok;
    }
    return ok;
}

bool DrawTab(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, 8, [&](cairo_t* cr, int frame) {
        SwitchTicket(cr, tools.fonts, row.More(0), row.width, row.height, frame, 0, false);
    });
}

/// The room of the level shown, framed in brass.
bool DrawRoomIcons(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, tools.rooms.Count(), [&](cairo_t* cr, int frame) {
        double const w = row.width, h = row.height;
        RoomIn(cr, tools.rooms.HalfRoom(frame), 4, 4, w - 8, h - 8);
        BrassFrame(cr, 0, 0, w, h, 4);
    });
}

/// The level's name on a brass plate, on two lines when it is long.
bool DrawNamePlates(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, tools.rooms.Count(), [&](cairo_t* cr, int frame) {
        double const w = row.width, h = row.height;
        RoundedRect(cr, 1, 1, w - 2, h - 2, 6);
        LinearSource(cr, 0, 0, 0, h, Lighter(BRASS, 0.35), Darker(BRASS, 0.3));
        cairo_fill_preserve(cr);
        Source(cr, Darker(BRASS, 0.6));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (double x : {7.0, w - 7.0})
            Rivet(cr, x, h / 2, 2.5);
        std::string const& name = tools.rooms.Name(frame);
        std::size_t const space = name.find(' ', name.size() / 3);
        Rgba const engraved{0.25, 0.12, 0.04, 1};
        double const one = FittedSize(cr, tools.fonts.caption.Face(), name, h * 0.42, w - 24);
        if (one >= h * 0.36 || space == std::string::npos) {
            CentredText(cr, tools.fonts.caption.Face(), name, one, w / 2, h / 2 + one * 0.36, engraved, {}, 0);
            return;
        }
        std::string const first = name.substr(0, space), second = name.substr(space + 1);
        double const size = std::min(FittedSize(cr, tools.fonts.caption.Face(), first, h * 0.36, w - 24),
                                     FittedSize(cr, tools.fonts.caption.Face(), second, h * 0.36, w - 24));
        CentredText(cr, tools.fonts.caption.Face(), first, size, w / 2, h / 2 - 2, engraved, {}, 0);
        CentredText(cr, tools.fonts.caption.Face(), second, size, w / 2, h / 2 + size, engraved, {}, 0);
    });
}

/// The level's name over the list, in gilt letters.
bool DrawNameBanners(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, tools.rooms.Count(), [&](cairo_t* cr, int frame) {
        double const w = row.width, h = row.height;
        std::string const& name = tools.rooms.Name(frame);
        double const size = FittedSize(cr, tools.fonts.title.Face(), name, h * 0.85, w - 10);
        CentredText(cr, tools.fonts.title.Face(), name, size, w / 2, h * 0.78, GOLD, {0.1, 0.03, 0.05, 0.9}, 3);
    });
}

bool DrawViewTitles(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, 2, [&](cairo_t* cr, int frame) {
        double const w = row.width, h = row.height;
        std::string const text = row.More(static_cast<std::size_t>(frame));
        double const size = FittedSize(cr, tools.fonts.caption.Face(), text, h * 0.6, w - 10);
        CentredText(cr, tools.fonts.caption.Face(), text, size, w / 2, h * 0.7, CREAM, {0.1, 0.03, 0.05, 0.9}, 3);
    });
}

bool DrawScroll(Tools const& tools, Row const& row)
{
    double const direction = row.More(0) == "up" ? -1 : 1;
    return Frames(tools, row, row.name, 4, [&](cairo_t* cr, int state) {
        double const w = row.width, h = row.height, c = w / 2, sink = state == 2 ? 1 : 0;
        cairo_arc(cr, c, h / 2 + 1, c - 1, 0, 2 * PI);
        Source(cr, {0, 0, 0, 0.45});
        cairo_fill(cr);
        cairo_arc(cr, c, h / 2 + sink, c - 2, 0, 2 * PI);
        Rgba const face = state == 3 ? GREY_PAPER : state == 1 ? Lighter(TICKET, 0.5) : TICKET;
        LinearSource(cr, 0, 0, 0, h, Lighter(face, 0.2), Darker(face, 0.15));
        cairo_fill_preserve(cr);
        Source(cr, state == 3 ? GREY_INK : BRASS);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        double const cy = h / 2 + sink;
        cairo_move_to(cr, c - w * 0.24, cy - direction * w * 0.1);
        cairo_line_to(cr, c, cy + direction * w * 0.16);
        cairo_line_to(cr, c + w * 0.24, cy - direction * w * 0.1);
        cairo_close_path(cr);
        Source(cr, state == 3 ? GREY_INK : INK);
        cairo_fill(cr);
    });
}

/// The board the list stands on: a dark panel with the columns' lines, behind the level's
/// name at its top.
bool DrawList(Tools const& tools, Row const& row)
{
    return Frames(tools, row, row.name, 1, [&](cairo_t* cr, int) {
        double const w = row.width, h = row.height;
        RoundedRect(cr, 0, 0, w, h, 8);
        LinearSource(cr, 0, 0, 0, h, {0.12, 0.06, 0.08, 0.92}, {0.07, 0.03, 0.05, 0.92});
        cairo_fill(cr);
        BrassFrame(cr, 0, 0, w, h, 3);
        // The level's name stands above the line; the rows follow it, 25 pixels each.
        double const line = 27.5;
        cairo_move_to(cr, 16, line);
        cairo_line_to(cr, w - 16, line);
        Source(cr, WithAlpha(GOLD, 0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (int k = 1; k < 12; k += 2)
            cairo_rectangle(cr, 8, line - 2 + 25 * k, w - 16, 25);
        Source(cr, {1, 1, 1, 0.04});
        cairo_fill(cr);
    });
}

} // namespace

bool GenerateBlitzArt(ContentContext const& context, RoomPictures const& rooms, ResourceIndex& resources,
                      Licences& licences)
{
    static std::map<std::string, std::function<bool(Tools const&, Row const&)>> const drawers = {
        {"board", DrawBoard},
        {"window", DrawWindow},
        {"besttime", DrawBestTime},
        {"icons", DrawIcons},
        {"lock", DrawLock},
        {"stars", DrawStars},
        {"levelbuttons", DrawLevelButtons},
        {"ticket", DrawTicket},
        {"levelswitches", DrawLevelSwitches},
        {"roomicons", DrawRoomIcons},
        {"nameplates", DrawNamePlates},
        {"namebanners", DrawNameBanners},
        {"viewtitles", DrawViewTitles},
        {"tab", DrawTab},
        {"scroll", DrawScroll},
        {"list", DrawList},
    };
    ArtTable table;
    if (!table.Load(context, "blitz.txt"))
        return false;
    Fonts const fonts;
    if (!fonts.caption.Face() || !fonts.title.Face()) {
        context.Log() << "content: can't open the fonts of the blitz pictures\n";
        return false;
    }
    licences.Use(CaptionFont::PACKAGE);
    licences.Use(CaptionFont::TITLE_PACKAGE);
    Tools const tools{context, rooms, resources, fonts};
    // Each row is a picture of its own: drawn side by side, reported in input order.
    auto const& rows = table.Rows();
    std::vector<char> drawn(rows.size(), 0);
    context.Tasks().ForEach(rows.size(), [&tools, &rows, &drawn](std::size_t i) {
        auto const drawer = drawers.find(rows[i].kind);
        drawn[i] = drawer != drawers.end() && drawer->second(tools, rows[i]);
        return true;
    });
    bool ok = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!drawn[i])
            context.Log() << "content: blitz.txt, line " << rows[i].line << ": can't draw " << rows[i].name
                          << " as a " << rows[i].kind << '\n';
        ok = drawn[i] && ok;
    }
    return ok;
}

} // namespace Varnel5Content
