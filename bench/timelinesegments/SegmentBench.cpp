// The segment panes' speed over the long mix of bench_timeline (200 tracks, ten click files
// repeated, laid out by hand) in a 1200 x 700 view over the real engine in this process: the full
// repaint with every visible segment's waveform at four zooms on both axes, with the share of the
// engine calls the waveforms make (each visible column's track conversion and level), and one
// segment drag step (DragTo, ResetTransitions, repaint). Prints the median and the worst in
// milliseconds beside the target.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/segment/SegmentHandles.h"
#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/track/TrackBlock.h"
#include "bench/common/LongClickMix.h"
#include "bench/common/StepTimes.h"
#include "interfaces/IMixManager.h"
#include "interfaces/ITrackPlot.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/view/TimelineHost.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 200;
constexpr int kFiles = 10;
constexpr int kSamples = 15;

double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

std::vector<double> Time(const std::function<void()>& step)
{
    return bench::TimeSteps(
        kSamples, [] {}, step);
}

void Repaint(CWnd* view)
{
    view->Invalidate(FALSE);
    view->UpdateWindow();
}

std::vector<CSegmentPane*> VisibleSegments(CTestTimelineView* view)
{
    std::vector<CSegmentPane*> shown;
    for (int row = 0; row < view->GetTrackList().GetVisibleCount(); ++row) {
        CTrackBlock* block = nullptr;
        view->GetTrackList().GetVisibleAt(row, &block);
        CTrackSegmentBase* segment = nullptr;
        for (WORD i = 0; block && block->GetSegment(i, &segment); ++i)
            if (auto* pane = dynamic_cast<CSegmentPane*>(segment); pane && !pane->GetRect().IsRectEmpty())
                shown.push_back(pane);
    }
    return shown;
}

// The engine calls the waveforms of the last paint made: a track conversion and a level for each
// visible column edge of each visible segment.
void EngineCallsOfThePaint(CTestTimelineView* view)
{
    for (CSegmentPane* pane : VisibleSegments(view)) {
        CTrackBlock& block = pane->GetBlock();
        ITrackPlot* plot = block.GetPlot();
        for (int x = pane->GetRect().left - 1; plot && x <= pane->GetRect().right; ++x) {
            LONGLONG track = 0;
            block.MixToTrackTime(pane->GetRange(), block.XToMixTime(x), &track);
            BYTE peak = 0;
            BOOL crosses = FALSE;
            plot->GetPeak(track, track + 1000, TRUE, &peak, &crosses);
        }
    }
}

// The analysis makes the plots; the files are analysed in the background after the load.
void WaitForPlots(CTestTimelineView* view)
{
    for (int waited = 0; waited < 400000; waited += 200) {
        const std::vector<CSegmentPane*> shown = VisibleSegments(view);
        const bool all = !shown.empty() && std::all_of(shown.begin(), shown.end(), [](CSegmentPane* pane) {
            ITrackPlot* plot = pane->GetBlock().GetPlot();
            BYTE peak = 0;
            BOOL crosses = FALSE;
            return plot && SUCCEEDED(plot->GetPeak(1000000, 5000000, FALSE, &peak, &crosses)) && peak > 0;
        });
        if (all)
            return;
        Sleep(200);
        PumpMessages();
        Repaint(view);
    }
    const std::vector<CSegmentPane*> shown = VisibleSegments(view);
    const auto ready = std::count_if(shown.begin(), shown.end(), [](CSegmentPane* pane) {
        ITrackPlot* plot = pane->GetBlock().GetPlot();
        BYTE peak = 0;
        BOOL crosses = FALSE;
        return plot && SUCCEEDED(plot->GetPeak(1000000, 5000000, FALSE, &peak, &crosses)) && peak > 0;
    });
    std::printf("bench_timelinesegments: %d of %zu plots in view were ready\n", static_cast<int>(ready), shown.size());
}

}  // namespace

int main()
{
    CLongClickMixBench bench(L"Timeline Segments Bench", kFiles, kTracks);
    IBrennock* engine = bench.GetEngine();
    if (!engine) {
        std::fprintf(stderr, "bench_timelinesegments: the mix was not made\n");
        return 1;
    }
    {
        CTestTimelineView* view = bench.ShowView();
        CModesFrame& frame = bench.Frame();
        WaitForPlots(view);
        std::printf("bench_timelinesegments: %d tracks, %d blocks, 1200 x 700\n", kTracks,
                    view->GetTrackList().GetCount());
        for (const int mode : {kClockTimeMode, kMusicalTimeMode}) {
            frame.mode = mode;
            for (const uint32_t zoom : {390u, 25000u, 400000u, 6400000u}) {
                while (view->GetZoom().GetMicrosecondsPerPixel() < zoom &&
                       view->GetZoom().GetMicrosecondsPerPixel() <= 4999999)
                    view->ZoomOut();
                while (view->GetZoom().GetMicrosecondsPerPixel() > zoom)
                    view->ZoomIn();
                view->ScrollToTime(false, 0);
                view->SetScrollX(view->GetScroll().GetScrollRange() / 2);
                Repaint(view);
                const double engineCalls = Median(Time([&] { EngineCallsOfThePaint(view); }));
                char name[64];
                std::snprintf(name, sizeof(name), "full repaint, %s, %u us/px",
                              mode == kClockTimeMode ? "clock" : "musical", view->GetZoom().GetMicrosecondsPerPixel());
                bench::ReportSteps(name, 25, Time([&] { Repaint(view); }));
                std::printf("  %zu segments, engine calls %.2f ms\n", VisibleSegments(view).size(), engineCalls);
            }
        }

        frame.mode = kClockTimeMode;
        while (view->GetZoom().GetMicrosecondsPerPixel() > 25000)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(view->GetScroll().GetScrollRange() / 2);
        Repaint(view);
        const std::vector<CSegmentPane*> shown = VisibleSegments(view);
        if (shown.empty()) {
            std::printf("bench_timelinesegments: no segment in view\n");
        } else {
            // The caption of the first visible segment is its position handle.
            CSegmentPane* pane = shown.front();
            const CRect caption = pane->GetCaptionRect();
            const int x = (caption.left + caption.right) / 2;
            const int y = (caption.top + caption.bottom) / 2;
            CTimelinePane* handle = nullptr;
            pane->HitTest(x, y, &handle);
            ComPtr<IMixManager> mix;
            engine->QueryInterface(IID_IMixManager, mix.put_void());
            LONG editId = 0;
            pane->GetBlock().GetTrack()->GetEditCopyId(&editId);
            CItemDataSource edits(kEditTrackIdsFormat);
            edits.Add(static_cast<DWORD>(editId));
            handle->OnMouseDown(MK_LBUTTON, x, y);
            handle->BeginDrag();
            int step = 0;
            bench::ReportSteps("segment drag step (25000 us/px)", 30, Time([&] {
                                   handle->DragTo(x + (++step % 2 ? 7 : -7), y);
                                   mix->ResetTransitions(&edits);
                                   Repaint(view);
                               }));
            handle->EndDrag();
        }
    }
    return 0;
}
