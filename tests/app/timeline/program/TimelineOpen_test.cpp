// Another mix opened in the real program by real input only (with Wine's windows managed and
// unmanaged) is shown in the timeline from its start, wherever the view had been scrolled in the mix
// before it; the horizontal scroll bar is read off the screen.
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The explorer-style open dialog's file name box.
constexpr int kFileNameBox = 0x47C;

// What the screen shows of the view's horizontal scroll bar, under its client area.
looktest::PixelDump ScrollBarPixels(HWND view)
{
    RECT client{};
    GetClientRect(view, &client);
    POINT corner{0, client.bottom};
    ClientToScreen(view, &corner);
    return looktest::ScreenPixels(
        {corner.x, corner.y, corner.x + client.right, corner.y + GetSystemMetrics(SM_CYHSCROLL)});
}

// How far the thumb's left edge lies right of the left arrow on the bar's middle row: the first
// column there not drawn in the track's colour; -1 when none is.
int ThumbOffset(const looktest::PixelDump& bar, COLORREF track)
{
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    for (int x = arrow; x < bar.width - arrow; ++x)
        if (bar.At(x, bar.height / 2) != track)
            return x - arrow;
    return -1;
}

// A second document over the same click files, in the same folder: the same length, so that the
// scroll position the view had at the first mix's end would still be at the opened mix's end.
class OpenAnotherMix : public TimelineProgram, public testing::WithParamInterface<ProgramWindows> {
protected:
    void SetUp() override
    {
        TimelineProgram::SetUp();
        ASSERT_TRUE(WriteClickMix(m_folder.File(L""), Other(), 40.0, 2000000));
    }
    std::wstring Other() { return m_folder.File(L"another.cfp"); }
};

}  // namespace

// The click mix on the clock axis at 25,000 microseconds per pixel (about 4,500 pixels of content),
// its scroll bar's thumb dragged from the left end to the right end; Ctrl+O, the other mix's path
// typed into the open dialog and Enter: the scroll bar shows its thumb against its left arrow again.
// (The view kept the old scroll position: the opened mix showed only its last 20 s.)
TEST_P(OpenAnotherMix, ShowsTheOpenedMixFromItsStart)
{
    TimelineRun run;
    ASSERT_NO_FATAL_FAILURE(StartAnalysedOnTheClockAxis(run, Files(), GetParam()));
    const HWND main = run.main;
    const HWND view = run.view;
    // Right of the thumb, just short of the right arrow, the bar shows its track. The page-left
    // clicks and the zooms are shown once the thumb lies against the left arrow.
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    COLORREF track = 0;
    ASSERT_TRUE(WaitUntil([&] {
        const looktest::PixelDump bar = ScrollBarPixels(view);
        track = bar.At(bar.width - arrow - 2, bar.height / 2);
        return ThumbOffset(bar, track) == 0;
    })) << "the mix is not shown from its start before the drag";

    // The thumb sits against the left arrow: pressed just right of it and carried the length of
    // the bar's track, to over the right arrow. The release stays on the frame, where the keys go.
    RECT client{};
    GetClientRect(view, &client);
    POINT thumb{arrow + 4, client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2};
    ClientToScreen(view, &thumb);
    ASSERT_TRUE(DragInProgram(thumb, {thumb.x + client.right - 2 * arrow, thumb.y}))
        << "the program took no capture at the press on the scroll bar's thumb";
    int offset = -1;
    ASSERT_TRUE(WaitUntil([&] { return (offset = ThumbOffset(ScrollBarPixels(view), track)) > client.right / 2; }))
        << "the drag did not carry the scroll bar's thumb to the right end: it is " << offset << " pixels in";

    PressCtrlKey(main, 'O');
    const HWND dialog = WaitForBox(run.program->ProcessId(), kProgramMs);
    ASSERT_NE(dialog, nullptr) << "Ctrl+O showed no open dialog";
    ClickControl(GetDlgItem(dialog, kFileNameBox));
    TypeText(Other());
    PressKey(VK_RETURN);
    ASSERT_NE(WaitForTitleContaining(main, L"another", kProgramMs).find(L"another"), std::wstring::npos)
        << "the other mix did not open";
    const bool fromTheStart = WaitUntil([&] { return (offset = ThumbOffset(ScrollBarPixels(view), track)) == 0; });
    if (!fromTheStart)
        SaveScreenshot(L"timeline-open-kept-the-scroll-position");
    EXPECT_TRUE(fromTheStart) << "the scroll bar's thumb is " << offset
                              << " pixels right of its left end after the open";
    run.program->Kill();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, OpenAnotherMix,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());
