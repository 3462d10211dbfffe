// CUVFlatHeaderCtrl in a list view that is never shown: its item and border drawing read back as
// pixels of a memory DC, the sort and alignment commands as they reach it from its menu, and its
// one-time set-up.
#include "tests/toolkit/bars/Canvas.h"
#include "tests/toolkit/controls/header/ListHost.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/buttons/Button.h"

#include <gtest/gtest.h>

namespace {

// Every arrow pixel position below is derived from the header's own arrow size.
constexpr int kArrow = CUVFlatHeaderCtrl::kArrowSize;

// Draws item `column` of the header as the header's painting would, into a canvas of the item's
// size; the item rectangle starts at (0, 0).
void DrawItemInto(CUVFlatHeaderCtrl& header, int column, Canvas& canvas, const RECT& item, UINT state = 0)
{
    // Fills the struct that owner drawing passes in; hDC is the canvas's memory DC, so canvas.At
    // reads back what DrawItem drew.
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_HEADER;
    draw.itemID = static_cast<UINT>(column);
    draw.itemState = state;
    draw.hwndItem = header.m_hWnd;
    draw.hDC = canvas.dc.m_hDC;
    draw.rcItem = item;
    header.DrawItem(&draw);
}

TEST(UVFlatHeaderCtrl, SortArrowPointsByDirectionAtItsPlace)
{
    // The same pixels are expected in both looks.
    for (BOOL xp : {FALSE, TRUE}) {
        uvAfxData.m_bXPLook = xp;
        ListHost host(false);
        // The test expects -1 from the first SetSortImage, before any column is sorted.
        EXPECT_EQ(-1, host.header.SetSortImage(2, TRUE));
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        host.header.GetItem(2, &item);
        // Marking a column as sorted makes its item owner-drawn, which is why DrawItem is called
        // directly here.
        EXPECT_TRUE(item.fmt & HDF_OWNERDRAW);

        const RECT rect{0, 0, 100, 20};
        // In the 100 by 20 item, the arrow's apex column is 100 - 2*kArrow, and its vertical span
        // is centred on y 10, from 10 - kArrow/2 to 10 + kArrow/2.
        const int apexX = rect.right - 2 * kArrow, top = 10 - kArrow / 2, bottom = 10 + kArrow / 2;
        const COLORREF light = GetUVColor(COLOR_BTNHIGHLIGHT), shadow = GetUVColor(COLOR_BTNSHADOW);
        const COLORREF face = GetUVColor(COLOR_3DFACE);
        struct Case {
            const char* name;
            BOOL ascending;
            POINT point;
            COLORREF expected;
        } cases[] = {
            {"up: apex", TRUE, {apexX, top}, light},
            {"up: base", TRUE, {apexX, bottom}, light},
            {"up: inside", TRUE, {apexX, bottom - 1}, face},
            {"up: left side", TRUE, {rect.right - 5 * kArrow / 2 + 1, bottom - 2}, shadow},
            {"down: base", FALSE, {apexX, top}, shadow},
            {"down: apex", FALSE, {apexX, bottom}, shadow},
            {"down: inside", FALSE, {apexX, top + 1}, face},
            {"down: right side", FALSE, {rect.right - 3 * kArrow / 2 - 1, top + 2}, light},
            {"beside the arrow", TRUE, {rect.right - kArrow, 10}, face},
        };
        for (const Case& c : cases) {
            host.header.SetSortImage(2, c.ascending);
            // Each case uses a new canvas, so pixels from an earlier case cannot carry over.
            Canvas canvas(100, 20);
            DrawItemInto(host.header, 2, canvas, rect);
            EXPECT_EQ(c.expected, canvas.At(c.point.x, c.point.y)) << c.name << (xp ? " (XP)" : " (classic)");
        }
        // Another column, or the arrow switched off, draws no arrow.
        for (int column : {1, 2}) {
            // Column 1 is drawn with the arrow shown but is not the sorted column; column 2 is the
            // sorted column but is drawn with the arrow hidden.
            host.header.ShowSortArrow(column == 1);
            Canvas canvas(100, 20);
            DrawItemInto(host.header, column, canvas, rect);
            EXPECT_EQ(face, canvas.At(apexX, bottom)) << column;
        }
    }
    uvAfxData.m_bXPLook = FALSE;
}

TEST(UVFlatHeaderCtrl, HeadersThatCannotBeClickedShowNoArrow)
{
    // LVS_NOSORTHEADER makes the items unclickable, so no arrow is drawn even though a sort image
    // was set.
    ListHost host(false, LVS_NOSORTHEADER);
    EXPECT_FALSE(host.header.HasClickableItems());
    host.header.SetSortImage(0, TRUE);
    const RECT rect{0, 0, 100, 20};
    Canvas canvas(100, 20);
    DrawItemInto(host.header, 0, canvas, rect);
    EXPECT_EQ(GetUVColor(COLOR_3DFACE), canvas.At(rect.right - 2 * kArrow, 10 + kArrow / 2));
}

TEST(UVFlatHeaderCtrl, BordersAreFlatWithAGrooveAtEachColumnsEnd)
{
    ListHost host(false);
    Canvas canvas(500, 24);
    const RECT rect{0, 0, 500, 24};
    // Columns are kWidth wide, so grooves are expected at x = kWidth and 2*kWidth: a shadow line,
    // then a light line just right of it.
    host.header.DrawBorders(&canvas.dc, rect);
    const COLORREF light = GetUVColor(COLOR_BTNHIGHLIGHT), shadow = GetUVColor(COLOR_BTNSHADOW);
    const COLORREF face = GetUVColor(COLOR_3DFACE);
    const int x = ListHost::kWidth;
    struct Case {
        const char* name;
        int x, y;
        COLORREF expected;
    } cases[] = {
        {"outer top", 50, 0, light},          {"outer bottom", 50, 23, shadow},   {"inner top", 50, 1, face},
        {"groove shadow", x, 10, shadow},     {"groove light", x + 1, 10, light}, {"before groove", x - 1, 10, face},
        {"before groove 2", x - 2, 10, face}, {"right edge", 499, 10, shadow},    {"second groove", 2 * x, 10, shadow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, canvas.At(c.x, c.y)) << c.name;
}

TEST(UVFlatHeaderCtrl, SortCommandsTellTheOwnerAndEveryWindowBelowIt)
{
    ListHost host(false);
    RECT item{};
    host.header.GetItemRect(2, &item);
    // Sort commands act on the column under the last right-click; 5 px into item 2 selects column
    // 2.
    host.header.m_ptLastRClick = POINT{item.left + 5, 5};
    struct Step {
        UINT command;
        bool notifies;
        BOOL ascendingAfter;
    } steps[] = {
        {ID_UV_SORT_DESCENDING, true, FALSE},
        {ID_UV_SORT_DESCENDING, false, FALSE},  // already so
        {ID_UV_SORT_ASCENDING, true, TRUE},
        {ID_UV_SORT_ASCENDING, false, TRUE},
    };
    for (const Step& step : steps) {
        host.owner.clicks.clear();
        host.sibling.clicks.clear();
        host.list.clicks.clear();
        host.header.SendMessage(WM_COMMAND, step.command, 0);
        // Repeating the direction the column already has sends no notification.
        const size_t expected = step.notifies ? 1 : 0;
        ASSERT_EQ(expected, host.owner.DirectClicks(1)) << step.command;
        EXPECT_EQ(expected, host.sibling.DirectClicks(1));
        EXPECT_EQ(expected, host.list.DirectClicks(1));
        // Every click the owner sees that the header did not send directly must have come through
        // the list.
        EXPECT_EQ(host.owner.clicks.size(), host.owner.DirectClicks(1) + host.list.clicks.size())
            << "the rest came through the list view";
        if (step.notifies) {
            EXPECT_EQ(host.header.m_hWnd, host.owner.clicks[0].from);
            // The notification names the header, item 2 and button 1.
            EXPECT_EQ(2, host.owner.clicks[0].item);
            EXPECT_EQ(1, host.owner.clicks[0].button);
        }
        EXPECT_EQ(2, host.header.GetSortColumn());
        EXPECT_EQ(step.ascendingAfter, host.header.IsSortAscending());
    }
}

TEST(UVFlatHeaderCtrl, AlignmentCommandsSetTheColumnsLowFormatBits)
{
    ListHost host(false);
    RECT item{};
    host.header.GetItemRect(1, &item);
    host.header.m_ptLastRClick = POINT{item.left + 5, 5};
    // Sorting column 1 makes it owner-drawn, and the alignment commands must not clear that.
    host.header.SetSortImage(1, TRUE);
    struct Case {
        UINT command;
        int bits;
    } cases[] = {{ID_UV_ALIGN_RIGHT, 1}, {ID_UV_ALIGN_CENTER, 2}, {ID_UV_ALIGN_LEFT, 0}};
    for (const Case& c : cases) {
        host.header.SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(c.bits, host.Format(1) & 3) << c.command;
        // Column 0 keeps left alignment throughout.
        EXPECT_EQ(0, host.Format(0) & 3);
        HDITEMW format{};
        format.mask = HDI_FORMAT;
        host.header.GetItem(1, &format);
        EXPECT_TRUE(format.fmt & HDF_OWNERDRAW) << "the sorted column stays the header's to draw";
    }
}

TEST(UVFlatHeaderCtrl, HitTestColumnFindsTheItemUnderAPoint)
{
    ListHost host(false);
    // With 100 px columns, x 5 falls in column 0, 101 in column 1 and 399 in column 3; x 410 lies
    // past the last column and y 500 lies below the header, and both give -1.
    EXPECT_EQ(0, host.header.HitTestColumn(5, 5));
    EXPECT_EQ(1, host.header.HitTestColumn(ListHost::kWidth + 1, 5));
    EXPECT_EQ(3, host.header.HitTestColumn(4 * ListHost::kWidth - 1, 5));
    EXPECT_EQ(-1, host.header.HitTestColumn(4 * ListHost::kWidth + 10, 5));
    EXPECT_EQ(-1, host.header.HitTestColumn(5, 500));
}

TEST(UVFlatHeaderCtrl, FirstSetUpLetsTheParentPaintOverItOnce)
{
    ListHost host(false);
    EXPECT_FALSE(host.header.m_bFirstSubclass);
    EXPECT_FALSE(host.list.GetStyle() & WS_CLIPCHILDREN);
    ::SetWindowLongPtrW(host.list.m_hWnd, GWL_STYLE, host.list.GetStyle() | WS_CLIPCHILDREN);
    host.header.SendMessage(UVM_INITCONTROL);
    EXPECT_TRUE(host.list.GetStyle() & WS_CLIPCHILDREN);
}

TEST(UVFlatHeaderCtrl, BoldFontIsTheToolkits)
{
    ListHost host(false);
    host.header.SetFontBold(TRUE);
    EXPECT_EQ(uvAfxData.m_fonts[CUVGlobalData::fontMenuBold].m_hObject,
              reinterpret_cast<HGDIOBJ>(host.header.SendMessage(WM_GETFONT)));
    // InitializeHeader(FALSE) puts the normal menu font back after the bold one.
    host.header.InitializeHeader(FALSE);
    EXPECT_EQ(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject,
              reinterpret_cast<HGDIOBJ>(host.header.SendMessage(WM_GETFONT)));
}

}  // namespace
