/*
 * Loads the common controls' up-down class, then creates a child window of that class with no
 * text.
 */
#include "classlib/ui/SpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&init);
    return CWnd::Create(UPDOWN_CLASSW, nullptr, style, rect, parent, id);
}
