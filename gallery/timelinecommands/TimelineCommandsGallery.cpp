// Pictures of the timeline's context menus for a person to look at, in the classic and the XP look,
// each open over the pane it belongs to: a track block's, a swept time range's, an envelope
// marker's, a label's, a tempo point's and the effects strip's. The view shows the segment tests'
// mix (a burst track, click tracks at 126 and 100 BPM, a pause) over the real engine.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/range/SelectionRangePane.h"
#include "app/timeline/track/TrackBlock.h"
#include "gallery/common/TimelineGallery.h"
#include "interfaces/IMixManager.h"
#include "tests/app/EngineProgramSetUp.h"
#include "tests/app/timeline/segment/SegmentMix.h"
#include "tests/toolkit/bars/menus/MenuDriver.h"

#include <functional>
#include <string>

namespace {

IBrennock* g_engine = nullptr;
std::wstring g_document;

// The segment mix on the clock axis at 100,000 microseconds per pixel from the mix's start, not
// following the play position.
class Scene {
public:
    Scene() : m_scene(g_engine, g_document, L"menu", kClockTimeMode, kClockTimeMode, 1000, 330)
    {
        view = m_scene.view;
        if (view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
        while (view->GetZoom().GetMicrosecondsPerPixel() > 100000)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        Settle();
    }
    void Settle() { m_scene.Settle(); }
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
    CTimelineGalleryScene m_scene;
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
    m_scene.Frame().GetWindowRect(&g_sceneRect);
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
    CEngineProgramSetUp gallery(L"Timeline Commands Gallery");
    g_engine = gallery.GetEngine();
    g_document = gallery.File(L"segments.cfp");
    if (!g_engine || !WriteSegmentMix(gallery.File(L""), g_document))
        return 1;
    gallery.ForgetAtEnd(SegmentMixFiles(gallery.File(L"")));
    return RunGallery("gallery_timelinecommands",
                      {TrackBlockMenu, RangeMenu, EnvelopeMarkerMenu, LabelMenu, TempoPointMenu, EffectsStripMenu});
}
