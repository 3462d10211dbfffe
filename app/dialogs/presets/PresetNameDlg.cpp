/*
 * Asks for a preset name in a small modal dialog and retries until the engine accepts it.
 * AskPresetName makes a new dialog each round, seeds it with the last typed name, and passes the
 * name to the caller's apply function as a BSTR.
 */
#include "app/dialogs/presets/PresetNameDlg.h"

#include "app/dialogs/DialogIds.h"
#include "app/dialogs/OpenerHelpers.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/DataExchange.h"
#include "classlib/ui/WindowedApp.h"

CPresetNameDlg::CPresetNameDlg(UINT captionId, CWnd* parent) : CDialog(IDD_PRESET_NAME, parent), m_nCaptionId(captionId)
{}

BOOL CPresetNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString caption;
    // A zero id or a string that fails to load leaves the template's caption.
    if (m_nCaptionId != 0 && caption.LoadString(m_nCaptionId))
        SetWindowText(caption);
    return TRUE;
}

void CPresetNameDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_PRESET_NAME, m_strName);
}

BOOL AskPresetName(UINT captionId, const CString& initial, const std::function<HRESULT(BSTR)>& apply, UINT failureId,
                   const CString& subject, CWnd* parent)
{
    CString name = initial;
    for (;;) {
        CPresetNameDlg dialog(captionId, parent);
        dialog.m_strName = name;
        // Cancel ends the loop with FALSE without calling apply.
        if (dialog.DoModal() != IDOK)
            return FALSE;
        name = dialog.m_strName;
        // An empty name never reaches apply; the dialog reopens with the field empty.
        if (name.IsEmpty()) {
            AfxMessageBox(IDS_PRESET_NAME_EMPTY, MB_ICONEXCLAMATION);
            continue;
        }
        UniqueBstr text(name);
        const HRESULT hr = apply(text.get());
        if (SUCCEEDED(hr))
            return TRUE;
        if (hr != E_INVALIDARG) {
            AfxMessageBox(FormatString(failureId, subject.IsEmpty() ? name : subject), MB_ICONEXCLAMATION);
            return FALSE;
        }
        AfxMessageBox(FormatString(IDS_PRESET_NAME_REFUSED, name), MB_ICONEXCLAMATION);
    }
}
