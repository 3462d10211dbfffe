/*
 * The top-level frame: OnCreate sets the title and builds a two-pane common-controls status bar,
 * the missing-file locator and the splash window. CompleteStartUp then hands the locator and the
 * window to the document's engine, starts the 25 ms timer whose ticks pump the document's UI
 * updates, and offers the sample mix. RecalcLayout keeps the first pane above the status bar.
 * OnClose undoes start-up in order: timer stopped, unupdatable files reported, locator taken back
 * from the engine and released, engine shut down. The engine, play manager and player are reached
 * through the active document, so without one the accessors give NULL or FALSE.
 */
#include "app/MainFrame.h"

#include "app/BrennockDoc.h"
#include "app/BstrResult.h"
#include "app/CarrowfoldApp.h"
#include "app/PlayListView.h"
#include "app/look/ColorScheme.h"
#include "app/SplashWindow.h"
#include "app/WelcomeDlg.h"
#include "app/dialogs/progress/MusicFileNoAccessDlg.h"
#include "app/resource.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/Dialog.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/IPlayer.h"

#include <commctrl.h>

#include <iterator>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

// Right edges of the two text panes: pane 0 is 500 pixels wide, pane 1 1000.
constexpr int kStatusPaneEdges[] = {500, 1500};

// Profile section and key of the welcome dialog's show-again flag; a missing key reads as 1, so
// the dialog is offered until the user turns it off.
constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kShowWelcome[] = L"Show Welcome Dialog";

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_WM_SYSCOLORCHANGE()
ON_COMMAND(ID_APP_ABOUT, &CMainFrame::OnAppAbout)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_nInstanceMsg(RegisterWindowMessageW(L"Carrowfold 5 MultiInst communication")) {}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass =
        AfxRegisterWndClass(0, nullptr, nullptr, LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME)));
    return cs.lpszClass != nullptr;
}

// The title is the document string's first line, cut at the first newline: "Name\nmore" gives
// "Name", and a string without a newline is taken whole; it is set before the base OnCreate runs.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    CString full;
    full.LoadString(IDS_DOC_STRING);
    const int end = full.Find(L'\n');
    m_strTitle = end < 0 ? full : full.Left(end);
    cs->lpszName = m_strTitle;
    SetWindowText(m_strTitle);
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The status bar's window class belongs to the common controls' bar classes, which must be
    // registered before CreateWindowExW can find it.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    m_hStatusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_STATUS_BAR)),
                                   AfxGetInstanceHandle(), nullptr);
    // Without the status bar the frame is not created at all.
    if (!m_hStatusBar)
        return -1;
    ::SendMessageW(m_hStatusBar, SB_SETPARTS, std::size(kStatusPaneEdges), reinterpret_cast<LPARAM>(kStatusPaneEdges));
    // Laid out once the bar exists, so the view is sized to the space above it.
    RecalcLayout();
    // The locator stays in m_pFileLocator until OnClose releases it, after the engine has let go
    // of it.
    m_pFileLocator = ComPtr<CMissingFileLocator>::attach(new CMissingFileLocator(this));
    CSplashWindow::ShowSplash(this);
    return 0;
}

// Does nothing until the frame has a window.
void CMainFrame::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    int statusHeight = 0;
    if (m_hStatusBar) {
        ::SendMessageW(m_hStatusBar, WM_SIZE, 0, 0);  // the bar places itself at the bottom
        RECT bar;
        ::GetWindowRect(m_hStatusBar, &bar);
        statusHeight = bar.bottom - bar.top;
    }
    // The view with the first pane id gets the rest: a 600-pixel-high client area and a 22-pixel
    // bar leave 578; a bar taller than the client area gives 0, not a negative height.
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)) {
        const int height = client.bottom - client.top - statusHeight;
        ::MoveWindow(pane, client.left, client.top, client.right - client.left, height > 0 ? height : 0, TRUE);
    }
}

// Ignored before OnCreate has made the bar.
void CMainFrame::SetStatusText(int pane, const wchar_t* text)
{
    if (m_hStatusBar)
        ::SendMessageW(m_hStatusBar, SB_SETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
}

// FALSE without an active document of the program's class, and nothing is started then. The engine
// is made before the timer, so the first tick already finds it to pump; the frame is shown and
// titled before the welcome dialog opens over it.
BOOL CMainFrame::CompleteStartUp(BOOL reopenLastPlaylist)
{
    CBrennockDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    doc->CreateEngine(reopenLastPlaylist, m_hWnd, static_cast<IMissingFileLocator*>(m_pFileLocator.get()));
    SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
    UpdateWindow();
    ShowWindow(SW_SHOW);
    OnUpdateFrameTitle(TRUE);
    OfferSampleMix(doc);
    return TRUE;
}

void CMainFrame::OfferSampleMix(CBrennockDoc* doc)
{
    CWindowedApp* app = AfxGetWindowedApp();
    // Offered only when the profile flag is not 0 and the document holds no tracks; without an
    // application object there is no dialog either.
    if (!app || app->GetProfileInt(kSettings, kShowWelcome, 1) == 0 || doc->GetTrackCount() > 0)
        return;
    CWelcomeDlg welcome(this);
    if (welcome.DoModal() != IDOK)
        return;
    // Only an OK answer stores the show-again choice; a cancelled dialog leaves the profile as it
    // was.
    app->WriteProfileInt(kSettings, kShowWelcome, welcome.m_bShowAgain);
    if (welcome.m_nChoice != IDC_WELCOME_YES)
        return;
    CString name;
    name.LoadString(IDS_DEMO_MIX);
    // The mix is emptied first, so the sample opens into a new document.
    doc->OnNewDocument();
    // A sample mix that did not open has been reported; the empty mix must not carry its name.
    if (doc->OnOpenDocument(CCarrowfoldApp::GetProgramFolder() + name))
        doc->SetTitle(name);
}

void CMainFrame::OnAppAbout()
{
    CDialog about(IDD_ABOUTBOX, this);
    about.DoModal();
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A second start of the program asks every candidate window with this message; the answer
    // tells it that this instance runs.
    if (message == m_nInstanceMsg)
        return m_nInstanceMsg;
    // A settings change is not passed on while the frame is minimized; the message is answered
    // with 0.
    if (message == WM_WININICHANGE && IsIconic())
        return 0;
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    // Only the UI update timer pumps the document; every timer id still reaches the base class.
    if (id == kUiUpdateTimer) {
        if (CBrennockDoc* doc = GetDocument())
            doc->PumpUiUpdates();
    }
    CFrameWnd::OnTimer(id);
}

void CMainFrame::OnSysColorChange()
{
    // The base handling runs first, then the program's own colours are computed again from the new
    // system colours.
    CFrameWnd::OnSysColorChange();
    g_colorScheme.ComputeColors();
}

void CMainFrame::OnClose()
{
    CBrennockDoc* doc = GetDocument();
    // A refused save prompt cancels the whole close: the timer, the engine and the window all stay
    // as they are.
    if (doc && !doc->ConfirmSaveOnClose())
        return;
    // The timer stops before the engine goes, so no tick pumps updates from a shut-down engine.
    KillTimer(kUiUpdateTimer);
    // The engine is held in a ComPtr of its own while the steps below run.
    const ComPtr<IBrennock> engine = ComPtr<IBrennock>::copy(GetEngine());
    if (engine) {
        // The catalog is asked while the engine still runs: after its shut-down it has nothing
        // left to tell.
        ComPtr<ICatalog> catalog;
        if (SUCCEEDED(engine->QueryInterface(EngineIid::Catalog, catalog.put_void())) && catalog)
            ReportUnupdatableMusicFiles(catalog.get(), this);
        // The callback is cleared before the locator is released, so the engine no longer points
        // at the locator when it goes.
        engine->ClearFileMapperCallback();
        m_pFileLocator.reset();
        engine->Shutdown();
    }
    CFrameWnd::OnClose();
}

CBrennockDoc* CMainFrame::GetDocument()
{
    CDocument* doc = GetActiveDocument();
    // NULL when there is no active document, and when the active document is of another class.
    return doc && doc->IsKindOf(RUNTIME_CLASS(CBrennockDoc)) ? static_cast<CBrennockDoc*>(doc) : nullptr;
}

IBrennock* CMainFrame::GetEngine()
{
    CBrennockDoc* doc = GetDocument();
    return doc ? doc->GetEngine() : nullptr;
}

CPlayListView* CMainFrame::GetPlayListView()
{
    CBrennockDoc* doc = GetDocument();
    if (!doc)
        return nullptr;
    // The first attached view of the playlist class is returned; NULL when none is attached.
    POSITION position = doc->GetFirstViewPosition();
    while (position) {
        CView* view = doc->GetNextView(position);
        if (view->IsKindOf(RUNTIME_CLASS(CPlayListView)))
            return static_cast<CPlayListView*>(view);
    }
    return nullptr;
}

BOOL CMainFrame::IsPerforming()
{
    IBrennock* engine = GetEngine();
    if (!engine)
        return FALSE;
    ComPtr<IPlayManager> live;
    if (FAILED(engine->QueryInterface(IID_IPlayManagerLive, live.put_void())) || !live)
        return FALSE;
    // Only S_OK counts as performing; S_FALSE and error codes give FALSE.
    return live->IsPerforming() == S_OK;
}

void CMainFrame::ShowOutputStatus()
{
    IBrennock* engine = GetEngine();
    if (!engine)
        return;
    ComPtr<IPlayer> player;
    // If the player or its address cannot be reached, pane 1 is left unchanged.
    if (FAILED(engine->QueryInterface(IID_IPlayer, player.put_void())) || !player)
        return;
    BstrResult url;
    if (FAILED(player->GetWebcastUrl(url.put())))
        return;
    const CString address = url.text();
    CString text;
    // An empty address means no webcast and shows the local-play text; otherwise the address is
    // put into the webcast format string.
    if (address.IsEmpty()) {
        text.LoadString(IDS_PLAYING_LOCALLY);
    } else {
        CString format;
        format.LoadString(IDS_WEBCASTING_ON);
        text.Format(format, address.GetString());
    }
    SetStatusText(1, text);
}
