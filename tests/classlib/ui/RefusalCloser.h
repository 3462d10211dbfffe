// Closes the message box that reports a refused field as it comes up, and keeps its text: data
// exchange shows it inside the modal loop of a dialog or sheet that the test does not run itself.
#pragma once

#include <windows.h>

#include <string>

class CRefusalCloser {
public:
    CRefusalCloser() : m_hook(::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId())) { s_text.clear(); }
    ~CRefusalCloser() { ::UnhookWindowsHookEx(m_hook); }
    CRefusalCloser(const CRefusalCloser&) = delete;
    CRefusalCloser& operator=(const CRefusalCloser&) = delete;

    // The last refusal's text; empty when none came up.
    static const std::wstring& Text() { return s_text; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // The message box is the window with the message static (id 0xFFFF), not the dialog itself.
        const HWND box = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && ::GetDlgItem(box, 0xFFFF)) {
            wchar_t text[256] = L"";
            ::GetDlgItemTextW(box, 0xFFFF, text, 256);
            s_text = text;
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK m_hook;
    static inline std::wstring s_text;
};
