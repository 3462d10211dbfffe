// Button-drag figure, taken inside one Wine process on Xvfb (tools/bench): a visible 1100 x 600
// frame with 8 toolbars of 30 buttons each (two rows of four), in customise mode, so that every
// bar is a drop target. The customise session's RunButtonDrag runs from the first bar with a
// command's descriptor as its data; a thread timer started before it feeds the drag loop: it posts
// a WM_MOUSEMOVE to the next point (left button down) followed by a marker message, 400 moves in
// all, snaking across every bar and the gaps between them. The drag loop dispatches its pending
// paints before each message it takes, so the time between two markers is one move handled: the
// hit test over the 8 targets, the enter, drag-over or leave with the insertion mark moved, the
// cursor set, and the bars repainted. Target: worst at most 16 ms. No peer: no other program runs
// this drag.
#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/docking/DockBar.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/customize/CommandDescriptor.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kBars = 8;
constexpr int kButtons = 30;
constexpr int kMoves = 400;
constexpr UINT kMarker = WM_APP + 7;

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

struct Run {
    HWND source = nullptr;
    HWND markerWindow = nullptr;
    std::vector<POINT> path;  // screen points
    size_t next = 0;
    std::vector<double> stamps;
    int overBars = 0;  // moves after which a bar was the drop target (the cursor is not the no-drop one)
};
Run g_run;

// Posts the next move and its marker; the last marker ends the drag.
void PostNextMove()
{
    if (g_run.next >= g_run.path.size()) {
        PostMessageW(g_run.source, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    POINT client = g_run.path[g_run.next++];
    ScreenToClient(g_run.source, &client);
    PostMessageW(g_run.source, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(g_run.markerWindow, kMarker, 0, 0);
}

LRESULT CALLBACK MarkerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMarker) {
        g_run.stamps.push_back(Now());
        if (GetCursor() != uvAfxData.m_cursors[3])
            ++g_run.overBars;
        PostNextMove();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main()
{
    auto* frame = new CUVFrameWnd;
    frame->Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 1100, 600}, nullptr, nullptr,
                  0, nullptr);
    frame->EnableDockingEx(CBRS_ALIGN_ANY, UVDB_KEEP_BAR_BORDERS);
    std::vector<std::unique_ptr<CUVToolBar>> bars;
    std::vector<UINT> ids;
    for (int i = 0; i < kButtons; ++i)
        ids.push_back(i % 8 == 7 ? 0 : 101 + static_cast<UINT>(i % 4));
    for (int b = 0; b < kBars; ++b) {
        auto bar = std::make_unique<CUVToolBar>();
        bar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, RECT{0, 0, 0, 0},
                      0xE881 + static_cast<UINT>(b));
        bar->LoadToolBar(320);
        bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
        bar->SetCustomizable(TRUE);
        bar->EnableDocking(CBRS_ALIGN_ANY);
        if (b % 2 == 0) {
            frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
        } else {
            frame->RecalcLayout();
            frame->DockControlBarLeftOf(bar.get(), bars.back().get());
        }
        bars.push_back(std::move(bar));
    }
    frame->RecalcLayout();
    frame->UpdateWindow();
    Pump();

    CUVCustomizeSession* session = CUVCustomizeSession::GetInstance();
    session->SetCustomizeMode(TRUE);
    Pump();

    // A path that snakes across every bar's row and the gaps between, 400 points.
    RECT area{};
    for (const auto& bar : bars) {
        RECT rect;
        bar->GetWindowRect(&rect);
        UnionRect(&area, &area, &rect);
    }
    const int rows = 8;
    const int perRow = kMoves / rows;
    for (int r = 0; r < rows; ++r) {
        const int y = area.top + 3 + (area.bottom - area.top - 6) * r / (rows - 1);
        for (int i = 0; i < perRow; ++i) {
            const int k = (r % 2 == 0) ? i : perRow - 1 - i;
            g_run.path.push_back(POINT{area.left + 4 + (area.right - area.left - 8) * k / (perRow - 1), y});
        }
    }

    WNDCLASSW wc{};
    wc.lpfnWndProc = MarkerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchMarker";
    RegisterClassW(&wc);
    g_run.markerWindow =
        CreateWindowW(L"BenchMarker", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    g_run.source = bars[0]->m_hWnd;
    CUVCommandDescriptor dragged;
    dragged.command = 102;
    dragged.text = L"Two";
    SetCursorPos(g_run.path[0].x, g_run.path[0].y);
    PostNextMove();
    const double start = Now();
    session->RunButtonDrag(g_run.source, TRUE, &dragged);
    const double total = Now() - start;
    session->SetCustomizeMode(FALSE);

    std::vector<double> times;
    for (size_t i = 1; i < g_run.stamps.size(); ++i)
        times.push_back(g_run.stamps[i] - g_run.stamps[i - 1]);
    std::printf("how taken: steady clock between markers posted after each WM_MOUSEMOVE inside RunButtonDrag's loop "
                "(pending paints dispatched first); %d toolbars of %d buttons in customise mode\n",
                kBars, kButtons);
    if (times.size() < 10) {
        std::printf("button drag: the drag ended after %zu moves\n", times.size());
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("button drag: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms per move over %zu moves "
                "(%d over a bar), %.0f ms in all (target: worst <= 16 ms)\n",
                times[times.size() / 2], times[times.size() * 95 / 100], times.back(), times.size(), g_run.overBars,
                total);
    for (auto& bar : bars)
        bar->SetCustomizable(FALSE);
    bars.clear();
    frame->DestroyWindow();
    return 0;
}
