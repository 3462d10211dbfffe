// CStatic: a window of the system's STATIC class (labels, frames, images, and the base of
// controls that paint themselves over a static window of a dialog template).
// Not handled here: images (SS_ICON, SS_BITMAP) and owner drawing.
#pragma once

#include "classlib/ui/Wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(const wchar_t* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};
