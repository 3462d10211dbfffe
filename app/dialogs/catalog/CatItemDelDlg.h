// CCatItemDelDlg: confirms deleting catalog items and asks whether their music files go too. The
// opener (DeleteCatalogItems) reads and writes the two profile values that remember the answer.
#pragma once

#include "classlib/ui/Dialog.h"

class CCatItemDelDlg : public CDialog {
public:
    explicit CCatItemDelDlg(CWnd* parent = nullptr);

    int m_bKeepFile = 1;
    int m_bDeleteFile = 0;
    int m_bDontAskAgain = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
