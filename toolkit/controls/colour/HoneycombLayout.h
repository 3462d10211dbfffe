// The honeycomb's cells: 127 small hexagons in 13 rows, two rows of greys and a big white and a big
// black hexagon, each with its colour, its pixels (relative to the control) and its neighbours for
// the arrow keys. Pure data, built once.
#pragma once

#include <windows.h>

#include <vector>

struct UVHoneycombCell {
    POINT origin;  // the drawing origin: the left column, and the row's y
    bool big = false;
    COLORREF color = 0;
    int left = -1, up = -1, right = -1, down = -1;  // cell indices, -1 none
    std::vector<POINT> pixels;
};

inline constexpr int kUVHoneycombCellCount = 144;
inline constexpr int kUVHoneycombBigWhite = 142;
inline constexpr int kUVHoneycombBigBlack = 143;
inline constexpr int kUVHoneycombCentre = 63;  // the white cell in the middle of the honeycomb

const std::vector<UVHoneycombCell>& GetUVHoneycombCells();
// The pixels of a cell of that size drawn at origin (0, 0).
const std::vector<POINT>& GetUVHexagonShape(bool big);
