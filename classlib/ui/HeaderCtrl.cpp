/*
 * Creates a header window after registering the common-control classes it needs, and turns a
 * WM_DRAWITEM handed back by the parent into a DrawItem call that reports the message handled.
 */
#include "classlib/ui/HeaderCtrl.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // ICC_LISTVIEW_CLASSES registers the header class along with the list view.
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    return CWnd::Create(WC_HEADERW, nullptr, style, rect, parent, id);
}

void CHeaderCtrl::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}
