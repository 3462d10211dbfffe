// The toolkit list shown on the display under the real mouse (SendInput): header clicks sort
// (SortList's arguments and the arrow on the screen), rows painted before the header leave the
// header painted, a divider dragged below the minimum width stops there, locked columns refuse the
// drag.
#include "tests/support/DragInput.h"
#include "tests/toolkit/controls/list/ListHost.h"
#include "toolkit/bars/look/GlobalData.h"

#include <utility>

namespace {

class RecordingList : public CUVListCtrl {
public:
    BOOL SortList(int column, BOOL ascending) override
    {
        sorts.emplace_back(column, ascending);
        return TRUE;
    }
    std::vector<std::pair<int, BOOL>> sorts;
};

constexpr RECT kPlace{520, 380, 920, 620};

void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        PumpMessages();
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

struct ShownList : ListHost<RecordingList> {
    ShownList() : ListHost<RecordingList>(std::make_unique<RecordingList>(), LVS_REPORT, kPlace)
    {
        AddColumns({100, 80, 60});
        AddRows(3);
        list->SubclassHeader();
        parent.ShowWindow(SW_SHOWNA);
        PumpFor(150);
    }
    // Screen point of the header at client x.
    POINT HeaderAt(int x) const
    {
        RECT header{};
        GetWindowRect(list->GetHeaderCtrl(), &header);
        return POINT{header.left + x, (header.top + header.bottom) / 2};
    }
    void Click(POINT at)
    {
        fixtures::SendMouse(0, at.x, at.y);
        fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, at.x, at.y);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, at.x, at.y);
        PumpFor(150);
    }
    // Drags with the capture taken before the moves.
    void Drag(POINT from, POINT to)
    {
        fixtures::DragWithCapture(from, POINT{to.x, from.y}, 8);
        PumpFor(100);
    }
    // Screen pixels of the area where the flat header draws column `column`'s arrow.
    std::vector<COLORREF> ArrowArea(int column) const
    {
        RECT item{};
        Header_GetItemRect(list->GetHeaderCtrl(), column, &item);
        MapWindowPoints(list->GetHeaderCtrl(), nullptr, reinterpret_cast<POINT*>(&item), 2);
        HDC screen = GetDC(nullptr);
        std::vector<COLORREF> pixels;
        const int size = CUVFlatHeaderCtrl::kArrowSize;
        for (int y = item.top + 2; y < item.bottom - 2; ++y)
            for (int x = item.right - 3 * size; x < item.right - size / 2; ++x)
                pixels.push_back(GetPixel(screen, x, y));
        ReleaseDC(nullptr, screen);
        return pixels;
    }
};

size_t CountOf(const std::vector<COLORREF>& pixels, COLORREF colour)
{
    size_t count = 0;
    for (COLORREF pixel : pixels)
        count += pixel == colour;
    return count;
}

TEST(ListInput, HeaderClicksSortAscendingThenToggleWithTheArrowShown)
{
    for (BOOL xp : {FALSE, TRUE}) {
        uvAfxData.m_bXPLook = xp;
        uvAfxData.LoadColors();
        ShownList shown;
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        EXPECT_EQ(CountOf(shown.ArrowArea(1), shadow), 0u) << "no arrow before a sort, xp " << xp;
        shown.Click(shown.HeaderAt(130));
        const std::vector<COLORREF> ascending = shown.ArrowArea(1);
        shown.Click(shown.HeaderAt(150));  // far enough from the first for no double-click
        const std::vector<COLORREF> descending = shown.ArrowArea(1);
        shown.Click(shown.HeaderAt(50));
        const std::vector<std::pair<int, BOOL>> expected = {{1, TRUE}, {1, FALSE}, {0, TRUE}};
        EXPECT_EQ(shown.list->sorts, expected) << "xp " << xp;
        EXPECT_EQ(shown.list->GetSortColumn(), 0);
        EXPECT_GT(CountOf(ascending, shadow), 0u) << "xp " << xp;
        EXPECT_GT(CountOf(descending, shadow), 0u) << "xp " << xp;
        EXPECT_NE(ascending, descending) << "the arrow turns, xp " << xp;
        EXPECT_EQ(CountOf(shown.ArrowArea(1), shadow), 0u) << "the arrow left column 1, xp " << xp;
        EXPECT_GT(CountOf(shown.ArrowArea(0), shadow), 0u) << "xp " << xp;
    }
    uvAfxData.m_bXPLook = FALSE;
    uvAfxData.LoadColors();
}

// The rows are painted (and shown) before the header: the header's invalid part is held aside
// meanwhile, and must still be painted before the call returns.
TEST(ListInput, RowsUpdatedBeforeTheHeaderLeaveTheHeaderPaintedToo)
{
    ShownList shown;
    const HWND header = shown.list->GetHeaderCtrl();
    shown.list->SetSortImage(1, TRUE);
    shown.list->SetItemText(0, 0, L"changed");
    ASSERT_TRUE(GetUpdateRect(header, nullptr, FALSE)) << "the new arrow waits for the header's paint";
    shown.list->UpdateRowsBeforeHeader();
    EXPECT_FALSE(GetUpdateRect(header, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(shown.list->m_hWnd, nullptr, FALSE));
    PumpFor(100);
    EXPECT_GT(CountOf(shown.ArrowArea(1), GetSysColor(COLOR_BTNSHADOW)), 0u) << "the arrow is on the screen";
}

TEST(ListInput, DividerDraggedBelowTheMinimumStopsThere)
{
    ShownList shown;
    shown.list->SetMinColumnWidth(30);
    shown.Drag(shown.HeaderAt(100), shown.HeaderAt(10));
    EXPECT_EQ(shown.list->GetColumnWidth(0), 30);
    shown.Drag(shown.HeaderAt(30), shown.HeaderAt(70));
    EXPECT_EQ(shown.list->GetColumnWidth(0), 70);
}

TEST(ListInput, HitTestFollowsColumnsReorderedByAHeaderDrag)
{
    ShownList shown;
    shown.list->SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    // The third column's header dragged to the front.
    shown.Drag(shown.HeaderAt(210), shown.HeaderAt(4));
    int order[3] = {};
    ASSERT_TRUE(shown.list->GetColumnOrderArray(order, 3));
    ASSERT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 0, 1}));
    CRect row;
    ASSERT_TRUE(shown.list->GetItemRect(1, &row, LVIR_BOUNDS));
    const int y = row.top + row.Height() / 2;
    const std::pair<int, int> cases[] = {{5, 2}, {59, 2}, {60, 0}, {159, 0}, {160, 1}, {239, 1}};
    for (const auto& [x, column] : cases) {
        int hit = -1;
        EXPECT_EQ(shown.list->HitTestEx(POINT{row.left + x, y}, &hit), 1) << x;
        EXPECT_EQ(hit, column) << x;
    }
}

TEST(ListInput, LockedColumnsRefuseTheDrag)
{
    ShownList shown;
    shown.list->SetColumnsLocked(TRUE);
    shown.Drag(shown.HeaderAt(100), shown.HeaderAt(40));
    EXPECT_EQ(shown.list->GetColumnWidth(0), 100);
}

}  // namespace
