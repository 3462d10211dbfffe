// The sortable list shown on the display: the column menu opened by a real right-click on the
// header (SendInput) and driven by keys inside its loop, the lit rows of a focused list and the
// drop mark on the screen, in the classic and the XP look.
#include "app/lists/ListColors.h"
#include "tests/app/lists/SortListFixture.h"
#include "tests/support/DragInput.h"
#include "tests/toolkit/bars/menus/MenuDriver.h"
#include "toolkit/bars/look/GlobalData.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr RECT kPlace{520, 380, 910, 680};  // a 390-pixel list: the default columns fill it

// What the column menu held when it opened: the checked and grayed state of each item.
struct MenuSeen {
    HWND popup = nullptr;
    std::vector<UINT> states;
};

MenuSeen* g_seen = nullptr;
int g_choose = -1;  // the item clicked inside the menu's loop; -1: the menu is closed by Escape

void CALLBACK DriveMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND popup = TopPopupMenu();
    if (!popup)
        return;  // not open yet: the timer comes again
    KillTimer(nullptr, id);
    g_seen->popup = popup;
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        g_seen->states.push_back(GetMenuState(menu, i, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED));
    if (g_choose >= 0) {
        const RECT item = ItemRect(popup, menu, g_choose);
        const int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
        fixtures::SendMouse(0, x, y);
        fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
    } else {
        PostKey(popup, VK_ESCAPE);
    }
}

// A real right-click at the screen point, then a real click on item `choose` once the menu is
// open (-1: none, Escape closes it).
MenuSeen RightClickAndChoose(POINT at, int choose)
{
    MenuSeen seen;
    g_seen = &seen;
    g_choose = choose;
    SetTimer(nullptr, 0, 50, &DriveMenu);
    fixtures::SendMouse(0, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, at.x, at.y);
    fixtures::PumpMessagesFor(600);
    g_seen = nullptr;
    return seen;
}

POINT HeaderPoint(CSortListCtrl& list, int x)
{
    RECT header{};
    GetWindowRect(list.GetHeaderCtrl(), &header);
    return POINT{header.left + x, (header.top + header.bottom) / 2};
}

class SortListScreen : public SortListTest {};

// Runs `check` in the classic look and then in the XP look; the classic look stays.
void InBothLooks(const std::function<void(BOOL xp)>& check)
{
    for (BOOL xp : {FALSE, TRUE}) {
        uvAfxData.m_bXPLook = xp;
        uvAfxData.LoadColors();
        check(xp);
    }
    uvAfxData.m_bXPLook = FALSE;
    uvAfxData.LoadColors();
}

// The screen's pixels in `rect` (screen coordinates), as 0x00RRGGBB values row by row.
std::vector<DWORD> ScreenPixels(const RECT& rect)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    CClientDC screen(nullptr);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    CBitmap bitmap;
    bitmap.Attach(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    CSelectedObject selected(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    return std::vector<DWORD>(first, first + static_cast<size_t>(width) * height);
}

// The owner's window on the screen now, and again after the owner, the list with its frame and
// the header were all painted afresh (the header's kept picture drawn anew too).
std::pair<std::vector<DWORD>, std::vector<DWORD>> ShownAndRepainted(CTrackListOwner& owner)
{
    fixtures::PumpMessagesFor(150);
    RECT place{};
    owner.GetWindowRect(&place);
    std::vector<DWORD> shown = ScreenPixels(place);
    const HWND header = owner.list->GetHeaderCtrl();
    ::SendMessageW(header, WM_SETFONT, ::SendMessageW(header, WM_GETFONT, 0, 0), FALSE);
    ::RedrawWindow(owner.m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    fixtures::PumpMessagesFor(150);
    return {std::move(shown), ScreenPixels(place)};
}

size_t DifferingPixels(const std::pair<std::vector<DWORD>, std::vector<DWORD>>& pictures)
{
    size_t differing = 0;
    for (size_t i = 0; i < pictures.first.size(); ++i)
        differing += pictures.first[i] != pictures.second[i];
    return differing;
}

TEST_F(SortListScreen, ColumnMenuByRightClickShowsAHiddenColumnAtThirtyPixels)
{
    CTrackListOwner owner(kPlace, TRUE);
    fixtures::PumpMessagesFor(100);
    const MenuSeen seen = RightClickAndChoose(HeaderPoint(*owner.list, 20), 5);  // YEAR
    ASSERT_NE(seen.popup, nullptr) << "no column menu";
    const std::vector<UINT> expected = {MF_CHECKED, MF_CHECKED, MF_CHECKED, MF_CHECKED, MF_CHECKED, 0, 0, 0};
    EXPECT_EQ(seen.states, expected);
    EXPECT_EQ(SubItems(*owner.list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const std::vector<BYTE> stored = StoredLayout();
    const auto records = ParseColumnLayout(stored.data(), stored.size(), kTrackColumnCount);
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 6u);
    EXPECT_EQ((*records)[5].width, 30);
    EXPECT_EQ((*records)[5].subItem, 6);
}

TEST_F(SortListScreen, ColumnMenuCannotHideTheLastShownColumn)
{
    CTrackListOwner owner(kPlace, TRUE);
    for (UINT id : {IDS_COLUMN_TITLE, IDS_COLUMN_BPM, IDS_COLUMN_ALBUM, IDS_COLUMN_TIME}) {
        CString title;
        title.LoadString(id);
        owner.list->HideColumn(title);
    }
    fixtures::PumpMessagesFor(100);
    const MenuSeen seen = RightClickAndChoose(HeaderPoint(*owner.list, 20), -1);
    ASSERT_NE(seen.popup, nullptr) << "no column menu";
    ASSERT_EQ(seen.states.size(), 8u);
    EXPECT_EQ(seen.states[1], static_cast<UINT>(MF_CHECKED | MF_GRAYED));
    EXPECT_EQ(SubItems(*owner.list), (std::vector<int>{2}));
    EXPECT_EQ(Widths(*owner.list), (std::vector<int>{390}));
}

// A drag with the capture taken before the moves, along the header.
void DragAlongHeader(POINT from, int dx)
{
    fixtures::DragWithCapture(from, POINT{from.x + dx, from.y}, 5);
    fixtures::PumpMessagesFor(150);
}

TEST_F(SortListScreen, DividerDragIsStoredWithTheNewWidth)
{
    CTrackListOwner owner(kPlace, TRUE);
    fixtures::PumpMessagesFor(100);
    DragAlongHeader(HeaderPoint(*owner.list, 100), 50);
    EXPECT_EQ(owner.list->GetColumnWidth(0), 150);
    const std::vector<BYTE> stored = StoredLayout();
    const auto records = ParseColumnLayout(stored.data(), stored.size(), kTrackColumnCount);
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ((*records)[0].width, 150);
    EXPECT_EQ((*records)[1].width, 100);
}

// The header applies a new order only after it notified the end of the drag: the stored layout
// holds the order the user left, not the one before.
TEST_F(SortListScreen, ColumnDraggedToTheFrontIsStoredInItsNewOrder)
{
    CTrackListOwner owner(kPlace, TRUE);
    fixtures::PumpMessagesFor(100);
    DragAlongHeader(HeaderPoint(*owner.list, 230), -226);  // BPM, the third column, to the front
    int order[5] = {};
    ASSERT_TRUE(owner.list->GetColumnOrderArray(order, 5));
    ASSERT_EQ(std::vector<int>(order, order + 5), (std::vector<int>{2, 0, 1, 3, 4}));
    const std::vector<BYTE> stored = StoredLayout();
    const auto records = ParseColumnLayout(stored.data(), stored.size(), kTrackColumnCount);
    ASSERT_TRUE(records.has_value());
    std::vector<int> orders;
    for (const StoredColumnRecord& record : *records)
        orders.push_back(record.order);
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 0, 3, 4}));
}

TEST_F(SortListScreen, SelectedRowsAreLitOnlyWhileTheListHasTheFocusInBothLooks)
{
    InBothLooks([&](BOOL xp) {
        CTrackListOwner owner(kPlace, TRUE);
        owner.SetRows(5);
        owner.performed = {3};
        owner.list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        owner.list->SetFocus();
        fixtures::PumpMessagesFor(150);
        CRect row;
        owner.list->GetItemRect(1, &row, LVIR_BOUNDS);
        POINT probe{row.right - 3, row.top + 2};
        ClientToScreen(owner.list->m_hWnd, &probe);
        EXPECT_EQ(ScreenPixel(probe.x, probe.y), ListColor(ListColorRole::SelectedBack)) << "xp " << xp;
        owner.SetFocus();
        fixtures::PumpMessagesFor(150);
        EXPECT_EQ(ScreenPixel(probe.x, probe.y), ListColor(ListColorRole::ListBack)) << "xp " << xp;
    });
}

// A redraw of all rows paints again what the owner now says of the rows on the screen, deep in a
// long list as at its top.
TEST_F(SortListScreen, RedrawAllRowsShowsTheOwnersNewRowsOnTheScreen)
{
    for (int top : {0, 4000}) {
        CTrackListOwner owner(kPlace, TRUE);
        owner.SetRows(5000);
        owner.list->EnsureVisible(top + owner.list->GetCountPerPage() - 1, FALSE);
        const int first = owner.list->GetTopIndex();
        fixtures::PumpMessagesFor(150);
        CRect label;
        owner.list->GetSubItemRect(first + 2, 1, LVIR_LABEL, &label);
        POINT probe{label.left + 2, (label.top + label.bottom) / 2};
        ClientToScreen(owner.list->m_hWnd, &probe);
        const COLORREF performed = ListColor(ListColorRole::PerformedText);
        const auto lit = [&] {
            int count = 0;
            for (int x = 0; x < label.Width() - 4; ++x)
                count += ScreenPixel(probe.x + x, probe.y) == performed;
            return count;
        };
        ASSERT_EQ(lit(), 0) << "top " << top;
        owner.performed = {first + 2};
        owner.list->RedrawAllRows();
        fixtures::PumpMessagesFor(150);
        EXPECT_GT(lit(), 0) << "top " << top;
    }
}

TEST_F(SortListScreen, DropMarkMovesOnTheScreenAndTheOldOneIsErased)
{
    CTrackListOwner owner(kPlace, TRUE);
    owner.SetRows(4);
    fixtures::PumpMessagesFor(150);
    CRect rows[4];
    for (int i = 0; i < 4; ++i)
        owner.list->GetItemRect(i, &rows[i], LVIR_BOUNDS);
    auto pixel = [&](int y) {
        POINT at{rows[0].right - 5, y};
        ClientToScreen(owner.list->m_hWnd, &at);
        return ScreenPixel(at.x, at.y);
    };
    const COLORREF mark = ListColor(ListColorRole::ListText);
    const COLORREF back = ListColor(ListColorRole::ListBack);
    // Wine copies a window's drawing to the screen a moment later.
    auto mark_at = [&](POINT point) {
        const int index = owner.list->UpdateDropMark(point);
        fixtures::PumpMessagesFor(60);
        return index;
    };
    EXPECT_EQ(mark_at(POINT{30, rows[1].top + 1}), 1);
    EXPECT_EQ(pixel(rows[1].top), mark);
    EXPECT_EQ(mark_at(POINT{30, rows[2].bottom - 2}), 3);
    EXPECT_EQ(pixel(rows[3].top), mark);
    EXPECT_EQ(pixel(rows[1].top), back);
    EXPECT_EQ(mark_at(POINT{30, rows[3].bottom + 30}), 4);
    EXPECT_EQ(pixel(rows[3].bottom), mark);
    EXPECT_EQ(pixel(rows[3].top), back);
    // A repaint keeps the mark.
    owner.list->Invalidate();
    fixtures::PumpMessagesFor(100);
    EXPECT_EQ(pixel(rows[3].bottom), mark);
}

// A resize paints the list once, by hand: what it shows afterwards must be the whole picture, the
// frame and scroll bar, the header with its dividers at the fitted widths, the rows, and the
// owner's area that a narrower list gave up.
TEST_F(SortListScreen, ResizedListShowsWhatAFreshPaintShowsInBothLooks)
{
    InBothLooks([&](BOOL xp) {
        CTrackListOwner owner(kPlace, TRUE);
        owner.SetRows(60);
        owner.list->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        owner.list->SetFocus();
        fixtures::PumpMessagesFor(150);
        CRect client;
        owner.GetClientRect(&client);
        struct Step {
            const char* what;
            int width;
            int height;
        };
        const Step steps[] = {
            {"narrower", client.Width() - 70, client.Height()},
            {"wider again", client.Width(), client.Height()},
            {"narrower and lower", client.Width() - 110, client.Height() - 40},
        };
        for (const Step& step : steps) {
            owner.list->Move(0, 0, step.width, step.height);
            const auto pictures = ShownAndRepainted(owner);
            EXPECT_EQ(DifferingPixels(pictures), 0u) << step.what << ", xp " << xp;
            int sum = 0;
            for (int width : Widths(*owner.list))
                sum += width;
            CRect listClient;
            owner.list->GetClientRect(&listClient);
            EXPECT_LE(listClient.Width() - sum, 8) << step.what << ", xp " << xp;
        }
        // The owner resized by the window system: the list follows through its WM_SIZE.
        ::SetWindowPos(owner.m_hWnd, nullptr, 0, 0, client.Width() - 50, client.Height(), SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(DifferingPixels(ShownAndRepainted(owner)), 0u) << "owner resized, xp " << xp;
    });
}

}  // namespace
