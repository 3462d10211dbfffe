// Another mix opened in the real program, by real input only (with Wine's windows managed and
// unmanaged), plays from its own start: the play cursor put late in a long mix by a click on the
// timeline does not carry over into a shorter mix, and Space makes the sound sink hear the opened
// mix's first track.
#include "tests/app/ProgramRun.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/engine/playback/output/OutputTestSupport.h"
#include "tests/support/Signals.h"
#include "tests/support/SoundSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Where the click puts the play cursor: 100 s into the click mix, past the whole short mix (35 s).
constexpr LONGLONG kLateClick = 100000000;
// What the sink must have heard after Space: the short mix's first track, a steady 1 kHz tone of
// 5 s, heard for 2 s.
constexpr double kHeardSeconds = 2.0;
constexpr double kFirstTone = 1000.0;

// The program started on the click mix, the short mix beside it.
using OpenedMixPlays = OwnMixProgram<kShortFirstTrackMixBeside>;

}  // namespace

// The click mix on the clock axis zoomed out to the whole mix; a click on the first row at 100 s
// puts the play cursor there. Ctrl+O and the short mix's path (No to saving, if asked), then Space:
// from the sink's first sound on, the short mix's first tone is heard. (The opened mix kept the
// play cursor at 100 s, past its end: Space played nothing and the sink stayed silent.)
TEST_P(OpenedMixPlays, FromItsStartAfterALateClickInTheMixBefore)
{
    TimelineRun run;
    ASSERT_NO_FATAL_FAILURE(StartAnalysedOnTheClockAxis(run, Files(), GetParam()));
    const HWND main = run.main;
    const HWND view = run.view;
    const DWORD pid = run.program->ProcessId();
    ZoomAtTheMixStart(main, view, -kZoomIns);
    const POINT late = ViewPoint(view, static_cast<int>(kLateClick / kWholeMixMicrosecondsPerPixel), kFirstRowBodyY);
    ASSERT_TRUE(DragInProgram(late, late)) << "the program took no press on the timeline";

    PressCtrlKey(main, 'O');
    const HWND dialog = WaitForBox(pid, kProgramMs);
    ASSERT_NE(dialog, nullptr) << "Ctrl+O showed no open dialog";
    ASSERT_TRUE(ChooseInFileDialog(dialog, OwnMix()));
    // An edited mix is asked about first: No goes on without saving it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<HWND> shown = VisibleDialogs(pid);
            if (!shown.empty() && shown.front() != dialog && GetDlgItem(shown.front(), IDNO))
                ClickControl(GetDlgItem(shown.front(), IDNO));
            return WindowTitle(main).find(L"short mix") != std::wstring::npos;
        },
        kProgramMs))
        << "the short mix did not open";
    ASSERT_TRUE(WaitUntil([&] { return VisibleDialogs(pid).empty(); }, kProgramMs));

    const LONGLONG sinkBefore = fixtures::SinkBytes();
    BringToFront(main);
    PressKey(VK_SPACE);
    const LONGLONG wanted = sinkBefore + static_cast<LONGLONG>((kHeardSeconds + 1.0) * kSinkRate) * kSinkFrameBytes;
    const bool heard = outputtest::WaitForSinkBytes(wanted, 60000);
    PressCtrlKey(main, VK_SPACE);
    run.program->Kill();
    ASSERT_TRUE(heard) << "Space played nothing into the sink";

    // The sink keeps what earlier runs played: this run's audio follows it.
    const std::vector<float> sink = outputtest::ReadSink(true);
    const size_t from = std::min(sink.size(), static_cast<size_t>(sinkBefore / sizeof(float)));
    size_t first = from;
    while (first < sink.size() && std::abs(sink[first]) < 0.05f)
        ++first;
    first -= (first - from) % 2;
    const size_t frames = static_cast<size_t>(kHeardSeconds * kSinkRate);
    ASSERT_LE(first + 2 * frames, sink.size()) << "the sink heard no sound after Space";
    EXPECT_GT(fixtures::ToneAmplitude(sink.data() + first, static_cast<unsigned>(frames), 2, kFirstTone, kSinkRate),
              0.2)
        << "the opened mix's first track is not what Space played";
}

INSTANTIATE_TEST_SUITE_P(WineWindows, OpenedMixPlays,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());
