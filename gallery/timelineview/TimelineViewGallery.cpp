// Pictures of the timeline view for a person to look at, in the classic and the XP look: a mix of
// click tracks at 120, 126 and 100 BPM with a pause after the first, on the clock axis and on the
// musical axis with measure labels, at 390 microseconds per pixel over the boundary of the second
// and third track, while the editing play manager plays (the green line, the edit cursor), while
// the live play manager performs (the played part hatched), with the effects strip, and with the
// highest tempo typed into a point of the tempo graph, with the drop line of catalog items dragged over it; a
// swept time range, and the in-place editor open on a tempo point.
#include "app/resource.h"
#include "app/timeline/tempo/TempoPoint.h"
#include "gallery/common/TimelineGallery.h"
#include "interfaces/IMasterBeatMap.h"
#include "tests/app/EngineProgramSetUp.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/timeline/view/ClickMix.h"

#include <string>

namespace {

CEngineProgramSetUp* g_gallery = nullptr;
IBrennock* g_engine = nullptr;

// The click mix in a 900 x 260 view.
class Scene : public CTimelineGalleryScene {
public:
    explicit Scene(int mode, int labels = kClockTimeMode)
        : CTimelineGalleryScene(g_engine, g_gallery->File(L"clicks.cfp"), L"timeline", mode, labels, 900, 260)
    {}
};

void ClockAxis(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    scene.Save(shots, L"clock");
}

void MusicalAxis(GalleryShots& shots)
{
    Scene scene(kMusicalTimeMode, kMusicalTimeMode);
    scene.view->ZoomIn();
    scene.Settle();
    scene.Save(shots, L"measures");
}

void FinestZoomOverABoundary(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    while (scene.view->GetZoom().GetMicrosecondsPerPixel() > 390)
        scene.view->ZoomIn();
    ComPtr<IMixManager> mix;
    g_engine->QueryInterface(IID_IMixManager, mix.put_void());
    ComPtr<ITrackEditItem> third;
    LONGLONG start = 0;
    if (SUCCEEDED(mix->GetVisibleTrack(2, third.put())) && third)
        third->GetStartTime(&start);
    scene.view->ScrollToTime(false, 0);
    scene.view->SetScrollX(start / 390 - 400 - scene.view->GetOrigin());
    scene.Settle();
    scene.Save(shots, L"390us");
}

void Playing(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    while (scene.view->GetZoom().GetMicrosecondsPerPixel() > 25000)
        scene.view->ZoomIn();
    ComPtr<IPlayManager> play;
    g_engine->QueryInterface(IID_IPlayManager, play.put_void());
    play->SetCursorPosition(2000000, FALSE);
    SendEngineUpdate(scene.Doc(), 11, 0);
    play->PlayFromPosition(4000000);
    for (int tick = 0; tick < 40; ++tick) {
        SendEngineUpdate(scene.Doc(), 10, 0);
        GalleryPump(25);
    }
    scene.Settle();
    scene.Save(shots, L"playing");
    play->Stop();
}

void Performing(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    while (scene.view->GetZoom().GetMicrosecondsPerPixel() > 25000)
        scene.view->ZoomIn();
    ComPtr<IPlayManager> live;
    g_engine->QueryInterface(IID_IPlayManagerLive, live.put_void());
    live->StartPerformance();
    LONGLONG held = 0;
    for (int tick = 0; tick < 200 && held < 6000000; ++tick) {
        SendEngineUpdate(scene.Doc(), 10, 0);
        GalleryPump(25);
        live->GetHeldPosition(&held);
    }
    SendEngineUpdate(scene.Doc(), 10, 0);
    scene.Settle();
    scene.Save(shots, L"performing");
    live->StopPerformance();
}

void EffectsStrip(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    scene.view->SetShowEffects(true);
    scene.Settle();
    scene.Save(shots, L"strip");
    scene.view->SetShowEffects(false);
}

// The tempo graph with the second click track's end tempo typed in as 250 BPM, the highest there
// is: the line climbs to it from the track's start point, and its label reads whole at the graph's
// top; the mix's first point, at the content's left edge, shows the starting tempo.
void TempoGraph(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    CTempoGraph& graph = scene.view->GetTempoGraph();
    CTrackBlock* second = nullptr;
    scene.view->GetTrackList().GetAt(2, &second);
    for (int i = 0; i < graph.GetPointCount(); ++i) {
        CTempoPoint* point = graph.GetPoint(i);
        if (point->GetBlock() == second && point->GetMarkerType() == kTempoEndMarker)
            point->SetEditText(L"250");
    }
    scene.Settle();
    scene.Save(shots, L"tempo");
}

// Catalog items dragged over the first track, snapping on, at 25,000 microseconds per pixel: the
// black drop line at the snapped time they would go to.
void DropLine(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    while (scene.view->GetZoom().GetMicrosecondsPerPixel() > 25000)
        scene.view->ZoomIn();
    ComPtr<IMasterBeatMap> beats;
    g_engine->QueryInterface(IID_IMasterBeatMap, beats.put_void());
    beats->SetSnapEnabled(TRUE);
    scene.view->ScrollToTime(false, 0);
    scene.view->SetScrollX(0);
    scene.view->TrackDropMarker(scene.view->GetContentRect().left + 333);
    scene.Settle();
    scene.Save(shots, L"drop");
    scene.view->ClearDropMarker();
}

// A time range swept over the first track: its handles at both ends.
void SweptRange(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    while (scene.view->GetZoom().GetMicrosecondsPerPixel() > 50000)
        scene.view->ZoomIn();
    scene.Settle();
    CSelectionRangePane& range = scene.view->GetSelectionRange();
    range.Begin(scene.view->PixelToTime(520).value_or(0));
    range.Extend(scene.view->PixelToTime(260).value_or(0));
    range.SetActive(true);
    scene.Settle();
    scene.Save(shots, L"range");
}

// The in-place editor open on the first track's tempo point, "132" typed.
void EditorOnATempoPoint(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    scene.view->BeginInPlaceEdit(scene.view->GetTempoGraph().GetPoint(0));
    if (HWND editor = ::GetDlgItem(scene.view->GetSafeHwnd(), IDC_TIMELINE_INPLACE_EDIT))
        ::SetWindowTextW(editor, L"132");
    scene.Settle();
    scene.Save(shots, L"editor");
    scene.view->CloseInPlaceEdit();
}

}  // namespace

int main()
{
    CEngineProgramSetUp gallery(L"Timeline Gallery");
    g_gallery = &gallery;
    g_engine = gallery.GetEngine();
    const std::wstring files = gallery.File(L"");
    if (!g_engine || !WriteClickMix(files, gallery.File(L"clicks.cfp"), 40.0, 5000000))
        return 1;
    gallery.ForgetAtEnd({files + L"\\tl120.wav", files + L"\\tl126.wav", files + L"\\tl100.wav"});
    return RunGallery("gallery_timelineview", {ClockAxis, MusicalAxis, FinestZoomOverABoundary, Playing, Performing,
                                               EffectsStrip, TempoGraph, DropLine, SweptRange, EditorOnATempoPoint});
}
