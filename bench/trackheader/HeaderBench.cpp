// The track headers' and the VU meters' share of the play-position tick: bench_timeline's mix of
// 200 tracks in a 1200 x 700 view over the real engine in this process, the editing play manager
// playing, not following. At two zooms (many low rows whose headers show no remaining time, and a
// few high ones that do) it times the tick without meters and with both meters repainting, and
// the visible headers' refresh when a playing track's remaining seconds have just changed (each
// header with three lines draws them into the window), and the engine's share of the meters (GetOutputLevels). Prints
// medians and worst cases in milliseconds.
#include "app/document/BrennockDoc.h"
#include "app/timeline/track/TrackBlock.h"
#include "bench/common/LongClickMix.h"
#include "bench/common/StepTimes.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/view/TimelineHost.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kTracks = 200;
constexpr int kFiles = 10;
constexpr int kSamples = 15;

std::vector<double> Time(const std::function<void()>& before, const std::function<void()>& step)
{
    return bench::TimeSteps(kSamples, before, step);
}

}  // namespace

int main()
{
    CLongClickMixBench bench(L"Track Header Bench", kFiles, kTracks);
    IBrennock* engine = bench.GetEngine();
    if (!engine) {
        std::fprintf(stderr, "bench_trackheader: the mix was not made\n");
        return 1;
    }
    {
        CTestTimelineView* view = bench.ShowView(false);
        CEngineDoc& doc = bench.Doc();
        ComPtr<IPlayManager> play;
        engine->QueryInterface(IID_IPlayManager, play.put_void());
        play->PlayFromPosition(600000000);
        const auto tick = [&] { SendEngineUpdate(doc, 10, 0); };
        const auto settle = [] { Sleep(20); };
        for (const uint32_t zoom : {400000u, 25000u}) {
            while (view->GetZoom().GetMicrosecondsPerPixel() > zoom)
                view->ZoomIn();
            // The play position in view, a little right of the left edge.
            LONGLONG position = 0;
            play->GetPlayPosition(&position);
            view->ScrollToTime(false, 0);
            if (const std::optional<int64_t> x = view->TimeToContentX(position))
                view->SetScrollX(*x - view->GetOrigin() - 100);
            view->Invalidate(FALSE);
            view->UpdateWindow();
            std::printf("bench_trackheader: %d tracks, %d rows in view at %u us/px\n", kTracks,
                        view->GetTrackList().GetVisibleCount(), zoom);
            char name[96];
            view->SetShowVuMeters(false);
            view->UpdateWindow();
            std::snprintf(name, sizeof(name), "tick without meters, %u us/px", zoom);
            bench::ReportSteps(name, 2, Time(settle, tick));
            view->SetShowVuMeters(true);
            view->UpdateWindow();
            std::snprintf(name, sizeof(name), "tick with both meters, %u us/px", zoom);
            bench::ReportSteps(name, 2, Time(settle, tick));
            // Waits for the next whole second of the remaining time of a row whose track plays.
            const auto nextSecond = [&] {
                CTrackBlock* playing = nullptr;
                for (int row = 0; row < view->GetTrackList().GetVisibleCount(); ++row) {
                    CTrackBlock* block = nullptr;
                    if (view->GetTrackList().GetVisibleAt(row, &block) && block->GetRemainingTime() > 0)
                        playing = block;
                }
                if (!playing) {
                    std::printf("bench_trackheader: no row in view plays\n");
                    return;
                }
                const LONGLONG seconds = playing->GetRemainingTime() / 1000000;
                for (DWORD start = GetTickCount();
                     playing->GetRemainingTime() / 1000000 == seconds && GetTickCount() - start < 2000;)
                    Sleep(1);
            };
            const auto refreshHeaders = [&] {
                for (int row = 0; row < view->GetTrackList().GetVisibleCount(); ++row) {
                    CTrackBlock* block = nullptr;
                    if (view->GetTrackList().GetVisibleAt(row, &block))
                        block->RefreshRemaining(view);
                }
            };
            std::snprintf(name, sizeof(name), "visible headers' refresh, seconds changed, %u us/px", zoom);
            bench::ReportSteps(name, 2, Time(nextSecond, refreshHeaders));
            std::snprintf(name, sizeof(name), "of the meters' share: the engine's levels (twice)");
            bench::ReportSteps(name, 2, Time(settle, [&] {
                                   float levels[4];
                                   for (int meter = 0; meter < 2; ++meter)
                                       play->GetOutputLevels(&levels[0], &levels[1], &levels[2], &levels[3]);
                               }));
        }
        play->Stop();
    }
    return 0;
}
