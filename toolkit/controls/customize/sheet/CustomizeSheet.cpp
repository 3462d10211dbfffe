#include "toolkit/controls/customize/sheet/CustomizeSheet.h"

#include <algorithm>

#include "classlib/ui/AfxIds.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/WindowedApp.h"
#include "toolkit/bars/state/ProfileStore.h"
#include "toolkit/controls/customize/CustOptions.h"
#include "toolkit/controls/customize/CustTools.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/ToolbarEntry.h"
#include "toolkit/controls/customize/UserToolsList.h"
#include "toolkit/controls/customize/keyboard/CustAccelerators.h"
#include "toolkit/controls/customize/sheet/CustCommandsPage.h"
#include "toolkit/controls/customize/sheet/CustToolBarPage.h"
#include "toolkit/controls/res/CustomizeSheetIds.h"

namespace {

constexpr UINT kSystemMenuPopup = 0x313;
constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kActivePage[] = L"Active Page";

CUVCustomizeSession& Session()
{
    return *CUVCustomizeSession::GetInstance();
}

// True when `window` is `ancestor` or lies in it (parents and owners).
bool IsWithin(HWND window, HWND ancestor)
{
    for (HWND w = window; w; w = ::GetParent(w)) {
        if (w == ancestor)
            return true;
    }
    return false;
}

}  // namespace

CUVCustomizeSheet* CUVCustomizeSheet::s_pRunning = nullptr;

CUVCustomizeSheet::CUVCustomizeSheet(CFrameWnd* frame, DWORD pages)
    : CUVResizePropertySheet(IDS_UV_CUSTOMIZE, frame), m_pFrame(frame), m_dwPages(pages)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (pages & UVCS_TOOLBARS) {
        m_pToolBarPage = std::make_unique<CUVCustToolBarPage>(frame);
        AddPage(m_pToolBarPage.get());
    }
    if (pages & UVCS_COMMANDS) {
        m_pCommandsPage = std::make_unique<CUVCustCommandsPage>();
        AddPage(m_pCommandsPage.get());
    }
    if (pages & UVCS_KEYBOARD) {
        m_pKeyboardPage = std::make_unique<CUVCustAccelerators>(frame);
        AddPage(m_pKeyboardPage.get());
    }
    if (pages & UVCS_TOOLS) {
        m_pToolsPage = std::make_unique<CUVCustTools>();
        AddPage(m_pToolsPage.get());
    }
    if (pages & UVCS_OPTIONS) {
        m_pOptionsPage = std::make_unique<CUVCustOptions>();
        AddPage(m_pOptionsPage.get());
    }
}

CUVCustomizeSheet::~CUVCustomizeSheet()
{
    Session().RemoveObserver(this);
}

HWND CUVCustomizeSheet::MainWindow() const
{
    if (CWindowedApp* app = AfxGetWindowedApp(); app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
        return app->m_pMainWnd->m_hWnd;
    return ::GetAncestor(m_pFrame->m_hWnd, GA_ROOT);
}

INT_PTR CUVCustomizeSheet::DoModal()
{
    CUVCustomizeSheet* const previous = s_pRunning;
    s_pRunning = this;
    const DWORD thread = ::GetCurrentThreadId();
    // A hook that cannot be installed leaves the sheet without that filter.
    m_hMouseHook = ::SetWindowsHookExW(WH_MOUSE, &MouseHook, nullptr, thread);
    m_hKeyboardHook = ::SetWindowsHookExW(WH_KEYBOARD, &KeyboardHook, nullptr, thread);
    if (HWND capture = ::GetCapture())
        ::SendMessageW(capture, WM_CANCELMODE, 0, 0);
    m_bAppActive = TRUE;
    m_mainHook.HookWindow(MainWindow());
    // The sheet belongs to the frame, never to a floating toolbar's frame that was active last: an
    // owner is disabled while the sheet runs (its toolbar could not be clicked) and takes the
    // sheet with it when it goes (a floating user toolbar deleted from the sheet).
    const HWND frame = ::GetAncestor(m_pFrame->m_hWnd, GA_ROOT);
    if (::GetLastActivePopup(frame) != frame && ::IsWindowVisible(frame))
        ::SetActiveWindow(frame);

    // The page left active last time is the sheet's start page: only the page shown is made, where
    // switching to it after the opening would have made and laid out the first page for nothing.
    // An index that names no page leaves the sheet's first page active.
    SetActivePage(CUVProfileStore(HKEY_CURRENT_USER).GetProfileInt(kSettings, kActivePage, 0));
    const INT_PTR result = CUVResizePropertySheet::DoModal();

    m_mainHook.HookWindow(nullptr);
    if (m_hMouseHook)
        ::UnhookWindowsHookEx(m_hMouseHook);
    if (m_hKeyboardHook)
        ::UnhookWindowsHookEx(m_hKeyboardHook);
    m_hMouseHook = nullptr;
    m_hKeyboardHook = nullptr;
    s_pRunning = previous;
    if (m_bWasActive) {
        HWND owner = GetSafeOwner_(m_pFrame->m_hWnd, nullptr);
        if (owner && ::IsWindow(owner))
            ::SetActiveWindow(owner);
    }
    return result;
}

LRESULT CALLBACK CUVCustomizeSheet::MouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    CUVCustomizeSheet* sheet = s_pRunning;
    // A negative code is the system's to pass on, never the filter's to judge.
    if (code < 0 || !sheet)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    if (sheet->AcceptsMouse(mouse->hwnd))
        return ::CallNextHookEx(sheet->m_hMouseHook, code, wParam, lParam);
    return 1;
}

LRESULT CALLBACK CUVCustomizeSheet::KeyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    CUVCustomizeSheet* sheet = s_pRunning;
    if (code < 0 || !sheet)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    if (sheet->AcceptsKeyboard())
        return ::CallNextHookEx(sheet->m_hKeyboardHook, code, wParam, lParam);
    return 1;
}

BOOL CUVCustomizeSheet::AcceptsMouse(HWND target)
{
    const HWND main = MainWindow();
    if (!m_bAppActive) {
        m_bAppActive = TRUE;
        ::BringWindowToTop(main);
        ::ShowOwnedPopups(main, TRUE);
    }
    if (!IsWithin(target, main))
        return TRUE;
    if (m_hWnd && IsWithin(target, m_hWnd))
        return TRUE;
    for (HWND w = target; w; w = ::GetParent(w)) {
        if (IsToolbarInMap(w))
            return TRUE;
    }
    // The floating frame that holds a toolbar of the map.
    for (const auto& [toolbar, flag] : m_toolbars) {
        const HWND root = ::GetAncestor(toolbar, GA_ROOT);
        if (root == target && root != main && root != toolbar)
            return TRUE;
    }
    return FALSE;
}

BOOL CUVCustomizeSheet::AcceptsKeyboard() const
{
    if (::GetCapture())
        return TRUE;
    return m_hWnd && IsWithin(::GetFocus(), m_hWnd);
}

LRESULT CUVCustomizeSheet::CMainWindowHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATEAPP)
        m_pSheet->m_bAppActive = wParam != 0;
    else if (message == kSystemMenuPopup)
        return 0;
    return CUVWndHook::WindowProc(message, wParam, lParam);
}

void CUVCustomizeSheet::OnToolbarCreated(void* self, LPARAM entry)
{
    static_cast<CUVCustomizeSheet*>(self)->m_toolbars[reinterpret_cast<const CUVToolbarEntry*>(entry)->window] = TRUE;
}

void CUVCustomizeSheet::OnToolbarDestroyed(void* self, LPARAM window)
{
    static_cast<CUVCustomizeSheet*>(self)->m_toolbars.erase(reinterpret_cast<HWND>(window));
}

BOOL CUVCustomizeSheet::OnInitDialog()
{
    const BOOL result = CUVResizePropertySheet::OnInitDialog();
    // The hooks, not a disabled owner, keep the main window from input: its toolbars must take
    // the drops and clicks of the customisation.
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
        ::EnableWindow(owner, TRUE);
    if (!m_resize.AutoLoadPlacement(L"CUVCustomizeSheet"))
        PlaceClearOfTopBars();
    Session().SetCustomizeMode(TRUE);
    m_toolbars.clear();
    UVToolbarEnumerator enumerator{[](void* self, const CUVToolbarEntry& entry) {
                                       static_cast<CUVCustomizeSheet*>(self)->m_toolbars[entry.window] = TRUE;
                                   },
                                   this};
    Session().GetList(CUVCustomizeSession::enumerateToolbars).CallAllWithArg(reinterpret_cast<LPARAM>(&enumerator));
    Session().GetList(CUVCustomizeSession::toolbarCreated).Add(&OnToolbarCreated, this);
    Session().GetList(CUVCustomizeSession::toolbarDestroyed).Add(&OnToolbarDestroyed, this);

    if (CWnd* ok = GetDlgItem(IDOK))
        ok->ShowWindow(SW_HIDE);
    if (CWnd* close = GetDlgItem(IDCANCEL)) {
        CString text;
        text.LoadString(IDS_UV_CLOSE);
        close->SetWindowText(text);
    }
    return result;
}

void CUVCustomizeSheet::PlaceClearOfTopBars()
{
    // Where no place of the person's is stored, the sheet opens centred across its owner and
    // below the bars docked at its top, which take the commands dragged out of it; it moves up
    // only as far as the screen's bottom asks.
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner))
        return;
    RECT frame{};
    RECT sheet{};
    ::GetWindowRect(owner, &frame);
    GetWindowRect(&sheet);
    int top = frame.top;
    if (const HWND dock = ::GetDlgItem(owner, AFX_IDW_DOCKBAR_TOP); dock && ::IsWindowVisible(dock)) {
        RECT bars{};
        ::GetWindowRect(dock, &bars);
        top = bars.bottom;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = sheet.right - sheet.left;
    const int height = sheet.bottom - sheet.top;
    int x = (frame.left + frame.right - width) / 2;
    int y = top;
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUVCustomizeSheet::OnDestroySheet()
{
    m_bWasActive = ::GetActiveWindow() == m_hWnd;
    const int page = GetActiveIndex();
    Session().SetCustomizeMode(FALSE);
    Session().RemoveObserver(this);
    CUVProfileStore(HKEY_CURRENT_USER).WriteProfileInt(kSettings, kActivePage, page);
}

BOOL CUVCustomizeSheet::ToolsPageLetsClose()
{
    // A page the user never opened has no window and nothing typed to check.
    if (!m_pToolsPage || !m_pToolsPage->GetSafeHwnd() || !CUVUserToolsList::GetInstance()->IsEnabled())
        return TRUE;
    return m_pToolsPage->Validate();
}

LRESULT CUVCustomizeSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE && !ToolsPageLetsClose())
            return 0;
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && !ToolsPageLetsClose())
            return 0;
        break;
    case WM_DESTROY:
        OnDestroySheet();
        break;
    case WM_NCACTIVATE:
        // The caption stays active while the sheet is disabled by a dialog of its own.
        if (!::IsWindowEnabled(m_hWnd))
            wParam = TRUE;
        break;
    default:
        break;
    }
    return CUVResizePropertySheet::WindowProc(message, wParam, lParam);
}
