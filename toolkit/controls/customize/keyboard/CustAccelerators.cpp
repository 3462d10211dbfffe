/*
 * Runs the Keyboard page of the Customize dialog on top of the shared shortcut manager.
 * Initialisation has the manager gather the frame's menu paths and commands, then fills the path
 * combo, the command list and the current-shortcut list. Selections cascade: a new path refills
 * the commands and then the shortcuts, a new command refills the shortcuts, and each refill ends
 * by updating the buttons. Assign, Remove and Reset All change only the manager's table. The frame
 * receives that table when the page is destroyed, and only while shortcuts are on.
 */
#include "toolkit/controls/customize/keyboard/CustAccelerators.h"

#include "classlib/core/WinApp.h"
#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/customize/keyboard/KeyboardIds.h"
#include "toolkit/controls/customize/keyboard/ShortcutManager.h"
#include "toolkit/controls/customize/keyboard/ShortcutMenuText.h"

#include <set>
#include <string>
#include <utility>

namespace {

// Commands the Keyboard page never lists from a submenu (the frame's window list).
constexpr UINT kFirstUnlisted = 57616;
constexpr UINT kLastUnlisted = 57631;

// Every caller reaches the one instance from GetInstance, so the page and the frame share a single
// table.
CUVShortcutManager& Manager()
{
    return *CUVShortcutManager::GetInstance();
}

// Item data is set only when the add succeeded; the list box's error results are negative.
void AddListItem(HWND list, const CString& text, LPARAM data)
{
    const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    if (index >= 0)
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

}  // namespace

BEGIN_MESSAGE_MAP(CUVCustAccelerators, CUVResizePropertyPage)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CUVCustAccelerators::CUVCustAccelerators(CFrameWnd* frame)
    : CUVResizePropertyPage(IDD_UV_CUST_KEYBOARD), m_pFrame(frame)
{}

BOOL CUVCustAccelerators::OnInitDialog()
{
    const BOOL result = CUVResizePropertyPage::OnInitDialog();
    // Subclassed early, because UpdateButtons reads the combination from this edit.
    m_shortcutEdit.SubclassDlgItem(IDC_UV_KEY_NEW, this);
    constexpr UVAnchor kHalfTop{0.5F, 0, 1, 0};
    constexpr UVAnchor kHalfBottom{0.5F, 1, 1, 1};
    constexpr UVAnchor kRightTop{1, 0, 1, 0};
    m_resize.SetControlAnchor(IDC_UV_KEY_CATEGORIES, nullptr, UVAnchor{0, 0, 0.5F, 0});
    m_resize.SetControlAnchor(IDC_UV_KEY_COMMANDS, nullptr, UVAnchor{0, 0, 0.5F, 1});
    m_resize.SetControlAnchor(IDC_UV_KEY_DESCRIPTION_LABEL, nullptr, UVAnchor{0, 1, 0, 1});
    m_resize.SetControlAnchor(IDC_UV_KEY_DESCRIPTION, nullptr, UVAnchor{0, 1, 1, 1});
    m_resize.SetControlAnchor(IDC_UV_KEY_HEADING, nullptr, kHalfTop);
    m_resize.SetControlAnchor(IDC_UV_KEY_CURRENT_LABEL, nullptr, kHalfTop);
    m_resize.SetControlAnchor(IDC_UV_KEY_CURRENT, nullptr, UVAnchor{0.5F, 0, 1, 1});
    m_resize.SetControlAnchor(IDC_UV_KEY_NEW_LABEL, nullptr, kHalfBottom);
    m_resize.SetControlAnchor(IDC_UV_KEY_NEW, nullptr, kHalfBottom);
    for (const UINT id : {IDC_UV_KEY_ASSIGN, IDC_UV_KEY_REMOVE, IDC_UV_KEY_RESET_ALL})
        m_resize.SetControlAnchor(id, nullptr, kRightTop);
    m_resize.AutoLoadPlacement(L"CUVCustAccelerators");

    // Must come before FillCategoryCombo, which lists the menu paths this call clears and gathers
    // again.
    Manager().BuildCommandList(CUVShortcutManager::MenuOf(m_pFrame));
    HWND combo = Item(IDC_UV_KEY_CATEGORIES);
    ::SendMessageW(combo, WM_SETFONT,
                   reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenuBold].GetSafeHandle()), TRUE);
    // With no paths, the selection stays at -1 and FillCommands leaves the command list empty.
    Manager().FillCategoryCombo(combo);
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    FillCommands();
    FillAssignments();
    UpdateButtons();
    return result;
}

// While shortcuts are off, the edits stay in the manager and the frame keeps its table.
void CUVCustAccelerators::OnDestroy()
{
    if (Manager().IsShortcutsOn())
        Manager().ApplyTable();
    CUVResizePropertyPage::OnDestroy();
}

// A handled notification returns TRUE. Other notification codes from the same controls fall
// through to the base class.
BOOL CUVCustAccelerators::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_UV_KEY_CATEGORIES:
        if (code != CBN_SELCHANGE)
            break;
        FillCommands();
        FillAssignments();
        return TRUE;
    case IDC_UV_KEY_COMMANDS:
        if (code != LBN_SELCHANGE)
            break;
        FillAssignments();
        return TRUE;
    case IDC_UV_KEY_CURRENT:
        if (code != LBN_SELCHANGE)
            break;
        UpdateButtons();
        return TRUE;
    case IDC_UV_KEY_NEW:
        if (code != EN_CHANGE)
            break;
        UpdateButtons();
        return TRUE;
    case IDC_UV_KEY_ASSIGN:
        Assign();
        return TRUE;
    case IDC_UV_KEY_REMOVE:
        Remove();
        return TRUE;
    case IDC_UV_KEY_RESET_ALL:
        ResetAll();
        return TRUE;
    default:
        break;
    }
    return CUVResizePropertyPage::OnCommand(wParam, lParam);
}

// Lists two sources, de-duplicated by id and cleaned name. The first is the direct command items
// of the chosen submenu. The second is the manager's commands whose category equals the combo
// text, ignoring case. Categories are only top-level menu texts, so a path such as "File | Recent"
// matches none of them and lists only its own items. An alias with the same id but another name is
// listed again.
void CUVCustAccelerators::FillCommands()
{
    HWND combo = Item(IDC_UV_KEY_CATEGORIES);
    HWND list = Item(IDC_UV_KEY_COMMANDS);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const LRESULT selected = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    // The item data is the submenu handle that FillCategoryCombo stored.
    const auto submenu =
        reinterpret_cast<HMENU>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    const CUVShortcutManager& manager = Manager();
    // A command that both sources name under the same text is listed once.
    std::set<std::pair<UINT, std::wstring>> listed;
    const int count = ::GetMenuItemCount(submenu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(submenu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR) ||
            info.hSubMenu || info.wID == 0 || (info.wID >= kFirstUnlisted && info.wID <= kLastUnlisted) ||
            manager.m_excludedCommands.count(info.wID))
            continue;
        const CString name = CUVShortcutManager::CleanMenuText(UVMenuItemText(submenu, i));
        if (listed.insert({info.wID, name.str()}).second)
            AddListItem(list, name, info.wID);
    }
    CString path;
    const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length > 0) {
        ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                       reinterpret_cast<LPARAM>(path.GetBufferSetLength(static_cast<int>(length) + 1)));
        path.ReleaseBuffer();
    }
    for (const UVShortcutCommand& command : manager.GetCommands()) {
        if (command.category.CompareNoCase(path) != 0)
            continue;
        const CString name = CUVShortcutManager::CleanMenuText(command.name);
        if (listed.insert({command.id, name.str()}).second)
            AddListItem(list, name, command.id);
    }
    // Selecting the first command lets FillAssignments show its shortcuts right away.
    if (::SendMessageW(list, LB_GETCOUNT, 0, 0) > 0)
        ::SendMessageW(list, LB_SETCURSEL, 0, 0);
}

UINT CUVCustAccelerators::SelectedCommand() const
{
    HWND list = Item(IDC_UV_KEY_COMMANDS);
    const LRESULT selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    // An empty list or no selection also yields 0.
    if (selected < 0)
        return 0;
    return static_cast<UINT>(::SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

// Each shortcut's item data packs its flags into the high word and its key into the low word. For
// example, Ctrl+K gives flags 0x0B and key 0x4B, so the data is 0x000B004B, which Remove decodes.
// The description is the string resource with the command's id, cut at the first tab or newline.
void CUVCustAccelerators::FillAssignments()
{
    HWND list = Item(IDC_UV_KEY_CURRENT);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const UINT command = SelectedCommand();
    CString description;
    if (command) {
        int index = 0;
        CString text;
        BYTE flags = 0;
        WORD key = 0;
        while (Manager().NextShortcutOf(index, command, text, flags, key))
            AddListItem(list, text, static_cast<LPARAM>((static_cast<DWORD>(flags) << 16) | key));
        if (description.LoadString(command)) {
            const int end = description.FindOneOf(L"\t\n");
            if (end >= 0)
                description = description.Left(end);
        }
    }
    ::SetWindowTextW(Item(IDC_UV_KEY_DESCRIPTION), description);
    // Resetting the list dropped its selection, so Remove must be disabled again.
    UpdateButtons();
}

void CUVCustAccelerators::UpdateButtons()
{
    WORD key = 0;
    BOOL ctrl = FALSE;
    BOOL alt = FALSE;
    BOOL shift = FALSE;
    // Assign needs a completed combination, text in the edit, and a selected command. Remove needs
    // a selected shortcut.
    const BOOL complete = m_shortcutEdit.GetSafeHwnd() && m_shortcutEdit.GetShortcut(key, ctrl, alt, shift) &&
                          ::GetWindowTextLengthW(m_shortcutEdit.m_hWnd) > 0;
    ::EnableWindow(Item(IDC_UV_KEY_ASSIGN), complete && SelectedCommand() != 0);
    ::EnableWindow(Item(IDC_UV_KEY_REMOVE), ::SendMessageW(Item(IDC_UV_KEY_CURRENT), LB_GETCURSEL, 0, 0) >= 0);
}

int CUVCustAccelerators::Ask(UINT stringId, const CString& argument) const
{
    CString format;
    format.LoadString(uvAfxData.ResourceModule(), stringId);
    CString question;
    question.Format(format, argument);
    const CWinApp* app = AfxGetApp();
    // With no application, a null caption leaves the title to the message box's default.
    return ::MessageBoxW(m_hWnd, question, app ? app->m_pszAppName : nullptr, MB_YESNO | MB_ICONEXCLAMATION);
}

void CUVCustAccelerators::Assign()
{
    WORD key = 0;
    BOOL ctrl = FALSE;
    BOOL alt = FALSE;
    BOOL shift = FALSE;
    const UINT command = SelectedCommand();
    if (!command || !m_shortcutEdit.GetShortcut(key, ctrl, alt, shift))
        return;
    // Flags always include FVIRTKEY and FNOINVERT; for example, Ctrl+Shift+K gives 0x0F with key
    // 0x4B.
    BYTE flags = ctrl ? FVIRTKEY | FNOINVERT | FCONTROL : FVIRTKEY | FNOINVERT;
    if (alt)
        flags |= FALT;
    if (shift)
        flags |= FSHIFT;
    CUVShortcutManager& manager = Manager();
    UINT holder = 0;
    // The user is asked before a combination another entry holds is taken. Declining leaves the
    // table unchanged, and the name falls back to the command's decimal id.
    if (manager.FindShortcut(flags, key, holder)) {
        CString name;
        if (!manager.GetCommandName(holder, name))
            name.Format(L"%u", holder);
        if (Ask(IDS_UV_REASSIGN_SHORTCUT, name) != IDYES)
            return;
        // The old entry goes first, so the table keeps a single entry for the combination.
        manager.RemoveShortcut(flags, key);
    }
    manager.AddShortcut(command, flags, key);
    FillAssignments();
    // Clearing empties the edit, so UpdateButtons disables Assign until a new combination is
    // pressed.
    m_shortcutEdit.Clear();
    UpdateButtons();
}

void CUVCustAccelerators::Remove()
{
    HWND list = Item(IDC_UV_KEY_CURRENT);
    const LRESULT selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    const auto data = static_cast<DWORD>(::SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    // The list item is deleted only when the manager really removed the entry.
    if (!Manager().RemoveShortcut(static_cast<BYTE>(data >> 16), static_cast<WORD>(data & 0xFFFF)))
        return;
    ::SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    UpdateButtons();
}

void CUVCustAccelerators::ResetAll()
{
    if (Ask(IDS_UV_RESET_SHORTCUTS, CString()) != IDYES)
        return;
    // Only the command and shortcut lists are refilled; the path combo keeps its items.
    Manager().ResetToDefault();
    FillCommands();
    FillAssignments();
}
