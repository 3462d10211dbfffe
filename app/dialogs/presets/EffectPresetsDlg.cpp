/*
 * Lists the engine's effect presets in a list box and runs Load, Rename, Delete and Set as Default
 * on the selected entry through IEfxPresetMgr. Each action first reads the selection back through
 * Selected, which asks the engine for the name at that index. It then calls the engine, and Refill
 * rebuilds the list from the engine and reselects the same index. The empty name is shown as the
 * no-effects string in the list, in the default line and in messages.
 */
#include "app/dialogs/presets/EffectPresetsDlg.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/OpenerHelpers.h"
#include "app/dialogs/presets/PresetNameDlg.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/WindowedApp.h"

namespace {

// Entry 0 is the empty name, which stands for no effects.
CString ShownName(const CString& name)
{
    CString shown = name;
    if (shown.IsEmpty())
        shown.LoadString(IDS_NO_EFFECTS);
    return shown;
}

}  // namespace

CEffectPresetsDlg::CEffectPresetsDlg(IEfxPresetMgr* presets, CWnd* parent)
    : CDialog(IDD_EFFECT_PRESETS, parent), m_pPresets(presets)
{}

BOOL CEffectPresetsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Refill(0);
    return TRUE;
}

void CEffectPresetsDlg::Refill(int select)
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_PRESET_LIST);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // Names are fetched by index until the engine returns anything but S_OK.
    for (int index = 0;; ++index) {
        BstrResult name;
        if (m_pPresets->GetPresetName(index, name.put()) != S_OK)
            break;
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ShownName(name.text()).GetString()));
    }
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    // After a delete, the old index can fall past the end. With 3 entries left and select 3, the
    // last entry (2) is selected; with no entries, -1 clears the selection.
    if (select >= count)
        select = static_cast<int>(count) - 1;
    ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
    BstrResult defaultName;
    m_pPresets->GetDefaultPreset(defaultName.put());
    ::SetDlgItemTextW(m_hWnd, IDC_PRESET_DEFAULT, FormatString(IDS_PRESET_DEFAULT, ShownName(defaultName.text())));
}

BOOL CEffectPresetsDlg::Selected(int* index, CString* name) const
{
    const LRESULT selected = ::SendDlgItemMessageW(m_hWnd, IDC_PRESET_LIST, LB_GETCURSEL, 0, 0);
    BstrResult text;
    // The name is read again from the engine rather than from the list, since the list shows the
    // no-effects text in place of the empty name.
    if (selected < 0 || m_pPresets->GetPresetName(static_cast<int>(selected), text.put()) != S_OK)
        return FALSE;
    *index = static_cast<int>(selected);
    *name = text.text();
    return TRUE;
}

BOOL CEffectPresetsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_PRESET_LOAD:
            OnLoad();
            return TRUE;
        case IDC_PRESET_RENAME:
            OnRename();
            return TRUE;
        case IDC_PRESET_DELETE:
            OnDelete();
            return TRUE;
        case IDC_PRESET_SET_DEFAULT:
            OnSetDefault();
            return TRUE;
        default:
            break;
        }
    }
    // Double-clicking an entry loads it, as the Load button does.
    if (LOWORD(wParam) == IDC_PRESET_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        OnLoad();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CEffectPresetsDlg::OnLoad()
{
    int index = 0;
    CString name;
    // Only a failing HRESULT shows a message; a successful load says nothing.
    if (Selected(&index, &name) && FAILED(m_pPresets->LoadPreset(index, TRUE)))
        AfxMessageBox(FormatString(IDS_PRESET_LOAD_FAILED, ShownName(name)), MB_ICONEXCLAMATION);
}

void CEffectPresetsDlg::OnRename()
{
    int index = 0;
    CString name;
    if (!Selected(&index, &name))
        return;
    AskPresetName(
        IDS_PRESET_RENAME_CAPTION, name, [&](BSTR newName) { return m_pPresets->RenamePreset(index, newName); },
        IDS_PRESET_RENAME_REFUSED, ShownName(name), this);
    // Refilled whatever AskPresetName returned, so the list shows the engine's names even after a
    // refused or cancelled rename.
    Refill(index);
}

void CEffectPresetsDlg::OnDelete()
{
    int index = 0;
    CString name;
    if (!Selected(&index, &name) ||
        AfxMessageBox(FormatString(IDS_PRESET_DELETE_ASK, ShownName(name)), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Deletion goes by name, not by index, passing a BSTR copy of the name the engine reported.
    UniqueBstr text(name);
    // S_FALSE: the engine keeps the entry (no effects cannot be deleted).
    if (m_pPresets->DeletePreset(text.get()) != S_OK)
        AfxMessageBox(FormatString(IDS_PRESET_DELETE_REFUSED, ShownName(name)), MB_ICONEXCLAMATION);
    Refill(index);
}

void CEffectPresetsDlg::OnSetDefault()
{
    int index = 0;
    CString name;
    if (!Selected(&index, &name))
        return;
    UniqueBstr text(name);
    // The result is not checked; Refill shows whichever default the engine then reports.
    m_pPresets->SetDefaultPreset(text.get());
    Refill(index);
}
