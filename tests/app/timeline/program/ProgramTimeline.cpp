/*
 * Helpers that drive the program's timeline from outside by real mouse and key input, and read
 * back what it saved. The view is found among the frame's panes, and content coordinates become
 * screen points for drags and clicks. StartOnTheClockAxis starts the program on the document and
 * waits for it to open. It then picks the clock axis through the menu, zooms and pages back to the
 * mix's start, and only then is the view looked up. Saved bytes come back through Ctrl+S and
 * repeated reads; saved mixes are opened with the engine in this process.
 */
#include "tests/app/timeline/program/ProgramTimeline.h"

#include "classlib/com/UniqueBstr.h"
#include "interfaces/ITrackMarker.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/DragInput.h"

#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// The control id the searched panes carry; FindTimelineView keeps the visible one that lies
// lowest.
constexpr UINT kFirstPane = 0xE900;
// File > "&Export Playlist to Mixed File(s)...", six items down the menu, and its target box.
constexpr int kExportItem = 6;
constexpr int kExportPathId = 20462;

}  // namespace

HWND FindTimelineView(HWND frame)
{
    // Passed through LPARAM; top starts at LONG_MIN, so the first matching visible pane is always
    // taken.
    struct Search {
        HWND found = nullptr;
        LONG top = LONG_MIN;
    } search;
    // EnumChildWindows visits nested descendants too, so panes inside splitter windows are
    // reached.
    EnumChildWindows(
        frame,
        [](HWND child, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            RECT rect{};
            // The comparison is strict: of two panes with the same top, the one enumerated first
            // stays.
            if (GetDlgCtrlID(child) == static_cast<int>(kFirstPane) && IsWindowVisible(child) &&
                GetWindowRect(child, &rect) && rect.top > search->top) {
                search->found = child;
                search->top = rect.top;
            }
            // TRUE keeps the enumeration going, so every child is compared before the lowest is
            // known.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // Null when no visible child carries the pane id.
    return search.found;
}

POINT ViewPoint(HWND view, int x, int y)
{
    // Client x is shifted by the header column: content x 0 is client x 100.
    POINT point{kHeaderWidth + x, y};
    ClientToScreen(view, &point);
    return point;
}

looktest::PixelDump ViewPixels(HWND view)
{
    RECT client{};
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    // The client rectangle's left and top are 0, so its right and bottom are its width and height.
    return looktest::ScreenPixels({origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
}

bool DragInProgram(POINT from, POINT to)
{
    // Wine hands each move and the release to a window as it is sent. Sent before a busy program
    // has taken the press (and with it the capture), a release off its windows went to the desktop,
    // and the drag the press then began (a scroll bar's tracking loop, which takes keys without the
    // frame's accelerators) never ended. So nothing moves until the program holds the capture.
    const bool captured = PressForDrag(from);
    // Gives the program time to take the press before the first move is sent.
    Sleep(150);
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
        // Linear steps with integer division; step 10 lands exactly on `to`. From x 200 to 100,
        // step 1 gives 190.
        fixtures::SendMouse(0, from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps);
        Sleep(60);
    }
    Sleep(100);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
    Sleep(200);
    // The drag is completed even without a capture, so the release is never left pending.
    return captured;
}

bool ClickPlayControl(HWND main, UINT command)
{
    RECT button{};
    // The Play Control bar is looked up as a child of the top dock bar.
    if (!ToolbarButtonRect(GetDlgItem(GetDlgItem(main, kDockTop), kPlayControlBar), command, &button))
        return false;
    const int x = (button.left + button.right) / 2;
    const int y = (button.top + button.bottom) / 2;
    // The pointer is moved to the button's centre before pressing, so the press lands there.
    fixtures::SendMouse(0, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
    return true;
}

bool ChooseFromMenu(DWORD pid, HWND main, WORD menuKey, WORD itemKey)
{
    // The keys go to the frame once it has the keyboard (PressAltKey brings it to the front with the
    // pointer over it), so one press opens the menu: a menu that does not open is a fault.
    PressAltKey(main, menuKey);
    if (!WaitForPopupMenu(pid, 10000))
        return false;
    PressKey(itemKey);
    // Polls with a zero wait until no popup of the process shows, i.e. the item closed the menu.
    return WaitUntil([&] { return !WaitForPopupMenu(pid, 0); });
}

void ClickScrollBarPageLeft(HWND view, int clicks)
{
    RECT client{};
    GetClientRect(view, &client);
    POINT corner{0, client.bottom};
    ClientToScreen(view, &corner);
    // One arrow width plus 4 pixels right of the bar's left end, and half a bar height below the
    // client area.
    const int x = corner.x + GetSystemMetrics(SM_CXHSCROLL) + 4;
    const int y = corner.y + GetSystemMetrics(SM_CYHSCROLL) / 2;
    fixtures::SendMouse(0, x, y);
    // Each press and release is one click; zero clicks only moves the pointer.
    for (int click = 0; click < clicks; ++click) {
        fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
    }
}

HWND WaitForOpenMix(ProgramRun& run)
{
    const HWND main = run.WaitForMainWindow(kProgramMs);
    if (!main)
        return nullptr;
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    // The returned title is checked again, so a wait that ended without the name gives null.
    return WaitForTitleContaining(main, L"clicks", kProgramMs).find(L"clicks") == std::wstring::npos ? nullptr : main;
}

HWND OpenOnTheClockAxis(ProgramRun& run)
{
    const HWND main = WaitForOpenMix(run);
    const HWND view = main ? FindTimelineView(main) : nullptr;
    if (!view)
        return nullptr;
    // The frame is brought to the front first, so that the menu keys reach it.
    BringToFront(main);
    if (!ChooseFromMenu(run.ProcessId(), main, kTimelineMenuKey, kClockAxisKey))
        return nullptr;
    // kZoomIns steps from 400,000 give 400,000 >> 4 = 25,000 microseconds per pixel.
    ZoomAtTheMixStart(main, view, kZoomIns);
    return main;
}

void Zoom(HWND main, int steps)
{
    // The count is abs(steps), so negative steps zoom out and zero does nothing.
    for (int zoom = 0; zoom < std::abs(steps); ++zoom)
        PressCtrlKey(main, steps > 0 ? VK_NEXT : VK_PRIOR);
}

void ZoomAtTheMixStart(HWND main, HWND view, int steps)
{
    Zoom(main, steps);
    // Paging follows the zoom because zooming keeps the view's centre, not its start.
    ClickScrollBarPageLeft(view, kPageLeftClicks);
}

void TimelineProgram::StartOnTheClockAxis(TimelineRun& run, ProgramWindows windows)
{
    // The document path is quoted, so the test folder's space keeps it one argument.
    run.program.emplace(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"",
                        WelcomeDialog::Suppressed, windows);
    // A failed ASSERT returns only from this method; callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(run.program->Started());
    run.main = OpenOnTheClockAxis(*run.program);
    ASSERT_NE(run.main, nullptr) << "the mix did not open in the timeline";
    run.view = FindTimelineView(run.main);
}

void TimelineProgram::StartAnalysedOnTheClockAxis(TimelineRun& run, const std::vector<std::wstring>& files,
                                                  ProgramWindows windows)
{
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), files)) << "the files' analysis was not stored";
    StartOnTheClockAxis(run, windows);
}

bool ReadSavedMix(const std::wstring& document, const std::function<void(IMixManager&)>& read)
{
    ComPtr<IBrennock> engine = CreateEngineInProcess();
    if (!engine)
        return false;
    ComPtr<IMixManager> mix;
    // Only S_OK from LoadPlaylist counts as opened; the mix manager is queried only after that.
    const bool opened = engine->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE) == S_OK &&
                        SUCCEEDED(engine->QueryInterface(IID_IMixManager, mix.put_void()));
    if (opened)
        read(*mix.get());
    // The mix manager is released before the engine shuts down.
    mix.reset();
    engine->Shutdown();
    return opened;
}

ComPtr<ITrackEditItem> TrackAt(IMixManager& mix, int row)
{
    DWORD id = 0;
    ComPtr<ITrackEditItem> track;
    // Either failing call leaves an empty pointer, so callers test the result alone.
    if (mix.GetTrackIdAt(row, &id) != S_OK || mix.GetTrackById(id, track.put()) != S_OK)
        track.reset();
    return track;
}

bool ReadSavedTrack(const std::wstring& document, int row,
                    const std::function<void(IMixManager&, ITrackEditItem&)>& read)
{
    // Stays false unless the mix opened and had a track at that row.
    bool found = false;
    ReadSavedMix(document, [&](IMixManager& mix) {
        if (const ComPtr<ITrackEditItem> track = TrackAt(mix, row)) {
            read(mix, *track.get());
            found = true;
        }
    });
    return found;
}

std::optional<LONGLONG> MarkerMixTime(ITrackEditItem& track, int index, DWORD typeMask)
{
    ComPtr<ITrackMarker> marker;
    LONGLONG position = 0;
    LONGLONG time = 0;
    // Stops at the first failing step; a null marker is treated as missing.
    if (FAILED(track.GetMarker(index, typeMask, marker.put())) || !marker || FAILED(marker->GetPosition(&position)) ||
        FAILED(track.TrackTimeToMixTime(position, &time)))
        return std::nullopt;
    return time;
}

bool AnalyseBeforeTheRun(const std::wstring& document, const std::vector<std::wstring>& files, DWORD ms)
{
    // The empty reader makes opening alone the point: the files become catalog items.
    return ReadSavedMix(document, [](IMixManager&) {}) && WaitForStoredAnalysis(files, ms);
}

std::vector<BYTE> SaveAndRead(HWND main, const std::wstring& document)
{
    // The write time before saving, so that WaitForWrite can see it change.
    const FILETIME before = LastWrite(document);
    PressCtrlKey(main, 'S');
    if (!WaitForWrite(document, before, kProgramMs))
        return {};
    // The write time changes as the writing begins: the bytes count once two reads agree.
    std::vector<BYTE> bytes = mixtest::ReadFileBytes(document);
    // An empty read never counts as settled; WaitUntil's result is ignored, leaving the last read.
    WaitUntil([&] {
        std::vector<BYTE> again = mixtest::ReadFileBytes(document);
        const bool settled = !again.empty() && again == bytes;
        bytes = std::move(again);
        return settled;
    });
    return bytes;
}

std::vector<BYTE> SaveUntil(HWND main, const std::wstring& document,
                            const std::function<bool(const std::vector<BYTE>&)>& done, DWORD ms)
{
    std::vector<BYTE> bytes;
    // Unsigned tick subtraction keeps the elapsed time right across a wrap of GetTickCount.
    const DWORD start = GetTickCount();
    // The do-while saves at least once, even when `ms` is 0.
    do {
        bytes = SaveAndRead(main, document);
        if (done(bytes))
            break;
        Sleep(200);
    } while (GetTickCount() - start < ms);
    return bytes;
}

bool ExportThroughTheDialog(DWORD pid, HWND main, const std::wstring& path)
{
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('F');
    if (!WaitForPopupMenu(pid, 10000))
        return false;
    // A pause after the menu opens, before the arrow keys move through it.
    Sleep(300);
    for (int i = 0; i < kExportItem; ++i)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    const HWND dialog = WaitForDialogTitled(pid, L"Export Playlist to Mixed File", 10000);
    if (!dialog)
        return false;
    ClickControl(GetDlgItem(dialog, kExportPathId));
    // Ctrl+A selects any text already in the box, so the typed path replaces it.
    PressCtrlKey(dialog, 'A');
    TypeText(path);
    PressKey(VK_RETURN);
    // The progress dialog shows once the file is begun: done when none has shown for a second since.
    DWORD quietSince = GetTickCount();
    const bool exported = WaitUntil(
        [&] {
            // The quiet time restarts while the file is absent or any dialog of the process shows.
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES || !VisibleDialogs(pid).empty())
                quietSince = GetTickCount();
            return GetTickCount() - quietSince > 1000;
        },
        kProgramMs);
    if (!exported)
        SaveScreenshot(L"timeline-export-dialog");
    return exported;
}

void OwnMixTimelineProgram::SetUp()
{
    TimelineProgram::SetUp();
    // Written after the base SetUp's click mix, so an own mix named clicks.cfp replaces it.
    ASSERT_TRUE(m_mix.write(m_folder.File(L""), OwnMix()));
    ForgetCatalogFiles(OwnMixFiles());
}

void OwnMixTimelineProgram::TearDown()
{
    // The own files are forgotten before the base TearDown deletes the profile.
    ForgetCatalogFiles(OwnMixFiles());
    TimelineProgram::TearDown();
}

std::vector<std::wstring> OwnMixTimelineProgram::OwnMixFiles()
{
    std::vector<std::wstring> paths;
    // Each name is joined to the folder with a backslash, as the document names them.
    for (const wchar_t* name : m_mix.files)
        paths.push_back(m_folder.File(L"") + L"\\" + name);
    return paths;
}
