// Colour dialog figures, taken inside one Wine process on Xvfb (tools/bench), ten rounds: the time
// from the call of CUVColorDialog::DoModal until the standard page's honeycomb has painted, and the
// time from a click on the "Custom" tab (a button down and up posted to the tab control) until
// the custom page's spectrum has painted. Timed with the performance counter from a hook on the
// thread's message queue; target at most 150 ms each (median and worst).
// No peer: nothing else on this machine draws these pages.
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/colour/ColorDialog.h"
#include "toolkit/controls/res/ColourIds.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 10;
constexpr double kTargetMs = 150.0;

LARGE_INTEGER g_frequency;
LARGE_INTEGER g_start;
LARGE_INTEGER g_tabClick;
double g_firstPageMs = 0;
double g_customPageMs = 0;
bool g_firstSeen = false;
bool g_customSeen = false;

double MsSince(const LARGE_INTEGER& from)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(g_frequency.QuadPart);
}

HWND SheetOf(HWND control)
{
    HWND page = GetParent(control);
    return page ? GetParent(page) : nullptr;
}

// A paint is over when the message posted as it began comes out of the queue: posted messages go
// before the next paint.
constexpr WPARAM kHoneycombPainted = 0xC0100;
constexpr WPARAM kSpectrumPainted = 0xC0101;

LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        if (msg->message == WM_PAINT) {
            const int id = GetDlgCtrlID(msg->hwnd);
            if (id == IDC_UV_HONEYCOMB && !g_firstSeen)
                PostMessageW(msg->hwnd, WM_NULL, kHoneycombPainted, 0);
            else if (id == IDC_UV_SPECTRUM && g_firstSeen && !g_customSeen)
                PostMessageW(msg->hwnd, WM_NULL, kSpectrumPainted, 0);
        } else if (msg->message == WM_NULL && msg->wParam == kHoneycombPainted && !g_firstSeen) {
            g_firstSeen = true;
            g_firstPageMs = MsSince(g_start);
            HWND tab = PropSheet_GetTabControl(SheetOf(msg->hwnd));
            RECT item{};
            TabCtrl_GetItemRect(tab, 1, &item);
            const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            QueryPerformanceCounter(&g_tabClick);
            PostMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(tab, WM_LBUTTONUP, 0, at);
        } else if (msg->message == WM_NULL && msg->wParam == kSpectrumPainted && !g_customSeen) {
            g_customSeen = true;
            g_customPageMs = MsSince(g_tabClick);
            PostMessageW(SheetOf(msg->hwnd), WM_COMMAND, IDCANCEL, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Print(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    std::printf("%s: median %.1f ms, worst %.1f ms (target <= %.0f ms: %s)\n", what, median, worst, kTargetMs,
                worst <= kTargetMs ? "met" : "missed");
}

}  // namespace

int main()
{
    RefreshUVColors();
    QueryPerformanceFrequency(&g_frequency);
    CWnd owner;
    owner.CreateEx(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr);
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, OnGetMessage, nullptr, GetCurrentThreadId());
    std::vector<double> first;
    std::vector<double> custom;
    for (int round = 0; round < kRounds; ++round) {
        g_firstSeen = g_customSeen = false;
        CUVColorDialog dialog(RGB(40, 160, 220), CUVColorDialog::styleHexLabel, &owner);
        QueryPerformanceCounter(&g_start);
        dialog.DoModal();
        if (!g_firstSeen || !g_customSeen) {
            std::printf("round %d: a page never painted\n", round);
            return 1;
        }
        first.push_back(g_firstPageMs);
        custom.push_back(g_customPageMs);
    }
    UnhookWindowsHookEx(hook);
    owner.DestroyWindow();
    std::printf("colour dialog, %d rounds, in-process under Wine on Xvfb:\n", kRounds);
    Print("  DoModal to the standard page painted", first);
    Print("  tab click to the custom page painted", custom);
    return 0;
}
