// What the clip lane's tests, gallery and benchmark share: the video library's double made in this
// process (the montage whose timeline the test places through VideoDoubleSetup), and the timeline
// view over an engine, in a test frame, with the montage's timeline shown as the engine's update
// code 40 shows it.
#pragma once

#include "classlib/com/ComPtr.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/app/video/windows/VideoDoubleSetup.h"

#include <windows.h>

#include <vector>

// A view over `engine` in a frame of its own, `width` x `height`.
class ClipLaneView {
public:
    ClipLaneView(IBrennock* engine, int width, int height);
    ~ClipLaneView();
    ClipLaneView(const ClipLaneView&) = delete;
    ClipLaneView& operator=(const ClipLaneView&) = delete;

    CTestTimelineView* View() const { return m_view; }
    CModesFrame& Frame() { return m_frame; }
    // The double's timeline becomes `clips`, and the view hears of it (code 40).
    void ShowTimeline(VideoDoubleSetup& setup, const std::vector<DoubleTimelineClip>& clips);
    // Paints the whole view through its own paint and reads the window's pixel.
    COLORREF Pixel(int x, int y);
    // Zooms in to 25,000 microseconds per pixel (a two-second clip is 80 pixels wide).
    void ZoomToClipWidth();

private:
    CModesFrame m_frame;
    CEngineDoc m_doc;
    CTestTimelineView* m_view = nullptr;
};
