// Real input for the controls' tests: steps run one by one from a thread timer, so that they also
// run inside a modal loop (a popup menu, a header's divider drag) that the input before them
// started; what a menu shows is read from its window while it is open.
#pragma once

#include "tests/classlib/ui/BarInput.h"

#include <windows.h>

#include <functional>
#include <vector>

using InputStep = std::function<void()>;

namespace controlinput {
inline std::vector<InputStep>* g_steps = nullptr;
inline size_t g_next = 0;
}  // namespace controlinput

// The newest visible popup-menu window, or null.
inline HWND OpenPopupMenu()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            if (lstrcmpW(name, L"#32768") == 0 && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(param) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

inline HMENU OpenMenuHandle()
{
    HWND popup = OpenPopupMenu();
    return popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
}

// Runs `start` (which may enter a modal loop), then `steps`, one every `stepMs`, pumping until all
// have run; a menu still open after the last step is closed.
inline void RunWithSteps(const std::function<void()>& start, std::vector<InputStep> steps, UINT stepMs = 80)
{
    controlinput::g_steps = &steps;
    controlinput::g_next = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, stepMs, [](HWND, UINT, UINT_PTR, DWORD) {
        auto* pending = controlinput::g_steps;
        if (!pending)
            return;
        if (controlinput::g_next < pending->size()) {
            (*pending)[controlinput::g_next++]();
        } else if (OpenPopupMenu()) {
            EndMenu();
        }
    });
    start();
    const DWORD until = GetTickCount() + 10000;
    while (controlinput::g_next < steps.size() && GetTickCount() < until)
        PumpInput(20);
    PumpInput(2 * stepMs);
    if (OpenPopupMenu()) {
        EndMenu();
        PumpInput(100);
    }
    KillTimer(nullptr, timer);
    controlinput::g_steps = nullptr;
}

inline void PostKeyPress(UINT key)
{
    HWND to = OpenPopupMenu();
    PostMessageW(to ? to : GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(to ? to : GetFocus(), WM_KEYUP, key, 0xC0000001);
}

// Pumps until `done` holds; false when `ms` milliseconds passed first.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 2000)
{
    return PumpInputUntil(done, ms);
}

inline bool CursorIsArrow()
{
    CURSORINFO info{};
    info.cbSize = sizeof(info);
    return GetCursorInfo(&info) && info.hCursor == LoadCursorW(nullptr, IDC_ARROW);
}
