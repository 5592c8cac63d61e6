// The marks of the tables' title rows: the sort column's arrow (down for
// ascending, up for descending) and the search column's dot, red on a white
// background that is left out when drawn. Built once, in code, on first use;
// the grid table and the table control draw them with drawTableGlyph.
//
// Owns the three images for the life of the program; user-interface thread only.
#pragma once

#include <QImage>

#include "platform/core/colorref.h"

namespace kd {

class Canvas;

enum class TableGlyph {
  SortAscending = 900,   // red arrow pointing down
  SortDescending = 901,  // red arrow pointing up
  SearchColumn = 902,    // red dot
};

inline constexpr int kTableGlyphWidth = 8;
inline constexpr int kTableGlyphHeight = 12;
// The glyphs' background, left out when they are drawn.
inline constexpr COLORREF kTableGlyphBackground = RGB(255, 255, 255);
// A title text moves right by this much for a glyph drawn before it.
inline constexpr int kTableGlyphTextShift = 10;

const QImage& tableGlyph(TableGlyph glyph);

// Draws glyph transparently with its top-left corner at (left, top).
void drawTableGlyph(Canvas& canvas, TableGlyph glyph, int left, int top);

}  // namespace kd
