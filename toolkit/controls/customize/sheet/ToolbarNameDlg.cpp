/*
 * Runs the toolbar name dialog against the frame's control bars. When no name was set,
 * OnInitDialog proposes the first unused numbered name and remembers the name the dialog opened
 * with. OnOK then refuses a blank name, finds a free id from m_nNewId upward, and refuses a name
 * another bar bears unless it is the opening one.
 */
#include "toolkit/controls/customize/sheet/ToolbarNameDlg.h"

#include "classlib/ui/ControlBar.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/WindowedApp.h"
#include "toolkit/controls/res/CustomizeSheetIds.h"

CUVToolbarNameDlg::CUVToolbarNameDlg(CFrameWnd* frame) : CDialog(IDD_UV_TOOLBAR_NAME, frame), m_pFrame(frame) {}

BOOL CUVToolbarNameDlg::IsNameTaken(const CString& name) const
{
    // An exact, case-sensitive comparison with each bar's window text.
    for (CControlBar* bar : m_pFrame->GetControlBars()) {
        CString text;
        bar->GetWindowText(text);
        if (text == name)
            return TRUE;
    }
    return FALSE;
}

BOOL CUVToolbarNameDlg::IsIdTaken(UINT id) const
{
    for (CControlBar* bar : m_pFrame->GetControlBars()) {
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return TRUE;
    }
    return FALSE;
}

BOOL CUVToolbarNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_strName.IsEmpty()) {
        CString format;
        format.LoadString(IDS_UV_CUSTOM_NAME);
        int number = 1;
        // Tries numbers 1 to kLastNumber in the loaded format. For example, with the names for 1
        // and 2 taken it settles on 3.
        m_strName.Format(format, number);
        while (IsNameTaken(m_strName)) {
            if (++number > kLastNumber) {
                AfxMessageBox(IDS_UV_TOOLBAR_LIMIT, MB_OK | MB_ICONSTOP);
                EndDialog(IDCANCEL);
                return FALSE;
            }
            m_strName.Format(format, number);
        }
    }
    m_strOpeningName = m_strName;
    m_wndName.SubclassDlgItem(IDC_UV_TOOLBAR_NAME, this);
    CWnd* edit = GetDlgItem(IDC_UV_TOOLBAR_NAME);
    edit->SetWindowText(m_strName);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    // FALSE, because the focus has already been set to the edit here.
    return FALSE;
}

void CUVToolbarNameDlg::OnOK()
{
    CString name;
    GetDlgItem(IDC_UV_TOOLBAR_NAME)->GetWindowText(name);
    if (name.IsEmpty()) {
        AfxMessageBox(IDS_UV_NAME_BLANK, MB_OK | MB_ICONSTOP);
        return;
    }
    // m_nNewId keeps the id it finds, so a retry after a refused name starts from there. Running
    // past kLastId cancels the dialog.
    while (IsIdTaken(m_nNewId)) {
        if (++m_nNewId > kLastId) {
            AfxMessageBox(IDS_UV_TOOLBAR_LIMIT, MB_OK | MB_ICONSTOP);
            EndDialog(IDCANCEL);
            return;
        }
    }
    if (IsNameTaken(name)) {
        // A rename to the name the toolbar already bears is no clash: it ends as an unchanged OK.
        if (name != m_strOpeningName) {
            CString message;
            CString format;
            format.LoadString(IDS_UV_NAME_EXISTS);
            message.Format(format, static_cast<const wchar_t*>(name));
            AfxMessageBox(message, MB_OK | MB_ICONSTOP);
            return;
        }
    }
    m_strName = name;
    EndDialog(IDOK);
}
