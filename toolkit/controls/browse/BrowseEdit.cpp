/*
 * Turns a toolkit edit into a browse edit whose button is a sibling in the same parent. Creation
 * and subclassing each post UVM_INITCONTROL, and only the last one posted creates the button. The
 * edit then resizes itself so that every later resize leaves the gap and the button's width free.
 * Moves, shows, hides and enable changes are passed on to the button. A click on the button comes
 * back through OnBrowse, which runs the folder browser, the file dialog or the popup menu,
 * according to the mode.
 */
#include "toolkit/controls/browse/BrowseEdit.h"

#include "classlib/ui/FileDialog.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/PopupMenu.h"
#include "toolkit/controls/browse/FolderBrowser.h"
#include "toolkit/controls/res/ControlResourceIds.h"
#include "toolkit/controls/resize/ResizeLayout.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUVBrowseEdit, CUVEdit)

BEGIN_MESSAGE_MAP(CUVBrowseEdit, CUVEdit)
ON_MESSAGE(WM_CREATE, &CUVBrowseEdit::OnCreateMessage)
ON_MESSAGE(UVM_INITCONTROL, &CUVBrowseEdit::OnInitControl)
ON_MESSAGE(WM_WINDOWPOSCHANGING, &CUVBrowseEdit::OnWindowPosChanging)
ON_MESSAGE(UVM_GETLAYOUTRECT, &CUVBrowseEdit::OnGetLayoutRect)
ON_MESSAGE(WM_WINDOWPOSCHANGED, &CUVBrowseEdit::OnWindowPosChangedMessage)
ON_MESSAGE(WM_ENABLE, &CUVBrowseEdit::OnEnable)
ON_MESSAGE(WM_DESTROY, &CUVBrowseEdit::OnDestroyMessage)
END_MESSAGE_MAP()

namespace {

bool HasButton(UINT mode)
{
    // Only the low three bits count, and only single values give a button: mode 5 masks to 5 and
    // mode 3 to 3, so neither gets one.
    const UINT action = mode & kUVBrowseModeMask;
    return action == UVBROWSE_FOLDER || action == UVBROWSE_FILE || action == UVBROWSE_MENU;
}

}  // namespace

int UVBrowseButtonWidth()
{
    // Computed on the first call and kept, so a later change to the system metrics does not change
    // the width.
    static const int width = GetSystemMetrics(SM_CXHTHUMB) + 2 * GetSystemMetrics(SM_CXEDGE);
    return width;
}

CUVBrowseEdit::CUVBrowseEdit() : m_nGap(GetSystemMetrics(SM_CXEDGE))
{
    const HINSTANCE module = uvAfxData.ResourceModule();
    m_strDefExt.LoadString(module, IDS_UV_BROWSE_DEFAULT_EXT);
    m_strFilter.LoadString(module, IDS_UV_BROWSE_FILTER);
    m_strTitle.LoadString(module, IDS_UV_BROWSE_TITLE);
}

CUVBrowseEdit::~CUVBrowseEdit() = default;

void CUVBrowseEdit::SetFileDialog(CFileDialog* dialog)
{
    m_pFileDialog = dialog;
}

void CUVBrowseEdit::SetOpenMode(BOOL open)
{
    m_bOpenFile = open;
}

void CUVBrowseEdit::SetDefaultExtension(const wchar_t* text)
{
    m_strDefExt = text;
}

void CUVBrowseEdit::SetDefaultFileName(const wchar_t* text)
{
    m_strFileName = text;
}

void CUVBrowseEdit::SetDialogFlags(DWORD flags)
{
    m_dwDialogFlags = flags;
}

void CUVBrowseEdit::SetFilter(const wchar_t* text)
{
    m_strFilter = text;
}

void CUVBrowseEdit::SetDialogOwner(CWnd* owner)
{
    m_pDialogOwner = owner;
}

void CUVBrowseEdit::SetDialogTitle(const wchar_t* text)
{
    m_strTitle = text;
}

void CUVBrowseEdit::SetBrowseStyle(UINT mode, UINT menuId, UINT subMenu)
{
    m_nBrowseMode = mode;
    m_nMenuId = menuId;
    m_nSubMenu = subMenu;
}

// The button is made once, on the last announcement.
void CUVBrowseEdit::RequestInit()
{
    // Raises m_nInitCount and posts the new value; once set up (count 0) nothing is posted.
    PostUVInitControl(m_hWnd, m_nInitCount);
}

void CUVBrowseEdit::PreSubclassWindow()
{
    CUVEdit::PreSubclassWindow();
    // Creation may announce too: from 1, subclassing posts 2 and OnCreate posts 3, so the message
    // carrying 2 no longer matches and only 3 runs the set-up.
    RequestInit();
}

LRESULT CUVBrowseEdit::OnCreateMessage(WPARAM, LPARAM lParam)
{
    const int result = CUVEdit::OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    // -1 aborts the creation, so nothing is announced for a window that will not exist.
    if (result != -1)
        RequestInit();
    return result;
}

LRESULT CUVBrowseEdit::OnInitControl(WPARAM, LPARAM lParam)
{
    // An earlier announcement carries a smaller count than the current one and is ignored.
    if (lParam != m_nInitCount)
        return 0;
    m_nInitCount = 0;
    // The pointer check keeps a second set-up from making a second button.
    if (HasButton(m_nBrowseMode) && !m_pBrowseBtn) {
        auto button = std::make_unique<CUVBrowseBtn>();
        if (button->Create(this, m_nBrowseMode & kUVBrowseModeMask, kUVBrowseButtonId, m_nMenuId, m_nSubMenu)) {
            // Ownership moves only on success; a button whose window failed is freed with the
            // local pointer.
            m_pBrowseBtn = std::move(button);
            // A resize to the size the edit has: the edit gives the button its room.
            RECT rect{};
            // The window rectangle gives the outer size. With a button 20 wide and a gap of 2, a
            // 200-wide edit ends 178 wide through OnWindowPosChanging.
            GetWindowRect(&rect);
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject), TRUE);
    // Replaces any owner set before the set-up ran.
    m_pDialogOwner = this;
    return 0;
}

LRESULT CUVBrowseEdit::OnGetLayoutRect(WPARAM, LPARAM lParam)
{
    // FALSE without a live button or without a rectangle to fill.
    if (!m_pBrowseBtn || !m_pBrowseBtn->m_hWnd || !lParam)
        return FALSE;
    auto* rect = reinterpret_cast<RECT*>(lParam);
    GetWindowRect(rect);
    // Screen coordinates. The right edge grows by exactly where PositionBrowseButton puts the
    // button's right edge: the edit's right, plus the gap, plus the width.
    rect->right += m_nGap + UVBrowseButtonWidth();
    return TRUE;
}

LRESULT CUVBrowseEdit::OnWindowPosChanging(WPARAM, LPARAM lParam)
{
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // Only real resizes shrink. The result is clamped at 0, so a request 10 wide with 22 to give
    // back becomes 0, not negative.
    if (m_pBrowseBtn && !(pos->flags & SWP_NOSIZE))
        pos->cx = std::max(0, pos->cx - m_nGap - UVBrowseButtonWidth());
    return Default();
}

LRESULT CUVBrowseEdit::OnWindowPosChangedMessage(WPARAM, LPARAM lParam)
{
    // The default handling runs first so that GetWindowRect in PositionBrowseButton sees the new
    // place.
    const LRESULT result = Default();
    if (m_pBrowseBtn && m_pBrowseBtn->m_hWnd) {
        const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
        // Placed on every change, moves included; show and hide follow the edit's own flags.
        PositionBrowseButton();
        if (flags & SWP_SHOWWINDOW)
            m_pBrowseBtn->ShowWindow(SW_SHOWNA);
        else if (flags & SWP_HIDEWINDOW)
            m_pBrowseBtn->ShowWindow(SW_HIDE);
    }
    return result;
}

void CUVBrowseEdit::PositionBrowseButton()
{
    if (!m_pBrowseBtn || !m_pBrowseBtn->m_hWnd)
        return;
    HWND parent = ::GetParent(m_hWnd);
    RECT rect{};
    GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    ::SetWindowPos(m_pBrowseBtn->m_hWnd, nullptr, rect.right + m_nGap, rect.top, UVBrowseButtonWidth(),
                   rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT CUVBrowseEdit::OnEnable(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    if (m_pBrowseBtn && m_pBrowseBtn->m_hWnd)
        m_pBrowseBtn->EnableWindow(static_cast<BOOL>(wParam));
    return result;
}

LRESULT CUVBrowseEdit::OnDestroyMessage(WPARAM, LPARAM)
{
    // The button is a sibling in the parent: it goes with the edit.
    if (m_pBrowseBtn && m_pBrowseBtn->m_hWnd)
        m_pBrowseBtn->DestroyWindow();
    // Back to 1 so that a window created again on this object can be announced and set up anew.
    m_pBrowseBtn.reset();
    m_nInitCount = 1;
    return Default();
}

void CUVBrowseEdit::OnBrowse()
{
    // Stays set while a dialog or menu runs, so a derived editor can tell a focus loss to it from
    // a real one.
    m_bBrowsing = TRUE;
    switch (m_nBrowseMode & kUVBrowseModeMask) {
    case UVBROWSE_FOLDER:
        BrowseForFolder();
        break;
    case UVBROWSE_FILE:
        BrowseForFile();
        break;
    case UVBROWSE_MENU:
        PopupMenu();
        break;
    default:
        break;
    }
    // The edit may have been destroyed while the modal dialog or menu ran.
    if (::IsWindow(m_hWnd)) {
        SetSel(0, -1);
        SetFocus();
    }
    m_bBrowsing = FALSE;
}

void CUVBrowseEdit::BrowseForFolder()
{
    CString text;
    GetWindowText(text);
    // The edit's current text is the initial folder, and the edit's parent owns the browser.
    FolderBrowser browser(::GetParent(m_hWnd), m_strTitle.GetString(), text.GetString());
    if (browser.Browse() == FolderBrowser::chosen)
        SetWindowText(browser.Path());
}

void CUVBrowseEdit::BrowseForFile()
{
    // The caller's dialog runs as it is; the extension, name, flags, filter and owner settings are
    // not used.
    if (m_pFileDialog) {
        if (m_pFileDialog->DoModal() == IDOK)
            SetWindowText(m_pFileDialog->GetPathName().GetString());
        return;
    }
    CFileDialog dialog(m_bOpenFile, m_strDefExt.GetString(), m_strFileName.GetString(), m_dwDialogFlags,
                       m_strFilter.GetString(), m_pDialogOwner);
    if (dialog.DoModal() == IDOK)
        SetWindowText(dialog.GetPathName().GetString());
}

void CUVBrowseEdit::PopupMenu()
{
    if (!m_pBrowseBtn || !m_pBrowseBtn->m_hWnd)
        return;
    // Held pushed while the menu is open.
    m_pBrowseBtn->SendMessage(BM_SETSTATE, TRUE);
    CUVPopupMenu menu;
    if (menu.LoadMenu(m_nMenuId)) {
        if (CUVPopupMenu* popup = menu.GetSubMenu(static_cast<int>(m_nSubMenu))) {
            HWND owner = m_hWnd;
            // Commands go to the first window up the chain without WS_CHILD.
            while (owner && (::GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD))
                owner = ::GetParent(owner);
            RECT button{};
            m_pBrowseBtn->GetWindowRect(&button);
            // The button's rectangle is the area the menu must keep clear, so the menu opens
            // beside the button, at its top right.
            popup->TrackPopupMenuEx(TPM_LEFTALIGN | TPM_VERTICAL, button.right, button.top, owner, &button, TRUE);
        }
    }
    // Checked again because the button may be gone once the menu returns.
    if (m_pBrowseBtn && m_pBrowseBtn->m_hWnd)
        m_pBrowseBtn->SendMessage(BM_SETSTATE, FALSE);
}
