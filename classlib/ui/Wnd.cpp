/*
 * Ties window handles to CWnd objects and routes the system's messages to them. Each thread keeps
 * a permanent map of attached objects, plus a map of temporary wrappers that FromHandle makes for
 * handles with no object and AfxDeleteTempWnds frees. CreateEx sets t_wndInit and a CBT hook
 * through CreateAttached, so the object is attached and its window subclassed with AfxWndProc
 * before the window gets its first message; SubclassWindow does the same for a window that already
 * exists. AfxWndProc records the current message for Default and calls WindowProc, which tries the
 * message map through OnWndMsg and falls back to the previous procedure; on WM_NCDESTROY it undoes
 * the subclass, detaches and calls PostNcDestroy. Commands and notifications go first to the
 * sending control's reflected entries, then through OnCmdMsg.
 */
#include "classlib/ui/Wnd.h"

#include "classlib/ui/CmdUI.h"
#include "classlib/ui/ControlBar.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/Gdi.h"
#include "classlib/ui/Menu.h"
#include "classlib/ui/WindowedApp.h"

#include <memory>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// All window state belongs to the thread that made the windows (the UI thread).
thread_local std::unordered_map<HWND, CWnd*> t_permanent;
// Wrappers that FromHandle makes for handles with no permanent object; they are owned here and all
// freed together by AfxDeleteTempWnds.
thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> t_temporary;
thread_local CWnd* t_wndInit = nullptr;  // the object whose window is being created
thread_local MSG t_lastSent{};           // the message being handled, for Default()

}  // namespace

// Only the first creation after t_wndInit is set claims the object. Clearing t_wndInit at once
// keeps windows created later in the same call, such as children made during WM_CREATE, from being
// attached to it. The swap stores the class procedure in m_pfnSuper, which DefWindowProc then
// calls.
LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_wndInit) {
        CWnd* wnd = t_wndInit;
        t_wndInit = nullptr;
        const HWND hwnd = reinterpret_cast<HWND>(wParam);
        wnd->Attach(hwnd);
        wnd->m_pfnSuper =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    }
    // Other hook codes, and windows created with no object waiting, pass straight on.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The message that AfxWndProc is handling right now on this thread; Default replays it.
MSG& AfxGetCurrentMessage()
{
    return t_lastSent;
}

// A handle with no permanent object gets the system default.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // Saved and restored around the call because handlers send messages of their own. Without it,
    // a handler that sends a message to a child with an object and then calls Default would replay
    // the child's message on its own window.
    const MSG saved = t_lastSent;
    t_lastSent = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    // No C++ exception may unwind through the system's message dispatch: a handler that throws
    // fails its message (creation fails with -1), and the window goes on.
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        result = message == WM_CREATE ? -1 : 0;
    }
    // WM_NCDESTROY is the last message the window gets, so the object lets go of it here, after
    // the handlers have run.
    if (message == WM_NCDESTROY) {
        CWindowedApp* app = AfxGetWindowedApp();
        // Losing the main window ends the program's message loop with exit code 0.
        if (app && app->m_pMainWnd == wnd) {
            app->m_pMainWnd = nullptr;
            PostQuitMessage(0);
        }
        if (wnd->m_pfnSuper)
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
        wnd->m_pfnSuper = nullptr;
        wnd->Detach();
        // PostNcDestroy comes last because it may delete the object, as views do; nothing touches
        // wnd after it.
        wnd->PostNcDestroy();
    }
    t_lastSent = saved;
    return result;
}

// Only an object still registered for its handle undoes the subclass; a temporary or detached
// object leaves the window untouched.
CWnd::~CWnd()
{
    if (m_hWnd && t_permanent.count(m_hWnd) && t_permanent[m_hWnd] == this) {
        // An object that goes while its window lives: the window falls back to its own procedure.
        if (m_pfnSuper)
            SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        t_permanent.erase(m_hWnd);
    }
}

// A window created with no class name gets a registered class with double clicks and the arrow
// cursor.
BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

// Fills a CREATESTRUCTW so that PreCreateWindow can change any argument before the window is made.
BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, void* param)
{
    CREATESTRUCTW cs{};
    cs.dwExStyle = static_cast<LONG>(exStyle);
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // A refusal still gives the object its PostNcDestroy, so an object that frees itself there is
    // not left behind.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Runs the creation under the CBT hook, so messages sent during CreateWindowExW already reach
    // this object.
    HWND hwnd = CreateAttached([&] {
        return CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    });
    if (!hwnd) {
        // A window whose WM_CREATE failed has already been destroyed and its object told so.
        if (m_hWnd)
            return FALSE;
        PostNcDestroy();
        return FALSE;
    }
    return TRUE;
}

// The hook covers only this thread and lives only for this one call. t_wndInit is cleared
// afterwards as well, in case creation failed before the hook saw this window.
HWND CWnd::CreateAttached(const std::function<HWND()>& create)
{
    HHOOK hook = SetWindowsHookExW(WH_CBT, &AfxCbtHook, nullptr, GetCurrentThreadId());
    t_wndInit = this;
    HWND hwnd = create();
    t_wndInit = nullptr;
    if (hook)
        UnhookWindowsHookEx(hook);
    return hwnd;
}

// Always adds WS_CHILD and passes the control id where a top-level window would take a menu. The
// rectangle becomes position and size, so {10, 20, 110, 70} is 100 by 50 at (10, 20).
BOOL CWnd::Create(const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* param)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

// FALSE when the object has no window.
BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

// Registers this object for the handle, replacing any earlier object for it; a null handle is
// refused.
BOOL CWnd::Attach(HWND hwnd)
{
    if (!hwnd)
        return FALSE;
    m_hWnd = hwnd;
    t_permanent[hwnd] = this;
    return TRUE;
}

// Removes the map entry only if it is this object's, so detaching an object that another has
// replaced leaves the other registered.
HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd) {
        auto it = t_permanent.find(hwnd);
        if (it != t_permanent.end() && it->second == this)
            t_permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

// Attaches first and then swaps the procedure, so PreSubclassWindow runs with messages already
// coming to this object.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return FALSE;
    m_pfnSuper =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    PreSubclassWindow();
    return TRUE;
}

// FALSE when there is no parent, or when the parent has no child with that id.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    const HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

// The parent offers a control's own notification back to the control's message map, keyed by the
// notification code: the NMHDR code, or the HIWORD of a WM_COMMAND. The handler's return decides,
// and TRUE stops the parent's routing; with no entry the parent goes on routing the message
// itself.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const AFX_MSGMAP_ENTRY* entry = nullptr;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (message == WM_NOTIFY && header)
        entry = FindReflectedEntry(GetMessageMap(), AfxEntryKind::ReflectedNotify, header->code);
    else if (message == WM_COMMAND)
        entry = FindReflectedEntry(GetMessageMap(), AfxEntryKind::ReflectedCommand, HIWORD(wParam));
    if (!entry)
        return FALSE;
    AFX_NOTIFY notify{result, header};
    // The handler gets the control's own id and, for WM_NOTIFY, the header and where to put its
    // result.
    AfxMsgCall call{message, wParam, lParam, static_cast<UINT>(GetDlgCtrlID()), &notify, 0};
    return entry->pfn(this, call);
}

// Undoes SubclassWindow in reverse order: the procedure goes back first, then the map entry is
// removed. The handle is returned.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Finds only objects attached on this thread.
CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    auto it = t_permanent.find(hwnd);
    return it == t_permanent.end() ? nullptr : it->second;
}

// Never null for a non-null handle. A handle with no object gets a plain CWnd wrapper, made once
// and reused until AfxDeleteTempWnds, so a returned pointer must not be kept past that cleanup.
// The wrapper is not in the permanent map, so AfxWndProc never dispatches to it.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd))
        return wnd;
    auto& slot = t_temporary[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;  // a temporary wrapper is not in the permanent map
    }
    return slot.get();
}

// Handles are cleared before the wrappers go, so their destructors find no window.
void AfxDeleteTempWnds()
{
    for (auto& [hwnd, wnd] : t_temporary)
        wnd->m_hWnd = nullptr;
    t_temporary.clear();
}

// Offers the message to each window with an object, from the target up through GetParent, ending
// after stop; the first window that takes it ends the walk. If stop is never reached, the walk
// goes on until GetParent gives no window.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        if (CWnd* wnd = FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        if (hwnd == stop)
            break;
    }
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Tries the message map first; anything it leaves goes to the previous procedure or the system
// default.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

namespace {

// The control an owner-draw message of a parent is about (menus have none), when it has an object.
CWnd* OwnerDrawnControl(HWND parent, UINT message, LPARAM lParam)
{
    // Each of these messages carries its record in lParam; a null record is treated as nothing to
    // reflect.
    if (!lParam)
        return nullptr;
    switch (message) {
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return draw->CtlType != ODT_MENU ? CWnd::FromHandlePermanent(draw->hwndItem) : nullptr;
    }
    case WM_MEASUREITEM: {
        // The record names the control by id only; a list box asks while it is being created.
        const auto* measure = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        return measure->CtlType != ODT_MENU
                   ? CWnd::FromHandlePermanent(::GetDlgItem(parent, static_cast<int>(measure->CtlID)))
                   : nullptr;
    }
    // Compare and delete records name the control by handle directly.
    case WM_COMPAREITEM:
        return CWnd::FromHandlePermanent(reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem);
    case WM_DELETEITEM:
        return CWnd::FromHandlePermanent(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem);
    default:
        return nullptr;
    }
}

}  // namespace

// WM_COMMAND and WM_NOTIFY get their own routing; every other message is looked up in the map.
// Owner-draw messages that the map does not take are reflected to the control they concern. FALSE
// sends the message on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT notifyResult = 0;
        if (!OnNotify(wParam, lParam, &notifyResult))
            return FALSE;
        *result = notifyResult;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message);
    if (!entry) {
        CWnd* control = OwnerDrawnControl(m_hWnd, message, lParam);
        // A control never reflects a message to itself.
        return control && control != this && control->OnChildNotify(message, wParam, lParam, result);
    }
    AfxMsgCall call{message, wParam, lParam, 0, nullptr, 0};
    entry->pfn(this, call);  // the object may be gone now (a handler that destroyed its window)
    *result = call.result;
    return TRUE;
}

// m_pfnSuper is the procedure the window had before it was subclassed, so controls of system
// classes keep their own behaviour.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Replays the message in hand with its original parameters; this is meaningful only inside a
// handler run by AfxWndProc for this window.
LRESULT CWnd::Default()
{
    return DefWindowProc(t_lastSent.message, t_lastSent.wParam, t_lastSent.lParam);
}

// Example: a menu item with id 1001 first asks its update handler and is dropped if disabled;
// otherwise it goes to OnCmdMsg with CN_COMMAND. A button with id 1001 sending BN_CLICKED is first
// offered to the button's reflected entry for BN_CLICKED, then goes to OnCmdMsg with BN_CLICKED as
// the code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        // A menu item or accelerator: a command its update handler disabled is not carried out
        // (an accelerator can fire while the menu item is grayed).
        code = CN_COMMAND;
        // A CCmdUI that only records Enable; check, radio and text calls do nothing here.
        struct CTestCmdUI : CCmdUI {
            BOOL enabled = TRUE;
            void Enable(BOOL on) override
            {
                enabled = on;
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int) override {}
            void SetRadio(BOOL) override {}
            void SetText(const wchar_t*) override {}
        } state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // Returning TRUE marks the disabled command as handled, so it goes no further.
        if (!state.enabled)
            return TRUE;
    } else {
        LRESULT reflected = 0;
        if (CWnd* child = FromHandlePermanent(control);
            child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &reflected))
            return TRUE;
        // A control with id 0 is not routed as a command.
        if (id == 0)
            return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// Offers the notification to the sending control first, then routes it by the sender's id.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || !header->hwndFrom)
        return FALSE;
    if (CWnd* child = FromHandlePermanent(header->hwndFrom);
        child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    AFX_NOTIFY notify{result, header};
    // Packs the notification code, cut to 16 bits, into the low word and WM_NOTIFY into the high
    // word.
    const int code = static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY));
    return OnCmdMsg(static_cast<UINT>(header->idFrom), code, &notify, nullptr);
}

// The children are listed before any of them gets the message, so a handler that adds, removes or
// reorders children does not disturb the walk; children destroyed meanwhile are skipped. With
// onlyPermanent, only children with objects get the message, straight through AfxWndProc rather
// than through the system.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent)
{
    std::vector<HWND> children;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!::IsWindow(child))
            continue;
        if (onlyPermanent) {
            if (FromHandlePermanent(child))
                AfxWndProc(child, message, wParam, lParam);
        } else {
            ::SendMessageW(child, message, wParam, lParam);
        }
        if (deep && ::IsWindow(child) && ::GetTopWindow(child)) {
            // The recursion needs a CWnd for the child: a stack object whose m_hWnd is set
            // directly, never put in the map, and cleared before it is destroyed.
            CWnd temp;
            temp.m_hWnd = child;
            temp.SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
            temp.m_hWnd = nullptr;
        }
    }
}

// length + 1 leaves room for the terminator. The string ends at the count actually copied, which
// can be below the length.
void CWnd::GetWindowText(CString& text) const
{
    const int length = ::GetWindowTextLengthW(m_hWnd);
    wchar_t* buffer = text.GetBuffer(length + 1);
    const int copied = ::GetWindowTextW(m_hWnd, buffer, length + 1);
    text.ReleaseBuffer(copied);
}

// Breadth first, so the match nearest in depth wins. With cls, only children whose objects are of
// that class count; without it, a temporary wrapper will do. The search goes on below a child
// whose id matches but whose class does not.
CWnd* CWnd::GetDescendantWindow(int id, const CRuntimeClass* cls) const
{
    std::vector<HWND> level{m_hWnd};
    while (!level.empty()) {
        std::vector<HWND> next;
        for (HWND parent : level) {
            for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
                if (::GetDlgCtrlID(child) == id) {
                    CWnd* wnd = cls ? FromHandlePermanent(child) : FromHandle(child);
                    if (wnd && (!cls || wnd->IsKindOf(cls)))
                        return wnd;
                }
                next.push_back(child);
            }
        }
        level.swap(next);
    }
    return nullptr;
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* menu)
{
    return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr);
}

// Starts at the parent, so a frame never returns itself; windows without objects are passed over.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND hwnd = ::GetParent(m_hWnd); hwnd; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

// Each child with an id in [first, last] and an object gets WM_SIZEPARENT and takes its part of
// layout.rect; the child with leftOverId gets what remains. For example, in an 800 by 600 client,
// a bar taking 28 pixels at the top and one taking 20 at the bottom leave {0, 28, 800, 580}.
void CWnd::RepositionBars(UINT first, UINT last, UINT leftOverId, UINT flags, RECT* rectParam, const RECT* rectClient,
                          BOOL stretch)
{
    AFX_SIZEPARENTPARAMS layout;
    layout.bStretch = stretch;
    if (rectClient)
        layout.rect = *rectClient;
    else
        GetClientRect(&layout.rect);
    // A query moves nothing: there is no deferral handle, and rectParam receives the remaining
    // rectangle.
    layout.hDWP = flags == reposQuery ? nullptr : ::BeginDeferWindowPos(8);
    HWND leftOver = nullptr;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == leftOverId)
            leftOver = child;
        else if (id >= first && id <= last && FromHandlePermanent(child))
            ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (flags == reposQuery) {
        if (rectParam)
            *rectParam = layout.rect;
        return;
    }
    // reposExtra shrinks the remainder by rectParam's four values, used as margins.
    if (flags == reposExtra && rectParam) {
        layout.rect.left += rectParam->left;
        layout.rect.top += rectParam->top;
        layout.rect.right -= rectParam->right;
        layout.rect.bottom -= rectParam->bottom;
    }
    if (leftOverId && leftOver)
        AfxRepositionWindow(&layout, leftOver, layout.rect);
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

// Climbs only while the window is a child, so a popup is its own top-level parent.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND hwnd = m_hWnd;
    while ((::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) && ::GetParent(hwnd))
        hwnd = ::GetParent(hwnd);
    return FromHandle(hwnd);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    // Centres over the given window, or else over the owner.
    HWND over = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A window that is not on the screen gives no place to centre on.
    if (over && (!::IsWindowVisible(over) || ::IsIconic(over)))
        over = nullptr;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(over ? over : m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    RECT centre = work;
    if (over)
        ::GetWindowRect(over, &centre);
    RECT window;
    GetWindowRect(&window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // The window is centred first, then kept inside the work area. The right and bottom checks
    // come before the left and top ones, so a window larger than the work area shows its top-left
    // corner. Example: a work area from 0 to 1920 and a width of 2000 give x = -80, then 0.
    int x = (centre.left + centre.right - width) / 2;
    int y = (centre.top + centre.bottom - height) / 2;
    if (x + width > work.right)
        x = work.right - width;
    if (x < work.left)
        x = work.left;
    if (y + height > work.bottom)
        y = work.bottom - height;
    if (y < work.top)
        y = work.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Finds the owner for modal UI: the given window or else the main window, climbed to its top-level
// window (reported through top), then that window's last active popup. A message box therefore
// lands over a popup that is already up.
HWND CWnd::GetSafeOwner_(HWND parent, HWND* top)
{
    HWND hwnd = parent;
    if (!hwnd) {
        CWindowedApp* app = AfxGetWindowedApp();
        hwnd = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    }
    while (hwnd && (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
        hwnd = ::GetParent(hwnd);
    if (top)
        *top = hwnd;
    if (hwnd)
        hwnd = ::GetLastActivePopup(hwnd);
    return hwnd;
}

// These base handlers pass the message on with Default, so a derived handler that calls its base
// gets the previous procedure's behaviour with the original parameters.
int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(HDC)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnSetFocus(HWND)
{
    Default();
}

void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}

void CWnd::OnSysColorChange()
{
    Default();
}

void CWnd::OnInitMenuPopup(HMENU, UINT, BOOL)
{
    Default();
}

int CWnd::OnMouseActivate(HWND, UINT, UINT)
{
    return static_cast<int>(Default());
}

// Returns a class name for this instance and these four arguments, registering the class the first
// time. The name is built from the argument values, so equal arguments share one class. The class
// procedure is DefWindowProcW, so windows of these classes get their behaviour from AfxWndProc's
// subclass.
const wchar_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // One registered name per distinct set of arguments, kept for the life of the process.
    static thread_local std::unordered_map<std::wstring, std::unique_ptr<std::wstring>> registered;
    const HINSTANCE instance = AfxGetInstanceHandle();
    CString name;
    name.Format(L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(instance), classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
    // The names are held through unique_ptr, so a returned pointer stays where it is as the map
    // grows.
    auto& slot = registered[name.str()];
    if (slot)
        return slot->c_str();
    WNDCLASSW wc{};
    // A class of that name may already be registered, for example by another thread's map; it is
    // then used as it is.
    if (!GetClassInfoW(instance, name, &wc)) {
        wc.style = classStyle;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = instance;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = name;
        // On failure the slot stays empty, so a later call tries again.
        if (!RegisterClassW(&wc))
            return nullptr;
    }
    slot = std::make_unique<std::wstring>(name.str());
    return slot->c_str();
}

// Invalidates the client area minus each visible child's rectangle, without invalidating the
// children, so only the parent's own surface between them repaints.
void InvalidateAroundChildren(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    CRgn own;
    if (!own.CreateRectRgnIndirect(&client))
        return;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child))
            continue;
        RECT rect{};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        CRgn covered;
        if (covered.CreateRectRgnIndirect(&rect))
            own.CombineRgn(&own, &covered, RGN_DIFF);
    }
    ::RedrawWindow(window, nullptr, own, RDW_INVALIDATE | RDW_NOCHILDREN);
}
