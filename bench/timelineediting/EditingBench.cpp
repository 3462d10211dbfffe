// The timeline's mouse editing over bench_timeline's mix of 200 tracks in a 1200 x 700 view over the
// real engine in this process, the messages posted to the view as the mouse would: a move during a
// segment drag (by its caption) until the view has painted it, and the button-up that commits the
// drag until the rows are rebuilt from the engine and painted. Prints medians and worst cases in
// milliseconds beside the targets.
#include "app/document/BrennockDoc.h"
#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/track/TrackBlock.h"
#include "bench/common/LongClickMix.h"
#include "bench/common/StepTimes.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/view/TimelineHost.h"

#include <cstdio>

namespace {

constexpr int kTracks = 200;
constexpr int kFiles = 10;
constexpr int kSamples = 15;

void Post(CWnd& view, UINT message, WPARAM keys, int x, int y)
{
    view.PostMessage(message, keys, MAKELPARAM(x, y));
    PumpMessages();
}

// The first segment in view whose caption has room to be grabbed.
CSegmentPane* FirstCaption(CTimelineView& view)
{
    for (int row = 0; row < view.GetTrackList().GetVisibleCount(); ++row) {
        CTrackBlock* block = nullptr;
        CTrackSegmentBase* segment = nullptr;
        if (!view.GetTrackList().GetVisibleAt(row, &block) || !block->GetSegment(0, &segment))
            continue;
        auto* pane = dynamic_cast<CSegmentPane*>(segment);
        if (pane && pane->GetCaptionRect().Width() > 60 && pane->GetCaptionRect().Height() > 4)
            return pane;
    }
    return nullptr;
}

}  // namespace

int main()
{
    CLongClickMixBench bench(L"Timeline Editing Bench", kFiles, kTracks);
    IBrennock* engine = bench.GetEngine();
    if (!engine) {
        std::fprintf(stderr, "bench_timelineediting: the mix was not made\n");
        return 1;
    }
    {
        CTestTimelineView* view = bench.ShowView();
        while (view->GetZoom().GetMicrosecondsPerPixel() > 25000)
            view->ZoomIn();
        view->Invalidate(FALSE);
        view->UpdateWindow();
        std::printf("bench_timelineediting: %d tracks, %d rows in view at 25000 us/px\n", kTracks,
                    view->GetTrackList().GetVisibleCount());
        CSegmentPane* pane = FirstCaption(*view);
        if (!pane) {
            std::fprintf(stderr, "bench_timelineediting: no caption in view\n");
            return 1;
        }
        const CRect caption = pane->GetCaptionRect();
        const int x = caption.left + 30;
        const int y = (caption.top + caption.bottom) / 2;

        int step = 0;
        Post(*view, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Post(*view, WM_MOUSEMOVE, MK_LBUTTON, x + 10, y);
        view->UpdateWindow();
        bench::ReportSteps("move during a segment drag until painted", 30,
                           bench::TimeSteps(
                               kSamples, [] {},
                               [&] {
                                   Post(*view, WM_MOUSEMOVE, MK_LBUTTON, x + (++step % 2 ? 17 : 10), y);
                                   view->UpdateWindow();
                               }));
        Post(*view, WM_LBUTTONUP, 0, x + 10, y);
        view->RebuildTracks(false);
        view->UpdateWindow();

        // Each sample drags the caption of the segment then in view by 10 pixels and lets go.
        int upX = x + 10;
        int upY = y;
        bench::ReportSteps("button-up commit until the rows are rebuilt", 100,
                           bench::TimeSteps(
                               kSamples,
                               [&] {
                                   CSegmentPane* now = FirstCaption(*view);
                                   const CRect grab = now ? now->GetCaptionRect() : caption;
                                   const int at = grab.left + 30;
                                   const int row = (grab.top + grab.bottom) / 2;
                                   Post(*view, WM_MOUSEMOVE, 0, at, row);
                                   Post(*view, WM_LBUTTONDOWN, MK_LBUTTON, at, row);
                                   Post(*view, WM_MOUSEMOVE, MK_LBUTTON, at + 10, row);
                                   view->UpdateWindow();
                                   upX = at + 10;
                                   upY = row;
                               },
                               [&] {
                                   Post(*view, WM_LBUTTONUP, 0, upX, upY);
                                   // The engine's update of the commit, as the document hands it on.
                                   view->RebuildTracks(false);
                                   view->UpdateWindow();
                               }));
    }
    return 0;
}
