// The menu bar's popups, keys and mouse: the tracking loop, the message filter of the menu loop,
// the frame's keys before translation, and the bar's own mouse messages.
#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menubar/MenuBar.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/menus/PopupMenu.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

// Each word is cast to short before widening, so coordinates left of or above the client origin
// stay negative. For example, a low word of 0xFFFE gives x = -2, not 65534.
POINT PointOf(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The system reports itself as Windows 95 or Windows NT 4.0, where hover opening is left out.
bool IsOldSystem()
{
    const OSVERSIONINFOW& os = GetOSVersionInfo();
    const bool win95 = os.dwPlatformId == 1 && os.dwMajorVersion == 4 && os.dwMinorVersion <= 9;
    const bool nt4 = os.dwPlatformId == 2 && os.dwMajorVersion == 4 && os.dwMinorVersion == 0;
    return win95 || nt4;
}

// Whether `key`, with Alt as it is now (Shift and Ctrl are up), is a key of the accelerator table of
// `owner`, the frame.
bool IsAcceleratorOf(const CWnd* owner, WPARAM key, bool altDown)
{
    const auto* frame = dynamic_cast<const CFrameWnd*>(owner);
    if (!frame || !frame->m_hAccelTable)
        return false;
    // With a null buffer the call returns the entry count. The vector is sized from it, with a
    // negative count clamped to zero, and the second call fills it.
    const int count = ::CopyAcceleratorTableW(frame->m_hAccelTable, nullptr, 0);
    std::vector<ACCEL> keys(static_cast<size_t>(std::max(count, 0)));
    ::CopyAcceleratorTableW(frame->m_hAccelTable, keys.data(), count);
    const BYTE modifiers = altDown ? FALT : 0;
    return std::any_of(keys.begin(), keys.end(), [&](const ACCEL& entry) {
        // Only virtual-key entries match, and their Alt, Ctrl and Shift bits must equal
        // `modifiers` exactly. An F5 entry marked FVIRTKEY|FALT matches only while Alt is down,
        // and an entry that needs Shift or Ctrl never matches here.
        return (entry.fVirt & FVIRTKEY) && entry.key == key && (entry.fVirt & (FALT | FCONTROL | FSHIFT)) == modifiers;
    });
}

// The keys that keyboard selection keeps for itself, whatever the frame's table binds to them.
bool IsSelectionKey(WPARAM key)
{
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
    case VK_UP:
    case VK_DOWN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Repaints only on a change, so repeated mouse moves over the same item do not invalidate the bar
// on every message.
void CUVMenuBar::SetHotItem(int index)
{
    if (m_nHotItem == index)
        return;
    m_nHotItem = index;
    Invalidate(FALSE);
}

// Cycles through VisibleItems(TRUE, TRUE) and wraps both ways. Going backward adds count - 1,
// which keeps the modulo non-negative: with 4 entries and the index at position 0, (0 + 3) % 4 =
// 3, the last one. An index not in the list yields the first entry, and an empty list yields -1.
int CUVMenuBar::NextEntry(int index, BOOL forward) const
{
    const std::vector<int> entries = VisibleItems(TRUE, TRUE);
    if (entries.empty())
        return -1;
    const int count = static_cast<int>(entries.size());
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (entries[static_cast<size_t>(i)] == index)
            at = i;
    }
    if (at < 0)
        return entries.front();
    return entries[static_cast<size_t>((at + (forward ? 1 : count - 1)) % count)];
}

// Records the item that TrackPopup's loop opens next, then ends the running popup loop by posting
// WM_CANCELMODE to the frame. TrackPopup reads m_nNextItem after Open returns. A request for the
// item already open is ignored, but -1 always goes through and closes without reopening.
void CUVMenuBar::RequestItem(int index)
{
    if (index == m_nOpenItem && index != -1)
        return;
    m_nNextItem = index;
    if (index >= 0)
        m_dwOpenPressTime = 0;  // the next popup opens by a move, not by a press
    if (CWnd* owner = GetOwnerFrame())
        owner->PostMessage(WM_CANCELMODE);
}

// Each pass marks the item as tracked, pressed, hot and open, and repaints at once. It then opens
// the item with the message-filter hook installed; Open returns when that popup's loop ends, and
// m_nNextItem becomes the next index. A close by Escape leaves the bar in keyboard state on the
// last open item; any other close returns it to idle.
void CUVMenuBar::TrackPopup(int index)
{
    UVMenuState& menuState = GetUVMenuState();
    menuState.menuBarNotTracking = FALSE;
    while (index >= 0 && index < static_cast<int>(m_items.size()) && m_hWnd) {
        m_nTrackedItem = index;
        m_nPressedItem = index;
        m_nNextItem = -1;
        m_bEscape = FALSE;
        m_bLeftMoves = m_bRightMoves = TRUE;
        m_nHotItem = index;
        m_nOpenItem = index;
        m_nState = stateTracking;
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        s_pTrackingBar = this;
        // The hook and the tracking bar are statics. The nesting count lets a nested TrackPopup
        // reuse the installed hook, and only the outermost pass removes it.
        if (s_nHookNesting++ == 0)
            s_hMsgHook = ::SetWindowsHookExW(WH_MSGFILTER, &MsgFilterProc, nullptr, ::GetCurrentThreadId());
        m_items[static_cast<size_t>(index)]->Open();
        if (--s_nHookNesting == 0 && s_hMsgHook) {
            ::UnhookWindowsHookEx(s_hMsgHook);
            s_hMsgHook = nullptr;
        }
        // The window can be destroyed while the popup runs; the loop stops before touching it
        // again.
        if (!m_hWnd)
            break;
        m_nPressedItem = -1;
        index = m_nNextItem;
        if (index < 0) {
            if (m_bEscape) {
                m_nState = stateKeyboard;
                m_nHotItem = m_nOpenItem;
            } else {
                m_nState = stateIdle;
                m_nHotItem = -1;
            }
        }
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    m_nTrackedItem = -1;
    menuState.menuBarNotTracking = TRUE;
    // A hover timer started during tracking must not outlive it.
    StopHoverTimer();
}

void CUVMenuBar::StopHoverTimer()
{
    // The cool menu would otherwise press Enter into whatever menu opens next.
    if (!m_bHoverTimer)
        return;
    // The flag is cleared even when the frame window is already gone, so a later hover can start
    // the timer again.
    m_bHoverTimer = FALSE;
    if (CWnd* owner = GetOwnerFrame(); owner && owner->m_hWnd)
        owner->KillTimer(kHoverTimer);
}

// Maps the entry's rect to the screen, takes a popup position for it, and reads the bar menu's
// item at the entry's position. An item without a submenu posts its command to the frame instead
// of opening anything. For a submenu, the button's screen rect is placed in the shared menu state
// while the popup runs modally, and it is cleared afterwards.
void CUVMenuBar::OpenEntry(CUVMenuBarEntry* entry)
{
    const BOOL horz = IsHorizontal();
    RECT rect = entry->GetRect(horz);
    RECT screen = rect;
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    UINT flags = TPM_VERTICAL;
    TPMPARAMS params{};
    const POINT at = GetPopupPosition(screen, &params, &flags);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    if (!::GetMenuItemInfoW(m_hMenu, static_cast<UINT>(entry->m_nPosition), TRUE, &info))
        return;
    CWnd* owner = GetOwnerFrame();
    if (!owner)
        return;
    if (!info.hSubMenu) {
        owner->PostMessage(WM_COMMAND, info.wID, 0);
        return;
    }
    CUVPopupMenu popup;
    popup.Attach(info.hSubMenu);
    // m_pTrackedPopup points at a local object, so it is valid only until this method returns.
    // OnMenuSelect compares incoming menus with it.
    m_pTrackedPopup = &popup;
    UVMenuState& menuState = GetUVMenuState();
    menuState.dropRect = screen;
    menuState.dropRectPending = TRUE;
    ::RedrawWindow(m_hWnd, &rect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // A popup opened from the keyboard starts with its first item selected, as a Windows menu's.
    if (m_bKeyboardOpen)
        ::PostMessageW(owner->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    popup.TrackPopupMenuEx(flags | TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, owner->m_hWnd, &params.rcExclude, TRUE);
    menuState.dropRectPending = FALSE;
    menuState.dropRect = RECT{};
    popup.Detach();
    m_pTrackedPopup = nullptr;
}

// Does nothing unless m_hWndMaxChild is set. TPM_RETURNCMD returns the chosen command here instead
// of sending it, and the command is posted as WM_SYSCOMMAND to that window if it still exists; 0
// means nothing was chosen.
void CUVMenuBar::OpenSystemMenu(CUVMenuBarIcon* icon)
{
    if (!m_hWndMaxChild)
        return;
    CWnd* owner = GetOwnerFrame();
    HMENU system = ::GetSystemMenu(m_hWndMaxChild, FALSE);
    if (!owner || !system)
        return;
    RECT screen = icon->GetRect(IsHorizontal());
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    UINT flags = TPM_VERTICAL;
    TPMPARAMS params{};
    const POINT at = GetPopupPosition(screen, &params, &flags);
    const UINT command = static_cast<UINT>(::TrackPopupMenuEx(
        system, flags | TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, at.x, at.y, owner->m_hWnd, &params));
    if (command && ::IsWindow(m_hWndMaxChild))
        ::PostMessageW(m_hWndMaxChild, WM_SYSCOMMAND, command, 0);
}

// Only MSGF_MENU messages reach the tracking bar. Returning TRUE swallows the message before the
// menu loop sees it; every other message goes down the hook chain.
LRESULT CALLBACK CUVMenuBar::MsgFilterProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_MENU && s_pTrackingBar && s_pTrackingBar->m_hWnd &&
        s_pTrackingBar->FilterMenuMessage(reinterpret_cast<MSG*>(lParam)))
        return TRUE;
    return ::CallNextHookEx(s_hMsgHook, code, wParam, lParam);
}

BOOL CUVMenuBar::FilterMenuMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_KEYDOWN:
        // Left and Right move to the neighbouring bar item unless OnMenuSelect has cleared the
        // matching flag.
        if (msg->wParam == VK_LEFT && m_bLeftMoves) {
            m_bKeyboardOpen = TRUE;
            RequestItem(NextEntry(m_nOpenItem, FALSE));
            return TRUE;
        }
        if (msg->wParam == VK_RIGHT && m_bRightMoves) {
            m_bKeyboardOpen = TRUE;
            RequestItem(NextEntry(m_nOpenItem, TRUE));
            return TRUE;
        }
        // Escape is only noted, so that TrackPopup returns to keyboard state; the key still
        // reaches the menu, which closes.
        if (msg->wParam == VK_ESCAPE)
            m_bEscape = TRUE;
        return FALSE;
    case WM_MOUSEMOVE: {
        const HWND under = ::WindowFromPoint(msg->pt);
        // Moves over other windows belong to the menu. A move to the same screen point is ignored,
        // so a popup that appears under a still pointer does not switch items.
        if (under && under != m_hWnd)
            return FALSE;
        if (m_bPositionKnown && msg->pt.x == m_ptLast.x && msg->pt.y == m_ptLast.y)
            return FALSE;
        m_bPositionKnown = TRUE;
        m_ptLast = msg->pt;
        POINT client = msg->pt;
        ::ScreenToClient(m_hWnd, &client);
        const int hit = HitTest(client, VisibleItems(TRUE, TRUE));
        if (hit >= 0 && hit != m_nOpenItem) {
            m_bKeyboardOpen = FALSE;
            RequestItem(hit);
        }
        // Resting over the open item starts the frame's hover timer once. Leaving the item stops
        // it.
        if (!IsOldSystem() && !m_hiddenCommands.empty()) {
            CWnd* owner = GetOwnerFrame();
            if (hit >= 0 && hit == m_nOpenItem && !m_bHoverTimer && owner) {
                owner->SetTimer(kHoverTimer, kHoverPeriod);
                m_bHoverTimer = TRUE;
            } else if (hit != m_nOpenItem) {
                StopHoverTimer();
            }
        }
        return FALSE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Only a press on the open item's button is taken. It closes the popup, and a double click
        // also runs the item's DoubleClick. Example: an opening press at 1000 ms and a second
        // press at 1300 ms, with a double-click time of 500, give 300 <= 500, so it counts as a
        // second press.
        if (::WindowFromPoint(msg->pt) != m_hWnd)
            return FALSE;
        POINT client = msg->pt;
        ::ScreenToClient(m_hWnd, &client);
        const int hit = HitTest(client, VisibleItems(TRUE, TRUE));
        if (hit < 0 || hit != m_nOpenItem)
            return FALSE;
        // The second press of a double click lands in the menu loop, which holds the mouse: the
        // system sees no double click there, so the time since the opening press tells.
        const bool secondPress = m_dwOpenPressTime && msg->time - m_dwOpenPressTime <= ::GetDoubleClickTime();
        if (msg->message == WM_LBUTTONDBLCLK || secondPress)
            m_items[static_cast<size_t>(hit)]->DoubleClick();
        RequestItem(-1);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CUVMenuBar::OnMenuSelect(UINT flags, HMENU menu)
{
    if (m_nState != stateTracking)
        return;
    // An item that opens a submenu takes Right for itself; inside a submenu Left goes back to
    // the menu above.
    m_bRightMoves = flags == 0xFFFF || !(flags & MF_POPUP);
    // When WM_MENUSELECT reports a close with 0xFFFF and a null menu, both moves are allowed
    // again.
    m_bLeftMoves = !menu || !m_pTrackedPopup || menu == m_pTrackedPopup->m_hMenu;
}

// Matches case-insensitively, so 'f' finds an item whose mnemonic is 'F'. The first visible item
// that matches opens, and this call returns only after tracking ends.
BOOL CUVMenuBar::OpenByMnemonic(wchar_t key)
{
    for (int index : VisibleItems(TRUE)) {
        wchar_t mnemonic = 0;
        if (m_items[static_cast<size_t>(index)]->GetMnemonic(&mnemonic) &&
            std::towupper(mnemonic) == std::towupper(key)) {
            m_bKeyboardOpen = TRUE;
            TrackPopup(index);
            return TRUE;
        }
    }
    return FALSE;
}

// TRUE means the bar consumed the message and the frame must not translate it. When Shift or Ctrl
// is down, or the bar is hidden, everything is left to the frame. F1 to F12, except F10, are never
// bar keys.
BOOL CUVMenuBar::TranslateFrameMessage(MSG* msg)
{
    const UINT message = msg->message;
    const WPARAM key = msg->wParam;
    const bool keyMessage =
        message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    const bool buttonMessage = message >= WM_LBUTTONDOWN && message <= WM_MOUSEWHEEL;
    // Every message of the frame's thread passes here, forty timer ticks a second while a mix
    // plays; a key-state question is a round trip to the window server under Wine, which the
    // sound threads wait on too. Only keys and buttons concern the bar.
    if (!keyMessage && !buttonMessage)
        return FALSE;
    if (!m_hWnd || !IsWindowVisible() || ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0)
        return FALSE;
    if (keyMessage && key >= VK_F1 && key <= VK_F12 && key != VK_F10)
        return FALSE;
    // Any mouse button hides the mnemonic cues. A press outside the bar also ends keyboard
    // selection.
    if (buttonMessage) {
        if (s_bCues) {
            s_bCues = FALSE;
            Invalidate(FALSE);
        }
        if (msg->hwnd != m_hWnd && m_nState == stateKeyboard) {
            m_nState = stateIdle;
            SetHotItem(-1);
        }
        return FALSE;
    }
    // Bit 29 of lParam is the context code, set while Alt is held. The first such key shows the
    // mnemonic cues.
    if (message == WM_SYSKEYDOWN && (msg->lParam & (1 << 29)) && !s_bCues) {
        s_bCues = TRUE;
        Invalidate(FALSE);
    }
    const bool altDown = ::GetKeyState(VK_MENU) < 0;
    const bool keyDown = message == WM_SYSKEYDOWN || message == WM_KEYDOWN;
    if (keyDown && key != VK_MENU && !(m_nState == stateKeyboard && IsSelectionKey(key)) &&
        IsAcceleratorOf(GetOwnerFrame(), key, altDown)) {
        // A key of the frame's table is the frame's command (F10 bound to Stop stops): the bar
        // neither enters keyboard selection for it nor stays in it.
        m_bToggleKeyAlone = FALSE;
        if (m_nState == stateKeyboard) {
            m_nState = stateIdle;
            SetHotItem(-1);
        }
        return FALSE;
    }
    if (keyDown) {
        // Alt or F10 counts as pressed alone until another key goes down.
        m_bToggleKeyAlone = key == VK_MENU || (key == VK_F10 && !altDown);
        if (key == VK_MENU || key == VK_F10)
            return key == VK_F10;
    }
    if ((message == WM_SYSKEYUP || message == WM_KEYUP) && (key == VK_MENU || key == VK_F10)) {
        if (!m_bToggleKeyAlone)
            return FALSE;
        m_bToggleKeyAlone = FALSE;
        // Toggling from idle enters keyboard state and makes the first visible entry hot if none
        // is. Toggling from keyboard state returns to idle.
        if (m_nState == stateIdle) {
            const std::vector<int> entries = VisibleItems(TRUE);
            m_nState = stateKeyboard;
            s_bCues = TRUE;
            if (m_nHotItem < 0 && !entries.empty())
                m_nHotItem = entries.front();
        } else {
            m_nState = stateIdle;
            m_nHotItem = -1;
        }
        Invalidate(FALSE);
        return TRUE;
    }
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)
        return FALSE;
    if (m_nState == stateKeyboard && message == WM_KEYDOWN) {
        switch (key) {
        case VK_RETURN:
        case VK_SPACE:
        case VK_UP:
        case VK_DOWN:
            if (m_nHotItem >= 0) {
                m_bKeyboardOpen = TRUE;
                TrackPopup(m_nHotItem);
            }
            return TRUE;
        case VK_ESCAPE:
            m_nState = stateIdle;
            SetHotItem(-1);
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
            SetHotItem(NextEntry(m_nHotItem, key == VK_RIGHT));
            return TRUE;
        default:
            break;
        }
    }
    // Letters and digits open the item with that mnemonic when Alt is down, or in keyboard state
    // without Alt. An unmatched key in keyboard state without Alt beeps and is consumed; an
    // unmatched key with Alt goes on to the frame.
    const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    if (!letter || (!altDown && m_nState != stateKeyboard))
        return FALSE;
    if (OpenByMnemonic(static_cast<wchar_t>(key)))
        return TRUE;
    if (m_nState == stateKeyboard && !altDown) {
        ::MessageBeep(0);
        return TRUE;
    }
    return FALSE;
}

// Whenever m_hWndMaxChild is set, the last three items are taken as CUVMenuBarMDIButton objects.
// Each one acts as a push button: a press captures the mouse, the pressed look follows whether the
// pointer is over the button, and the command is posted only on a release over that same button.
BOOL CUVMenuBar::OnMDIButtonMouse(UINT message, POINT point)
{
    m_bPointerSeen = TRUE;
    if (!m_hWndMaxChild)
        return FALSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(m_hWndMaxChild, GWL_STYLE));
    std::vector<int> buttons;
    for (size_t i = m_items.size() - 3; i < m_items.size(); ++i)
        buttons.push_back(static_cast<int>(i));
    const int hit = HitTest(point, buttons);
    // No button reacts without WS_SYSMENU. Minimize also needs WS_MINIMIZEBOX and restore needs
    // WS_MAXIMIZEBOX; any other kind reacts whenever the system menu exists.
    auto reacts = [&](int index) {
        const auto* button = static_cast<const CUVMenuBarMDIButton*>(m_items[static_cast<size_t>(index)].get());
        if (!(style & WS_SYSMENU))
            return false;
        if (button->m_nKind == CUVMenuBarMDIButton::kMinimize)
            return (style & WS_MINIMIZEBOX) != 0;
        if (button->m_nKind == CUVMenuBarMDIButton::kRestore)
            return (style & WS_MAXIMIZEBOX) != 0;
        return true;
    };
    auto command = [&](int index) {
        return static_cast<const CUVMenuBarMDIButton*>(m_items[static_cast<size_t>(index)].get())->m_nCommand;
    };
    switch (message) {
    case WM_LBUTTONDBLCLK:
        if (hit >= 0 && reacts(hit) && command(hit) == SC_CLOSE) {
            ::PostMessageW(m_hWndMaxChild, WM_SYSCOMMAND, SC_CLOSE, 0);
            return TRUE;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (hit < 0 || !reacts(hit))
            return hit >= 0;
        m_nMDIButtonPressed = hit;
        m_nPressedItem = hit;
        m_bOverPressedButton = TRUE;
        ::SetCapture(m_hWnd);
        Invalidate(FALSE);
        return TRUE;
    case WM_MOUSEMOVE:
        if (m_nMDIButtonPressed < 0)
            return FALSE;
        // Repaints only when the pointer crosses the pressed button's edge.
        if ((hit == m_nMDIButtonPressed) != (m_bOverPressedButton != FALSE)) {
            m_bOverPressedButton = hit == m_nMDIButtonPressed;
            Invalidate(FALSE);
        }
        return TRUE;
    case WM_LBUTTONUP: {
        if (m_nMDIButtonPressed < 0)
            return FALSE;
        const int pressed = m_nMDIButtonPressed;
        m_nMDIButtonPressed = -1;
        m_nPressedItem = -1;
        m_bOverPressedButton = FALSE;
        ::ReleaseCapture();
        if (hit == pressed)
            ::PostMessageW(m_hWndMaxChild, WM_SYSCOMMAND, command(pressed), 0);
        Invalidate(FALSE);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

LRESULT CUVMenuBar::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    const POINT point = PointOf(lParam);
    const int hit = HitTest(point, VisibleItems(TRUE, TRUE));
    if (hit >= 0) {
        // m_dwOpenPressTime holds the press time only while TrackPopup runs, so that
        // FilterMenuMessage can recognise the second press of a double click.
        if (!(hit == m_nOpenItem && m_nTrackedItem >= 0)) {
            m_bKeyboardOpen = FALSE;
            m_dwOpenPressTime = static_cast<DWORD>(::GetMessageTime());
            TrackPopup(hit);
            m_dwOpenPressTime = 0;
        }
        return 0;
    }
    if (OnMDIButtonMouse(WM_LBUTTONDOWN, point))
        return 0;
    // A press off every item goes to the control bar's own handling, and afterwards the docking
    // frame's layout is recalculated later.
    const LRESULT result = CControlBar::OnLButtonDown(wParam, lParam);
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
    return result;
}

LRESULT CUVMenuBar::OnLButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    const POINT point = PointOf(lParam);
    const int hit = HitTest(point, VisibleItems(TRUE, TRUE));
    if (hit >= 0) {
        // A double click that reaches the bar on an item that is not open opens it; on the open
        // item it runs DoubleClick.
        if (hit != m_nOpenItem) {
            m_bKeyboardOpen = FALSE;
            TrackPopup(hit);
        } else {
            m_items[static_cast<size_t>(hit)]->DoubleClick();
        }
        return 0;
    }
    if (OnMDIButtonMouse(WM_LBUTTONDBLCLK, point))
        return 0;
    return CControlBar::OnLButtonDblClk(wParam, lParam);
}

LRESULT CUVMenuBar::OnLButtonUp(WPARAM, LPARAM lParam)
{
    if (OnMDIButtonMouse(WM_LBUTTONUP, PointOf(lParam)))
        return 0;
    return Default();
}

LRESULT CUVMenuBar::OnMouseMove(WPARAM, LPARAM lParam)
{
    const POINT point = PointOf(lParam);
    if (OnMDIButtonMouse(WM_MOUSEMOVE, point))
        return 0;
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    switch (m_nState) {
    case stateIdle:
        SetHotItem(HitTest(point, VisibleItems()));
        break;
    case stateKeyboard:
        // A pointer at rest does not take the hot item from the keyboard.
        if (!m_bPositionKnown || screen.x != m_ptLast.x || screen.y != m_ptLast.y) {
            if (m_bPositionKnown)
                SetHotItem(HitTest(point, VisibleItems()));
            m_bPositionKnown = TRUE;
            m_ptLast = screen;
        }
        break;
    case stateTracking:
        // The screen position is kept so that FilterMenuMessage's same-point test compares against
        // the pointer's last known place.
        m_bPositionKnown = TRUE;
        m_ptLast = screen;
        return Default();
    }
    return 0;
}

LRESULT CUVMenuBar::OnSetCursorMessage(WPARAM wParam, LPARAM lParam)
{
    // While m_hWndMaxChild is set, the arrow cursor is forced over visible items; otherwise the
    // base class chooses the cursor.
    if (m_hWndMaxChild) {
        POINT point;
        ::GetCursorPos(&point);
        ::ScreenToClient(m_hWnd, &point);
        if (HitTest(point, VisibleItems()) >= 0) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
            return TRUE;
        }
    }
    return CUVControlBar::OnSetCursor(wParam, lParam);
}
