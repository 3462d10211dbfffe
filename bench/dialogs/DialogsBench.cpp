// Two figures of the catalog dialogs, in-process under Wine:
// - the progress dialog's tick (its three status calls, the bar and percentage updates, the
//   repaint they cause): median and 95th percentile of 1,000 ticks, each with new text and
//   progress so that every tick changes the window; then 1,000 ticks of a long task whose
//   progress moves by less than a tenth of a per cent a tick, the text unchanged;
// - Delete Category over 2,000 categories: from DoModal to the first idle moment of its modal
//   loop (the dialog filled, shown and painted), median of 10 openings.
#include "app/dialogs/catalog/DeleteCategoryDlg.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "bench/common/Clock.h"
#include "tests/app/dialogs/EngineFakes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

// The progress dialog, measured from a timer of its own modal loop.
struct TickRun {
    CProgressDlg* dialog = nullptr;
    FakeStatus* status = nullptr;
    std::vector<double> ms;
    std::vector<double> slowMs;
};
TickRun g_tick;

void CALLBACK MeasureTicks(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    for (int i = 0; i < 1000; ++i) {
        g_tick.status->text = L"Importing C:\\Music\\file " + std::to_wstring(i) + L".mp3";
        g_tick.status->progress = static_cast<float>(i) / 1000.0f;
        const double start = bench::NowSeconds();
        g_tick.dialog->Tick();
        UpdateWindow(g_tick.dialog->m_hWnd);
        g_tick.ms.push_back((bench::NowSeconds() - start) * 1000.0);
    }
    for (int i = 0; i < 1000; ++i) {
        g_tick.status->progress = 0.5f + static_cast<float>(i) / 1000000.0f;
        const double start = bench::NowSeconds();
        g_tick.dialog->Tick();
        UpdateWindow(g_tick.dialog->m_hWnd);
        g_tick.slowMs.push_back((bench::NowSeconds() - start) * 1000.0);
    }
    g_tick.status->completion = S_OK;
}

// The owner of Delete Category: the first idle moment of the dialog's modal loop ends a run.
double g_openStart = 0;
double g_openedMs = 0;
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && g_openedMs == 0) {
        g_openedMs = (bench::NowSeconds() - g_openStart) * 1000.0;
        PostMessageW(reinterpret_cast<HWND>(lParam), WM_COMMAND, IDCANCEL, 0);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main()
{
    WNDCLASSW ownerClass{};
    ownerClass.lpfnWndProc = &OwnerProc;
    ownerClass.hInstance = GetModuleHandleW(nullptr);
    ownerClass.lpszClassName = L"DialogsBenchOwner";
    RegisterClassW(&ownerClass);
    HWND ownerWindow = CreateWindowExW(0, L"DialogsBenchOwner", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                       300, nullptr, nullptr, ownerClass.hInstance, nullptr);
    CWnd* owner = CWnd::FromHandle(ownerWindow);

    FakeStatus status;
    CProgressDlg progress(&status, 0, owner);
    g_tick = {&progress, &status, {}, {}};
    SetTimer(nullptr, 0, 300, &MeasureTicks);
    progress.DoModal();
    std::printf("progress tick (3 status calls, bar, percentage, repaint): median %.3f ms, 95th percentile %.3f ms "
                "over %zu ticks (target: median at most 1 ms)\n",
                Median(g_tick.ms), Percentile95(g_tick.ms), g_tick.ms.size());
    std::printf("progress tick, progress moving below 0.1%% a tick: median %.3f ms, 95th percentile %.3f ms over %zu "
                "ticks\n",
                Median(g_tick.slowMs), Percentile95(g_tick.slowMs), g_tick.slowMs.size());

    FakeCategories categories;
    for (int i = 0; i < 2000; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"Category %04d", i);
        categories.names.emplace_back(name);
    }
    std::vector<double> openings;
    for (int run = 0; run < 10; ++run) {
        g_openedMs = 0;
        CDeleteCategoryDlg dialog(&categories, owner);
        g_openStart = bench::NowSeconds();
        dialog.DoModal();
        openings.push_back(g_openedMs);
    }
    std::printf("Delete Category over 2000 categories, open to first idle: median %.1f ms, slowest %.1f ms over %zu "
                "openings (target: at most 200 ms)\n",
                Median(openings), *std::max_element(openings.begin(), openings.end()), openings.size());
    DestroyWindow(ownerWindow);
    return 0;
}
