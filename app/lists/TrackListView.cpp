/*
 * Shared code of the two track views: it builds their owner-data list, passes the focus on to it,
 * changes many selections with the per-row updates off before one RebuildSelection, decides which
 * row images are lit, places context menus and scrolls near the list's edges during a drag.
 */
#include "app/lists/TrackListView.h"

#include "app/document/BrennockDoc.h"
#include "app/lists/ListColors.h"
#include "app/resource.h"
#include "classlib/ui/CmdUI.h"

#include <commctrl.h>
#include <windowsx.h>

IMPLEMENT_DYNAMIC(CTrackListView, CView)

namespace {

constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA;
constexpr DWORD kListExtendedStyle = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_FLATSB;
constexpr int kRowImageSize = 16;

}  // namespace

BEGIN_MESSAGE_MAP(CTrackListView, CView)
ON_WM_SETFOCUS()
ON_COMMAND(ID_EDIT_SELECT_ALL, &CTrackListView::OnSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CTrackListView::OnUpdateSelectAll)
END_MESSAGE_MAP()

CTrackListView::CTrackListView(const wchar_t* selectionFormat) : m_selection(selectionFormat) {}

CBrennockDoc* CTrackListView::GetDocument() const
{
    // A plain cast with no type check; it is null while the view has no document, which GetEngine
    // tests for.
    return static_cast<CBrennockDoc*>(m_pDocument);
}

IBrennock* CTrackListView::GetEngine() const
{
    return GetDocument() ? GetDocument()->GetEngine() : nullptr;
}

BOOL CTrackListView::PreCreateWindow(CREATESTRUCTW& cs)
{
    // Only without a given class: double clicks, the arrow cursor and the window colour as
    // background.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return CView::PreCreateWindow(cs);
}

void CTrackListView::InvalidateHeaderUnderPaint(CDC* dc)
{
    // Before the list window exists there is no header to ask for.
    const HWND header = m_wndList.m_hWnd ? m_wndList.GetHeaderCtrl() : nullptr;
    if (!header)
        return;
    CRect clip;
    const int region = dc->GetClipBox(&clip);
    CRect list;
    m_wndList.GetWindowRect(&list);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
    CRect common;
    // An empty or failed clip region, or one that misses the list, leaves the header alone; FALSE
    // repaints it without erasing.
    if (region == NULLREGION || region == ERROR || !::IntersectRect(&common, &clip, &list))
        return;
    ::InvalidateRect(header, nullptr, FALSE);
}

BOOL CTrackListView::CreateList(UINT controlId, const wchar_t* layoutValue, UINT imagesId)
{
    if (!m_wndList.Create(kListStyle, CRect(0, 0, 100, 100), this, controlId))
        return FALSE;
    m_wndList.SendMessage(CCM_SETUNICODEFORMAT, TRUE);
    m_wndList.SetExtendedStyle(kListExtendedStyle);
    m_wndList.InsertDefaultColumns();
    m_wndList.SetRegistryValueName(layoutValue);
    m_wndList.SubclassHeader();
    m_wndList.SetImageList(imagesId, kRowImageSize, kRowImageSize);
    m_wndList.ApplyToolkitFont();
    m_wndList.SetColors(ListColor(ListColorRole::ListText), ListColor(ListColorRole::ListBack));
    return TRUE;
}

BOOL CTrackListView::IsRowLit(int row) const
{
    const HWND focus = ::GetFocus();
    // A selected row in a view whose list lacks the focus is not lit.
    return (m_wndList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) &&
           (focus == m_hWnd || focus == m_wndList.m_hWnd);
}

POINT CTrackListView::ContextMenuPoint(LPARAM lParam) const
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // (-1, -1) is what a menu asked from the keyboard carries; the list's client origin, mapped to
    // screen coordinates, takes its place.
    if (point.x == -1 && point.y == -1) {
        point = POINT{0, 0};
        ::ClientToScreen(m_wndList.m_hWnd, &point);
    }
    return point;
}

void CTrackListView::ClearSelectionAndRebuild()
{
    // While off, the row changes below do not each update the selection; the one rebuild after
    // does it.
    m_bSelectionUpdates = FALSE;
    m_wndList.ClearAllSelection();
    m_bSelectionUpdates = TRUE;
    RebuildSelection();
}

void CTrackListView::OnSetFocus(HWND)
{
    // The keys go to the list, which draws its selection lit while it has them.
    if (m_wndList.m_hWnd)
        m_wndList.SetFocus();
}

void CTrackListView::OnSelectAll()
{
    m_bSelectionUpdates = FALSE;
    m_wndList.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    m_bSelectionUpdates = TRUE;
    RebuildSelection();
}

void CTrackListView::OnUpdateSelectAll(CCmdUI* cmdUI)
{
    // Disabled before the list window exists and while it has no rows.
    cmdUI->Enable(m_wndList.m_hWnd && m_wndList.GetItemCount() > 0);
}

void CTrackListView::ScrollForDrag(POINT viewPoint)
{
    if (!m_wndList.m_hWnd)
        return;
    const int count = m_wndList.GetItemCount();
    if (count == 0)
        return;
    // The pointer in the list's client coordinates.
    POINT point = viewPoint;
    ::MapWindowPoints(m_hWnd, m_wndList.m_hWnd, &point, 1);
    CRect list;
    m_wndList.GetClientRect(&list);
    const int top = m_wndList.GetTopIndex();
    // At y 10 the list scrolls up 20 pixels; in a list 400 high, y 395 scrolls down 25. Up only
    // while rows lie above, down only while the last page is not fully shown.
    if (point.y < kDragScrollZone && top > 0)
        m_wndList.SendMessage(LVM_SCROLL, 0, -(kDragScrollZone - point.y));
    else if (top + m_wndList.GetCountPerPage() < count && point.y > list.bottom - kDragScrollZone)
        m_wndList.SendMessage(LVM_SCROLL, 0, kDragScrollZone - (list.bottom - point.y));
}
