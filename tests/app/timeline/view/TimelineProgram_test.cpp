// The timeline view in the real program over the real engine, watched from outside and driven as a
// person drives it: a saved mix of three click tracks opened from the command line, the clock axis
// and the ruler's labels chosen in the Timeline menu by keys, zoomed in by Ctrl+PgDn, paged back to
// its start by clicks on the scroll bar, played by a click on the Play Control bar's "Preview from
// Beginning"; the green play-cursor line read off the screen lies at the x of the audio the sound
// sink has received and moves right. Editing by real input: a catalog row dropped on a track, a
// segment dragged by its caption, saved, undone and saved again; an analysed track cropped at its
// last pixels, the pointer let go below the view, saved and heard.
#include "interfaces/IMixManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/app/timeline/view/DropLine.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/engine/playback/output/OutputTestSupport.h"
#include "tests/support/DragInput.h"
#include "tests/support/SoundSink.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kPlayCursorGreen = RGB(0, 255, 0);
// How far the line may lag the audio received: what the output wrote ahead of the play position
// (the player's largest buffer is one second) and one play-position tick, which passes at the
// sink's pace (about four times real time). Measured: 0.3 s of mix time on a quiet machine, 0.75 s
// on a loaded one.
constexpr LONGLONG kMostLagMicroseconds = 1500000;
// The line may lead the audio received by what the sink holds back (fixtures::kSinkHeldMicroseconds).

// The client area of a window as the screen shows it, row by row (top-down 32-bit pixels).
class ScreenCapture {
public:
    explicit ScreenCapture(HWND window)
    {
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        m_width = client.right;
        m_height = client.bottom;
        m_pixels.resize(static_cast<size_t>(m_width) * m_height);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), m_width, -m_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(memory, 0, 0, m_width, m_height, screen, origin.x, origin.y, SRCCOPY);
            GdiFlush();
            std::memcpy(m_pixels.data(), bits, m_pixels.size() * sizeof(DWORD));
            SelectObject(memory, old);
            DeleteObject(bitmap);
        }
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    COLORREF Pixel(int x, int y) const
    {
        const DWORD bgr = m_pixels[static_cast<size_t>(y) * m_width + x];
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    // The first column of the content that is play-cursor green at a third, half and two thirds of
    // the height (a vertical line, not a green spot of a track); -1 when none is.
    int GreenLine() const
    {
        for (int x = kHeaderWidth; x < m_width; ++x) {
            bool line = true;
            for (const int y : {m_height / 3, m_height / 2, m_height * 2 / 3})
                line = line && Pixel(x, y) == kPlayCursorGreen;
            if (line)
                return x;
        }
        return -1;
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<DWORD> m_pixels;
};

// The first frame of the sink that is not silent: the first click of the mix, at its time 0.
LONGLONG FirstSoundFrame(const std::vector<float>& sink)
{
    for (size_t i = 0; i < sink.size(); ++i)
        if (std::abs(sink[i]) > 0.05f)
            return static_cast<LONGLONG>(i / 2);
    return -1;
}

// Played from the start at 25,000 microseconds per pixel on the clock axis: each sample of the
// screen finds the green line at the pixel of the mix time the sink has received, within the
// output's buffer (DirectSound's, written ahead of the play position) and one play-position tick,
// and the line never goes left while it goes right over the run.
TEST_F(TimelineProgram, PlayCursorLiesAtTheAudioTheSinkReceived)
{
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
    ASSERT_TRUE(run.Started());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    const HWND view = FindTimelineView(main);
    ASSERT_NE(view, nullptr) << "no timeline pane";
    BringToFront(main);
    const HWND playControl = GetDlgItem(GetDlgItem(main, kDockTop), kPlayControlBar);
    // The button is grey until the opened mix can play: a click before that does nothing.
    ASSERT_TRUE(WaitUntil(
        [&] {
            DWORD_PTR state = 0;
            SendMessageTimeoutW(playControl, TB_GETSTATE, kPlayFromStart, 0, SMTO_ABORTIFHUNG, 5000, &state);
            return (state & TBSTATE_ENABLED) != 0;
        },
        kProgramMs))
        << "Preview from Beginning stays grey";
    BringToFront(main);
    // The program starts on the musical axis: the clock axis and, for the musical one, measure
    // labels are chosen in the menu (the labels are the profile's "Display Type").
    ASSERT_TRUE(ChooseFromMenu(run.ProcessId(), main, kTimelineMenuKey, kClockAxisKey));
    ASSERT_TRUE(ChooseFromMenu(run.ProcessId(), main, kTimelineMenuKey, kMeasureLabelsKey));
    EXPECT_TRUE(WaitUntil([] {
        DWORD labels = 0;
        return ReadSettingsDword(L"Display Type", &labels) && labels == 2;
    })) << "Ruler in Measures was not chosen";
    // Zoomed once the mix is in the view (a zoom keeps the centre), then paged back to its start.
    ASSERT_NE(GetWindowLongW(view, GWL_STYLE) & WS_HSCROLL, 0) << "the view has no scroll bar of its own";
    ZoomAtTheMixStart(main, view, kZoomIns);
    ASSERT_TRUE(ClickPlayControl(main, kPlayFromStart)) << "no Preview from Beginning button";

    if (!WaitUntil([&] { return ScreenCapture(view).GreenLine() > kHeaderWidth; }, 20000)) {
        SaveScreenshot(L"timeline-no-line");
        FAIL() << "no green line moved into the content";
    }
    std::vector<int> xs;
    // The mix time the sink had received when the screen read began and when it ended, in
    // microseconds: the line may not be ahead of the latter nor lag the former by more than the bound.
    std::vector<LONGLONG> heardBefore;
    std::vector<LONGLONG> heardAfter;
    const int width = ScreenCapture(view).Width();
    // Where the mix's sound begins in the sink, found once: reading the whole growing sink at every
    // sample made the samples so slow on a loaded machine that the line left the view after four.
    LONGLONG first = -1;
    for (int sample = 0; sample < 40; ++sample) {
        const LONGLONG before = fixtures::SinkBytes();
        const int x = ScreenCapture(view).GreenLine();
        const LONGLONG after = fixtures::SinkBytes();
        if (x < 0 || x > width - 20)
            break;
        if (first < 0) {
            first = FirstSoundFrame(outputtest::ReadSink(true));
            ASSERT_GE(first, 0) << "the sink holds no sound";
        }
        xs.push_back(x);
        heardBefore.push_back((before / kSinkFrameBytes - first) * 1000000 / kSinkRate);
        heardAfter.push_back((after / kSinkFrameBytes - first) * 1000000 / kSinkRate);
        Sleep(50);
    }
    run.Kill();
    ASSERT_GE(xs.size(), 5u) << "the line was found " << xs.size() << " times before it left the view";
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_LE(xs[i], kHeaderWidth + (heardAfter[i] + fixtures::kSinkHeldMicroseconds) / kMicrosecondsPerPixel + 1)
            << "sample " << i << ": the line is ahead of the audio received";
        EXPECT_GE(xs[i], kHeaderWidth + (heardBefore[i] - kMostLagMicroseconds) / kMicrosecondsPerPixel)
            << "sample " << i << ": the line lags the audio received";
        if (i > 0) {
            EXPECT_GE(xs[i], xs[i - 1]) << "sample " << i;
        }
    }
    EXPECT_GT(xs.back(), xs.front()) << "the line did not move right";
}

}  // namespace

namespace {

constexpr int kCatalogListId = 20003;
// The content of the timeline's first row, where the drops land.
constexpr int kDropY = 30;

// The catalog row one of whose cells names `name`; -1 when none does.
int CatalogRowNaming(HWND list, const std::wstring& name)
{
    for (int row = 0; row < session::RowCount(list); ++row)
        for (const std::wstring& header : session::HeaderTexts(list))
            if (session::CellText(list, row, header).find(name) != std::wstring::npos)
                return row;
    return -1;
}

// A drag by real input from a list row to a screen point, as a hand makes it; once over the point
// it waits there for the timeline's drop line (its client x, -1 when none showed) and lets go.
int DragRowToTimeline(POINT from, POINT to, HWND view, int lineTop, int lineBottom)
{
    const bool pressed = session::CarryDrag(from, to);
    const int line = WaitForDropLine(view, lineTop, lineBottom, true, 5000);
    if (line < 0) {
        SaveScreenshot(L"timeline-no-drop-line");
        // Which step of the drag did not happen: the list's capture at the press, then the drag
        // loop's capture (a window of its own) while the button is held over the timeline.
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(GetWindowThreadProcessId(view, nullptr), &info);
        wchar_t captureClass[64] = L"";
        if (info.hwndCapture)
            GetClassNameW(info.hwndCapture, captureClass, 64);
        ADD_FAILURE() << "the press " << (pressed ? "gave" : "did not give")
                      << " the list the capture; after the carry "
                      << (info.hwndCapture
                              ? "a window of class " + std::string(captureClass, captureClass + wcslen(captureClass))
                              : std::string("no window"))
                      << " holds it";
    }
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
    return line;
}

// The mix start times of the overlay tracks of a saved mix.
std::vector<LONGLONG> OverlayStarts(const std::wstring& document)
{
    std::vector<LONGLONG> starts;
    ReadSavedMix(document, [&](IMixManager& mix) {
        int count = 0;
        mix.GetTrackCount(&count);
        for (int i = 0; i < count; ++i) {
            DWORD id = 0;
            ComPtr<ITrackEditItem> track;
            LONGLONG start = -1;
            if (mix.GetTrackIdAt(i, &id) == S_OK && mix.GetTrackById(id, track.put()) == S_OK &&
                track->IsPauseTrack() != S_OK && track->IsPrimaryTrack() != S_OK &&
                SUCCEEDED(track->GetStartTime(&start)))
                starts.push_back(start);
        }
    });
    return starts;
}

}  // namespace

// A catalog row dragged from the catalog view by real input and dropped on the timeline's first
// track, on the clock axis at 25,000 microseconds per pixel from the mix's start: the black line
// shows while the pointer rests there, and the mix saved with Ctrl+S and opened again by the engine
// holds one overlay track, starting at the line's x.
TEST_F(TimelineProgram, CatalogRowDroppedOnATrackBecomesAnOverlayAtTheLine)
{
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    int measuredLine = -1;
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
        ASSERT_TRUE(run.Started());
        const HWND main = OpenOnTheClockAxis(run);
        ASSERT_NE(main, nullptr) << "the mix did not open in the timeline";
        const HWND view = FindTimelineView(main);
        const HWND catalog = FindChildById(main, kCatalogListId);
        ASSERT_NE(catalog, nullptr) << "no catalog list";
        int row = -1;
        ASSERT_TRUE(WaitUntil([&] { return (row = CatalogRowNaming(catalog, L"tl100")) >= 0; }, kProgramMs))
            << "tl100 is no catalog row";
        const RECT rowRect = session::RowRect(catalog, row);
        RECT client{};
        GetClientRect(view, &client);
        POINT target{kHeaderWidth + 200, kDropY};
        ClientToScreen(view, &target);
        const int line = DragRowToTimeline({rowRect.left + 30, (rowRect.top + rowRect.bottom) / 2}, target, view,
                                           kDropY - 8, client.bottom / 2);
        ASSERT_GT(line, kHeaderWidth) << "no drop line over the timeline";
        EXPECT_LE(std::abs(line - (kHeaderWidth + 200)), 200) << "the line is far from the pointer";
        EXPECT_TRUE(WaitUntil([&] { return ScreenDropLineX(view, kDropY - 8, client.bottom / 2) < 0; }))
            << "the line stayed after the drop";
        const FILETIME before = LastWrite(Document());
        PressCtrlKey(main, 'S');
        ASSERT_TRUE(WaitForWrite(Document(), before, kProgramMs)) << "Ctrl+S wrote nothing";
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(run.WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
        measuredLine = line;
    }
    const std::vector<LONGLONG> overlays = OverlayStarts(Document());
    ASSERT_EQ(overlays.size(), 1u) << "one overlay track";
    EXPECT_LE(std::abs(kHeaderWidth + overlays[0] / kMicrosecondsPerPixel - measuredLine), 1)
        << "the overlay starts at " << overlays[0] << " microseconds";
}

namespace {

// Where the first track's caption is grabbed, in the content (a second into the mix, left of its
// markers) and in the client (the caption's 12 pixels below the ruler), and how far it is dragged.
constexpr int kCaptionX = 40;
constexpr int kCaptionY = 27;
constexpr int kDragPixels = 80;

// The mix end of the saved mix's first track (its one segment's end); -1 when it cannot be read.
// A time of the saved mix's first track, as `get` reads it; -1 when it cannot be read.
LONGLONG FirstTrackTime(const std::wstring& document, HRESULT (STDMETHODCALLTYPE ITrackEditItem::*get)(LONGLONG*))
{
    LONGLONG time = -1;
    ReadSavedMix(document, [&](IMixManager& mix) {
        DWORD id = 0;
        ComPtr<ITrackEditItem> track;
        if (mix.GetTrackIdAt(0, &id) == S_OK && mix.GetTrackById(id, track.put()) == S_OK)
            (track.get()->*get)(&time);
    });
    return time;
}

LONGLONG FirstTrackEnd(const std::wstring& document)
{
    return FirstTrackTime(document, &ITrackEditItem::GetEndTime);
}

}  // namespace

// The first track's segment dragged by its caption, by real input on the clock axis at 25,000
// microseconds per pixel: saved with Ctrl+S and opened again by the engine, it lies where it was
// dragged to (two seconds later, within a beat of snapping); Ctrl+Z, then Ctrl+S writes the bytes
// the program saved before the drag.
TEST_F(TimelineProgram, DraggedSegmentIsSavedAndUndoneByteForByte)
{
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    const LONGLONG original = FirstTrackEnd(Document());
    ASSERT_GE(original, 0) << "the first track cannot be read";
    const std::wstring dragged = m_folder.File(L"dragged.cfp");
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
        ASSERT_TRUE(run.Started());
        const HWND main = OpenOnTheClockAxis(run);
        ASSERT_NE(main, nullptr) << "the mix did not open in the timeline";
        const HWND view = FindTimelineView(main);
        const std::vector<BYTE> before = SaveAndRead(main, Document());
        ASSERT_FALSE(before.empty()) << "Ctrl+S wrote nothing";

        POINT from{kHeaderWidth + kCaptionX, kCaptionY};
        POINT to{from.x + kDragPixels, kCaptionY};
        ClientToScreen(view, &from);
        ClientToScreen(view, &to);
        DragInProgram(from, to);
        const std::vector<BYTE> moved = SaveAndRead(main, Document());
        ASSERT_FALSE(moved.empty()) << "Ctrl+S after the drag wrote nothing";
        EXPECT_NE(moved, before) << "the drag changed nothing";
        mixtest::WriteFileBytes(dragged, moved);
        PressCtrlKey(main, 'Z');
        const std::vector<BYTE> undone = SaveAndRead(main, Document());
        EXPECT_EQ(undone.size(), before.size());
        EXPECT_TRUE(undone == before) << "Ctrl+Z then Ctrl+S wrote other bytes than before the drag";
        // Saved after the undo, the playlist is not modified: the close asks nothing.
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(run.WaitForExit(kProgramMs), 0) << "the program did not close cleanly (asked to save?)";
    }
    // The mix starts with the first track: its segment, moved right, ends that much later.
    const LONGLONG end = FirstTrackEnd(dragged);
    EXPECT_NEAR(static_cast<double>(end - original), kDragPixels * kMicrosecondsPerPixel, 500000.0)
        << "the segment ends at " << end << ", was " << original;
}

namespace {

// A point of the first row's body just under its caption, above the fade-out's markers.
constexpr int kBodyY = kCaptionY + 12;
constexpr int kCropPixels = 80;
constexpr wchar_t kCropText[] = L"Crop or Extend Segment";

// The text of the program's tooltip shown now; empty when none shows.
std::wstring ShownToolTip(DWORD pid)
{
    struct Search {
        DWORD pid;
        std::wstring text;
    } search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM param) {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64]{};
            GetClassNameW(window, name, 64);
            if (owner != s.pid || !IsWindowVisible(window) || std::wstring(name) != TOOLTIPS_CLASSW)
                return TRUE;
            wchar_t text[256]{};
            DWORD_PTR length = 0;
            SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                                &length);
            s.text = text;
            return s.text.empty() ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.text;
}

// Where, from the first sound, the first stretch of 1.5 s without any (the pause after the first
// track) begins, in microseconds; -1 when the sink holds none.
LONGLONG FirstPauseStart(const std::vector<float>& sink)
{
    const LONGLONG first = FirstSoundFrame(sink);
    if (first < 0)
        return -1;
    LONGLONG lastSound = first;
    for (LONGLONG frame = first; frame * 2 + 1 < static_cast<LONGLONG>(sink.size()); ++frame) {
        if (std::abs(sink[frame * 2]) > 0.01f || std::abs(sink[frame * 2 + 1]) > 0.01f)
            lastSound = frame;
        else if (frame - lastSound > kSinkRate * 3 / 2)
            return (lastSound - first) * 1000000 / kSinkRate;
    }
    return -1;
}

}  // namespace

// Analysis puts the first track's outro point on its end, whose zone covered the crop handle there.
// On the clock axis at 100,000 microseconds per pixel, hovering the segment's last pixels offers
// "Crop or Extend Segment"; pressed there and dragged 80 pixels earlier, the pointer let go below
// the view, the crop is committed: the saved mix's first track ends that much earlier, and played
// from the beginning the pause after it is heard where the track falls silent (its fade-out, which
// follows the outro the crop took along, ends at or before the cut).
TEST_F(TimelineProgram, AnalysedTrackIsCroppedAtItsLastPixelsAndHeardSo)
{
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    const LONGLONG original = FirstTrackEnd(Document());
    ASSERT_GT(original, 0) << "the first track cannot be read";
    LONGLONG sinkBefore = 0;
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
        ASSERT_TRUE(run.Started());
        const HWND main = OpenOnTheClockAxis(run);
        ASSERT_NE(main, nullptr) << "the mix did not open in the timeline";
        const HWND view = FindTimelineView(main);
        ZoomAtTheMixStart(main, view, -kZoomOuts);
        RECT client{};
        GetClientRect(view, &client);
        const int end = static_cast<int>(kHeaderWidth + original / kWideMicrosecondsPerPixel);
        ASSERT_LT(end, client.right) << "the first track's end is out of view";
        for (int x = end - 3; x < end; ++x) {
            SCOPED_TRACE(x);
            POINT at{x, kBodyY};
            ClientToScreen(view, &at);
            // Moves over the pixel, as a resting hand makes them, until the tip shows.
            std::wstring tip;
            if (!WaitUntil(
                    [&] {
                        fixtures::SendMouse(0, at.x, at.y + 1);
                        Sleep(50);
                        fixtures::SendMouse(0, at.x, at.y);
                        Sleep(400);
                        return (tip = ShownToolTip(run.ProcessId())) == kCropText;
                    },
                    8000))
                SaveScreenshot(L"timeline-no-crop-tip");
            EXPECT_EQ(tip, kCropText);
        }
        POINT from{end - 2, kBodyY};
        POINT to{end - 2 - kCropPixels, client.bottom + 20};
        ClientToScreen(view, &from);
        ClientToScreen(view, &to);
        DragInProgram(from, to);
        const std::vector<BYTE> cropped = SaveAndRead(main, Document());
        ASSERT_FALSE(cropped.empty()) << "Ctrl+S after the crop wrote nothing";

        sinkBefore = fixtures::SinkBytes();
        ASSERT_TRUE(ClickPlayControl(main, kPlayFromStart)) << "no Preview from Beginning button";
        // Past the first track's original end and the pause after it.
        const LONGLONG wanted = sinkBefore + (original / 1000000 + 4) * kSinkRate * kSinkFrameBytes;
        EXPECT_TRUE(outputtest::WaitForSinkBytes(wanted, 60000)) << "the mix did not play on";
        run.Kill();
    }
    const LONGLONG end = FirstTrackEnd(Document());
    const LONGLONG silent = FirstTrackTime(Document(), &ITrackEditItem::GetAudibleEnd);
    EXPECT_LE(silent, end) << "the first track sounds past its end";
    EXPECT_NEAR(static_cast<double>(end), static_cast<double>(original - kCropPixels * kWideMicrosecondsPerPixel),
                1000000.0)
        << "the first track ends at " << end << ", was " << original;
    // The sink keeps what earlier runs played: this run's audio follows it.
    const std::vector<float> sink = outputtest::ReadSink(true);
    const size_t from = std::min(sink.size(), static_cast<size_t>(sinkBefore / sizeof(float)));
    const LONGLONG pause = FirstPauseStart(std::vector<float>(sink.begin() + from, sink.end()));
    // The fade-out's last clicks may lie under the threshold of silence.
    EXPECT_NEAR(static_cast<double>(pause), static_cast<double>(silent), 1500000.0)
        << "the pause after the first track is heard at " << pause << ", the track falls silent at " << silent;
}
