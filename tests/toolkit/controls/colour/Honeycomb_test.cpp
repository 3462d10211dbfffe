// The standard page's honeycomb in a never-shown window: a click on each cell's centre selects its
// colour and tells the page, a click between cells does nothing, the arrow keys follow the
// neighbour table, and the cells' pixel counts.
#include "toolkit/controls/colour/ColorHex.h"

#include "tests/toolkit/controls/colour/ColourFixture.h"
#include "toolkit/controls/buttons/Button.h"
#include "toolkit/controls/colour/HoneycombLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Checks the honeycomb colour picker inside a never-shown recording page by sending it clicks and
// key presses directly. The cells form 13 hex rows of 7 up to 13 and back to 7 cells, which gives
// 127 cells. Two grey rows of 8 and 7 follow, making 142 small cells, and then a big white cell
// (142) and a big black cell (143). Clicks go to a small cell's origin plus (6, 4) and a big
// cell's origin plus (16, 10). The page's record shows which clicks reported a colour. The shared
// cell table gives origins, sizes and pixel lists for the key and overlap tests.
struct Honeycomb {
    Honeycomb() { hex.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 215, 215, page.m_hWnd, nullptr); }
    void Click(POINT at)
    {
        hex.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        hex.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    CRecordingWnd page;
    CUVColorHex hex;
};

// Rows as laid out: the y and first x of the cells' origins, the count, the first and last colour.
struct Row {
    int y;
    int firstX;
    int count;
    COLORREF first;
    COLORREF last;
};
// Within a row the cells are 14 px apart. Each row is 12 px below the last, and a row's first x
// shifts by 7 as the row lengthens or shortens.
constexpr Row kRows[] = {
    {7, 58, 7, 0x663300, 0x660000},    {19, 51, 8, 0x666600, 0x993333},  {31, 44, 9, 0x808000, 0x996666},
    {43, 37, 10, 0x669933, 0xCC0066},  {55, 30, 11, 0x339933, 0xFF0099}, {67, 23, 12, 0x006600, 0xCC0099},
    {79, 16, 13, 0x003300, 0x660066},  {91, 23, 12, 0x006633, 0x800080}, {103, 30, 11, 0x003333, 0x990099},
    {115, 37, 10, 0x336666, 0x663399}, {127, 44, 9, 0x008080, 0x330066}, {139, 51, 8, 0x336699, 0x330099},
    {151, 58, 7, 0x003366, 0x2100A5},  {176, 51, 8, 0xF8F8F8, 0x080808}, {188, 58, 7, 0xEAEAEA, 0x111111},
};

TEST(Honeycomb, AClickOnEachCellsCentreSelectsItsColour)
{
    Honeycomb h;
    int index = 0;
    // The page must hear exactly one pick only when the selected colour changes. If a click leaves
    // the colour unchanged, the message count is not checked.
    auto expectCell = [&](POINT centre, int cell, const char* what) -> COLORREF {
        h.page.messages.clear();
        const COLORREF before = h.hex.GetSelectedColor();
        h.Click(centre);
        EXPECT_EQ(h.hex.GetSelectedCell(), cell) << what << " at " << centre.x << "," << centre.y;
        const COLORREF colour = h.hex.GetSelectedColor();
        if (colour != before) {
            EXPECT_EQ(h.page.messages.size(), 1u) << what << " " << cell;
            if (!h.page.messages.empty()) {
                EXPECT_EQ(h.page.messages[0].message, UVM_COLOR_PICKED);
                EXPECT_EQ(h.page.messages[0].wParam, colour);
            }
        }
        return colour;
    };
    for (const Row& row : kRows) {
        // index runs through every cell in row order, so row 0 covers 0 to 6, row 1 covers 7 to
        // 14, and so on.
        for (int i = 0; i < row.count; ++i, ++index) {
            const COLORREF colour = expectCell(POINT{row.firstX + 14 * i + 6, row.y + 4}, index, "row cell");
            if (i == 0) {
                EXPECT_EQ(colour, row.first) << "row at y " << row.y;
            }
            if (i == row.count - 1) {
                EXPECT_EQ(colour, row.last) << "row at y " << row.y;
            }
        }
    }
    EXPECT_EQ(expectCell(POINT{16 + 16, 176 + 10}, 142, "big white"), 0xFFFFFFu);
    EXPECT_EQ(expectCell(POINT{169 + 16, 176 + 10}, 143, "big black"), 0x000000u);
    // Worked index: (106 - 16 - 6) / 14 = 6 in row 6, which starts after 7 + 8 + 9 + 10 + 11 + 12
    // = 57 cells, giving cell 63.
    EXPECT_EQ(expectCell(POINT{100 + 6, 79 + 4}, 63, "the centre"), 0xFFFFFFu);
}

TEST(Honeycomb, AClickBetweenCellsChangesNothing)
{
    Honeycomb h;
    // Cell 0 is selected first, so a stray click that selected anything would change the selected
    // cell away from 0.
    h.Click(POINT{58 + 6, 7 + 4});
    h.page.messages.clear();
    for (POINT between : {POINT{57, 10}, POINT{100, 167}, POINT{52, 195}, POINT{5, 5}, POINT{49, 186}}) {
        h.Click(between);
        EXPECT_EQ(h.hex.GetSelectedCell(), 0) << between.x << "," << between.y;
    }
    EXPECT_TRUE(h.page.messages.empty());
}

TEST(Honeycomb, ArrowKeysFollowTheNeighbourTable)
{
    struct Case {
        int from;
        UINT key;
        int to;  // the same cell: no move
    };
    // A to equal to from marks an edge with no move. Right from 6, the last cell of row 0, goes on
    // to 7, the first cell of row 1, and Left from 7 comes back.
    const Case cases[] = {
        {0, VK_LEFT, 0},     {0, VK_UP, 0},        {6, VK_RIGHT, 7},     {7, VK_LEFT, 6},      {6, VK_DOWN, 14},
        {7, VK_UP, 7},       {8, VK_UP, 0},        {15, VK_UP, 6},       {57, VK_UP, 44},      {63, VK_DOWN, 76},
        {70, VK_UP, 57},     {82, VK_UP, 70},      {69, VK_DOWN, 82},    {81, VK_DOWN, 93},    {119, VK_DOWN, 142},
        {118, VK_DOWN, 126}, {120, VK_DOWN, 121},  {120, VK_UP, 112},    {126, VK_RIGHT, 142}, {126, VK_DOWN, 142},
        {127, VK_LEFT, 142}, {127, VK_UP, 142},    {127, VK_RIGHT, 135}, {128, VK_LEFT, 135},  {128, VK_DOWN, 136},
        {134, VK_UP, 141},   {134, VK_RIGHT, 143}, {135, VK_LEFT, 127},  {135, VK_DOWN, 128},  {141, VK_RIGHT, 134},
        {142, VK_UP, 126},   {142, VK_RIGHT, 127}, {143, VK_LEFT, 134},  {143, VK_UP, 134},    {143, VK_RIGHT, 143},
        {143, VK_DOWN, 143},
    };
    const std::vector<UVHoneycombCell>& cells = GetUVHoneycombCells();
    for (const Case& c : cases) {
        // Each case gets a fresh control, so no selection carries over from the previous case.
        Honeycomb h;
        const UVHoneycombCell& from = cells[static_cast<size_t>(c.from)];
        h.Click(from.big ? POINT{from.origin.x + 16, from.origin.y + 10} : POINT{from.origin.x + 6, from.origin.y + 4});
        ASSERT_EQ(h.hex.GetSelectedCell(), c.from);
        h.hex.SendMessage(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(h.hex.GetSelectedCell(), c.to) << "from " << c.from << " key " << c.key;
    }
}

TEST(Honeycomb, FromAColourOfNoCellTheKeysStartAtBlack)
{
    Honeycomb h;
    h.hex.SelectColor(RGB(1, 2, 3));
    // A colour that no cell holds leaves the selection at -1.
    EXPECT_EQ(h.hex.GetSelectedCell(), -1);
    h.hex.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(h.hex.GetSelectedCell(), -1) << "black has no right";
    // From -1, the keys act as if black (143) were selected. Right from black does not move, so
    // the selection stays at -1, and Left goes to 134, as in the table.
    h.hex.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(h.hex.GetSelectedCell(), 134);
}

TEST(Honeycomb, CellsHaveTheirPixelCountsAndShareNone)
{
    const std::vector<UVHoneycombCell>& cells = GetUVHoneycombCells();
    ASSERT_EQ(cells.size(), 144u);
    std::set<std::pair<LONG, LONG>> seen;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Inserting each pixel into one set fails on a repeat, so the check proves no pixel
        // belongs to two cells.
        EXPECT_EQ(cells[i].pixels.size(), cells[i].big ? 691u : 168u) << i;
        for (POINT p : cells[i].pixels)
            EXPECT_TRUE(seen.insert({p.x, p.y}).second) << "cell " << i << " pixel " << p.x << "," << p.y;
    }
}

TEST(Honeycomb, InitialisationAddsNotifyOnce)
{
    Honeycomb h;
    ::SetWindowLongPtrW(h.hex.m_hWnd, GWL_STYLE, h.hex.GetStyle() & ~SS_NOTIFY);
    h.hex.SendMessage(UVM_INITCONTROL);
    EXPECT_TRUE(h.hex.GetStyle() & SS_NOTIFY);
    ::SetWindowLongPtrW(h.hex.m_hWnd, GWL_STYLE, h.hex.GetStyle() & ~SS_NOTIFY);
    h.hex.SendMessage(UVM_INITCONTROL);
    EXPECT_FALSE(h.hex.GetStyle() & SS_NOTIFY) << "only the first time";
}

}  // namespace
