/*
 * Binds the clean-up dialog's two check boxes to its flags; both flags start at 1, so both
 * clean-ups are offered checked.
 */
#include "app/dialogs/catalog/CatalogCleanupDlg.h"

#include "app/dialogs/DialogIds.h"
#include "classlib/ui/DataExchange.h"

CCatalogCleanupDlg::CCatalogCleanupDlg(CWnd* parent) : CDialog(IDD_CATALOG_CLEANUP, parent) {}

void CCatalogCleanupDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_CLEANUP_REMOVE_MISSING, m_bRemoveMissing);
    DDX_Check(dx, IDC_CLEANUP_REMOVE_UNUSED, m_bRemoveUnused);
}
