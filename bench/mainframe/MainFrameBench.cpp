// Main frame figures, taken under Wine on Xvfb (tools/bench), timed with the performance counter.
//
// In this process, the program's CMainFrame (menu bar, five toolbars, status bar, three splitters
// and four views) over a document whose engine only answers the mix manager's performance query:
// - its layout on WM_SIZE (its OnSize: the bars laid out, the splitters keeping their proportions)
//   in a resize in 8-pixel steps from 1000 x 700 down to 600 x 400 and back, three rounds, each
//   resize's best round judged (bench/common/LayoutFigures.h), target: worst at most 16 ms; the
//   whole SetWindowPos beside it (the window system's work included; painting follows later and
//   is not counted);
// - the code-17 swap: UpdatePlayBars as a performance starts and as it ends (the bars shown and
//   hidden and the frame laid out), 50 of each in three rounds, target: worst at most 16 ms.
// Then the real program from the bench's folder (real engine, a fresh profile, no welcome dialog):
// from the start of its process to its frame shown (target 1.5 s), and from WM_CLOSE, sent once the
// program has handled everything before it, to the exit of its process (target 1 s), five runs each.
// The program runs as the tests run it (tests/app/ProgramRun): its windows left to no window
// manager, so the close is the program's own, without the wait of up to 2 s that Wine spends on a
// display without a manager (Xvfb runs none) for each window it would hand to one. Beside it, that
// wait, timed on a bare captioned window of this process, which Wine leaves to the manager: what the
// close would cost here on top with the program's windows managed.
#include "app/document/BrennockDoc.h"
#include "app/frame/MainFrame.h"
#include "app/playlistview/PlayListView.h"
#include "app/startup/SplashWindow.h"
#include "app/resource.h"
#include "bench/common/LayoutFigures.h"
#include "classlib/ui/DocTemplate.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/double/MixManagerDouble.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr int kSteps = 100;
constexpr int kSwaps = 50;
constexpr int kRuns = 5;

class CPerformanceMix : public MixManagerDouble {
public:
    BOOL performing = FALSE;
    BOOL STDMETHODCALLTYPE IsPerformanceRunning() override { return performing; }
};

// An engine that answers the mix manager and nothing else; it lives as long as the bench.
class CBenchEngine : public IBrennock {
public:
    CPerformanceMix mix;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IBrennock))
            *out = static_cast<IBrennock*>(this);
        else if (IsEqualIID(iid, IID_IMixManager))
            *out = static_cast<IMixManager*>(&mix);
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Initialize(HWND, IUnknown*, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Shutdown() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LoadPlaylist(BSTR, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SavePlaylist(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NewMix() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PostUiUpdate(int, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetFileMapperCallback(IUnknown*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ClearFileMapperCallback() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CreateCatDisplayItemMgr(ICatDisplayItemMgr**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInitValues(DWORD*, DWORD*) override { return E_NOTIMPL; }
};

CBenchEngine g_engine;

// The main frame with a clock around its own work on WM_SIZE (its bars' layout and the splitters
// keeping their proportions), apart from what the window system does for the resize.
class CTimedMainFrame : public CMainFrame {
public:
    double spent = 0;

protected:
    void OnSize(UINT type, int cx, int cy)
    {
        const double start = bench::NowMs();
        CMainFrame::OnSize(type, cx, cy);
        spent += bench::NowMs() - start;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimedMainFrame, CMainFrame)
ON_WM_SIZE()
END_MESSAGE_MAP()

class CBenchDoc : public CBrennockDoc {
public:
    CBenchDoc()
    {
        m_pEngine = ComPtr<IBrennock>::copy(&g_engine);
        m_bEngineReady = TRUE;
    }
};

void TimeFrame()
{
    g_bShowSplash = FALSE;
    auto* doc = new CBenchDoc;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPlayListView);
    context.m_pCurrentDoc = doc;
    auto* frame = new CTimedMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        std::printf("bench_mainframe: the frame was not created\n");
        return;
    }
    frame->InitialUpdateFrame(doc, FALSE);
    ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 1000, 700, SWP_NOZORDER | SWP_SHOWWINDOW);
    bench::Pump();
    std::printf("the main frame in this process (one-minute load average %.1f on %lu processors):\n",
                bench::MachineLoad(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));

    std::vector<std::vector<double>> layouts(kRounds), resizes(kRounds);
    for (int round = 0; round < kRounds; ++round) {
        for (int step = 0; step <= kSteps; ++step) {
            const int k = step <= kSteps / 2 ? step : kSteps - step;
            frame->spent = 0;
            const double start = bench::NowMs();
            ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 1000 - 8 * k, 700 - 6 * k,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            resizes[round].push_back(bench::NowMs() - start);
            layouts[round].push_back(frame->spent);
            bench::Pump();
        }
    }
    bench::PrintRounds("the frame's layout on WM_SIZE, 101 resizes x 3 rounds", layouts, 16.0);
    bench::PrintRounds("the whole SetWindowPos (the window system's work included)", resizes, 0);

    std::vector<std::vector<double>> starts(kRounds), ends(kRounds);
    for (int round = 0; round < kRounds; ++round) {
        for (int swap = 0; swap < kSwaps; ++swap) {
            for (BOOL performing : {TRUE, FALSE}) {
                g_engine.mix.performing = performing;
                const double start = bench::NowMs();
                frame->UpdatePlayBars();
                (performing ? starts : ends)[round].push_back(bench::NowMs() - start);
                bench::Pump();
            }
        }
    }
    bench::PrintRounds("code 17 as a performance starts (Performing and Previewing for Play Control), 50 x 3 rounds",
                       starts, 16.0);
    bench::PrintRounds("code 17 as it ends (Play Control back), 50 x 3 rounds", ends, 16.0);
    frame->DestroyWindow();
    bench::Pump();
}

// DestroyWindow of a shown, captioned top-level window that does nothing of its own, five times.
std::vector<double> TimeBareWindowDestroy()
{
    std::vector<double> spent;
    for (int run = 0; run < kRuns; ++run) {
        const HWND window = CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                            nullptr, nullptr, nullptr, nullptr);
        if (!window)
            break;
        bench::Pump();
        const double start = bench::NowMs();
        DestroyWindow(window);
        spent.push_back(bench::NowMs() - start);
    }
    return spent;
}

void TimeProgram()
{
    wchar_t exe[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring program = exe;
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"Carrowfold.exe";
    std::vector<double> shown, closed;
    for (int run = 0; run < kRuns; ++run) {
        DeleteProgramProfile();
        const double start = bench::NowMs();
        ProgramRun process(program);
        HWND main = nullptr;
        while (!(main = FindMainWindow(process.ProcessId())) && bench::NowMs() - start < 30000)
            Sleep(1);
        if (!main) {
            std::printf("bench_mainframe: the program showed no frame\n");
            return;
        }
        shown.push_back(bench::NowMs() - start);
        process.WaitForMainWindow();  // the splash gone
        // The program's thread answers once it has handled all before (the splash's destruction
        // among them): the close is timed from there.
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer);
        const double close = bench::NowMs();
        PostMessageW(main, WM_CLOSE, 0, 0);
        if (process.WaitForExit(30000) != 0) {
            std::printf("bench_mainframe: the program did not end cleanly\n");
            return;
        }
        closed.push_back(bench::NowMs() - close);
    }
    DeleteProgramProfile();
    const bench::Figures start = bench::Summarise(shown);
    const bench::Figures end = bench::Summarise(closed);
    const std::vector<double> hides = TimeBareWindowDestroy();
    if (hides.empty()) {
        std::printf("bench_mainframe: no bare window could be made\n");
        return;
    }
    const bench::Figures hide = bench::Summarise(hides);
    std::printf("the real program (real engine, fresh profile, no welcome dialog, its windows left to no window "
                "manager), %d runs:\n",
                kRuns);
    std::printf("  process start to the frame shown: median %.0f ms, worst %.0f ms%s\n", start.median, start.worst,
                start.worst <= 1500.0 ? " [met]" : " [MISSED]");
    std::printf("  WM_CLOSE to the process's exit: median %.0f ms, worst %.0f ms%s\n", end.median, end.worst,
                end.worst <= 1000.0 ? " [met]" : " [MISSED]");
    std::printf("  beside it, a bare captioned window's DestroyWindow left to the missing window manager (Wine's "
                "wait on this display, not the program's): median %.0f ms, worst %.0f ms\n",
                hide.median, hide.worst);
}

}  // namespace

int main()
{
    TimeFrame();
    TimeProgram();
    return 0;
}
