// Pictures of the timeline's segment panes for a person to look at, in the classic and the XP
// look: a quiet track with one loud burst, click tracks at 126 and 100 BPM and a pause, first as
// laid out (primary tracks, standard mixing), then with the 126 BPM track beat-mixed and selected,
// the 100 BPM track an overlay (a tempo-locked segment) and the burst track's segment reversed; and
// rows as low as 40 tracks make them.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/track/TrackBlock.h"
#include "gallery/common/TimelineGallery.h"
#include "tests/app/EngineProgramSetUp.h"
#include "interfaces/IMixManager.h"
#include "interfaces/ITrackPlot.h"
#include "tests/app/timeline/segment/SegmentMix.h"

#include <string>

namespace {

CEngineProgramSetUp* g_gallery = nullptr;
IBrennock* g_engine = nullptr;

// The segment mix in a 1000 x 330 view at 100,000 microseconds per pixel from the start, once the
// burst track's plot is made.
class Scene : public CTimelineGalleryScene {
public:
    explicit Scene(int mode)
        : CTimelineGalleryScene(g_engine, g_gallery->File(L"segments.cfp"), L"segments", mode, mode, 1000, 330)
    {
        while (view->GetZoom().GetMicrosecondsPerPixel() > 100000)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        WaitForPlots();
        Settle();
    }
    CTrackBlock* Block(int index)
    {
        CTrackBlock* block = nullptr;
        view->GetTrackList().GetAt(index, &block);
        return block;
    }

private:
    // The burst track's plot comes from the analysis, which may still run.
    void WaitForPlots()
    {
        CTrackBlock* burst = Block(0);
        for (int waited = 0; burst && burst->GetPlot() && waited < 30000; waited += 100) {
            BYTE peak = 0;
            BOOL crosses = FALSE;
            if (SUCCEEDED(
                    burst->GetPlot()->GetPeak(kBurstStart + 500000, kBurstStart + 600000, FALSE, &peak, &crosses)) &&
                peak > 0)
                return;
            GalleryPump(100);
        }
    }
};

void AsLaidOut(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    scene.Save(shots, L"standard");
}

void EveryKind(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    ComPtr<IMixManager> mix;
    g_engine->QueryInterface(IID_IMixManager, mix.put_void());
    CItemDataSource beat(kTrackIdsFormat);
    beat.Add(static_cast<DWORD>(scene.Block(1)->GetTrackId()));
    mix->SetBeatMixing(&beat);
    CItemDataSource overlay(kTrackIdsFormat);
    overlay.Add(static_cast<DWORD>(scene.Block(3)->GetTrackId()));
    mix->MakeOverlayTracks(&overlay);
    SendEngineUpdate(scene.Doc(), 8, 0);
    CItemDataSource burst(kTrackIdsFormat);
    burst.Add(static_cast<DWORD>(scene.Block(0)->GetTrackId()));
    mix->ReverseTrackRange(&burst, scene.Block(0)->GetStartTime(), scene.Block(0)->GetEndTime());
    SendEngineUpdate(scene.Doc(), 8, 0);
    CTrackSegmentBase* selected = nullptr;
    if (scene.Block(1)->GetSegment(0, &selected))
        scene.Block(1)->MarkObject(selected->GetObjectId());
    scene.view->SetFocus();
    scene.Settle();
    scene.Save(shots, L"kinds");
}

void EveryKindMusical(GalleryShots& shots)
{
    Scene scene(kMusicalTimeMode);
    ComPtr<IMixManager> mix;
    g_engine->QueryInterface(IID_IMixManager, mix.put_void());
    CItemDataSource overlay(kTrackIdsFormat);
    overlay.Add(static_cast<DWORD>(scene.Block(3)->GetTrackId()));
    mix->MakeOverlayTracks(&overlay);
    SendEngineUpdate(scene.Doc(), 8, 0);
    scene.Settle();
    scene.Save(shots, L"overlay-measures");
}

// The view made low enough for rows of 13 pixels, as 40 tracks in a tall view make them: each caption's
// start shows its icon over the fade-in's envelope box and the intro's lines, its text after it.
void LowRows(GalleryShots& shots)
{
    constexpr int kRowHeight = 13;
    Scene scene(kClockTimeMode);
    CRect window;
    scene.view->GetWindowRect(&window);
    const int around = window.Height() - scene.view->GetContentRect().Height();
    const int rows = scene.view->GetTrackList().GetVisibleCount();
    const int lower = window.Height() - (around + rows * kRowHeight);
    ::SetWindowPos(scene.view->GetSafeHwnd(), nullptr, 0, 0, window.Width(), window.Height() - lower,
                   SWP_NOMOVE | SWP_NOZORDER);
    CRect frame;
    scene.Frame().GetWindowRect(&frame);
    ::SetWindowPos(scene.Frame().GetSafeHwnd(), nullptr, 0, 0, frame.Width(), frame.Height() - lower,
                   SWP_NOMOVE | SWP_NOZORDER);
    scene.Settle();
    scene.Save(shots, L"low-rows");
}

}  // namespace

int main()
{
    CEngineProgramSetUp gallery(L"Timeline Segments Gallery");
    g_gallery = &gallery;
    g_engine = gallery.GetEngine();
    if (!g_engine || !WriteSegmentMix(gallery.File(L""), gallery.File(L"segments.cfp")))
        return 1;
    gallery.ForgetAtEnd(SegmentMixFiles(gallery.File(L"")));
    return RunGallery("gallery_timelinesegments", {AsLaidOut, EveryKind, EveryKindMusical, LowRows});
}
