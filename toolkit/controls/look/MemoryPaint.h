// Flicker-free painting of a control whose own window procedure paints: WM_PAINT draws the
// control's default painting into a memory DC over its client area, filled with a colour first,
// lets the caller draw on top, and copies the result to the screen in one go.
#pragma once

#include <windows.h>

#include <functional>

class CDC;
class CWnd;

void PaintDefaultThroughMemoryDC(CWnd& wnd, COLORREF fill,
                                 const std::function<void(CDC& dc, const RECT& client)>& after = {});
