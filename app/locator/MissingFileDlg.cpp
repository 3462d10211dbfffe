/*
 * Moves the two texts, the choice and the keep box between the fields and the dialog's controls.
 */
#include "app/locator/MissingFileDlg.h"

#include "classlib/ui/DataExchange.h"

CMissingFileDlg::CMissingFileDlg(CWnd* parent) : CDialog(IDD_MISSING_FILE, parent) {}

void CMissingFileDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_MISSING_FILE_NAME, m_strFileName);
    DDX_Text(dx, IDC_MISSING_SECOND_TEXT, m_strSecondText);
    // The radio group runs browse (index 0), skip (index 1).
    int radio = m_nChoice == IDC_MISSING_BROWSE ? 0 : 1;
    DDX_Radio(dx, IDC_MISSING_BROWSE, radio);
    if (dx->m_bSaveAndValidate)
        m_nChoice = radio == 0 ? IDC_MISSING_BROWSE : IDC_MISSING_SKIP;
    DDX_Check(dx, IDC_MISSING_KEEP_ANSWER, m_bKeepAnswer);
}
