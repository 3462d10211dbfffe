// Drags in the real program let go outside the timeline view, heard: the view holds the mouse from
// the press, so a release past its edge commits the value the drag showed at its last step (the
// pane's clamped value), and that value is what the mix then plays. Driven by real input only, the
// mix previewed from its beginning before and after the drags and the two compared in the sound sink.
#include "interfaces/IMixManager.h"
#include "interfaces/ITrackRange.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/engine/playback/output/OutputTestSupport.h"
#include "tests/support/DragInput.h"
#include "tests/support/SoundSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The first track's header: its volume thumb at 0 dB, under the header's buttons.
constexpr int kThumbX = 63;
constexpr int kThumbY = 45;
// The second click track, mixed into the first (the mix has no pause, which would end a preview
// there): its caption 12 pixels below its row's top, a second into its file, is carried this far right.
constexpr int kSecondTrackRow = 1;
constexpr int kRows = 3;
constexpr int kCaptionBelowRowTop = 7;
// The time ruler above the rows and the tempo graph below them.
constexpr int kRulerRoom = 20;
constexpr int kTempoGraphRoom = 40;
constexpr int kCaptionPixels = 30;
// The volume offset the thumb's slider gives at its left end: -50 dB.
constexpr LONG kLowestVolume = -5000;
// Heard until this far into the mix: the second track's start moved 3 s later, and some of it.
constexpr LONGLONG kHeardMicroseconds = 52000000;
// The first track's clicks at full level (after its fade-in, before its fade-out).
constexpr LONGLONG kFirstTrackLevelFrom = 5000000;
constexpr LONGLONG kFirstTrackLevelTo = 30000000;
// The level of a click at full level (0.8) less 30 dB: the first track, 50 dB down, stays under it;
// the second track's first click, past its fade-in, does not.
constexpr float kSecondTrackClick = 0.025f;
// A click period of the second track (126 BPM).
constexpr LONGLONG kSecondTrackBeat = 60000000 / 126;

// What one preview from the beginning played, read from the sink in microseconds from its first
// sound (the first track's first click, at the mix's time 0).
struct Heard {
    float firstTrackPeak = 0.0f;     // the loudest sample of the first track's full-level part
    LONGLONG secondTrackStart = -1;  // after that part, the first click at the second track's level
};

LONGLONG FramesOf(LONGLONG microseconds)
{
    return microseconds * kSinkRate / 1000000;
}

float Level(const std::vector<float>& sink, LONGLONG frame)
{
    return std::max(std::abs(sink[frame * 2]), std::abs(sink[frame * 2 + 1]));
}

std::optional<Heard> ReadHeard(const std::vector<float>& sink)
{
    const auto frames = static_cast<LONGLONG>(sink.size() / 2);
    // Silence in the sink is exact: DirectSound's own, and the mix of a click file between its clicks.
    LONGLONG first = 0;
    while (first < frames && Level(sink, first) == 0.0f)
        ++first;
    if (first + FramesOf(kHeardMicroseconds) > frames)
        return std::nullopt;
    Heard heard;
    LONGLONG frame = first + FramesOf(kFirstTrackLevelFrom);
    for (; frame < first + FramesOf(kFirstTrackLevelTo); ++frame)
        heard.firstTrackPeak = std::max(heard.firstTrackPeak, Level(sink, frame));
    for (; frame < first + FramesOf(kHeardMicroseconds); ++frame)
        if (Level(sink, frame) > kSecondTrackClick) {
            heard.secondTrackStart = (frame - first) * 1000000 / kSinkRate;
            break;
        }
    return heard;
}

// "Preview from Beginning" clicked, heard until past the second track's start, "Stop Preview"
// clicked; what the sink received meanwhile.
std::optional<Heard> PreviewFromTheBeginning(HWND main)
{
    const LONGLONG before = fixtures::SinkBytes();
    if (!ClickPlayControl(main, kPlayFromStart))
        return std::nullopt;
    // What the device wrote before the preview began comes on top: a few seconds of it.
    const bool played =
        outputtest::WaitForSinkBytes(before + FramesOf(kHeardMicroseconds + 4000000) * kSinkFrameBytes, kProgramMs * 2);
    ClickPlayControl(main, kPlayStop);
    if (!played)
        return std::nullopt;
    const std::vector<float> sink = outputtest::ReadSink(true);
    const size_t from = std::min(sink.size(), static_cast<size_t>(before / sizeof(float)) / 2 * 2);
    return ReadHeard(std::vector<float>(sink.begin() + static_cast<std::ptrdiff_t>(from), sink.end()));
}

// What the saved mix holds of the dragged values: the first track's volume offset and the mix time
// of the second click track's file start (where its segment lies less its start in the file).
struct Committed {
    LONG firstTrackVolume = 1;
    LONGLONG secondTrackContent = -1;
};

Committed ReadCommitted(const std::wstring& document)
{
    Committed committed;
    ReadSavedMix(document, [&](IMixManager& mix) {
        DWORD id = 0;
        ComPtr<ITrackEditItem> track;
        if (mix.GetTrackIdAt(0, &id) == S_OK && mix.GetTrackById(id, track.put()) == S_OK)
            track->GetVolumeOffset(&committed.firstTrackVolume);
        ComPtr<ITrackEditItem> second;
        ComPtr<ITrackLayer> layer;
        ComPtr<ITrackRange> segment;
        LONGLONG start = 0;
        LONGLONG mixStart = 0;
        LONGLONG source = 0;
        if (mix.GetTrackIdAt(kSecondTrackRow, &id) == S_OK && mix.GetTrackById(id, second.put()) == S_OK &&
            SUCCEEDED(second->GetLayer(0, layer.put())) && SUCCEEDED(layer->GetRange(0, 3, segment.put())) && segment &&
            SUCCEEDED(segment->GetStart(&start)) && SUCCEEDED(second->TrackTimeToMixTime(start, &mixStart)) &&
            SUCCEEDED(segment->GetTime(1, &source)))
            committed.secondTrackContent = mixStart - source;
    });
    return committed;
}

}  // namespace

// At 100,000 microseconds per pixel, each drag let go outside the view (the program's frame moved
// from the screen's left edge first, so that there is room left of the view), its press and its
// way inside the view given in client points:
// - the first track's volume thumb carried left and let go 50 pixels left of the view: -50 dB (the
//   slider's end) is committed, and the first track is heard 50 dB below its level before;
// - the second click track's caption carried 3 s right and let go 5 pixels below the view: its file
//   lies 3 s later in the saved mix (within a beat of snapping), and its first click is heard there.
// Before the view held the mouse, the next move over it cancelled each drag: nothing changed.
TEST_F(TimelineProgram, DragsLetGoOutsideTheViewAreHeardAsCommitted)
{
    ASSERT_TRUE(WriteClickMix(m_folder.File(L""), Document(), 40.0, 0));
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    const Committed original = ReadCommitted(Document());
    ASSERT_EQ(original.firstTrackVolume, 0);
    ASSERT_GT(original.secondTrackContent, 0);
    std::optional<Heard> before;
    std::optional<Heard> after;
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
        ASSERT_TRUE(run.Started());
        const HWND main = OpenOnTheClockAxis(run);
        ASSERT_NE(main, nullptr) << "the mix did not open in the timeline";
        const HWND view = FindTimelineView(main);
        RECT frame{};
        GetWindowRect(main, &frame);
        SetWindowPos(main, nullptr, frame.left + 80, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (int zoom = 0; zoom < kZoomOuts; ++zoom)
            PressCtrlKey(main, VK_PRIOR);
        ClickScrollBarPageLeft(view, kPageLeftClicks);
        const std::vector<BYTE> opened = SaveAndRead(main, Document());
        ASSERT_FALSE(opened.empty()) << "Ctrl+S wrote nothing";
        SaveScreenshot(L"timeline-drags-heard-before");
        before = PreviewFromTheBeginning(main);
        ASSERT_TRUE(before) << "the preview before the drags was not heard to its end";

        RECT client{};
        GetClientRect(view, &client);
        const int rowHeight = (client.bottom - kRulerRoom - kTempoGraphRoom) / kRows;
        const int captionY = kRulerRoom + kSecondTrackRow * rowHeight + kCaptionBelowRowTop;
        const int captionX = static_cast<int>(original.secondTrackContent / kWideMicrosecondsPerPixel) + 10;
        const struct {
            const char* name;
            POINT press;  // client points
            POINT release;
        } kDrags[] = {
            {"volume thumb", {kThumbX, kThumbY}, {-50, kThumbY}},
            {"caption",
             {kHeaderWidth + captionX, captionY},
             {kHeaderWidth + captionX + kCaptionPixels, client.bottom + 5}},
        };
        for (const auto& drag : kDrags) {
            SCOPED_TRACE(drag.name);
            POINT from = drag.press;
            POINT to = drag.release;
            ClientToScreen(view, &from);
            ClientToScreen(view, &to);
            DragInProgram(from, to);
            // Back over the view, as a hand comes back.
            fixtures::SendMouse(0, from.x, from.y);
            Sleep(300);
        }
        SaveScreenshot(L"timeline-drags-heard-after");
        SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) { return !bytes.empty() && bytes != opened; });
        after = PreviewFromTheBeginning(main);
        run.Kill();
    }
    ASSERT_TRUE(after) << "the preview after the drags was not heard to its end";
    const Committed committed = ReadCommitted(Document());

    EXPECT_EQ(committed.firstTrackVolume, kLowestVolume) << "the thumb's value at the slider's end";
    ASSERT_GT(before->firstTrackPeak, 0.1f);
    const double level = 20.0 * std::log10(after->firstTrackPeak / before->firstTrackPeak);
    EXPECT_NEAR(level, kLowestVolume / 100.0, 1.0) << "the first track heard " << level << " dB from before";

    EXPECT_NEAR(static_cast<double>(committed.secondTrackContent - original.secondTrackContent),
                kCaptionPixels * kWideMicrosecondsPerPixel, static_cast<double>(kSecondTrackBeat))
        << "the caption's drag committed";
    // Its first click, or the next where the fade-in holds the first under the level looked for; a
    // millisecond for the output's resampling and the sink's frames.
    const LONGLONG late = after->secondTrackStart - committed.secondTrackContent;
    EXPECT_TRUE(late >= -1000 && late <= kSecondTrackBeat + 1000)
        << "the second track heard from " << after->secondTrackStart << " us, its file starts at "
        << committed.secondTrackContent << " us in the saved mix";
}
