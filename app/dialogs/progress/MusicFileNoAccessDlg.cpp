/*
 * Lists the music files the catalog could not write in a list box, and lets the user retry or stop
 * further updates to them. ReportUnupdatableMusicFiles fetches a fresh path list each round and
 * ends once the catalog stops answering S_FALSE.
 */
#include "app/dialogs/progress/MusicFileNoAccessDlg.h"

#include "app/document/BstrResult.h"
#include "app/transfer/PathList.h"
#include "classlib/ui/DataExchange.h"

BEGIN_MESSAGE_MAP(CMusicFileNoAccessDlg, CDialog)
ON_COMMAND(IDC_NO_ACCESS_RETRY, &CMusicFileNoAccessDlg::OnRetry)
END_MESSAGE_MAP()

CMusicFileNoAccessDlg::CMusicFileNoAccessDlg(CWnd* parent) : CDialog(IDD_MUSIC_FILE_NO_ACCESS, parent) {}

BOOL CMusicFileNoAccessDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pPaths) {
        // Paths are read by index until GetAt answers anything but S_OK.
        for (int index = 0;; ++index) {
            BstrResult text;
            if (m_pPaths->GetAt(index, text.put()) != S_OK)
                break;
            ::SendDlgItemMessageW(m_hWnd, IDC_NO_ACCESS_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.text()));
        }
    }
    return TRUE;
}

void CMusicFileNoAccessDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_NO_ACCESS_STOP, m_bStopUpdating);
}

void ReportUnupdatableMusicFiles(ICatalog* catalog, CWnd* parent)
{
    if (!catalog)
        return;
    for (;;) {
        CPathList paths;
        if (catalog->GetUnupdatableMusicFiles(&paths) != S_FALSE)
            return;
        CMusicFileNoAccessDlg dialog(parent);
        dialog.SetPathList(&paths);
        const INT_PTR result = dialog.DoModal();
        // Retry discards this list and asks the catalog again for a fresh one.
        if (result == IDC_NO_ACCESS_RETRY)
            continue;
        // Cancel, or OK with the box unchecked, ends without telling the catalog anything.
        if (result == IDOK && dialog.m_bStopUpdating)
            catalog->StopUpdatingMusicFiles(&paths);
        return;
    }
}
