#include "app/lists/SortListCtrl.h"

#include "app/lists/ColumnLayout.h"
#include "app/lists/ListColors.h"
#include "classlib/core/WinApp.h"
#include "classlib/ui/Menu.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>

namespace {
constexpr wchar_t kSettingsSection[] = L"Settings";
// Columns searched by title, as many as a header of the table may hold and then some.
constexpr int kTitleSearchColumns = 20;
// The first column menu item; item i shows or hides table entry i.
constexpr UINT kColumnMenuFirstId = 4096;
// Posted after a header drag or resize: the header applies the change only after it notified.
constexpr UINT kHeaderChangedMessage = WM_APP + 0x121;
// Show All Columns widens the columns at the first positions, as many as the views' table holds.
constexpr int kShowAllPositions = 8;
}  // namespace

IMPLEMENT_DYNAMIC(CSortListCtrl, CUVListCtrl)

BEGIN_MESSAGE_MAP(CSortListCtrl, CUVListCtrl)
ON_NOTIFY_REFLECT_EX(NM_CUSTOMDRAW, &CSortListCtrl::OnRowCustomDraw)
ON_MESSAGE(WM_CONTEXTMENU, &CSortListCtrl::OnContextMenu)
ON_MESSAGE(kHeaderChangedMessage, &CSortListCtrl::OnHeaderChanged)
END_MESSAGE_MAP()

CSortListCtrl::CSortListCtrl(const SortListColumn* table, int entries)
    : m_pColumns(table), m_nColumns(entries), m_keptWidths(static_cast<size_t>(std::max(entries, 0)), 0)
{}

void CSortListCtrl::SetKeptWidth(int tableIndex, int width)
{
    if (tableIndex >= 0 && tableIndex < m_nColumns)
        m_keptWidths[static_cast<size_t>(tableIndex)] = width;
}

CSortListCtrl::~CSortListCtrl() = default;

CString CSortListCtrl::GetTitle(int tableIndex) const
{
    CString title;
    title.LoadString(m_pColumns[tableIndex].titleId);
    return title;
}

const SortListColumn* CSortListCtrl::GetColumnEntry(int subItem) const
{
    return subItem >= 1 && subItem <= m_nColumns ? &m_pColumns[subItem - 1] : nullptr;
}

WORD CSortListCtrl::GetAttributeCode(int subItem) const
{
    const SortListColumn* entry = GetColumnEntry(subItem);
    return entry ? entry->attribute : 0;
}

BOOL CSortListCtrl::InsertDefaultColumns()
{
    int position = 0;
    for (int i = 0; i < m_nColumns; ++i) {
        if (m_pColumns[i].defaultWidth <= 0)
            continue;
        InsertColumn(position++, GetTitle(i), m_pColumns[i].format, m_pColumns[i].defaultWidth, i + 1);
    }
    return TRUE;
}

BOOL CSortListCtrl::SetImageList(UINT bitmapId, int cx, int cy)
{
    m_rowImages.Reset();
    CBitmap bitmap;
    if (!m_imageList.Create(cx, cy, ILC_COLOR24 | ILC_MASK, 0, 4) || !bitmap.LoadBitmap(bitmapId))
        return FALSE;
    m_imageList.Add(bitmap, RGB(0, 0, 0));
    CListCtrl::SetImageList(&m_imageList, LVSIL_SMALL);
    return TRUE;
}

void CSortListCtrl::SaveLayout()
{
    const int count = std::min(GetColumnCount(), m_nColumns);
    std::vector<StoredColumnRecord> records;
    int64_t widthSum = 0;
    for (int column = 0; column < count; ++column) {
        LVCOLUMNW info{};
        info.mask = LVCF_WIDTH | LVCF_ORDER | LVCF_SUBITEM;
        if (!GetColumn(column, &info))
            return;
        records.push_back({info.cx, info.iOrder, info.iSubItem});
        widthSum += info.cx;
    }
    if (widthSum <= 0)
        return;
    const std::vector<BYTE> bytes = SerializeColumnLayout(records);
    AfxGetApp()->WriteProfileBinary(kSettingsSection, m_strRegValue, bytes.data(), static_cast<UINT>(bytes.size()));
}

std::optional<std::vector<StoredColumnRecord>> CSortListCtrl::ReadLayout() const
{
    BYTE* data = nullptr;
    UINT size = 0;
    AfxGetApp()->GetProfileBinary(kSettingsSection, m_strRegValue, &data, &size);
    const std::unique_ptr<BYTE[]> owned(data);
    return ParseColumnLayout(data, size, m_nColumns);
}

// Under Wine a shown list paints its frame and scroll bars at each step of a move and a fit: the
// list view recomputes its frame on every size, a horizontal bar comes while the columns are still
// wider than a narrower list and goes after the fit, and each scroll update draws the bars again;
// each column width alone scrolls and repaints the list. While held, the list view leaves its
// scroll bars alone and the list counts as hidden to the window system (the default WM_SETREDRAW
// clears its visible bit); at the end the list with its frame and header, and what it uncovered
// of its parent, are invalidated for one paint of each. Holds nest: the outermost one acts.
class CSortListCtrl::CPaintingHeld {
public:
    explicit CPaintingHeld(CSortListCtrl& list)
        : m_list(list), m_outer(list.m_nPaintingHeld++ == 0), m_shown(m_outer && (list.GetStyle() & WS_VISIBLE) != 0),
          m_before(list.GetRectInParent())
    {
        if (!m_outer)
            return;
        m_list.SendMessage(WM_SETREDRAW, FALSE);
        if (m_shown)
            ::DefWindowProcW(m_list.m_hWnd, WM_SETREDRAW, FALSE, 0);
    }
    ~CPaintingHeld()
    {
        --m_list.m_nPaintingHeld;
        if (!m_outer)
            return;
        m_list.SendMessage(WM_SETREDRAW, TRUE);
        if (!m_shown)
            return;
        ::DefWindowProcW(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(m_list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        const CRect after = m_list.GetRectInParent();
        CRgn uncovered, covered;
        if (uncovered.CreateRectRgnIndirect(&m_before) && covered.CreateRectRgnIndirect(&after) &&
            uncovered.CombineRgn(&uncovered, &covered, RGN_DIFF) != NULLREGION)
            ::InvalidateRgn(::GetParent(m_list.m_hWnd), uncovered, TRUE);
    }
    CPaintingHeld(const CPaintingHeld&) = delete;
    CPaintingHeld& operator=(const CPaintingHeld&) = delete;

private:
    CSortListCtrl& m_list;
    const bool m_outer;
    const bool m_shown;
    const CRect m_before;
};

BOOL CSortListCtrl::MayChangeManyRowStates(UINT message, WPARAM wParam)
{
    switch (message) {
    case LVM_SETITEMSTATE:
        return static_cast<int>(wParam) == -1 && GetItemCount() > GetCountPerPage();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
        return static_cast<int>(GetSelectedCount()) > GetCountPerPage();
    default:
        return FALSE;
    }
}

LRESULT CSortListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Inside a hold of painting the list view's redraw is off already.
    if (m_bRowStatesHeld || m_nPaintingHeld > 0 || !m_hWnd || !MayChangeManyRowStates(message, wParam))
        return CUVListCtrl::WindowProc(message, wParam, lParam);
    const HWND list = m_hWnd;
    m_bRowStatesHeld = TRUE;
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    const LRESULT result = CUVListCtrl::WindowProc(message, wParam, lParam);
    if (::IsWindow(list)) {
        m_bRowStatesHeld = FALSE;
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    }
    return result;
}

CRect CSortListCtrl::GetRectInParent() const
{
    CRect rect;
    GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void CSortListCtrl::FitLayout(BOOL force)
{
    if (m_bFitting)
        return;
    m_bFitting = TRUE;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    if (width == m_nLastFitWidth && !force) {
        m_bFitting = FALSE;
        return;
    }
    m_nLastFitWidth = width;
    // A damaged value counts as missing: the columns the list has stay and are written back,
    // and then fill the width as a stored layout would.
    auto records = ReadLayout();
    if (!records) {
        SaveLayout();
        m_bLayoutRestored = TRUE;
        records = ReadLayout();
        if (!records) {
            m_bFitting = FALSE;
            return;
        }
    }
    if (!m_bLayoutRestored) {
        while (DeleteColumn(0)) {
        }
        for (size_t i = 0; i < records->size(); ++i) {
            const StoredColumnRecord& record = (*records)[i];
            const int tableIndex = record.subItem - 1;
            const CString title = GetTitle(tableIndex);
            LVCOLUMNW info{};
            info.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_ORDER | LVCF_SUBITEM;
            info.fmt = m_pColumns[tableIndex].format;
            info.pszText = const_cast<wchar_t*>(title.GetString());
            info.cx = record.width;
            info.iOrder = record.order;
            info.iSubItem = record.subItem;
            if (InsertColumn(static_cast<int>(i), &info) != -1)
                m_bLayoutRestored = TRUE;
        }
        PlaceSortColumn();
    }
    const std::vector<int> widths = FittedWidths(*records, width);
    const int count = std::min(GetColumnCount(), static_cast<int>(widths.size()));
    {
        const CPaintingHeld held(*this);
        for (int column = 0; column < count; ++column)
            SetColumnWidth(column, widths[static_cast<size_t>(column)]);
    }
    m_bFitting = FALSE;
}

std::vector<int> CSortListCtrl::FittedWidths(const std::vector<StoredColumnRecord>& records, int width) const
{
    // Columns kept at their width, found again after each pass: the others, scaled down further,
    // may bring another below its kept width.
    std::vector<bool> kept(records.size(), false);
    int64_t keptTotal = 0;
    for (bool changed = true; changed;) {
        changed = false;
        int64_t freeStored = 0;
        for (size_t i = 0; i < records.size(); ++i)
            if (!kept[i])
                freeStored += records[i].width;
        for (size_t i = 0; i < records.size() && freeStored > 0; ++i) {
            const int tableIndex = records[i].subItem - 1;
            if (kept[i] || tableIndex < 0 || tableIndex >= m_nColumns)
                continue;
            const int keep = m_keptWidths[static_cast<size_t>(tableIndex)];
            const int64_t scaled = records[i].width * (width - keptTotal) / freeStored;
            // A column the user made narrower than its text stays as narrow as they made it.
            if (keep > 0 && records[i].width >= keep && scaled < keep && (keptTotal + keep) * 2 <= width) {
                kept[i] = true;
                keptTotal += keep;
                changed = true;
            }
        }
    }
    int64_t freeStored = 0;
    for (size_t i = 0; i < records.size(); ++i)
        if (!kept[i])
            freeStored += records[i].width;
    std::vector<int> widths;
    for (size_t i = 0; i < records.size(); ++i) {
        if (kept[i])
            widths.push_back(m_keptWidths[static_cast<size_t>(records[i].subItem - 1)]);
        else
            widths.push_back(freeStored > 0 ? static_cast<int>(records[i].width * (width - keptTotal) / freeStored)
                                            : 0);
    }
    return widths;
}

void CSortListCtrl::Move(int x, int y, int width, int height)
{
    // The frame, the header and the rows are painted once, after the move and the fit.
    const CPaintingHeld held(*this);
    ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    FitLayout(FALSE);
}

void CSortListCtrl::DrawMark(CDC* dc, int index, COLORREF colour)
{
    const int rows = GetItemCount();
    if (index < 0 || rows == 0)
        return;
    CRect row;
    const bool before = index < rows;
    if (!GetItemRect(before ? index : rows - 1, &row, LVIR_BOUNDS))
        return;
    const int y = before ? row.top : row.bottom;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    CSelectedObject selected(*dc, pen);
    const int oldRop = SetROP2(*dc, R2_COPYPEN);
    MoveToEx(*dc, row.left, y, nullptr);
    LineTo(*dc, row.right, y);
    SetROP2(*dc, oldRop);
}

int CSortListCtrl::UpdateDropMark(POINT point)
{
    CRect row;
    const int hit = HitTest(point);
    int index = GetItemCount();
    if (hit != -1) {
        index = hit;
        if (GetItemRect(hit, &row, LVIR_BOUNDS) && point.y >= row.top + row.Height() / 2)
            ++index;
    }
    if (index != m_nDropMark) {
        CClientDC dc(this);
        const CRect header = GetHeaderRect();
        if (!header.IsRectEmpty())
            ExcludeClipRect(dc, header.left, header.top, header.right, header.bottom);
        DrawMark(&dc, m_nDropMark, GetBackColor());
        m_nDropMark = index;
        DrawMark(&dc, m_nDropMark, GetTextColor());
    }
    return index;
}

void CSortListCtrl::ClearDropMark()
{
    if (m_nDropMark == -1)
        return;
    CClientDC dc(this);
    DrawMark(&dc, m_nDropMark, GetBackColor());
    m_nDropMark = -1;
}

void CSortListCtrl::DrawOverlay(CDC* dc)
{
    DrawMark(dc, m_nDropMark, GetTextColor());
}

// Wine's list view changes a state of all rows one row at a time (about 1 us a row, 50 ms in
// 50,000 owner-data rows) unless it is deselecting and none is selected: the focus and a single
// selected row are taken off their own rows, and all rows are deselected only when more are
// selected.
void CSortListCtrl::ClearAllSelection()
{
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (focused != -1)
        SetItemState(focused, 0, LVIS_FOCUSED);
    const UINT selected = GetSelectedCount();
    if (selected == 1)
        SetItemState(GetNextItem(-1, LVNI_SELECTED), 0, LVIS_SELECTED);
    else if (selected > 1)
        SetItemState(-1, 0, LVIS_SELECTED);
}

void CSortListCtrl::SelectRows(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    if (static_cast<int>(rows.size()) >= GetItemCount()) {
        SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    } else if (static_cast<int>(rows.size()) > GetCountPerPage()) {
        const CPaintingHeld held(*this);
        for (int row : rows)
            SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    } else {
        for (int row : rows)
            SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    SetItemState(rows.front(), LVIS_FOCUSED, LVIS_FOCUSED);
}

void CSortListCtrl::SetRowCount(int count, DWORD flags)
{
    if (count != GetItemCount())
        SetItemCount(count, flags);
}

void CSortListCtrl::RedrawAllRows()
{
    const int first = std::max(GetTopIndex(), 0);
    const int last = std::min(GetItemCount() - 1, first + GetCountPerPage());
    if (last >= first)
        RedrawItems(first, last);
}

int CSortListCtrl::GetInsertIndex() const
{
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    return selected == -1 ? GetItemCount() : selected;
}

int CSortListCtrl::FindColumn(const wchar_t* title)
{
    const int count = std::min(GetColumnCount(), kTitleSearchColumns);
    for (int column = 0; column < count; ++column) {
        wchar_t text[256] = {};
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 256;
        if (GetColumn(column, &info) && wcscmp(text, title) == 0)
            return column;
    }
    return -1;
}

int CSortListCtrl::FindSubItem(int subItem)
{
    const int count = GetColumnCount();
    for (int column = 0; subItem > 0 && column < count; ++column) {
        LVCOLUMNW info{};
        info.mask = LVCF_SUBITEM;
        if (GetColumn(column, &info) && info.iSubItem == subItem)
            return column;
    }
    return -1;
}

void CSortListCtrl::SetSortState(int subItem, BOOL ascending)
{
    m_nSortSubItem = subItem;
    m_bSortAscending = ascending;
    PlaceSortColumn();
}

void CSortListCtrl::PlaceSortColumn()
{
    if (m_nSortSubItem == 0 && m_nSortColumn == -1)
        return;
    m_nSortColumn = FindSubItem(m_nSortSubItem);
    SetSortImage(m_nSortColumn, m_bSortAscending);
}

int CSortListCtrl::ShownColumnCount()
{
    return std::max(GetColumnCount(), 0);
}

void CSortListCtrl::ShowColumn(const wchar_t* title)
{
    for (int i = 0; i < m_nColumns; ++i) {
        if (GetTitle(i) != title)
            continue;
        const int position = std::min(i, ShownColumnCount());
        InsertColumn(position, title, m_pColumns[i].format, std::max(m_pColumns[i].defaultWidth, kMinShownWidth),
                     i + 1);
        break;
    }
    PlaceSortColumn();
    SaveLayout();
    FitLayout(TRUE);
}

void CSortListCtrl::HideColumn(const wchar_t* title)
{
    const int column = FindColumn(title);
    if (column != -1 && ShownColumnCount() > 1)
        DeleteColumn(column);
    PlaceSortColumn();
    SaveLayout();
    FitLayout(TRUE);
}

BOOL CSortListCtrl::IsColumnShown(int tableIndex)
{
    return tableIndex >= 0 && tableIndex < m_nColumns && FindColumn(GetTitle(tableIndex)) != -1;
}

void CSortListCtrl::ToggleColumn(int tableIndex)
{
    if (tableIndex < 0 || tableIndex >= m_nColumns)
        return;
    const CString title = GetTitle(tableIndex);
    if (IsColumnShown(tableIndex))
        HideColumn(title);
    else
        ShowColumn(title);
}

void CSortListCtrl::ShowAllColumns(CWnd* view)
{
    const int count = std::min(ShownColumnCount(), kShowAllPositions);
    bool widened = false;
    int widthSum = 0;
    for (int column = 0; column < count; ++column) {
        int width = GetColumnWidth(column);
        if (width < kMinShownWidth) {
            SetColumnWidth(column, kMinShownWidth);
            width = kMinShownWidth;
            widened = true;
        }
        widthSum += width;
    }
    CRect client;
    if (view)
        view->GetClientRect(&client);
    if (widened || widthSum > client.Width()) {
        SaveLayout();
        FitLayout(TRUE);
    }
}

LRESULT CSortListCtrl::OnContextMenu(WPARAM, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    CRect header;
    if (const HWND headerWnd = GetHeaderCtrl())
        ::GetWindowRect(headerWnd, &header);
    if (!PtInRect(&header, point))
        return Default();
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return 0;
    const bool lastShown = ShownColumnCount() <= 1;
    for (int i = 0; i < m_nColumns; ++i) {
        const bool shown = IsColumnShown(i);
        UINT flags = MF_STRING | (shown ? MF_CHECKED : MF_UNCHECKED);
        if (shown && lastShown)
            flags |= MF_GRAYED;
        menu.AppendMenu(flags, kColumnMenuFirstId + i, GetTitle(i));
    }
    const UINT chosen =
        static_cast<UINT>(menu.TrackPopupMenuEx(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, m_hWnd, nullptr));
    if (chosen < kColumnMenuFirstId || chosen >= kColumnMenuFirstId + static_cast<UINT>(m_nColumns))
        return 0;
    ToggleColumn(static_cast<int>(chosen - kColumnMenuFirstId));
    return 0;
}

BOOL CSortListCtrl::SubclassHeader()
{
    if (!CUVListCtrl::SubclassHeader())
        return FALSE;
    GetFlatHeader().m_bMenu = FALSE;
    return TRUE;
}

BOOL CSortListCtrl::OnHeaderNotify(NMHDR* header, LRESULT* result)
{
    const bool click = header->code == HDN_ITEMCLICKA || header->code == HDN_ITEMCLICKW;
    if (click && !m_bHeaderSort)
        return FALSE;
    // The base toggles the direction when the click is on its sort column: that must be where
    // the sort column is now, not where it was before columns were shown or hidden.
    if (click)
        PlaceSortColumn();
    if (CUVListCtrl::OnHeaderNotify(header, result))
        return TRUE;
    if (click) {
        LVCOLUMNW info{};
        info.mask = LVCF_SUBITEM;
        m_nSortSubItem = GetColumn(m_nSortColumn, &info) ? info.iSubItem : 0;
    }
    switch (header->code) {
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
    case HDN_ENDDRAG:
        // The header applies the new width or order after this notification returns: the
        // layout is saved once it has.
        PostMessage(kHeaderChangedMessage);
        break;
    default:
        break;
    }
    return FALSE;
}

LRESULT CSortListCtrl::OnHeaderChanged(WPARAM, LPARAM)
{
    SaveLayout();
    RedrawAllRows();
    return 0;
}

BOOL CSortListCtrl::OnRowCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        return TRUE;
    case CDDS_ITEMPREPAINT:
        DrawRow(draw);
        *result = CDRF_SKIPDEFAULT;
        return TRUE;
    default:
        *result = CDRF_DODEFAULT;
        return TRUE;
    }
}

void CSortListCtrl::DrawRow(NMLVCUSTOMDRAW* draw)
{
    CDC dc;
    dc.Attach(draw->nmcd.hdc);
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    const CRect header = GetHeaderRect();
    if (!header.IsRectEmpty())
        ExcludeClipRect(dc, header.left, header.top, header.right, header.bottom);
    const bool lit = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) && ::GetFocus() == m_hWnd;
    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    const COLORREF back = ListColor(lit ? ListColorRole::SelectedBack : ListColorRole::ListBack);
    dc.FillSolidRect(&bounds, back);

    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    GetItem(&item);
    CRect icon;
    if (GetItemRect(row, &icon, LVIR_ICON))
        m_rowImages.Draw(m_imageList, dc, item.iImage & 0xFFFF, POINT{icon.left, icon.top}, back);

    COLORREF text = ListColor(ListColorRole::ListText);
    if (lit)
        text = ListColor(ListColorRole::SelectedText);
    else if (item.iImage & kPerformedImageBit)
        text = ListColor(ListColorRole::PerformedText);
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    CSelectedObject font(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    const int columns = GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        CRect label;
        if (!GetSubItemRect(row, column, LVIR_LABEL, &label))
            continue;
        label.left += 2;
        label.right -= 4;
        const CString cell = GetItemText(row, column);
        ExtTextOutW(dc, label.left, label.top + 1, ETO_CLIPPED, &label, cell, cell.GetLength(), nullptr);
    }
}
