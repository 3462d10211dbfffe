// The timeline view's speed over a long mix: 200 tracks (ten click files repeated, laid out by
// hand) in a 1200 x 700 view over the real engine in this process. Prints the median and the worst
// of each step in milliseconds beside its target, and the share of the step's time spent inside
// the engine's methods (every method of the engine objects the view reaches, timed on the view's
// thread by EngineCallTimer) with the calls per step.
#include "app/document/BrennockDoc.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "bench/common/Clock.h"
#include "bench/common/LongClickMix.h"
#include "bench/timeline/EngineCallTimer.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/ITrackEditItem.h"
#include "interfaces/ITrackLayer.h"
#include "interfaces/ITrackRange.h"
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

// A step's times untimed, and over as many more runs with the engine's methods timed: the time of
// those runs, the part of it inside the engine's methods and the number of calls.
struct Timings {
    std::vector<double> ms;
    double timedMs = 0;
    double engineMs = 0;
    long long calls = 0;
};

// What one clock read costs, in milliseconds: the timed runs' figures are corrected by it (a timed
// call adds two reads to the step, one of them inside the engine's part).
double g_clockReadMs = 0;

void Report(const char* what, double target, Timings timings)
{
    std::vector<double>& ms = timings.ms;
    std::sort(ms.begin(), ms.end());
    const double calls = static_cast<double>(timings.calls);
    const double engine = timings.engineMs - calls * g_clockReadMs;
    const double total = timings.timedMs - 2 * calls * g_clockReadMs;
    std::printf("%-44s median %7.2f ms  worst %7.2f ms  (target %.0f ms)  engine calls %4.1f%% (%lld a step)\n", what,
                ms[ms.size() / 2], ms.back(), target, total > 0 ? engine * 100.0 / total : 0.0,
                timings.calls / kSamples);
}

Timings Time(const std::function<void()>& before, const std::function<void()>& step)
{
    Timings timings;
    for (int i = 0; i < kSamples; ++i) {
        before();
        const double start = bench::NowSeconds();
        step();
        timings.ms.push_back((bench::NowSeconds() - start) * 1000.0);
    }
    enginecalls::TimeThisThread();
    for (int i = 0; i < kSamples; ++i) {
        before();
        enginecalls::Reset();
        const double start = bench::NowSeconds();
        step();
        timings.timedMs += (bench::NowSeconds() - start) * 1000.0;
        timings.engineMs += enginecalls::Seconds() * 1000.0;
        timings.calls += enginecalls::Calls();
    }
    enginecalls::StopTiming();
    return timings;
}

// Every engine object the view reaches, by the interfaces it reaches them through: the engine, its
// services, a track with its layer and range (all tracks share their classes).
void TimeEngineCalls(IBrennock* engine)
{
    using enginecalls::Hook;
    ComPtr<IMixManager> mix;
    ComPtr<IMasterBeatMap> beats;
    ComPtr<IPlayManager> play;
    ComPtr<IPlayManager> live;
    ComPtr<IEfxManager> effects;
    ComPtr<ICatalog> catalog;
    engine->QueryInterface(IID_IMixManager, mix.put_void());
    engine->QueryInterface(IID_IMasterBeatMap, beats.put_void());
    engine->QueryInterface(IID_IPlayManager, play.put_void());
    engine->QueryInterface(IID_IPlayManagerLive, live.put_void());
    engine->QueryInterface(IID_IEfxManager, effects.put_void());
    engine->QueryInterface(EngineIid::Catalog, catalog.put_void());
    ComPtr<ITrackEditItem> track;
    ComPtr<ITrackLayer> layer;
    ComPtr<ITrackLayer> trackLayer;
    ComPtr<ITrackRange> range;
    if (mix && SUCCEEDED(mix->GetVisibleTrack(0, track.put())) && track) {
        track->QueryInterface(IID_ITrackLayer, trackLayer.put_void());
        if (SUCCEEDED(track->GetLayer(0, layer.put())) && layer)
            layer->GetRange(0, 3, range.put());
    }
    Hook(engine, &IBrennock::GetInitValues);
    Hook(mix.get(), &IMixManager::LookUpTrackBeatMaps);
    Hook(beats.get(), &IMasterBeatMap::GetSnapDurationUnit);
    Hook(play.get(), &IPlayManager::SetNowPlayingSettings);
    Hook(live.get(), &IPlayManager::SetNowPlayingSettings);
    Hook(effects.get(), &IEfxManager::CommitChainSettings);
    Hook(catalog.get(), &ICatalog::SetDefaultMixType);
    Hook(track.get(), &ITrackEditItem::SetTempo);
    Hook(trackLayer.get(), &ITrackLayer::MapToFilePosition);
    Hook(layer.get(), &ITrackLayer::MapToFilePosition);
    Hook(range.get(), &ITrackRange::SetFlags);
}

void Repaint(CWnd* view)
{
    view->Invalidate(FALSE);
    view->UpdateWindow();
}

// What a play-position tick asks for when the line moved: the two columns it left and reached,
// through every row.
void RepaintStrip(CWnd* view, int x)
{
    CRect client;
    view->GetClientRect(&client);
    const CRect strip(x, client.top, x + 2, client.bottom);
    ::InvalidateRect(view->GetSafeHwnd(), &strip, FALSE);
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
        CTestTimelineView* view = bench.ShowView();
        CEngineDoc& doc = bench.Doc();
        CModesFrame& frame = bench.Frame();
        std::printf("bench_timeline: %d tracks, %d blocks, 1200 x 700\n", kTracks, view->GetTrackList().GetCount());
        TimeEngineCalls(engine);
        g_clockReadMs = enginecalls::ClockReadSeconds() * 1000.0;
        std::printf("engine calls: the share of a second run of each step inside the engine's methods, less the clock "
                    "reads (%.0f ns each)\n",
                    g_clockReadMs * 1e6);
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
                Report(name, 25, Time(nothing, [&] { Repaint(view); }));
                std::snprintf(name, sizeof(name), "two-column strip, %s, %u us/px",
                              mode == kClockTimeMode ? "clock" : "musical", view->GetZoom().GetMicrosecondsPerPixel());
                Report(name, 1, Time(nothing, [&] { RepaintStrip(view, 600); }));
            }
        }
        frame.mode = kClockTimeMode;
        while (view->GetZoom().GetMicrosecondsPerPixel() > 25000)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        Report("page scroll (25000 us/px)", 25,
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
        Report("play-position tick while following", 5,
               Time([&] { Sleep(20); },
                    [&] {
                        SendEngineUpdate(doc, 10, 0);
                        view->UpdateWindow();
                    }));
        play->Stop();
        Report("full rebuild", 100, Time(nothing, [&] {
                   doc.UpdateAllViews(nullptr, HINT_ALT_DISPLAY);
                   view->UpdateWindow();
               }));
        ComPtr<IMixManager> mix;
        engine->QueryInterface(IID_IMixManager, mix.put_void());
        int flip = 0;
        Report("rebuild after one track's edit", 30,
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
    }
    return 0;
}
