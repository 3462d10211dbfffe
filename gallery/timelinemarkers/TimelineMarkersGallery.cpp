// Pictures of the timeline's marker panes for a person to look at, in the classic and the XP
// look: a 120 BPM track whose intro points lie 20 measures apart (the intro range with its beat
// frames every 8 measures, the beat grid under it), its outro range, two labels and the volume,
// treble and bass envelopes, then a 126 BPM track; on the clock axis zoomed in (beat frames and
// beats shown), zoomed out (measures only, no beat frames) and on the musical axis.
#include "app/look/ColorScheme.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/core/WinApp.h"
#include "gallery/common/GalleryRunner.h"
#include "interfaces/IMixManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/marker/MarkerDocument.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/support/TempDir.h"

#include <string>

namespace {

constexpr LONGLONG kSecond = 1000000;

IBrennock* g_engine = nullptr;
std::wstring g_document;

// Labels and envelope markers on the first track, as a user adds them.
void AddMarkers()
{
    ComPtr<IMixManager> mix;
    ComPtr<ITrackEditItem> track;
    DWORD id = 0;
    if (FAILED(g_engine->QueryInterface(IID_IMixManager, mix.put_void())) || mix->GetTrackIdAt(0, &id) != S_OK ||
        FAILED(mix->GetTrackById(id, track.put())) || !track)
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

class Scene {
public:
    Scene(int mode, DWORD microsecondsPerPixel)
    {
        g_engine->LoadPlaylist(UniqueBstr(g_document.c_str()).get(), FALSE);
        m_doc.SetEngine(g_engine);
        m_frame.mode = mode;
        m_frame.labels = mode;
        view = MakeTimelineView(m_frame, m_doc, 1000, 260);
        ::SetWindowPos(m_frame.GetSafeHwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        AddMarkers();
        SendEngineUpdate(m_doc, 8, 0);
        while (view->GetZoom().GetMicrosecondsPerPixel() > microsecondsPerPixel)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(-view->GetOrigin());
        ::RedrawWindow(m_frame.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(150);
    }
    ~Scene() { m_frame.DestroyWindow(); }
    void Save(GalleryShots& shots, const wchar_t* name)
    {
        RECT rect{};
        m_frame.GetWindowRect(&rect);
        shots.Save(std::wstring(L"markers-") + name + L"-" + shots.Look() + L".bmp", rect);
    }

    CTestTimelineView* view = nullptr;

private:
    CEngineDoc m_doc;
    CModesFrame m_frame;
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

}  // namespace

int main()
{
    OleInitialize(nullptr);
    CWinApp app(L"Timeline Markers Gallery");
    CString company;
    company.Format(L"Carrowfold Timeline Markers Gallery %lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    g_colorScheme.Load(L"");
    fixtures::TempDir folder(L"timeline markers gallery");
    g_document = folder.File(L"markers.cfp");
    ComPtr<IBrennock> engine = CreateEngineInProcess();
    if (!engine || !WriteMarkerDocument(folder.File(L""), g_document))
        return 1;
    g_engine = engine.get();
    const int result = RunGallery("gallery_timelinemarkers", {ClockZoomedIn, ClockZoomedOut, MusicalAxis});
    engine->Shutdown();
    engine.reset();
    // The click files became catalog items of the engine's catalog: they leave it with the folder.
    const std::wstring files = folder.File(L"");
    ForgetCatalogFiles({files + L"\\click120.wav", files + L"\\click126.wav"});
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + company);
    OleUninitialize();
    return result;
}
