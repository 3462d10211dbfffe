/*
 * Exchanges the name field with m_strName both when the dialog opens and on OK.
 */
#include "app/dialogs/catalog/AddCategoryDlg.h"

#include "app/dialogs/DialogIds.h"
#include "classlib/ui/DataExchange.h"

CAddCategoryDlg::CAddCategoryDlg(CWnd* parent) : CDialog(IDD_ADD_CATEGORY, parent) {}

void CAddCategoryDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_CATEGORY_NAME, m_strName);
}
