/*
 * Unpacks a renderer flags word into two check box values and exchanges them with the dialog's two
 * check buttons.
 */
#include "app/dialogs/options/OptionsDlgVideoAdvanced.h"

#include "app/dialogs/options/OptionsIds.h"
#include "classlib/ui/DataExchange.h"

// Flags 3 checks both boxes; flags 0 checks neither.
COptionsDlgVideoAdvanced::COptionsDlgVideoAdvanced(DWORD flags, CWnd* parent)
    : CDialog(IDD_OPTIONS_VIDEO_ADVANCED, parent), m_bVmr9((flags & 1) ? TRUE : FALSE),
      m_bVmr7((flags & 2) ? TRUE : FALSE)
{}

void COptionsDlgVideoAdvanced::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_VIDEO_VMR9, m_bVmr9);
    DDX_Check(dx, IDC_VIDEO_VMR7, m_bVmr7);
}
