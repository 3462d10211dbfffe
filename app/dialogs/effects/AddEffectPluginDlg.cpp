/*
 * Lists the plug-ins the effects manager offers in a single-column list view, keeping each plug-in
 * value as the item's data. When OK or a double click ends the dialog, the selection becomes the
 * chosen value. Both paths go through TakeSelection, so m_nChosen is set only from a selected
 * item.
 */
#include "app/dialogs/effects/AddEffectPluginDlg.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/effects/EffectDialogIds.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CAddEffectPluginDlg, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_EFFECT_PLUGIN_LIST, &CAddEffectPluginDlg::OnListDoubleClick)
END_MESSAGE_MAP()

CAddEffectPluginDlg::CAddEffectPluginDlg(IEfxManager* manager, CWnd* parent)
    : CDialog(IDD_ADD_EFFECT_PLUGIN, parent), m_pManager(manager)
{}

BOOL CAddEffectPluginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_EFFECT_PLUGIN_LIST);
    // The column fills the list inside its border, so that no horizontal scroll bar shows.
    RECT bounds{};
    ::GetClientRect(list, &bounds);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = bounds.right - bounds.left;
    column.pszText = const_cast<wchar_t*>(L"");
    ListView_InsertColumn(list, 0, &column);
    // Asks for indexes from 0 until the manager returns anything other than S_OK; with no manager
    // the loop never runs.
    for (int index = 0; m_pManager; ++index) {
        DWORD plugIn = 0;
        BstrResult name;
        if (m_pManager->GetAvailablePlugIn(index, &plugIn, name.put()) != S_OK)
            break;
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = index;
        item.pszText = const_cast<wchar_t*>(name.text());
        // The dialog reports the value the manager returned with the name, not the item's position
        // in the list.
        item.lParam = static_cast<LPARAM>(plugIn);
        ListView_InsertItem(list, &item);
    }
    return TRUE;
}

BOOL CAddEffectPluginDlg::TakeSelection()
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_EFFECT_PLUGIN_LIST);
    // Searching from -1 finds the first selected item, if there is one.
    const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (selected < 0)
        return FALSE;
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = selected;
    if (!ListView_GetItem(list, &item))
        return FALSE;
    m_nChosen = static_cast<int>(item.lParam);
    return TRUE;
}

void CAddEffectPluginDlg::OnOK()
{
    // OK without a selection closes the dialog as Cancel instead of leaving it open.
    EndDialog(TakeSelection() ? IDOK : IDCANCEL);
}

void CAddEffectPluginDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    // When no item is selected, the double click is ignored and the dialog stays open.
    if (TakeSelection())
        EndDialog(IDOK);
}
