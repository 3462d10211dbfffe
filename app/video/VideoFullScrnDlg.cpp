/*
 * Sends everything back to the parent window: the focus as soon as it arrives, and every command
 * but OK and Cancel by a synchronous send.
 */
#include "app/video/VideoFullScrnDlg.h"

#include "app/resource.h"

BEGIN_MESSAGE_MAP(CVideoFullScrnDlg, CDialog)
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_SETCURSOR, &CVideoFullScrnDlg::OnSetCursor)
END_MESSAGE_MAP()

CVideoFullScrnDlg::CVideoFullScrnDlg() : CDialog(IDD_VIDEO_FULL_SCREEN) {}

BOOL CVideoFullScrnDlg::PreTranslateMessage(MSG*)
{
    // The main window's accelerators, not the dialog manager, take the keys.
    return FALSE;
}

BOOL CVideoFullScrnDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Swallowed so that the default OK and Cancel handling never ends the dialog.
    if (id == IDOK || id == IDCANCEL)
        return TRUE;
    if (m_pParentWnd && m_pParentWnd->m_hWnd)
        ::SendMessageW(m_pParentWnd->m_hWnd, WM_COMMAND, wParam, lParam);
    return TRUE;
}

void CVideoFullScrnDlg::OnSetFocus(HWND)
{
    if (m_pParentWnd && m_pParentWnd->m_hWnd)
        ::SetFocus(m_pParentWnd->m_hWnd);
}

LRESULT CVideoFullScrnDlg::OnSetCursor(WPARAM, LPARAM)
{
    ::SetCursor(nullptr);
    // TRUE keeps the default handling from setting the class cursor again.
    return TRUE;
}

BOOL CVideoFullScrnDlg::OnEraseBkgnd(HDC dc)
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    return TRUE;
}
