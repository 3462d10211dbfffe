/*
 * Main window of the program. On creation it builds the menu bar, toolbars, status bar and
 * missing-file locator and shows the splash. CompleteStartUp, run once afterwards, has the
 * document create the engine, restores the stored panes, bars and placement, and starts the update
 * timer. Each tick pumps the document's engine updates and refreshes command states only when
 * those updates or the transport state call for it. Closing asks the document about unsaved
 * changes first, then stops the timer, shuts the engine down and stores bars, placement and
 * layout.
 */
#include "app/frame/MainFrame.h"

#include "app/document/BrennockDoc.h"
#include "app/document/BstrResult.h"
#include "app/startup/CarrowfoldApp.h"
#include "app/catalogview/CatalogView.h"
#include "app/playlistview/PlayListView.h"
#include "app/startup/SplashWindow.h"
#include "app/video/VideoPreView.h"
#include "app/startup/WelcomeDlg.h"
#include "app/dialogs/progress/MusicFileNoAccessDlg.h"
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "app/timeline/TimelineView.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/Dialog.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IHostMedia.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/IPlayer.h"
#include "toolkit/bars/docking/DockBar.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/MenuState.h"

#include <commctrl.h>

#include <climits>

// Lets the frame be created from its runtime class.
IMPLEMENT_DYNCREATE(CMainFrame, CUVFrameWnd)

namespace {

// Profile section of the frame's settings. kShowWelcome is the value in it that decides whether
// the welcome dialog is offered; an absent value counts as 1.
constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kShowWelcome[] = L"Show Welcome Dialog";

constexpr DWORD kStatusBarStyle = 0x50008200;
constexpr UINT kStatusTextPane = 20001;
constexpr UINT kMenuAnimationNone = 5;
constexpr UINT kDockAnySide = 0xF000;

// The first view of the document of that class.
CView* FindView(CBrennockDoc* doc, const CRuntimeClass* viewClass)
{
    // A null document gives null, so each view getter below answers null before a document exists.
    if (!doc)
        return nullptr;
    POSITION position = doc->GetFirstViewPosition();
    while (position) {
        CView* view = doc->GetNextView(position);
        // The first view of that class, or of a class derived from it, is returned; later views
        // are not looked at.
        if (view->IsKindOf(viewClass))
            return view;
    }
    return nullptr;
}

}  // namespace

// Several file, CD and audio output commands share OnUpdateNotWhilePerforming. Both catalog view
// ranges go to one pair of handlers, and tooltip text is answered for every control id in both the
// wide and the narrow notification.
BEGIN_MESSAGE_MAP(CMainFrame, CUVFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_MESSAGE(WM_COPYDATA, &CMainFrame::OnCopyData)
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
ON_WM_SYSCOLORCHANGE()
ON_WM_INITMENUPOPUP()
ON_COMMAND(ID_APP_ABOUT, &CMainFrame::OnAppAbout)
// The video windows.
ON_COMMAND(ID_VIDEO_PANE, &CMainFrame::OnVideoPane)
ON_UPDATE_COMMAND_UI(ID_VIDEO_PANE, &CMainFrame::OnUpdateVideoPane)
ON_COMMAND(ID_VIDEO_FULL_SCREEN, &CMainFrame::OnVideoFullScreen)
ON_UPDATE_COMMAND_UI(ID_VIDEO_FULL_SCREEN, &CMainFrame::OnUpdateVideoFullScreen)
ON_COMMAND(ID_VIDEO_MONTAGE, &CMainFrame::OnVideoMontage)
ON_UPDATE_COMMAND_UI(ID_VIDEO_MONTAGE, &CMainFrame::OnUpdateVideoMontage)
ON_COMMAND(ID_VIDEO_EXIT_FULL_SCREEN, &CMainFrame::ExitFullScreenVideo)
// Playback, performance, snapping, files and bars during a performance, presets, help, tooltips.
ON_MESSAGE(WM_SYSCOMMAND, &CMainFrame::OnSysCommand)
ON_COMMAND(ID_PLAY_FROM_CURSOR, &CMainFrame::OnPlayFromCursor)
ON_UPDATE_COMMAND_UI(ID_PLAY_FROM_CURSOR, &CMainFrame::OnUpdatePlayFromCursor)
ON_COMMAND(ID_PLAY_FROM_START, &CMainFrame::OnPlayFromStart)
ON_UPDATE_COMMAND_UI(ID_PLAY_FROM_START, &CMainFrame::OnUpdatePlayFromStart)
ON_COMMAND(ID_PLAY_PAUSE, &CMainFrame::OnPause)
ON_UPDATE_COMMAND_UI(ID_PLAY_PAUSE, &CMainFrame::OnUpdatePauseOrStop)
ON_COMMAND(ID_PLAY_STOP, &CMainFrame::OnStop)
ON_UPDATE_COMMAND_UI(ID_PLAY_STOP, &CMainFrame::OnUpdatePauseOrStop)
ON_COMMAND(ID_PLAY_PAUSE_OR_END_PERFORMANCE, &CMainFrame::OnPauseOrEndPerformance)
ON_UPDATE_COMMAND_UI(ID_PLAY_PAUSE_OR_END_PERFORMANCE, &CMainFrame::OnUpdatePauseOrEndPerformance)
ON_COMMAND(ID_PLAY_SKIP_NEXT, &CMainFrame::OnSkipNext)
ON_UPDATE_COMMAND_UI(ID_PLAY_SKIP_NEXT, &CMainFrame::OnUpdateSkipNext)
ON_COMMAND(ID_PLAY_SKIP_PREVIOUS, &CMainFrame::OnSkipPrevious)
ON_UPDATE_COMMAND_UI(ID_PLAY_SKIP_PREVIOUS, &CMainFrame::OnUpdateSkipPrevious)
ON_COMMAND(ID_PLAY_SPACEBAR, &CMainFrame::OnSpacebar)
ON_COMMAND(ID_PERFORM_START, &CMainFrame::OnStartPerformance)
ON_UPDATE_COMMAND_UI(ID_PERFORM_START, &CMainFrame::OnUpdateStartPerformance)
ON_COMMAND(ID_PERFORM_STOP, &CMainFrame::OnStopPerformance)
ON_UPDATE_COMMAND_UI(ID_PERFORM_STOP, &CMainFrame::OnUpdateStopPerformance)
ON_COMMAND(ID_PERFORM_MIX_NEXT_NOW, &CMainFrame::OnMixIntoNextSong)
ON_UPDATE_COMMAND_UI(ID_PERFORM_MIX_NEXT_NOW, &CMainFrame::OnUpdateMixIntoNextSong)
ON_COMMAND(ID_PERFORM_FADE_OUT, &CMainFrame::OnFadeOutSong)
ON_UPDATE_COMMAND_UI(ID_PERFORM_FADE_OUT, &CMainFrame::OnUpdateFadeOutSong)
ON_COMMAND(ID_PERFORM_PAUSE_AFTER, &CMainFrame::OnPauseAfterSong)
ON_UPDATE_COMMAND_UI(ID_PERFORM_PAUSE_AFTER, &CMainFrame::OnUpdatePauseAfterSong)
ON_COMMAND(ID_PLAY_LOOP_MIX, &CMainFrame::OnLoopMix)
ON_UPDATE_COMMAND_UI(ID_PLAY_LOOP_MIX, &CMainFrame::OnUpdateLoopMix)
ON_COMMAND(ID_TIMELINE_ZOOM_IN, &CMainFrame::OnTimelineZoomIn)
ON_COMMAND(ID_TIMELINE_ZOOM_OUT, &CMainFrame::OnTimelineZoomOut)
ON_COMMAND(ID_TIMELINE_FOLLOW_PLAY, &CMainFrame::OnTimelineFollowPlay)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_FOLLOW_PLAY, &CMainFrame::OnUpdateTimelineFollowPlay)
ON_COMMAND(ID_TIMELINE_SHOW_EFFECTS, &CMainFrame::OnTimelineShowEffects)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_SHOW_EFFECTS, &CMainFrame::OnUpdateTimelineShowEffects)
ON_COMMAND(ID_TIMELINE_SHOW_VU_METERS, &CMainFrame::OnTimelineShowVuMeters)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_SHOW_VU_METERS, &CMainFrame::OnUpdateTimelineShowVuMeters)
ON_COMMAND_RANGE(ID_TIMELINE_MODE_CLOCK, ID_TIMELINE_MODE_MUSICAL, &CMainFrame::OnTimelineMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_TIMELINE_MODE_CLOCK, ID_TIMELINE_MODE_MUSICAL, &CMainFrame::OnUpdateTimelineMode)
ON_COMMAND_RANGE(ID_TIMELINE_LABELS_MEASURES, ID_TIMELINE_LABELS_CLOCK, &CMainFrame::OnTimelineLabels)
ON_UPDATE_COMMAND_UI_RANGE(ID_TIMELINE_LABELS_MEASURES, ID_TIMELINE_LABELS_CLOCK, &CMainFrame::OnUpdateTimelineLabels)
ON_COMMAND(ID_SNAP_TO_BEAT, &CMainFrame::OnSnapToBeat)
ON_UPDATE_COMMAND_UI(ID_SNAP_TO_BEAT, &CMainFrame::OnUpdateSnapToBeat)
ON_COMMAND_RANGE(ID_SNAP_POSITION_FIRST, ID_SNAP_POSITION_LAST, &CMainFrame::OnSnapPosition)
ON_UPDATE_COMMAND_UI_RANGE(ID_SNAP_POSITION_FIRST, ID_SNAP_POSITION_LAST, &CMainFrame::OnUpdateSnapPosition)
ON_COMMAND_RANGE(ID_SNAP_DURATION_FIRST, ID_SNAP_DURATION_LAST, &CMainFrame::OnSnapDuration)
ON_UPDATE_COMMAND_UI_RANGE(ID_SNAP_DURATION_FIRST, ID_SNAP_DURATION_LAST, &CMainFrame::OnUpdateSnapDuration)
ON_UPDATE_COMMAND_UI(ID_FILE_NEW, &CMainFrame::OnUpdateNotWhilePerforming)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, &CMainFrame::OnUpdateNotWhilePerforming)
ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, &CMainFrame::OnUpdateNotWhilePerforming)
ON_UPDATE_COMMAND_UI(ID_APP_EXIT, &CMainFrame::OnUpdateNotWhilePerforming)
ON_UPDATE_COMMAND_UI(kPlayControlBarId, &CMainFrame::OnUpdatePlayControlBar)
ON_UPDATE_COMMAND_UI_RANGE(kPerformingBarId, kPreviewingBarId, &CMainFrame::OnUpdatePerformanceBars)
ON_UPDATE_COMMAND_UI(ID_EFFECTS_PRESET_LIST, &CMainFrame::OnUpdatePresetMenu)
ON_UPDATE_COMMAND_UI_RANGE(ID_PRESET_FIRST, ID_PRESET_LAST, &CMainFrame::OnUpdatePresetMenu)
ON_COMMAND_RANGE(ID_PRESET_FIRST, ID_PRESET_LAST, &CMainFrame::OnLoadPreset)
ON_COMMAND(ID_EFFECTS_NORMALIZE, &CMainFrame::OnNormalizeVolume)
ON_UPDATE_COMMAND_UI(ID_EFFECTS_NORMALIZE, &CMainFrame::OnUpdateNormalizeVolume)
ON_COMMAND(ID_HELP_WEBCAST, &CMainFrame::OnMonitorWebcast)
ON_UPDATE_COMMAND_UI(ID_HELP_WEBCAST, &CMainFrame::OnUpdateMonitorWebcast)
ON_COMMAND(ID_HELP_FILE, &CMainFrame::OnHelpFile)
ON_COMMAND(ID_HELP_COMMENTS, &CMainFrame::OnMailComments)
ON_COMMAND(ID_HELP_SUPPORT, &CMainFrame::OnMailSupport)
ON_NOTIFY_RANGE(TTN_NEEDTEXTW, 0, UINT_MAX, &CMainFrame::OnToolTipTextW)
ON_NOTIFY_RANGE(TTN_NEEDTEXTA, 0, UINT_MAX, &CMainFrame::OnToolTipTextA)
ON_COMMAND(ID_FILE_EXPORT_MIX, &CMainFrame::OnExportMix)
ON_UPDATE_COMMAND_UI(ID_FILE_EXPORT_MIX, &CMainFrame::OnUpdateExportMix)
ON_COMMAND(ID_FILE_CREATE_CD, &CMainFrame::OnCreateCd)
ON_UPDATE_COMMAND_UI(ID_FILE_CREATE_CD, &CMainFrame::OnUpdateNotWhilePerforming)
ON_COMMAND(ID_FILE_IMPORT_CATALOG, &CMainFrame::OnImportCatalog)
ON_COMMAND(ID_FILE_EXPORT_CATALOG, &CMainFrame::OnExportCatalog)
ON_COMMAND(ID_IMPORT_DEFAULT_TRACK_SETTINGS, &CMainFrame::OnImportDefaultTrackSettings)
ON_COMMAND(ID_EFFECTS_SAVE_PRESET, &CMainFrame::OnSaveEffectsPreset)
ON_COMMAND(ID_EFFECTS_PRESETS, &CMainFrame::OnEffectsPresets)
ON_COMMAND(ID_EFFECTS_ADD_GLOBAL_PLUGIN, &CMainFrame::OnAddGlobalEffectPlugIn)
// The audio output configuration.
ON_COMMAND(ID_TOOLS_AUDIO_OUTPUT, &CMainFrame::OnAudioOutputConfiguration)
ON_UPDATE_COMMAND_UI(ID_TOOLS_AUDIO_OUTPUT, &CMainFrame::OnUpdateNotWhilePerforming)
// The Options sheet.
ON_COMMAND(ID_TOOLS_OPTIONS, &CMainFrame::OnOptions)
// Playlist and columns.
ON_COMMAND(ID_PLAYLIST_SORT_ALL_ASCENDING, &CMainFrame::OnSortAllAscending)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_SORT_ALL_ASCENDING, &CMainFrame::OnUpdateSortAll)
ON_COMMAND(ID_PLAYLIST_SORT_ALL_DESCENDING, &CMainFrame::OnSortAllDescending)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_SORT_ALL_DESCENDING, &CMainFrame::OnUpdateSortAll)
ON_COMMAND(ID_PLAYLIST_SHUFFLE_ALL, &CMainFrame::OnShuffleAll)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_SHUFFLE_ALL, &CMainFrame::OnUpdateShuffleAll)
ON_COMMAND(ID_PLAYLIST_ALIGN_OVERLAYS, &CMainFrame::OnAlignOverlayTracks)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_ALIGN_OVERLAYS, &CMainFrame::OnUpdateAlignOverlayTracks)
ON_COMMAND(ID_PLAYLIST_SHOW_PERFORMED, &CMainFrame::OnShowPerformedTracks)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_SHOW_PERFORMED, &CMainFrame::OnUpdateShowPerformedTracks)
ON_COMMAND(ID_PLAYLIST_CUE_FIRST_TRACK, &CMainFrame::OnCueFirstTrack)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_CUE_FIRST_TRACK, &CMainFrame::OnUpdateCueFirstTrack)
ON_UPDATE_COMMAND_UI(kMainBarId, &CMainFrame::OnUpdateMainBar)
ON_COMMAND_RANGE(ID_CATALOG_COLUMN_FIRST, ID_CATALOG_COLUMN_LAST, &CMainFrame::OnCatalogColumn)
ON_COMMAND_RANGE(ID_PLAYLIST_COLUMN_FIRST, ID_PLAYLIST_COLUMN_LAST, &CMainFrame::OnPlayListColumn)
ON_COMMAND(ID_VIEW_SHOW_ALL_COLUMNS, &CMainFrame::OnShowAllColumns)
ON_COMMAND(ID_CATALOG_IMPORT_FILES, &CMainFrame::ImportMusicFiles)
ON_COMMAND(ID_CATALOG_IMPORT_FOLDER, &CMainFrame::ImportMusicFolder)
ON_COMMAND(ID_CATALOG_CLEANUP, &CMainFrame::OnCatalogCleanup)
ON_COMMAND(ID_CATEGORY_NEW, &CMainFrame::OnNewCategory)
ON_UPDATE_COMMAND_UI(ID_CATEGORY_NEW, &CMainFrame::OnUpdateNewCategory)
ON_COMMAND(ID_CATEGORY_MANAGE, &CMainFrame::OnManageCategories)
ON_COMMAND(ID_CATALOG_PREVIEW_BAR, &CMainFrame::OnCatalogPreviewBar)
ON_UPDATE_COMMAND_UI(ID_CATALOG_PREVIEW_BAR, &CMainFrame::OnUpdateCatalogPreviewBar)
ON_COMMAND_RANGE(ID_CATALOG_PREVIEW, ID_CATALOG_PREVIEW_SEEK, &CMainFrame::OnCatalogViewCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_CATALOG_PREVIEW, ID_CATALOG_PREVIEW_SEEK, &CMainFrame::OnUpdateCatalogViewCommand)
ON_COMMAND_RANGE(ID_CATALOG_NOTHING, ID_CATALOG_SEEK_AHEAD, &CMainFrame::OnCatalogViewCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_CATALOG_NOTHING, ID_CATALOG_SEEK_AHEAD, &CMainFrame::OnUpdateCatalogViewCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_nInstanceMsg(RegisterWindowMessageW(L"Carrowfold 5 MultiInst communication")) {}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs)
{
    // The window class is given the IDR_MAINFRAME icon.
    return PreCreateWindowWithIcon(cs, IDR_MAINFRAME);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // The look and the menu animation are set before the base creation and before any bar is made.
    uvAfxData.m_bXPLook = TRUE;
    GetUVMenuAnimation().kind = kMenuAnimationNone;
    GetUVMenuAnimation().durationMs = 0;
    CString full;
    full.LoadString(IDS_DOC_STRING);
    // The window title is the resource string up to its first line break. A string "A\nB" gives
    // "A"; one without a break is taken whole. m_strTitle is a member, so cs->lpszName still
    // points at live text during the base creation.
    const int end = full.Find(L'\n');
    m_strTitle = end < 0 ? full : full.Left(end);
    cs->lpszName = m_strTitle;
    SetWindowText(m_strTitle);
    // Any failed creation step returns -1, which ends the window's creation.
    if (CUVFrameWnd::OnCreate(cs) == -1)
        return -1;
    CUVMenuBar& menuBar = GetMenuBar();
    // The toolbars are created only once the menu bar has been created and loaded.
    if (!menuBar.CreateEx(this) || !menuBar.LoadMenuBar(IDR_MAINFRAME) || !CreateToolBars())
        return -1;
    ListUnplacedCommands();
    // The menu bar shows the menu: the window's own would show it a second time.
    if (HMENU own = ::GetMenu(m_hWnd)) {
        ::SetMenu(m_hWnd, nullptr);
        ::DestroyMenu(own);
    }
    // The status bar starts with five panes, all of id 0. Only panes 0 and 1 then get the text id
    // and widths of 500 and 1000. Pane 1 is where ShowOutputStatus writes.
    static const UINT kPanes[5] = {};
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) || !m_wndStatusBar.SetIndicators(kPanes, 5))
        return -1;
    m_wndStatusBar.SetPaneInfo(0, kStatusTextPane, SBPS_NORMAL, 500);
    m_wndStatusBar.SetPaneInfo(1, kStatusTextPane, SBPS_NORMAL, 1000);
    // Docking must be enabled before the toolbars can be docked in one row.
    EnableDockingEx(kDockAnySide, UVDB_KEEP_BAR_BORDERS);
    DockToolBarsInOneRow();
    // The frame holds the locator until OnClose lets it go, after the engine's file mapper
    // callback has been cleared.
    m_pFileLocator = ComPtr<CMissingFileLocator>::attach(new CMissingFileLocator(this));
    // The splash shows once the window's parts exist; the engine is made only later, in
    // CompleteStartUp.
    CSplashWindow::ShowSplash(this);
    return 0;
}

// Before the status bar window exists, or after it is gone, the text is dropped.
void CMainFrame::SetStatusText(int pane, const wchar_t* text)
{
    if (m_wndStatusBar.m_hWnd)
        m_wndStatusBar.SetPaneText(pane, text);
}

CString CMainFrame::GetStatusText(int pane) const
{
    // Answers empty text when there is no status bar window.
    return m_wndStatusBar.m_hWnd ? m_wndStatusBar.GetPaneText(pane) : CString();
}

// Returns FALSE only without a document. It returns TRUE whatever CreateEngine answered.
BOOL CMainFrame::CompleteStartUp(BOOL reopenLastPlaylist)
{
    CBrennockDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    // The locator goes to the engine right after its initialisation, before a remembered
    // playlist opens: that playlist's missing files are asked for through it.
    doc->CreateEngine(reopenLastPlaylist, m_hWnd, static_cast<IMissingFileLocator*>(m_pFileLocator.get()));
    // The play bars are updated only after the engine was made.
    UpdatePlayBars();
    // The menus' images are those the toolbars recorded; no toolbar resource of the menu's id
    // adds any, so the answer says nothing about the cool menus themselves.
    InstallCoolMenus(IDR_MAINFRAME);
    GetCoolMenu().SetIconSize(19, 18);
    // From here, each kUiUpdateTimer tick pumps the engine's updates in OnTimer. OnClose kills the
    // timer before the engine shuts down.
    SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
    UpdateWindow();
    // The video pane's stored state depends on the engine's media host, so it has to follow
    // CreateEngine.
    ShowVideoPaneAsStored();
    ShowTimelineStripsAsStored();
    ApplyStoredCatalogSort();
    // Bar state and window placement are restored before ShowWindow uses the stored show command,
    // so the window first appears in its stored place.
    LoadBarState(kBarStateProfile);
    m_placement.LoadWindowPos(m_hWnd);
    ShowWindow(m_placement.m_record.placement.showCmd);
    OnUpdateFrameTitle(TRUE);
    ReportUnreadStores();
    // The sample mix is offered last, after any playlist the start opened, because it is offered
    // only when the mix is empty.
    OfferSampleMix(doc);
    return TRUE;
}

void CMainFrame::ShowVideoPaneAsStored()
{
    CWindowedApp* app = AfxGetWindowedApp();
    // The pane is visible unless the profile stores 0. Even when stored as visible, it stays
    // hidden without an engine or an IHostMedia answer.
    m_bVideoPaneVisible = app && app->GetProfileInt(kSettings, kVideoPaneVisible, 1) != 0;
    if (m_bVideoPaneVisible) {
        IBrennock* engine = GetEngine();
        ComPtr<IUnknown> player;
        m_bVideoPaneVisible = engine && SUCCEEDED(engine->QueryInterface(IID_IHostMedia, player.put_void())) && player;
    }
    // Without the lower splitter's window, only the flag is kept.
    if (!m_wndLowerSplitter.m_hWnd)
        return;
    if (m_bVideoPaneVisible)
        m_wndLowerSplitter.ShowColumn();
    else
        m_wndLowerSplitter.HideColumn(1);
}

void CMainFrame::OfferSampleMix(CBrennockDoc* doc)
{
    CWindowedApp* app = AfxGetWindowedApp();
    // Nothing is offered when the profile value is 0 or the mix already has tracks.
    if (!app || app->GetProfileInt(kSettings, kShowWelcome, 1) == 0 || doc->GetTrackCount() > 0)
        return;
    CWelcomeDlg welcome(this);
    if (welcome.DoModal() != IDOK)
        return;
    // The show-again choice is stored only when the dialog ended with OK; a cancelled dialog
    // leaves the profile as it was.
    app->WriteProfileInt(kSettings, kShowWelcome, welcome.m_bShowAgain);
    if (welcome.m_nChoice != IDC_WELCOME_YES)
        return;
    CString name;
    name.LoadString(IDS_DEMO_MIX);
    // A sample mix that did not open (or could not, without an engine) has been reported; the
    // empty mix must not carry its name.
    if (doc->OnOpenDocument(CCarrowfoldApp::GetProgramFolder() + name))
        doc->SetTitle(name);
}

void CMainFrame::OnAppAbout()
{
    // The about box runs modally, on the stack.
    CDialog about(IDD_ABOUTBOX, this);
    about.DoModal();
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A second start of the program asks every candidate window with this message; the answer
    // tells it that this instance runs.
    if (message == m_nInstanceMsg)
        return m_nInstanceMsg;
    // While the window is minimised, WM_WININICHANGE is answered with 0 and not passed on.
    if (message == WM_WININICHANGE && IsIconic())
        return 0;
    return CUVFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kUiUpdateTimer) {
        // A tick alone changes no command state: only the updates it carried can. A playing stream
        // moves its position on every tick, which changes a command only with the transport's
        // state (the end of the mix stops the stream with no update of its own), so those ticks
        // update the commands only when that state changed.
        CBrennockDoc* doc = GetDocument();
        CWinApp* app = AfxGetApp();
        if (doc && app) {
            // A tick that pumped nothing skips TakeTransportState too, so m_transportState is
            // refreshed and compared only on ticks that carried updates.
            const CBrennockDoc::PumpedUpdates carried = doc->PumpUiUpdates();
            if (carried != CBrennockDoc::PumpedUpdates::None) {
                const bool transportChanged = TakeTransportState();
                if (carried == CBrennockDoc::PumpedUpdates::Others || transportChanged)
                    app->KickIdle();
            }
        }
        // A handed file's questions and the reports' message run message loops of their own, in
        // which the frame can be closed and deleted: nothing of it is touched after them (the
        // reports wait for the next tick).
        if (!OpenHandedFile())
            ShowReports();
        return;
    }
    // Timers other than kUiUpdateTimer go to the base frame.
    CUVFrameWnd::OnTimer(id);
}

void CMainFrame::OnSysColorChange()
{
    // After the base handling, the frame's look and then the colour scheme are recomputed from the
    // new system colours.
    CUVFrameWnd::OnSysColorChange();
    CUVFrameHelper::RefreshLook();
    g_colorScheme.ComputeColors();
}

void CMainFrame::OnClose()
{
    CBrennockDoc* doc = GetDocument();
    // A cancelled question or a failed save keeps the window open and the engine running.
    if (doc && !doc->ConfirmSaveOnClose())
        return;
    // The timer stops first, so no pump reaches the engine during or after its shut-down.
    KillTimer(kUiUpdateTimer);
    CloseVideoWindows();
    // The engine is fetched once, before the video windows' removal leaves the document's views to
    // run the steps below.
    const ComPtr<IBrennock> engine = ComPtr<IBrennock>::copy(GetEngine());
    if (engine) {
        // The catalog is asked while the engine still runs: after its shut-down it has nothing
        // left to tell.
        ComPtr<ICatalog> catalog;
        if (SUCCEEDED(engine->QueryInterface(EngineIid::Catalog, catalog.put_void())) && catalog)
            ReportUnupdatableMusicFiles(catalog.get(), this);
        // The engine's file mapper callback is cleared before the frame lets its locator go, and
        // both happen before Shutdown.
        engine->ClearFileMapperCallback();
        m_pFileLocator.reset();
        engine->Shutdown();
    }
    // Bars, placement and layout are stored while the windows still exist. The base OnClose then
    // closes the frame.
    SaveBarState(kBarStateProfile);
    m_placement.SaveWindowPos(m_hWnd);
    StoreLayout();
    CUVFrameWnd::OnClose();
}

CBrennockDoc* CMainFrame::GetDocument()
{
    // Null when there is no active document or it is not a CBrennockDoc.
    CDocument* doc = GetActiveDocument();
    return doc && doc->IsKindOf(RUNTIME_CLASS(CBrennockDoc)) ? static_cast<CBrennockDoc*>(doc) : nullptr;
}

IBrennock* CMainFrame::GetEngine()
{
    CBrennockDoc* doc = GetDocument();
    return doc ? doc->GetEngine() : nullptr;
}

CCatalogView* CMainFrame::GetCatalogView()
{
    // Each view getter walks the document's views anew and answers null without a document or
    // without a view of that class.
    return static_cast<CCatalogView*>(FindView(GetDocument(), RUNTIME_CLASS(CCatalogView)));
}

CPlayListView* CMainFrame::GetPlayListView()
{
    return static_cast<CPlayListView*>(FindView(GetDocument(), RUNTIME_CLASS(CPlayListView)));
}

CTimelineView* CMainFrame::GetTimelineView()
{
    return static_cast<CTimelineView*>(FindView(GetDocument(), RUNTIME_CLASS(CTimelineView)));
}

CVideoPreView* CMainFrame::GetVideoPreView()
{
    return static_cast<CVideoPreView*>(FindView(GetDocument(), RUNTIME_CLASS(CVideoPreView)));
}

bool CMainFrame::TakeTransportState()
{
    // Holds nine yes/no answers per play manager, one bit each: bits 0–8 come from
    // IID_IPlayManager and bits 9–17 from IID_IPlayManagerLive, in the order of the questions
    // listed.
    uint32_t state = 0;
    uint32_t bit = 1;
    for (REFIID iid : {IID_IPlayManager, IID_IPlayManagerLive}) {
        const ComPtr<IPlayManager> play = QueryEngine<IPlayManager>(iid);
        for (HRESULT (STDMETHODCALLTYPE IPlayManager::*ask)() :
             {&IPlayManager::CanPlay, &IPlayManager::CanStartPerformance, &IPlayManager::CanPause,
              &IPlayManager::CanStopPerformance, &IPlayManager::CanSkipToNext, &IPlayManager::CanSkipToPrevious,
              &IPlayManager::IsPlaying, &IPlayManager::IsPlayingNormally, &IPlayManager::IsPerforming}) {
            // Only S_OK sets a bit. A missing manager leaves its bits clear, but the bit still
            // shifts, so each question keeps its place: the live manager's IsPlaying is always bit
            // 15 (9 + 6).
            if (play && (play.get()->*ask)() == S_OK)
                state |= bit;
            bit <<= 1;
        }
    }
    // True only when some answer differs from the last state taken; the new state is kept for the
    // next comparison.
    const bool changed = state != m_transportState;
    m_transportState = state;
    return changed;
}

BOOL CMainFrame::IsPerforming()
{
    // Only the live manager's IsPerforming answering S_OK counts. No engine, no live manager,
    // S_FALSE or a failure all give FALSE.
    IBrennock* engine = GetEngine();
    if (!engine)
        return FALSE;
    ComPtr<IPlayManager> live;
    if (FAILED(engine->QueryInterface(IID_IPlayManagerLive, live.put_void())) || !live)
        return FALSE;
    return live->IsPerforming() == S_OK;
}

void CMainFrame::ShowOutputStatus()
{
    // Writes status pane 1: the playing-locally text for an empty webcast address, otherwise the
    // webcasting text with the address. Without an engine, a player or a readable address, the
    // pane keeps its old text.
    IBrennock* engine = GetEngine();
    if (!engine)
        return;
    ComPtr<IPlayer> player;
    if (FAILED(engine->QueryInterface(IID_IPlayer, player.put_void())) || !player)
        return;
    BstrResult url;
    if (FAILED(player->GetWebcastUrl(url.put())))
        return;
    const CString address = url.text();
    CString text;
    if (address.IsEmpty()) {
        text.LoadString(IDS_PLAYING_LOCALLY);
    } else {
        CString format;
        format.LoadString(IDS_WEBCASTING_ON);
        text.Format(format, address.GetString());
    }
    SetStatusText(1, text);
}
