// Two figures of the Video Montage Builder, in-process under Wine over the real engine with the
// video library's double serving 1,000 video clips, each with an 80 x 60 thumbnail:
// - the first fill: from the dialog's creation until both lists are filled (the clip list's 1,000
//   rows and thumbnails, the montage's 100 entries with theirs) and painted, median of 5 openings;
// - the idle tick: the dialog's 25 ms timer with nothing in the library's queue, median and 95th
//   percentile of 2,000 ticks.
// Targets: first fill <= 1 s, idle tick <= 0.1 ms.
#include "app/document/BrennockDoc.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/video/VideoMontageDlg.h"
#include "bench/common/Clock.h"
#include "classlib/ui/WindowedApp.h"
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"
#include "tests/app/video/windows/PackedDib.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The clip list's row count the fill loop waits for, and the number of lines DescribeClips writes
// for the video library's double.
constexpr int kClips = 1000;
constexpr int kMontageEntries = 100;

// A global application object, constructed before main runs, with its registry key set in the
// constructor.
class BenchApp : public CWindowedApp {
public:
    BenchApp() : CWindowedApp(L"Carrowfold Video Bench") { SetRegistryKey(L"Carrowfold Bench"); }
};
BenchApp theApp;

// Sorts its own copy and takes the element at size / 2, which for an even count is the upper of
// the two middle values; the five fills give index 2.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Takes the element at index size * 95 / 100 of the sorted copy; 2,000 ticks give index 1,900, the
// 1,901st smallest.
double Percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

// Cuts the executable's path after its last backslash. With no backslash, find_last_of gives npos,
// npos + 1 wraps to 0, and the result is empty.
std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Writes one 80 x 60, 24-bit packed DIB to the temp folder, then a list with one line per clip as
// "id|Clip name|path". Ids run from 1 to 1000 and names from "Clip 1000" down to "Clip 1", and
// every clip shares the same thumbnail file. The environment variable set at the end points the
// double at that list, so this runs before the engine starts.
void DescribeClips()
{
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    const std::wstring blob = std::wstring(temp) + L"carrowfold-bench-clip.dib";
    WriteBytes(blob, PackedDib(80, 60, 24, RGB(200, 120, 40), RGB(40, 120, 200)));
    char path[MAX_PATH] = "";
    // The list is written through a narrow stream, so the thumbnail's path goes in as an ANSI
    // string.
    WideCharToMultiByte(CP_ACP, 0, blob.c_str(), -1, path, MAX_PATH, nullptr, nullptr);
    const std::wstring list = std::wstring(temp) + L"carrowfold-bench-clips.txt";
    std::ofstream out(list.c_str(), std::ios::binary);
    for (int i = 0; i < kClips; ++i)
        out << (i + 1) << "|Clip " << (kClips - i) << '|' << path << "\n";
    SetEnvironmentVariableW(kVideoDoubleClipsVariable, list.c_str());
}

// Drains this thread's queue without waiting, so the dialog's posted work runs between the polls.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

int main()
{
    DescribeClips();
    // The folder beside the executable is searched for DLLs; it is set before CreateEngine, which
    // loads the engine.
    SetDllDirectoryW((ExeFolder() + L"app_video_saltcombe").c_str());
    OleInitialize(nullptr);
    CBrennockDoc doc;
    if (!doc.CreateEngine(FALSE, nullptr)) {
        fprintf(stderr, "bench_video: the engine did not start\n");
        return 1;
    }
    ComPtr<IVideoMontage> montage;
    doc.GetEngine()->QueryInterface(IID_IVideoMontage, montage.put_void());
    // 100 catalog ids, i * 7 + 1, that is 1, 8, …, 694, all within the 1..1000 ids of the
    // described clips.
    CItemDataSource ids(kCatalogItemIdsFormat);
    for (int i = 0; i < kMontageEntries; ++i)
        ids.Add(static_cast<DWORD>(i * 7 + 1));
    // With no montage interface, or a failed AddClips, the bench exits with 1 before any timing.
    if (!montage || FAILED(montage->AddClips(&ids, 0))) {
        fprintf(stderr, "bench_video: the library's montage is missing\n");
        return 1;
    }

    std::vector<double> fills;
    std::vector<double> ticks;
    // Each of the five rounds builds a new dialog; its time starts before construction and ends
    // after the forced paint.
    for (int round = 0; round < 5; ++round) {
        const double start = bench::NowSeconds();
        auto* dialog = new CVideoMontageDlg(doc.GetEngine());
        if (!dialog->Create(nullptr))
            return 1;
        const HWND hwnd = dialog->m_hWnd;
        dialog->ShowWindow(SW_SHOW);
        while (dialog->GetClipList().GetItemCount() < kClips ||
               dialog->GetMontageList().GetItemCount() < kMontageEntries) {
            Pump();
            Sleep(1);
        }
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        fills.push_back(bench::NowSeconds() - start);
        // Idle ticks are taken in the first round only. SendMessage runs the timer handler before
        // it returns, so each figure, in ms, is the handler's time.
        if (round == 0) {
            for (int i = 0; i < 2000; ++i) {
                const double tickStart = bench::NowSeconds();
                ::SendMessageW(hwnd, WM_TIMER, kMontageTimer, 0);
                ticks.push_back((bench::NowSeconds() - tickStart) * 1000.0);
            }
        }
        ::DestroyWindow(hwnd);
        // Handles the messages left by the teardown before the next round opens a dialog.
        Pump();
    }
    printf("montage builder, %d clips and %d montage entries: first fill median %.3f s (target <= 1 s), worst %.3f s\n",
           kClips, kMontageEntries, Median(fills), *std::max_element(fills.begin(), fills.end()));
    printf("montage builder idle 25 ms tick: median %.4f ms, 95th percentile %.4f ms (target <= 0.1 ms)\n",
           Median(ticks), Percentile95(ticks));
    // Shuts the engine down before the process exits.
    doc.GetEngine()->Shutdown();
    return 0;
}
