// A resize of the main frame in this process, in the 40-pixel steps of a person's drag: each shown
// pane is sized once a step (a second size lays it out and paints it again for nothing), and the
// panes keep their proportions exactly as the frame reckons them (the upper row's share of the
// rows, the catalog's of the lower row's width, truncated); the frame, whose splitters and dock
// bars repaint only what a step changed, shows after each step what a whole repaint shows.
#include "app/playlistview/PlayListView.h"
#include "classlib/ui/View.h"
#include "tests/app/InProcessFrame.h"
#include "tests/app/look/Pixels.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::map<HWND, int> g_sizes;
std::map<HWND, WNDPROC> g_procedures;

LRESULT CALLBACK CountingSizes(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE)
        ++g_sizes[hwnd];
    return CallWindowProcW(g_procedures[hwnd], hwnd, message, wParam, lParam);
}

BOOL CALLBACK CollectView(HWND hwnd, LPARAM views)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CView)) && IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(views)->push_back(hwnd);
    return TRUE;
}

RECT RectIn(HWND window, HWND parent)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// The screen's pixels of a window, as shown.
std::vector<COLORREF> ScreenPixels(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    looktest::PixelTarget shown(rect.right - rect.left, rect.bottom - rect.top, [](int, int) { return 0; });
    HDC screen = GetDC(nullptr);
    BitBlt(shown.DC(), 0, 0, shown.Width(), shown.Height(), screen, rect.left, rect.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            pixels.push_back(shown.Pixel(x, y));
    return pixels;
}

class FrameResize : public InProcessFrame {
protected:
    void SetUp() override { OpenFrame(RUNTIME_CLASS(CPlayListView)); }
    void TearDown() override
    {
        for (const auto& [hwnd, procedure] : g_procedures)
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
        g_procedures.clear();
        g_sizes.clear();
        CloseFrame();
    }
    // The frame shown at 900 x 650, settled; its visible views.
    std::vector<HWND> ShowViews()
    {
        ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 900, 650, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(frame->m_hWnd, SW_SHOWNA);
        PumpMessagesFor(300);
        std::vector<HWND> views;
        EnumChildWindows(frame->m_hWnd, CollectView, reinterpret_cast<LPARAM>(&views));
        return views;
    }
};

// The panes' sizes as the frame measures them: the rows' heights (the upper and lower splitters'),
// the catalog's width and the lower row's width inside its splitter's edges.
struct Sizes {
    int upper = 0, lower = 0, catalog = 0, lowerWidth = 0;
};

}  // namespace

TEST_F(FrameResize, EachStepSizesEveryPaneOnceAtItsShare)
{
    const std::vector<HWND> views = ShowViews();
    HWND catalog = nullptr, timeline = nullptr;
    for (const HWND view : views) {
        const CWnd* wnd = CWnd::FromHandlePermanent(view);
        if (wnd->GetRuntimeClass()->m_lpszClassName == std::string("CCatalogView"))
            catalog = view;
        if (wnd->GetRuntimeClass()->m_lpszClassName == std::string("CTimelineView"))
            timeline = view;
    }
    ASSERT_TRUE(catalog && timeline) << views.size() << " views shown";
    const HWND upperSplitter = GetParent(catalog);
    const HWND lowerSplitter = GetParent(timeline);
    const auto measure = [&] {
        Sizes sizes;
        sizes.upper = Height(RectIn(upperSplitter, GetParent(upperSplitter)));
        sizes.lower = Height(RectIn(lowerSplitter, GetParent(lowerSplitter)));
        sizes.catalog = Width(RectIn(catalog, upperSplitter));
        RECT client{};
        GetClientRect(lowerSplitter, &client);
        sizes.lowerWidth = client.right - 2 * RectIn(timeline, lowerSplitter).left;
        return sizes;
    };
    for (const HWND view : views)
        g_procedures[view] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingSizes)));
    for (const int step : {40, 40, 40, -40, -40, -40}) {
        const Sizes before = measure();
        RECT now{};
        ::GetWindowRect(frame->m_hWnd, &now);
        g_sizes.clear();
        ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, Width(now) + step, Height(now) + step,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const Sizes after = measure();
        for (const HWND view : views)
            EXPECT_EQ(g_sizes[view], 1) << CWnd::FromHandlePermanent(view)->GetRuntimeClass()->m_lpszClassName
                                        << " sized in the step of " << step;
        // The frame keeps each proportion in ten-thousandths of its row, so a pane lies within a
        // pixel of the share it had before the step.
        const int rows = after.upper + after.lower;
        EXPECT_NEAR(after.upper, rows * before.upper / (before.upper + before.lower), 1) << "step of " << step;
        EXPECT_NEAR(after.catalog, after.lowerWidth * before.catalog / before.lowerWidth, 1) << "step of " << step;
    }
}

// A step repaints only what changed size or was uncovered: the splitters and the dock bars
// invalidate only what they paint themselves, not their panes and bars. What the screen shows after
// each step must still be what a whole repaint of the frame shows. The timeline's edit cursor
// blinks on a timer of its own, so its client is left out of the comparison (its frame and
// scroll bar are compared).
TEST_F(FrameResize, FrameShowsAfterEachStepWhatAWholeRepaintShows)
{
    const std::vector<HWND> views = ShowViews();
    HWND timeline = nullptr;
    for (const HWND view : views) {
        if (CWnd::FromHandlePermanent(view)->GetRuntimeClass()->m_lpszClassName == std::string("CTimelineView"))
            timeline = view;
    }
    ASSERT_TRUE(timeline);
    const auto shown = [&] {
        std::vector<COLORREF> pixels = ScreenPixels(frame->m_hWnd);
        RECT whole{};
        GetWindowRect(frame->m_hWnd, &whole);
        RECT out{};
        GetClientRect(timeline, &out);
        MapWindowPoints(timeline, nullptr, reinterpret_cast<POINT*>(&out), 2);
        const int width = Width(whole);
        for (int y = out.top - whole.top; y < out.bottom - whole.top; ++y)
            for (int x = out.left - whole.left; x < out.right - whole.left; ++x)
                pixels[static_cast<size_t>(y) * width + x] = 0;
        return pixels;
    };
    for (const int step : {40, 40, -40, -40, -40}) {
        RECT now{};
        ::GetWindowRect(frame->m_hWnd, &now);
        ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, Width(now) + step, Height(now) + step,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessagesFor(200);
        const std::vector<COLORREF> stepped = shown();
        ::RedrawWindow(frame->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessagesFor(200);
        const std::vector<COLORREF> whole = shown();
        size_t differ = 0, first = 0;
        for (size_t i = whole.size(); i-- > 0;) {
            if (whole[i] != stepped[i])
                ++differ, first = i;
        }
        const int width = Width(now) + step;
        EXPECT_EQ(differ, 0u) << "pixels unlike a whole repaint after the step of " << step << ", the first at x "
                              << first % width << ", y " << first / width;
    }
}
