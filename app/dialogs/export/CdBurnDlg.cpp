/*
 * Lets the user pick a recorder, a write speed and Burn Proof before a CD is written. The burner
 * lists its recorders on its own thread, so the dialog polls IsRecorderListReady every 250 ms
 * until it answers S_OK. FillRecorders then runs once and calls FillSpeeds, which runs again after
 * each accepted recorder change. OK passes the speed and Burn Proof to the burner only after the
 * recorders have been listed.
 */
#include "app/dialogs/export/CdBurnDlg.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/DialogIds.h"

BEGIN_MESSAGE_MAP(CCdBurnDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CCdBurnDlg::CCdBurnDlg(IBurnCdr* burner, CWnd* parent) : CDialog(IDD_CD_BURN, parent), m_pBurner(burner) {}

BOOL CCdBurnDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::CheckDlgButton(m_hWnd, IDC_CD_BURN_PROOF, m_pBurner->GetBurnProof() == S_OK ? BST_CHECKED : BST_UNCHECKED);
    CString looking;
    looking.LoadString(IDS_CD_LOOKING);
    ::SetDlgItemTextW(m_hWnd, IDC_CD_STATUS, looking);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    if (m_pBurner->IsRecorderListReady() == S_OK)
        FillRecorders();
    else
        SetTimer(kRecorderPollTimer, kRecorderPollMs);
    return TRUE;
}

void CCdBurnDlg::OnTimer(UINT_PTR id)
{
    CDialog::OnTimer(id);
    if (id == kRecorderPollTimer && m_pBurner->IsRecorderListReady() == S_OK) {
        KillTimer(kRecorderPollTimer);
        FillRecorders();
    }
}

void CCdBurnDlg::OnDestroy()
{
    // Covers both the case where the list was ready at once and the case where polling is still
    // running; with no timer running, KillTimer simply fails.
    KillTimer(kRecorderPollTimer);
    CDialog::OnDestroy();
}

void CCdBurnDlg::FillRecorders()
{
    m_bListed = TRUE;
    HWND recorders = ::GetDlgItem(m_hWnd, IDC_CD_RECORDER);
    // Names are read by index until GetRecorderName answers anything but S_OK; an empty list
    // leaves Write disabled.
    for (int index = 0;; ++index) {
        BstrResult name;
        if (m_pBurner->GetRecorderName(index, name.put()) != S_OK)
            break;
        ::SendMessageW(recorders, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.text()));
    }
    // If GetRecorder fails, the selection stays 0, the first recorder.
    int selected = 0;
    m_pBurner->GetRecorder(&selected);
    ::SendMessageW(recorders, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    ::SetDlgItemTextW(m_hWnd, IDC_CD_STATUS, L"");
    const bool any = ::SendMessageW(recorders, CB_GETCOUNT, 0, 0) > 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), any);
    FillSpeeds();
}

void CCdBurnDlg::FillSpeeds()
{
    HWND speeds = ::GetDlgItem(m_hWnd, IDC_CD_SPEED);
    ::SendMessageW(speeds, CB_RESETCONTENT, 0, 0);
    int current = 0;
    m_pBurner->GetWriteSpeed(&current);
    for (int index = 0;; ++index) {
        int speed = 0;
        if (m_pBurner->GetSupportedSpeed(index, &speed) != S_OK)
            break;
        CString text;
        text.Format(L"%dx", speed);
        const LRESULT item = ::SendMessageW(speeds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        ::SendMessageW(speeds, CB_SETITEMDATA, static_cast<WPARAM>(item), speed);
        // The first speed is selected at once and replaced by the one equal to the current write
        // speed, so an unknown current speed leaves the first speed selected.
        if (speed == current || index == 0)
            ::SendMessageW(speeds, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
}

BOOL CCdBurnDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_CD_RECORDER && HIWORD(wParam) == CBN_SELCHANGE) {
        const LRESULT index = ::SendDlgItemMessageW(m_hWnd, IDC_CD_RECORDER, CB_GETCURSEL, 0, 0);
        // Speeds are refilled only when the burner accepts the newly selected recorder.
        if (index >= 0 && SUCCEEDED(m_pBurner->SelectRecorder(static_cast<int>(index))))
            FillSpeeds();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CCdBurnDlg::OnOK()
{
    // Ignored until FillRecorders has run, so nothing is passed to the burner while the recorder
    // list is still unknown.
    if (!m_bListed)
        return;
    const LRESULT speed = ::SendDlgItemMessageW(m_hWnd, IDC_CD_SPEED, CB_GETCURSEL, 0, 0);
    // With no speed selected, the burner keeps its current write speed.
    if (speed >= 0)
        m_pBurner->SetWriteSpeed(static_cast<int>(
            ::SendDlgItemMessageW(m_hWnd, IDC_CD_SPEED, CB_GETITEMDATA, static_cast<WPARAM>(speed), 0)));
    m_pBurner->SetBurnProof(::IsDlgButtonChecked(m_hWnd, IDC_CD_BURN_PROOF) == BST_CHECKED);
    EndDialog(IDOK);
}
