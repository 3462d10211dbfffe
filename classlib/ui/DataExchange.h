// Dialog data exchange: moving values between a dialog's members and its controls, in both
// directions, with validation. A dialog lists its exchanges in DoDataExchange; UpdateData(FALSE)
// fills the controls (CDialog::OnInitDialog does it), UpdateData(TRUE) reads them back and
// validates (CDialog::OnOK does it, and keeps the dialog open when a field is refused).
//
// A refused field is reported the framework's way: a message box through AfxMessageBox (the
// class library's strings "Please enter an integer." and so on), the focus on the refused edit
// with its text selected, and a CUserException that UpdateData catches and turns into FALSE.
// Validation (DDV_) checks the control prepared last by the DDX_ call just before it.
#pragma once

#include "classlib/core/Exception.h"
#include "classlib/core/String.h"

#include <windows.h>

class CWnd;

// Thrown to end an exchange once the user has already been told what is wrong.
class CUserException : public CException {
public:
    const wchar_t* GetErrorText() const noexcept override { return L"The user was told of the failure."; }
};

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

    // The control of the next exchange (null when the dialog has no such control).
    HWND PrepareCtrl(int idc);
    HWND PrepareEditCtrl(int idc);
    // Focuses the failing edit with its text selected (when validating), then throws.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;  // TRUE: controls to members, with validation
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// Texts of edits and statics. Numbers are read as the whole text (spaces around allowed); anything
// else, or an integer outside int, is refused with the class library's message.
void DDX_Text(CDataExchange* dx, int idc, CString& value);
void DDX_Text(CDataExchange* dx, int idc, int& value);
void DDX_Text(CDataExchange* dx, int idc, double& value);
// A check box: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int idc, int& value);
// A radio group, idc its first button (with WS_GROUP); the group runs to the next WS_GROUP control.
// value is the index of the checked radio button in the group, -1 for none.
void DDX_Radio(CDataExchange* dx, int idc, int& value);

// Refuses a value outside min..max with "Please enter an integer between min and max.".
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);

// Tells the user a field takes only values from `low` to `high`: the class library's range message
// `promptId` (AFX_IDP_PARSE_INT_RANGE or AFX_IDP_PARSE_REAL_RANGE) with both filled in.
void AfxRangeMessage(UINT promptId, const wchar_t* low, const wchar_t* high);
