/*
 * Paints the tab control through the default window procedure into a memory DC filled with
 * m_background, the toolkit's first colour, and skips background erasing.
 */
#include "toolkit/controls/resize/TabCtrl.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MemDC.h"

BEGIN_MESSAGE_MAP(CUVTabCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CUVTabCtrl::CUVTabCtrl() : m_background(uvAfxData.m_colors[0]) {}

void CUVTabCtrl::OnPaint()
{
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    CUVMemDC mem(&paint, &client, m_background);
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.IsValid() ? mem.GetSafeHdc() : paint.GetSafeHdc()), 0);
}

BOOL CUVTabCtrl::OnEraseBkgnd(HDC)
{
    return TRUE;
}
