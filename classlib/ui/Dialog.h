// CDialog: a modal dialog from a dialog template. DoModal runs the system's modal loop with the
// dialog subclassed like every other CWnd, so its message map sees the dialog's messages first
// and the dialog manager's own handling runs for everything it leaves alone.
// Dialog data exchange (classlib/ui/DataExchange.h): OnInitDialog fills the controls from the
// members, OnOK reads them back and ends the dialog only when every field was accepted.
// Modeless: Create makes the dialog beside the caller's message loop; the dialog manager's keys
// (Tab, Enter, Esc) reach it through PreTranslateMessage, and OK or Cancel destroy the window.
#pragma once

#include "classlib/ui/Wnd.h"

class CDataExchange;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

    // The dialog's result (EndDialog's value), or -1 when it could not be made.
    virtual INT_PTR DoModal();
    // Makes the dialog modeless, owned by `parent` (or the constructor's parent); FALSE when it
    // could not be made.
    BOOL Create(CWnd* parent = nullptr);
    BOOL PreTranslateMessage(MSG* msg) override;
    // TRUE lets the dialog manager set the focus to the first control.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Modal: ends the loop with `result`. Modeless: destroys the window.
    void EndDialog(int result);

    // FALSE: members to controls; TRUE: controls to members with validation. FALSE when a field
    // was refused (the user has been told, the field has the focus).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    UINT m_nIDHelp;

protected:
    // The dialog's exchanges (DDX_ and DDV_ calls); none in the base.
    virtual void DoDataExchange(CDataExchange* dx);

    CWnd* m_pParentWnd;
    BOOL m_bModeless = FALSE;

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};

INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// After a top-level dialog's initialisation: when it still stands where `before` had it (nothing
// placed it), it is centred on its owner.
void CenterUnplacedDialog(HWND dialog, const RECT& before);
