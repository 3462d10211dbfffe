/*
 * Turns a Windows menu handle into a dockable bar of items: a system-menu icon first, then one
 * entry for each top-level menu item that has text, then three MDI buttons. SetMenu rebuilds these
 * items, marks which entries belong to the active MDI child, rereads the maximised child and lays
 * the bar out again. Create attaches a hook to the parent frame, and for an MDI frame a second
 * hook to its MDI client. Static members hold the tracking bar and the message-filter hook for the
 * whole process. UpdateWindowMenu rebuilds the window list from the MDI client's children.
 */
#include "toolkit/bars/menubar/MenuBar.h"

#include "classlib/core/WinApp.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/MDIChildWnd.h"
#include "classlib/ui/MDIFrameWnd.h"
#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MappedBitmap.h"
#include "toolkit/bars/menubar/MenuBarHooks.h"
#include "toolkit/bars/menubar/MenuCategories.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/controls/customize/UserToolsList.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUVMenuBar, CUVControlBar)

BEGIN_MESSAGE_MAP(CUVMenuBar, CUVControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_LBUTTONDOWN, &CUVMenuBar::OnLButtonDown)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CUVMenuBar::OnLButtonDblClk)
ON_MESSAGE(WM_LBUTTONUP, &CUVMenuBar::OnLButtonUp)
ON_MESSAGE(WM_MOUSEMOVE, &CUVMenuBar::OnMouseMove)
ON_MESSAGE(WM_SETCURSOR, &CUVMenuBar::OnSetCursorMessage)
ON_MESSAGE(WM_NCHITTEST, &CUVMenuBar::OnNcHitTest)
ON_MESSAGE(WM_NCCALCSIZE, &CUVMenuBar::OnNcCalcSize)
ON_MESSAGE(WM_SETTINGCHANGE, &CUVMenuBar::OnSettingChange)
ON_MESSAGE(WM_ERASEBKGND, &CUVMenuBar::OnEraseBackground)
END_MESSAGE_MAP()

CUVMenuBar* CUVMenuBar::s_pTrackingBar = nullptr;
HHOOK CUVMenuBar::s_hMsgHook = nullptr;
int CUVMenuBar::s_nHookNesting = 0;
BOOL CUVMenuBar::s_bCues = FALSE;

namespace {

// Texts longer than 63 characters come back truncated by GetMenuStringW, since the buffer also
// holds the terminator.
constexpr int kMaxMenuText = 63;
// Pixels added to the measured text width of each entry; a 40 px text gives a 54 px wide entry.
constexpr int kEntryPadding = 14;
// Capping the list at nine keeps the mnemonics &1 to &9 single digits.
constexpr int kMaxListedWindows = 9;

// Returns an empty string for separators, for positions out of range and when the lookup fails,
// because GetMenuStringW then returns 0.
CString MenuText(HMENU menu, int position)
{
    wchar_t text[kMaxMenuText + 1] = {};
    if (::GetMenuStringW(menu, static_cast<UINT>(position), text, kMaxMenuText + 1, MF_BYPOSITION) <= 0)
        return CString();
    return CString(text);
}

// Where the MDI window list at the end of a window menu starts (the item count when it has none):
// the separator, the window entries and "More Windows...". The client keeps such a list in the
// frame's own window menu, the bar in the one it shows.
int WindowListStart(HMENU menu)
{
    // Scans back from the last item and drops separators (id 0) and MDI child commands until it
    // meets a normal command or a popup.
    int first = ::GetMenuItemCount(menu);
    while (first > 0) {
        const UINT id = ::GetMenuItemID(menu, first - 1);
        // GetMenuItemID gives -1 for a popup, so a popup ends the scan even though -1 is above the
        // MDI range. For "Cascade, separator, &1 Doc1, &2 Doc2" the result is 1, counting Cascade
        // as a command below AFX_IDM_FIRST_MDICHILD.
        if (id != 0 && (id < AFX_IDM_FIRST_MDICHILD || id == static_cast<UINT>(-1)))
            break;
        --first;
    }
    return first;
}

// Whether two popups hold the same items (a window list left aside): same count, and the same
// text and command id at every position.
bool SamePopup(HMENU a, HMENU b)
{
    // Two entries without popups never compare equal here.
    if (!a || !b)
        return false;
    const int count = WindowListStart(a);
    if (count != WindowListStart(b))
        return false;
    // Only the items before each window list are compared, so differing window lists don't make
    // two popups different.
    for (int i = 0; i < count; ++i) {
        if (::GetMenuItemID(a, i) != ::GetMenuItemID(b, i) || MenuText(a, i) != MenuText(b, i))
            return false;
    }
    return true;
}

}  // namespace

CUVMenuBar::CUVMenuBar()
{
    // Three pixels above and below the items; CreateEx later replaces them with its `borders`
    // argument.
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
    ReadKeyboardCues();
}

CUVMenuBar::~CUVMenuBar()
{
    // The window goes while the hooks and items it uses still exist.
    if (m_hWnd)
        DestroyWindow();
    // When a bar is destroyed while it is the tracking bar, the process-wide slot is cleared and
    // keeps no dangling pointer.
    if (s_pTrackingBar == this)
        s_pTrackingBar = nullptr;
    // Only the menu this bar loaded itself is destroyed; menus handed to SetMenu stay with the
    // caller.
    if (m_hMenuLoaded)
        ::DestroyMenu(m_hMenuLoaded);
}

void CUVMenuBar::ReadKeyboardCues()
{
    const OSVERSIONINFOW& os = GetOSVersionInfo();
    // SPI_GETKEYBOARDCUES exists only on NT 5 and later; older systems keep m_bCuesAlways as it
    // was, TRUE by default.
    if (os.dwPlatformId != VER_PLATFORM_WIN32_NT || os.dwMajorVersion < 5)
        return;
    BOOL cues = TRUE;
    // If the query fails, the current setting is kept.
    if (::SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0))
        m_bCuesAlways = cues;
}

BOOL CUVMenuBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // Passes the borders the bar has now, so Create keeps borders set earlier.
    return CreateEx(parent, kUVMenuBarControlStyle, style, GetBorders(), id);
}

BOOL CUVMenuBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, RECT borders, UINT id)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    SetBorders(borders);
    // The CBRS_ bar bits go into m_dwStyle; all other bits, plus the control style, become the
    // window style.
    m_dwStyle = style & CBRS_ALL;
    const DWORD windowStyle = (style & ~CBRS_ALL) | controlStyle | WS_CHILD | WS_CLIPSIBLINGS;
    // CS_DBLCLKS is needed, or the mapped WM_LBUTTONDBLCLK would never arrive.
    const wchar_t* className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
    if (!CWnd::Create(className, nullptr, windowStyle, RECT{0, 0, 0, 0}, parent, id))
        return FALSE;
    // If no owner was set, the parent becomes the owner; GetOwnerFrame returns it.
    if (!m_hWndOwner && parent)
        SetOwner(parent);
    if (parent) {
        m_pFrameHook = std::make_unique<CUVMBarWndHook>();
        m_pFrameHook->AttachBar(this, parent->m_hWnd);
        // The MDI client hook is attached only when the parent is a CMDIFrameWnd that already has
        // its client window.
        if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(parent); mdi && mdi->m_hWndMDIClient) {
            m_hWndMDIClient = mdi->m_hWndMDIClient;
            m_pMDIHook = std::make_unique<CUVMBarMDIWndHook>();
            m_pMDIHook->AttachBar(this, m_hWndMDIClient);
        }
    }
    CWinApp* app = AfxGetApp();
    const CString appName = app ? CString(app->m_pszAppName) : CString(L"Carrowfold");
    const CString company = app ? CString(app->m_pszRegistryKey) : CString();
    // With app name "Editor", registry key "MyKey" and id 59480, this gives
    // "Software\MyKey\Editor\Settings" and the entry "Editor-Bar59480".
    m_strProfileKey.Format(L"Software\\%s\\%s\\Settings", company.GetString(), appName.GetString());
    m_strProfileEntry.Format(L"%s-Bar%d", appName.GetString(), static_cast<int>(id));
    return TRUE;
}

int CUVMenuBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CUVControlBar::OnCreate(cs) == -1)
        return -1;
    LoadGlyphImages(m_mdiImages, IDB_UV_MDI_BUTTONS, 10);
    m_hWndTips = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
    // Tools 1 to 3 stand for minimize, restore and close, matching UpdateMDIButtonTips. They start
    // with empty text and rectangles until that call fills them.
    for (UINT id = 1; id <= 3; ++id) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = m_hWnd;
        tool.uId = id;
        tool.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(m_hWndTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Paired with OnDestroy, so the categories are registered only while the window exists.
    UVRegisterMenuCategories(this);
    return 0;
}

void CUVMenuBar::OnDestroy()
{
    UVUnregisterMenuCategories(this);
    CUVControlBar::OnDestroy();
}

BOOL CUVMenuBar::LoadMenuBar(UINT menuId)
{
    // The id is recorded even when loading fails.
    m_nMenuId = menuId;
    HINSTANCE resources = AfxGetResourceHandle();
    if (!resources)
        return FALSE;
    HMENU menu = ::LoadMenuW(resources, MAKEINTRESOURCEW(menuId));
    if (!menu)
        return FALSE;
    // A menu loaded before is replaced; the caller learns whether this one is in place, whatever
    // was installed before it.
    HMENU previousLoaded = m_hMenuLoaded;
    m_hMenuLoaded = menu;
    SetMenu(menu, nullptr);
    if (previousLoaded && previousLoaded != menu)
        ::DestroyMenu(previousLoaded);
    return m_hMenu == menu;
}

HMENU CUVMenuBar::SetMenu(HMENU menu, HMENU windowMenu)
{
    // A null menu with a non-null window menu installs no entries; only two nulls fall back to the
    // loaded menu.
    if (!menu && !windowMenu)
        menu = m_hMenuLoaded;
    // While the user tools are on, their popup stands before the menu's last item (Help), where
    // Windows programs keep their Tools menu.
    if (CUVUserToolsList* tools = CUVUserToolsList::GetInstance(); menu && tools->IsEnabled())
        tools->InsertToolsMenu(menu, std::max(::GetMenuItemCount(menu) - 1, 0));
    HMENU previous = m_hMenu;
    // Items and tracking indices are cleared before the new menu goes in, so no index into the old
    // items survives.
    m_items.clear();
    ResetTrackingState();
    m_hMenu = menu;
    // BuildChildEntryMap reads m_hMenu, so m_hMenu must be set before it runs; layout then runs on
    // the new items and the maximised child just read.
    BuildItems(menu);
    BuildChildEntryMap();
    m_hWindowMenu = windowMenu;
    RefreshMaximizedChild();
    PlaceItems(IsHorizontal());
    RecalcAfterChange();
    return previous;
}

void CUVMenuBar::BuildItems(HMENU menu)
{
    m_items.clear();
    // Fixed order: the icon at index 0 and the three MDI buttons last; UpdateMDIButtonTips depends
    // on the last three.
    m_items.push_back(std::make_unique<CUVMenuBarIcon>(this));
    // Before the window exists, no text can be measured, so only the icon and the buttons are
    // made.
    if (menu && m_hWnd) {
        CClientDC dc(this);
        // Selecting the menu font makes the measured extents match how the entries are drawn.
        CSelectedObject font(dc, uvAfxData.m_fonts[CUVGlobalData::fontMenu]);
        const int count = ::GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            const CString text = MenuText(menu, i);
            // Separators and textless items are skipped, so an item index can differ from the menu
            // position each entry keeps.
            if (text.IsEmpty())
                continue;
            const CString shown = StripMenuAmpersands(text);
            SIZE extent{};
            ::GetTextExtentPoint32W(dc.m_hDC, shown, shown.GetLength(), &extent);
            // Every entry gets the system menu-bar height.
            const SIZE size{extent.cx + kEntryPadding, ::GetSystemMetrics(SM_CYMENU)};
            m_items.push_back(std::make_unique<CUVMenuBarEntry>(this, i, text, size));
        }
    }
    m_items.push_back(std::make_unique<CUVMenuBarMDIButton>(this, CUVMenuBarMDIButton::kMinimize, SC_MINIMIZE, 0));
    m_items.push_back(std::make_unique<CUVMenuBarMDIButton>(this, CUVMenuBarMDIButton::kRestore, SC_RESTORE, 2));
    m_items.push_back(std::make_unique<CUVMenuBarMDIButton>(this, CUVMenuBarMDIButton::kClose, SC_CLOSE, 0));
}

// The entries the active child adds to the frame's menu send their commands to the child. The
// frame's own menu (the one it shows with no child) is the reference: an entry whose popup is
// the same there is the frame's.
void CUVMenuBar::BuildChildEntryMap()
{
    m_childEntries.clear();
    if (!m_hWndMDIClient || !m_hMenu)
        return;
    HWND active = reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
    // With no active child, nothing is mapped.
    if (!active)
        return;
    CMDIFrameWnd* frame = child ? child->GetMDIFrame() : nullptr;
    // If the active window has no CMDIChildWnd object, there is no reference menu, and every entry
    // with text is mapped as the child's.
    HMENU reference = frame ? frame->m_hMenuDefault : nullptr;
    const int count = ::GetMenuItemCount(m_hMenu);
    const int referenceCount = reference ? ::GetMenuItemCount(reference) : 0;
    for (int i = 0; i < count; ++i) {
        const CString text = MenuText(m_hMenu, i);
        if (text.IsEmpty())
            continue;
        bool shared = false;
        // An entry is the frame's when some reference item has the same text and an equal popup.
        for (int j = 0; j < referenceCount && !shared; ++j)
            shared = MenuText(reference, j) == text && SamePopup(::GetSubMenu(reference, j), ::GetSubMenu(m_hMenu, i));
        if (!shared)
            m_childEntries[i + 1] = 1;
    }
}

HWND CUVMenuBar::GetMenuMessageTarget(UINT message) const
{
    if (m_childEntries.empty() || !m_hWndMDIClient)
        return nullptr;
    int key;
    // Commands go by the entry that was opened; the init and select messages go by the tracked
    // entry, and only while a popup is tracked.
    if (message == WM_COMMAND)
        key = m_nOpenItem;
    else if (message == WM_INITMENU || message == WM_INITMENUPOPUP || message == WM_MENUSELECT)
        key = m_nState == stateTracking ? m_nTrackedItem : -1;
    else
        return nullptr;
    HWND active = reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    if (!active || key < 0 || key >= static_cast<int>(m_items.size()))
        return nullptr;
    // The map is keyed by menu position + 1 (the item index when every entry has an item).
    auto* entry = dynamic_cast<CUVMenuBarEntry*>(m_items[static_cast<size_t>(key)].get());
    // Looking up by the entry's menu position keeps the check right even when skipped items shift
    // the indices.
    if (!entry || !m_childEntries.count(entry->m_nPosition + 1))
        return nullptr;
    return active;
}

BOOL CUVMenuBar::RefreshMaximizedChild()
{
    HWND maximized = nullptr;
    if (m_hWndMDIClient) {
        BOOL isMaximized = FALSE;
        HWND active = reinterpret_cast<HWND>(
            ::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&isMaximized)));
        // A maximised child counts only if it has a system menu.
        if (active && isMaximized && (::GetWindowLongPtrW(active, GWL_STYLE) & WS_SYSMENU))
            maximized = active;
    }
    // Returns TRUE only on a change, so callers relayout only then.
    if (maximized == m_hWndMaxChild)
        return FALSE;
    m_hWndMaxChild = maximized;
    return TRUE;
}

void CUVMenuBar::UpdateWindowMenu()
{
    HMENU menu = m_hWindowMenu;
    if (!menu || !m_hWndMDIClient)
        return;
    // Deleting from the end down to the list start keeps the remaining positions valid; `first` is
    // computed once, before any deletion.
    for (int i = ::GetMenuItemCount(menu) - 1, first = WindowListStart(menu); i >= first; --i)
        ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    HWND active = reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Owned windows and windows without WS_EX_MDICHILD are left out of the list.
        if (::GetWindow(child, GW_OWNER) || !(::GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_MDICHILD))
            continue;
        children.push_back(child);
    }
    // The client's own order: by child id, which it hands out in order of creation.
    std::sort(children.begin(), children.end(), [](HWND a, HWND b) { return ::GetDlgCtrlID(a) < ::GetDlgCtrlID(b); });
    // The old list is already gone here, so with no children the menu ends without a stray
    // separator.
    if (children.empty())
        return;
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const int listed = std::min(static_cast<int>(children.size()), kMaxListedWindows);
    for (int i = 0; i < listed; ++i) {
        wchar_t title[256] = {};
        ::GetWindowTextW(children[static_cast<size_t>(i)], title, 256);
        CString text;
        // For the first child titled "Doc1" this gives "&1  Doc1".
        text.Format(L"&%d  %s", i + 1, title);
        const UINT flags = MF_STRING | (children[static_cast<size_t>(i)] == active ? MF_CHECKED : 0);
        ::AppendMenuW(menu, flags, AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i), text);
    }
    // "More Windows" is added whenever the flag is set, even with fewer than nine children.
    if (m_bMoreWindows) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        CString more;
        more.LoadString(IDS_UV_MORE_WINDOWS);
        ::AppendMenuW(menu, MF_STRING, ID_UV_MORE_WINDOWS, more);
    }
}

void CUVMenuBar::OnWindowMenuPopup()
{
    UpdateWindowMenu();
}

void CUVMenuBar::UpdateMDIButtonTips()
{
    if (!m_hWndTips)
        return;
    static constexpr UINT kTexts[] = {IDS_UV_MINIMIZE_WINDOW, IDS_UV_RESTORE_WINDOW, IDS_UV_CLOSE_WINDOW};
    // Computed before the size check; it is used only when there are at least three items.
    const size_t first = m_items.size() - 3;
    for (UINT id = 1; id <= 3; ++id) {
        CString text;
        text.LoadString(kTexts[id - 1]);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = m_hWnd;
        tool.uId = id;
        const CUVMenuBarItem* button = m_items.size() >= 3 ? m_items[first + id - 1].get() : nullptr;
        // A hidden button keeps a zero rectangle, so its tip has no area to show in.
        if (button && !button->IsHidden())
            tool.rect = button->GetRect(IsHorizontal());
        tool.lpszText = const_cast<wchar_t*>(static_cast<const wchar_t*>(text));
        ::SendMessageW(m_hWndTips, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageW(m_hWndTips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

BOOL CUVMenuBar::HideCommand(UINT id)
{
    // Only records the id; duplicates are kept.
    m_hiddenCommands.push_back(id);
    return TRUE;
}

BOOL CUVMenuBar::HideCommands(const UINT* ids, int count)
{
    // Stops at the first refusal; a count of zero or less gives TRUE.
    for (int i = 0; i < count; ++i) {
        if (!HideCommand(ids[i]))
            return FALSE;
    }
    return TRUE;
}

void CUVMenuBar::ResetTrackingState()
{
    m_nState = stateIdle;
    m_nOpenItem = m_nNextItem = m_nTrackedItem = m_nPressedItem = m_nHotItem = m_nMDIButtonPressed = -1;
    m_bRightMoves = m_bLeftMoves = m_bEscape = m_bPositionKnown = m_bOverPressedButton = FALSE;
    m_ptLast = POINT{};
}

void CUVMenuBar::SetActive(BOOL active)
{
    m_bActive = active;
    Invalidate();
}

int CUVMenuBar::GetTrackingState(int* openItem) const
{
    if (openItem)
        *openItem = m_nOpenItem;
    return m_nState;
}

CWnd* CUVMenuBar::GetOwnerFrame() const
{
    return GetOwner();
}

int CUVMenuBar::IndexOf(const CUVMenuBarItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    }
    // -1 when the item is not in this bar.
    return -1;
}

std::vector<int> CUVMenuBar::VisibleItems(BOOL entriesOnly, BOOL withIcon) const
{
    std::vector<int> visible;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CUVMenuBarItem* item = m_items[i].get();
        if (item->IsHidden())
            continue;
        // Hidden items are always skipped; with `entriesOnly`, only entries remain, plus the icon
        // when `withIcon` is set.
        if (entriesOnly && !dynamic_cast<const CUVMenuBarEntry*>(item) &&
            !(withIcon && dynamic_cast<const CUVMenuBarIcon*>(item)))
            continue;
        visible.push_back(static_cast<int>(i));
    }
    return visible;
}

BOOL CUVMenuBar::IsHorizontal() const
{
    // A bar in no dock bar counts as horizontal.
    return IsTopDocked() || IsBottomDocked() || IsFloating() || !m_pDockBar;
}

BOOL CUVMenuBar::CuesShown() const
{
    return m_bCuesAlways || s_bCues;
}

int CUVMenuBar::HitTest(POINT point, const std::vector<int>& items) const
{
    RECT client;
    GetClientRect(&client);
    // Points outside the client area miss even when an item's rectangle reaches beyond it.
    if (!::PtInRect(&client, point))
        return -1;
    const BOOL horz = IsHorizontal();
    // The first match in the order of `items` wins.
    for (int index : items) {
        const RECT rect = m_items[static_cast<size_t>(index)]->GetRect(horz);
        if (::PtInRect(&rect, point))
            return index;
    }
    return -1;
}

POINT CUVMenuBar::GetPopupPosition(const RECT& item, TPMPARAMS* params, UINT* flags)
{
    params->cbSize = sizeof(TPMPARAMS);
    params->rcExclude = item;
    const BOOL xp = uvAfxData.m_bXPLook != 0;
    if (xp)
        ::InflateRect(&params->rcExclude, -1, -1);
    POINT origin;
    // Only a bar in a floating frame of its own opens its popups at the cursor. A bar that its frame lays
    // out itself, in no dock bar (the program's menu bar), tells no docked side either, but it stands in
    // its frame as a docked one does: a popup opened by its key would otherwise open wherever the mouse
    // happens to be.
    if (IsFloating() && (m_dwStyle & CBRS_FLOATING)) {
        ::GetCursorPos(&origin);
    } else if (IsHorizontal()) {
        // The popup opens below the item, overlapping its bottom pixel.
        origin = POINT{item.left, item.bottom - 1};
    } else {
        // Vertical bars open popups to the right of the item, 4 px further in the XP look.
        // Clearing TPM_VERTICAL makes the menu avoid rcExclude sideways.
        origin = POINT{item.right - 1 + (xp ? 4 : 0), item.top};
        *flags &= ~TPM_VERTICAL;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Clamps to the work area of the monitor under the cursor. With a work area spanning 0 to
    // 1920, x = 1950 becomes 1919; std::max keeps the bounds ordered for an empty area.
    if (::GetMonitorInfoW(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor)) {
        origin.x = std::clamp(origin.x, monitor.rcWork.left, std::max(monitor.rcWork.left, monitor.rcWork.right - 1));
        origin.y = std::clamp(origin.y, monitor.rcWork.top, std::max(monitor.rcWork.top, monitor.rcWork.bottom - 1));
    }
    return origin;
}

void CUVMenuBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // When nothing is tracked, no entry stays recorded as open.
    if (m_nTrackedItem < 0)
        m_nOpenItem = -1;
    if (RefreshMaximizedChild())
        RecalcAfterChange();
    // The hot item is dropped once the pointer has left the client area and the bar has no
    // capture, except in keyboard state, where Alt or F10 set the hot item.
    if (m_bPointerSeen && m_nHotItem >= 0 && ::GetCapture() != m_hWnd) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(m_hWnd, &cursor);
        RECT client;
        GetClientRect(&client);
        if (!::PtInRect(&client, cursor) && m_nState != stateKeyboard)
            SetHotItem(-1);
    }
    // The cue setting is reread on each update; the bar repaints only when it changed.
    const BOOL cues = m_bCuesAlways;
    ReadKeyboardCues();
    if (cues != m_bCuesAlways)
        Invalidate();
}

void CUVMenuBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle)
{
    // Docking or floating the bar cancels any tracking or keyboard selection.
    if ((oldStyle ^ newStyle) & CBRS_FLOATING)
        ResetTrackingState();
    CUVControlBar::OnBarStyleChange(oldStyle, newStyle);
}

INT_PTR CUVMenuBar::OnToolHitTest(POINT, TOOLINFOW*) const
{
    // Returning -1 gives the frame no tooltip for any point of the bar.
    return -1;
}

BOOL CUVMenuBar::GetReBarBandInfo(REBARBANDINFOW* band, BOOL horz)
{
    CUVControlBar::GetReBarBandInfo(band, horz);
    return TRUE;
}

void CUVMenuBar::OnReBarChildSize(BOOL, void* data)
{
    const auto* size = static_cast<const NMREBARCHILDSIZE*>(data);
    if (!size)
        return;
    // The band's child width becomes the length the items are fitted into.
    m_nReBarLength = size->rcChild.right - size->rcChild.left;
    FitItems(m_nReBarLength, IsHorizontal());
    Invalidate();
}

BOOL CUVMenuBar::GetReBarDragOffset(SIZE* offset)
{
    RECT caption{};
    ::AdjustWindowRectEx(&caption, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
    // The x offset is halved. y is half the caption and frame height, since AdjustWindowRectEx
    // makes top negative: a top of -30 gives 15.
    offset->cx /= 2;
    offset->cy = (-caption.top) / 2;
    return TRUE;
}

void CUVMenuBar::RecalcAfterChange()
{
    if (!m_hWnd)
        return;
    // In a rebar the items are refitted in place; otherwise the docking frame relays out, and for
    // a floating bar the dock site frame too.
    if (m_bInReBar) {
        FitItems(GetAvailableLength(IsHorizontal()), IsHorizontal());
    } else if (CFrameWnd* site = GetDockingFrame()) {
        site->RecalcLayout();
        if (IsFloating()) {
            if (CFrameWnd* parent = GetDockSiteFrame(); parent && parent != site)
                parent->RecalcLayout();
        }
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

LRESULT CUVMenuBar::OnSettingChange(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // The window list stays in the window menu the installed menu had.
    SetMenu(m_hMenu, m_hWindowMenu);
    if (CWnd* top = GetTopLevelParent()) {
        RECT rect;
        top->GetWindowRect(&rect);
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        ::SetWindowPos(top->m_hWnd, nullptr, 0, 0, w + 1, h, SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOZORDER);
        ::SetWindowPos(top->m_hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOZORDER);
    }
    return result;
}

LRESULT CUVMenuBar::OnNcHitTest(WPARAM, LPARAM)
{
    // The whole window counts as client area, so no point of it acts as a border or caption.
    return HTCLIENT;
}

LRESULT CUVMenuBar::OnNcCalcSize(WPARAM, LPARAM lParam)
{
    auto* rect = reinterpret_cast<RECT*>(lParam);
    // lParam points at a rectangle first, whichever form wParam selects. It is shrunk to the
    // inside area, with orientation taken from the style bits rather than the docked side.
    CalcInsideRect(*rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    return 0;
}

LRESULT CUVMenuBar::OnEraseBackground(WPARAM, LPARAM)
{
    // Reports the background as erased without painting it.
    return 1;
}
