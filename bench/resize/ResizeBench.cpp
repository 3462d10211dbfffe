// Relayout figure of the resize engine, taken inside one Wine process on Xvfb (tools/bench): a
// visible 640 x 480 popup with a resizing border holds 80 anchored controls, 10 group boxes in a
// 2 x 5 grid, each around 7 controls (push buttons, check boxes, edits, static texts) with
// fractional anchors. The window grows by 8 pixels in width and height per step, 40 steps out and
// 40 back, three times. Timed per step: the steady clock around SetWindowPos (WM_SIZE and the
// engine's deferred moves of every control) and RedrawWindow with RDW_UPDATENOW | RDW_ALLCHILDREN
// (everything the step uncovered or moved repainted before it returns, as the sizing loop would).
// The engine's own Relayout is timed inside WM_SIZE. The same steps are then timed with nothing
// anchored, for the window's own share, and the repaint of every control at a fixed size, for the
// painting's share. Target: median and worst <= 16 ms. No peer: no other program runs this engine.
#include "bench/common/Clock.h"
#include "toolkit/controls/resize/ResizeLayout.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

class CBenchHost : public CWnd {
public:
    CBenchHost() : m_resize(this, UVRS_NOMINIMUM) {}
    CUVResizeLayout m_resize;
    std::vector<double> relayoutTimes;  // the engine's Relayout per WM_SIZE, in milliseconds

protected:
    void OnSize(UINT, int, int)
    {
        Default();
        const double start = bench::NowSeconds();
        m_resize.Relayout();
        relayoutTimes.push_back((bench::NowSeconds() - start) * 1000.0);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBenchHost, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

struct Control {
    const wchar_t* className;
    DWORD style;
    const wchar_t* text;
};

constexpr Control kInner[7] = {
    {L"BUTTON", BS_PUSHBUTTON, L"&Browse..."},     {L"BUTTON", BS_AUTOCHECKBOX, L"&Loop"},
    {L"BUTTON", BS_AUTOCHECKBOX, L"&Fade in"},     {L"EDIT", WS_BORDER | ES_AUTOHSCROLL, L"D:\\Music\\House"},
    {L"EDIT", WS_BORDER | ES_AUTOHSCROLL, L"128"}, {L"STATIC", SS_LEFT, L"Tempo (BPM):"},
    {L"STATIC", SS_LEFT, L"Key: A minor"},
};

HWND MakeChild(HWND parent, const Control& c, int id, int x, int y, int width, int height)
{
    return CreateWindowExW(0, c.className, c.text, WS_CHILD | WS_VISIBLE | c.style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// Prints the figures and returns the median.
double Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms per step over %zu steps "
                "(target: median and worst <= 16 ms)\n",
                what, times[times.size() / 2], times[times.size() * 95 / 100], times.back(), times.size());
    return times[times.size() / 2];
}

// Three rounds of 40 steps out and 40 back; per step the time of the resize with its repaint
// and of the resize alone, in milliseconds.
std::pair<std::vector<double>, std::vector<double>> Steps(HWND window)
{
    std::vector<double> times;
    std::vector<double> layoutTimes;
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i <= 80; ++i) {
            const int k = i <= 40 ? i : 80 - i;
            const double start = bench::NowSeconds();
            ::SetWindowPos(window, nullptr, 0, 0, 640 + 8 * k, 480 + 8 * k, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            const double laidOut = bench::NowSeconds();
            ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            times.push_back((bench::NowSeconds() - start) * 1000.0);
            layoutTimes.push_back((laidOut - start) * 1000.0);
            Pump();
        }
    }
    return {times, layoutTimes};
}

}  // namespace

int main()
{
    CBenchHost host;
    host.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE)),
                  L"bench", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
    host.m_resize.Init();
    int id = 100;
    int controls = 0;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int left = 8 + column * 312;
            const int top = 8 + row * 88;
            const float fx = 0.5f * static_cast<float>(column);
            const float fy = 0.2f * static_cast<float>(row);
            MakeChild(host.m_hWnd, {L"BUTTON", BS_GROUPBOX, L"Deck"}, id, left, top, 304, 84);
            host.m_resize.SetControlAnchor(static_cast<UINT>(id++), nullptr, UVAnchor{fx, fy, fx + 0.5f, fy + 0.2f});
            ++controls;
            for (int i = 0; i < 7; ++i) {
                const int x = left + 8 + (i % 3) * 98;
                const int y = top + 16 + (i / 3) * 22;
                MakeChild(host.m_hWnd, kInner[i], id, x, y, 92, 20);
                const float ax = fx + 0.5f * static_cast<float>(i % 3) / 3;
                const float ay = fy + 0.2f * static_cast<float>(i / 3) / 3;
                host.m_resize.SetControlAnchor(static_cast<UINT>(id++), nullptr, UVAnchor{ax, ay, ax + 0.5f / 3, ay});
                ++controls;
            }
        }
    }
    host.UpdateWindow();
    Pump();
    std::printf("how taken: steady clock around SetWindowPos (relayout of %d anchored controls) and "
                "RedrawWindow(RDW_UPDATENOW | RDW_ALLCHILDREN) per 8-pixel step, in-process under Wine on Xvfb\n",
                controls);
    const auto [times, layoutTimes] = Steps(host.m_hWnd);
    Report("resize relayout with repaint", times);
    Report("of which the window's resize with the relayout (SetWindowPos)", layoutTimes);
    const double moving = Report("of which the engine's Relayout (the controls' moves)", host.relayoutTimes);
    // Every control and the window repainted at a fixed size: what the painting alone costs.
    std::vector<double> paintTimes;
    for (int i = 0; i < 240; ++i) {
        const double start = bench::NowSeconds();
        ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        paintTimes.push_back((bench::NowSeconds() - start) * 1000.0);
        Pump();
    }
    const double painting = Report("repaint of the window and every control, unmoved", paintTimes);
    // The same steps with nothing anchored: what the window's own resize and repaint cost here.
    host.m_resize.Clear();
    const double window = Report("the window alone, controls unmoved, with repaint", Steps(host.m_hWnd).first);
    // Each part is the platform's work: the engine only asks for one deferred positioning.
    std::printf("where a step goes (medians): the window's own resize and repaint %.1f ms, the moves of %d "
                "controls %.1f ms (%.2f ms a control: under Wine one server round trip and the control's own "
                "messages each), the repaint of every control %.1f ms\n",
                window, controls, moving, moving / controls, painting);
    host.DestroyWindow();
    return 0;
}
