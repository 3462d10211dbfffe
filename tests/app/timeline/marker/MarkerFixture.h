// The marker panes' tests over the real engine: the timeline model's fixture with a document of
// its own. Its first track (120 BPM, 60 s, beat mixing) has intro points at 0 and 40 s (20
// measures apart) and outro points at 44 and 52 s; the second (126 BPM, 30 s) intro points at 0
// and 4 s and outro points at 22 and 26 s. Helpers read markers back and draw a block in either
// axis mode.
#pragma once

#include <vector>

#include "app/timeline/track/TrackBlock.h"
#include "tests/app/timeline/TimelineFixture.h"

namespace timelinetest {

// A y inside the marker row, clear of the ranges' bands.
inline constexpr int kMiddle = 80;

inline constexpr LONGLONG kSecond = 1000000;
inline constexpr LONGLONG kIntroEnd = 40 * kSecond;
inline constexpr LONGLONG kOutroStart = 44 * kSecond;
inline constexpr LONGLONG kOutroEnd = 52 * kSecond;
inline constexpr RECT kClient{0, 0, 640, 400};
// A block's row in the tests.
inline constexpr RECT kRow{0, 40, 640, 120};

class MarkerTest : public TimelineEngineTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // The markers of the track whose type shares a bit with `mask`, in the engine's order.
    static std::vector<ComPtr<ITrackMarker>> Markers(ITrackEditItem* track, DWORD mask);
    // A marker's position as a mix time.
    static LONGLONG MixTime(ITrackEditItem* track, ITrackMarker* marker);
    // Adds a marker of `type` at the mix time and gives it.
    static ComPtr<ITrackMarker> AddMarker(ITrackEditItem* track, LONGLONG mixTime, DWORD type);

    // A musical-axis context over the same content as Context(): the content's left edge at the
    // musical time `scroll` pixels of `ticksPerPixel` from 0.
    CTimelineDrawContext MusicalContext(CDC& dc, const RECT& clip, LONGLONG scroll, LONGLONG ticksPerPixel,
                                        DWORD microsecondsPerPixel);
    // The x of a mix time as the ruler places it: clock axis 100 + t / scale - scroll; musical axis
    // 100 + the beat map's musical time / ticks per pixel (rounded) - scroll.
    int ClockX(LONGLONG mixTime, DWORD scale, LONGLONG scroll) const;
    int MusicalX(LONGLONG mixTime, LONGLONG ticksPerPixel, LONGLONG scroll);
};

}  // namespace timelinetest
