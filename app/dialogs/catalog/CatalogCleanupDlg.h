// CCatalogCleanupDlg: what a catalog clean-up removes. The opener (RunCatalogCleanup) starts the
// task with the two choices.
#pragma once

#include "classlib/ui/Dialog.h"

class CCatalogCleanupDlg : public CDialog {
public:
    explicit CCatalogCleanupDlg(CWnd* parent = nullptr);

    int m_bRemoveMissing = 1;  // entries whose file is gone
    int m_bRemoveUnused = 1;   // plot files and default track settings nothing uses

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
