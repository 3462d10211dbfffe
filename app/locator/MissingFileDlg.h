// CMissingFileDlg: "Unable to Find File". The locator fills the texts, runs it and reads the choice
// (browse for the file or skip it) and whether to keep that answer for the rest of the batch.
#pragma once

#include "app/dialogs/DialogIds.h"
#include "classlib/ui/Dialog.h"

class CMissingFileDlg : public CDialog {
public:
    explicit CMissingFileDlg(CWnd* parent = nullptr);

    CString m_strFileName;
    CString m_strSecondText;
    int m_nChoice = IDC_MISSING_SKIP;  // IDC_MISSING_BROWSE or IDC_MISSING_SKIP
    int m_bKeepAnswer = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
