/*
 * Lays out a fixed grid of panes and lets the user drag the bars between them. Each pane is a
 * child window whose id encodes its row and column. RecalcLayout turns each row's and column's
 * ideal and minimum sizes into current sizes and moves the panes; the bars, crossings and pane
 * borders are then painted in the gaps, from those same sizes. A drag runs StartTracking on a
 * button press, MoveTrackerTo on each mouse move, and StopTracking on release, cancel, Esc or lost
 * capture, with inverted tracker rectangles drawn over the window meanwhile. An accepted drag
 * writes new ideal sizes and lays the grid out again. Hit codes name a row bar, a column bar or a
 * crossing, and every method decodes them back into indices by the same arithmetic.
 */
#include "classlib/ui/SplitterWnd.h"

#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/Gdi.h"
#include "classlib/ui/View.h"

#include <windowsx.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_MESSAGE(WM_PRINTCLIENT, &CSplitterWnd::OnPrintClient)
ON_MESSAGE(WM_SETCURSOR, &CSplitterWnd::OnSetCursorMessage)
ON_MESSAGE(WM_MOUSEMOVE, &CSplitterWnd::OnMouseMoveMessage)
ON_MESSAGE(WM_LBUTTONDOWN, &CSplitterWnd::OnLButtonDownMessage)
ON_MESSAGE(WM_LBUTTONUP, &CSplitterWnd::OnLButtonUpMessage)
ON_MESSAGE(WM_CANCELMODE, &CSplitterWnd::OnCancelModeMessage)
ON_MESSAGE(WM_KEYDOWN, &CSplitterWnd::OnKeyDownMessage)
ON_MESSAGE(WM_CAPTURECHANGED, &CSplitterWnd::OnCaptureChangedMessage)
END_MESSAGE_MAP()

namespace {

// Codes vSplitterBar1 through vSplitterBar15 name the bars below rows 0 to 14: the row is hit -
// vSplitterBar1.
bool IsRowBar(int hit)
{
    return hit >= CSplitterWnd::vSplitterBar1 && hit <= CSplitterWnd::vSplitterBar15;
}

// Codes hSplitterBar1 through hSplitterBar15 name the bars to the right of columns 0 to 14.
bool IsColumnBar(int hit)
{
    return hit >= CSplitterWnd::hSplitterBar1 && hit <= CSplitterWnd::hSplitterBar15;
}

// Crossing codes run from splitterIntersection1, offset by row * 15 + column of the two bars that
// cross.
bool IsIntersection(int hit)
{
    return hit >= CSplitterWnd::splitterIntersection1 && hit <= CSplitterWnd::splitterIntersection225;
}

}  // namespace

// Created on first use and kept for the life of the process; the brush keeps its own copy of the
// pattern, so the bitmap may go when the lambda ends.
HBRUSH AfxGetHalftoneBrush()
{
    static HBRUSH brush = [] {
        static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        CBitmap pattern;
        pattern.CreateBitmap(8, 8, 1, 1, rows);
        return ::CreatePatternBrush(pattern);
    }();
    return brush;
}

// Room for the largest grid up front, so any row or column index below kMaxRowsCols indexes the
// vectors without resizing.
CSplitterWnd::CSplitterWnd()
{
    m_pRowInfo.resize(kMaxRowsCols);
    m_pColInfo.resize(kMaxRowsCols);
}

// Accepts 1 to kMaxRowsCols rows and columns and fixes the grid at that size; the window starts
// with an empty rectangle and gets its size from the parent.
BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    if (!parent || rows < 1 || rows > kMaxRowsCols || columns < 1 || columns > kMaxRowsCols)
        return FALSE;
    m_nRows = m_nMaxRows = rows;
    m_nCols = m_nMaxCols = columns;
    // COLOR_BTNFACE + 1 is the system-colour form of a background brush, here the button face.
    const wchar_t* className =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The panes are children: painting the splitter must leave them alone.
    return Create(className, nullptr, style | WS_CHILD | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, parent, id);
}

// Makes the view object from its runtime class and creates it in an empty cell, as a child whose
// id encodes the cell.
BOOL CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE sizeInit,
                              CCreateContext* context)
{
    // FALSE for a cell outside the grid, for a missing class, or for a cell that already holds a
    // pane.
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nCols || !viewClass || GetPane(row, column))
        return FALSE;
    CObject* object = viewClass->CreateObject();
    // An object that is not a window is deleted here, since nothing else holds it.
    auto* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        delete object;
        return FALSE;
    }
    // The size hints become ideal sizes, cx for the column and cy for the row, so the last view
    // created in a row or column decides its size.
    m_pColInfo[static_cast<size_t>(column)].nIdealSize = sizeInit.cx;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    // No border of its own: the splitter draws the border around each pane. A view that fails to
    // be created has deleted itself in PostNcDestroy.
    return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this,
                        static_cast<UINT>(IdFromRowCol(row, column)), context);
}

// An out-of-range row is clamped to the nearest entry rather than refused.
void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    const CRowColInfo& info = m_pRowInfo[static_cast<size_t>(std::clamp(row, 0, kMaxRowsCols - 1))];
    current = info.nCurSize;
    minimum = info.nMinSize;
}

// Rows beyond the grid are ignored and negative values become 0; the new sizes show only after
// RecalcLayout.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= m_nMaxRows)
        return;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = std::max(ideal, 0);
    m_pRowInfo[static_cast<size_t>(row)].nMinSize = std::max(minimum, 0);
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    const CRowColInfo& info = m_pColInfo[static_cast<size_t>(std::clamp(column, 0, kMaxRowsCols - 1))];
    current = info.nCurSize;
    minimum = info.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= m_nMaxCols)
        return;
    m_pColInfo[static_cast<size_t>(column)].nIdealSize = std::max(ideal, 0);
    m_pColInfo[static_cast<size_t>(column)].nMinSize = std::max(minimum, 0);
}

// 16 ids per row: row 1, column 2 gives AFX_IDW_PANE_FIRST + 18.
int CSplitterWnd::IdFromRowCol(int row, int column) const
{
    return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + column;
}

// Looks the pane up by its id among the splitter's children; the object returned may be a
// temporary wrapper.
CWnd* CSplitterWnd::GetPane(int row, int column) const
{
    HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, column));
    return pane ? FromHandle(pane) : nullptr;
}

// Decodes the id back, so AFX_IDW_PANE_FIRST + 18 gives row 1, column 2. A window that is not a
// direct child, or whose id lies outside the grid, is not a pane.
BOOL CSplitterWnd::IsChildPane(CWnd* wnd, int* row, int* column) const
{
    if (!wnd || !wnd->m_hWnd || ::GetParent(wnd->m_hWnd) != m_hWnd)
        return FALSE;
    const int id = wnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols)
        return FALSE;
    if (row)
        *row = id / 16;
    if (column)
        *column = id % 16;
    return TRUE;
}

// Prefers the frame's active view, then the focused window; each counts only if it is a pane of
// this splitter, and row and column are filled from the one that is.
CWnd* CSplitterWnd::GetActivePane(int* row, int* column)
{
    CWnd* pane = nullptr;
    if (CFrameWnd* frame = GetParentFrame())
        pane = frame->GetActiveView();
    if (!pane || !IsChildPane(pane, row, column))
        pane = FromHandle(::GetFocus());
    return pane && IsChildPane(pane, row, column) ? pane : nullptr;
}

// An explicit wnd wins over row and column. Only a view becomes the frame's active view, but any
// pane gets the focus.
void CSplitterWnd::SetActivePane(int row, int column, CWnd* wnd)
{
    CWnd* pane = wnd ? wnd : GetPane(row, column);
    if (!pane)
        return;
    CFrameWnd* frame = GetParentFrame();
    if (frame && pane->IsKindOf(RUNTIME_CLASS(CView)))
        frame->SetActiveView(static_cast<CView*>(pane));
    pane->SetFocus();
}

// The client rectangle, less the outer border on every side.
void CSplitterWnd::GetInsideRect(RECT& rect) const
{
    GetClientRect(&rect);
    ::InflateRect(&rect, -m_cxBorder, -m_cyBorder);
}

// Column 2 starts at inside.left + width0 + gap + width1 + gap; RowStart does the same downward.
int CSplitterWnd::ColumnStart(int index) const
{
    RECT inside;
    GetInsideRect(inside);
    int x = inside.left;
    for (int c = 0; c < index; ++c)
        x += m_pColInfo[static_cast<size_t>(c)].nCurSize + m_cxSplitterGap;
    return x;
}

int CSplitterWnd::RowStart(int index) const
{
    RECT inside;
    GetInsideRect(inside);
    int y = inside.top;
    for (int r = 0; r < index; ++r)
        y += m_pRowInfo[static_cast<size_t>(r)].nCurSize + m_cySplitterGap;
    return y;
}

namespace {

// Gives each row (column) its ideal size in order, none to one whose ideal is below its minimum
// or that finds no room left, and the last one what remains.
void LayoutRowCol(std::vector<CSplitterWnd::CRowColInfo>& info, int count, int size, int gap)
{
    // The gaps come off first, and a window too small for them leaves no room. Example: three rows
    // in 300 pixels with a 6-pixel gap leave 288; ideals of 100 (minimum 20) and 10 (minimum 20)
    // give 100 and 0, and the last row takes 188.
    int room = std::max(size - (count - 1) * gap, 0);
    for (int i = 0; i < count; ++i) {
        CSplitterWnd::CRowColInfo& entry = info[static_cast<size_t>(i)];
        // The last row or column ignores its ideal and takes whatever is left.
        if (i == count - 1) {
            entry.nCurSize = room;
            break;
        }
        const int want = entry.nIdealSize < entry.nMinSize ? 0 : entry.nIdealSize;
        entry.nCurSize = std::min(want, room);
        room -= entry.nCurSize;
    }
}

}  // namespace

// Does nothing until the window exists; it sizes every row and column, then moves each existing
// pane into its cell.
void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    RECT inside;
    GetInsideRect(inside);
    LayoutRowCol(m_pRowInfo, m_nRows, inside.bottom - inside.top, m_cySplitterGap);
    LayoutRowCol(m_pColInfo, m_nCols, inside.right - inside.left, m_cxSplitterGap);
    // Room for one move per cell. A failed DeferWindowPos returns null, and no further moves are
    // queued after that.
    HDWP positions = ::BeginDeferWindowPos(m_nRows * m_nCols);
    for (int row = 0; row < m_nRows; ++row) {
        for (int column = 0; column < m_nCols; ++column) {
            HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, column));
            // Empty cells are skipped.
            if (!pane)
                continue;
            const RECT rect{ColumnStart(column), RowStart(row),
                            ColumnStart(column) + m_pColInfo[static_cast<size_t>(column)].nCurSize,
                            RowStart(row) + m_pRowInfo[static_cast<size_t>(row)].nCurSize};
            // A pane already in place is left alone: every move costs a server round trip. The
            // others are erased with the paint that follows: under Wine an erase inside the move
            // costs more than the move itself.
            RECT current;
            ::GetWindowRect(pane, &current);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&current), 2);
            if (!EqualRect(&current, &rect) && positions)
                positions = ::DeferWindowPos(positions, pane, nullptr, rect.left, rect.top, rect.right - rect.left,
                                             rect.bottom - rect.top, SWP_NOACTIVATE | SWP_NOZORDER | SWP_DEFERERASE);
        }
    }
    if (positions)
        ::EndDeferWindowPos(positions);
    // The bars moved with the panes; the panes repaint what their own moves and sizes uncovered.
    InvalidateAroundChildren(m_hWnd);
}

// Gives the rectangle of the bar or crossing that a hit code names, computed from current sizes;
// any other code gives an empty rectangle. The bar below row r lies between that row's bottom and
// the next row's top and spans the inside width.
void CSplitterWnd::GetHitRect(int hit, RECT& rect) const
{
    RECT inside;
    GetInsideRect(inside);
    rect = RECT{};
    if (IsRowBar(hit)) {
        const int row = hit - vSplitterBar1;
        const int top = RowStart(row) + m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        rect = RECT{inside.left, top, inside.right, top + m_cySplitterGap};
    } else if (IsColumnBar(hit)) {
        const int column = hit - hSplitterBar1;
        const int left = ColumnStart(column) + m_pColInfo[static_cast<size_t>(column)].nCurSize;
        rect = RECT{left, inside.top, left + m_cxSplitterGap, inside.bottom};
    } else if (IsIntersection(hit)) {
        // Decoded as HitTest encodes it: splitterIntersection1 + 17 is row 1, column 2.
        const int row = (hit - splitterIntersection1) / 15;
        const int column = (hit - splitterIntersection1) % 15;
        const int top = RowStart(row) + m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        const int left = ColumnStart(column) + m_pColInfo[static_cast<size_t>(column)].nCurSize;
        rect = RECT{left, top, left + m_cxSplitterGap, top + m_cySplitterGap};
    }
}

// Only the bars between rows and between columns count, so there is none after the last row or
// column. A point on both a row bar and a column bar is a crossing. Points outside the inside
// rectangle, including the outer border, hit nothing.
int CSplitterWnd::HitTest(POINT point) const
{
    RECT inside;
    GetInsideRect(inside);
    if (!PtInRect(&inside, point))
        return noHit;
    int row = -1;
    for (int r = 0; r < m_nRows - 1 && row < 0; ++r) {
        const int top = RowStart(r) + m_pRowInfo[static_cast<size_t>(r)].nCurSize;
        if (point.y >= top && point.y < top + m_cySplitterGap)
            row = r;
    }
    int column = -1;
    for (int c = 0; c < m_nCols - 1 && column < 0; ++c) {
        const int left = ColumnStart(c) + m_pColInfo[static_cast<size_t>(c)].nCurSize;
        if (point.x >= left && point.x < left + m_cxSplitterGap)
            column = c;
    }
    // Row 1 and column 2 give splitterIntersection1 + 1 * 15 + 2.
    if (row >= 0 && column >= 0)
        return splitterIntersection1 + row * 15 + column;
    if (row >= 0)
        return vSplitterBar1 + row;
    if (column >= 0)
        return hSplitterBar1 + column;
    return noHit;
}

// A minimized window has no client area to lay out.
void CSplitterWnd::OnSize(UINT type, int, int)
{
    Default();
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const RECT& rect)
{
    // With no DC, the area is invalidated for a later paint instead of being drawn now.
    if (!dc) {
        ::InvalidateRect(m_hWnd, &rect, FALSE);
        return;
    }
    if (type == splitBorder) {
        // A sunken 3-D frame around the pane.
        RECT frame = rect;
        ::DrawEdge(*dc, &frame, EDGE_SUNKEN, BF_RECT);
        return;
    }
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

// Bars run to the given right and bottom edges, through the outer border. Crossings are painted
// after both sets of bars, and pane borders last, in the gaps around the panes.
void CSplitterWnd::DrawAllSplitBars(CDC* dc, int outsideRight, int outsideBottom)
{
    RECT inside;
    GetInsideRect(inside);
    for (int row = 0; row < m_nRows - 1; ++row) {
        RECT bar;
        GetHitRect(vSplitterBar1 + row, bar);
        bar.right = outsideRight;
        OnDrawSplitter(dc, splitBar, bar);
    }
    for (int column = 0; column < m_nCols - 1; ++column) {
        RECT bar;
        GetHitRect(hSplitterBar1 + column, bar);
        bar.bottom = outsideBottom;
        OnDrawSplitter(dc, splitBar, bar);
    }
    for (int row = 0; row < m_nRows - 1; ++row) {
        for (int column = 0; column < m_nCols - 1; ++column) {
            RECT crossing;
            GetHitRect(splitterIntersection1 + row * 15 + column, crossing);
            OnDrawSplitter(dc, splitIntersection, crossing);
        }
    }
    // Each pane's border lies in the gap around it.
    for (int row = 0; row < m_nRows; ++row) {
        for (int column = 0; column < m_nCols; ++column) {
            RECT border{ColumnStart(column), RowStart(row),
                        ColumnStart(column) + m_pColInfo[static_cast<size_t>(column)].nCurSize,
                        RowStart(row) + m_pRowInfo[static_cast<size_t>(row)].nCurSize};
            ::InflateRect(&border, m_cxBorder, m_cyBorder);
            OnDrawSplitter(dc, splitBorder, border);
        }
    }
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    DrawAllSplitBars(&dc, client.right, client.bottom);
}

// WM_PRINTCLIENT draws into the sender's DC, which is attached only for the drawing and detached
// before dc ends, so the handle stays with the sender.
LRESULT CSplitterWnd::OnPrintClient(WPARAM dcHandle, LPARAM)
{
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(dcHandle));
    RECT client;
    GetClientRect(&client);
    DrawAllSplitBars(&dc, client.right, client.bottom);
    dc.Detach();
    return 0;
}

// The cursor is an arrow unless the code names a bar or a crossing.
void CSplitterWnd::SetSplitCursor(int hit)
{
    const wchar_t* cursor = IDC_ARROW;
    if (IsRowBar(hit))
        cursor = IDC_SIZENS;
    else if (IsColumnBar(hit))
        cursor = IDC_SIZEWE;
    else if (IsIntersection(hit))
        cursor = IDC_SIZEALL;
    ::SetCursor(::LoadCursorW(nullptr, cursor));
}

// Sets the sizing cursor only over the splitter's own client area, not over a pane, and not during
// a drag, since StartTracking has already set it.
LRESULT CSplitterWnd::OnSetCursorMessage(WPARAM window, LPARAM lParam)
{
    if (reinterpret_cast<HWND>(window) == m_hWnd && LOWORD(lParam) == HTCLIENT && !m_bTracking) {
        POINT point;
        ::GetCursorPos(&point);
        ::ScreenToClient(m_hWnd, &point);
        const int hit = HitTest(point);
        if (hit != noHit) {
            SetSplitCursor(hit);
            return TRUE;
        }
    }
    return Default();
}

// Codes below vSplitterBar1 start no drag, and neither does a press during a drag. The tracker
// starts on the bar itself, and the limit is the inside rectangle.
void CSplitterWnd::StartTracking(int hit)
{
    if (hit < vSplitterBar1 || m_bTracking)
        return;
    m_htTrack = hit;
    m_bTracking2 = FALSE;
    if (IsIntersection(hit)) {
        // A crossing moves both bars: the row's tracker and the column's.
        const int row = (hit - splitterIntersection1) / 15;
        const int column = (hit - splitterIntersection1) % 15;
        GetHitRect(vSplitterBar1 + row, m_rectTracker);
        GetHitRect(hSplitterBar1 + column, m_rectTracker2);
        m_bTracking2 = TRUE;
    } else {
        GetHitRect(hit, m_rectTracker);
    }
    GetInsideRect(m_rectLimit);
    m_hWndOldFocus = ::SetFocus(m_hWnd);  // Esc cancels
    ::SetCapture(m_hWnd);
    m_bTracking = TRUE;
    SetSplitCursor(hit);
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
}

// Each tracker is inverted a second time, which erases it, and the focus goes back where it was.
// Only an accepted drag changes sizes.
void CSplitterWnd::StopTracking(BOOL accept)
{
    if (!m_bTracking)
        return;
    // Cleared first: releasing the capture sends WM_CAPTURECHANGED, which stops tracking too.
    m_bTracking = FALSE;
    ::ReleaseCapture();
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    if (m_hWndOldFocus && ::IsWindow(m_hWndOldFocus))
        ::SetFocus(m_hWndOldFocus);
    m_hWndOldFocus = nullptr;
    if (!accept)
        return;
    ApplyTrackerPosition();
    RecalcLayout();
}

// Turns the tracker's final edge into an ideal size for the row above or the column left of the
// bar; a crossing sets both.
void CSplitterWnd::ApplyTrackerPosition()
{
    if (IsRowBar(m_htTrack)) {
        TrackRowSize(m_rectTracker.top, m_htTrack - vSplitterBar1);
    } else if (IsColumnBar(m_htTrack)) {
        TrackColumnSize(m_rectTracker.left, m_htTrack - hSplitterBar1);
    } else if (IsIntersection(m_htTrack)) {
        TrackRowSize(m_rectTracker.top, (m_htTrack - splitterIntersection1) / 15);
        TrackColumnSize(m_rectTracker2.left, (m_htTrack - splitterIntersection1) % 15);
    }
}

// Example: with RowStart(row) at 2, a tracker top of 150 gives an ideal of 148. With a minimum of
// 20, a top of 10 gives 8, which is below the minimum, so the ideal becomes 0.
void CSplitterWnd::TrackRowSize(int y, int row)
{
    CRowColInfo& info = m_pRowInfo[static_cast<size_t>(row)];
    const int size = y - RowStart(row);
    // A row dragged below its minimum goes out of sight.
    info.nIdealSize = size < info.nMinSize ? 0 : std::max(size, 0);
}

void CSplitterWnd::TrackColumnSize(int x, int column)
{
    CRowColInfo& info = m_pColInfo[static_cast<size_t>(column)];
    const int size = x - ColumnStart(column);
    info.nIdealSize = size < info.nMinSize ? 0 : std::max(size, 0);
}

// PATINVERT is an XOR, so painting the same rectangle twice restores what was under it; every
// tracker drawn here is undone the same way.
void CSplitterWnd::OnInvertTracker(const RECT& rect)
{
    // Drawn over the panes too: the DC does not clip the children.
    HDC dc = ::GetDCEx(m_hWnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (!dc)
        return;
    HGDIOBJ old = ::SelectObject(dc, AfxGetHalftoneBrush());
    ::PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}

// The press is taken here and not passed to the default procedure.
LRESULT CSplitterWnd::OnLButtonDownMessage(WPARAM, LPARAM point)
{
    if (!m_bTracking)
        StartTracking(HitTest(POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}));
    return 0;
}

LRESULT CSplitterWnd::OnMouseMoveMessage(WPARAM, LPARAM lParam)
{
    if (!m_bTracking)
        return Default();
    MoveTrackerTo(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

// Centres each tracker on the mouse along its axis, keeps it inside the limit, and redraws it only
// when it moved. A crossing moves m_rectTracker with the rows and m_rectTracker2 with the columns.
void CSplitterWnd::MoveTrackerTo(POINT point)
{
    auto moveTo = [&](RECT& tracker, bool rows) {
        RECT moved = tracker;
        if (rows) {
            const int height = tracker.bottom - tracker.top;
            // Example: a limit of 2 to 398, a height of 6 and the mouse at y = 400 give 397,
            // clamped to 392, so the tracker ends at the limit's bottom.
            const int top =
                std::clamp(static_cast<int>(point.y) - height / 2, static_cast<int>(m_rectLimit.top),
                           std::max(static_cast<int>(m_rectLimit.bottom) - height, static_cast<int>(m_rectLimit.top)));
            ::OffsetRect(&moved, 0, top - tracker.top);
        } else {
            const int width = tracker.right - tracker.left;
            const int left =
                std::clamp(static_cast<int>(point.x) - width / 2, static_cast<int>(m_rectLimit.left),
                           std::max(static_cast<int>(m_rectLimit.right) - width, static_cast<int>(m_rectLimit.left)));
            ::OffsetRect(&moved, left - tracker.left, 0);
        }
        // Redraws only on change: the tracker is erased at its old place and drawn at the new one.
        if (EqualRect(&moved, &tracker))
            return;
        OnInvertTracker(tracker);
        tracker = moved;
        OnInvertTracker(tracker);
    };
    if (IsRowBar(m_htTrack) || IsIntersection(m_htTrack))
        moveTo(m_rectTracker, true);
    if (IsColumnBar(m_htTrack))
        moveTo(m_rectTracker, false);
    if (m_bTracking2)
        moveTo(m_rectTracker2, false);
}

// A release outside a drag goes to the default procedure.
LRESULT CSplitterWnd::OnLButtonUpMessage(WPARAM, LPARAM)
{
    if (!m_bTracking)
        return Default();
    StopTracking(TRUE);
    return 0;
}

// Cancel mode ends a drag without changing sizes.
LRESULT CSplitterWnd::OnCancelModeMessage(WPARAM, LPARAM)
{
    StopTracking(FALSE);
    return Default();
}

// Losing the mouse ends the drag without changing sizes. StopTracking does nothing when no drag is
// on, which also covers the WM_CAPTURECHANGED that its own ReleaseCapture sends.
LRESULT CSplitterWnd::OnCaptureChangedMessage(WPARAM, LPARAM)
{
    StopTracking(FALSE);
    return Default();
}

// Esc ends a drag without changing sizes; the focus taken in StartTracking is what lets this
// window see the key.
LRESULT CSplitterWnd::OnKeyDownMessage(WPARAM key, LPARAM)
{
    if (m_bTracking && key == VK_ESCAPE) {
        StopTracking(FALSE);
        return 0;
    }
    return Default();
}
