// Pictures of the timeline's context menus for a person to look at, in the classic and the XP look,
// each open over the pane it belongs to: a track block's, a swept time range's, an envelope
// marker's, a label's, a tempo point's and the effects strip's. The view shows the segment tests'
// mix (a burst track, click tracks at 126 and 100 BPM, a pause) over the real engine.
#include "app/ItemDataSource.h"
#include "app/ItemIdFormats.h"
#include "app/look/ColorScheme.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/range/SelectionRangePane.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/core/WinApp.h"
#include "gallery/common/GalleryRunner.h"
#include "interfaces/IMixManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/segment/SegmentMix.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/support/TempDir.h"
#include "tests/toolkit/bars/menus/MenuDriver.h"

#include <functional>
#include <string>

namespace {

IBrennock* g_engine = nullptr;
std::wstring g_document;

class Scene {
public:
    Scene()
    {
        g_engine->LoadPlaylist(UniqueBstr(g_document.c_str()).get(), FALSE);
        m_doc.SetEngine(g_engine);
        view = MakeTimelineView(*m_frame, m_doc, 1000, 330);
        ::SetWindowPos(m_frame->GetSafeHwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
        SendEngineUpdate(m_doc, 8, 0);
        while (view->GetZoom().GetMicrosecondsPerPixel() > 100000)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        Settle();
    }
    ~Scene() { m_frame->DestroyWindow(); }
    void Settle()
    {
        ::RedrawWindow(m_frame->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(150);
    }
    CTrackBlock* Block(int index)
    {
        CTrackBlock* block = nullptr;
        view->GetTrackList().GetAt(index, &block);
        return block;
    }
    // A client point whose right-click opens the menu of a pane `wanted` accepts; {-1, -1} when none.
    POINT Find(const RECT& area, const std::function<bool(CTimelinePane*)>& wanted)
    {
        for (int y = area.top; y < area.bottom; y += 2)
            for (int x = area.left; x < area.right; x += 2)
                if (CTimelinePane* pane = view->FindContextPane(x, y); pane && wanted(pane))
                    return POINT{x, y};
        return POINT{-1, -1};
    }
    // Opens the menu of the client point as a right-click there does, and saves the view with it.
    void ShowMenu(GalleryShots& shots, const wchar_t* name, POINT client);

    CTestTimelineView* view = nullptr;

private:
    CEngineDoc m_doc;
    CModesFrame* m_frame = new CModesFrame;  // deletes itself with its window
};

GalleryShots* g_shots = nullptr;
RECT g_sceneRect{};
std::wstring g_name;

// Runs inside the context menu's loop: the menu has painted by then.
void CALLBACK CaptureMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    RECT all = g_sceneRect;
    if (HWND popup = TopPopupMenu()) {
        RECT menu{};
        GetWindowRect(popup, &menu);
        UnionRect(&all, &all, &menu);
    }
    g_shots->Save(L"menu-" + g_name + L"-" + g_shots->Look() + L".bmp", all);
    EndMenu();
}

void Scene::ShowMenu(GalleryShots& shots, const wchar_t* name, POINT client)
{
    if (client.x < 0) {
        fwprintf(stderr, L"gallery_timelinecommands: no pane for the %ls menu\n", name);
        return;
    }
    g_shots = &shots;
    g_name = name;
    m_frame->GetWindowRect(&g_sceneRect);
    POINT screen = client;
    ::ClientToScreen(view->GetSafeHwnd(), &screen);
    SetTimer(nullptr, 0, 500, &CaptureMenu);
    view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(screen.x, screen.y));
}

void TrackBlockMenu(GalleryShots& shots)
{
    Scene scene;
    CTrackBlock* block = scene.Block(1);
    scene.ShowMenu(shots, L"block", scene.Find(block->GetRect(), [block](CTimelinePane* p) { return p == block; }));
}

void RangeMenu(GalleryShots& shots)
{
    Scene scene;
    CSelectionRangePane& range = scene.view->GetSelectionRange();
    range.SetRange(12000000, 24000000);
    range.SetActive(true);
    scene.Settle();
    scene.ShowMenu(shots, L"range",
                   scene.Find(scene.Block(1)->GetRect(), [&range](CTimelinePane* p) { return p == &range; }));
}

void EnvelopeMarkerMenu(GalleryShots& shots)
{
    Scene scene;
    scene.ShowMenu(shots, L"marker", scene.Find(scene.Block(1)->GetRect(), [](CTimelinePane* p) {
        return p->GetEditFlags() == kSelectEnvelopeMarker;
    }));
}

void LabelMenu(GalleryShots& shots)
{
    Scene scene;
    CTrackBlock* block = scene.Block(1);
    block->GetTrack()->AddMarker((block->GetStartTime() + block->GetEndTime()) / 2, kMarkerTypeLabel);
    LONG editId = -1;
    block->GetTrack()->GetEditCopyId(&editId);
    CItemDataSource edited(kEditTrackIdsFormat);
    edited.Add(static_cast<DWORD>(editId));
    ComPtr<IMixManager> mix;
    g_engine->QueryInterface(IID_IMixManager, mix.put_void());
    mix->CommitTrackEdits(&edited, TRUE);
    scene.view->RebuildTracks(false);
    scene.Settle();
    scene.ShowMenu(shots, L"label", scene.Find(scene.Block(1)->GetRect(), [](CTimelinePane* p) {
        return p->GetEditFlags() == kSelectLabelMarker;
    }));
}

void TempoPointMenu(GalleryShots& shots)
{
    Scene scene;
    scene.ShowMenu(shots, L"tempo", scene.Find(scene.view->GetTempoGraph().GetRect(), [](CTimelinePane* p) {
        return p->GetEditFlags() == kSelectTempoPoint;
    }));
}

void EffectsStripMenu(GalleryShots& shots)
{
    Scene scene;
    scene.view->SetShowEffects(true);
    scene.Settle();
    CTimelinePane* strip = &scene.view->GetEffectsStrip();
    scene.ShowMenu(shots, L"strip", scene.Find(scene.view->GetEffectsStrip().GetRect(), [strip](CTimelinePane* p) {
        return p == strip;
    }));
    scene.view->SetShowEffects(false);
}

}  // namespace

int main()
{
    OleInitialize(nullptr);
    CWinApp app(L"Timeline Commands Gallery");
    CString company;
    company.Format(L"Carrowfold Timeline Commands Gallery %lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    g_colorScheme.Load(L"");
    fixtures::TempDir folder(L"timeline commands gallery");
    g_document = folder.File(L"segments.cfp");
    ComPtr<IBrennock> engine = CreateEngineInProcess();
    if (!engine || !WriteSegmentMix(folder.File(L""), g_document))
        return 1;
    g_engine = engine.get();
    const int result = RunGallery("gallery_timelinecommands", {TrackBlockMenu, RangeMenu, EnvelopeMarkerMenu, LabelMenu,
                                                               TempoPointMenu, EffectsStripMenu});
    engine->Shutdown();
    engine.reset();
    // The music files became catalog items of the engine's catalog: they leave it with the folder.
    ForgetCatalogFiles(SegmentMixFiles(folder.File(L"")));
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + company);
    OleUninitialize();
    return result;
}
