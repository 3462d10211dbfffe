// Drags in the real program let go outside the timeline view, heard: the view holds the mouse from
// the press, so a release past its edge commits the value the drag showed at its last step (the
// pane's clamped value), and that value is what the mix then plays. Driven by real input only, the
// mix previewed from its beginning before and after the drags and the two compared in the sound sink.
#include "interfaces/IMixManager.h"
#include "interfaces/ITrackMarker.h"
#include "interfaces/ITrackRange.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/app/timeline/view/HeardPreview.h"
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
constexpr int kCaptionPixels = 30;
// -50 dB: the volume offset the thumb's slider gives at its left end, and an envelope marker's level
// at its row's bottom.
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

// The first track's fade-out start carried this far left and let go 50 pixels below the view: its
// level is the row bottom's, -50 dB.
constexpr int kEnvelopePixels = 200;
constexpr int kBelowTheView = 50;
// The first track's start tempo point pressed in its box right of its label, carried up and let go
// 5 pixels left of the view: the graph's last step inside gives the tempo, the point's time stays
// where its limits hold it.
constexpr int kTempoRise = 20;
constexpr int kLeftOfTheView = 5;
// Heard until this far into the mix: the moved fade-out start and a few beats after it.
constexpr LONGLONG kEnvelopeHeardMicroseconds = 16000000;

// What one preview from the beginning played, read from the sink in microseconds from its first
// sound (the first track's first click, at the mix's time 0).
struct Heard {
    float firstTrackPeak = 0.0f;     // the loudest sample of the first track's full-level part
    LONGLONG secondTrackStart = -1;  // after that part, the first click at the second track's level
};

Heard ReadHeard(const std::vector<float>& sound)
{
    Heard heard;
    LONGLONG frame = FramesOf(kFirstTrackLevelFrom);
    for (; frame < FramesOf(kFirstTrackLevelTo); ++frame)
        heard.firstTrackPeak = std::max(heard.firstTrackPeak, Level(sound, frame));
    for (; frame < FramesOf(kHeardMicroseconds); ++frame)
        if (Level(sound, frame) > kSecondTrackClick) {
            heard.secondTrackStart = frame * 1000000 / kSinkRate;
            break;
        }
    return heard;
}

double Decibels(float level, float reference)
{
    return 20.0 * std::log10(level / reference);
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
        if (const ComPtr<ITrackEditItem> track = TrackAt(mix, 0))
            track->GetVolumeOffset(&committed.firstTrackVolume);
        const ComPtr<ITrackEditItem> second = TrackAt(mix, kSecondTrackRow);
        ComPtr<ITrackLayer> layer;
        ComPtr<ITrackRange> segment;
        LONGLONG start = 0;
        LONGLONG mixStart = 0;
        LONGLONG source = 0;
        if (second && SUCCEEDED(second->GetLayer(0, layer.put())) && SUCCEEDED(layer->GetRange(0, 3, segment.put())) &&
            segment && SUCCEEDED(segment->GetStart(&start)) &&
            SUCCEEDED(second->TrackTimeToMixTime(start, &mixStart)) && SUCCEEDED(segment->GetTime(1, &source)))
            committed.secondTrackContent = mixStart - source;
    });
    return committed;
}

// The mix time the fade-out start is let go at: its pixel's, less the pixels it is carried.
LONGLONG EnvelopeReleaseTime(LONGLONG fadeOutTime)
{
    return (fadeOutTime / kWideMicrosecondsPerPixel - kEnvelopePixels) * kWideMicrosecondsPerPixel;
}

// What the saved mix holds of the first track's fade-out start and start tempo point.
struct FirstTrack {
    LONGLONG fadeOutPosition = -1;  // track time
    LONGLONG fadeOutTime = -1;      // mix time
    LONG fadeOutLevel = 1;
    LONGLONG previousTime = -1;  // the mix time of the volume marker before it
    LONG previousLevel = 1;
    LONGLONG releasePosition = -1;  // the track time of the mix time the fade-out start is let go at
    LONGLONG tempoPosition = -1;
    LONG tempo = 0;
};

FirstTrack ReadFirstTrack(const std::wstring& document)
{
    FirstTrack first;
    ReadSavedTrack(document, 0, [&](IMixManager&, ITrackEditItem& track) {
        struct Volume {
            LONGLONG time;
            DWORD type;
            LONG level;
        };
        std::vector<Volume> volume;
        for (int i = 0;; ++i) {
            ComPtr<ITrackMarker> marker;
            DWORD type = 0;
            LONGLONG position = 0;
            LONGLONG time = 0;
            if (FAILED(track.GetMarker(i, kEnvelopeVolume, marker.put())) || !marker ||
                FAILED(marker->GetType(&type)) || FAILED(marker->GetPosition(&position)) ||
                FAILED(track.TrackTimeToMixTime(position, &time)))
                break;
            LONG level = 1;
            marker->GetValue(kMarkerValueLevel, &level);
            volume.push_back({time, type, level});
            if (type == kFadeOutStart) {
                first.fadeOutPosition = position;
                first.fadeOutTime = time;
                first.fadeOutLevel = level;
            }
        }
        for (const Volume& marker : volume)
            if (marker.type != kFadeOutStart && marker.time < first.fadeOutTime && marker.time > first.previousTime) {
                first.previousTime = marker.time;
                first.previousLevel = marker.level;
            }
        track.MixTimeToTrackTime(EnvelopeReleaseTime(first.fadeOutTime), &first.releasePosition);
        ComPtr<ITrackMarker> tempo;
        if (SUCCEEDED(track.GetMarker(0, kStartTempo, tempo.put())) && tempo) {
            tempo->GetPosition(&first.tempoPosition);
            tempo->GetValue(kTempoValue, &first.tempo);
        }
    });
    return first;
}

// A drag from client point `press` of the view let go at `release`, then the pointer back over
// the view, as a hand comes back.
void DragAndComeBack(HWND view, POINT press, POINT release)
{
    ClientToScreen(view, &press);
    ClientToScreen(view, &release);
    DragInProgram(press, release);
    fixtures::SendMouse(0, press.x, press.y);
    Sleep(300);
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
    Heard before;
    Heard after;
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
        ASSERT_TRUE(run.Started());
        std::vector<BYTE> opened;
        const HWND main = OpenWideAtTheStart(run, Document(), opened);
        ASSERT_NE(main, nullptr) << "the mix did not open in the timeline, or Ctrl+S wrote nothing";
        const HWND view = FindTimelineView(main);
        SaveScreenshot(L"timeline-drags-heard-before");
        const std::optional<std::vector<float>> first = PreviewFromTheBeginning(main, kHeardMicroseconds);
        ASSERT_TRUE(first) << "the preview before the drags was not heard to its end";
        before = ReadHeard(*first);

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
            DragAndComeBack(view, drag.press, drag.release);
        }
        SaveScreenshot(L"timeline-drags-heard-after");
        SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) { return !bytes.empty() && bytes != opened; });
        const std::optional<std::vector<float>> second = PreviewFromTheBeginning(main, kHeardMicroseconds);
        run.Kill();
        ASSERT_TRUE(second) << "the preview after the drags was not heard to its end";
        after = ReadHeard(*second);
    }
    const Committed committed = ReadCommitted(Document());

    EXPECT_EQ(committed.firstTrackVolume, kLowestVolume) << "the thumb's value at the slider's end";
    ASSERT_GT(before.firstTrackPeak, 0.1f);
    const double level = 20.0 * std::log10(after.firstTrackPeak / before.firstTrackPeak);
    EXPECT_NEAR(level, kLowestVolume / 100.0, 1.0) << "the first track heard " << level << " dB from before";

    EXPECT_NEAR(static_cast<double>(committed.secondTrackContent - original.secondTrackContent),
                kCaptionPixels * kWideMicrosecondsPerPixel, static_cast<double>(kSecondTrackBeat))
        << "the caption's drag committed";
    // Its first click, or the next where the fade-in holds the first under the level looked for; a
    // millisecond for the output's resampling and the sink's frames.
    const LONGLONG late = after.secondTrackStart - committed.secondTrackContent;
    EXPECT_TRUE(late >= -1000 && late <= kSecondTrackBeat + 1000)
        << "the second track heard from " << after.secondTrackStart << " us, its file starts at "
        << committed.secondTrackContent << " us in the saved mix";
}

// At 100,000 microseconds per pixel, two more drags let go outside the view, the screen read for
// where each is drawn:
// - the first track's fade-out start carried 200 pixels left and let go 50 pixels below the view:
//   -50 dB (the row bottom's level) is committed at the time of the pixel it was let go at, and
//   the first track is heard fading from the marker before it down to there (level linear in dB),
//   its quietest click there;
// - the first track's start tempo point carried up and let go 5 pixels left of the view: it keeps
//   its time (its limits) and takes the tempo of the last step over the graph, and the first
//   track's clicks are heard at that tempo (the first beat, before the rate eases back toward the
//   track's own).
// Before the view held the mouse, the next move over it cancelled each drag: nothing changed.
TEST_F(TimelineProgram, EnvelopeMarkerAndTempoPointLetGoOutsideTheViewAreHeardAsCommitted)
{
    ASSERT_TRUE(WriteClickMix(m_folder.File(L""), Document(), 40.0, 0));
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    const FirstTrack original = ReadFirstTrack(Document());
    ASSERT_EQ(original.fadeOutLevel, 0);
    ASSERT_GT(original.fadeOutTime, kEnvelopeHeardMicroseconds);
    ASSERT_GE(original.previousTime, 0);
    ASSERT_EQ(original.tempo, 120000);
    std::vector<Click> before;
    std::vector<Click> after;
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
        ASSERT_TRUE(run.Started());
        std::vector<BYTE> opened;
        const HWND main = OpenWideAtTheStart(run, Document(), opened);
        ASSERT_NE(main, nullptr) << "the mix did not open in the timeline, or Ctrl+S wrote nothing";
        const HWND view = FindTimelineView(main);
        const std::optional<std::vector<float>> first = PreviewFromTheBeginning(main, kEnvelopeHeardMicroseconds);
        ASSERT_TRUE(first) << "the preview before the drags was not heard to its end";
        before = ReadClicks(*first, kEnvelopeHeardMicroseconds);

        RECT client{};
        GetClientRect(view, &client);
        const int rowHeight = (client.bottom - kRulerRoom - kTempoGraphRoom) / kRows;
        const int markerX = kHeaderWidth + static_cast<int>(original.fadeOutTime / kWideMicrosecondsPerPixel);
        const int markerY = MiddleOfColour(view, markerX + 2, kRulerRoom, kRulerRoom + rowHeight, kVolumeColour);
        ASSERT_GE(markerY, 0) << "the fade-out start is not drawn at x " << markerX;
        DragAndComeBack(view, {markerX, markerY}, {markerX - kEnvelopePixels, client.bottom + kBelowTheView});
        const int pointY =
            MiddleOfColour(view, kTempoPointX, client.bottom - kTempoGraphRoom, client.bottom, kTempoPointColour);
        ASSERT_GE(pointY, 0) << "the start tempo point is not drawn";
        DragAndComeBack(view, {kTempoPointX, pointY}, {-kLeftOfTheView, pointY - kTempoRise});
        SaveScreenshot(L"timeline-drags-heard-marker-and-tempo");
        SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) { return !bytes.empty() && bytes != opened; });
        const std::optional<std::vector<float>> second = PreviewFromTheBeginning(main, kEnvelopeHeardMicroseconds);
        run.Kill();
        ASSERT_TRUE(second) << "the preview after the drags was not heard to its end";
        after = ReadClicks(*second, kEnvelopeHeardMicroseconds);
    }
    const FirstTrack committed = ReadFirstTrack(Document());
    ASSERT_GE(before.size(), 2u);
    ASSERT_GE(after.size(), 2u);

    EXPECT_EQ(committed.fadeOutLevel, kLowestVolume) << "the level at the row's bottom";
    EXPECT_NEAR(static_cast<double>(committed.fadeOutPosition), static_cast<double>(original.releasePosition), 1000.0)
        << "the fade-out start at the time of the pixel it was let go at";
    // Heard from the marker before it down to the committed one (the level linear in dB between
    // them), the quietest click within half a beat of it; levels from a click at full level before
    // (the preview's first may begin quieter, as the output starts).
    const auto quieter = [](const Click& a, const Click& b) { return a.peak < b.peak; };
    const float full = std::max_element(before.begin(), before.end(), quieter)->peak;
    for (const Click& click : after) {
        if (click.at <= committed.previousTime || click.at >= committed.fadeOutTime)
            continue;
        const double share = static_cast<double>(click.at - committed.previousTime) /
                             static_cast<double>(committed.fadeOutTime - committed.previousTime);
        const double expected =
            (committed.previousLevel + (committed.fadeOutLevel - committed.previousLevel) * share) / 100.0;
        EXPECT_NEAR(Decibels(click.peak, full), expected, 2.0) << "the click at " << click.at << " us";
    }
    const auto quietest = std::min_element(after.begin(), after.end(), quieter);
    EXPECT_NEAR(static_cast<double>(quietest->at), static_cast<double>(committed.fadeOutTime), 300000.0)
        << "the quietest click heard";
    EXPECT_LT(Decibels(quietest->peak, full), -40.0);

    // Held at its time, through the block's conversions of mix time to track time and back.
    EXPECT_NEAR(static_cast<double>(committed.tempoPosition), static_cast<double>(original.tempoPosition), 10.0)
        << "the start point held at its time";
    EXPECT_GE(committed.tempo, original.tempo + 3000) << "the tempo of the last step over the graph";
    const struct {
        const char* name;
        const std::vector<Click>& clicks;
        LONG tempo;
    } kBeats[] = {{"before", before, original.tempo}, {"after", after, committed.tempo}};
    for (const auto& beat : kBeats) {
        const double expected = 60.0e9 / beat.tempo;
        EXPECT_NEAR(static_cast<double>(beat.clicks[1].at - beat.clicks[0].at), expected, expected * 0.005)
            << beat.name << ": the first beat heard at " << beat.tempo / 1000.0 << " BPM";
    }
}
