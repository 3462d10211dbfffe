/*
 * Lets the status bar carry child controls placed in its panes, and frames its panes in the XP
 * look. AddPaneControl records each control with its pane id, and RepositionControls moves each
 * one to its pane's rect after every add and every resize. GetPaneRect corrects only the last
 * pane. Painting runs the default paint into a memory DC when one can be made, then draws the
 * borders. The controls are destroyed on window destroy and again from the destructor; the list is
 * cleared each time, so the second run finds nothing.
 */
#include "toolkit/bars/status/StatusBar.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/docking/BarLook.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MemDC.h"

IMPLEMENT_DYNAMIC(CUVStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CUVStatusBar, CStatusBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_PAINT, &CUVStatusBar::OnPaintMessage)
ON_MESSAGE(WM_PRINTCLIENT, &CUVStatusBar::OnPrintClient)
END_MESSAGE_MAP()

CUVStatusBar::~CUVStatusBar()
{
    // A bar destroyed with its object still lets go of its controls.
    DestroyControls();
}

int CUVStatusBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CStatusBar::OnCreate(cs) == -1)
        return -1;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(uvAfxData.m_fonts[CUVGlobalData::fontMenu2])));
    return 0;
}

BOOL CUVStatusBar::AddPaneControl(CWnd* control, UINT paneId, BOOL autoDelete)
{
    // Refuses a null control, a control without a window and a pane id the bar does not have.
    if (!control || !control->m_hWnd || CommandToIndex(paneId) < 0)
        return FALSE;
    m_controls.push_back(PaneControl{control, paneId, autoDelete});
    RepositionControls();
    return TRUE;
}

RECT CUVStatusBar::GetPaneRect(int index) const
{
    RECT rect;
    GetItemRect(index, &rect);
    // Only the last pane is corrected. A stretching last pane reaches the client's right edge,
    // less the size grip's width when the bar has one.
    if (index != GetCount() - 1)
        return rect;
    const int edge = ::GetSystemMetrics(SM_CXEDGE);
    if (GetPaneStyle(index) & SBPS_STRETCH) {
        RECT client;
        GetClientRect(&client);
        rect.right = client.right - edge;
        if (GetStyle() & SBARS_SIZEGRIP)
            rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    } else {
        UINT id, style;
        int width;
        GetPaneInfo(index, id, style, width);
        // Example with a non-stretching pane: left 200, width 80 and an edge of 2 give a right
        // side of 200 + 80 + 6 = 286.
        rect.right = rect.left + width + 3 * edge;
    }
    return rect;
}

void CUVStatusBar::RepositionControls()
{
    const int edge = ::GetSystemMetrics(SM_CXEDGE);
    for (const PaneControl& record : m_controls) {
        const int index = CommandToIndex(record.id);
        // A record whose pane has been removed, or whose control has lost its window, stays in the
        // list but is not moved.
        if (index < 0 || !record.control->m_hWnd)
            continue;
        RECT rect = GetPaneRect(index);
        if (!(GetPaneStyle(index) & SBPS_NOBORDERS))
            ::InflateRect(&rect, -edge, -edge);
        RECT current;
        ::GetWindowRect(record.control->m_hWnd, &current);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&current), 2);
        // Moved controls are erased with the paint that follows, not inside the move: under Wine
        // that erase costs more than the move.
        if (!EqualRect(&current, &rect))
            ::SetWindowPos(record.control->m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
    }
}

void CUVStatusBar::OnSize(UINT type, int cx, int cy)
{
    CStatusBar::OnSize(type, cx, cy);
    // The size grip and the last pane's border are placed from the right edge: where they were
    // drawn before is not uncovered by a wider bar, so the bar's own picture is painted again (its
    // controls repaint what their moves uncover).
    InvalidateAroundChildren(m_hWnd);
    RepositionControls();
}

void CUVStatusBar::Paint(CDC* dc)
{
    // The default window procedure paints the standard bar into the DC passed as the WPARAM. That
    // DC is the memory DC when there is one, or the printing DC.
    CWnd::DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), 0);
    if (!uvAfxData.m_bXPLook)
        return;
    CBrush frame(GetUVBarColor(UVBarColor::shadow));
    for (int i = 0; i < GetCount(); ++i) {
        if (GetPaneStyle(i) & SBPS_NOBORDERS)
            continue;
        const RECT rect = GetPaneRect(i);
        ::FrameRect(*dc, &rect, frame);
    }
}

LRESULT CUVStatusBar::OnPaintMessage(WPARAM, LPARAM)
{
    CPaintDC paint(this);
    RECT client;
    GetClientRect(&client);
    CUVMemDC mem(&paint, &client, 0xFFFFFFFF);
    Paint(mem.IsValid() ? static_cast<CDC*>(&mem) : &paint);
    return 0;
}

LRESULT CUVStatusBar::OnPrintClient(WPARAM dcHandle, LPARAM)
{
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(dcHandle));
    Paint(&dc);
    dc.Detach();
    return 0;
}

// autoDelete makes the bar the control's owner: the object is deleted even when its window is
// already gone.
void CUVStatusBar::DestroyControls()
{
    for (const PaneControl& record : m_controls) {
        if (record.control->m_hWnd && ::IsWindow(record.control->m_hWnd))
            record.control->DestroyWindow();
        if (record.autoDelete)
            delete record.control;
    }
    m_controls.clear();
}

void CUVStatusBar::OnDestroy()
{
    DestroyControls();
    CStatusBar::OnDestroy();
}
