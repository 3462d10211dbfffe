// CToolTipCtrl: a window of the common controls' tooltip class. Tools are rectangles of a window
// (the tool id is the caller's), their texts given as strings; TTF_SUBCLASS lets the control see
// the window's mouse messages itself, captured ones included.
// Not handled here: tracking tooltips, balloon styles, custom draw.
#pragma once

#include "classlib/ui/Wnd.h"

#include <commctrl.h>

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    // A top-most popup owned by `parent`'s window.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A window that relays its messages itself (TTM_RELAYEVENT) passes `subclass` false: the
    // control's subclass would see them again, at a cost to every message the window gets.
    BOOL AddTool(CWnd* wnd, const wchar_t* text, const RECT& rect, UINT_PTR toolId, bool subclass = true);
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
};
