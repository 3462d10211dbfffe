// A zoom in the real program a while after playback ended, by real input and real time: the edit
// cursor set by a click, the mix played from its beginning by Shift+Space and stopped by Ctrl+Space,
// 25 s of waiting (past the 20 s after which the view follows the play position again), then four
// zooms in by Ctrl+PgDn; and the same after an export through File > "&Export Playlist to Mixed
// File(s)..." and its dialog. The edit cursor's line is read off the screen after each zoom.
#include "tests/app/look/Pixels.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The edit cursor's line while its blink shows it (every other 500 ms).
constexpr COLORREF kEditCursorShown = RGB(0, 0, 0);
constexpr COLORREF kPlayCursorGreen = RGB(0, 255, 0);
// The view's tempo graph under the content, and the room the time ruler takes above it.
constexpr int kTempoGraphHeight = 40;
constexpr int kRulerHeight = 20;
// The click that sets the edit cursor, in the first row's body: 8 s into the whole mix.
constexpr int kCursorX = 20;
// Played until the play cursor is a minute into the mix (it stops there, hidden).
constexpr LONGLONG kPlayedTo = 60000000;
// Past the 40 ticks of 500 ms after which the view follows the play position again.
constexpr DWORD kWaitMs = 25000;

// The client x of the first content column drawn in `colour` all the way down the content (every
// tenth row of it), -1 when none is.
int LineOfColour(const looktest::PixelDump& pixels, COLORREF colour)
{
    const int bottom = pixels.height - kTempoGraphHeight - 3;
    for (int x = kHeaderWidth + 1; x < pixels.width; ++x) {
        bool line = bottom > kRulerHeight;
        for (int y = kRulerHeight + 2; line && y < bottom; y += 10)
            line = pixels.At(x, y) == colour;
        if (line)
            return x;
    }
    return -1;
}

// The edit cursor's line on the screen, waited for over more than a blink; -1 when the view does
// not show it.
int EditCursorLine(HWND view)
{
    int line = -1;
    WaitUntil([&] { return (line = LineOfColour(ViewPixels(view), kEditCursorShown)) >= 0; }, 1500);
    return line;
}

// Ctrl+PgDn four times; after each zoom is on the screen (the view's pixels changed), the edit
// cursor's line must be in the content.
void ZoomInFourTimesKeepingTheEditCursor(HWND main, HWND view, const char* after)
{
    for (int zoom = 1; zoom <= kZoomIns; ++zoom) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << " after " << after);
        const std::vector<COLORREF> before = ViewPixels(view).pixels;
        PressCtrlKey(main, VK_NEXT);
        EXPECT_TRUE(WaitUntil([&] { return ViewPixels(view).pixels != before; })) << "the zoom did not show";
        const int line = EditCursorLine(view);
        if (line < 0)
            SaveScreenshot(L"timeline-zoom-lost-edit-cursor");
        EXPECT_GT(line, kHeaderWidth) << "the edit cursor is out of view";
    }
}

// With following on (a fresh profile's setting), as the user who meets the fault has it.
class ZoomAfterAWait : public TimelineProgram, public testing::WithParamInterface<ProgramWindows> {
protected:
    void SetUp() override
    {
        TimelineProgram::SetUp();
        WriteSettingsDword(L"Automatically Follow Play Position", 1);
    }
};

}  // namespace

// With Wine's windows left to no window manager and to one: the whole mix in view at 400,000
// microseconds per pixel, a click 8 s into the first track puts the edit cursor there; Shift+Space
// plays the mix from its beginning until the play cursor is a minute in, Ctrl+Space stops it. After
// 25 s four zooms in keep the edit cursor in view (the view had gone after the hidden play cursor
// where playback stopped, the edit cursor off the screen from the first zoom on). Zoomed out again
// and the mix exported through its dialog (the play cursor then at the mix's end), 25 s later four
// zooms in keep it in view too.
TEST_P(ZoomAfterAWait, KeepsTheEditCursorInViewAfterAStopAndAnExport)
{
    // Without the pause, which would end the preview at the first track's end.
    ASSERT_TRUE(WriteClickMix(m_folder.File(L""), Document(), 40.0, 0));
    TimelineRun run;
    ASSERT_NO_FATAL_FAILURE(StartAnalysedOnTheClockAxis(run, Files(), GetParam()));
    const HWND main = run.main;
    const HWND view = run.view;
    Zoom(main, -kZoomIns);
    session::ClickAt(ViewPoint(view, kCursorX, kFirstRowBodyY));
    const int line = EditCursorLine(view);
    ASSERT_GE(line, 0) << "no edit cursor after the click";
    EXPECT_NEAR(line, kHeaderWidth + kCursorX, 2) << "the edit cursor is not where the click was";

    PressShiftKey(main, VK_SPACE);
    const int playedTo = static_cast<int>(kHeaderWidth + kPlayedTo / kWholeMixMicrosecondsPerPixel);
    const bool played =
        WaitUntil([&] { return LineOfColour(ViewPixels(view), kPlayCursorGreen) >= playedTo; }, kProgramMs);
    PressCtrlKey(main, VK_SPACE);
    if (!played)
        SaveScreenshot(L"timeline-zoom-not-played");
    ASSERT_TRUE(played) << "the play cursor did not reach a minute into the mix";
    ASSERT_TRUE(WaitUntil([&] { return LineOfColour(ViewPixels(view), kPlayCursorGreen) < 0; }))
        << "Ctrl+Space did not stop the preview";
    Sleep(kWaitMs);
    ZoomInFourTimesKeepingTheEditCursor(main, view, "a stop");

    Zoom(main, -kZoomIns);
    ASSERT_TRUE(ExportThroughTheDialog(run.program->ProcessId(), main, m_folder.File(L"exported.wav")))
        << "the export did not run through its dialog";
    Sleep(kWaitMs);
    ZoomInFourTimesKeepingTheEditCursor(main, view, "an export");
    run.program->Kill();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, ZoomAfterAWait,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());
