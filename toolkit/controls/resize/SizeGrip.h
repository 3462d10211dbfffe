// CUVSizeGrip: the small grip in the bottom-right corner of a resizable window. A press on it
// starts the system's own sizing loop on the parent (as a press on the parent's bottom-right
// border would), and the pointer over it is the diagonal sizing arrow.
// Not handled here: keyboard sizing, right-to-left mirroring (the grip stays bottom right).
#pragma once

#include "classlib/ui/Gdi.h"
#include "classlib/ui/Wnd.h"

class CUVSizeGrip : public CWnd {
public:
    // A static child (SS_BITMAP | SS_NOTIFY) of `parent` with id `id`, 16 x 16 at `x`, `y`.
    BOOL Create(CWnd* parent, UINT id, int x, int y);

protected:
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnSetCursor(WPARAM, LPARAM);
    LRESULT OnMouseMove(WPARAM, LPARAM);
    LRESULT OnLButtonDown(WPARAM, LPARAM);

    CBitmap m_bitmap;
    HCURSOR m_cursor = nullptr;

    DECLARE_MESSAGE_MAP()
};
