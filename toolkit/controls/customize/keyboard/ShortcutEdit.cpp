/*
 * Captures one key combination in an edit control. WindowProc turns each key press and release
 * into OnKey, which tracks Ctrl, Alt and Shift until the first other key completes the
 * combination. ShowCombination then writes the text. GetShortcut gives the combination only once
 * it is complete. Clear runs on the next key press after completion, on Backspace, and when focus
 * leaves with the combination unfinished.
 */
#include "toolkit/controls/customize/keyboard/ShortcutEdit.h"

#include "toolkit/controls/customize/keyboard/ShortcutManager.h"

BOOL CUVShortcutEdit::GetShortcut(WORD& key, BOOL& ctrl, BOOL& alt, BOOL& shift) const
{
    // On FALSE the output arguments are left untouched.
    if (!m_bComplete)
        return FALSE;
    key = m_key;
    ctrl = m_bCtrl;
    alt = m_bAlt;
    shift = m_bShift;
    return TRUE;
}

void CUVShortcutEdit::Clear()
{
    m_key = 0;
    m_bCtrl = m_bAlt = m_bShift = m_bComplete = FALSE;
    if (GetSafeHwnd())
        SetWindowText(L"");
}

LRESULT CUVShortcutEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Every key is a candidate shortcut, so the dialog keeps none for itself.
        return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // The characters the key made would reach the dialog as mnemonics (Alt+A would press
        // "&Assign"): the key belongs to the combination alone.
        MSG pending;
        // Removes every character message already queued for this window, plain or system, before
        // the key is handled.
        while (PeekMessageW(&pending, m_hWnd, WM_CHAR, WM_DEADCHAR, PM_REMOVE) ||
               PeekMessageW(&pending, m_hWnd, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
        }
        OnKey(static_cast<WORD>(wParam), true);
        return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKey(static_cast<WORD>(wParam), false);
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return 0;  // the text shows the combination, never typed characters
    case WM_KILLFOCUS:
        if (!m_bComplete)
            Clear();
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
        return 0;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// Ctrl down shows "Ctrl+", and K down completes the combination as "Ctrl+K". Releasing Ctrl
// afterwards changes nothing, because modifiers are frozen once complete. Releasing a modifier
// earlier drops it. Backspace only clears, so it can never be the key of a combination.
void CUVShortcutEdit::OnKey(WORD key, bool pressed)
{
    if (pressed && m_bComplete)
        Clear();
    if (pressed && key == VK_BACK) {
        Clear();
        return;
    }
    switch (key) {
    case VK_SHIFT:
        if (!m_bComplete)
            m_bShift = pressed;
        break;
    case VK_CONTROL:
        if (!m_bComplete)
            m_bCtrl = pressed;
        break;
    case VK_MENU:
        if (!m_bComplete)
            m_bAlt = pressed;
        break;
    default:
        if (pressed && !m_bComplete) {
            m_bComplete = TRUE;
            m_key = key;
        }
        break;
    }
    ShowCombination();
}

void CUVShortcutEdit::ShowCombination()
{
    CString text;
    // Modifiers always appear in the order Ctrl, Alt, Shift, whatever order they were pressed in.
    if (m_bCtrl)
        text += L"Ctrl+";
    if (m_bAlt)
        text += L"Alt+";
    if (m_bShift)
        text += L"Shift+";
    if (m_bComplete)
        text += CUVShortcutManager::GetKeyName(m_key);
    CString shown;
    GetWindowText(shown);
    // An unchanged text is not set again, which spares the page a repeated EN_CHANGE.
    if (shown == text)
        return;
    SetWindowText(text);
    const int end = text.GetLength();
    DWORD start = 0;
    DWORD stop = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
    // The caret is moved to the end only when it is not already there.
    if (start != static_cast<DWORD>(end) || stop != static_cast<DWORD>(end)) {
        SendMessage(EM_SETSEL, end, end);
        SendMessage(EM_SCROLLCARET, 0, 0);
    }
}
