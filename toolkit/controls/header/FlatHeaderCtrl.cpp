/*
 * A flat header control that bumps m_nPictureGeneration around each message that may change its
 * picture. Once after creation or subclassing, it removes WS_CLIPCHILDREN from its parent. A
 * right-click offers either the menu given to SetMenu or a built-in menu for sorting and aligning
 * the clicked column. A sort choice is passed on as an HDN_ITEMCLICK notification to the list's
 * owner, or its parent, and all their descendants.
 */
#include "toolkit/controls/header/FlatHeaderCtrl.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MemDC.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/bars/menus/CoolMenu.h"
#include "toolkit/bars/menus/PopupMenu.h"
#include "toolkit/controls/buttons/Button.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <windowsx.h>

IMPLEMENT_DYNAMIC(CUVFlatHeaderCtrl, CUVHeaderCtrl)

// clang-format off
BEGIN_MESSAGE_MAP(CUVFlatHeaderCtrl, CUVHeaderCtrl)
    ON_WM_CREATE()
    ON_WM_PAINT()
    AFX_ON_WM_(WM_ERASEBKGND, c_.result = 1;)
    AFX_ON_WM_(WM_LBUTTONDOWN, self_->m_bLButtonDown = TRUE; c_.result = self_->Default();)
    AFX_ON_WM_(WM_LBUTTONUP, self_->m_bLButtonDown = FALSE; c_.result = self_->Default();)
    AFX_ON_WM_(WM_WINDOWPOSCHANGED, c_.result = self_->Default(); self_->Invalidate();)
    AFX_ON_WM_(WM_RBUTTONDOWN, self_->OnRButtonDown(static_cast<UINT>(c_.wParam),
                                                    POINT{GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam)});)
    ON_COMMAND_RANGE(ID_UV_SORT_ASCENDING, ID_UV_SORT_DESCENDING, &CUVFlatHeaderCtrl::OnSort)
    ON_COMMAND_RANGE(ID_UV_ALIGN_LEFT, ID_UV_ALIGN_RIGHT, &CUVFlatHeaderCtrl::OnAlign)
    ON_MESSAGE(UVM_INITCONTROL, &CUVFlatHeaderCtrl::OnInitControl)
END_MESSAGE_MAP()
// clang-format on

namespace {

// Messages that only read or paint the header: they leave its picture as it was drawn.
bool LeavesPictureAlone(UINT message)
{
    switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_GETFONT:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_GETDLGCODE:
    case WM_MOVE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case HDM_GETITEMCOUNT:
    case HDM_GETITEMA:
    case HDM_GETITEMW:
    case HDM_GETITEMRECT:
    case HDM_GETORDERARRAY:
    case HDM_ORDERTOINDEX:
    case HDM_HITTEST:
    case HDM_GETIMAGELIST:
    case HDM_GETBITMAPMARGIN:
    case HDM_GETUNICODEFORMAT:
        return true;
    default:
        return false;
    }
}

}  // namespace

LRESULT CUVFlatHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counted before and after: a handler may paint before it changes what it changes.
    const bool changes = !LeavesPictureAlone(message);
    // A message outside the list bumps the count twice. Starting from 10, a paint inside the
    // handler sees 11 and the final value is 12, so a picture drawn mid-change never matches the
    // final count.
    if (changes)
        ++m_nPictureGeneration;
    const LRESULT result = CUVHeaderCtrl::WindowProc(message, wParam, lParam);
    if (changes)
        ++m_nPictureGeneration;
    return result;
}

void CUVFlatHeaderCtrl::PreSubclassWindow()
{
    CUVHeaderCtrl::PreSubclassWindow();
    // Posted, so the work runs once the message is pumped after subclassing returns. OnCreate
    // posts the same message, and m_bFirstSubclass makes it act once.
    PostMessage(UVM_INITCONTROL);
}

int CUVFlatHeaderCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CUVHeaderCtrl::OnCreate(cs) == -1)
        return -1;
    PostMessage(UVM_INITCONTROL);
    return 0;
}

LRESULT CUVFlatHeaderCtrl::OnInitControl(WPARAM, LPARAM)
{
    // Acts only on the first UVM_INITCONTROL, although both PreSubclassWindow and OnCreate may
    // post one.
    if (m_bFirstSubclass) {
        m_bFirstSubclass = FALSE;
        // The header paints its parent's area itself; a clipping parent would leave it blank
        // while the parent repaints.
        if (HWND parent = ::GetParent(m_hWnd))
            SetWindowLongPtrW(parent, GWL_STYLE, GetWindowLongPtrW(parent, GWL_STYLE) & ~WS_CLIPCHILDREN);
    }
    return 0;
}

void CUVFlatHeaderCtrl::SetMenu(UINT menuId, int subMenu)
{
    m_nMenuId = menuId;
    m_nSubMenu = subMenu;
}

void CUVFlatHeaderCtrl::SetFontBold(BOOL bold)
{
    InitializeHeader(bold);
    Invalidate();
}

void CUVFlatHeaderCtrl::InitializeHeader(BOOL bold)
{
    const CFont& font = uvAfxData.m_fonts[bold ? CUVGlobalData::fontMenuBold : CUVGlobalData::fontMenu];
    // FALSE: SetFontBold invalidates afterwards itself.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), FALSE);
}

int CUVFlatHeaderCtrl::SetSortImage(int column, BOOL ascending)
{
    // Returns the previous sort column so the caller can clear it.
    const int previous = m_nSortCol;
    m_nSortCol = column;
    m_bSortAsc = ascending;
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    // Only items without an image or bitmap become owner-drawn for the sort arrow.
    if (GetItem(column, &item) && !(item.fmt & (HDF_IMAGE | HDF_BITMAP))) {
        item.mask = HDI_FORMAT;
        item.fmt |= HDF_OWNERDRAW;
        SetItem(column, &item);
        Invalidate();
    }
    return previous;
}

void CUVFlatHeaderCtrl::ShowSortArrow(BOOL show)
{
    m_bShowSortArrow = show;
    Invalidate();
}

int CUVFlatHeaderCtrl::HitTestColumn(int x, int y) const
{
    const POINT point{x, y};
    const int count = GetItemCount();
    // Returns the first item whose rectangle holds the point, or -1 over empty header space.
    for (int i = 0; i < count; ++i) {
        RECT rect{};
        if (GetItemRect(i, &rect) && PtInRect(&rect, point))
            return i;
    }
    return -1;
}

BOOL CUVFlatHeaderCtrl::HasClickableItems() const
{
    // With a parent list the list's LVS_NOSORTHEADER style decides; otherwise the header's own
    // HDS_BUTTONS style does.
    if (HWND list = GetParentList())
        return (GetWindowLongPtrW(list, GWL_STYLE) & LVS_NOSORTHEADER) == 0;
    return (GetStyle() & HDS_BUTTONS) != 0;
}

void CUVFlatHeaderCtrl::SetColumnAlignment(int format)
{
    // Acts on the column under the last right-click, since it runs from that click's menu.
    const int column = HitTestColumn(m_ptLastRClick.x, m_ptLastRClick.y);
    HWND list = GetParentList();
    if (!list || column < 0)
        return;
    LVCOLUMNW lvColumn{};
    lvColumn.mask = LVCF_FMT;
    if (!::SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&lvColumn)))
        return;
    HDITEMW before{};
    before.mask = HDI_FORMAT;
    GetItem(column, &before);
    // Replaces only the justification bits and keeps the rest of the column's format.
    lvColumn.fmt = (lvColumn.fmt & ~LVCFMT_JUSTIFYMASK) | (format & LVCFMT_JUSTIFYMASK);
    ::SendMessageW(list, LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&lvColumn));
    // The list rebuilds the item's format from the column's: an item this header draws stays its own.
    HDITEMW after{};
    after.mask = HDI_FORMAT;
    if ((before.fmt & HDF_OWNERDRAW) && GetItem(column, &after) && !(after.fmt & HDF_OWNERDRAW)) {
        after.fmt |= HDF_OWNERDRAW;
        SetItem(column, &after);
    }
    ::InvalidateRect(list, nullptr, TRUE);
    Invalidate();
}

void CUVFlatHeaderCtrl::OnSort(UINT id)
{
    const int column = HitTestColumn(m_ptLastRClick.x, m_ptLastRClick.y);
    const BOOL ascending = id == ID_UV_SORT_ASCENDING;
    // Choosing the sort already in force does nothing.
    if (column < 0 || (column == m_nSortCol && m_bSortAsc == ascending))
        return;
    m_bSortAsc = ascending;
    m_nSortCol = column;
    // The sort state is set before the notification, so handlers that read it see the new column
    // and direction.
    ForwardItemClick(column);
}

void CUVFlatHeaderCtrl::OnAlign(UINT id)
{
    SetColumnAlignment(id == ID_UV_ALIGN_LEFT ? LVCFMT_LEFT : id == ID_UV_ALIGN_CENTER ? LVCFMT_CENTER : LVCFMT_RIGHT);
}

void CUVFlatHeaderCtrl::ForwardItemClick(int column)
{
    HWND list = GetParentList();
    if (!list)
        return;
    wchar_t text[256] = {};
    HDITEMW item{};
    // The text buffer holds up to 256 characters, including the terminator.
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE | HDI_ORDER;
    item.pszText = text;
    item.cchTextMax = 256;
    GetItem(column, &item);
    NMHEADERW notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = HDN_ITEMCLICKW;
    notify.iItem = column;
    notify.iButton = 1;
    notify.pitem = &item;
    // The notification goes to the list's owner, or to its parent when it has no owner.
    HWND target = ::GetWindow(list, GW_OWNER);
    if (!target)
        target = ::GetParent(list);
    if (!target)
        return;
    const auto wParam = static_cast<WPARAM>(notify.hdr.idFrom);
    const auto lParam = reinterpret_cast<LPARAM>(&notify);
    ::SendMessageW(target, WM_NOTIFY, wParam, lParam);
    // Also reaches every descendant of the target, the list among them, not only its permanent
    // windows.
    CWnd::FromHandle(target)->SendMessageToDescendants(WM_NOTIFY, wParam, lParam, TRUE, FALSE);
}

void CUVFlatHeaderCtrl::OnRButtonDown(UINT, POINT point)
{
    m_ptLastRClick = point;
    // With no clickable items or the menu turned off, the click gets the control's default
    // handling.
    if (!HasClickableItems() || !m_bMenu) {
        Default();
        return;
    }
    POINT screen = point;
    ClientToScreen(m_hWnd, &screen);
    // A menu given to SetMenu is owned by the header's owner, or its parent, so its commands go
    // there rather than to this control.
    if (m_nMenuId != 0) {
        CUVPopupMenu menu;
        if (!menu.LoadMenu(m_nMenuId))
            return;
        if (CUVPopupMenu* popup = menu.GetSubMenu(m_nSubMenu)) {
            HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
            popup->TrackPopupMenuEx(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y,
                                    owner ? owner : ::GetParent(m_hWnd), nullptr, TRUE);
        }
        return;
    }
    // The built-in menu appears only over a column.
    if (HitTestColumn(point.x, point.y) < 0)
        return;
    ShowHeaderMenu(screen);
}

void CUVFlatHeaderCtrl::ShowHeaderMenu(POINT screen)
{
    CUVPopupMenu menu;
    if (!menu.LoadMenu(IDR_UV_CONTEXT_MENUS))
        return;
    CUVPopupMenu* popup = menu.GetSubMenu(kUVHeaderMenuPopup);
    if (!popup)
        return;
    const int column = HitTestColumn(m_ptLastRClick.x, m_ptLastRClick.y);
    const bool sorted = column == m_nSortCol;
    popup->CheckMenuItem(ID_UV_SORT_ASCENDING, MF_BYCOMMAND | (sorted && m_bSortAsc ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(ID_UV_SORT_DESCENDING, MF_BYCOMMAND | (sorted && !m_bSortAsc ? MF_CHECKED : MF_UNCHECKED));
    int format = LVCFMT_LEFT;
    if (HWND list = GetParentList()) {
        LVCOLUMNW lvColumn{};
        lvColumn.mask = LVCF_FMT;
        // Reads the alignment from the list column when there is a list, and otherwise from the
        // header item. The HDF_ justification values equal the LVCFMT_ ones compared below.
        if (::SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&lvColumn)))
            format = lvColumn.fmt & LVCFMT_JUSTIFYMASK;
    } else {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (GetItem(column, &item))
            format = item.fmt & HDF_JUSTIFYMASK;
    }
    const UINT matching = format == LVCFMT_RIGHT    ? ID_UV_ALIGN_RIGHT
                          : format == LVCFMT_CENTER ? ID_UV_ALIGN_CENTER
                                                    : ID_UV_ALIGN_LEFT;
    // Only the alignment item matching the column is checked; the others are cleared.
    for (UINT id = ID_UV_ALIGN_LEFT; id <= ID_UV_ALIGN_RIGHT; ++id)
        popup->CheckMenuItem(id, MF_BYCOMMAND | (id == matching ? MF_CHECKED : MF_UNCHECKED));
    CUVCoolMenu images;
    images.HookWindow(m_hWnd);
    images.LoadToolbar(IDR_UV_HEADER_IMAGES);
    // Owned by the header, so OnSort and OnAlign receive the choice.
    popup->TrackPopupMenuEx(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, m_hWnd, nullptr, TRUE);
}
