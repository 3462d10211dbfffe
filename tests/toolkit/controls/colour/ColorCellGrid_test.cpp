// The colour selector as a child of a never-shown window: its layout and size by style, which item
// shows the current colour, what each ending reports, the keyboard's moves, the recent colours.
#include "toolkit/controls/colour/ColorCellGrid.h"

#include "tests/toolkit/controls/colour/ColourFixture.h"
#include "toolkit/controls/colour/ColorTables.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Grid = CUVColorCellGrid;
// RGB(255, 0, 0) written as a COLORREF, whose low byte is red.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kOdd = RGB(1, 2, 3);  // in no table

// The grid is created with an empty rectangle and sizes itself; the destructor destroys its window
// first, while the recording parent still exists.
struct Selector {
    Selector(DWORD style, COLORREF current, COLORREF defaultColor = Grid::kNoColor)
    {
        grid.Create(RECT{0, 0, 0, 0}, &parent, style, current, defaultColor);
    }
    ~Selector()
    {
        if (grid.m_hWnd)
            grid.DestroyWindow();
    }
    // Index field of the first item marked selected, or -1 when none is.
    int Selected() const
    {
        for (const Grid::Item& item : grid.GetItems()) {
            if (item.selected)
                return item.index;
        }
        return -1;
    }
    // WM_KEYDOWN is sent straight to the grid, so no focus is needed.
    void Key(UINT key) { grid.SendMessage(WM_KEYDOWN, key, 0); }

    CRecordingWnd parent;
    Grid grid;
};

class ColorCellGrid : public ::testing::Test {
protected:
    // The recent colours outlive any one grid, so each test starts and ends with none.
    void SetUp() override { ClearUVRecentColors(); }
    void TearDown() override { ClearUVRecentColors(); }
};

// The width is 8 cells of 18 pixels, 144 in all, under a 144 by 23 button. More Colors adds 28 to
// the height (82 to 110, 116 to 144). A custom row of 3 recent colours adds 26 more (144 to 170),
// moving More Colors from y 121 to 147.
TEST_F(ColorCellGrid, LayoutAndSizeFollowTheStyle)
{
    struct Case {
        const char* name;
        DWORD style;
        int recent;
        int items;
        int height;
        RECT firstCell;
        RECT more;  // empty: none
    };
    const Case cases[] = {
        {"16 colours", 0, 0, 17, 82, {0, 46, 18, 64}, {}},
        {"40 colours", Grid::styleFortyColors, 0, 41, 116, {0, 27, 18, 45}, {}},
        {"16 and More Colors", Grid::styleMoreColors, 0, 18, 110, {0, 46, 18, 64}, {0, 90, 144, 112}},
        {"40 and More Colors",
         Grid::styleFortyColors | Grid::styleMoreColors,
         0,
         42,
         144,
         {0, 27, 18, 45},
         {0, 121, 144, 144}},
        {"40, More Colors and 3 recent",
         Grid::styleFortyColors | Grid::styleMoreColors,
         3,
         45,
         170,
         {0, 27, 18, 45},
         {0, 147, 144, 170}},
    };
    for (const Case& c : cases) {
        // Recent colours are read when the grid is created, so each case sets them before building
        // its Selector.
        ClearUVRecentColors();
        for (int i = 0; i < c.recent; ++i)
            AppendUVRecentColor(RGB(i, 0, 0));
        Selector s(c.style, kOdd);
        RECT window;
        s.grid.GetWindowRect(&window);
        EXPECT_EQ(window.right - window.left, 144) << c.name;
        EXPECT_EQ(window.bottom - window.top, c.height) << c.name;
        const auto& items = s.grid.GetItems();
        ASSERT_EQ(static_cast<int>(items.size()), c.items) << c.name;
        const RECT button{0, 0, 144, 23};
        EXPECT_TRUE(EqualRect(&items[0].rect, &button)) << c.name;
        EXPECT_TRUE(EqualRect(&items[1].rect, &c.firstCell)) << c.name;
        if (c.more.right) {
            EXPECT_EQ(items.back().kind, Grid::kindMoreColors) << c.name;
            EXPECT_TRUE(EqualRect(&items.back().rect, &c.more)) << c.name;
        }
        if (c.recent) {
            // Items 1 to 40 are the forty cells after the button, so item 41 is the first custom
            // cell. It holds RGB(0, 0, 0), the first colour appended.
            const Grid::Item& custom = items[41];
            const RECT first{0, 121, 18, 139};
            EXPECT_TRUE(EqualRect(&custom.rect, &first)) << c.name << ": the custom row";
            EXPECT_EQ(custom.color, RGB(0, 0, 0)) << c.name;
        }
    }
}

// Item 0 is the top button, items 1 to 16 or 1 to 40 the cells, then any custom cells and More
// Colors. Red is item 11 among 16 cells and 17 among 40, and with 16 cells More Colors is item 17.
TEST_F(ColorCellGrid, OneItemShowsTheCurrentColour)
{
    struct Case {
        const char* name;
        DWORD style;
        COLORREF current;
        COLORREF defaultColor;
        int selected;
    };
    const Case cases[] = {
        {"a cell of the 16", 0, kRed, Grid::kNoColor, 11},
        {"a cell of the 40", Grid::styleFortyColors, kRed, Grid::kNoColor, 17},
        {"the default colour: Automatic", 0, kRed, kRed, 0},
        {"No Fill never selects its button", Grid::styleNoFill, Grid::kNoFill, Grid::kNoFill, -1},
        {"No Fill with a cell's colour", Grid::styleNoFill, kRed, Grid::kNoColor, 11},
        {"a colour of no cell: More Colors", Grid::styleMoreColors, kOdd, Grid::kNoColor, 17},
        {"a colour of no cell, no More Colors", 0, kOdd, Grid::kNoColor, -1},
        {"no fill shows on no item", Grid::styleMoreColors, Grid::kNoFill, Grid::kNoColor, -1},
    };
    for (const Case& c : cases) {
        Selector s(c.style, c.current, c.defaultColor);
        EXPECT_EQ(s.Selected(), c.selected) << c.name;
    }
}

// The recent colour puts one custom cell at 17, ahead of More Colors at 18, and the exact match
// wins.
TEST_F(ColorCellGrid, AColourOfARecentCellSelectsItRatherThanMoreColors)
{
    AppendUVRecentColor(kOdd);
    Selector s(Grid::styleMoreColors, kOdd);
    EXPECT_EQ(s.Selected(), 17) << "the first custom cell";
}

// EndSelection reports one message, with its colour as wParam, to the owner and to each window
// added by AppendArrayValue. Picking the current colour's cell reports it unchanged, cancelling
// (index -1) reports the current colour, and No Fill reports 0xFFFFFFFF.
TEST_F(ColorCellGrid, EndingsReportToTheListeners)
{
    using M = CRecordingWnd::Message;
    struct Case {
        const char* name;
        DWORD style;
        int index;
        M expected;
    };
    const Case cases[] = {
        {"another cell", 0, 1, {WM_UV_COLOR_CHOSEN, 0x000000, 0}},
        {"the current colour's cell", 0, 11, {WM_UV_COLOR_UNCHANGED, kRed, 0}},
        {"Automatic", 0, 0, {WM_UV_COLOR_CHOSEN, 0x00FF00, 0}},
        {"No Fill", Grid::styleNoFill, 0, {WM_UV_COLOR_NO_FILL, 0xFFFFFFFF, 0}},
        {"cancel", 0, -1, {WM_UV_COLOR_CANCELLED, kRed, 0}},
    };
    for (const Case& c : cases) {
        // The default 0x00FF00 differs from the current kRed, so Automatic's report shows which
        // colour it carries.
        Selector s(c.style, kRed, 0x00FF00);
        CRecordingWnd second;
        s.grid.AppendArrayValue(second.m_hWnd);
        s.grid.EndSelection(c.index);
        EXPECT_EQ(s.parent.messages, std::vector<M>{c.expected}) << c.name << ": the owner";
        EXPECT_EQ(second.messages, std::vector<M>{c.expected}) << c.name << ": the appended listener";
    }
}

// In the 16-cell layout the first row spans y 46 to 64 in 18-pixel cells: (20, 50) lies in x 18 to
// 36, item 2, and (60, 50) in x 54 to 72, item 4. A release over a different item ends nothing; a
// release at (21, 51), in the same item, reports its grey.
TEST_F(ColorCellGrid, MouseDownAndUpOnOneItemEndTheSelection)
{
    Selector s(0, kRed);
    s.grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 50));
    EXPECT_EQ(s.grid.GetHotIndex(), 2);
    s.grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 50));
    s.grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
    EXPECT_TRUE(s.parent.messages.empty()) << "released over another cell";
    s.grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 50));
    s.grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(21, 51));
    ASSERT_EQ(s.parent.messages.size(), 1u);
    EXPECT_EQ(s.parent.messages[0].message, WM_UV_COLOR_CHOSEN);
    EXPECT_EQ(s.parent.messages[0].wParam, 0x808080u) << "Gray";
}

// Rows hold 8 cells. With no hot item, Down goes to the top button and Left or Up to the last
// item. Down from the top button goes to item 1, then by 8 with a clamp at the last cell (12 gives
// 16, not 20), and from the last item it wraps to the top button. Up from a first-row cell goes to
// the top button, and Left and Right step by one and wrap at the ends. With 40 cells and More
// Colors, Up from More Colors goes to 33, the bottom row's first cell, or to 41, the first custom
// cell, when recent colours exist.
TEST_F(ColorCellGrid, KeysMoveTheHotItemByTheTable)
{
    struct Case {
        const char* name;
        DWORD style;
        int recent;
        std::vector<UINT> keys;
        int hot;
    };
    constexpr DWORD more40 = Grid::styleFortyColors | Grid::styleMoreColors;
    const Case cases[] = {
        {"Down from none", 0, 0, {VK_DOWN}, 0},
        {"Down from the top button", 0, 0, {VK_DOWN, VK_DOWN}, 1},
        {"Down a row", 0, 0, {VK_DOWN, VK_DOWN, VK_DOWN}, 9},
        {"Down stops at the last", 0, 0, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN}, 16},
        {"Down from the last wraps", 0, 0, {VK_LEFT, VK_DOWN}, 0},
        {"Left from none wraps to the last", 0, 0, {VK_LEFT}, 16},
        {"Left from the top button wraps", 0, 0, {VK_DOWN, VK_LEFT}, 16},
        {"Right from the last wraps", 0, 0, {VK_LEFT, VK_RIGHT}, 0},
        {"Right crosses a row end", 0, 0, {VK_DOWN, VK_DOWN, VK_DOWN, VK_LEFT, VK_RIGHT}, 9},
        {"Up from none", 0, 0, {VK_UP}, 16},
        {"Up a row", 0, 0, {VK_LEFT, VK_UP}, 8},
        {"Up stops at the top button", 0, 0, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP}, 0},
        {"Up from More Colors: the bottom row", more40, 0, {VK_UP, VK_UP}, 33},
        {"Up from More Colors: the custom row", more40, 3, {VK_UP, VK_UP}, 41},
        {"Up from More Colors: a full custom row", more40, 8, {VK_UP, VK_UP}, 41},
        {"Down from More Colors wraps", more40, 0, {VK_LEFT, VK_DOWN}, 0},
    };
    for (const Case& c : cases) {
        ClearUVRecentColors();
        for (int i = 0; i < c.recent; ++i)
            AppendUVRecentColor(RGB(i, 0, 0));
        Selector s(c.style, kOdd);
        for (UINT key : c.keys)
            s.Key(key);
        EXPECT_EQ(s.grid.GetHotIndex(), c.hot) << c.name;
    }
}

TEST_F(ColorCellGrid, EnterEndsWithTheHotItemAndEscapeCancels)
{
    Selector s(0, kRed);
    // With no hot item Enter ends nothing. Two Downs make item 1 (black) hot and Space ends with
    // it, and Escape afterwards still reports a cancel with the current colour.
    s.Key(VK_RETURN);
    EXPECT_TRUE(s.parent.messages.empty()) << "nothing hot";
    s.Key(VK_DOWN);
    s.Key(VK_DOWN);
    s.Key(VK_SPACE);
    s.Key(VK_ESCAPE);
    using M = CRecordingWnd::Message;
    EXPECT_EQ(s.parent.messages, (std::vector<M>{{WM_UV_COLOR_CHOSEN, 0x000000, 0}, {WM_UV_COLOR_CANCELLED, kRed, 0}}));
}

// The list keeps at most 8, dropping the oldest: after appending 1 to 9 it holds 2 to 9.
TEST_F(ColorCellGrid, TheNinthRecentColourDropsTheOldest)
{
    for (int i = 1; i <= 9; ++i)
        AppendUVRecentColor(RGB(i, 0, 0));
    const std::vector<COLORREF>& recent = GetUVRecentColors();
    ASSERT_EQ(recent.size(), 8u);
    EXPECT_EQ(recent.front(), RGB(2, 0, 0));
    EXPECT_EQ(recent.back(), RGB(9, 0, 0));
}

TEST_F(ColorCellGrid, CellsAreNamedInToolTips)
{
    Selector s(Grid::styleFortyColors, kRed);
    HWND tip = nullptr;
    // Every window of this thread with the tooltip class and an owner is taken in turn, so a later
    // match overwrites an earlier one.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM found) {
            wchar_t name[64] = {};
            GetClassNameW(wnd, name, 64);
            if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && GetWindow(wnd, GW_OWNER))
                *reinterpret_cast<HWND*>(found) = wnd;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip, nullptr);
    wchar_t text[80] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = s.grid.m_hWnd;
    tool.uId = 5 + 1;  // item 5: "Dark Teal"
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"Dark Teal");
    // Tool ids are the item index plus one, so id 1 is item 0, the top button.
    tool.uId = 1;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"Automatic Color");
}

}  // namespace
