// Pictures of the timeline's marker panes for a person to look at, in the classic and the XP
// look: a 120 BPM track whose intro points lie 20 measures apart (the intro range with its beat
// frames every 8 measures, the beat grid under it), its outro range, two labels and the volume,
// treble and bass envelopes, then a 126 BPM track; on the clock axis zoomed in (beat frames and
// beats shown), zoomed out (measures only, no beat frames) and on the musical axis; a label named
// "Drop here" over the first track's caption.
#include "gallery/common/TimelineGallery.h"
#include "tests/app/EngineProgramSetUp.h"
#include "interfaces/IMixManager.h"
#include "tests/app/timeline/marker/MarkerDocument.h"

#include <string>

namespace {

constexpr LONGLONG kSecond = 1000000;

CEngineProgramSetUp* g_gallery = nullptr;
IBrennock* g_engine = nullptr;

ComPtr<ITrackEditItem> FirstTrack()
{
    ComPtr<IMixManager> mix;
    ComPtr<ITrackEditItem> track;
    DWORD id = 0;
    if (FAILED(g_engine->QueryInterface(IID_IMixManager, mix.put_void())) || mix->GetTrackIdAt(0, &id) != S_OK ||
        FAILED(mix->GetTrackById(id, track.put())))
        return {};
    return track;
}

// Labels and envelope markers on the first track, as a user adds them.
void AddMarkers()
{
    const ComPtr<ITrackEditItem> track = FirstTrack();
    if (!track)
        return;
    track->AddMarker(6 * kSecond, 0x4000000);
    track->AddMarker(30 * kSecond, 0x4000000);
    struct Envelope {
        LONGLONG time;
        DWORD type;
        LONG level;
    };
    const Envelope envelope[] = {
        {2 * kSecond, 0x10, 0},         {12 * kSecond, 0x10, 600},     {24 * kSecond, 0x10, -1800},
        {34 * kSecond, 0x10, -5000},    {8 * kSecond, 0x10000, 400},   {26 * kSecond, 0x10000, -2400},
        {16 * kSecond, 0x40000, -1200}, {36 * kSecond, 0x40000, 1000},
    };
    for (const Envelope& point : envelope) {
        if (FAILED(track->AddMarker(point.time, point.type)))
            continue;
        for (int i = 0;; ++i) {
            ComPtr<ITrackMarker> marker;
            if (FAILED(track->GetMarker(i, point.type, marker.put())) || !marker)
                break;
            LONGLONG position = 0;
            LONGLONG mixTime = 0;
            marker->GetPosition(&position);
            track->TrackTimeToMixTime(position, &mixTime);
            if (mixTime == point.time)
                marker->SetValue(1, point.level);
        }
    }
}

// The marker document in a 1000 x 260 view with the markers added, at a zoom, from the start.
class Scene : public CTimelineGalleryScene {
public:
    Scene(int mode, DWORD microsecondsPerPixel)
        : CTimelineGalleryScene(g_engine, g_gallery->File(L"markers.cfp"), L"markers", mode, mode, 1000, 260)
    {
        AddMarkers();
        SendEngineUpdate(Doc(), 8, 0);
        while (view->GetZoom().GetMicrosecondsPerPixel() > microsecondsPerPixel)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(-view->GetOrigin());
        Settle();
    }
};

void ClockZoomedIn(GalleryShots& shots)
{
    Scene scene(kClockTimeMode, 25000);
    scene.Save(shots, L"beats");
}

void ClockZoomedOut(GalleryShots& shots)
{
    Scene scene(kClockTimeMode, 100000);
    scene.Save(shots, L"measures");
}

void MusicalAxis(GalleryShots& shots)
{
    Scene scene(kMusicalTimeMode, 25000);
    scene.Save(shots, L"musical");
}

// A label renamed "Drop here" where the first track's caption names it: the label reads whole.
void LabelOverTheCaption(GalleryShots& shots)
{
    Scene scene(kClockTimeMode, 100000);
    const ComPtr<ITrackEditItem> track = FirstTrack();
    ComPtr<ITrackMarker> label;
    if (track && SUCCEEDED(track->AddMarker(18 * kSecond, 0x4000000)))
        for (int i = 0; SUCCEEDED(track->GetMarker(i, 0x4000000, label.put())) && label; ++i) {
            LONGLONG position = 0;
            LONGLONG mixTime = 0;
            label->GetPosition(&position);
            track->TrackTimeToMixTime(position, &mixTime);
            if (mixTime == 18 * kSecond) {
                label->SetLabel(1, L"Drop here");
                break;
            }
        }
    SendEngineUpdate(scene.Doc(), 8, 0);
    scene.Settle();
    scene.Save(shots, L"label-over-caption");
}

}  // namespace

int main()
{
    CEngineProgramSetUp gallery(L"Timeline Markers Gallery");
    g_gallery = &gallery;
    g_engine = gallery.GetEngine();
    const std::wstring files = gallery.File(L"");
    if (!g_engine || !WriteMarkerDocument(files, gallery.File(L"markers.cfp")))
        return 1;
    gallery.ForgetAtEnd({files + L"\\click120.wav", files + L"\\click126.wav"});
    return RunGallery("gallery_timelinemarkers", {ClockZoomedIn, ClockZoomedOut, MusicalAxis, LabelOverTheCaption});
}
