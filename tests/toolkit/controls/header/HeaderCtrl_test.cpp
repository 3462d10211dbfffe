// CUVHeaderCtrl's widths in a list view that is never shown: locked columns and the minimum width
// refuse changes that reach the header through the list, and the fit to the header's width
// shares what the locked columns leave.
#include "tests/toolkit/controls/header/ListHost.h"

#include <gtest/gtest.h>

namespace {

TEST(UVHeaderCtrl, RefusesWidthChangesOfLockedColumnsAndBelowTheMinimum)
{
    ListHost host(false);
    host.header.m_arLockedColumns.Add(1);
    host.header.SetMinColumnWidth(40);
    struct Case {
        const char* name;
        int column, width, expected;
    } cases[] = {
        {"unlocked, wider", 0, 150, 150},
        {"unlocked, at the minimum", 2, 40, 40},
        {"unlocked, below the minimum", 3, 39, ListHost::kWidth},
        {"locked, wider", 1, 150, ListHost::kWidth},
        {"locked, narrower", 1, 50, ListHost::kWidth},
    };
    for (const Case& c : cases) {
        ::SendMessageW(host.list.m_hWnd, LVM_SETCOLUMNWIDTH, c.column, MAKELPARAM(c.width, 0));
        EXPECT_EQ(c.expected, host.Width(c.column)) << c.name;
    }
    // The lock is on the width: the column's text and format still change.
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = const_cast<wchar_t*>(L"Renamed");
    EXPECT_TRUE(host.header.SetItem(1, &item));
}

TEST(UVHeaderCtrl, FitToWidthSharesWhatTheLockedColumnsLeave)
{
    ListHost host(false);
    host.header.m_arLockedColumns.Add(0);
    host.header.m_bFitToWidth = TRUE;
    RECT rect{};
    host.header.GetWindowRect(&rect);
    const int newWidth = 520;
    ::SetWindowPos(host.header.m_hWnd, nullptr, 0, 0, newWidth, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
    const int share = (newWidth - GetSystemMetrics(SM_CXVSCROLL) - ListHost::kWidth) / 3;
    EXPECT_EQ(ListHost::kWidth, host.Width(0));
    for (int column = 1; column < ListHost::kColumns; ++column)
        EXPECT_EQ(share, host.Width(column)) << column;
    EXPECT_EQ(ListHost::kWidth, host.header.GetLockedWidth());

    // A share at or below the minimum leaves the widths alone.
    host.header.SetMinColumnWidth(share);
    host.header.FitColumns(3 * share + 2);
    EXPECT_EQ(share, host.Width(1));
    host.header.FitLastColumn(0);
    EXPECT_EQ(share, host.Width(1));
}

TEST(UVHeaderCtrl, WithEveryColumnLockedFittingChangesNothing)
{
    ListHost host(false);
    for (int column = 0; column < ListHost::kColumns; ++column)
        host.header.m_arLockedColumns.Add(column);
    host.header.m_bFitToWidth = TRUE;
    ::SetWindowPos(host.header.m_hWnd, nullptr, 0, 0, 700, 20, SWP_NOMOVE | SWP_NOZORDER);
    host.header.FitLastColumn(0);
    host.header.FitColumns(333);
    for (int column = 0; column < ListHost::kColumns; ++column)
        EXPECT_EQ(ListHost::kWidth, host.Width(column)) << column;
}

}  // namespace
