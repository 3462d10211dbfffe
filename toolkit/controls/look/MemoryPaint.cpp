/*
 * Order: fill, then the window procedure's own painting (WM_PAINT with the memory DC as wParam),
 * then the optional callback. Both DCs last the whole call.
 */
#include "toolkit/controls/look/MemoryPaint.h"

#include "classlib/ui/Wnd.h"
#include "toolkit/bars/look/MemDC.h"

void PaintDefaultThroughMemoryDC(CWnd& wnd, COLORREF fill,
                                 const std::function<void(CDC& dc, const RECT& client)>& after)
{
    CPaintDC dc(&wnd);
    RECT client{};
    wnd.GetClientRect(&client);
    CUVMemDC memory(&dc, &client, fill);
    wnd.DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(memory.m_hDC), 0);
    if (after)
        after(memory, client);
}
