#pragma once
// The drawings of the bonus scenes: the room around its display cabinet, the BUILD
// picture with its jigsaw pieces, outlined spots, easel and finished frame, the MOVE
// outlines, the MATCH halves, the COMBINE board and the rosette won as the prize.

#include "tools/content/Picture.h"
#include "tools/content/PictureKit.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace Varnel5Content::BonusPictures {

constexpr int SCREEN_WIDTH = 800, SCREEN_HEIGHT = 600;

/// The display cabinet in the middle of every bonus room and its two shelves' tops.
constexpr int CABINET_X = 185, CABINET_Y = 48, CABINET_W = 430, CABINET_H = 340;
constexpr int SHELF_TOPS[] = {205, 362};

struct Look {
    Kit::Rgba wall, wainscot, floor, accent;
};

/// The room with the cabinet, the scene's name on its crown and the decorations framed on
/// the side walls.
Picture Room(Look const& look, std::string const& name, cairo_font_face_t* titleFont,
             std::vector<Picture const*> const& decor);

/// The BUILD picture: sky, sun, ground and the subjects standing on it.
Picture Scenery(int width, int height, Kit::Rgba const& skyTop, Kit::Rgba const& skyBottom,
                Kit::Rgba const& ground, std::vector<Picture const*> const& subjects);

/// How the BUILD picture is cut: a grid of cells whose inner edges carry a knob one way or
/// the other, and the margin a knob may stand out of its cell.
class Jigsaw {
public:
    Jigsaw(int columns, int rows, int cellWidth, int cellHeight, unsigned seed);

    int Columns() const { return m_Columns; }
    int Rows() const { return m_Rows; }
    int Margin() const { return m_Margin; }
    /// A piece's picture size, its cell with the margin on every side.
    int PieceWidth() const { return m_CellWidth + 2 * m_Margin; }
    int PieceHeight() const { return m_CellHeight + 2 * m_Margin; }
    /// The piece's top-left corner relative to the picture's.
    int PieceX(int column) const { return column * m_CellWidth - m_Margin; }
    int PieceY(int row) const { return row * m_CellHeight - m_Margin; }

    /// The piece of the picture at a cell, edged so that it reads as a piece.
    Picture Piece(Picture const& picture, int column, int row) const;
    /// Where the piece goes: its outline, `SPOT_RIM` pixels larger on every side, so that
    /// the piece put down at the spot's corner plus the rim lies on its place.
    Picture Spot(int column, int row) const;

private:
    void Path(cairo_t* cr, int column, int row, double x, double y) const;
    void Edge(cairo_t* cr, double x0, double y0, double x1, double y1, double nx, double ny, int sign) const;

    int m_Columns, m_Rows, m_CellWidth, m_CellHeight, m_Margin;
    /// +1 or -1 for the knob of the edge below cell (c, r) and of the edge right of it.
    std::vector<int> m_Below, m_Right;
};

/// How far an outlined spot stands out of what is put on it; the round puts a carried
/// piece down at the spot's corner plus (2, 2).
constexpr int SPOT_RIM = 2;

/// The finished picture in a gilt frame `border` pixels wide.
Picture Framed(Picture const& picture, int border, Kit::Rgba const& accent);
/// The board the BUILD picture is put together on, hanging on two cords.
Picture Easel(int width, int height, Kit::Rgba const& accent);
/// The COMBINE board: for each row a place for the A and the B thing, centred at x `aX` and
/// `bX` and y `firstY` + `step` r, and room for the row's label from x `labelX`.
Picture Chalkboard(int width, int height, int rows, int aX, int bX, int firstY, int step, int labelX);
/// The outline of a thing where it belongs: its shape, dark, in a light rim `SPOT_RIM` wide.
Picture Silhouette(Picture const& thing);
/// The left and the right half of a thing.
Picture LeftHalf(Picture const& thing);
Picture RightHalf(Picture const& thing);
/// A prize rosette around an emblem, in the colour of its play mode.
Picture Rosette(int width, int height, Picture const& emblem, Kit::Rgba const& colour);

} // namespace Varnel5Content::BonusPictures
