/*
 * Runs the colour selector as a drop-down popup below a toolbar button. Create builds the grid
 * window and moves it next to the button. With the XP look it adds the menu shadow; it then takes
 * the focus and the mouse capture and reports WM_UV_COLOR_POPUP_OPENED. A choice, a click outside,
 * loss of activation or the application's deactivation ends in EndSelection or a posted WM_CLOSE.
 * OnDestroy reports WM_UV_COLOR_POPUP_CLOSED, and PostNcDestroy deletes an auto-delete popup.
 * While m_bDialogOpen is set, outside clicks and deactivation leave the popup open.
 */
#include "toolkit/controls/colour/ColorPopupWnd.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/MenuShadow.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/menus/PopupJoint.h"

#include <windowsx.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CUVColorPopupWnd, CUVColorCellGrid)

BEGIN_MESSAGE_MAP(CUVColorPopupWnd, CUVColorCellGrid)
ON_MESSAGE(WM_NCCALCSIZE, &CUVColorPopupWnd::OnNcCalcSize)
ON_MESSAGE(WM_NCPAINT, &CUVColorPopupWnd::OnNcPaint)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVColorPopupWnd::OnLButtonDownOutside)
ON_MESSAGE(WM_ACTIVATE, &CUVColorPopupWnd::OnActivate)
ON_MESSAGE(WM_ACTIVATEAPP, &CUVColorPopupWnd::OnActivateApp)
ON_MESSAGE(WM_KILLFOCUS, &CUVColorPopupWnd::OnKillFocus)
ON_MESSAGE(WM_DESTROY, &CUVColorPopupWnd::OnDestroy)
END_MESSAGE_MAP()

CUVColorPopupWnd::CUVColorPopupWnd(UINT command, BOOL autoDelete) : m_bAutoDelete(autoDelete)
{
    m_nCommand = command;
    // The right and bottom margins are wider than the left and top ones: 6 pixels with the XP
    // look, 10 without.
    const int outer = uvAfxData.m_bXPLook ? 6 : 10;
    m_margins = RECT{4, 4, outer, outer};
}

CWnd* CUVColorPopupWnd::OpenForToolBar(CUVToolBar* bar, const UVColorPopupRequest& request)
{
    // The popup is allocated on the heap with auto-delete on, so its window frees it in
    // PostNcDestroy.
    auto* popup = new CUVColorPopupWnd(request.command);
    if (!popup->Create(request.button, bar, request.settings, request.current, request.defaultColor))
        return nullptr;
    return popup;
}

BOOL CUVColorPopupWnd::Create(const RECT& button, CWnd* owner, DWORD style, COLORREF current, COLORREF defaultColor)
{
    m_rectButton = button;
    const UVMenuState& menus = GetUVMenuState();
    // The border over the button opens only when the toolbar recorded this very button as the
    // pending drop rectangle.
    m_bButtonRecorded = menus.dropRectPending && EqualRect(&menus.dropRect, &button);
    // The window is created as a zero-height rectangle along the button's bottom; PlaceBelow then
    // moves it and keeps its size.
    if (!CUVColorCellGrid::Create(RECT{button.left, button.bottom, button.right, button.bottom}, owner,
                                  style | stylePopup, current, defaultColor))
        return FALSE;  // the window's WM_NCDESTROY has deleted an auto-delete popup
    PlaceBelow(button);
    if (uvAfxData.m_bXPLook && uvAfxData.m_bMenuShadows == 1 && m_bShadow) {
        // The cut over the button holds while the bar that owns the button exists.
        if (m_bButtonRecorded && owner)
            GetUVMenuShadowManager().ShowShadowsExcluding(m_hWnd, button.left, button.top, button.right, button.bottom,
                                                          owner->m_hWnd);
        else
            GetUVMenuShadowManager().ShowShadows(m_hWnd, RECT{0, 0, 0, 0});
    }
    // The keyboard comes to the popup while it is open; the mouse wherever it goes.
    SetFocus();
    ::SetCapture(m_hWnd);
    Report(WM_UV_COLOR_POPUP_OPENED, m_clrCurrent);
    return TRUE;
}

void CUVColorPopupWnd::PlaceBelow(const RECT& button)
{
    RECT window;
    GetWindowRect(&window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromRect(&button, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT screen = monitor.rcWork;
    // The popup is left-aligned with the button when it fits, else right-aligned. For a button
    // from 1800 to 1850, width 200 and a work area ending at 1920, x = 1850 - 200 = 1650.
    int x = button.left + width <= screen.right ? button.left : button.right - width;
    // Without the XP look the popup overlaps the button's bottom pixel.
    int y = button.bottom - (uvAfxData.m_bXPLook ? 0 : 1);
    // A popup that would run past the bottom opens above the button instead; the clamps below keep
    // its top-left corner inside the work area.
    if (y + height > screen.bottom)
        y = button.top - height;
    x = std::max<int>(x, screen.left);
    y = std::max<int>(y, screen.top);
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CUVColorPopupWnd::EndSelection(int index)
{
    // The base handles the choice first. The capture is then released and the close is posted, so
    // the window is destroyed after the current message returns.
    CUVColorCellGrid::EndSelection(index);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    PostMessage(WM_CLOSE);
}

LRESULT CUVColorPopupWnd::OnNcCalcSize(WPARAM, LPARAM rects)
{
    // Without the XP look the default frame is kept. With it, lParam points at a RECT in both
    // forms of the message, as the first member of NCCALCSIZE_PARAMS, so one cast serves both.
    if (!uvAfxData.m_bXPLook)
        return Default();
    // A one-pixel border of our own, in the XP border colour.
    InflateRect(reinterpret_cast<RECT*>(rects), -1, -1);
    return 0;
}

LRESULT CUVColorPopupWnd::OnNcPaint(WPARAM, LPARAM)
{
    if (!uvAfxData.m_bXPLook)
        return Default();
    // The recorded button rectangle lets the border leave open the side that runs along the
    // button.
    PaintXPPopupBorder(m_hWnd, m_bButtonRecorded ? &m_rectButton : nullptr);
    return 0;
}

LRESULT CUVColorPopupWnd::OnLButtonDownOutside(WPARAM wParam, LPARAM point)
{
    RECT client;
    GetClientRect(&client);
    // While the popup holds the capture, clicks anywhere arrive here in client coordinates that
    // may be negative, hence the signed macros.
    const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    // A click outside the client area cancels with -1 unless a dialog opened from the popup is up;
    // a click inside goes to the grid.
    if (!PtInRect(&client, at)) {
        if (!m_bDialogOpen)
            EndSelection(-1);
        return 0;
    }
    return CUVColorCellGrid::OnLButtonDown(wParam, point);
}

LRESULT CUVColorPopupWnd::OnActivate(WPARAM state, LPARAM)
{
    // When the popup is deactivated, it closes through a posted message, unless the dialog holds
    // the activation.
    if (LOWORD(state) == WA_INACTIVE && !m_bDialogOpen)
        PostMessage(WM_CLOSE);
    return Default();
}

LRESULT CUVColorPopupWnd::OnActivateApp(WPARAM active, LPARAM)
{
    // When the application loses activation, the selection is cancelled with -1.
    if (!active && !m_bDialogOpen)
        EndSelection(-1);
    return Default();
}

LRESULT CUVColorPopupWnd::OnKillFocus(WPARAM, LPARAM)
{
    // The capture goes with the focus, so a window that takes the focus also gets the mouse.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return Default();
}

LRESULT CUVColorPopupWnd::OnDestroy(WPARAM, LPARAM)
{
    // The owning toolbar redraws the button on this message and forgets the popup.
    Report(WM_UV_COLOR_POPUP_CLOSED, m_clrCurrent);
    // Cleared so that a later popup's Create cannot match a stale recorded button rectangle.
    GetUVMenuState().dropRectPending = FALSE;
    return CUVColorCellGrid::OnDestroy(0, 0);
}

void CUVColorPopupWnd::PostNcDestroy()
{
    // Runs after the window's last message; with auto-delete, the C++ object goes with its window.
    if (m_bAutoDelete)
        delete this;
}
