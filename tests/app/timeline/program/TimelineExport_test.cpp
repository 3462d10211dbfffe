// Exports from the real program after timeline work, by real input only (with Wine's windows
// managed and unmanaged), the exported file read back by sox: a first track cropped to nothing by a drag of its end
// handle leaves the next track whole at the export's start; a crop past the outro takes the outro along, so that the
// track still fades out; and an export after a play and a stop leaves what the program shows (the track headers'
// times, the playlist's strip, the ruler and the scroll position) as it was.
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/support/DragInput.h"
#include "tests/support/Signals.h"
#include "tests/support/ToolSkip.h"
#include "tests/support/UnixTools.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The first track's length and the next track's, as WriteShortFirstTrackMix writes them.
constexpr LONGLONG kShortTrack = 5000000;
constexpr double kLongTrackSeconds = 30.0;
// The rate the export is read back at, and the window its tones are measured over.
constexpr unsigned kReadRate = 44100;
constexpr unsigned kWindow = kReadRate / 20;

// The exported file as sox decodes it: its first channel, 32-bit float at 44.1 kHz; empty when sox
// failed.
std::vector<float> ReadExportWithSox(const std::wstring& exported, const std::wstring& raw)
{
    if (fixtures::RunUnixTool("sox", {fixtures::UnixPath(exported), "-t", "raw", "-e", "floating-point", "-b", "32",
                                      "-r", std::to_string(kReadRate), fixtures::UnixPath(raw), "remix", "1"}) != 0)
        return {};
    std::ifstream file(raw.c_str(), std::ios::binary | std::ios::ate);
    std::vector<float> samples(static_cast<size_t>(file.tellg()) / sizeof(float));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
}

// The amplitude of `frequency` in each window of the samples.
std::vector<double> ToneByWindow(const std::vector<float>& samples, double frequency)
{
    std::vector<double> levels;
    for (size_t at = 0; at + kWindow <= samples.size(); at += kWindow)
        levels.push_back(fixtures::ToneAmplitude(samples.data() + at, kWindow, 1, frequency, kReadRate));
    return levels;
}

// The program started on the mix of a short first track.
using CroppedFirstTrack = OwnMixProgram<kShortFirstTrackMix>;

}  // namespace

// A 5 s first track (a steady 1 kHz tone) and a 30 s track met by its 4 s intro, both at 120 BPM.
// On the clock axis at 25,000 microseconds per pixel the first track's end handle is dragged to the
// track's start: the track is cropped to nothing. The mix exported through File > Export and read
// back by sox is the second track whole from its first sample: 30 s long, its opening 440 Hz second
// ending one second in, and no trace of the cropped tone. (The next track had been placed before the
// mix's start by its intro: the export lost its opening and the mix ended sooner.)
TEST_P(CroppedFirstTrack, LeavesTheNextTrackWholeAtTheExportsStart)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "sox is not reachable from this process";
    const std::wstring exported = m_folder.File(L"cropped.wav");
    {
        TimelineRun run;
        ASSERT_NO_FATAL_FAILURE(StartAnalysedOnTheClockAxis(run, OwnMixFiles(), GetParam()));
        const HWND main = run.main;
        const HWND view = run.view;
        const int end = static_cast<int>(kShortTrack / kMicrosecondsPerPixel);
        ASSERT_TRUE(DragInProgram(ViewPoint(view, end - 2, kFirstRowBodyY), ViewPoint(view, 0, kFirstRowBodyY)))
            << "the program took no capture at the press on the track's end";
        ASSERT_TRUE(ExportThroughTheDialog(run.program->ProcessId(), main, exported)) << "the export did not run";
        run.program->Kill();
    }
    const std::vector<float> samples = ReadExportWithSox(exported, m_folder.File(L"cropped.raw"));
    ASSERT_FALSE(samples.empty()) << "sox could not read the export";
    EXPECT_NEAR(static_cast<double>(samples.size()) / kReadRate, kLongTrackSeconds, 0.05)
        << "the export is not the second track's length";

    const std::vector<double> opening = ToneByWindow(samples, 440.0);
    const std::vector<double> cropped = ToneByWindow(samples, 1000.0);
    ASSERT_GT(opening.size(), 40u);
    // The opening tone is 0.3 of full scale; a fade-in may hold its first windows down.
    int lastOpening = -1;
    for (int window = 0; window < 40; ++window)
        if (opening[static_cast<size_t>(window)] > 0.02)
            lastOpening = window;
    EXPECT_EQ(lastOpening, 19) << "the opening second ends at window " << lastOpening << " of 50 ms";
    for (size_t window = 0; window < 40; ++window)
        EXPECT_LT(cropped[window], 0.01) << "the cropped track sounds in window " << window;
}

INSTANTIATE_TEST_SUITE_P(WineWindows, CroppedFirstTrack,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

namespace {

// The first track of WriteOutroPairMix: its length and where its end handle is let go, past its
// outro's start at 28 s.
constexpr LONGLONG kPairFirstTrack = 40000000;
constexpr LONGLONG kPairCut = 24000000;
// The engine's tempo markers: every type of the four.
constexpr DWORD kTempoMarkers = 0xF00000;

// The program started on the mix of two beat-mixed tones.
using OutroCrop = OwnMixProgram<kOutroPairMix>;

}  // namespace

// A 40 s first track (a steady 1 kHz tone) whose outro runs from 28 to 36 s, and a next track (440 Hz)
// linked to it by its intro, both beat-mixed at 120 BPM. At 100,000 microseconds per pixel the
// first track's end handle is dragged from 40 s to 24 s, past the outro's start. Saved and opened
// again, the outro still holds measures and the two tracks' tempo markers stand in mix-time order;
// the mix exported through File > Export and read back by sox fades the tone out: half a second
// before its last audible 50 ms it is below a quarter of its level. (The outro had folded onto the
// cut: the next track started before the cut track's end, its tempo marker left of the cut
// track's last, and the tone ended at full level, a hard cut.)
TEST_P(OutroCrop, TakesTheOutroAlongAndFadesTheTrackOut)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "sox is not reachable from this process";
    const std::wstring exported = m_folder.File(L"outro crop.wav");
    {
        TimelineRun run;
        ASSERT_NO_FATAL_FAILURE(StartAnalysedOnTheClockAxis(run, OwnMixFiles(), GetParam()));
        const HWND main = run.main;
        const HWND view = run.view;
        ZoomAtTheMixStart(main, view, -kZoomOuts);
        const std::vector<BYTE> opened = SaveAndRead(main, Document());
        ASSERT_FALSE(opened.empty()) << "Ctrl+S wrote nothing";
        const int end = static_cast<int>(kPairFirstTrack / kWideMicrosecondsPerPixel);
        const int cut = static_cast<int>(kPairCut / kWideMicrosecondsPerPixel);
        ASSERT_TRUE(DragInProgram(ViewPoint(view, end - 2, kFirstRowBodyY), ViewPoint(view, cut, kFirstRowBodyY)))
            << "the program took no capture at the press on the track's end";
        ASSERT_NE(SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) { return bytes != opened; }), opened)
            << "the crop did not reach the saved mix";
        ASSERT_TRUE(ExportThroughTheDialog(run.program->ProcessId(), main, exported)) << "the export did not run";
        run.program->Kill();
    }
    ASSERT_TRUE(ReadSavedMix(Document(), [](IMixManager& mix) {
        LONGLONG previous = LLONG_MIN;
        for (int row = 0; row < 2; ++row) {
            const ComPtr<ITrackEditItem> track = TrackAt(mix, row);
            ASSERT_TRUE(track) << "no track at row " << row;
            std::vector<LONGLONG> times;
            for (int i = 0; const std::optional<LONGLONG> at = MarkerMixTime(*track.get(), i, kTempoMarkers); ++i)
                times.push_back(*at);
            std::sort(times.begin(), times.end());
            for (const LONGLONG at : times) {
                EXPECT_GE(at, previous) << "row " << row << "'s tempo marker at " << at << " lies left of another";
                previous = at;
            }
        }
        const ComPtr<ITrackEditItem> first = TrackAt(mix, 0);
        LONGLONG outroStart = 0;
        LONGLONG outroEnd = 0;
        WORD measures = 0;
        first->GetType2MarkerSpan(&outroStart, &outroEnd);
        first->GetMeasureCount(outroStart, outroEnd, &measures);
        EXPECT_GT(measures, 0) << "the outro folded onto the cut";
    })) << "the saved mix did not open";

    const std::vector<float> samples = ReadExportWithSox(exported, m_folder.File(L"outro crop.raw"));
    ASSERT_FALSE(samples.empty()) << "sox could not read the export";
    const std::vector<double> tone = ToneByWindow(samples, 1000.0);
    constexpr size_t kHalfSecond = 10;
    ASSERT_GT(tone.size(), 40u);
    const double steady = tone[40];
    size_t last = 0;
    for (size_t window = 0; window < tone.size(); ++window)
        if (tone[window] > steady * 0.01)
            last = window;
    ASSERT_GT(last, kHalfSecond);
    EXPECT_NEAR(static_cast<double>(last) / 20.0, kPairCut / 1000000.0, 1.5) << "the tone does not end at the cut";
    EXPECT_LT(tone[last - kHalfSecond], steady * 0.25)
        << "the tone is at " << tone[last - kHalfSecond] / steady << " of its level half a second before it ends";
}

INSTANTIATE_TEST_SUITE_P(WineWindows, OutroCrop, testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

namespace {

// The play cursor's line while the mix plays, and where it must have come to (8 s into the mix at
// 25,000 microseconds per pixel) before the stop.
constexpr COLORREF kGreenLine = RGB(0, 255, 0);
constexpr int kPlayedToX = kHeaderWidth + static_cast<int>(8000000 / kMicrosecondsPerPixel);

// The screen rectangle of a window's client area.
RECT ClientOnScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// The first child of the frame of `className` that shows, or null.
HWND VisibleChildOfClass(HWND frame, const wchar_t* className)
{
    for (HWND child = FindWindowExW(frame, nullptr, className, nullptr); child;
         child = FindWindowExW(frame, child, className, nullptr))
        if (IsWindowVisible(child))
            return child;
    return nullptr;
}

// What the frame shows between its docked bars and its status bar, but for the timeline's content
// under the ruler, where the edit cursor blinks: the track headers, the ruler with the scroll
// position and the play position, the playlist's strip and rows, the catalog. (The bars show
// whether the frame is active; the status bar names the exported file.) The pointer is parked on
// the status bar.
looktest::PixelDump ShownState(HWND main, HWND view)
{
    // The ruler's band at the top of the view.
    constexpr int kRulerBand = 20;
    const HWND status = VisibleChildOfClass(main, STATUSCLASSNAMEW);
    const RECT statusRect = status ? ClientOnScreen(status) : RECT{};
    fixtures::SendMouse(0, (statusRect.left + statusRect.right) / 2, (statusRect.top + statusRect.bottom) / 2);
    RECT shownRect = ClientOnScreen(main);
    RECT bars{};
    if (GetWindowRect(GetDlgItem(main, kDockTop), &bars))
        shownRect.top = std::max(shownRect.top, bars.bottom);
    if (status)
        shownRect.bottom = std::min(shownRect.bottom, statusRect.top);
    looktest::PixelDump shown = looktest::ScreenPixels(shownRect);
    RECT content = ClientOnScreen(view);
    content.left += kHeaderWidth;
    content.top += kRulerBand;
    for (LONG y = std::max(content.top, shownRect.top); y < std::min(content.bottom, shownRect.bottom); ++y)
        for (LONG x = std::max(content.left, shownRect.left); x < std::min(content.right, shownRect.right); ++x)
            shown.pixels[static_cast<size_t>((y - shownRect.top) * shown.width + (x - shownRect.left))] = 0;
    return shown;
}

// The bounding box of the pixels in which two pictures of one size differ, in the first's
// coordinates; empty when none do.
RECT DifferingBox(const looktest::PixelDump& a, const looktest::PixelDump& b)
{
    RECT box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
    return box.right > box.left ? box : RECT{};
}

// The first content column of the view drawn play-cursor green down the rows (at a third and at
// half of the view's height); -1 when none is.
int GreenLine(HWND view)
{
    const looktest::PixelDump shown = looktest::ScreenPixels(ClientOnScreen(view));
    for (int x = kHeaderWidth; x < shown.width; ++x)
        if (shown.At(x, shown.height / 3) == kGreenLine && shown.At(x, shown.height / 2) == kGreenLine)
            return x;
    return -1;
}

// Past the 20 s after a stop at which the view follows the play position again.
constexpr DWORD kFollowAgainMs = 25000;
// Tracks long enough that the views' ticks pass while the mix is written.
constexpr double kExportedTrackSeconds = 150.0;

// Following the play position on, as a fresh profile has it and the person who met the fault did.
class ExportAfterPlay : public TimelineProgram, public testing::WithParamInterface<ProgramWindows> {
protected:
    void SetUp() override
    {
        TimelineProgram::SetUp();
        WriteSettingsDword(L"Automatically Follow Play Position", 1);
        ASSERT_TRUE(WriteClickMix(m_folder.File(L""), Document(), kExportedTrackSeconds, 2000000));
    }
};

}  // namespace

// The mix played from its beginning by Shift+Space and stopped by Ctrl+Space 8 s in, then exported
// through File > Export: afterwards the frame shows what it showed before, pixel for pixel (the
// status bar and the timeline's content under the ruler set aside): the headers' Start, End and
// Remain, the playlist strip's CURRENT and REMAIN, the ruler where the view was scrolled. (The
// export had moved the play position with it: every header read "Remain 00:00:00", the strip the
// mix's end, and the view went after it.)
TEST_P(ExportAfterPlay, LeavesWhatTheFrameShowsAsItWas)
{
    TimelineRun run;
    ASSERT_NO_FATAL_FAILURE(StartAnalysedOnTheClockAxis(run, Files(), GetParam()));
    const HWND main = run.main;
    const HWND view = run.view;
    PressShiftKey(main, VK_SPACE);
    const bool played = WaitUntil([&] { return GreenLine(view) >= kPlayedToX; }, kProgramMs);
    PressCtrlKey(main, VK_SPACE);
    if (!played)
        SaveScreenshot(L"timeline-export-not-played");
    ASSERT_TRUE(played) << "the play cursor did not reach 8 s into the mix";
    ASSERT_TRUE(WaitUntil([&] { return GreenLine(view) < 0; })) << "Ctrl+Space did not stop the preview";

    // Past the 40 ticks of 500 ms after which the view follows the play position again, as it would
    // while the mix is written when that moved the play position.
    Sleep(kFollowAgainMs);
    // The picture counts once two reads a second apart agree.
    BringToFront(main);
    looktest::PixelDump before = ShownState(main, view);
    ASSERT_TRUE(WaitUntil([&] {
        Sleep(1000);
        looktest::PixelDump again = ShownState(main, view);
        const bool settled = again.pixels == before.pixels;
        before = std::move(again);
        return settled;
    })) << "the frame does not settle after the stop";

    ASSERT_TRUE(ExportThroughTheDialog(run.program->ProcessId(), main, m_folder.File(L"exported.wav")))
        << "the export did not run through its dialog";
    BringToFront(main);
    looktest::PixelDump after;
    const bool same = WaitUntil([&] { return (after = ShownState(main, view)).pixels == before.pixels; }, 5000);
    const bool lineShown = GreenLine(view) >= 0;
    if (!same || lineShown)
        SaveScreenshot(L"timeline-export-changed-the-frame");
    EXPECT_FALSE(lineShown) << "the play cursor shows after the export";
    const RECT box = same ? RECT{} : DifferingBox(before, after);
    const RECT header = ClientOnScreen(view);
    EXPECT_TRUE(same) << "what the frame shows differs at x " << box.left << "-" << box.right << ", y " << box.top
                      << "-" << box.bottom << " of the picture from the bars' bottom; the view is at screen x "
                      << header.left << ", y " << header.top;
    run.program->Kill();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, ExportAfterPlay,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());
