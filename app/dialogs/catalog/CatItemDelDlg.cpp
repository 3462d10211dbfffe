/*
 * Exchanges the three check boxes with their int flags, which start as keep the file, don't delete
 * it, and ask again.
 */
#include "app/dialogs/catalog/CatItemDelDlg.h"

#include "app/dialogs/DialogIds.h"
#include "classlib/ui/DataExchange.h"

CCatItemDelDlg::CCatItemDelDlg(CWnd* parent) : CDialog(IDD_CAT_ITEM_DELETE, parent) {}

void CCatItemDelDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_DELETE_KEEP_FILE, m_bKeepFile);
    DDX_Check(dx, IDC_DELETE_FILE_TOO, m_bDeleteFile);
    DDX_Check(dx, IDC_DELETE_DONT_ASK, m_bDontAskAgain);
}
