// CMainFrame: the program's only top-level window, a toolkit frame. It holds the menu bar, the
// five toolbars (Main, Timeline and Play Control side by side in one row at the top; Performing
// and Previewing take Play Control's place while a performance runs), the status bar with the
// engine's progress and output texts, and three static splitters: catalog and playlist above,
// timeline and video below, in the proportions the user left (kept in the profile, applied once
// the frame first has its size, kept through resizing). It shows the splash window as it is
// created, finishes the start-up that the application began (engine creation, the missing-file
// locator, the 25 ms update timer, the bars and placement of the last run, the welcome dialog of
// a first start), answers the single-instance handshake, shows the about box, and runs the close
// sequence: save question, timer, the files the catalog could not update, the engine shut down,
// then the bars, placement and proportions stored.
#pragma once

#include "app/bars/ToolBarEx.h"
#include "app/locator/MissingFileLocator.h"
#include "app/timeline/view/TimelineModes.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/ImageList.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/splitter/SplitterWnd.h"
#include "toolkit/bars/state/WindowPlacement.h"
#include "toolkit/bars/status/StatusBar.h"

#include <optional>
#include <vector>

struct IProgressStatus;
struct ICatalog;
class CBrennockDoc;
class CCatalogView;
class CPlayListView;
class CTimelineView;
class CVideoPreView;

inline constexpr UINT_PTR kUiUpdateTimer = 100;
inline constexpr UINT kUiUpdateIntervalMs = 25;

// Ids of the five toolbars.
inline constexpr UINT kPlayControlBarId = 59500;
inline constexpr UINT kPerformingBarId = 59501;
inline constexpr UINT kPreviewingBarId = 59502;
inline constexpr UINT kMainBarId = 59503;
inline constexpr UINT kTimelineBarId = 59504;

// The profile's proportions of the panes, in ten-thousandths.
inline constexpr wchar_t kCatalogShare[] = L"Main Window Configuration #1";
inline constexpr wchar_t kUpperRowShare[] = L"Main Window Configuration #2";
inline constexpr wchar_t kTimelineShare[] = L"Main Window Configuration #3";
inline constexpr wchar_t kVideoPaneVisible[] = L"Video Preview Visible";
// The least width of the video pane while it shows, in pixels.
inline constexpr int kVideoPaneMinimum = 120;
inline constexpr wchar_t kBarStateProfile[] = L"Control Bar State";

class CMainFrame : public CUVFrameWnd, public ITimelineModes {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Once, from the application's start-up: engine, bars, timer, locator, the video pane, the
    // bars and placement of the last run, then the welcome dialog unless the profile says not to
    // show it or the mix already has tracks.
    BOOL CompleteStartUp(BOOL reopenLastPlaylist);

    CBrennockDoc* GetDocument();
    // The document's engine object (not AddRef'd), or NULL.
    IBrennock* GetEngine();
    CCatalogView* GetCatalogView();
    CPlayListView* GetPlayListView();
    CTimelineView* GetTimelineView();
    CVideoPreView* GetVideoPreView();
    // TRUE while the live play manager runs a performance; FALSE without engine.
    BOOL IsPerforming();
    // While the mix manager runs a performance, the Performing and Previewing bars stand where
    // Play Control stood (each shown only when Play Control was); afterwards Play Control comes
    // back if either of them showed.
    void UpdatePlayBars();
    // Status-bar pane 1: the webcast address while the live stream goes to the webcast, else
    // that the output plays locally; nothing when the player cannot tell.
    void ShowOutputStatus();
    // The catalog imports (commands 113 and 112, also reached from the catalog view): files
    // chosen in the file dialog, or a folder with its sub-folders from the folder browser, into
    // the current category; the folder is remembered as "Catalog Import Directory".
    void ImportMusicFiles();
    void ImportMusicFolder();
    // The closing status line of a finished import, and the files it left out, named once.
    void ReportImportEnd(IProgressStatus* status);
    // Keeps a message naming what folder watching left out (nothing when empty), for the update
    // timer to show.
    void NoteWatchReport(const CString& message);
    // Keeps the song (its title and artist) whose plot file was found damaged when it was first
    // read, for the update timer to tell with the others found by then.
    void NoteDamagedPlot(const CString& song);
    // Imports the folder tree into the current category under a progress dialog and remembers
    // the folder for the next import.
    void ImportFolder(ICatalog* catalog, const CString& folder);
    // Told at start after `told` (what else was lost, or nothing) when the catalog lost items:
    // `lost` (the text's words on them) and an offer to import the folder imported last again,
    // which brings them back (withFolder, taking the folder), or how to import them (without).
    void OfferLostCatalogItems(const CString& told, const CString& lost, UINT withFolder, UINT withoutFolder);
    // Text of status-bar pane 0 (progress and completion messages) or 1 (output state).
    void SetStatusText(int pane, const wchar_t* text);
    CString GetStatusText(int pane) const;
    // The status bar's window (a child of the frame with id AFX_IDW_STATUS_BAR), or NULL.
    HWND GetStatusBar() const { return m_wndStatusBar.m_hWnd; }

    // One of the five toolbars by its id (an unknown id gives Play Control).
    CUVToolBarEx& GetToolBar(UINT barId) { return Slot(barId).bar; }
    CUVSplitterWnd& GetOuterSplitter() { return m_wndOuterSplitter; }
    CUVSplitterWnd& GetUpperSplitter() { return m_wndUpperSplitter; }
    CUVSplitterWnd& GetLowerSplitter() { return m_wndLowerSplitter; }
    BOOL IsVideoPaneVisible() const { return m_bVideoPaneVisible; }
    // The video windows (MainFrameVideo.cpp): command 236 (Esc) leaves full screen; before the
    // engine shuts down the montage builder closes and full screen ends.
    void ExitFullScreenVideo();
    void CloseVideoWindows();
    // The open Video Montage Builder, or NULL.
    HWND GetMontageDialog() const;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    // Lists the commands without a menu item, button or key on the Customize sheet's Commands page
    // (MainFrameCommandsPage.cpp) until the frame goes.
    void ListUnplacedCommands();
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    BOOL CreateToolBars();
    void DockToolBarsInOneRow();
    void OnClose();
    void OnTimer(UINT_PTR id);
    // A file handed over by a second start of the program (MainFrameFiles.cpp): noted at once, so
    // that the second start can end, and opened by the update timer once no dialog of the program
    // stands in front of the frame and no performance runs.
    LRESULT OnCopyData(WPARAM sender, LPARAM data);
    // True when it opened the file (its questions may have run a message loop of their own).
    bool OpenHandedFile();
    // What folder watching left out, and the songs whose plot files were found damaged, are told
    // in one message shown by the update timer, outside the pump of engine updates and once no
    // dialog of the program stands in front of the frame. Reports that come while one waits are
    // shown with it.
    void ShowReports();
    // The words on the songs noted by NoteDamagedPlot, as the start tells damaged plot files;
    // empty when none was. The songs are forgotten: each is told once.
    CString TakeDamagedPlotReport();
    // Reads what the play managers answer about their transport (what can start, pause, skip,
    // what plays) into m_transportState; whether it changed since the last reading.
    bool TakeTransportState();
    void OnSize(UINT type, int cx, int cy);
    void OnWindowPosChanged(WINDOWPOS* position);
    // The toolkit's colours first (the toolkit frame), then the program's colour scheme.
    void OnSysColorChange();
    // A popup whose items are made at run time (the column menus, the effect presets) is filled
    // as it opens, from the menu or from a toolbar button it was dropped on; then the update rules.
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
    // Refills `popup` when it is the catalog's or the playlist's column menu; FALSE when it is none.
    BOOL FillColumnMenu(HMENU popup);
    // Refills `popup` when it is the effect presets' menu; FALSE when it is not.
    BOOL FillPresetMenu(HMENU popup);
    void OnAppAbout();

    // The global commands of the menus, keys and toolbars: each queries the one engine service
    // it needs for one call. Playback and performance (MainFramePlayback.cpp):
    void OnPlayFromCursor();
    void OnUpdatePlayFromCursor(CCmdUI* cmdUI);
    void OnPlayFromStart();
    void OnUpdatePlayFromStart(CCmdUI* cmdUI);
    void OnPause();
    void OnUpdatePauseOrStop(CCmdUI* cmdUI);
    void OnStop();
    void OnPauseOrEndPerformance();
    void OnUpdatePauseOrEndPerformance(CCmdUI* cmdUI);
    void OnSkipNext();
    void OnUpdateSkipNext(CCmdUI* cmdUI);
    void OnSkipPrevious();
    void OnUpdateSkipPrevious(CCmdUI* cmdUI);
    void OnSpacebar();
    void OnStartPerformance();
    void OnUpdateStartPerformance(CCmdUI* cmdUI);
    void OnStopPerformance();
    void OnUpdateStopPerformance(CCmdUI* cmdUI);
    void OnMixIntoNextSong();
    void OnUpdateMixIntoNextSong(CCmdUI* cmdUI);
    void OnFadeOutSong();
    void OnUpdateFadeOutSong(CCmdUI* cmdUI);
    void OnPauseAfterSong();
    void OnUpdatePauseAfterSong(CCmdUI* cmdUI);
    void OnLoopMix();
    void OnUpdateLoopMix(CCmdUI* cmdUI);
    // The system menu's Close is grey while a performance runs, and then closes nothing: Wine's
    // Alt+F4 asks for the close whatever the item's state, which Windows does not.
    void UpdateSystemClose();
    LRESULT OnSysCommand(WPARAM command, LPARAM position);
    // Files and bars that wait for the performance's end (MainFrameFiles.cpp).
    void OnUpdateNotWhilePerforming(CCmdUI* cmdUI);
    // Not while performing, and only while the mix has a track: an empty mix has nothing to write.
    void OnUpdateExportMix(CCmdUI* cmdUI);
    void OnUpdatePlayControlBar(CCmdUI* cmdUI);
    void OnUpdatePerformanceBars(CCmdUI* cmdUI);
    // The timeline view's commands, forwarded to it, and the timeline's display values
    // (MainFrameTimeline.cpp).
    void OnTimelineZoomIn();
    void OnTimelineZoomOut();
    void OnTimelineFollowPlay();
    void OnUpdateTimelineFollowPlay(CCmdUI* cmdUI);
    void OnTimelineShowEffects();
    void OnUpdateTimelineShowEffects(CCmdUI* cmdUI);
    void OnTimelineShowVuMeters();
    void OnUpdateTimelineShowVuMeters(CCmdUI* cmdUI);
    void OnTimelineMode(UINT id);
    void OnUpdateTimelineMode(CCmdUI* cmdUI);
    void OnTimelineLabels(UINT id);
    void OnUpdateTimelineLabels(CCmdUI* cmdUI);
    // The effects strip and the meters as the profile holds them, at start-up.
    void ShowTimelineStripsAsStored();
    // Snapping (MainFrameSnap.cpp).
    void OnSnapToBeat();
    void OnUpdateSnapToBeat(CCmdUI* cmdUI);
    void OnSnapPosition(UINT id);
    void OnUpdateSnapPosition(CCmdUI* cmdUI);
    void OnSnapDuration(UINT id);
    void OnUpdateSnapDuration(CCmdUI* cmdUI);
    // Checked when the beat map's unit (read by `get`) is the one of the item's row.
    void CheckSnapUnit(CCmdUI* cmdUI, UINT first, HRESULT (STDMETHODCALLTYPE IMasterBeatMap::*get)(int*));
    // Effect presets (MainFramePresets.cpp).
    void OnUpdatePresetMenu(CCmdUI* cmdUI);
    void OnLoadPreset(UINT id);
    void OnNormalizeVolume();
    void OnUpdateNormalizeVolume(CCmdUI* cmdUI);
    // Help and webcast (MainFrameHelp.cpp).
    void OnMonitorWebcast();
    void OnUpdateMonitorWebcast(CCmdUI* cmdUI);
    void OnHelpFile();
    void OnMailComments();
    void OnMailSupport();
    // Tooltip texts of both widths (MainFrameToolTips.cpp).
    void OnToolTipTextW(UINT id, NMHDR* header, LRESULT* result);
    void OnToolTipTextA(UINT id, NMHDR* header, LRESULT* result);
    // One reference to the engine's service `T` (asked by `iid`); empty without engine or service.
    template <class T>
    ComPtr<T> QueryEngine(REFIID iid)
    {
        ComPtr<T> out;
        ComPtr<IBrennock>::copy(GetEngine()).query(iid, out);
        return out;
    }
    // The frame's dialogs (MainFrameDialogs.cpp): mix export and CD (only while no performance
    // runs, by OnUpdateNotWhilePerforming), the catalog's text list in and out, default track settings, effect presets.
    void OnExportMix();
    void OnCreateCd();
    void OnImportCatalog();
    void OnExportCatalog();
    void OnImportDefaultTrackSettings();
    void OnSaveEffectsPreset();
    void OnEffectsPresets();
    // The plug-in choice, then the plug-in appended to the global effects chain.
    void OnAddGlobalEffectPlugIn();
    // The audio output dialogs (MainFrameDialogs.cpp), only while no performance runs: a new
    // device would cut into what the audience hears.
    void OnAudioOutputConfiguration();

    // The Options sheet over the engine object, modal; its pages commit what they changed. One
    // sheet at a time: a second request (a press queued while the first opened, which the sheet's
    // own loop runs) brings the open one forward.
    void OnOptions();
    // Catalog commands (MainFrameCatalog.cpp).
    void OnCatalogCleanup();
    void OnNewCategory();
    void OnUpdateNewCategory(CCmdUI* cmdUI);
    void OnManageCategories();
    void OnCatalogPreviewBar();
    void OnUpdateCatalogPreviewBar(CCmdUI* cmdUI);
    // The catalog view's own commands, whichever view is active.
    void OnCatalogViewCommand(UINT id);
    void OnUpdateCatalogViewCommand(CCmdUI* cmdUI);
    // The catalog's sort of the last run, once after start-up.
    void ApplyStoredCatalogSort();
    // The welcome dialog and what its answer asks for: its show-again flag kept in the profile,
    // the sample mix from the program folder opened.
    void OfferSampleMix(CBrennockDoc* doc);
    // Once at start: what the engine's stores could not read, and where the damaged files were
    // kept (MainFrameStores.cpp).
    void ReportUnreadStores();
    // The video pane shows when the profile asks for it and the engine has a video player.
    void ShowVideoPaneAsStored();
    // The video commands, enabled only when the engine has a video player (MainFrameVideo.cpp).
    BOOL HasVideoPlayer();
    void OnVideoPane();
    void OnUpdateVideoPane(CCmdUI* cmdUI);
    void OnVideoFullScreen();
    void OnUpdateVideoFullScreen(CCmdUI* cmdUI);
    void OnVideoMontage();
    void OnUpdateVideoMontage(CCmdUI* cmdUI);
    // The stored proportions, applied once the splitters have their first size.
    void ApplyStoredLayout();
    void StoreLayout();
    // A shown video pane keeps at least kVideoPaneMinimum pixels: the timeline gives them up.
    void KeepVideoPaneWidth();

    // Sizes of the panes now (client heights and widths of the splitter rows and columns).
    struct PaneSizes {
        int upperHeight = 0;
        int lowerHeight = 0;
        int catalogWidth = 0;
        int lowerWidth = 0;
        int timelineWidth = 0;
    };
    PaneSizes MeasurePanes() const;
    // The proportions in ten-thousandths: those of the panes now while the frame has room for
    // them, else those last seen so (a frame too small for its panes collapses them).
    struct PaneShares {
        int upper = 0;
        int catalog = 0;
        int timeline = 0;
    };
    PaneShares CurrentShares(const PaneSizes& sizes) const;
    // Sets the panes of the rows `sizes` measured to `shares`, each pane kept at a usable size
    // where the row has room for it.
    void ApplyShares(const PaneSizes& sizes, const PaneShares& shares);
    // Sets the splitters' rows and columns to the sizes `shares` give them after the resize to a
    // client of cx x cy, so that the frame's one layout puts each pane in its place: every further layout sizes,
    // lays out and paints the panes again.
    void PresetPaneSizes(const PaneSizes& before, const PaneShares& shares, int cx, int cy);

    // The playlist and column commands (MainFramePlaylist.cpp).
    ComPtr<IMixManager> GetMixManager();
    void OnSortAllAscending();
    void OnSortAllDescending();
    void OnUpdateSortAll(CCmdUI* cmdUI);
    void OnShuffleAll();
    void OnUpdateShuffleAll(CCmdUI* cmdUI);
    void OnAlignOverlayTracks();
    void OnUpdateAlignOverlayTracks(CCmdUI* cmdUI);
    void OnShowPerformedTracks();
    void OnUpdateShowPerformedTracks(CCmdUI* cmdUI);
    void OnCueFirstTrack();
    void OnUpdateCueFirstTrack(CCmdUI* cmdUI);
    // Checked while the Main toolbar shows.
    void OnUpdateMainBar(CCmdUI* cmdUI);
    void OnCatalogColumn(UINT id);
    // The timeline's axis (237/238) and its ruler labels (186/187), read by the timeline view.
    int GetTimelineMode() const override { return m_nTimelineMode; }
    int GetDisplayType() const override { return m_nDisplayType; }
    void OnPlayListColumn(UINT id);
    void OnShowAllColumns();

    CUVSplitterWnd m_wndOuterSplitter;
    CUVSplitterWnd m_wndUpperSplitter;
    CUVSplitterWnd m_wndLowerSplitter;
    struct ToolBarSlot {
        CUVToolBarEx bar;
        CImageList normal;
        CImageList hot;
        CImageList disabled;
    };
    ToolBarSlot& Slot(UINT barId);
    ToolBarSlot m_wndMainBar;
    ToolBarSlot m_wndTimelineBar;
    ToolBarSlot m_wndPlayControlBar;
    ToolBarSlot m_wndPerformingBar;
    ToolBarSlot m_wndPreviewingBar;
    BOOL m_bLayoutApplied = FALSE;
    PaneShares m_roomyShares;
    // The client's size at the last WM_SIZE: a resize's change of it foretells the panes' sizes.
    std::optional<SIZE> m_lastClientSize;
    UINT m_nInstanceMsg;
    CString m_strHandedFile;
    CString m_strWatchReport;
    std::vector<CString> m_damagedPlotSongs;
    BOOL m_bVideoPaneVisible = FALSE;
    HWND m_hwndMontageDlg = nullptr;
    CUVStatusBar m_wndStatusBar;
    // Asks the user for the engine's missing files; made with the frame, handed to the engine at
    // start-up and taken back at close.
    ComPtr<CMissingFileLocator> m_pFileLocator;
    CUVWindowPlacement m_placement;
    uint32_t m_transportState = 0;
    int m_nTimelineMode = kMusicalTimeMode;
    int m_nDisplayType = kClockTimeMode;

    DECLARE_MESSAGE_MAP()
};
