// CUVTabCtrl: a sheet's tab control that paints without flicker: the system's own painting goes
// into an off-screen bitmap filled with the toolkit's face colour, copied to the screen at once.
#pragma once

#include "classlib/ui/Wnd.h"

class CUVTabCtrl : public CWnd {
public:
    CUVTabCtrl();

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(HDC dc);

    COLORREF m_background;

    DECLARE_MESSAGE_MAP()
};
