// CMusicFileNoAccessDlg: the music files the catalog could not write its changes into, with Retry
// (ends with IDC_NO_ACCESS_RETRY) and "Don't try to update these files again." The opener sets
// the list (the dialog keeps one reference).
#pragma once

#include "app/dialogs/DialogIds.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/Dialog.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IPathList.h"

class CMusicFileNoAccessDlg : public CDialog {
public:
    explicit CMusicFileNoAccessDlg(CWnd* parent = nullptr);

    void SetPathList(IPathList* paths) { m_pPaths = ComPtr<IPathList>::copy(paths); }

    int m_bStopUpdating = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnRetry() { EndDialog(IDC_NO_ACCESS_RETRY); }

    ComPtr<IPathList> m_pPaths;

    DECLARE_MESSAGE_MAP()
};

// The close-time loop over the files the catalog could not update: while the catalog reports
// some (S_FALSE), the dialog lists them; Retry asks again, OK ends, with the box checked after
// telling the catalog to stop updating them. Any other answer of the catalog ends it silently.
void ReportUnupdatableMusicFiles(ICatalog* catalog, CWnd* parent);
