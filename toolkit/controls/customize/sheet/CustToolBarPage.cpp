/*
 * Keeps a check list of the frame's toolbars in step with the customize session. Each list item
 * carries its toolbar's HWND as item data, and m_entries holds the matching CUVToolbarEntry, whose
 * rename, remove and reset delegates the buttons call; the two are joined only by that window
 * handle. OnInitDialog fills both through the session's toolbar enumeration and then registers
 * four static observers, which edit list and entries as toolbars are created, shown or hidden,
 * renamed and destroyed. A check the user flips becomes a ShowControlBar call on the frame, or is
 * set back.
 */
#include "toolkit/controls/customize/sheet/CustToolBarPage.h"

#include "classlib/ui/AfxIds.h"
#include "classlib/ui/ControlBar.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/WindowedApp.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/UserToolbars.h"
#include "toolkit/controls/customize/sheet/ToolbarNameDlg.h"
#include "toolkit/controls/res/ControlResourceIds.h"
#include "toolkit/controls/res/CustomizeSheetIds.h"

#include <algorithm>

namespace {

CUVCustomizeSession& Session()
{
    return *CUVCustomizeSession::GetInstance();
}

// The window's title, or an empty string when it has none; the buffer holds length + 1 characters
// so that GetWindowTextW has room for the terminator.
CString ToolbarText(HWND toolbar)
{
    const int length = ::GetWindowTextLengthW(toolbar);
    CString text;
    if (length > 0) {
        std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
        ::GetWindowTextW(toolbar, buffer.data(), length + 1);
        text = buffer.c_str();
    }
    return text;
}

}  // namespace

CUVCustToolBarPage::CUVCustToolBarPage(CFrameWnd* frame)
    : CUVResizePropertyPage(IDD_UV_CUST_TOOLBARS), m_pFrame(frame), m_list(IDB_UV_CHECK_CELLS)
{}

CUVCustToolBarPage::~CUVCustToolBarPage()
{
    // Done here as well as on WM_DESTROY, so the session keeps no callback to a page object that
    // is gone.
    Session().RemoveObserver(this);
}

int CUVCustToolBarPage::FindItem(HWND toolbar) const
{
    // A linear scan over the item data; with no match the result is -1.
    for (int i = 0; i < m_list.GetCount(); ++i) {
        if (reinterpret_cast<HWND>(m_list.GetItemData(i)) == toolbar)
            return i;
    }
    return -1;
}

const CUVToolbarEntry* CUVCustToolBarPage::SelectedEntry() const
{
    const int item = m_list.GetCurSel();
    if (item < 0)
        return nullptr;
    const auto toolbar = reinterpret_cast<HWND>(m_list.GetItemData(item));
    // The selected item's handle picks the entry; no selection, or an item with no entry, gives
    // null, and UpdateButtons then disables Reset, Rename and Delete.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [toolbar](const CUVToolbarEntry& e) { return e.window == toolbar; });
    // The pointer points into m_entries and holds only until the vector next grows or loses an
    // element.
    return found == m_entries.end() ? nullptr : &*found;
}

int CUVCustToolBarPage::AddEntry(const CUVToolbarEntry& entry)
{
    m_entries.push_back(entry);
    CString text = ToolbarText(entry.window);
    // A toolbar with no title is listed under the IDS_UV_TOOLBAR text.
    if (text.IsEmpty())
        text.LoadString(IDS_UV_TOOLBAR);
    // Data and check go to the index AddString returns, which is where the string actually landed
    // in the list.
    const int item = m_list.AddString(text);
    m_list.SetItemData(item, reinterpret_cast<DWORD_PTR>(entry.window));
    m_list.SetCheck(item, ::IsWindowVisible(entry.window) ? 1 : 0);
    return item;
}

BOOL CUVCustToolBarPage::OnInitDialog()
{
    CUVResizePropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_UV_TOOLBAR_LIST, this);
    m_resize.SetControlAnchor(IDC_UV_TOOLBAR_LIST, nullptr, kUVAnchorStretch);
    for (int id : {IDC_UV_TOOLBAR_NEW, IDC_UV_TOOLBAR_RENAME, IDC_UV_TOOLBAR_DELETE, IDC_UV_TOOLBAR_RESET})
        m_resize.SetControlAnchor(id, nullptr, UVAnchor{1, 0, 1, 0});
    m_resize.AutoLoadPlacement(L"CUVCustToolBarPage");

    // New is enabled only when the session has a create delegate; OnNewToolbar checks it again.
    GetDlgItem(IDC_UV_TOOLBAR_NEW)->EnableWindow(Session().m_createUserToolbar.function != nullptr);
    m_entries.clear();
    // Only the frame's own bars: a toolbar inside a view (the catalog's preview bar) is the view's
    // to show and hide.
    UVToolbarEnumerator enumerator{[](void* self, const CUVToolbarEntry& entry) {
                                       auto* page = static_cast<CUVCustToolBarPage*>(self);
                                       if (!page->m_pFrame || UVIsFrameBar(*page->m_pFrame, entry.window))
                                           page->AddEntry(entry);
                                   },
                                   this};
    // The enumerator's address travels as the LPARAM; each toolbar reached calls the lambda with
    // this page as self.
    Session().GetList(CUVCustomizeSession::enumerateToolbars).CallAllWithArg(reinterpret_cast<LPARAM>(&enumerator));
    Session().GetList(CUVCustomizeSession::toolbarCreated).Add(&OnToolbarCreated, this);
    Session().GetList(CUVCustomizeSession::toolbarVisibility).Add(&OnToolbarVisibility, this);
    Session().GetList(CUVCustomizeSession::toolbarRenamed).Add(&OnToolbarRenamed, this);
    Session().GetList(CUVCustomizeSession::toolbarDestroyed).Add(&OnToolbarDestroyed, this);
    // On an empty list no item becomes selected, and UpdateButtons disables the three buttons.
    m_list.SetCurSel(0);
    UpdateButtons();
    return TRUE;
}

void CUVCustToolBarPage::UpdateButtons()
{
    const CUVToolbarEntry* entry = SelectedEntry();
    GetDlgItem(IDC_UV_TOOLBAR_RESET)->EnableWindow(entry && entry->reset.IsSet());
    GetDlgItem(IDC_UV_TOOLBAR_RENAME)->EnableWindow(entry && entry->rename.IsSet());
    GetDlgItem(IDC_UV_TOOLBAR_DELETE)->EnableWindow(entry && entry->remove.IsSet());
}

void CUVCustToolBarPage::OnToolbarCreated(void* self, LPARAM entry)
{
    auto* page = static_cast<CUVCustToolBarPage*>(self);
    const int item = page->AddEntry(*reinterpret_cast<const CUVToolbarEntry*>(entry));
    // A created toolbar is listed checked and selected, whatever its visibility at that moment.
    page->m_list.SetCheck(item, 1);
    page->m_list.SetCurSel(item);
    page->UpdateButtons();
}

void CUVCustToolBarPage::OnToolbarVisibility(void* self, LPARAM change)
{
    auto* page = static_cast<CUVCustToolBarPage*>(self);
    const auto* visibility = reinterpret_cast<const UVToolbarVisibility*>(change);
    const int item = page->FindItem(visibility->toolbar);
    // Only a listed toolbar's check is touched; the rest of this method runs for any toolbar.
    if (item >= 0 && page->m_list.GetCheck(item) != (visibility->shown ? 1 : 0))
        page->m_list.SetCheck(item, visibility->shown ? 1 : 0);
    auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(visibility->toolbar));
    // A hidden floating toolbar leaves no empty frame behind.
    if (bar && bar->IsFloating() && !visibility->shown) {
        // The root of a floating bar is the frame that holds it; a bar that is its own root is
        // left alone.
        if (HWND frame = ::GetAncestor(bar->m_hWnd, GA_ROOT); frame != bar->m_hWnd)
            ::ShowWindow(frame, SW_HIDE);
    }
    // TRUE asks the parent to refresh its command UI now rather than at the next idle time.
    if (HWND parent = ::GetParent(visibility->toolbar))
        ::SendMessageW(parent, WM_IDLEUPDATECMDUI, TRUE, 0);
}

void CUVCustToolBarPage::OnToolbarRenamed(void* self, LPARAM rename)
{
    auto* page = static_cast<CUVCustToolBarPage*>(self);
    const auto* renamed = reinterpret_cast<const UVToolbarRename*>(rename);
    const int item = page->FindItem(renamed->toolbar);
    if (item < 0)
        return;
    // A list box item cannot be renamed in place: deleting and reinserting it at the same index
    // drops its data, check and selection, so they are saved first and restored after.
    const int check = page->m_list.GetCheck(item);
    const BOOL selected = page->m_list.GetCurSel() == item;
    page->m_list.DeleteString(item);
    page->m_list.InsertString(item, renamed->name);
    page->m_list.SetItemData(item, reinterpret_cast<DWORD_PTR>(renamed->toolbar));
    page->m_list.SetCheck(item, check);
    if (selected)
        page->m_list.SetCurSel(item);
}

void CUVCustToolBarPage::OnToolbarDestroyed(void* self, LPARAM window)
{
    auto* page = static_cast<CUVCustToolBarPage*>(self);
    const auto toolbar = reinterpret_cast<HWND>(window);
    const int item = page->FindItem(toolbar);
    if (item >= 0)
        page->m_list.DeleteString(item);
    // The entry is erased even when the toolbar had no list item; the buttons are updated because
    // the selected item may have gone.
    std::erase_if(page->m_entries, [toolbar](const CUVToolbarEntry& e) { return e.window == toolbar; });
    page->UpdateButtons();
}

void CUVCustToolBarPage::OnCheckChanged()
{
    // The list tells of a change before its click selects the item: the item whose check no
    // longer matches its toolbar is the one that changed.
    for (int item = 0; item < m_list.GetCount(); ++item) {
        const auto toolbar = reinterpret_cast<HWND>(m_list.GetItemData(item));
        const BOOL checked = m_list.GetCheck(item) == 1;
        if (checked == (::IsWindowVisible(toolbar) != FALSE))
            continue;
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                        [toolbar](const CUVToolbarEntry& e) { return e.window == toolbar; });
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(toolbar));
        if (entry != m_entries.end() && entry->hideable && bar)
            m_pFrame->ShowControlBar(bar, checked, FALSE);
        else
            m_list.SetCheck(item, 1);
    }
}

void CUVCustToolBarPage::OnNewToolbar()
{
    CUVToolbarNameDlg dialog(m_pFrame);
    // Cancel, or a create delegate that is missing by now, ends here with nothing made.
    if (dialog.DoModal() != IDOK || !Session().m_createUserToolbar.function)
        return;
    // The delegate fills in the request's last field with the new toolbar; only when it does, and
    // a float delegate exists, is the bar floated on the frame.
    UVUserToolbarRequest request{dialog.m_nNewId, m_pFrame, dialog.m_strName, nullptr};
    Session().m_createUserToolbar.function(Session().m_createUserToolbar.object, &request);
    if (request.toolbar && Session().m_floatUserToolbar.function)
        Session().m_floatUserToolbar.function(Session().m_floatUserToolbar.object, m_pFrame, request.toolbar);
}

void CUVCustToolBarPage::OnRenameToolbar()
{
    const CUVToolbarEntry* entry = SelectedEntry();
    if (!entry || !entry->rename.IsSet())
        return;
    CUVToolbarNameDlg dialog(m_pFrame);
    dialog.m_strName = ToolbarText(entry->window);
    // The delegate is copied before the modal dialog, because observers run during it can add or
    // erase entries and leave entry dangling.
    const auto rename = entry->rename;
    if (dialog.DoModal() == IDOK)
        rename.function(rename.object, dialog.m_strName);
    // Focus goes back to the list whether the dialog was accepted or not.
    m_list.SetFocus();
}

void CUVCustToolBarPage::OnDeleteToolbar()
{
    const CUVToolbarEntry* entry = SelectedEntry();
    if (!entry || !entry->remove.IsSet())
        return;
    CString format;
    format.LoadString(IDS_UV_DELETE_TOOLBAR);
    CString question;
    // The cast hands Format a plain wide string for its variable arguments.
    question.Format(format, static_cast<const wchar_t*>(ToolbarText(entry->window)));
    // Copied for the same reason as in OnRenameToolbar: the message box runs a message loop.
    const auto remove = entry->remove;
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK)
        remove.function(remove.object);
}

void CUVCustToolBarPage::OnResetToolbar()
{
    const CUVToolbarEntry* entry = SelectedEntry();
    // No dialog runs in between, so the entry is used directly.
    if (entry && entry->reset.IsSet())
        entry->reset.function(entry->reset.object);
}

BOOL CUVCustToolBarPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Selection and check changes come only from the toolbar list; button clicks are told apart by
    // id.
    if (id == IDC_UV_TOOLBAR_LIST && code == LBN_SELCHANGE) {
        UpdateButtons();
        return TRUE;
    }
    if (id == IDC_UV_TOOLBAR_LIST && code == UVCLN_CHKCHANGE) {
        OnCheckChanged();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_UV_TOOLBAR_NEW:
            OnNewToolbar();
            return TRUE;
        case IDC_UV_TOOLBAR_RENAME:
            OnRenameToolbar();
            return TRUE;
        case IDC_UV_TOOLBAR_DELETE:
            OnDeleteToolbar();
            return TRUE;
        case IDC_UV_TOOLBAR_RESET:
            OnResetToolbar();
            return TRUE;
        default:
            break;
        }
    }
    // Anything not handled above goes to the resizable page.
    return CUVResizePropertyPage::OnCommand(wParam, lParam);
}

LRESULT CUVCustToolBarPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Observers are removed while the window still exists, so no session callback reaches a page
    // whose window is gone.
    if (message == WM_DESTROY)
        Session().RemoveObserver(this);
    return CUVResizePropertyPage::WindowProc(message, wParam, lParam);
}
