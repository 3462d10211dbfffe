// The timeline's clip lane with 100 clips, two seconds each, of 100 catalog items (80 x 60 pictures
// of 24 bits in the engine stand-in's catalog; the video library's double as the montage) in a
// 1200 x 400 view in process. At 400,000 microseconds per pixel (every clip in view, 5 pixels
// wide) and at 25,000 (13 clips in view, 80 pixels wide) it times the first paint after the
// lane is made (each clip in view makes its thumbnail), the later paints (target 5 ms median), and
// the same view's paint without clips for comparison. Prints medians and worst cases in
// milliseconds.
#include "app/look/ColorScheme.h"
#include "bench/common/StepTimes.h"
#include "classlib/core/WinApp.h"
#include "tests/app/double/FakeEngine.h"
#include "tests/app/timeline/clips/ClipLaneFixture.h"
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"
#include "tests/app/video/windows/PackedDib.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kClips = 100;
constexpr int kSamples = 25;
constexpr LONGLONG kClipLength = 2000000;

void Paint(ClipLaneView& lane)
{
    lane.View()->Invalidate(FALSE);
    lane.View()->UpdateWindow();
    GdiFlush();
}

}  // namespace

int main()
{
    OleInitialize(nullptr);
    CWinApp app(L"Clip Lane Bench");
    g_colorScheme.Load(L"");
    VideoDoubleSetup setup;
    // The double's log file would time its own file writes with every clip's question.
    SetEnvironmentVariableW(kVideoDoubleLogVariable, nullptr);
    ComPtr<IUnknown> library = CreateVideoLibraryDouble();
    if (!library) {
        std::fprintf(stderr, "bench_timelineclips: the video library's double was not loaded\n");
        return 1;
    }
    CFakeEngine engine;
    engine.attached = library.get();
    std::vector<std::unique_ptr<CatItemDouble>> items;
    std::vector<DoubleTimelineClip> clips;
    for (int i = 0; i < kClips; ++i) {
        const auto id = static_cast<DWORD>(1000 + i);
        items.push_back(std::make_unique<CatItemDouble>(id, L"clip", L"", kClipLength));
        items.back()->blob = PackedDib(80, 60, 24, RGB(i * 2, 255 - i * 2, 90), RGB(200, i * 2, 255 - i * 2));
        engine.catalog.items.push_back(items.back().get());
        clips.push_back({static_cast<LONG>(id), i * kClipLength, (i + 1) * kClipLength});
    }
    for (const uint32_t zoom : {400000u, 25000u}) {
        ClipLaneView lane(&engine, 1200, 400);
        while (lane.View()->GetZoom().GetMicrosecondsPerPixel() > zoom)
            lane.View()->ZoomIn();
        lane.ShowTimeline(setup, {});
        const std::vector<double> bare = bench::TimeSteps(
            kSamples, [] {}, [&] { Paint(lane); });
        lane.ShowTimeline(setup, clips);
        const std::vector<double> first = bench::TimeSteps(
            1, [] {}, [&] { Paint(lane); });
        const std::vector<double> later = bench::TimeSteps(
            kSamples, [] {}, [&] { Paint(lane); });
        char what[128];
        std::snprintf(what, sizeof(what), "%u us/px, %zu thumbnails: first paint", zoom,
                      lane.View()->GetClipLane().GetThumbnailCount());
        bench::ReportSteps(what, 5, first);
        std::snprintf(what, sizeof(what), "%u us/px: later paints, 100 clips", zoom);
        bench::ReportSteps(what, 5, later);
        std::snprintf(what, sizeof(what), "%u us/px: paints without clips", zoom);
        bench::ReportSteps(what, 5, bare);
    }
    engine.attached = nullptr;
    OleUninitialize();
    return 0;
}
