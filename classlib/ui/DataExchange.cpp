/*
 * Carries out each exchange between a dialog member and a control: it reads the control when
 * m_bSaveAndValidate is TRUE and writes it otherwise. Every DDX_ call first prepares its control
 * through CDataExchange, which records the control's id and whether it is an edit. Fail uses that
 * record to put the focus back, so a DDV_ check made after a DDX_ call reports against that
 * control. Numbers are parsed from the whole control text. A refused value shows a message box and
 * ends the exchange with CUserException.
 */
#include "classlib/ui/DataExchange.h"

#include "classlib/ui/AfxIds.h"
#include "classlib/ui/WindowedApp.h"
#include "classlib/ui/Wnd.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>

HWND CDataExchange::PrepareCtrl(int idc)
{
    // Recorded so Fail can find the control again; the edit flag is cleared here and set only by
    // PrepareEditCtrl.
    m_idLastControl = idc;
    m_bEditLastControl = FALSE;
    return ::GetDlgItem(m_pDlgWnd->m_hWnd, idc);
}

HWND CDataExchange::PrepareEditCtrl(int idc)
{
    HWND control = PrepareCtrl(idc);
    // Set after PrepareCtrl, because that call clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    // Only an edit takes the focus back: the user corrects the text where it is.
    if (m_bSaveAndValidate && m_bEditLastControl) {
        // The control is looked up again by id; when the dialog has no such control, only the
        // exception is thrown.
        if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
            ::SetFocus(control);
            ::SendMessageW(control, EM_SETSEL, 0, -1);
        }
    }
    // CDialog::UpdateData catches this and returns FALSE, so OnOK leaves the dialog open.
    throw CUserException();
}

namespace {

CString ControlText(HWND control)
{
    CString text;
    const int length = ::GetWindowTextLengthW(control);
    ::GetWindowTextW(control, text.GetBuffer(length), length + 1);
    text.ReleaseBuffer();
    return text;
}

// Whether only white space is left from text on.
bool OnlySpaceFrom(const wchar_t* text)
{
    // For "42  " the parse stops at the spaces, which are skipped here, so the number is accepted;
    // "42x" stops at x and is refused.
    while (std::iswspace(*text))
        ++text;
    return *text == L'\0';
}

bool ParseInt(const CString& text, int& value)
{
    const wchar_t* start = text.GetString();
    wchar_t* end = nullptr;
    // Cleared so an ERANGE left by an earlier call is not taken for this one.
    errno = 0;
    // wcstoll skips leading white space itself. Parsing into long long lets "3000000000" parse and
    // then be refused by the INT_MAX test.
    const long long parsed = std::wcstoll(start, &end, 10);
    // end == start means no digits at all, as for empty text or "abc".
    if (end == start || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX || !OnlySpaceFrom(end))
        return false;
    // Written only on success, so a refused field leaves the member unchanged.
    value = static_cast<int>(parsed);
    return true;
}

bool ParseDouble(const CString& text, double& value)
{
    const wchar_t* start = text.GetString();
    wchar_t* end = nullptr;
    // Exponent forms are accepted as well: "2.5e3" gives 2500.
    const double parsed = std::wcstod(start, &end);
    if (end == start || !OnlySpaceFrom(end))
        return false;
    value = parsed;
    return true;
}

// Tells the user first, then Fail focuses the edit and throws; it never returns.
[[noreturn]] void Refuse(CDataExchange* dx, UINT promptId)
{
    AfxMessageBox(promptId, MB_ICONEXCLAMATION, promptId);
    dx->Fail();
}

}  // namespace

void DDX_Text(CDataExchange* dx, int idc, CString& value)
{
    // Prepared as an edit, so a failure here or in a following DDV_ call puts the focus back on
    // it.
    HWND control = dx->PrepareEditCtrl(idc);
    if (dx->m_bSaveAndValidate)
        value = ControlText(control);
    else
        ::SetWindowTextW(control, value);
}

void DDX_Text(CDataExchange* dx, int idc, int& value)
{
    HWND control = dx->PrepareEditCtrl(idc);
    if (dx->m_bSaveAndValidate) {
        // On failure Refuse throws, so the rest of DoDataExchange is skipped.
        if (!ParseInt(ControlText(control), value))
            Refuse(dx, AFX_IDP_PARSE_INT);
    } else {
        CString text;
        // Written in the same decimal form that ParseInt reads back.
        text.Format(L"%d", value);
        ::SetWindowTextW(control, text);
    }
}

void DDX_Text(CDataExchange* dx, int idc, double& value)
{
    HWND control = dx->PrepareEditCtrl(idc);
    if (dx->m_bSaveAndValidate) {
        if (!ParseDouble(ControlText(control), value))
            Refuse(dx, AFX_IDP_PARSE_REAL);
    } else {
        CString text;
        // Up to 15 significant digits, so 0.1 shows as "0.1" and the text parses back through
        // wcstod.
        text.Format(L"%.15g", value);
        ::SetWindowTextW(control, text);
    }
}

void DDX_Check(CDataExchange* dx, int idc, int& value)
{
    HWND control = dx->PrepareCtrl(idc);
    if (dx->m_bSaveAndValidate) {
        // BM_GETCHECK gives 0, 1 or 2, the same three states the member uses.
        value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    } else {
        // An out-of-range member is reset to 0 (unchecked) in the member itself, not only in the
        // control.
        if (value < 0 || value > 2)
            value = 0;
        ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* dx, int idc, int& value)
{
    HWND control = dx->PrepareCtrl(idc);
    // Stays -1 when no button of the group is checked.
    if (dx->m_bSaveAndValidate)
        value = -1;
    // The group's buttons follow its first in z-order until the next control that starts a group.
    int index = 0;
    // Walks the following siblings; the loop also ends when there are no more.
    for (HWND first = control; control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        // The first button itself carries WS_GROUP, so it is exempt from the stop test.
        if (control != first && (::GetWindowLongW(control, GWL_STYLE) & WS_GROUP))
            break;
        // Non-radio controls inside the group take no index: for radio, static, radio the buttons
        // get 0 and 1.
        if (!(::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    // Checked only when reading. With range 1..10 a value of 0 shows the message with "1" and "10"
    // filled in, then fails.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    CString low, high;
    low.Format(L"%d", minValue);
    high.Format(L"%d", maxValue);
    AfxRangeMessage(AFX_IDP_PARSE_INT_RANGE, low, high);
    // Fail refers to the control prepared by the last DDX_ call.
    dx->Fail();
}

void AfxRangeMessage(UINT promptId, const wchar_t* low, const wchar_t* high)
{
    CString prompt;
    prompt.LoadString(promptId);
    // Plain text replacement of the markers %1 and %2 in the loaded string.
    prompt.Replace(L"%1", low);
    prompt.Replace(L"%2", high);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, promptId);
}
