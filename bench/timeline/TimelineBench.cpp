// The timeline view's speed over a long mix: 200 tracks (ten click files repeated, laid out by
// hand) in a 1200 x 700 view over the real engine in this process. Prints the median and the worst
// of each step in milliseconds beside its target.
#include "app/BrennockDoc.h"
#include "app/ItemDataSource.h"
#include "app/ItemIdFormats.h"
#include "bench/common/LongClickMix.h"
#include "bench/common/StepTimes.h"
#include "interfaces/IMixManager.h"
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

void Repaint(CWnd* view)
{
    view->Invalidate(FALSE);
    view->UpdateWindow();
}

}  // namespace

int main()
{
    CLongClickMixBench bench(L"Timeline Bench", kFiles, kTracks);
    IBrennock* engine = bench.GetEngine();
    if (!engine) {
        std::fprintf(stderr, "bench_timeline: the mix was not made\n");
        return 1;
    }
    {
        CEngineDoc doc;
        doc.SetEngine(engine);
        CModesFrame frame;
        CTestTimelineView* view = MakeTimelineView(frame, doc, 1200, 700);
        SendEngineUpdate(doc, 8, 0);
        PumpMessages();
        std::printf("bench_timeline: %d tracks, %d blocks, 1200 x 700\n", kTracks, view->GetTrackList().GetCount());
        const auto nothing = [] {};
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
                char name[64];
                std::snprintf(name, sizeof(name), "full repaint, %s, %u us/px",
                              mode == kClockTimeMode ? "clock" : "musical", view->GetZoom().GetMicrosecondsPerPixel());
                bench::ReportSteps(name, 25, Time(nothing, [&] { Repaint(view); }));
            }
        }
        frame.mode = kClockTimeMode;
        while (view->GetZoom().GetMicrosecondsPerPixel() > 25000)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        bench::ReportSteps("page scroll (25000 us/px)", 25,
                           Time(
                               [&] {
                                   view->SetScrollX(view->GetScroll().GetScrollRange() / 3);
                                   Repaint(view);
                               },
                               [&] {
                                   view->SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
                                   view->UpdateWindow();
                               }));
        ComPtr<IPlayManager> play;
        engine->QueryInterface(IID_IPlayManager, play.put_void());
        if (!view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
        play->PlayFromPosition(600000000);
        bench::ReportSteps("play-position tick while following", 5,
                           Time([&] { Sleep(20); },
                                [&] {
                                    SendEngineUpdate(doc, 10, 0);
                                    view->UpdateWindow();
                                }));
        play->Stop();
        bench::ReportSteps("full rebuild", 100, Time(nothing, [&] {
                               doc.UpdateAllViews(nullptr, HINT_ALT_DISPLAY);
                               view->UpdateWindow();
                           }));
        ComPtr<IMixManager> mix;
        engine->QueryInterface(IID_IMixManager, mix.put_void());
        int flip = 0;
        bench::ReportSteps("rebuild after one track's edit", 30,
                           Time(
                               [&] {
                                   DWORD id = 0;
                                   mix->GetTrackIdAt(100, &id);
                                   CItemDataSource one(kTrackIdsFormat);
                                   one.Add(id);
                                   if (++flip % 2)
                                       mix->SetBeatMixing(&one);
                                   else
                                       mix->SetStandardMixing(&one);
                               },
                               [&] {
                                   SendEngineUpdate(doc, 8, 0);
                                   view->UpdateWindow();
                               }));
        frame.DestroyWindow();
    }
    return 0;
}
