// Pictures of the track headers and the VU meters for a person to look at, in the classic and the
// XP look: click tracks with a pause after the first (a pause's header shows one line), one
// button hot and one pressed; and the tone mix playing its -6 dBFS tone with both meters shown
// (the editing stream's lit, the performance's idle).
#include "app/BrennockDoc.h"
#include "app/look/ColorScheme.h"
#include "app/timeline/header/TrackHeader.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/core/WinApp.h"
#include "gallery/common/GalleryRunner.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/header/ToneMix.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

IBrennock* g_engine = nullptr;
std::wstring g_clicks;
std::wstring g_tones;

class Scene {
public:
    explicit Scene(const std::wstring& document)
    {
        g_engine->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE);
        m_doc.SetEngine(g_engine);
        m_frame.mode = kClockTimeMode;
        view = MakeTimelineView(m_frame, m_doc, 900, 360);
        ::SetWindowPos(m_frame.GetSafeHwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
        SendEngineUpdate(m_doc, 8, 0);
        Settle();
    }
    ~Scene() { m_frame.DestroyWindow(); }
    void Settle()
    {
        ::RedrawWindow(m_frame.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(150);
    }
    void Save(GalleryShots& shots, const wchar_t* name)
    {
        RECT rect{};
        m_frame.GetWindowRect(&rect);
        shots.Save(std::wstring(L"trackheader-") + name + L"-" + shots.Look() + L".bmp", rect);
    }
    CTrackHeader* Header(int row)
    {
        CTrackBlock* block = nullptr;
        if (!view->GetTrackList().GetVisibleAt(row, &block))
            return nullptr;
        return dynamic_cast<CTrackHeader*>(view->HitTestPane(50, block->GetRect().bottom - 2));
    }
    CDocument& Doc() { return m_doc; }

    CTestTimelineView* view = nullptr;

private:
    CEngineDoc m_doc;
    CModesFrame m_frame;
};

void Headers(GalleryShots& shots)
{
    Scene scene(g_clicks);
    CTrackHeader* first = scene.Header(0);
    CTrackHeader* third = scene.Header(2);
    if (first && third) {
        first->GetButton(1).SetHover(true);
        third->GetButton(0).OnMouseDown(MK_LBUTTON, 0, 0);
    }
    scene.Settle();
    scene.Save(shots, L"rows");
    CBitmapButtonPane::EndPress();
}

void MetersLitByATone(GalleryShots& shots)
{
    Scene scene(g_tones);
    scene.view->SetShowVuMeters(true);
    ComPtr<IPlayManager> play;
    g_engine->QueryInterface(IID_IPlayManager, play.put_void());
    play->PlayFromPosition(3000000);
    for (int tick = 0; tick < 200; ++tick) {
        SendEngineUpdate(scene.Doc(), 10, 0);
        GalleryPump(20);
        if (tick > 20 && std::fabs(scene.view->GetVuMeter(0).GetLevel(0) + 6) < 0.3f)
            break;
    }
    scene.Save(shots, L"meters");
    play->Stop();
}

}  // namespace

int main()
{
    OleInitialize(nullptr);
    CWinApp app(L"Track Header Gallery");
    CString company;
    company.Format(L"Carrowfold Track Header Gallery %lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    g_colorScheme.Load(L"");
    fixtures::TempDir folder(L"track header gallery");
    g_clicks = folder.File(L"clicks.cfp");
    g_tones = folder.File(L"tones.cfp");
    ComPtr<IBrennock> engine = CreateEngineInProcess();
    if (!engine || !WriteClickMix(folder.File(L""), g_clicks, 40.0, 5000000) ||
        !WriteToneMix(folder.File(L""), g_tones))
        return 1;
    g_engine = engine.get();
    const int result = RunGallery("gallery_trackheader", {Headers, MetersLitByATone});
    engine->Shutdown();
    engine.reset();
    const std::wstring files = folder.File(L"");
    std::vector<std::wstring> made{files + L"\\tl120.wav", files + L"\\tl126.wav", files + L"\\tl100.wav"};
    for (const std::wstring& file : ToneMixFiles(files))
        made.push_back(file);
    ForgetCatalogFiles(made);
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + company);
    OleUninitialize();
    return result;
}
