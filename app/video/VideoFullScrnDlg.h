// CVideoFullScrnDlg: the empty modeless dialog the video plays in full screen, placed over one
// whole monitor. It keeps neither the focus nor the cursor: the focus goes back to the main window
// (so its keys, Esc and Shift+Space among them, work while full screen shows), its commands go to
// the main window, and the cursor is hidden while over it.
#pragma once

#include "classlib/ui/Dialog.h"

class CVideoFullScrnDlg : public CDialog {
public:
    CVideoFullScrnDlg();

    // The monitor rectangle it was last placed on (screen coordinates).
    RECT m_rcMonitor{};

protected:
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSetFocus(HWND previous);
    LRESULT OnSetCursor(WPARAM, LPARAM);
    BOOL OnEraseBkgnd(HDC dc);

    DECLARE_MESSAGE_MAP()
};
