/*
 * Implements a header that refuses width changes for locked columns and below a minimum width,
 * keeps the arrow cursor over locked columns and the dividers they own, and can refit its unlocked
 * columns when its width changes. Widths go through the parent list view when GetParentList finds
 * one, and through the header items otherwise. Refusals come from reflected item-changing
 * notifications: returning TRUE cancels the change and keeps it from the parent, while returning
 * FALSE lets the parent still handle it. Refitting runs after the default handling of a
 * window-position change.
 */
#include "toolkit/controls/header/HeaderCtrl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CUVHeaderCtrl, CHeaderCtrl)

// clang-format off
BEGIN_MESSAGE_MAP(CUVHeaderCtrl, CHeaderCtrl)
    ON_NOTIFY_REFLECT_EX(HDN_ITEMCHANGINGW, &CUVHeaderCtrl::OnItemChanging)
    ON_NOTIFY_REFLECT_EX(HDN_ITEMCHANGINGA, &CUVHeaderCtrl::OnItemChanging)
    AFX_ON_WM_(WM_SETCURSOR, c_.result = self_->OnSetCursor(reinterpret_cast<HWND>(c_.wParam), LOWORD(c_.lParam),
                                                             HIWORD(c_.lParam));)
    AFX_ON_WM_(WM_WINDOWPOSCHANGING, self_->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c_.lParam));)
END_MESSAGE_MAP()
// clang-format on

CUVHeaderCtrl::CUVHeaderCtrl()
{
    // The reading direction is read once, at construction, from the screen DC's text alignment
    // rather than from this window.
    HDC screen = GetDC(nullptr);
    m_bRTL = (GetTextAlign(screen) & TA_RTLREADING) != 0;
    ReleaseDC(nullptr, screen);
}

BOOL CUVHeaderCtrl::IsColumnLocked(int column) const
{
    for (INT_PTR i = 0; i < m_arLockedColumns.GetSize(); ++i) {
        if (m_arLockedColumns[i] == column)
            return TRUE;
    }
    return FALSE;
}

// The header belongs to a list only when its direct parent's class name matches the list view
// class, compared without regard to case. A longer name is cut to 31 characters and cannot match.
HWND CUVHeaderCtrl::GetParentList() const
{
    HWND parent = ::GetParent(m_hWnd);
    wchar_t name[32] = {};
    if (!parent || !GetClassNameW(parent, name, 32) || lstrcmpiW(name, WC_LISTVIEWW) != 0)
        return nullptr;
    return parent;
}

int CUVHeaderCtrl::GetColumnWidth(int column) const
{
    // The header item index is passed as the list column index. 0 comes back when a header without
    // a list cannot read the item.
    if (HWND list = GetParentList())
        return static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    return GetItem(column, &item) ? item.cxy : 0;
}

void CUVHeaderCtrl::SetColumnWidth(int column, int width)
{
    if (HWND list = GetParentList()) {
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
        return;
    }
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    SetItem(column, &item);
}

// Sums the widths of the locked columns as listed, so an index listed twice is counted twice.
int CUVHeaderCtrl::GetLockedWidth() const
{
    int width = 0;
    for (INT_PTR i = 0; i < m_arLockedColumns.GetSize(); ++i)
        width += GetColumnWidth(m_arLockedColumns[i]);
    return width;
}

// Example: width 500 over 5 columns with 1 locked gives each of the other 4 a width of 125; with a
// minimum of 130 nothing changes. The division truncates, so 500 over 3 columns gives 166 each and
// leaves 2 pixels unused. Only indexes below the item count are counted as locked.
void CUVHeaderCtrl::FitColumns(int width)
{
    const int count = GetItemCount();
    int locked = 0;
    for (int column = 0; column < count; ++column)
        locked += IsColumnLocked(column) ? 1 : 0;
    if (count - locked <= 0)
        return;
    const int share = width / (count - locked);
    // A share equal to the minimum also leaves the widths alone.
    if (m_nMinColWidth >= share)
        return;
    for (int column = 0; column < count; ++column) {
        if (!IsColumnLocked(column))
            SetColumnWidth(column, share);
    }
}

void CUVHeaderCtrl::FitLastColumn(int width)
{
    if (width == 0) {
        RECT window{};
        GetWindowRect(&window);
        // For a narrow header this can be zero or negative. With the default minimum of 0, the
        // share then fails the minimum test and no column changes.
        width = (window.right - window.left) - GetSystemMetrics(SM_CXVSCROLL) - GetLockedWidth();
    }
    FitColumns(width);
}

BOOL CUVHeaderCtrl::OnItemChanging(NMHDR* header, LRESULT* result)
{
    // HDITEMA and HDITEMW both begin with the mask and the width.
    const auto* change = reinterpret_cast<const NMHEADERW*>(header);
    // Only a change that carries a width is judged, so a text or format change on a locked column
    // passes through.
    const bool widthGiven = change->pitem && (change->pitem->mask & HDI_WIDTH);
    if (widthGiven && (IsColumnLocked(change->iItem) || change->pitem->cxy < m_nMinColWidth)) {
        *result = 1;
        return TRUE;
    }
    return FALSE;  // the parent list keeps its own handling of the change
}

// With no locked columns, the default cursor handling runs. Otherwise the arrow is kept over a
// locked item, and over the leading half of an item whose neighbour before it in reading order is
// locked. Example: left to right, shown A (locked) then B; the cursor in B's left half keeps the
// arrow.
BOOL CUVHeaderCtrl::OnSetCursor(HWND wnd, UINT hitTest, UINT message)
{
    if (m_arLockedColumns.GetSize() > 0) {
        HDHITTESTINFO hit{};
        // The cursor position is read again because the message carries only the hit-test code and
        // the mouse message.
        GetCursorPos(&hit.pt);
        ScreenToClient(m_hWnd, &hit.pt);
        const int item = HitTest(&hit);
        bool keepArrow = item >= 0 && IsColumnLocked(item);
        if (!keepArrow && item >= 0) {
            // The divider on the item's leading edge belongs to the item before it in reading order.
            HDITEMW order{};
            order.mask = HDI_ORDER;
            GetItem(item, &order);
            // The neighbour in display order is iOrder-1 left to right and iOrder+1 right to left.
            // Outside 0..count-1 there is none, and OrderToIndex is not called.
            const int neighbourOrder = IsRightToLeft() ? order.iOrder + 1 : order.iOrder - 1;
            const int neighbour =
                neighbourOrder >= 0 && neighbourOrder < GetItemCount() ? OrderToIndex(neighbourOrder) : -1;
            RECT rect{};
            GetItemRect(item, &rect);
            const int middle = (rect.left + rect.right) / 2;
            const bool nearLeadingEdge = IsRightToLeft() ? hit.pt.x >= middle : hit.pt.x < middle;
            keepArrow = neighbour >= 0 && IsColumnLocked(neighbour) && nearLeadingEdge;
        }
        if (keepArrow) {
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return TRUE;
        }
    }
    // Everything else goes to the default handling, with the message's parameters rebuilt.
    return static_cast<BOOL>(DefWindowProc(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(hitTest, message)));
}

void CUVHeaderCtrl::OnWindowPosChanging(WINDOWPOS* pos)
{
    // Default runs first. During this message the window rectangle is still the old one, so
    // comparing its width with pos->cx tells whether the width changes.
    Default();
    if (!m_bFitToWidth || GetItemCount() == 0 || (pos->flags & SWP_NOSIZE))
        return;
    RECT window{};
    GetWindowRect(&window);
    if (pos->cx != window.right - window.left)
        FitLastColumn(pos->cx - GetSystemMetrics(SM_CXVSCROLL) - GetLockedWidth());
}
