#include "app/dialogs/progress/ProgressDlg.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/DialogIds.h"

#include <commctrl.h>

#include <cmath>

namespace {

constexpr int kBarRange = 1000;

// A fraction the task reports outside 0..1, or not a number, shows clamped.
float ClampFraction(float value)
{
    if (std::isnan(value) || value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

}  // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(IProgressStatus* status, UINT titleId, CWnd* parent)
    : CDialog(IDD_PROGRESS, parent), m_pStatus(status)
{
    if (titleId != 0)
        m_strTitle.LoadString(titleId);
    m_strPercentFormat.LoadString(IDS_PROGRESS_PERCENT);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetTimer(kProgressTimer, kProgressIntervalMs);
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, kBarRange);
    return TRUE;
}

void CProgressDlg::OnTimer(UINT_PTR id)
{
    CDialog::OnTimer(id);
    if (id == kProgressTimer)
        Tick();
}

void CProgressDlg::Tick()
{
    if (!m_pStatus) {
        EndDialog(IDOK);
        return;
    }
    BstrResult text;
    if (SUCCEEDED(m_pStatus->GetText(text.put())) && m_strLastText != text.text()) {
        m_strLastText = text.text();
        ::SetDlgItemTextW(m_hWnd, IDC_PROGRESS_STATUS, m_strLastText);
    }
    float reported = 0.0f;
    if (SUCCEEDED(m_pStatus->GetProgress(&reported))) {
        const float value = ClampFraction(reported);
        if (value != m_fLastProgress) {
            m_fLastProgress = value;
            ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(value * kBarRange), 0);
            CString percent;
            percent.Format(m_strPercentFormat, static_cast<double>(value) * 100.0);
            // A static control repaints on every new text, the same or not; a change of progress
            // below a tenth of a per cent leaves the percentage as it is.
            if (percent != m_strLastPercent) {
                m_strLastPercent = percent;
                ::SetDlgItemTextW(m_hWnd, IDC_PROGRESS_PERCENT, percent);
            }
        }
    }
    // S_FALSE: still running. S_OK (complete) or a failure ends the dialog.
    if (m_pStatus->GetCompletion() != S_FALSE)
        EndDialog(IDOK);
}

void CProgressDlg::OnCancel()
{
    if (m_pStatus)
        m_pStatus->RequestCancel();
    else
        EndDialog(IDCANCEL);
}

void CProgressDlg::OnDestroy()
{
    KillTimer(kProgressTimer);
    CDialog::OnDestroy();
}

void RunProgressDialog(IProgressStatus* status, UINT titleId, CWnd* parent)
{
    CProgressDlg dialog(status, titleId, parent);
    dialog.DoModal();
}
