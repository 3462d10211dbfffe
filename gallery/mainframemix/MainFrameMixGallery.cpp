// Pictures of the program's main window with a mix, for a person to look at, in the classic and
// the XP look: click tracks at 120, 126 and 100 BPM with a pause after the first, opened by the
// document over the real engine made in this process, as the playlist above and the timeline
// below show them: on the clock axis, on the musical axis with measure labels (both chosen as the
// "T&imeline" menu's commands), at 390 microseconds per pixel over the start of the third track with
// the effects strip, while the mix plays (the green play line, the view following) and while it is
// performed (the played part hatched, the performance bars in Play Control's place).
#include "app/frame/MainFrame.h"
#include "app/playlistview/PlayListView.h"
#include "app/startup/SingleDocTemplateEx.h"
#include "app/startup/SplashWindow.h"
#include "app/document/UiUpdateHint.h"
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "app/timeline/TimelineView.h"
#include "gallery/common/GalleryRunner.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/ITrackEditItem.h"
#include "tests/app/InProcessFrame.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/support/TempDir.h"
#include "toolkit/bars/look/GlobalData.h"

#include <cstdio>
#include <string>

namespace {

std::wstring g_document;
CString g_company;

// The main frame over a new engine with the mix open, sized and laid out as a person's window;
// closed (and the engine shut down by the frame's close) with the object.
class MixWindow {
public:
    explicit MixWindow(GalleryShots& shots)
    {
        g_bShowSplash = FALSE;
        // The frame switches the XP look on as it is made; the classic pictures switch it off again.
        const bool xp = std::wstring(shots.Look()) == L"xp";
        theTestApp.SetAppName(L"Carrowfold Mix Gallery");
        theTestApp.SetRegistryKey(g_company);
        theTestApp.m_nCmdShow = SW_SHOW;
        theTestApp.AddDocTemplate(new CSingleDocTemplateEx(IDS_DOC_STRING, IDR_MAINFRAME, RUNTIME_CLASS(CTestDoc),
                                                           RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CPlayListView)));
        m_doc = static_cast<CTestDoc*>(theTestApp.OpenDocumentFile(nullptr));
        m_frame = static_cast<CMainFrame*>(theTestApp.m_pMainWnd);
        m_engine = CreateEngineInProcess();
        if (!m_doc || !m_frame || !m_engine) {
            std::fprintf(stderr, "gallery_mainframemix: no frame or engine\n");
            return;
        }
        uvAfxData.m_bXPLook = xp;
        m_doc->UseEngine(m_engine.get());
        m_doc->UpdateAllViews(nullptr, HINT_ENGINE_READY);
        m_frame->GetLowerSplitter().HideColumn(1);
        ::SetWindowPos(m_frame->m_hWnd, nullptr, 20, 20, 1100, 760, SWP_NOZORDER | SWP_SHOWWINDOW);
        m_frame->RecalcLayout();
        m_frame->SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
        m_open = m_doc->OnOpenDocument(g_document.c_str());
        m_doc->SetModifiedFlag(FALSE);
        Settle();
    }
    ~MixWindow()
    {
        if (m_frame) {
            m_doc->SetModifiedFlag(FALSE);
            m_frame->SendMessage(WM_CLOSE);
        }
        m_engine.reset();
        GalleryPump(50);
        theTestApp.ExitInstance();
    }
    MixWindow(const MixWindow&) = delete;
    MixWindow& operator=(const MixWindow&) = delete;

    bool Ready() const { return m_open; }
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id); }
    // Zoomed in `steps` times by the frame's command (each keeps the centre).
    void ZoomIn(int steps)
    {
        for (int step = 0; step < steps; ++step)
            Command(ID_TIMELINE_ZOOM_IN);
    }
    void Settle()
    {
        ::RedrawWindow(m_frame->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(400);
    }
    void Save(GalleryShots& shots, const wchar_t* name)
    {
        RECT rect{};
        m_frame->GetWindowRect(&rect);
        shots.Save(std::wstring(L"mainframemix_") + name + L"_" + shots.Look() + L".bmp", rect);
    }
    IBrennock* Engine() const { return m_engine.get(); }
    CTimelineView* Timeline() const { return m_frame->GetTimelineView(); }

private:
    CTestDoc* m_doc = nullptr;
    CMainFrame* m_frame = nullptr;
    ComPtr<IBrennock> m_engine;
    BOOL m_open = FALSE;
};

void ClockAxis(GalleryShots& shots)
{
    MixWindow window(shots);
    if (!window.Ready())
        return;
    window.Command(ID_TIMELINE_MODE_CLOCK);
    window.ZoomIn(2);
    window.Timeline()->SetScrollX(0);
    window.Settle();
    window.Save(shots, L"clock");
}

void MusicalAxis(GalleryShots& shots)
{
    MixWindow window(shots);
    if (!window.Ready())
        return;
    window.Command(ID_TIMELINE_MODE_MUSICAL);
    window.Command(ID_TIMELINE_LABELS_MEASURES);
    window.ZoomIn(2);
    window.Timeline()->SetScrollX(0);
    window.Settle();
    window.Save(shots, L"measures");
}

void FinestZoomWithTheStrip(GalleryShots& shots)
{
    MixWindow window(shots);
    if (!window.Ready())
        return;
    window.Command(ID_TIMELINE_MODE_CLOCK);
    while (window.Timeline()->GetZoom().GetMicrosecondsPerPixel() > 390)
        window.Command(ID_TIMELINE_ZOOM_IN);
    ComPtr<IMixManager> mix;
    window.Engine()->QueryInterface(IID_IMixManager, mix.put_void());
    ComPtr<ITrackEditItem> third;
    LONGLONG start = 0;
    if (!mix || FAILED(mix->GetVisibleTrack(2, third.put())) || !third || FAILED(third->GetStartTime(&start)))
        return;
    window.Timeline()->SetScrollX(start / 390 - 400 - window.Timeline()->GetOrigin());
    if (!window.Timeline()->IsShowingEffects())
        window.Command(ID_TIMELINE_SHOW_EFFECTS);
    window.Settle();
    window.Save(shots, L"390us_strip");
}

void Playing(GalleryShots& shots)
{
    MixWindow window(shots);
    if (!window.Ready())
        return;
    window.Command(ID_TIMELINE_MODE_CLOCK);
    window.ZoomIn(4);
    if (!window.Timeline()->IsFollowingPlayPosition())
        window.Command(ID_TIMELINE_FOLLOW_PLAY);
    ComPtr<IPlayManager> play;
    window.Engine()->QueryInterface(IID_IPlayManager, play.put_void());
    if (!play)
        return;
    // Past the pause after the first track, where playing would stop; the view follows.
    play->PlayFromPosition(50000000);
    GalleryPump(2500);
    window.Settle();
    window.Save(shots, L"playing");
    play->Stop();
}

void Performing(GalleryShots& shots)
{
    MixWindow window(shots);
    if (!window.Ready())
        return;
    window.Command(ID_TIMELINE_MODE_CLOCK);
    window.ZoomIn(4);
    ComPtr<IPlayManager> live;
    window.Engine()->QueryInterface(IID_IPlayManagerLive, live.put_void());
    if (!live || FAILED(live->StartPerformance()))
        return;
    LONGLONG held = 0;
    for (int wait = 0; wait < 200 && held < 6000000; ++wait) {
        GalleryPump(25);
        live->GetHeldPosition(&held);
    }
    window.Settle();
    window.Save(shots, L"performing");
    live->StopPerformance();
    GalleryPump(200);
}

}  // namespace

int main()
{
    OleInitialize(nullptr);
    // The program's start loads the scheme from its folder; the gallery takes the defaults.
    g_colorScheme.Load(L"");
    g_company.Format(L"Carrowfold Mix Gallery %lu", GetCurrentProcessId());
    fixtures::TempDir folder(L"mix gallery");
    g_document = folder.File(L"clicks.cfp");
    if (!WriteClickMix(folder.File(L""), g_document, 40.0, 5000000))
        return 1;
    const int result =
        RunGallery("gallery_mainframemix", {ClockAxis, MusicalAxis, FinestZoomWithTheStrip, Playing, Performing});
    // The click files became catalog items of the engine's catalog: they leave it with the folder.
    const std::wstring files = folder.File(L"");
    ForgetCatalogFiles({files + L"\\tl120.wav", files + L"\\tl126.wav", files + L"\\tl100.wav"});
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + g_company);
    OleUninitialize();
    return result;
}
