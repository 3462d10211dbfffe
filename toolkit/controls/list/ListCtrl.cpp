/*
 * Implements the list extension and the toolkit list control built on it. CUVListExt works on a
 * referenced CListCtrl: it saves and restores column widths in the profile, sizes columns to their
 * content and header text, tracks the sort column and direction from header clicks, and copies or
 * moves rows. CUVListCtrl passes its header's notifications to the extension and paints off-screen
 * over the clip box with the header excluded and updated afterwards. It also applies the toolkit
 * font when a matching posted init message arrives, can keep a disabled vertical bar shown, and
 * trims Wine's cost for plain focus keys. Widths are saved at destroy once a column-info key is
 * set.
 */
#include "toolkit/controls/list/ListCtrl.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/state/ProfileStore.h"
#include "toolkit/controls/buttons/Button.h"
#include "toolkit/controls/list/ColumnWidths.h"
#include "toolkit/controls/look/ShowPainted.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <algorithm>
#include <vector>

namespace {
// Room beside a header's text when a column is sized to it, and more for the sort arrow.
constexpr int kHeaderTextMargin = 12;
constexpr int kSortArrowRoom = 24;
}  // namespace

// The maximum column width starts as the full-screen width and is refreshed on WM_SETTINGCHANGE.
// Text and background start as the system window colours.
CUVListExt::CUVListExt(CListCtrl& list)
    : m_list(list), m_nMaxColWidth(GetSystemMetrics(SM_CXFULLSCREEN)), m_crText(GetSysColor(COLOR_WINDOWTEXT)),
      m_crBack(GetSysColor(COLOR_WINDOW))
{}

CUVListExt::~CUVListExt() = default;

// Checks the view bits of the style; false before the window exists.
BOOL CUVListExt::IsReportView() const
{
    return m_list.m_hWnd && (m_list.GetStyle() & LVS_TYPEMASK) == LVS_REPORT;
}

void CUVListExt::SetSortImage(int column, BOOL ascending)
{
    if (m_header.m_hWnd)
        m_header.SetSortImage(column, ascending);
}

// Reads the whole stored text on each call, with m_strDefault passed as the fallback, and returns
// field `column`.
int CUVListExt::GetSavedColumnWidth(int column)
{
    const CString stored = CUVProfileStore(HKEY_CURRENT_USER).GetProfileString(m_strSection, m_strEntry, m_strDefault);
    return ColumnWidthField(stored, column);
}

void CUVListExt::RestoreColumnWidth(int column)
{
    // Example: a stored 5000 with a maximum of 1920 gives 1920, and a stored -20 gives 0. The
    // upper bound is kept at 0 or more, so std::clamp never gets a lower bound above its upper
    // one.
    const int width = std::clamp(GetSavedColumnWidth(column), 0, std::max(m_nMaxColWidth, 0));
    m_list.SetColumnWidth(column, width);
}

void CUVListExt::RestoreColumnWidths()
{
    // Nothing stored and no default: the columns keep the widths they were made with, rather
    // than every one shrinking to nothing on the first run.
    if (!IsReportView() ||
        CUVProfileStore(HKEY_CURRENT_USER).GetProfileString(m_strSection, m_strEntry, m_strDefault).IsEmpty())
        return;
    // GetColumnCount is -1 without a header, so the loop then does nothing. Columns past the last
    // stored field get width 0.
    const int count = GetColumnCount();
    for (int column = 0; column < count; ++column)
        RestoreColumnWidth(column);
}

void CUVListExt::SaveColumnWidths()
{
    // One width per header item is read from the list and written as a single text, replacing the
    // stored entry.
    if (!IsReportView() || !m_list.GetHeaderCtrl())
        return;
    std::vector<int> widths;
    const int count = GetColumnCount();
    for (int column = 0; column < count; ++column)
        widths.push_back(m_list.GetColumnWidth(column));
    CUVProfileStore(HKEY_CURRENT_USER).WriteProfileString(m_strSection, m_strEntry, FormatColumnWidths(widths));
}

// A `column` of -1 sizes every column; any other index sizes just that one, and an index at or
// past the count does nothing. Each column is auto-sized to its content, then widened to fit the
// header text plus margin (plus arrow room on the sort column), kept at least the minimum and at
// most the maximum. Example: content 60 and text 70 on the sort column give 70+12+24 = 106.
void CUVListExt::AutoSizeColumns(int column)
{
    const int count = GetColumnCount();
    const int first = column == -1 ? 0 : column;
    const int last = column == -1 ? count - 1 : column;
    const HWND header = m_list.GetHeaderCtrl();
    // Redraw is off while each column's width is set twice, and the list is invalidated once at
    // the end.
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    for (int i = first; i <= last && i < count; ++i) {
        m_list.SetColumnWidth(i, LVSCW_AUTOSIZE);
        const int contentWidth = m_list.GetColumnWidth(i);
        wchar_t text[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        int headerWidth = 0;
        if (header && Header_GetItem(header, i, &item)) {
            HDC dc = GetDC(header);
            // The text is measured with the header's own font selected into a header DC, so the
            // width matches what the header draws.
            const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
            SelectObject(dc, old);
            ReleaseDC(header, dc);
            headerWidth = size.cx + kHeaderTextMargin + (i == m_nSortColumn ? kSortArrowRoom : 0);
        }
        const int width = std::min(std::max({contentWidth, headerWidth, m_nMinColWidth}), m_nMaxColWidth);
        m_list.SetColumnWidth(i, width);
    }
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
}

// A null section or entry falls back to the toolkit's resource strings, and a null default becomes
// empty. Setting the key turns on saving at destroy and restores widths at once, so the columns
// must already exist when this is called.
void CUVListExt::SetColumnInfoKey(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue)
{
    m_bAutoSaveColumns = TRUE;
    if (section)
        m_strSection = section;
    else
        m_strSection.LoadString(IDS_UV_SETTINGS_SECTION);
    if (entry)
        m_strEntry = entry;
    else
        m_strEntry.LoadString(IDS_UV_COLUMN_INFO);
    m_strDefault = defaultValue ? defaultValue : L"";
    RestoreColumnWidths();
}

// Subclasses the list's header with the flat header at most once, and only in report view. It
// returns FALSE when the header is already subclassed or there is none.
BOOL CUVListExt::SubclassHeader()
{
    const HWND header = m_list.GetHeaderCtrl();
    if (!IsReportView() || !header || m_header.m_hWnd)
        return FALSE;
    return m_header.SubclassWindow(header);
}

// The default sort hook does nothing and reports success. OnHeaderNotify calls it after each
// header click with the new column and direction.
BOOL CUVListExt::SortList(int, BOOL)
{
    return TRUE;
}

// Adds `bits` to the current extended style rather than replacing it. The CListCtrl::
// qualification calls the base list functions directly.
DWORD CUVListExt::SetExtendedStyle(DWORD bits)
{
    return m_list.CListCtrl::SetExtendedStyle(m_list.CListCtrl::GetExtendedStyle() | bits);
}

DWORD CUVListExt::GetExtendedStyle()
{
    return m_list.CListCtrl::GetExtendedStyle();
}

void CUVListExt::SetColumnsLocked(BOOL locked)
{
    m_bColumnsLocked = locked;
}

// Outside report view this is the plain list hit test, and *column stays 0. In report view it
// walks the visible rows from the top index. In the row holding the point, it sums column widths
// in display order from the row's left edge. Example: order 2,0,1 with column 2 at 50 wide and
// column 0 at 100 wide, and the point 120 pixels in: it falls in column 0. It returns -1 when no
// visible row holds the point.
int CUVListExt::HitTestEx(POINT point, int* column)
{
    if (column)
        *column = 0;
    if (!IsReportView())
        return m_list.HitTest(point);
    const int columns = GetColumnCount();
    std::vector<int> order(std::max(columns, 0));
    if (columns > 0)
        m_list.GetColumnOrderArray(order.data(), columns);
    const int top = m_list.GetTopIndex();
    // last is clamped to the final item, so with an empty list the loop does not run.
    const int last = std::min(top + m_list.GetCountPerPage(), m_list.GetItemCount() - 1);
    for (int row = top; row <= last; ++row) {
        CRect rect;
        if (!m_list.GetItemRect(row, &rect, LVIR_BOUNDS) || !PtInRect(&rect, point))
            continue;
        int x = rect.left;
        for (int position = 0; position < columns; ++position) {
            const int width = m_list.GetColumnWidth(order[position]);
            if (point.x >= x && point.x < x + width) {
                if (column)
                    *column = order[position];
                return row;
            }
            x += width;
        }
    }
    return -1;
}

int CUVListExt::AddColumn(const wchar_t* text, int format, int width, int subItem)
{
    // Appends at the end. Without a report header GetColumnCount is -1, which is raised to
    // position 0.
    const int position = std::max(GetColumnCount(), 0);
    LVCOLUMNW info{};
    info.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    info.fmt = format;
    info.pszText = const_cast<wchar_t*>(text);
    info.cx = width;
    info.iSubItem = subItem;
    return m_list.InsertColumn(position, &info);
}

// Stops at the first column that fails to insert and leaves the earlier ones in place. Both arrays
// must hold `count` entries; each column is left-aligned with sub-item index i.
BOOL CUVListExt::AddColumnsFromResources(int count, const UINT* titleIds, const int* widths)
{
    for (int i = 0; i < count; ++i) {
        CString title;
        title.LoadString(titleIds[i]);
        if (AddColumn(title, LVCFMT_LEFT, widths[i], i) == -1)
            return FALSE;
    }
    return TRUE;
}

BOOL CUVListExt::AddColumns(int count, const int* widths, const wchar_t* const* texts)
{
    for (int i = 0; i < count; ++i) {
        if (AddColumn(texts[i], LVCFMT_LEFT, widths[i], i) == -1)
            return FALSE;
    }
    return TRUE;
}

void CUVListExt::SetColors(COLORREF text, COLORREF background)
{
    m_crText = text;
    m_crBack = background;
    if (m_list.m_hWnd)
        m_list.Invalidate();
}

// Returns -1 outside report view or without a header; the loops that use it then run no times.
int CUVListExt::GetColumnCount()
{
    const HWND header = m_list.GetHeaderCtrl();
    return IsReportView() && header ? Header_GetItemCount(header) : -1;
}

// Inserts a copy of row `from` at `to`: its text up to 259 characters, its image and param, then
// every non-empty sub-item text. It returns the original row's index after the insertion. -1 comes
// back for equal or negative indexes or a failed read or insert.
int CUVListExt::CopyRow(int from, int to)
{
    if (from == to || from < 0 || to < 0)
        return -1;
    wchar_t text[260] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = from;
    item.pszText = text;
    item.cchTextMax = 260;
    if (!m_list.GetItem(&item))
        return -1;
    item.iItem = to;
    const int inserted = m_list.InsertItem(&item);
    if (inserted == -1)
        return -1;
    // Inserting above the original shifts it down one. Example: from 5 to 2 returns 6; from 2 to 5
    // returns 2.
    const int source = to < from ? from + 1 : from;
    const int columns = GetColumnCount();
    for (int subItem = 1; subItem < columns; ++subItem) {
        const CString cell = m_list.GetItemText(source, subItem);
        if (!cell.IsEmpty())
            m_list.SetItemText(inserted, subItem, cell);
    }
    return source;
}

BOOL CUVListExt::MoveRow(int from, int to)
{
    // A move is a copy followed by deleting the original at the index CopyRow reports.
    const int source = CopyRow(from, to);
    return source != -1 && m_list.DeleteItem(source);
}

BOOL CUVListExt::OnHeaderNotify(NMHDR* header, LRESULT* result)
{
    auto* notify = reinterpret_cast<NMHEADERW*>(header);
    switch (header->code) {
    case HDN_ITEMCHANGINGA:
    case HDN_ITEMCHANGINGW:
    case HDN_ENDTRACKW:
        // A width below the minimum is refused, also at the end of a drag, and the column is
        // forced to the minimum. A notification without a width, or with one at or above the
        // minimum, is left to the default handling.
        if (!notify->pitem || !(notify->pitem->mask & HDI_WIDTH) || notify->pitem->cxy >= m_nMinColWidth)
            return FALSE;
        // The header does not read a changed width back from its notification: the change is
        // refused and the column set to the minimum instead.
        *result = TRUE;
        if (m_list.GetColumnWidth(notify->iItem) != m_nMinColWidth)
            m_list.SetColumnWidth(notify->iItem, m_nMinColWidth);
        return TRUE;
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW:
        // While columns are locked, both starting a drag and double-clicking a divider are
        // refused.
        if (!m_bColumnsLocked)
            return FALSE;
        *result = TRUE;
        return TRUE;
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW:
        // Clicks turn into sorting only once the flat header is attached.
        if (!m_header.m_hWnd)
            return FALSE;
        // A left click (button 0) on a new column sorts ascending, and on the current column flips
        // the direction. Any other button takes the direction the header already holds. Example:
        // sorted ascending on column 2, a left click on 2 gives descending and on 3 gives
        // ascending.
        if (notify->iButton == 0)
            m_bSortAscending = notify->iItem != m_nSortColumn || !m_bSortAscending;
        else
            m_bSortAscending = m_header.IsSortAscending();
        m_nSortColumn = notify->iItem;
        SetSortImage(m_nSortColumn, m_bSortAscending);
        SortList(m_nSortColumn, m_bSortAscending);
        // Returning FALSE lets the list's own item-click handling run as well.
        return FALSE;
    default:
        return FALSE;
    }
}

// Sends the toolkit's menu font with a redraw, only when that font is enabled and the window
// exists.
void CUVListExt::ApplyToolkitFont()
{
    if (m_bUseToolkitFont && m_list.m_hWnd)
        m_list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject),
                           TRUE);
}

IMPLEMENT_DYNAMIC(CUVListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CUVListCtrl, CListCtrl)
ON_NOTIFY_REFLECT_EX(NM_CUSTOMDRAW, &CUVListCtrl::OnCustomDraw)
ON_MESSAGE(WM_CREATE, &CUVListCtrl::OnCreateMessage)
ON_MESSAGE(WM_DESTROY, &CUVListCtrl::OnDestroyMessage)
ON_MESSAGE(WM_PAINT, &CUVListCtrl::OnPaintMessage)
ON_MESSAGE(WM_ERASEBKGND, &CUVListCtrl::OnEraseBackground)
ON_MESSAGE(WM_SETTINGCHANGE, &CUVListCtrl::OnSettingChange)
ON_MESSAGE(UVM_INITCONTROL, &CUVListCtrl::OnInitControl)
ON_MESSAGE(WM_KEYDOWN, &CUVListCtrl::OnKeyDownMessage)
END_MESSAGE_MAP()

CUVListCtrl::CUVListCtrl() : CUVListExt(static_cast<CListCtrl&>(*this)) {}

CUVListCtrl::~CUVListCtrl() = default;

BOOL CUVListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only notifications whose sender is this list's header reach OnHeaderNotify. Whatever it does
    // not handle continues to the base class.
    if (header && header->hwndFrom && header->hwndFrom == GetHeaderCtrl() && OnHeaderNotify(header, result))
        return TRUE;
    return CListCtrl::OnNotify(wParam, lParam, result);
}

void CUVListCtrl::KeepVerticalBarShown()
{
    m_keepVerticalBar = true;
    if (m_hWnd)
        ShowVerticalBarDisabled();
}

LRESULT CUVListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    // The list view sets its scroll range on many messages (item count, size, arrangement, font),
    // hiding the bar whenever everything fits; the bar is put back after any of them.
    if (m_keepVerticalBar && m_hWnd && message != WM_DESTROY && message != WM_NCDESTROY)
        ShowVerticalBarDisabled();
    return result;
}

void CUVListCtrl::ShowVerticalBarDisabled()
{
    // m_showingVerticalBar stops re-entry from messages that the calls below send back through
    // WindowProc. Nothing is done when the bar is already shown, or when the range is more than a
    // page. Example: range 0..99 with page 100 shows the bar disabled; range 0..199 with page 100
    // scrolls and is left alone.
    if (m_showingVerticalBar || (GetStyle() & WS_VSCROLL))
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, SB_VERT, &info))
        info = SCROLLINFO{};
    const int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
    if (info.nMin < info.nMax - page)
        return;
    m_showingVerticalBar = true;
    ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
    ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
    m_showingVerticalBar = false;
}

// The font is set once, on the last announcement.
void CUVListCtrl::RequestInit()
{
    PostUVInitControl(m_hWnd, m_nInitCount);
}

void CUVListCtrl::PreSubclassWindow()
{
    RequestInit();
}

// The default creation runs before the init request is posted, so the window exists when it is
// handled. Subclassing an existing window posts the same request.
LRESULT CUVListCtrl::OnCreateMessage(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    RequestInit();
    return result;
}

LRESULT CUVListCtrl::OnInitControl(WPARAM, LPARAM lParam)
{
    // Only an init message carrying the current m_nInitCount is acted on. The count is reset to 0
    // before the font is applied.
    if (lParam != m_nInitCount)
        return 0;
    m_nInitCount = 0;
    ApplyToolkitFont();
    return 0;
}

LRESULT CUVListCtrl::OnDestroyMessage(WPARAM, LPARAM)
{
    // Widths are saved before the default destroy handling, while the header and its columns still
    // exist.
    if (m_bAutoSaveColumns)
        SaveColumnWidths();
    return Default();
}

// Returns the header rectangle in the list's client coordinates. It is empty outside report view
// or when the header is missing or hidden.
CRect CUVListCtrl::GetHeaderRect() const
{
    CRect rect;
    const HWND header = GetHeaderCtrl();
    if (!IsReportView() || !header || !::IsWindowVisible(header))
        return rect;
    ::GetWindowRect(header, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Paints the list's pending rows before the header. The header's invalid region is held aside
// (validated) during the list's update, then invalidated again and painted straight after. held is
// false when there is no header, the region cannot be made, or the header has nothing invalid.
void CUVListCtrl::UpdateRowsBeforeHeader()
{
    const HWND header = GetHeaderCtrl();
    const RECT none{};
    CRgn pending;
    const bool held =
        header && pending.CreateRectRgnIndirect(&none) && GetUpdateRgn(header, pending, FALSE) > NULLREGION;
    if (held)
        ValidateRgn(header, nullptr);
    UpdateWindow();
    ShowPaintedNow();
    if (held) {
        InvalidateRgn(header, pending, FALSE);
        ::UpdateWindow(header);
    }
}

LRESULT CUVListCtrl::OnPaintMessage(WPARAM wParam, LPARAM)
{
    if (wParam) {
        // Painting into a given DC (a print or a test): the same picture, straight there.
        CDC target;
        target.Attach(reinterpret_cast<HDC>(wParam));
        CRect client;
        GetClientRect(&client);
        // The client is filled with the background colour here because WM_ERASEBKGND does no
        // erasing in this control.
        target.FillSolidRect(&client, m_crBack);
        const LRESULT result = Default();
        DrawOverlay(&target);
        return result;
    }
    {
        CPaintDC dc(this);
        const CRect header = GetHeaderRect();
        // The header lies over the list, and excluding its rectangle keeps the list's painting off
        // it.
        if (!header.IsRectEmpty())
            ExcludeClipRect(dc, header.left, header.top, header.right, header.bottom);
        // Over what needs painting only (the clip box): a scrolled line or a changed row is a
        // small part of a large list. The bitmap behind is kept from paint to paint.
        CRect box;
        dc.GetClipBox(&box);
        CRect client;
        GetClientRect(&client);
        const HDC picture = m_picture.Prepare(dc, client.Width(), client.Height());
        // An empty box means nothing outside the header is invalid, and the drawing and blit are
        // skipped.
        if (picture && !box.IsRectEmpty()) {
            // Every paint starts from the state of a new memory DC, clipped to the box.
            const int saved = SaveDC(picture);
            IntersectClipRect(picture, box.left, box.top, box.right, box.bottom);
            CDC memory;
            memory.Attach(picture);
            // Only the box is filled, and the clip keeps the default painting and the overlay
            // inside it. The rest of the kept bitmap keeps the previous paint.
            memory.FillSolidRect(&box, m_crBack);
            DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(picture), 0);
            DrawOverlay(&memory);
            memory.Detach();
            RestoreDC(picture, saved);
            ::BitBlt(dc, box.left, box.top, box.Width(), box.Height(), picture, box.left, box.top, SRCCOPY);
        }
    }
    // The list's own painting excludes the header; the header repaints only what it has invalid.
    if (const HWND header = GetHeaderCtrl(); header && IsReportView())
        ::UpdateWindow(header);
    return 0;
}

namespace {

bool MovesFocus(WPARAM key)
{
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        return true;
    default:
        return false;
    }
}

}  // namespace

// A plain arrow, page or Home/End key selects the item it moves the focus to alone. Wine's list
// view first deselects every item one by one, about 1 us an item (50 ms in 50,000 owner-data
// rows), unless none is selected: when the only selected item is the focused one, it is
// deselected here first, and selected again if the key leaves the focus where it was.
LRESULT CUVListCtrl::OnKeyDownMessage(WPARAM wParam, LPARAM)
{
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    // GetKeyState is negative while a key is down, so >= 0 means Shift and Ctrl are both up.
    const bool plain = MovesFocus(wParam) && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0;
    const bool onlyFocusedSelected =
        plain && focused != -1 && GetSelectedCount() == 1 && (GetItemState(focused, LVIS_SELECTED) & LVIS_SELECTED);
    if (onlyFocusedSelected)
        SetItemState(focused, 0, LVIS_SELECTED);
    const LRESULT result = Default();
    // IsWindow covers the list being destroyed during the default key handling. The selection
    // comes back only when the focus stayed and nothing got selected, as with Up on the first row.
    if (onlyFocusedSelected && ::IsWindow(m_hWnd) && GetNextItem(-1, LVNI_FOCUSED) == focused &&
        GetSelectedCount() == 0)
        SetItemState(focused, LVIS_SELECTED, LVIS_SELECTED);
    return result;
}

LRESULT CUVListCtrl::OnEraseBackground(WPARAM, LPARAM)
{
    // Erasing is skipped; the paint handler fills the background itself.
    return TRUE;
}

LRESULT CUVListCtrl::OnSettingChange(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // After the default handling, the maximum column width follows the new full-screen width.
    m_nMaxColWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    return result;
}

// Asks for per-item notifications, and sets the text and background colours for unselected rows of
// an enabled list. Selected rows, and every row of a disabled list, keep the list view's own
// colours. Every stage returns TRUE, so the parent never receives this custom-draw notification.
BOOL CUVListCtrl::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        return TRUE;
    case CDDS_ITEMPREPAINT: {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        if (IsWindowEnabled() && !(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) {
            draw->clrText = m_crText;
            draw->clrTextBk = m_crBack;
        }
        *result = CDRF_DODEFAULT;
        return TRUE;
    }
    default:
        *result = CDRF_DODEFAULT;
        return TRUE;
    }
}
