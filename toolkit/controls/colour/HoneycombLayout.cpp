/*
 * Builds the honeycomb's 144 cells once, on first use, from a table of rows. Each row's cells are
 * laid 14 pixels apart from the row's first x, and the big white and big black cells follow them.
 * Each cell then gets the pixels of its hexagon shape moved to its origin, and SetNeighbours links
 * the arrow-key neighbours by index. Indices follow the table's order, so the row sizes fix the
 * header's constants: 13 rows of 7 growing to 13 and back to 7, then 8 and 7 greys, make 142 small
 * cells, which puts the big white at 142 and the big black at 143.
 */
#include "toolkit/controls/colour/HoneycombLayout.h"

#include <array>

namespace {

// One table row: its y, the x of its first cell and its colours, left to right.
struct Row {
    int y;
    int firstX;
    std::vector<COLORREF> colors;
};

// Cells of a row are 14 pixels apart.
constexpr int kCellStep = 14;

const std::array<Row, 15>& Rows()
{
    // Rows 1 to 13 step down 12 pixels while their first x moves 7 pixels left and then back
    // right, so each row's cells sit between the cells of the rows above and below.
    static const std::array<Row, 15> rows{{
        {7, 58, {0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000}},
        {19, 51, {0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333}},
        {31, 44, {0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666}},
        {43, 37, {0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066}},
        {55,
         30,
         {0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399,
          0xFF0099}},
        {67,
         23,
         {0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC, 0xFF00CC,
          0xCC0099}},
        {79,
         16,
         {0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF, 0xFF00FF,
          0xCC00CC, 0x660066}},
        {91,
         23,
         {0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF, 0x9900CC,
          0x800080}},
        {103,
         30,
         {0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC,
          0x990099}},
        {115, 37, {0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399}},
        {127, 44, {0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066}},
        {139, 51, {0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099}},
        {151, 58, {0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5}},
        // The two rows of greys.
        {176, 51, {0xF8F8F8, 0xDDDDDD, 0xB2B2B2, 0x808080, 0x5F5F5F, 0x333333, 0x1C1C1C, 0x080808}},
        {188, 58, {0xEAEAEA, 0xC0C0C0, 0x969696, 0x777777, 0x4D4D4D, 0x292929, 0x111111}},
    }};
    return rows;
}

// The first 13 table rows are the honeycomb proper; the two after them are the greys.
constexpr int kHoneycombRows = 13;
constexpr POINT kBigWhiteOrigin{16, 176};
constexpr POINT kBigBlackOrigin{169, 176};

// Column heights, centred on the row: the small cell's 14 columns around y + 4, the big cell's 33
// around y + 10 (691 pixels, a hexagon as wide as it is tall within a pixel or two).
constexpr std::array<int, 14> kSmallColumns{9, 9, 11, 11, 13, 13, 15, 15, 15, 13, 13, 11, 11, 9};
constexpr int kSmallCentre = 4;
constexpr std::array<int, 33> kBigColumns{15, 15, 17, 17, 17, 19, 19, 21, 21, 21, 23, 23, 25, 25, 27, 27, 27,
                                          27, 27, 25, 25, 23, 23, 21, 21, 21, 19, 19, 17, 17, 17, 15, 15};
constexpr int kBigCentre = 10;

template <size_t N>
std::vector<POINT> Shape(const std::array<int, N>& columns, int centre)
{
    std::vector<POINT> pixels;
    for (size_t x = 0; x < N; ++x) {
        // A column of odd height h covers h pixels centred on `centre`: height 9 around 4 gives y
        // 0 to 8, and height 27 around 10 gives y -3 to 23, so big cells reach 3 pixels above
        // their origin's y.
        const int half = (columns[x] - 1) / 2;
        for (int y = centre - half; y <= centre + half; ++y)
            pixels.push_back(POINT{static_cast<LONG>(x), y});
    }
    return pixels;
}

// Up goes to the upper-left and down to the lower-right neighbour: the distance by row (1-based).
int UpStep(int row)
{
    // Rows hold 7, 8, 9 and more cells, so index k minus the step lands on the upper-left cell:
    // row 2 starts at index 7, and 7 - 8 gives -1 (none), while 8 - 8 gives cell 0.
    static constexpr std::array<int, 14> steps{0, 0, 8, 9, 10, 11, 12, 13, 13, 12, 11, 10, 9, 8};
    return steps[static_cast<size_t>(row)];
}

int DownStep(int row)
{
    static constexpr std::array<int, 14> steps{0, 8, 9, 10, 11, 12, 13, 13, 12, 11, 10, 9, 8, 0};
    return steps[static_cast<size_t>(row)];
}

void SetNeighbours(std::vector<UVHoneycombCell>& cells, const std::array<int, 16>& rowStart)
{
    // Cell 126. Left and right run on across row ends, so a row's first cell has the previous
    // row's last cell on its left, and cell 0 has -1.
    const int lastHoneycomb = rowStart[kHoneycombRows] - 1;
    for (int row = 1; row <= kHoneycombRows; ++row) {
        for (int k = rowStart[static_cast<size_t>(row - 1)]; k < rowStart[static_cast<size_t>(row)]; ++k) {
            UVHoneycombCell& cell = cells[static_cast<size_t>(k)];
            cell.left = k - 1;
            cell.right = k == lastHoneycomb ? kUVHoneycombBigWhite : k + 1;
            cell.up = row == 1 ? -1 : k - UpStep(row);
            // The bottom row has nothing below it, so down moves right. The last cell of row 12
            // has no lower-right cell in the shorter row 13, so it goes to the big white.
            if (row == kHoneycombRows)
                cell.down = cell.right;
            else if (row == kHoneycombRows - 1 && k == rowStart[static_cast<size_t>(row)] - 1)
                cell.down = kUVHoneycombBigWhite;
            else
                cell.down = k + DownStep(row);
        }
    }
    const int greyA = rowStart[kHoneycombRows];
    const int greyB = rowStart[kHoneycombRows + 1];
    for (int k = greyA; k < greyB; ++k) {
        UVHoneycombCell& cell = cells[static_cast<size_t>(k)];
        // The two grey rows interlock, the second 7 pixels to the right, so left and right zigzag
        // between them. First-row cell 127 + i has second-row cell 134 + i on its left and 135 + i
        // on its right. The first row's ends lead to the big white and the big black.
        cell.left = cell.up = k == greyA ? kUVHoneycombBigWhite : (k == greyB - 1 ? greyB + 6 : k + 7);
        cell.right = cell.down = k == greyA ? greyB : (k == greyB - 1 ? kUVHoneycombBigBlack : k + 8);
    }
    for (int k = greyB; k < kUVHoneycombBigWhite; ++k) {
        UVHoneycombCell& cell = cells[static_cast<size_t>(k)];
        // Second-row cell 135 + i lies between first-row cells 127 + i and 128 + i.
        cell.left = cell.up = k - 8;
        cell.right = cell.down = k - 7;
    }
    UVHoneycombCell& white = cells[kUVHoneycombBigWhite];
    white.left = white.up = lastHoneycomb;
    white.right = white.down = greyA;
    UVHoneycombCell& black = cells[kUVHoneycombBigBlack];
    // The big black's right and down stay -1.
    black.left = black.up = greyB - 1;
}

std::vector<UVHoneycombCell> BuildCells()
{
    std::vector<UVHoneycombCell> cells;
    std::array<int, 16> rowStart{};
    for (size_t r = 0; r < Rows().size(); ++r) {
        const Row& row = Rows()[r];
        // rowStart[r] is the index of row r's first cell; rowStart[15], set after the loop, is
        // 142, the end of the last grey row.
        rowStart[r] = static_cast<int>(cells.size());
        for (size_t i = 0; i < row.colors.size(); ++i) {
            UVHoneycombCell cell;
            cell.origin = POINT{static_cast<LONG>(row.firstX + kCellStep * static_cast<int>(i)), row.y};
            cell.color = row.colors[i];
            cells.push_back(cell);
        }
    }
    rowStart[Rows().size()] = static_cast<int>(cells.size());
    for (const auto& [origin, color] :
         {std::pair{kBigWhiteOrigin, COLORREF{0xFFFFFF}}, std::pair{kBigBlackOrigin, COLORREF{0x000000}}}) {
        UVHoneycombCell cell;
        cell.origin = origin;
        cell.big = true;
        cell.color = color;
        cells.push_back(cell);
    }
    for (UVHoneycombCell& cell : cells) {
        for (POINT p : GetUVHexagonShape(cell.big))
            cell.pixels.push_back(POINT{cell.origin.x + p.x, cell.origin.y + p.y});
    }
    // Neighbours are set last because they index cells that must all exist already.
    SetNeighbours(cells, rowStart);
    return cells;
}

}  // namespace

const std::vector<POINT>& GetUVHexagonShape(bool big)
{
    static const std::vector<POINT> small = Shape(kSmallColumns, kSmallCentre);
    static const std::vector<POINT> large = Shape(kBigColumns, kBigCentre);
    return big ? large : small;
}

const std::vector<UVHoneycombCell>& GetUVHoneycombCells()
{
    // Built on the first call; the language runs this static initialisation once, even with
    // concurrent callers.
    static const std::vector<UVHoneycombCell> cells = BuildCells();
    return cells;
}
