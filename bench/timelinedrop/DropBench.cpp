// A drop of ten catalog items on the timeline view: bench_timeline's mix of 200 tracks in a
// 1200 x 700 view over the real engine in this process, on the clock axis at 25,000 microseconds
// per pixel with snapping on. Each sample hovers the drop line over the first row (untimed), then
// times the view's drop (the engine inserts the ten items as overlays at the line's time), the
// engine's update that rebuilds the rows, and the paint; the mix is put back with Undo before the
// next sample. Prints the median and the worst in milliseconds beside the target, and the same for
// each of the three parts.
#include "app/document/BrennockDoc.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "bench/common/LongClickMix.h"
#include "bench/common/StepTimes.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/view/TimelineHost.h"

#include <cstdio>
#include <set>
#include <vector>

namespace {

constexpr int kTracks = 200;
constexpr int kFiles = 10;
constexpr int kItems = 10;
constexpr int kSamples = 15;
constexpr uint32_t kZoom = 25000;

}  // namespace

int main()
{
    CLongClickMixBench bench(L"Timeline Drop Bench", kFiles, kTracks);
    IBrennock* engine = bench.GetEngine();
    ComPtr<IMixManager> mix;
    ComPtr<IMasterBeatMap> beats;
    if (engine) {
        engine->QueryInterface(IID_IMixManager, mix.put_void());
        engine->QueryInterface(IID_IMasterBeatMap, beats.put_void());
    }
    if (!mix || !beats) {
        std::fprintf(stderr, "bench_timelinedrop: the mix was not made\n");
        return 1;
    }
    beats->SetSnapEnabled(TRUE);
    // Ten catalog items: the distinct click files behind the mix's tracks.
    CItemDataSource items(kCatalogItemIdsFormat);
    std::set<LONG> seen;
    for (int i = 0; items.GetCount() < kItems; ++i) {
        ComPtr<ITrackEditItem> track;
        LONG item = -1;
        if (FAILED(mix->GetVisibleTrack(i, track.put())) || !track)
            break;
        if (SUCCEEDED(track->GetCatalogItemId(&item)) && item != -1 && seen.insert(item).second)
            items.Add(static_cast<DWORD>(item));
    }
    COleDataSource source;
    if (items.GetCount() != kItems || !items.CacheInDataSource(source)) {
        std::fprintf(stderr, "bench_timelinedrop: %d catalog items, %d wanted\n", static_cast<int>(items.GetCount()),
                     kItems);
        return 1;
    }
    COleDataObject data;
    data.Attach(&source, FALSE);
    {
        CTestTimelineView* view = bench.ShowView(false);
        CEngineDoc& doc = bench.Doc();
        while (view->GetZoom().GetMicrosecondsPerPixel() > kZoom)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        view->UpdateWindow();
        const int x = view->GetContentRect().left + 333;
        int rowsAfter = 0;
        bool dropped = false;
        // Untimed: the mix put back after the last drop, and the line hovered over the first row.
        const auto hover = [&] {
            if (dropped) {
                mix->Undo();
                SendEngineUpdate(doc, 8, 0);
            }
            view->TrackDropMarker(x);
            view->UpdateWindow();
        };
        // The step's three parts, timed inside it as well.
        std::vector<double> inserts;
        std::vector<double> rebuilds;
        std::vector<double> paints;
        const auto drop = [&] {
            const double start = bench::NowSeconds();
            dropped = view->DropCatalogItems(data, x) != FALSE;
            const double inserted = bench::NowSeconds();
            SendEngineUpdate(doc, 8, 0);
            const double rebuilt = bench::NowSeconds();
            view->UpdateWindow();
            const double painted = bench::NowSeconds();
            inserts.push_back((inserted - start) * 1000.0);
            rebuilds.push_back((rebuilt - inserted) * 1000.0);
            paints.push_back((painted - rebuilt) * 1000.0);
            rowsAfter = view->GetTrackList().GetCount();
        };
        const std::vector<double> ms = bench::TimeSteps(kSamples, hover, drop);
        std::printf("bench_timelinedrop: %d tracks, %d blocks after a drop, %d rows in view at %u us/px\n", kTracks,
                    rowsAfter, view->GetTrackList().GetVisibleCount(), kZoom);
        bench::ReportSteps("drop of 10 catalog items until painted", 150, ms);
        bench::ReportSteps("  of which the view's drop (the engine's insertion)", 150, inserts);
        bench::ReportSteps("  of which the rebuild of the rows (update 8)", 150, rebuilds);
        bench::ReportSteps("  of which the paint", 150, paints);
    }
    return 0;
}
