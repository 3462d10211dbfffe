// CSpinButtonCtrl: a window of the common controls' up-down class, usually buddied to an edit
// whose number it steps (UDS_SETBUDDYINT).
// Not handled here: accelerators, bases other than 10.
#pragma once

#include "classlib/ui/Wnd.h"

#include <commctrl.h>

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, lower, upper); }
    void GetRange32(int& lower, int& upper) const
    {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    HWND SetBuddy(CWnd* buddy)
    {
        return reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy->m_hWnd)));
    }
    int SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    int GetPos32() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
};
