// Pictures of the playlist view for a person to look at, in the classic and the XP look: a mix of
// click tracks (120 and 126 BPM, and the same songs again, one an overlay), the summary strip at
// full width and narrow, the playing row, the rows a live performance has played past (grey, and
// its playing row with the performance's image), the drop mark, the context menu and the Track
// Properties dialog over the first (primary) track.
#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/document/EngineTitles.h"
#include "app/playlistview/PlayListView.h"
#include "app/dialogs/track/TrackPropertiesDlg.h"
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/core/WinApp.h"
#include "classlib/ui/FrameWnd.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "gallery/common/GalleryModal.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/support/TempDir.h"
#include "tests/toolkit/bars/menus/MenuDriver.h"

#include <string>

namespace {

IBrennock* g_engine = nullptr;
std::wstring g_document;

// A shown playlist of the mix at `rect`: the two tracks, the songs once more after them and the
// last one an overlay, its second row selected.
class Scene {
public:
    explicit Scene(const RECT& rect) : m_catalog(26)
    {
        g_engine->LoadPlaylist(UniqueBstr(g_document.c_str()).get(), FALSE);
        m_doc.SetEngine(g_engine);
        m_doc.AddView(&m_catalog);
        m_host.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW)),
                        L"Playlist", WS_POPUP | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr);
        view = static_cast<CPlayListView*>(RUNTIME_CLASS(CPlayListView)->CreateObject());
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        RECT client{};
        m_host.GetClientRect(&client);
        view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, &m_host, 1, &context);
        Settle();
        CItemDataSource songs(kCatalogItemIdsFormat);
        ComPtr<IMixManager> mix;
        g_engine->QueryInterface(IID_IMixManager, mix.put_void());
        for (int row = 0; row < 2; ++row) {
            ComPtr<ITrackEditItem> track;
            LONG id = -1;
            if (SUCCEEDED(mix->GetVisibleTrack(row, track.put())) && SUCCEEDED(track->GetCatalogItemId(&id)))
                songs.Add(static_cast<DWORD>(id));
        }
        mix->InsertCatalogItems(&songs, 2);
        Settle();
        Select(3);
        view->SendMessage(WM_COMMAND, ID_PLAYLIST_OVERLAY_TRACK);
        Select(1);
        Settle();
    }
    ~Scene()
    {
        m_host.DestroyWindow();
        m_doc.RemoveView(&m_catalog);
    }
    void Select(int row)
    {
        CSortListCtrl& list = view->GetListCtrl();
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetFocus();
    }
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            m_doc.PumpUiUpdates();
            GalleryPump(25);
        }
        ::RedrawWindow(m_host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(100);
    }
    RECT Window()
    {
        RECT rect{};
        m_host.GetWindowRect(&rect);
        return rect;
    }

    CPlayListView* view = nullptr;

private:
    CEngineDoc m_doc;
    CTopBarCatalogView m_catalog;
    CWnd m_host;
};

constexpr RECT kWide{100, 100, 760, 330};
constexpr RECT kNarrow{100, 100, 360, 330};

void Filled(GalleryShots& shots)
{
    Scene scene(kWide);
    shots.Save(std::wstring(L"playlist-") + shots.Look() + L".bmp", scene.Window());
}

void NarrowStrip(GalleryShots& shots)
{
    Scene scene(kNarrow);
    shots.Save(std::wstring(L"playlist-narrow-") + shots.Look() + L".bmp", scene.Window());
}

void Playing(GalleryShots& shots)
{
    Scene scene(kWide);
    ComPtr<IPlayManager> play;
    g_engine->QueryInterface(IID_IPlayManager, play.put_void());
    play->PlayFromStart();
    scene.Settle();
    shots.Save(std::wstring(L"playlist-playing-") + shots.Look() + L".bmp", scene.Window());
    play->Stop();
}

LONG TrackIdAt(IMixManager* mix, int row)
{
    ComPtr<ITrackEditItem> track;
    LONG id = -1;
    if (SUCCEEDED(mix->GetVisibleTrack(row, track.put())) && track)
        track->GetTrackId(&id);
    return id;
}

// Dispatches the thread's messages until the live play manager plays track `id` (5 s at most).
void WaitUntilActive(IPlayManager* live, LONG id)
{
    for (int wait = 0; wait < 100 && live->IsTrackActive(static_cast<DWORD>(id)) != S_OK; ++wait)
        GalleryPump(50);
}

// A performance started well into the third row, with the performed tracks shown: the two before
// it are drawn grey.
void Performed(GalleryShots& shots)
{
    Scene scene(kWide);
    ComPtr<IMixManager> mix;
    ComPtr<IPlayManager> play;
    ComPtr<IPlayManager> live;
    g_engine->QueryInterface(IID_IMixManager, mix.put_void());
    g_engine->QueryInterface(IID_IPlayManager, play.put_void());
    g_engine->QueryInterface(IID_IPlayManagerLive, live.put_void());
    mix->SetShowPerformedTracks(TRUE);
    ComPtr<ITrackEditItem> third;
    LONGLONG start = 0;
    if (FAILED(mix->GetVisibleTrack(2, third.put())) || FAILED(third->GetAudibleStart(&start)))
        return;
    play->SetHeldPosition(start + 10000000);
    play->StartPerformance();
    WaitUntilActive(live.get(), TrackIdAt(mix.get(), 2));
    scene.Settle();
    shots.Save(std::wstring(L"playlist-performed-") + shots.Look() + L".bmp", scene.Window());
    play->StopPerformance();
    // The held position names the live stream's current track: back at the start, no row of the
    // next scenes counts as performed.
    play->SetHeldPosition(0);
    mix->SetShowPerformedTracks(FALSE);
    scene.Settle();
}

void DropMark(GalleryShots& shots)
{
    Scene scene(kWide);
    RECT row{};
    scene.view->GetListCtrl().GetItemRect(2, &row, LVIR_BOUNDS);
    scene.view->TrackDropPoint(POINT{row.left + 40, row.top + scene.view->GetStripHeight() + 2});
    GalleryPump(200);
    shots.Save(std::wstring(L"playlist-dropmark-") + shots.Look() + L".bmp", scene.Window());
}

GalleryShots* g_shots = nullptr;
RECT g_sceneRect{};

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
    InflateRect(&all, 8, 8);
    g_shots->Save(std::wstring(L"playlist-menu-") + g_shots->Look() + L".bmp", all);
    EndMenu();
}

void ContextMenu(GalleryShots& shots)
{
    Scene scene(kWide);
    g_shots = &shots;
    g_sceneRect = scene.Window();
    SetTimer(nullptr, 0, 500, &CaptureMenu);
    scene.view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(scene.view->m_hWnd),
                            MAKELPARAM(g_sceneRect.left + 200, g_sceneRect.top + 60));
}

// The dialog as the playlist's "Properties..." opens it for the first track.
void TrackProperties(GalleryShots& shots)
{
    Scene scene(kWide);
    ComPtr<IMixManager> mix;
    g_engine->QueryInterface(IID_IMixManager, mix.put_void());
    const auto id = static_cast<DWORD>(TrackIdAt(mix.get(), 0));
    CTrackPropertiesDlg dialog(scene.view, g_engine, id);
    FormatMixTrackTitle(g_engine, id, &dialog.m_strTitle);
    ShowModalShot(shots, dialog, L"playlist", L"track-properties");
}

}  // namespace

int main()
{
    OleInitialize(nullptr);
    CWinApp app(L"Playlist Gallery");
    CString company;
    company.Format(L"Carrowfold Playlist Gallery %lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    g_colorScheme.Load(L"");
    fixtures::TempDir folder(L"playlist gallery");
    g_document = folder.File(L"two.cfp");
    ComPtr<IClassFactory> factory;
    ComPtr<IBrennock> engine;
    if (!mixtest::WriteTwoClickDocument(folder.File(L""), g_document, 30.0) ||
        FAILED(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void())) ||
        FAILED(factory->CreateInstance(nullptr, IID_IBrennock, engine.put_void())) ||
        FAILED(engine->Initialize(nullptr, nullptr, kMixVersionCurrent, 0x40000)))
        return 1;
    g_engine = engine.get();
    const int result = RunGallery("gallery_playlistview",
                                  {Filled, NarrowStrip, Playing, Performed, DropMark, ContextMenu, TrackProperties});
    engine->Shutdown();
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + company);
    OleUninitialize();
    return result;
}
