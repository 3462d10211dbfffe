// CTimelineView: the mix on a horizontal time axis (the lower left pane of the main window): a
// header column of 100 pixels, the time ruler on top, a row per track in the visible time window,
// the tempo graph and clip lane below, the effects strip and VU meters on the right. It keeps its
// track blocks in step with the engine's mix through the update hints, maps mix time to pixels at
// the current zoom on the clock or the musical axis (the frame's value, read at every use), scrolls,
// follows the play position (timer 101 resumes following after a manual scroll) and paints through
// one off-screen bitmap. Its mouse editing and commands belong to the timeline editing; here the
// wheel zooms and a double click on the ruler plays from there. UI thread only.
#pragma once

#include "app/timeline/clips/ClipLanePane.h"

#include "app/timeline/edit/InPlaceEdit.h"
#include "app/timeline/header/VuMeterPane.h"
#include "app/timeline/panes/FramedPane.h"
#include "app/timeline/panes/MemoryDC.h"
#include "app/timeline/panes/TimelineSelection.h"
#include "app/timeline/panes/TrackList.h"
#include "app/timeline/range/SelectionRangePane.h"
#include "app/timeline/ruler/CursorLinePane.h"
#include "app/timeline/ruler/LivePositionPane.h"
#include "app/timeline/ruler/TimeRuler.h"
#include "app/timeline/tempo/TempoGraph.h"
#include "app/timeline/view/TimelineAxis.h"
#include "app/timeline/view/TimelineDropTarget.h"
#include "app/timeline/view/TimelineLayout.h"
#include "app/timeline/view/TimelineViewBase.h"
#include "app/timeline/view/TimelineZoom.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IPlayManager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CItemDataSource;
struct IMixManager;

inline constexpr UINT_PTR kTimelineTimer = 101;
inline constexpr UINT kTimelineTimerMs = 500;
// Timer ticks after a manual scroll before following resumes (20 s), and where code 14 restarts
// the count (2 s before it resumes).
inline constexpr uint16_t kFollowResumeTicks = 40;
inline constexpr uint16_t kFollowResumeAfterPause = 36;

inline constexpr wchar_t kFollowPlayValue[] = L"Automatically Follow Play Position";
inline constexpr wchar_t kShowEffectsValue[] = L"Show Effects";
inline constexpr wchar_t kShowVuMetersValue[] = L"Show VU Meters";

// A 0/1 value of the profile's "Settings"; a missing value, one of another type or any other
// number reads as `fallback`.
bool ReadTimelineFlag(const wchar_t* name, bool fallback);

class CTimelineView : public CTimelineViewBase {
    DECLARE_DYNCREATE(CTimelineView)
public:
    ~CTimelineView() override;

    void RecalcLayout() override;
    void StopFollowing() override;

    void SetShowEffects(bool show);
    void SetShowVuMeters(bool show);
    bool IsShowingEffects() const { return m_bShowEffects; }
    bool IsShowingVuMeters() const { return m_bShowVuMeters; }
    void ToggleFollowPlayPosition();
    bool IsFollowingPlayPosition() const { return m_bFollowPlayPosition; }
    bool IsAutoScrolling() const { return m_bAutoScroll; }

    // The frame's axis (1 clock, 2 musical) and ruler labels; 0 in a frame that does not tell.
    int GetTimelineMode() const;
    int GetDisplayType() const;

    // Mapping between client x and mix time in the current mode; none outside the content
    // rectangle, without an axis, or when the beat map fails (musical mode).
    std::optional<int64_t> PixelToTime(int x) const;
    std::optional<CMusicTime> PixelToMusicTime(int x) const;
    std::optional<int> TimeToPixel(int64_t time) const;
    std::optional<int> MusicTimeToPixel(const CMusicTime& musicTime) const;
    // The content pixel of a mix time in the current mode (none without axis or beat map).
    std::optional<int64_t> TimeToContentX(int64_t time) const;
    int64_t GetCenterTime() const;
    void ScrollToTime(bool keepCentre, int64_t time);
    void ZoomIn();
    void ZoomOut();
    // After any track change: blocks of tracks that left the mix go, changed tracks get new
    // blocks (all of them when `full`), unchanged ones keep theirs; the order follows the mix.
    void RebuildTracks(bool full);
    const CTimelineZoom& GetZoom() const { return m_zoom; }
    int64_t GetOrigin() const { return m_nOrigin; }
    TimelineAxis GetAxis() const;
    // The draw context of a paint into `dc` (none: the geometry alone, as the panes copy it).
    CTimelineDrawContext MakeDrawContext(CDC* dc, const CRect& clipBox);
    const TimelineLayout& GetLayout() const { return m_layout; }

    IBrennock* GetEngine() const { return m_pEngine.get(); }
    const CCursorLinePane& GetPlayCursor() const { return m_playCursor; }
    const CCursorLinePane& GetEditCursor() const { return m_editCursor; }
    const CTimeRuler& GetRuler() const { return m_ruler; }
    CTrackList& GetTrackList() { return m_tracks; }
    CTimelineSelection& GetSelection() { return m_selection; }
    CTempoGraph& GetTempoGraph() { return m_tempoGraph; }
    CPaneContainer& GetEffectsStrip() { return m_effects.GetContainer(); }
    // The video montage's clips, made anew at every track rebuild.
    const CClipLanePane& GetClipLane() const { return m_clipLane; }
    // The editing stream's meter (0) and the live performance's (1).
    const CVuMeterPane& GetVuMeter(int index) const { return m_vuMeters[index]; }
    // The pane under the point: the ruler, the time range's handles, the tempo graph, the track
    // blocks, the effects strip, else the background, which answers every point.
    CTimelinePane* HitTestPane(int x, int y);

    // Drops of catalog items (view/TimelineViewDrop.cpp): the line follows the pointer to the
    // pixel of the time a drop there takes; leaving removes it; a drop inserts the items at that
    // time (TRUE when the engine took them). Without an axis nothing is marked or inserted.
    void TrackDropMarker(int x);
    void ClearDropMarker();
    BOOL DropCatalogItems(const COleDataObject& data, int x);
    // The drop line's client x, -1 when none.
    int GetDropMarkerX() const { return m_dropMarker.lineX; }

    // The time range and the in-place editor (timeline editing).
    CSelectionRangePane& GetSelectionRange() { return m_selectionRange; }
    bool HasTimeRange() const { return m_selectionRange.IsActive(); }
    // The range becomes inactive; the client is invalidated.
    void DropTimeRange();
    // Something to copy: a segment or effect clip selected, or a time range.
    bool HasCopySource();
    // Opens the editor over the pane's edit rectangle with its text, taking the focus; nothing when
    // the pane gives neither.
    void BeginInPlaceEdit(CTimelinePane* pane);
    // Commits and closes an open editor; nothing when none is open.
    void CloseInPlaceEdit();
    bool IsInPlaceEditOpen() const { return m_inPlaceEdit.GetSafeHwnd() != nullptr; }

    // The context menus and commands (view/TimelineViewMenus.cpp, TimelineViewCommands.cpp,
    // TimelineViewClipboard.cpp, TimelineViewEffects.cpp).
    // The availability flags a pane's context menu is opened with (kMenuCan...).
    UINT GetMenuFlags();
    // The pane whose context menu a right-click at (x, y) opens: the tempo graph, the time range,
    // the track blocks (each by HitTestHover), then the effects strip; null when none.
    CTimelinePane* FindContextPane(int x, int y);

protected:
    CTimelineView();

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    // Ends the engine edit of the block's track, drops its selection entries and deletes it.
    void RemoveBlock(CTrackBlock* block);
    // Ends the engine edit of the block's track and deletes it, leaving the selection alone: a
    // newer block of the track, marked with its selected objects, takes its place.
    void DiscardBlock(CTrackBlock* block);
    // A new block over a fresh edit copy of the track; none when the engine refuses the edit.
    std::unique_ptr<CTrackBlock> MakeBlock(DWORD trackId);
    // The effects strip's cells, one per effect of the global chain.
    void RebuildEffectsStrip();
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;
    // The visible rows, each block laid into its row and drawn; the effects strip when shown.
    void DrawTrackRows(CTimelineDrawContext& context);

    // Engine update code 10: the live and the editing play positions to their panes, the follow
    // target kept in view while following.
    void OnPlayPositionTick();
    void FeedVuMeter(CVuMeterPane& meter, IPlayManager& play);
    void RestVuMeter(CVuMeterPane& meter);
    void OnEngineUpdate(uint32_t code, uint32_t value);
    bool IsPerforming() const;
    // The editing play manager plays: only then is the play cursor drawn and followed.
    bool IsEditingPlaying() const;
    // The engine's video montage holds clips: the clip lane takes its room.
    bool HasVideoClips() const;

    // Context menu and keys.
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    // Commands of the selection's tracks, each one mix-manager call: AskMix makes it, true when
    // the manager answered S_OK.
    using SelectionCall = HRESULT (STDMETHODCALLTYPE IMixManager::*)(IItemIdList*);
    bool AskMix(SelectionCall call);
    void OnBeatMixing();
    void OnUpdateBeatMixing(CCmdUI* cmdUI);
    void OnStandardMixing();
    void OnUpdateStandardMixing(CCmdUI* cmdUI);
    void OnPrimaryTrack();
    void OnUpdatePrimaryTrack(CCmdUI* cmdUI);
    void OnOverlayTrack();
    void OnUpdateOverlayTrack(CCmdUI* cmdUI);
    void OnUpdateNeedsSelection(CCmdUI* cmdUI);
    void OnAddMarker(UINT id);
    void OnSplitSegment();
    void OnReverse();
    void OnUpdateReverse(CCmdUI* cmdUI);
    void OnResetObjectMarkers();
    void OnRestoreSavedSettings();
    void OnUpdateRestoreSavedSettings(CCmdUI* cmdUI);
    void OnApplyCatalogSettings();
    void OnUpdateApplyCatalogSettings(CCmdUI* cmdUI);
    void OnInsertPause();
    void OnUpdateInsertPause(CCmdUI* cmdUI);
    void OnCueTrack();
    void OnUpdateCueTrack(CCmdUI* cmdUI);
    // The view's own: zoom, snapping, the edit cursor, previews, Escape.
    void OnZoomIn();
    void OnZoomOut();
    void OnSnapToBeat();
    void OnUpdateSnapToBeat(CCmdUI* cmdUI);
    void OnStepCursor(UINT id);
    void OnPreviewSelection(UINT id);
    void OnUpdateNeedsTimeRange(CCmdUI* cmdUI);
    void OnEscape();
    // Commands the main frame carries out (the effects menu's), reached from the view's menus.
    void OnPassToFrame(UINT id);
    // In-place edits of the selected label (193), envelope marker (106) or tempo point (172).
    void OnEditInPlace(UINT id);
    void OnUpdateRenameLabel(CCmdUI* cmdUI);
    void OnUseAutomaticTempo();
    // Clipboard (TimelineViewClipboard.cpp).
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnDelete();
    void OnUpdateCopy(CCmdUI* cmdUI);
    void OnUpdatePaste(CCmdUI* cmdUI);
    void OnUpdateDelete(CCmdUI* cmdUI);
    bool CopySelection();
    void DeleteSelection();
    // Properties and effect clips (TimelineViewEffects.cpp).
    void OnProperties();
    void OnUpdateProperties(CCmdUI* cmdUI);
    void OnAddEffectClip(UINT id);
    void OnUpdateAddEffectClipOverRange(CCmdUI* cmdUI);
    // The selection's object ids as a "Carrowfold Track Object Ids" list.
    void CollectObjectIds(CItemDataSource& ids) const;
    // Commits the edit copy `track` as one undo step.
    void CommitTrackEdit(ITrackEditItem* track);
    // The edit cursor moves to `time` (the play manager told without notification); following stops.
    void MoveEditCursor(int64_t time);
    // One reference to the engine's service `T`, empty without engine or service.
    template <class T>
    ComPtr<T> Query(REFIID iid) const
    {
        ComPtr<T> out;
        if (m_pEngine)
            m_pEngine->QueryInterface(iid, out.put_void());
        return out;
    }

    // Where a drop at a pointer's x goes: the (snapped) mix time and its client x, -1 when that
    // time lies outside the content; none without an axis or a time at x.
    struct DropPlace {
        int64_t time = 0;
        int x = -1;
    };
    std::optional<DropPlace> GetDropPlace(int x) const;
    void SetDropMarker(int pointerX, int lineX);

    // The editor's commit: the pane takes the text; an accepted one is committed to the engine as
    // its owner's edit (one undo step).
    void CommitInPlaceEdit(CTimelinePane& pane, const CString& text);

    ComPtr<IBrennock> m_pEngine;
    CTimeRuler m_ruler;
    CCursorLinePane m_playCursor;
    CCursorLinePane m_editCursor;
    CLivePositionPane m_livePosition;
    CFramedPane m_effects;
    CVuMeterPane m_vuMeters[2];
    CTimelinePane m_background;
    CTrackList m_tracks;
    // After the track list: its points leave their blocks before the blocks go.
    CTempoGraph m_tempoGraph;
    CTimelineSelection m_selection;
    CClipLanePane m_clipLane;
    TimelineLayout m_layout;
    CTimelineZoom m_zoom;
    int64_t m_nOrigin = 0;
    bool m_bAutoScroll = false;
    bool m_bFollowPlayPosition = true;
    uint16_t m_nResumeCount = 0;
    bool m_bShowEffects = false;
    bool m_bShowVuMeters = false;
    bool m_bWasPlaying = false;
    // Whether a paint drew the play cursor since the stream last stopped: a stream that stops with no
    // position report (an export's end) would leave the line standing.
    bool m_bPlayCursorDrawn = false;
    // The drop marker: the pointer's x it was made for and the line's x, set together, -1 when
    // none.
    struct DropMarker {
        int pointerX = -1;
        int lineX = -1;
    };
    DropMarker m_dropMarker;
    CTimelineDropTarget m_dropTarget{*this};

    // Timeline editing: the time range and the in-place editor.
    CSelectionRangePane m_selectionRange;
    CInPlaceEdit m_inPlaceEdit;

    // Timeline editing: the mouse. Drag states: idle; a range may start at the press; a range is
    // swept; an object was pressed; an object was pressed where a range may start too; objects
    // are dragged.
    enum DragState { kIdle, kRangeMayStart, kRangeSweeping, kObjectPressed, kObjectOrRangePressed, kDragging };
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
    // Another window took the mouse during a press: the press is cancelled.
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    // Ends a press without its release: the dragged panes cancel and their rows are rebuilt from
    // the engine, a swept range is dropped, the capture is let go; nothing when idle.
    void CancelMouseDrag();
    bool IsPastDragThreshold(int x, int y) const;
    // Every pane of the drag list gets CancelDrag; the list is emptied.
    void ClearDragList();
    void ClearHover();
    // One drag step: each dragged pane follows, the edited tracks' transitions are reset.
    void DragStep(int x, int y);
    // The time at x as a click sets it: snapped to the track's grid under the point (clock) or to
    // the snap position (musical) when snapping is on; none outside the content.
    std::optional<int64_t> SnappedTimeAt(int x, int y);
    // The one tool shows `text` over `rect`; nothing when both are as shown.
    void ShowToolTip(const CRect& rect, const CString& text);
    // Takes the tip off the screen, its tool left with no text and no rectangle.
    void HideToolTip();
    // The tip of the pane under the pointer, or none: after a drag or a rebuild, which change what
    // the panes say and where they are, once the next paint has laid them out.
    void RefreshToolTip();
    std::vector<CTimelinePane*> m_dragPanes;
    DragState m_nDragState = kIdle;
    POINT m_dragAnchor{};
    CTimelinePane* m_pHover = nullptr;
    CRect m_toolRect;
    CString m_toolText;
    bool m_bToolTipStale = false;
    // The paint's off-screen bitmap, kept while the client keeps its size: making a DC and a
    // bitmap compatible with the screen costs requests to the window server on every paint, and the
    // play line repaints several times a second.
    std::unique_ptr<CMemoryDC> m_offscreen;
    int m_offscreenWidth = 0;
    int m_offscreenHeight = 0;

    DECLARE_MESSAGE_MAP()
};
