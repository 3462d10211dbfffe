// Pictures of the timeline's segment panes for a person to look at, in the classic and the XP
// look: a quiet track with one loud burst, click tracks at 126 and 100 BPM and a pause, first as
// laid out (primary tracks, standard mixing), then with the 126 BPM track beat-mixed and selected,
// the 100 BPM track an overlay (a tempo-locked segment) and the burst track's segment reversed.
#include "app/BrennockDoc.h"
#include "app/ItemDataSource.h"
#include "app/ItemIdFormats.h"
#include "app/look/ColorScheme.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/core/WinApp.h"
#include "gallery/common/GalleryRunner.h"
#include "interfaces/IMixManager.h"
#include "interfaces/ITrackPlot.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/segment/SegmentMix.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/support/TempDir.h"

#include <string>

namespace {

IBrennock* g_engine = nullptr;
std::wstring g_document;

class Scene {
public:
    explicit Scene(int mode)
    {
        g_engine->LoadPlaylist(UniqueBstr(g_document.c_str()).get(), FALSE);
        m_doc.SetEngine(g_engine);
        m_frame->mode = mode;
        m_frame->labels = mode;
        view = MakeTimelineView(*m_frame, m_doc, 1000, 330);
        ::SetWindowPos(m_frame->GetSafeHwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SendEngineUpdate(m_doc, 8, 0);
        while (view->GetZoom().GetMicrosecondsPerPixel() > 100000)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        WaitForPlots();
        Settle();
    }
    ~Scene() { m_frame->DestroyWindow(); }
    void Settle()
    {
        ::RedrawWindow(m_frame->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(150);
    }
    void Save(GalleryShots& shots, const wchar_t* name)
    {
        RECT rect{};
        m_frame->GetWindowRect(&rect);
        shots.Save(std::wstring(L"segments-") + name + L"-" + shots.Look() + L".bmp", rect);
    }
    CDocument& Doc() { return m_doc; }
    CTrackBlock* Block(int index)
    {
        CTrackBlock* block = nullptr;
        view->GetTrackList().GetAt(index, &block);
        return block;
    }

    CTestTimelineView* view = nullptr;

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

    CEngineDoc m_doc;
    CModesFrame* m_frame = new CModesFrame;  // deletes itself with its window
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

}  // namespace

int main()
{
    OleInitialize(nullptr);
    CWinApp app(L"Timeline Segments Gallery");
    CString company;
    company.Format(L"Carrowfold Timeline Segments Gallery %lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    g_colorScheme.Load(L"");
    fixtures::TempDir folder(L"timeline segments gallery");
    g_document = folder.File(L"segments.cfp");
    ComPtr<IBrennock> engine = CreateEngineInProcess();
    if (!engine || !WriteSegmentMix(folder.File(L""), g_document))
        return 1;
    g_engine = engine.get();
    const int result = RunGallery("gallery_timelinesegments", {AsLaidOut, EveryKind, EveryKindMusical});
    engine->Shutdown();
    engine.reset();
    // The music files became catalog items of the engine's catalog: they leave it with the folder.
    ForgetCatalogFiles(SegmentMixFiles(folder.File(L"")));
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + company);
    OleUninitialize();
    return result;
}
