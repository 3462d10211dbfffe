/*
 * An options page for the catalog's automatic update: an enable switch, a hidden second checkbox,
 * and a list of watched folders that grows through a folder browser and shrinks by the selection.
 * OnInitDialog reads both flags into the members that DoDataExchange binds to the checkboxes, and
 * fills the list itself. Commit rebuilds a path list from the list box and writes it and both
 * flags back to the catalog.
 */
#include "app/dialogs/options/OptionsDlgCatUpdate.h"

#include "app/transfer/PathList.h"
#include "classlib/com/UniqueBstr.h"
#include "app/dialogs/options/OptionsIds.h"
#include "app/resource.h"
#include "classlib/ui/DataExchange.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "toolkit/controls/browse/FolderBrowser.h"

#include <string>

namespace {

// Where the frame's folder import started last; the browser opens there too.
constexpr wchar_t kImportFolder[] = L"Catalog Import Directory";

}  // namespace

COptionsDlgCatUpdate::COptionsDlgCatUpdate() : COptionsDlgPage(IDD_OPTIONS_CATALOG) {}

BOOL COptionsDlgCatUpdate::OnInitDialog()
{
    // Stays empty when the catalog service is missing, so the list box then starts empty.
    CPathList folders;
    if (const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog)) {
        BOOL enabled = FALSE;
        BOOL second = FALSE;
        if (SUCCEEDED(catalog->GetAutoUpdate(&enabled, &second))) {
            m_bEnabled = enabled ? TRUE : FALSE;
            // Only bit 0 of the second value sets m_bBuildCategories.
            m_bBuildCategories = (second & 1) ? TRUE : FALSE;
        }
        catalog->GetAutoUpdateFolders(&folders);
    }
    COptionsDlgPage::OnInitDialog();
    for (INT_PTR i = 0; i < folders.m_paths.GetSize(); ++i)
        SendDlgItemMessageW(m_hWnd, IDC_WATCH_FOLDERS, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(folders.m_paths[i].GetString()));
    // The folder list and the second checkbox follow the enable switch; Remove needs a selection,
    // which the freshly filled list does not have.
    EnableByCheck();
    EnableRemove();
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_WATCH_BUILD_CATEGORIES), SW_HIDE);
    return TRUE;
}

void COptionsDlgCatUpdate::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_WATCH_ENABLED, m_bEnabled);
    DDX_Check(dx, IDC_WATCH_BUILD_CATEGORIES, m_bBuildCategories);
}

void COptionsDlgCatUpdate::EnableByCheck()
{
    const BOOL enabled = IsChecked(IDC_WATCH_ENABLED);
    EnableItem(IDC_WATCH_FOLDERS, enabled);
    EnableItem(IDC_WATCH_BUILD_CATEGORIES, enabled);
}

void COptionsDlgCatUpdate::EnableRemove()
{
    // LB_GETCURSEL answers LB_ERR when no item is selected.
    EnableItem(IDC_WATCH_REMOVE, SendDlgItemMessageW(m_hWnd, IDC_WATCH_FOLDERS, LB_GETCURSEL, 0, 0) != LB_ERR);
}

BOOL COptionsDlgCatUpdate::OnPageCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsClick(wParam, IDC_WATCH_ENABLED))
        EnableByCheck();
    else if (LOWORD(wParam) == IDC_WATCH_FOLDERS && HIWORD(wParam) == LBN_SELCHANGE)
        EnableRemove();
    else if (IsClick(wParam, IDC_WATCH_ADD))
        OnAddFolder();
    else if (IsClick(wParam, IDC_WATCH_REMOVE))
        OnRemoveFolder();
    else
        return COptionsDlgPage::OnPageCommand(wParam, lParam);
    return TRUE;
}

void COptionsDlgCatUpdate::OnAddFolder()
{
    CString title;
    title.LoadString(IDS_IMPORT_FOLDER_TITLE);
    const CString start = ReadSettingsString(kImportFolder);
    // The browser starts at the last import folder from the settings; an empty setting passes
    // null.
    FolderBrowser browser(m_hWnd, title, start.IsEmpty() ? nullptr : start.GetString());
    browser.m_info.ulFlags |= BIF_RETURNONLYFSDIRS;
    if (browser.Browse() == FolderBrowser::chosen) {
        // The chosen path is added without a check for duplicates, so the same folder can be
        // listed twice.
        SendDlgItemMessageW(m_hWnd, IDC_WATCH_FOLDERS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(browser.Path()));
        SetModified(TRUE);
    }
    EnableRemove();
}

void COptionsDlgCatUpdate::OnRemoveFolder()
{
    const LRESULT selected = SendDlgItemMessageW(m_hWnd, IDC_WATCH_FOLDERS, LB_GETCURSEL, 0, 0);
    if (selected != LB_ERR) {
        // In this list, deleting the selected item leaves nothing selected, so the EnableRemove
        // call below disables Remove.
        SendDlgItemMessageW(m_hWnd, IDC_WATCH_FOLDERS, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
        SetModified(TRUE);
    }
    EnableRemove();
}

BOOL COptionsDlgCatUpdate::Commit()
{
    const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog);
    // Without the catalog there is nothing to write, and the page still reports success.
    if (!catalog)
        return TRUE;
    CPathList folders;
    const HWND list = ::GetDlgItem(m_hWnd, IDC_WATCH_FOLDERS);
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // An item whose length cannot be read (LB_ERR) is skipped.
        if (length < 0)
            continue;
        // One extra character holds the terminator that LB_GETTEXT writes; the resize below drops
        // it.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        UniqueBstr path(text.c_str());
        folders.Add(path.get());
    }
    catalog->SetAutoUpdateFolders(&folders);
    // Both flags come from the members, not from the checkboxes.
    catalog->SetAutoUpdate(m_bEnabled, m_bBuildCategories);
    return TRUE;
}
