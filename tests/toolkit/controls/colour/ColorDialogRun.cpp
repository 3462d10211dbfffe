/*
 * Drives a modal colour sheet from a test. RunWhenTheSheetShows stores the steps and starts a
 * thread timer firing every 50 ms. On each tick the timer looks for a visible window of this
 * thread that has a property-sheet tab control. The first tick that finds one kills the timer and
 * hands that sheet to the steps. Pump, Text, ActivePage and SelectPage are the helpers those steps
 * call.
 */
#include "tests/toolkit/controls/colour/ColorDialogRun.h"

#include "toolkit/bars/look/UVColors.h"

#include <commctrl.h>

namespace {

// Runs `steps` from a timer once the sheet is up; the last step ends the dialog.
std::function<void(HWND)> g_steps;

HWND FindSheet()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM out) {
            if (IsWindowVisible(wnd) && PropSheet_GetTabControl(wnd)) {
                *reinterpret_cast<HWND*>(out) = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK RunSteps(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND sheet = FindSheet();
    if (!sheet)
        return;
    KillTimer(nullptr, id);
    // The steps are moved out of g_steps before they run, so a step that arms RunWhenTheSheetShows
    // again cannot overwrite the function while it is executing.
    auto steps = std::move(g_steps);
    steps(sheet);
}

}  // namespace

void RunWhenTheSheetShows(std::function<void(HWND)> steps)
{
    g_steps = std::move(steps);
    SetTimer(nullptr, 0, 50, RunSteps);
}

INT_PTR RunDialog(CUVColorDialog& dialog, std::function<void(HWND)> steps)
{
    RunWhenTheSheetShows(std::move(steps));
    return dialog.DoModal();
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::wstring Text(HWND wnd)
{
    wchar_t text[64] = {};
    GetWindowTextW(wnd, text, 64);
    return text;
}

HWND ActivePage(HWND sheet)
{
    return PropSheet_GetCurrentPageHwnd(sheet);
}

void SelectPage(HWND sheet, int index)
{
    PropSheet_SetCurSel(sheet, nullptr, index);
    Pump();
}

Owner::Owner()
{
    RefreshUVColors();
}
