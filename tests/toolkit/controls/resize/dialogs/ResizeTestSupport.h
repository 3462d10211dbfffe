// What the resizable dialog and sheet tests share: an application object whose profile lives
// under a key of this run's own (deleted afterwards), message pumping with a deadline, and a
// drag of the size grip by real mouse input.
#pragma once

#include "classlib/core/WinApp.h"
#include "tests/support/DragInput.h"
#include "toolkit/controls/resize/ResizeLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace resize_test {

inline constexpr wchar_t kAppName[] = L"Resize Test App";
inline constexpr UINT WM_RUN_SCRIPT = WM_APP + 30;

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_key = L"Carrowfold Resize Test " + std::to_wstring(GetCurrentProcessId());
        m_app.SetRegistryKey(m_key.c_str());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + m_key).c_str()); }

    // The section's key below HKEY_CURRENT_USER.
    std::wstring SectionKey(const wchar_t* section) const
    {
        return L"Software\\" + m_key + L"\\" + kAppName + L"\\" + section;
    }
    void WriteRaw(const wchar_t* section, const void* data, DWORD bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, L"WindowPlacement", 0, REG_BINARY, static_cast<const BYTE*>(data), bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void DeleteRaw(const wchar_t* section) { RegDeleteTreeW(HKEY_CURRENT_USER, SectionKey(section).c_str()); }

    CWinApp m_app{kAppName};
    std::wstring m_key;
};

inline void PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000)
{
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < timeoutMs) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

// Presses the left button on the window's size grip, moves the mouse by (dx, dy) in ten steps
// and lets go. The system's sizing loop runs inside this thread's pumping.
inline void DragGrip(HWND window, int dx, int dy)
{
    RECT grip{};
    ::GetWindowRect(::GetDlgItem(window, static_cast<int>(kUVSizeGripId)), &grip);
    const POINT from{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2};
    // A modal dialog is shown once its loop is idle; the press must find it on the screen.
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    fixtures::SendMouse(0, from.x, from.y);
    PumpUntil([] { return false; }, 50);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
    std::atomic<bool> released{false};
    std::thread mover([&] {
        for (int step = 1; step <= 10; ++step) {
            Sleep(30);
            fixtures::SendMouse(0, from.x + dx * step / 10, from.y + dy * step / 10);
        }
        Sleep(100);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, from.x + dx, from.y + dy);
        released = true;
    });
    PumpUntil([&] { return released.load(); }, 5000);
    mover.join();
    PumpUntil([] { return false; }, 100);
}

inline SIZE SizeOf(const RECT& rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

inline std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The control's rectangle in its parent's client coordinates.
inline RECT ChildRect(HWND parent, int id)
{
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(parent, id), &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace resize_test
