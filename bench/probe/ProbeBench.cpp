// The program's speed as a person feels it: the real program (Carrowfold.exe beside this bench, its
// real engine, a fresh profile, no welcome dialog, its windows left to no window manager as the
// tests leave them) started and driven from outside by real input (SendInput), under Wine on Xvfb
// (tools/bench). What a person waits for is timed from the input to the first change on the screen:
// the region that must change (the catalog list's rows below its header, the timeline view) is
// grabbed from the screen every 2 ms, 16 lines at a time, and compared with its picture from before
// the input. Each figure is the median over five starts of the program, printed with the machine's
// one-minute load and its target. Arguments name the scenes to run ("empty", "large", "mix",
// "keys", "resize", "import"); none runs all six.
// - Start to a frame that answers: from the process's creation to the first answer of its main frame
//   to a message round trip (WM_NULL); with 20,000 items, to the catalog list holding all 20,000
//   rows and answering. The splash hides itself 750 ms after it shows: the end of the splash is
//   printed apart, judged against the target plus those 750 ms.
// - The idle program's CPU: once started and settled (splash gone, then 2 s), the user and kernel
//   time of all its threads (GetThreadTimes summed over the process's threads: Wine answers
//   GetProcessTimes for the calling process only) over 10 s, as a share of one core.
// - A catalog header click (the first and the second column in turn, six clicks a start)
//   to the sorted rows on the screen, 20,000 items: the first click after the program's start apart
//   from the median of all; beside them the mean processor time of the program's main thread over
//   the same spans, which tells its own work from its waiting for a core.
// - A search keystroke to the filtered rows on the screen, 20,000 items: three digits typed into the
//   empty search box one after the other, the first keystroke after the program's start apart from
//   the median of all; the box is emptied again with Backspace between rounds (not timed).
// - Over a 40-track mix of ten click files (analysed beforehand, so that no analysis repaints the
//   timeline under the probe; the program started on the document, stopped): its idle CPU as above,
//   and zoom in (Ctrl+Page Down) and out (Ctrl+Page Up) in turn and a page right (a click on the
//   horizontal scroll bar left of its right arrow) to the changed picture of the timeline view.
// - The same mix playing (Space, then 3 s to settle): the CPU of all the program's threads over 30 s,
//   that of its main thread (the main frame's) and that of the threads Wine names its own (its sound
//   mixer and device threads), each as a share of one core; ten starts.
// - Ten starts over 20,000 items whose stored keys are of the rule before the current one (each start
//   computes them again in the background): the start to the frame that answers with the rows
//   listed, and the header clicks as above, the first of every start printed.
// - The 40-track mix over 20,000 items, the frame's bottom right corner dragged 40 px a step by real
//   input (five steps out, five back): each step's first and last change on the screen.
// - The folder import of 20 songs of 3 to 4 minutes (MP3s made with sox and lame into a temporary
//   folder before the runs, each song of its own pitches and pulse so that no two share an
//   analysis), three starts, each over an empty engine data folder: the folder browser opened at the
//   songs' folder (its stored import folder), from the Enter that chooses the folder to every row's
//   BPM cell filled in the catalog list. The screen cannot tell a tempo from the text that was there
//   before, so the rows are read through the list control every 100 ms.
// Sort and search are taken again with 6 of 8 cores busy: this bench starts itself a second time as
// a load generator that spins six threads, for the runs with load (each on a start of its own, so
// that the first keystroke is the program's first there too).
// Between two inputs the screen is let settle (no change for 300 ms).
#include "bench/common/LargeCatalog.h"
#include "bench/common/LayoutFigures.h"
#include "app/resource.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/support/DragInput.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"

#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kLargeItems = 20000;
constexpr int kBusyCores = 6;
constexpr int kSortClicks = 6;
constexpr wchar_t kSearchKeys[] = L"123";
constexpr DWORD kIdleMs = 10000;
constexpr DWORD kPlayingMs = 30000;
// The screen lines read at a time while waiting for a change.
constexpr int kBandLines = 16;
constexpr double kSettleMs = 300;
constexpr double kChangeWaitMs = 5000;

// The load generator: this bench started again with this argument spins on kBusyCores threads.
constexpr char kSpinArgument[] = "--spin";

[[noreturn]] void Spin()
{
    std::vector<std::thread> threads;
    for (int i = 0; i < kBusyCores; ++i) {
        threads.emplace_back([] {
            volatile unsigned long long counter = 0;
            for (;;)
                counter = counter + 1;
        });
    }
    for (;;)
        Sleep(INFINITE);
}

std::wstring ThisExe()
{
    wchar_t exe[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return exe;
}

// The load generator's process while it lives.
class BusyCores {
public:
    BusyCores()
    {
        std::wstring commandLine = L"\"" + ThisExe() + L"\" --spin";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &m_process))
            CloseHandle(m_process.hThread);
        else
            m_process = {};
        Sleep(500);  // its threads running
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    ~BusyCores()
    {
        if (!m_process.hProcess)
            return;
        TerminateProcess(m_process.hProcess, 0);
        WaitForSingleObject(m_process.hProcess, 10000);
        CloseHandle(m_process.hProcess);
    }

private:
    PROCESS_INFORMATION m_process{};
};

// A picture of `width` x `lines` pixels in memory, 32 bits each, into which the screen is copied.
class ScreenPicture {
public:
    ScreenPicture(int width, int lines)
    {
        m_screen = GetDC(nullptr);
        m_memory = CreateCompatibleDC(m_screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -lines;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_bitmap = CreateDIBSection(m_memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = SelectObject(m_memory, m_bitmap);
    }
    ScreenPicture(const ScreenPicture&) = delete;
    ScreenPicture& operator=(const ScreenPicture&) = delete;
    ~ScreenPicture()
    {
        SelectObject(m_memory, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_memory);
        ReleaseDC(nullptr, m_screen);
    }

    // `lines` lines of the screen from (x, y) into the picture from its line `at` (GdiFlush after).
    void Copy(int at, int lines, int width, int x, int y)
    {
        BitBlt(m_memory, 0, at, width, lines, m_screen, x, y, SRCCOPY);
    }
    const DWORD* Bits() const { return m_bits; }

private:
    HDC m_screen = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};

// A rectangle of the screen, grabbed into a picture of its own.
class ScreenGrab {
public:
    explicit ScreenGrab(const RECT& rect) : m_rect(rect), m_picture(Width(), Height()) {}

    std::vector<DWORD> Take()
    {
        Read(0, Height());
        return std::vector<DWORD>(m_picture.Bits(), m_picture.Bits() + static_cast<size_t>(Width()) * Height());
    }

    // Milliseconds from `since` to the first grab that differs from `before`; -1 after kChangeWaitMs.
    // The region is read band by band, each band compared as soon as it is read: a whole region's
    // grab takes Wine 9-12 ms (a timeline view of 250,000 pixels), which would otherwise be added
    // to the moment the change reached the screen.
    double WaitForChange(const std::vector<DWORD>& before, double since)
    {
        const size_t width = static_cast<size_t>(Width());
        while (bench::NowMs() - since < kChangeWaitMs) {
            for (int top = 0; top < Height(); top += kBandLines) {
                const int lines = std::min(kBandLines, Height() - top);
                Read(top, lines);
                const size_t first = width * top;
                const DWORD* const bits = m_picture.Bits();
                if (!std::equal(bits + first, bits + first + width * lines, before.begin() + first))
                    return bench::NowMs() - since;
            }
            Sleep(2);
        }
        return -1;
    }

    // Waits until the region has not changed for kSettleMs (up to kChangeWaitMs); its picture then.
    std::vector<DWORD> Settled()
    {
        std::vector<DWORD> last = Take();
        double stable = bench::NowMs();
        const double start = stable;
        while (bench::NowMs() - stable < kSettleMs && bench::NowMs() - start < kChangeWaitMs) {
            Sleep(10);
            std::vector<DWORD> now = Take();
            if (now != last) {
                last = std::move(now);
                stable = bench::NowMs();
            }
        }
        return last;
    }

private:
    // The region's `lines` lines from `top` into the picture's bits, at the same place.
    void Read(int top, int lines)
    {
        m_picture.Copy(top, lines, Width(), m_rect.left, m_rect.top + top);
        GdiFlush();
    }
    int Width() const { return m_rect.right - m_rect.left; }
    int Height() const { return m_rect.bottom - m_rect.top; }

    RECT m_rect;
    ScreenPicture m_picture;
};

void Click(int x, int y)
{
    fixtures::SendMouse(0, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
}

// The screen rectangle of the list's rows (its client area below its header).
RECT RowsRect(HWND list)
{
    RECT client;
    GetClientRect(list, &client);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT header{};
    if (const HWND headerWindow = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)))
        GetWindowRect(headerWindow, &header);
    client.top += header.bottom - header.top;
    return client;
}

// The user and kernel time of one thread, in ms; -1 when not readable.
double ThreadCpuMs(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return -1;
    const auto ticks = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

// The user and kernel time of each of the process's threads living at the moment, in ms, by thread
// id, with the thread's description (Wine names its own threads: wine_dsound_mixer ...).
struct ThreadTime {
    std::wstring name;
    double ms = 0;
};
std::map<DWORD, ThreadTime> ThreadTimes(DWORD pid)
{
    std::map<DWORD, ThreadTime> times;
    // Declared by the SDK only for newer Windows than the project targets; Wine has it.
    using Describe = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const auto describe = reinterpret_cast<Describe>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "GetThreadDescription")));
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return times;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != pid)
            continue;
        const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread)
            continue;
        ThreadTime time;
        time.ms = ThreadCpuMs(thread);
        PWSTR description = nullptr;
        if (describe && SUCCEEDED(describe(thread, &description)) && description) {
            time.name = description;
            LocalFree(description);
        }
        if (time.ms >= 0)
            times[entry.th32ThreadID] = time;
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return times;
}

// The user and kernel time of all the process's threads, in ms; -1 when not readable. Wine fills
// GetProcessTimes for the calling process only, but GetThreadTimes for any thread (from the
// thread's Unix task): the sum over the threads living at the moment.
double ProcessCpuMs(DWORD pid)
{
    const std::map<DWORD, ThreadTime> times = ThreadTimes(pid);
    if (times.empty())
        return -1;
    double ms = 0;
    for (const auto& [id, time] : times)
        ms += time.ms;
    return ms;
}

struct Series {
    std::vector<double> answered, splashGone, idleCpu, firstSorts, sorts, firstKeys, keys, zoomIns, zoomOuts,
        pagesRight;
    std::vector<double> playingCpu, playingMainCpu;
    // Of the playing CPU, the share of Wine's own threads (those it names "wine_..."): its sound mixer
    // and device threads.
    std::vector<double> playingWineCpu;
    // The main thread's processor time from each header click to its change on the screen (Wine
    // reads it from the thread's Unix task in clock ticks of 10 ms: only the mean says something).
    std::vector<double> sortCpu;
    // Each step of a drag of the frame's corner: its first and its last change on the screen, and
    // the main thread's processor time from the step to the settled screen.
    std::vector<double> resizeFirst, resizeLast, resizeCpu;
    int missed = 0;  // inputs whose change did not show within kChangeWaitMs
};

// Plays the open mix (Space) and takes the CPU of the whole program and of its main thread over
// kPlayingMs, once playing has settled.
void TimePlaying(HWND main, DWORD pid, Series& series)
{
    BringToFront(main);
    PressKey(VK_SPACE);
    Sleep(3000);
    const HANDLE mainThread =
        OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetWindowThreadProcessId(main, nullptr));
    if (!mainThread)
        return;
    const double allBefore = ProcessCpuMs(pid), mainBefore = ThreadCpuMs(mainThread);
    const std::map<DWORD, ThreadTime> threadsBefore = ThreadTimes(pid);
    const double start = bench::NowMs();
    Sleep(kPlayingMs);
    const double allAfter = ProcessCpuMs(pid), mainAfter = ThreadCpuMs(mainThread);
    const std::map<DWORD, ThreadTime> threadsAfter = ThreadTimes(pid);
    CloseHandle(mainThread);
    const double elapsed = bench::NowMs() - start;
    double wineMs = 0;
    for (const auto& [id, after] : threadsAfter) {
        const auto before = threadsBefore.find(id);
        if (after.name.rfind(L"wine_", 0) == 0)
            wineMs += after.ms - (before == threadsBefore.end() ? 0 : before->second.ms);
    }
    series.playingWineCpu.push_back(100.0 * wineMs / elapsed);
    if (allBefore >= 0 && allAfter >= 0)
        series.playingCpu.push_back(100.0 * (allAfter - allBefore) / elapsed);
    if (mainBefore >= 0 && mainAfter >= 0)
        series.playingMainCpu.push_back(100.0 * (mainAfter - mainBefore) / elapsed);
    PressKey(VK_SPACE);
}

void Record(std::vector<double>& into, double ms, Series& series)
{
    if (ms < 0)
        ++series.missed;
    else
        into.push_back(ms);
}

void TimeSorts(HWND list, ScreenGrab& rows, Series& series)
{
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT items[2]{};
    for (int column = 0; column < 2; ++column) {
        if (!header || !SendWithRemoteBuffer(header, HDM_GETITEMRECT, column, &items[column], sizeof(RECT)))
            return;
        MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&items[column]), 2);
    }
    const HANDLE mainThread =
        OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetWindowThreadProcessId(list, nullptr));
    for (int click = 0; click < kSortClicks; ++click) {
        // The first two columns in turn: two clicks on one spot would make a double click.
        const RECT& item = items[click % 2];
        const std::vector<DWORD> before = rows.Settled();
        const double cpuBefore = mainThread ? ThreadCpuMs(mainThread) : -1;
        const double start = bench::NowMs();
        Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        const double ms = rows.WaitForChange(before, start);
        const double cpuAfter = mainThread ? ThreadCpuMs(mainThread) : -1;
        if (ms >= 0 && cpuBefore >= 0 && cpuAfter >= 0)
            series.sortCpu.push_back(cpuAfter - cpuBefore);
        Record(series.sorts, ms, series);
        if (click == 0 && ms >= 0)
            series.firstSorts.push_back(ms);
    }
    if (mainThread)
        CloseHandle(mainThread);
}

void TimeSearch(HWND view, ScreenGrab& rows, Series& series)
{
    const HWND box = FindChildById(view, IDC_SEARCH_BOX);
    if (!box)
        return;
    RECT rect;
    GetWindowRect(box, &rect);
    // The edit part of the drop-down box, left of its button.
    Click(rect.left + 20, (rect.top + rect.bottom) / 2);
    for (int round = 0; round < 2; ++round) {
        for (const wchar_t key : std::wstring(kSearchKeys)) {
            const std::vector<DWORD> before = rows.Settled();
            const double start = bench::NowMs();
            TypeText(std::wstring(1, key));
            const double ms = rows.WaitForChange(before, start);
            Record(series.keys, ms, series);
            if (round == 0 && key == kSearchKeys[0] && ms >= 0)
                series.firstKeys.push_back(ms);
        }
        for (size_t i = 0; i < std::wstring(kSearchKeys).size(); ++i) {
            rows.Settled();
            PressKey(VK_BACK);
        }
    }
    rows.Settled();
}

// Zoom in (Ctrl+Page Down) and out (Ctrl+Page Up) in turn, then pages right by clicks on the
// horizontal scroll bar just left of its right arrow, each timed to the view's changed picture.
void TimeTimeline(HWND main, HWND view, Series& series)
{
    RECT client;
    GetClientRect(view, &client);
    MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ScreenGrab picture(client);
    for (int round = 0; round < 3; ++round) {
        for (const bool in : {true, false}) {
            const std::vector<DWORD> before = picture.Settled();
            const double start = bench::NowMs();
            PressCtrlKey(main, in ? VK_NEXT : VK_PRIOR);
            Record(in ? series.zoomIns : series.zoomOuts, picture.WaitForChange(before, start), series);
        }
    }
    PressCtrlKey(main, VK_NEXT);
    PressCtrlKey(main, VK_NEXT);
    const int x = client.right - GetSystemMetrics(SM_CXHSCROLL) - 4;
    const int y = client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2;
    for (int page = 0; page < 6; ++page) {
        const std::vector<DWORD> before = picture.Settled();
        const double start = bench::NowMs();
        Click(x, y);
        Record(series.pagesRight, picture.WaitForChange(before, start), series);
    }
}

// Every kSampleStep-th line of a screen rectangle: enough to see each pane's repaint after a resize
// (a pane repainted differently from before differs in many lines), read in a few milliseconds where
// the whole rectangle (a million pixels) would take Wine about 40.
class LineSample {
public:
    static constexpr int kSampleStep = 8;

    explicit LineSample(const RECT& rect)
        : m_rect(rect), m_lines((rect.bottom - rect.top) / kSampleStep), m_picture(rect.right - rect.left, m_lines)
    {}

    std::vector<DWORD> Take()
    {
        const int width = m_rect.right - m_rect.left;
        for (int line = 0; line < m_lines; ++line)
            m_picture.Copy(line, 1, width, m_rect.left, m_rect.top + line * kSampleStep);
        GdiFlush();
        return std::vector<DWORD>(m_picture.Bits(), m_picture.Bits() + static_cast<size_t>(width) * m_lines);
    }

    // How many of the rectangle's columns differ between two samples.
    int ChangedColumns(const std::vector<DWORD>& a, const std::vector<DWORD>& b) const
    {
        const int width = m_rect.right - m_rect.left;
        int columns = 0;
        for (int x = 0; x < width; ++x) {
            for (int line = 0; line < m_lines; ++line) {
                const size_t at = static_cast<size_t>(line) * width + x;
                if (a[at] != b[at]) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    }

private:
    RECT m_rect;
    int m_lines;
    ScreenPicture m_picture;
};

// The timeline's edit cursor blinks every 500 ms, a column one pixel wide: a change of no more
// columns than this is its blink, not a repaint of the step.
constexpr int kBlinkColumns = 2;
constexpr int kResizeStep = 40;
constexpr int kResizeSteps = 5;
constexpr int kResizeWidth = 1000, kResizeHeight = 700;

// A profiler's control channel, named by CARROWFOLD_PROBE_PERF_CONTROL (the Windows path of the
// FIFO that `perf record -e dummy:u -e cpu-clock:u --control=fifo:...` reads): the resize scene
// turns the samples on for its steps alone, so that a profile of the steps holds nothing of the
// program's start. The dummy event stays on: it records the processes' maps, which give the
// samples their modules.
void TellProfiler(const char* command)
{
    wchar_t path[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"CARROWFOLD_PROBE_PERF_CONTROL", path, MAX_PATH))
        return;
    const HANDLE fifo = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (fifo == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(fifo, command, static_cast<DWORD>(std::strlen(command)), &written, nullptr);
    CloseHandle(fifo);
}

// A drag of the frame's bottom right corner by real input: pressed on the corner of its sizing
// border, moved 40 px right and down at a time five times, then back five times, each step let
// settle (no change in the sampled lines for kSettleMs) before the next. Each step's first and last
// change on the screen are timed from the move, over the frame's largest rectangle.
void TimeResize(HWND main, Series& series)
{
    SetWindowPos(main, nullptr, 0, 0, kResizeWidth, kResizeHeight, SWP_NOZORDER);
    BringToFront(main);
    const RECT largest{0, 0, kResizeWidth + kResizeStep * kResizeSteps, kResizeHeight + kResizeStep * kResizeSteps};
    LineSample screen(largest);
    const auto settle = [&](std::vector<DWORD>& last, double since, double* first) {
        double lastChange = -1;
        double stable = bench::NowMs();
        while (bench::NowMs() - stable < kSettleMs && bench::NowMs() - since < kChangeWaitMs) {
            std::vector<DWORD> now = screen.Take();
            const bool blinkOnly = now != last && screen.ChangedColumns(last, now) <= kBlinkColumns;
            if (blinkOnly) {
                last = std::move(now);
            } else if (now != last) {
                const double at = bench::NowMs();
                lastChange = at - since;
                if (first && *first < 0)
                    *first = lastChange;
                last = std::move(now);
                stable = at;
            }
            Sleep(1);
        }
        return lastChange;
    };
    std::vector<DWORD> picture = screen.Take();
    settle(picture, bench::NowMs(), nullptr);
    const HANDLE mainThread =
        OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetWindowThreadProcessId(main, nullptr));
    int x = kResizeWidth - 2, y = kResizeHeight - 2;
    fixtures::SendMouse(0, x, y);
    Sleep(100);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    settle(picture, bench::NowMs(), nullptr);
    TellProfiler("enable cpu-clock:u\n");
    for (int step = 0; step < 2 * kResizeSteps; ++step) {
        const int delta = step < kResizeSteps ? kResizeStep : -kResizeStep;
        x += delta;
        y += delta;
        const double cpuBefore = mainThread ? ThreadCpuMs(mainThread) : -1;
        const double start = bench::NowMs();
        fixtures::SendMouse(0, x, y);
        double first = -1;
        const double last = settle(picture, start, &first);
        const double cpuAfter = mainThread ? ThreadCpuMs(mainThread) : -1;
        Record(series.resizeLast, last, series);
        if (first >= 0)
            series.resizeFirst.push_back(first);
        if (last >= 0 && cpuBefore >= 0 && cpuAfter >= 0)
            series.resizeCpu.push_back(cpuAfter - cpuBefore);
    }
    TellProfiler("disable cpu-clock:u\n");
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
    if (mainThread)
        CloseHandle(mainThread);
}

enum class Load { Idle, Busy };

// One start of the program over the engine data folder as it stands: its figures go into `series`.
// With a `document`, the program opens it and its timeline is timed.
// What a start times beyond its start: everything its catalog and document allow, the header
// clicks alone (a start whose keys are computed again), or a drag of the frame's corner alone.
enum class Probes { All, SortsOnly, ResizeOnly };

bool RunOnce(const std::wstring& program, int items, Load load, Series& series, const std::wstring& document = L"",
             Probes probes = Probes::All)
{
    DeleteProgramProfile();
    const double start = bench::NowMs();
    ProgramRun run(program, document.empty() ? L"" : L"\"" + document + L"\"");
    HWND main = nullptr;
    while (!main && bench::NowMs() - start < kProgramMs) {
        main = FindMainWindow(run.ProcessId());
        DWORD_PTR answer = 0;
        if (!main || !SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer))
            main = nullptr, Sleep(1);
    }
    if (!main) {
        std::printf("bench_probe: the program showed no frame\n");
        return false;
    }
    const HWND list = FindChildById(main, IDC_CATALOG_LIST);
    if (items > 0) {
        while (!(list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= items) && bench::NowMs() - start < kProgramMs)
            Sleep(1);
        if (!list || SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) < items) {
            std::printf("bench_probe: the catalog list did not show the %d items\n", items);
            return false;
        }
    }
    const double answered = bench::NowMs() - start;
    run.WaitForMainWindow(kProgramMs);
    const double splashGone = bench::NowMs() - start;
    // A message the start shows holds every input meant for the frame: a click or a drag timed
    // under it would change nothing on the screen.
    if (const std::vector<HWND> dialogs = VisibleDialogs(run.ProcessId()); !dialogs.empty()) {
        wchar_t caption[256] = L"";
        GetWindowTextW(dialogs.front(), caption, 256);
        std::printf("bench_probe: the program showed a message at its start (\"%ls\"): no input is timed\n", caption);
        run.Kill();
        return false;
    }
    if (!document.empty())
        WaitForTitleContaining(main, L"clicks", kProgramMs);
    if (probes == Probes::ResizeOnly) {
        TimeResize(main, series);
    } else if (probes == Probes::SortsOnly) {
        series.answered.push_back(answered);
        series.splashGone.push_back(splashGone);
        BringToFront(main);
        ScreenGrab rows(RowsRect(list));
        TimeSorts(list, rows, series);
    } else if (load == Load::Idle) {
        series.answered.push_back(answered);
        series.splashGone.push_back(splashGone);
        Sleep(2000);
        const double cpuBefore = ProcessCpuMs(run.ProcessId());
        const double idleStart = bench::NowMs();
        Sleep(kIdleMs);
        const double cpuAfter = ProcessCpuMs(run.ProcessId());
        if (cpuBefore >= 0 && cpuAfter >= 0)
            series.idleCpu.push_back(100.0 * (cpuAfter - cpuBefore) / (bench::NowMs() - idleStart));
    }
    if (probes == Probes::All && items > 0 && list) {
        BringToFront(main);
        ScreenGrab rows(RowsRect(list));
        std::optional<BusyCores> busy;
        if (load == Load::Busy)
            busy.emplace();
        TimeSearch(GetParent(list), rows, series);
        TimeSorts(list, rows, series);
    }
    if (probes == Probes::All && !document.empty()) {
        if (WaitForTitleContaining(main, L"clicks", kProgramMs).find(L"clicks") == std::wstring::npos) {
            std::printf("bench_probe: the mix did not open\n");
            return false;
        }
        if (const HWND view = FindTimelineView(main)) {
            BringToFront(main);
            TimeTimeline(main, view, series);
        }
        TimePlaying(main, run.ProcessId(), series);
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (run.WaitForExit(30000) != 0)
        std::printf("bench_probe: the program did not end cleanly\n");
    return true;
}

// Which figure a target is judged by: most targets hold for the median, some for every sample.
enum class Judged { ByMedian, ByWorst };

void PrintFigure(const char* what, const std::vector<double>& values, double target, const char* unit = "ms",
                 Judged judged = Judged::ByMedian)
{
    if (values.empty()) {
        std::printf("  %s: not taken\n", what);
        return;
    }
    const bench::Figures f = bench::Summarise(values);
    const double judgedBy = judged == Judged::ByWorst ? f.worst : f.median;
    std::printf("  %s: median %.1f %s, worst %.1f %s (%zu samples), target <= %.0f %s%s %s [load %.1f]\n", what,
                f.median, unit, f.worst, unit, values.size(), target, unit,
                judged == Judged::ByWorst ? " in every sample" : "", judgedBy <= target ? "[met]" : "[MISSED]",
                bench::MachineLoad());
}

// A mean, for times read in clock ticks too coarse for a median.
void PrintMeanCpu(const char* what, const std::vector<double>& values)
{
    if (values.empty()) {
        std::printf("  %s: not taken\n", what);
        return;
    }
    double sum = 0;
    for (const double value : values)
        sum += value;
    std::printf("  %s: mean %.1f ms (%zu samples) [load %.1f]\n", what, sum / values.size(), values.size(),
                bench::MachineLoad());
}

void Measure(const std::wstring& program, const fixtures::TempDir& keep, int items)
{
    SetAsideEngineData data(keep);
    if (!data.Ready()) {
        std::printf("bench_probe: the engine data folder could not be set aside\n");
        return;
    }
    if (items > 0) {
        fixtures::TempDir tree(L"bench probe tree");
        bench::WriteLargeCatalog(data.Folder(), tree, items);
    }
    Series idle, busy;
    for (int run = 0; run < kRuns; ++run) {
        if (!RunOnce(program, items, Load::Idle, idle))
            return;
    }
    if (items > 0) {
        for (int run = 0; run < kRuns; ++run) {
            if (!RunOnce(program, items, Load::Busy, busy))
                return;
        }
    }
    DeleteProgramProfile();
    std::printf("the real program over %s, %d starts (load at the end %.1f on %lu processors):\n",
                items > 0 ? "20,000 catalog items" : "an empty catalog", kRuns, bench::MachineLoad(),
                GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    const double startTarget = items > 0 ? 2500 : 1500;
    PrintFigure(items > 0 ? "start to a frame that answers with the 20,000 rows listed"
                          : "start to a frame that answers",
                idle.answered, startTarget);
    PrintFigure("start to the splash gone (the splash's 750 ms counted in the target)", idle.splashGone,
                startTarget + 750);
    PrintFigure("CPU of the idle program over 10 s, all its threads, % of one core", idle.idleCpu, 2, "%");
    if (items == 0)
        return;
    PrintFigure("first header click after a start to sorted rows on screen", idle.firstSorts, 50, "ms",
                Judged::ByWorst);
    PrintFigure("header click to sorted rows on screen", idle.sorts, 50);
    PrintMeanCpu("the main thread's processor time from a header click to the sorted rows", idle.sortCpu);
    PrintFigure("first search keystroke to filtered rows on screen", idle.firstKeys, 50);
    PrintFigure("search keystroke to filtered rows on screen", idle.keys, 50);
    PrintFigure("first header click after a start to sorted rows on screen, 6 of 8 cores busy", busy.firstSorts, 50,
                "ms", Judged::ByWorst);
    PrintFigure("header click to sorted rows on screen, 6 of 8 cores busy", busy.sorts, 50);
    PrintMeanCpu("the main thread's processor time from a header click to the sorted rows, 6 of 8 cores busy",
                 busy.sortCpu);
    PrintFigure("first search keystroke to filtered rows on screen, 6 of 8 cores busy", busy.firstKeys, 50);
    PrintFigure("search keystroke to filtered rows on screen, 6 of 8 cores busy", busy.keys, 50);
    if (idle.missed + busy.missed > 0)
        std::printf("  inputs whose change did not reach the screen within %.0f ms: %d\n", kChangeWaitMs,
                    idle.missed + busy.missed);
}

constexpr int kMixStarts = 10;

// A 40-track mix of ten click files, 30 s each, written as `document` in `folder`, analysed
// beforehand so that the program's run analyses nothing that would repaint the timeline under the
// probe; false (told) when it could not be made.
bool WriteAnalysedMix(const fixtures::TempDir& folder, const std::wstring& document)
{
    constexpr int kFiles = 10;
    std::vector<std::wstring> files;
    for (int i = 0; i < kFiles; ++i)
        files.push_back(folder.Path() + L"\\bench" + std::to_wstring(i) + L".wav");
    // Ten files analysed at once take over a minute on a machine busy with other builds.
    constexpr DWORD kAnalysisMs = 300000;
    if (WriteRepeatedClickMix(folder.Path(), document, kFiles, 40, 30.0) &&
        AnalyseBeforeTheRun(document, files, kAnalysisMs))
        return true;
    std::printf("bench_probe: the 40-track mix could not be made\n");
    return false;
}

// The 40-track mix (WriteAnalysedMix) opened by ten starts, stopped and playing.
void MeasureMix(const std::wstring& program, const fixtures::TempDir& keep)
{
    SetAsideEngineData data(keep);
    fixtures::TempDir folder(L"bench probe mix");
    const std::wstring document = folder.File(L"clicks.cfp");
    if (!data.Ready()) {
        std::printf("bench_probe: the engine's data folder could not be set aside\n");
        return;
    }
    if (!WriteAnalysedMix(folder, document))
        return;
    Series idle;
    for (int run = 0; run < kMixStarts; ++run) {
        if (!RunOnce(program, 0, Load::Idle, idle, document))
            return;
        if (!idle.playingCpu.empty() && !idle.playingMainCpu.empty())
            std::printf("  start %d playing: all threads %.1f %%, main thread %.1f %%, Wine's named threads %.1f %% "
                        "[load %.1f]\n",
                        run + 1, idle.playingCpu.back(), idle.playingMainCpu.back(), idle.playingWineCpu.back(),
                        bench::MachineLoad());
    }
    DeleteProgramProfile();
    std::printf("the real program over a 40-track mix (stopped), %d starts (load at the end %.1f):\n", kMixStarts,
                bench::MachineLoad());
    PrintFigure("CPU of the idle program over 10 s, all its threads, % of one core", idle.idleCpu, 2, "%");
    PrintFigure("timeline zoom in to the changed screen", idle.zoomIns, 40);
    PrintFigure("timeline zoom out to the changed screen", idle.zoomOuts, 40);
    PrintFigure("timeline page right to the changed screen", idle.pagesRight, 40);
    PrintFigure("CPU of the program playing the mix over 30 s, all its threads, % of one core", idle.playingCpu, 10,
                "%");
    PrintFigure("CPU of the program's main thread playing the mix over 30 s, % of one core", idle.playingMainCpu, 4,
                "%");
    PrintFigure("of all its threads', Wine's own named threads (wine_...) playing the mix, % of one core",
                idle.playingWineCpu, 10, "%");
    if (idle.missed > 0)
        std::printf("  inputs whose change did not reach the screen within %.0f ms: %d\n", kChangeWaitMs, idle.missed);
}

constexpr int kClickStarts = 10;

// Ten starts over 20,000 items whose stored analyses hold keys of the rule before the current one
// (written again before each start: the first start analyses them again in the background), each
// timed to the frame that answers with the rows listed, then the header clicks as above while the
// keys are computed.
void MeasureKeysAgain(const std::wstring& program, const fixtures::TempDir& keep)
{
    SetAsideEngineData data(keep);
    if (!data.Ready()) {
        std::printf("bench_probe: the engine data folder could not be set aside\n");
        return;
    }
    Series series;
    for (int run = 0; run < kClickStarts; ++run) {
        // The catalog written anew, not added to the last start's.
        for (const wchar_t* store : {L"\\catalog.dat", L"\\profiles.dat"})
            DeleteFileW((data.Folder() + store).c_str());
        fixtures::TempDir tree(L"bench probe tree");
        bench::WriteLargeCatalog(data.Folder(), tree, kLargeItems, bench::StoredKeys::PreviousRule);
        if (!RunOnce(program, kLargeItems, Load::Idle, series, L"", Probes::SortsOnly))
            return;
        std::printf("  start %d: answered %.0f ms, first header click %.1f ms [load %.1f]\n", run + 1,
                    series.answered.back(), series.firstSorts.empty() ? -1.0 : series.firstSorts.back(),
                    bench::MachineLoad());
    }
    DeleteProgramProfile();
    std::printf("the real program over 20,000 catalog items whose keys are computed again, %d starts (load at the "
                "end %.1f on %lu processors):\n",
                kClickStarts, bench::MachineLoad(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    PrintFigure("start to a frame that answers with the 20,000 rows listed", series.answered, 1200);
    PrintFigure("start to the splash gone", series.splashGone, 1200 + 750);
    PrintFigure("first header click after a start to sorted rows on screen", series.firstSorts, 50, "ms",
                Judged::ByWorst);
    PrintFigure("header click to sorted rows on screen", series.sorts, 50);
    PrintMeanCpu("the main thread's processor time from a header click to the sorted rows", series.sortCpu);
}

// The 40-track mix open over 20,000 catalog items, the frame's corner dragged (TimeResize), five
// starts.
void MeasureResize(const std::wstring& program, const fixtures::TempDir& keep)
{
    TellProfiler("disable cpu-clock:u\n");
    SetAsideEngineData data(keep);
    fixtures::TempDir folder(L"bench probe resize mix");
    const std::wstring document = folder.File(L"clicks.cfp");
    if (!data.Ready()) {
        std::printf("bench_probe: the engine's data folder could not be set aside\n");
        return;
    }
    if (!WriteAnalysedMix(folder, document))
        return;
    fixtures::TempDir tree(L"bench probe tree");
    bench::WriteLargeCatalog(data.Folder(), tree, kLargeItems);
    // A person's desktop shows the window's contents while it is dragged; Wine's prefix starts
    // with an outline instead. Set for this session only (not stored in the prefix).
    BOOL fullDrag = FALSE;
    SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
    SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
    BOOL drawn = FALSE;
    SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &drawn, 0);
    Series series;
    for (int run = 0; run < kRuns; ++run) {
        if (!RunOnce(program, kLargeItems, Load::Idle, series, document, Probes::ResizeOnly))
            break;
    }
    SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, fullDrag, nullptr, 0);
    DeleteProgramProfile();
    std::printf("the real program over a 40-track mix and 20,000 catalog items, its corner dragged %d px a step "
                "(%d out, %d back; windows drawn while dragged: %s), %d starts (load at the end %.1f):\n",
                kResizeStep, kResizeSteps, kResizeSteps, drawn ? "yes" : "no", kRuns, bench::MachineLoad());
    PrintFigure("resize step to its first change on the screen", series.resizeFirst, 33);
    PrintFigure("resize step to its last change on the screen", series.resizeLast, 33);
    PrintMeanCpu("the main thread's processor time of a resize step", series.resizeCpu);
    if (series.missed > 0)
        std::printf("  steps that changed nothing on the screen within %.0f ms: %d\n", kChangeWaitMs, series.missed);
}

constexpr int kImportSongs = 20;
constexpr int kImportRuns = 3;
constexpr double kImportTargetSeconds = 25;
constexpr DWORD kImportWaitMs = 300000;
// The Edit menu's Import Directory, by its command.
constexpr UINT kImportDirectoryCommand = 112;

// The songs of the import scene as MP3s in `folder` (nothing else there), made natively by sox
// and lame, five at a time (one call of the tool runner waits two minutes at most): 180 to 237 s
// long, pink noise swelling at a pulse of the song's own over a sweep, a fifth and a square bass of
// its own pitches.
bool WriteImportSongs(const fixtures::TempDir& work, const std::wstring& folder)
{
    constexpr int kAtOnce = 5;
    const auto mp3Of = [&](int i) { return folder + L"\\Song " + std::to_wstring(i + 1) + L".mp3"; };
    std::string batch;
    for (int i = 0; i < kImportSongs; ++i) {
        const std::wstring stem = work.File(L"song" + std::to_wstring(i));
        const std::string noise = fixtures::UnixPath(stem + L"-noise.wav"),
                          tones = fixtures::UnixPath(stem + L"-tones.wav"), wav = fixtures::UnixPath(stem + L".wav"),
                          mp3 = fixtures::UnixPath(mp3Of(i));
        const std::string length = std::to_string(180 + 3 * i);
        const std::string pulse = std::to_string(1.7 + 0.05 * i), fifth = std::to_string(330 + 7 * i),
                          bass = std::to_string(40 + 3 * i);
        batch += "(sox -n -r 44100 -c 2 -b 16 '" + noise + "' synth " + length + " pinknoise vol 0.25 tremolo " +
                 pulse + " 60 && sox -n -r 44100 -c 2 -b 16 '" + tones + "' synth " + length + " sine 110-880 sine " +
                 fifth + " square " + bass + " vol 0.2 && sox -m '" + noise + "' '" + tones + "' '" + wav +
                 "' && lame --quiet -V 2 '" + wav + "' '" + mp3 + "'; rm -f '" + noise + "' '" + tones + "' '" + wav +
                 "') & ";
        if ((i + 1) % kAtOnce == 0 || i + 1 == kImportSongs) {
            if (fixtures::RunUnixTool("sh", {"-c", batch + "wait"}) != 0)
                return false;
            batch.clear();
        }
    }
    for (int i = 0; i < kImportSongs; ++i) {
        if (GetFileAttributesW(mp3Of(i).c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
    }
    return true;
}

// Rows of the catalog list whose BPM cell is filled.
int RowsWithTempo(HWND list)
{
    int filled = 0;
    const int rows = session::RowCount(list);
    for (int row = 0; row < rows; ++row)
        filled += session::CellText(list, row, L"BPM").empty() ? 0 : 1;
    return filled;
}

// One start over an empty engine data folder: the import of `folder` from the browser's Enter to
// every tempo in the list, in ms; negative when it did not get there.
double TimeImportOnce(const std::wstring& program, const std::wstring& folder)
{
    fixtures::TempDir keep(L"bench probe import data");
    SetAsideEngineData data(keep);
    if (!data.Ready()) {
        std::printf("bench_probe: the engine data folder could not be set aside\n");
        return -1;
    }
    DeleteProgramProfile();
    WriteSettingsString(L"Catalog Import Directory", folder.c_str());
    ProgramRun run(program);
    const HWND main = run.WaitForMainWindow(kProgramMs);
    const HWND list = main ? FindChildById(main, IDC_CATALOG_LIST) : nullptr;
    if (!list) {
        std::printf("bench_probe: the program showed no catalog list\n");
        return -1;
    }
    BringToFront(main);
    PostMessageW(main, WM_COMMAND, kImportDirectoryCommand, 0);
    HWND browser = nullptr;
    for (const double start = bench::NowMs(); !browser && bench::NowMs() - start < kProgramMs; Sleep(10)) {
        for (const HWND dialog : VisibleDialogs(run.ProcessId()))
            if (FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr))
                browser = dialog;
    }
    if (!browser) {
        std::printf("bench_probe: no folder browser\n");
        return -1;
    }
    BringToFront(browser);
    Sleep(300);  // the browser settled on the stored folder
    const double start = bench::NowMs();
    PressKey(VK_RETURN);
    double ms = -1;
    while (bench::NowMs() - start < kImportWaitMs) {
        if (session::RowCount(list) == kImportSongs && RowsWithTempo(list) == kImportSongs) {
            ms = bench::NowMs() - start;
            break;
        }
        Sleep(100);
    }
    if (ms < 0)
        std::printf("bench_probe: %d of %d songs listed with a tempo after %.0f s\n", RowsWithTempo(list), kImportSongs,
                    kImportWaitMs / 1000.0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (run.WaitForExit(30000) != 0)
        std::printf("bench_probe: the program did not end cleanly\n");
    return ms;
}

void MeasureImport(const std::wstring& program)
{
    fixtures::TempDir work(L"bench probe import");
    const std::wstring folder = work.File(L"songs");
    CreateDirectoryW(folder.c_str(), nullptr);
    const double made = bench::NowMs();
    if (!fixtures::HaveUnixTools() || !WriteImportSongs(work, folder)) {
        std::printf("bench_probe: the %d songs could not be made (sox and lame)\n", kImportSongs);
        return;
    }
    std::printf("the %d songs made in %.1f s\n", kImportSongs, (bench::NowMs() - made) / 1000.0);
    std::vector<double> runs;
    for (int run = 0; run < kImportRuns; ++run) {
        const double ms = TimeImportOnce(program, folder);
        if (ms < 0)
            return;
        std::printf("  import %d: %.1f s [load %.1f]\n", run + 1, ms / 1000.0, bench::MachineLoad());
        runs.push_back(ms / 1000.0);
    }
    DeleteProgramProfile();
    std::printf(
        "the real program importing a folder of %d MP3 songs of 3-4 min, %d starts (load at the end %.1f on %lu "
        "processors):\n",
        kImportSongs, kImportRuns, bench::MachineLoad(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    PrintFigure("folder import, Enter to every tempo shown in the catalog list", runs, kImportTargetSeconds, "s");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kSpinArgument) == 0)
        Spin();
    std::wstring program = ThisExe();
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"Carrowfold.exe";
    // The scenes to run, by name ("empty", "large", "mix"); all of them when none is named.
    const auto wanted = [&](const char* scene) {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], scene) == 0)
                return true;
        }
        return false;
    };
    std::printf("bench_probe: the real program driven by real input (load at the start %.1f)\n", bench::MachineLoad());
    if (wanted("empty")) {
        fixtures::TempDir keepEmpty(L"bench probe empty");
        Measure(program, keepEmpty, 0);
    }
    if (wanted("large")) {
        fixtures::TempDir keepLarge(L"bench probe large");
        Measure(program, keepLarge, kLargeItems);
    }
    if (wanted("mix")) {
        fixtures::TempDir keepMix(L"bench probe mix data");
        MeasureMix(program, keepMix);
    }
    if (wanted("keys")) {
        fixtures::TempDir keepKeys(L"bench probe keys");
        MeasureKeysAgain(program, keepKeys);
    }
    if (wanted("resize")) {
        fixtures::TempDir keepResize(L"bench probe resize data");
        MeasureResize(program, keepResize);
    }
    if (wanted("import"))
        MeasureImport(program);
    return 0;
}
