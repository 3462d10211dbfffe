// CComboBox: a window of the system's COMBOBOX class. Its notifications (CBN_...) reach the
// parent as WM_COMMAND and are offered to this object first (ON_CONTROL_REFLECT in a derived
// class).
#pragma once

#include "classlib/ui/Wnd.h"

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int AddString(const wchar_t* text)
    {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, index)); }
    // Selects the first item from `after` + 1 that begins with `text` (-1: from the start); its
    // index, or CB_ERR when none does.
    int SelectString(int after, const wchar_t* text)
    {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, after, reinterpret_cast<LPARAM>(text)));
    }
    // The edit field's selection as MAKELONG(start, end); CB_ERR when the combo box has no edit.
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    BOOL SetEditSel(int start, int end)
    {
        return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(start, end)));
    }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
};
