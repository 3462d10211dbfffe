// The segment panes' tests over the real engine in this process: the timeline view in a test frame
// over the segment mix, with the pixel of a mix time computed from the engine's times and the
// zoom, never by the panes under test.
#pragma once

#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace segmenttest {

// Mix positions of the segment mix's rows.
inline constexpr int kBurstRow = 0;
inline constexpr int kClick126Row = 1;
inline constexpr int kClick100Row = 3;

class SegmentTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The block of the track at mix position `index` and its first segment (pane and engine range).
    CTrackBlock* Block(int index);
    CSegmentPane* Pane(int index);
    ComPtr<ITrackRange> Range(int index);
    // The segment's mix start and end as the engine converts its track times.
    void MixSpan(int index, LONGLONG* start, LONGLONG* end);
    // The view's x of a mix time on the current axis and zoom.
    int XOf(LONGLONG mixTime);
    // The axis, the zoom step at or past `microseconds`, scrolled so that `mixTime` lies at x 300;
    // painted.
    void Show(int mode, uint32_t microseconds, LONGLONG mixTime);
    // Paints the whole view, or only `part` of it, and reads the window's pixel.
    COLORREF Paint(int x, int y, const RECT* part = nullptr);
    COLORREF Pixel(int x, int y);
    // A fresh view over the mix as the document stores it (edit copies dropped): each case of a
    // table starts from it.
    void Reopen()
    {
        TearDown();
        SetUp();
    }
    // A row of the segment's body at x where the block's hit test answers the segment's own panes
    // (cursor kinds 5 and up), not a marker pane over it: the engine's envelope markers lie on the
    // 0 dB line; -1 when every row is covered. With `drawn`, only the envelope markers' boxes
    // (cursor kind 4) are avoided: a sprocket's reach is wider than the line it draws.
    int SegmentY(int index, int x, bool drawn = false);
    // Rebuilds the view's blocks after the engine's mix changed.
    void Rebuild();
    // Waits (at most 60 s) until the track's level plot answers for the burst.
    bool WaitForBurstPlot();

    static inline ComPtr<IBrennock> s_engine;
    static inline fixtures::TempDir* s_folder = nullptr;
    static inline std::wstring s_document;
    ComPtr<IMixManager> mix;
    ComPtr<IMasterBeatMap> beats;
    CEngineDoc* doc = nullptr;
    std::unique_ptr<CModesFrame> frame;
    CTestTimelineView* view = nullptr;
};

}  // namespace segmenttest
