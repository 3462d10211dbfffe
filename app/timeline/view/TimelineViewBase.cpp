#include "app/timeline/view/TimelineViewBase.h"

#include "app/look/ColorScheme.h"
#include "app/timeline/TimelineColors.h"
#include "classlib/core/WinApp.h"
#include "toolkit/controls/look/ShowPainted.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CTimelineViewBase, CView)

BEGIN_MESSAGE_MAP(CTimelineViewBase, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_HSCROLL, &CTimelineViewBase::OnHScroll)
ON_MESSAGE(WM_SETCURSOR, &CTimelineViewBase::OnSetCursor)
END_MESSAGE_MAP()

BOOL CTimelineViewBase::PreCreateWindow(CREATESTRUCTW& cs)
{
    // No background brush: the paint erases everything itself, through its bitmap.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr);
    cs.style |= WS_HSCROLL;
    return CView::PreCreateWindow(cs);
}

int CTimelineViewBase::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    InitializeFlatSB(m_hWnd);
    m_shownBar.reset();
    FlatSB_SetScrollProp(m_hWnd, WSB_PROP_HSTYLE, FSB_REGULAR_MODE, FALSE);
    // Wine 8 answers FALSE here (the bar keeps the system colour); Windows colours the bar.
    FlatSB_SetScrollProp(m_hWnd, WSB_PROP_HBKGCOLOR, TimelineColor(TimelineColorRole::ScrollBar), TRUE);
    FlatSB_ShowScrollBar(m_hWnd, SB_HORZ, TRUE);
    return 0;
}

void CTimelineViewBase::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (!m_toolTip.GetSafeHwnd() && m_toolTip.Create(this, TTS_ALWAYSTIP)) {
        // PreTranslateMessage relays the view's messages; a subclass would cost the window server
        // requests for every paint and timer message while playing.
        m_toolTip.AddTool(this, L"", CRect(0, 0, 100, 100), kToolId, false);
        m_toolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 32767);
        m_toolTip.SendMessage(TTM_SETDELAYTIME, TTDT_AUTOPOP, 32767);
        m_toolTip.SendMessage(TTM_SETDELAYTIME, TTDT_INITIAL, 200);
        m_toolTip.SendMessage(TTM_SETDELAYTIME, TTDT_RESHOW, 200);
        m_toolTip.Activate(TRUE);
    }
    UpdateScrollBar();
}

BOOL CTimelineViewBase::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip.GetSafeHwnd()) {
        m_toolTip.Activate(TRUE);
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    }
    return CView::PreTranslateMessage(msg);
}

CRect CTimelineViewBase::GetContentRect() const
{
    CRect client;
    GetClientRect(&client);
    return CRect(client.left + m_margins.left, client.top + m_margins.top, client.right - m_margins.right,
                 client.bottom - m_margins.bottom);
}

void CTimelineViewBase::UpdateVisibleWidth()
{
    if (m_scroll.SetVisibleWidth(std::max(0, static_cast<int>(GetContentRect().Width()))))
        UpdateScrollBar();
}

void CTimelineViewBase::OnSize(UINT, int, int)
{
    // Wine draws the bar as it is set, and a size repaints the window's frame, bar and all, right
    // after: with redraw off meanwhile the bar is drawn once a step, by that paint. Turning redraw
    // off validates the window, so all of it is invalidated again afterwards (the layout below
    // invalidates the whole client anyway).
    const bool shown = (GetStyle() & WS_VISIBLE) != 0;
    if (shown)
        ::DefWindowProcW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    RecalcLayout();
    UpdateVisibleWidth();
    UpdateScrollBar();
    if (shown) {
        ::DefWindowProcW(m_hWnd, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void CTimelineViewBase::EnsureVisible(int64_t x, bool lead)
{
    if (m_scroll.EnsureVisible(x, lead))
        ScrollPositionChanged();
}

void CTimelineViewBase::SetContentSize(bool keepCentre, int64_t width, int64_t height)
{
    m_scroll.SetContentSize(keepCentre, width, height);
    // The bar's page changes with the width even when the position stays.
    ScrollPositionChanged();
}

void CTimelineViewBase::SetScrollX(int64_t x)
{
    if (m_scroll.SetScrollX(x))
        ScrollPositionChanged();
}

void CTimelineViewBase::ScrollPositionChanged()
{
    UpdateScrollBar();
    RecalcLayout();
}

void CTimelineViewBase::UpdateScrollBar()
{
    if (!m_hWnd || m_barHeld)
        return;
    const TimelineScrollBar bar = m_scroll.GetBar();
    if (m_shownBar == bar)
        return;
    m_shownBar = bar;
    SCROLLINFO info{sizeof(info),
                    SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                    0,
                    bar.maximum,
                    static_cast<UINT>(bar.page),
                    bar.position,
                    0};
    if (bar.maximum == 0)
        info.fMask &= ~SIF_POS;
    FlatSB_SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    FlatSB_EnableScrollBar(m_hWnd, SB_HORZ, bar.maximum == 0 ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
}

LRESULT CTimelineViewBase::OnHScroll(WPARAM wParam, LPARAM)
{
    StopFollowing();
    PaintBeforeBar([&] { ScrollFor(LOWORD(wParam), HIWORD(wParam)); });
    return 0;
}

void CTimelineViewBase::ScrollFor(WORD request, WORD thumbPosition)
{
    const int64_t x = m_scroll.GetScrollX();
    const int halfPage = m_scroll.GetHalfPage();
    switch (request) {
    case SB_LINELEFT:
        SetScrollX(x - halfPage / 10);
        break;
    case SB_LINERIGHT:
        SetScrollX(x + halfPage / 10);
        break;
    case SB_PAGELEFT:
        SetScrollX(x - halfPage);
        break;
    case SB_PAGERIGHT:
        SetScrollX(x + halfPage);
        break;
    case SB_RIGHT:
        SetScrollX(m_scroll.GetScrollRange());
        break;
    case SB_THUMBTRACK: {
        // The message's 16-bit position is enough for 32768 steps; the bar's own answer is read
        // all the same, as Wine's flat bar is the standard one.
        SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        const int thumb = FlatSB_GetScrollInfo(m_hWnd, SB_HORZ, &info) ? info.nTrackPos : thumbPosition;
        SetScrollX(m_scroll.ThumbToScrollX(thumb));
        break;
    }
    default:
        break;
    }
}

// Painted before the input's handler returns, not after the idle work and the timers that come
// before a paint in the message loop.
void CTimelineViewBase::PaintBeforeBar(const std::function<void()>& change)
{
    m_barHeld = true;
    change();
    m_barHeld = false;
    UpdateWindow();
    ShowPaintedNow();
    UpdateScrollBar();
}

LRESULT CTimelineViewBase::OnSetCursor(WPARAM wParam, LPARAM lParam)
{
    if (reinterpret_cast<HWND>(wParam) != m_hWnd || LOWORD(lParam) != HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
    static const wchar_t* const kSystem[] = {IDC_ARROW, IDC_SIZEWE, IDC_IBEAM, IDC_SIZEALL};
    static constexpr WORD kOwn[] = {20004, 20006, 20005, 20007, 20008};
    HCURSOR cursor = nullptr;
    if (m_nCursorKind >= 1 && m_nCursorKind <= 4)
        cursor = LoadCursorW(nullptr, kSystem[m_nCursorKind - 1]);
    else if (m_nCursorKind >= 5 && m_nCursorKind <= 9)
        cursor = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kOwn[m_nCursorKind - 5]));
    if (cursor)
        SetCursor(cursor);
    return TRUE;
}
