// CProgressDlg: follows one long engine task through its IProgressStatus, 30 times a second,
// until the task completes or fails. Cancel asks the task to stop and leaves the dialog up until
// the task says it has ended. The status belongs to the opener, which holds it until DoModal
// returns. UI thread only; the status's getters take its own lock against the task's thread.
#pragma once

#include "classlib/ui/Dialog.h"
#include "interfaces/IProgressStatus.h"

inline constexpr UINT_PTR kProgressTimer = 103;
inline constexpr UINT kProgressIntervalMs = 33;

class CProgressDlg : public CDialog {
public:
    // titleId: the caption, from the string table (none for 0 or a missing string).
    CProgressDlg(IProgressStatus* status, UINT titleId, CWnd* parent = nullptr);

    // One poll of the task: status text, progress (bar and percentage) and completion, which
    // ends the dialog.
    void Tick();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();

    IProgressStatus* m_pStatus;
    CString m_strTitle;
    CString m_strPercentFormat;  // loaded once: the tick runs 30 times a second
    CString m_strLastText;
    CString m_strLastPercent;
    float m_fLastProgress = 0.0f;

    DECLARE_MESSAGE_MAP()
};

// Runs the progress dialog for `status` with the caption string `titleId`; the result is not
// needed by any opener.
void RunProgressDialog(IProgressStatus* status, UINT titleId, CWnd* parent);
