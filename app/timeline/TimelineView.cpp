/*
 * Handles the timeline view's life cycle, timer, wheel, double click and engine notifications.
 * Construction reads the follow flag and sets the cursor colours, OnCreate registers the drop
 * target and starts the timer, and OnDestroy stops it and removes every block. The first
 * HINT_ENGINE_READY hands the engine to the panes; later hints and engine update codes rebuild
 * tracks, relayout or repaint. Each position tick moves the cursors, feeds or rests the two meters
 * and keeps the followed time in view. The timer resumes following after a pause and lets silent
 * meters fall. View flags persist as 0/1 values in the profile.
 */
#include "app/timeline/TimelineView.h"

#include "app/document/BrennockDoc.h"
#include "app/document/UiUpdateHint.h"
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/track/TrackBlock.h"
#include "app/timeline/view/TimelineModes.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"

#include <windowsx.h>

namespace {

// ReadTimelineFlag and WriteTimelineFlag use this section name, so a flag always reads back from
// where it was written.
constexpr wchar_t kSettings[] = L"Settings";

// Without an application object nothing is stored; the change lasts only for this run.
void WriteTimelineFlag(const wchar_t* name, bool value)
{
    if (CWindowedApp* app = AfxGetWindowedApp())
        app->WriteProfileInt(kSettings, name, value ? 1 : 0);
}

}  // namespace

bool ReadTimelineFlag(const wchar_t* name, bool fallback)
{
    CWindowedApp* app = AfxGetWindowedApp();
    if (!app)
        return fallback;
    // A value of another type reads as the default; so does any number but 0 and 1.
    const UINT value = app->GetProfileInt(kSettings, name, fallback ? 1 : 0);
    // With fallback true, a stored 0 reads false, a stored 1 reads true, and a stored 5 reads
    // true, because any number other than 0 or 1 gives the fallback.
    return value == 0 || value == 1 ? value == 1 : fallback;
}

IMPLEMENT_DYNCREATE(CTimelineView, CTimelineViewBase)

BEGIN_MESSAGE_MAP(CTimelineView, CTimelineViewBase)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(WM_MOUSEWHEEL, &CTimelineView::OnMouseWheel)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CTimelineView::OnLButtonDblClk)
// Timeline editing: the mouse.
ON_MESSAGE(WM_LBUTTONDOWN, &CTimelineView::OnLButtonDown)
ON_MESSAGE(WM_MOUSEMOVE, &CTimelineView::OnMouseMove)
ON_MESSAGE(WM_LBUTTONUP, &CTimelineView::OnLButtonUp)
ON_MESSAGE(WM_KILLFOCUS, &CTimelineView::OnKillFocus)
ON_MESSAGE(WM_CAPTURECHANGED, &CTimelineView::OnCaptureChanged)
// The context menu, the view's keys and its commands.
ON_MESSAGE(WM_CONTEXTMENU, &CTimelineView::OnContextMenu)
ON_MESSAGE(WM_KEYDOWN, &CTimelineView::OnKeyDown)
ON_COMMAND(ID_TIMELINE_ZOOM_IN, &CTimelineView::OnZoomIn)
ON_COMMAND(ID_TIMELINE_ZOOM_OUT, &CTimelineView::OnZoomOut)
ON_COMMAND(ID_PLAYLIST_BEAT_MIXING, &CTimelineView::OnBeatMixing)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_BEAT_MIXING, &CTimelineView::OnUpdateBeatMixing)
ON_COMMAND(ID_PLAYLIST_STANDARD_MIXING, &CTimelineView::OnStandardMixing)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_STANDARD_MIXING, &CTimelineView::OnUpdateStandardMixing)
ON_COMMAND(ID_PLAYLIST_PRIMARY_TRACK, &CTimelineView::OnPrimaryTrack)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_PRIMARY_TRACK, &CTimelineView::OnUpdatePrimaryTrack)
ON_COMMAND(ID_PLAYLIST_OVERLAY_TRACK, &CTimelineView::OnOverlayTrack)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_OVERLAY_TRACK, &CTimelineView::OnUpdateOverlayTrack)
ON_COMMAND_RANGE(ID_TIMELINE_ADD_VOLUME_MARKER, ID_TIMELINE_ADD_VOLUME_MARKER, &CTimelineView::OnAddMarker)
ON_COMMAND_RANGE(ID_TIMELINE_ADD_TREBLE_MARKER, ID_TIMELINE_ADD_BASS_MARKER, &CTimelineView::OnAddMarker)
ON_COMMAND_RANGE(ID_TIMELINE_ADD_LABEL_MARKER, ID_TIMELINE_ADD_LABEL_MARKER, &CTimelineView::OnAddMarker)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_ADD_VOLUME_MARKER, &CTimelineView::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI_RANGE(ID_TIMELINE_ADD_TREBLE_MARKER, ID_TIMELINE_ADD_BASS_MARKER,
                           &CTimelineView::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_ADD_LABEL_MARKER, &CTimelineView::OnUpdateNeedsSelection)
ON_COMMAND(ID_TIMELINE_SPLIT_SEGMENT, &CTimelineView::OnSplitSegment)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_SPLIT_SEGMENT, &CTimelineView::OnUpdateNeedsSelection)
ON_COMMAND(ID_TIMELINE_REVERSE, &CTimelineView::OnReverse)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_REVERSE, &CTimelineView::OnUpdateReverse)
ON_COMMAND(ID_ITEM_PROPERTIES, &CTimelineView::OnProperties)
ON_UPDATE_COMMAND_UI(ID_ITEM_PROPERTIES, &CTimelineView::OnUpdateProperties)
ON_COMMAND(ID_EDIT_CUT, &CTimelineView::OnCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CTimelineView::OnUpdateCopy)
ON_COMMAND(ID_EDIT_COPY, &CTimelineView::OnCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CTimelineView::OnUpdateCopy)
ON_COMMAND(ID_EDIT_PASTE, &CTimelineView::OnPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CTimelineView::OnUpdatePaste)
ON_COMMAND(ID_EDIT_CLEAR, &CTimelineView::OnDelete)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CTimelineView::OnUpdateDelete)
ON_COMMAND_RANGE(ID_TIMELINE_EDIT_MARKER, ID_TIMELINE_EDIT_MARKER, &CTimelineView::OnEditInPlace)
ON_COMMAND_RANGE(ID_TEMPO_EDIT, ID_TEMPO_EDIT, &CTimelineView::OnEditInPlace)
ON_COMMAND_RANGE(ID_TIMELINE_RENAME_LABEL, ID_TIMELINE_RENAME_LABEL, &CTimelineView::OnEditInPlace)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_RENAME_LABEL, &CTimelineView::OnUpdateRenameLabel)
ON_COMMAND(ID_TEMPO_AUTOMATIC, &CTimelineView::OnUseAutomaticTempo)
ON_COMMAND(ID_SNAP_TO_BEAT, &CTimelineView::OnSnapToBeat)
ON_UPDATE_COMMAND_UI(ID_SNAP_TO_BEAT, &CTimelineView::OnUpdateSnapToBeat)
ON_COMMAND_RANGE(ID_PREVIEW_SELECTION, ID_PREVIEW_SELECTION_LOOPED, &CTimelineView::OnPreviewSelection)
ON_UPDATE_COMMAND_UI_RANGE(ID_PREVIEW_SELECTION, ID_PREVIEW_SELECTION_LOOPED, &CTimelineView::OnUpdateNeedsTimeRange)
ON_COMMAND_RANGE(ID_TIMELINE_ADD_EFFECT_CLIP, ID_TIMELINE_ADD_EFFECT_CLIP, &CTimelineView::OnAddEffectClip)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_ADD_EFFECT_CLIP, &CTimelineView::OnUpdateNeedsTimeRange)
ON_COMMAND_RANGE(ID_TIMELINE_ADD_TRACK_EFFECT_CLIP, ID_TIMELINE_ADD_TRACK_EFFECT_CLIP, &CTimelineView::OnAddEffectClip)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_ADD_TRACK_EFFECT_CLIP, &CTimelineView::OnUpdateNeedsSelection)
ON_COMMAND_RANGE(ID_TIMELINE_CURSOR_BACK, ID_TIMELINE_CURSOR_FORWARD, &CTimelineView::OnStepCursor)
ON_COMMAND(ID_TIMELINE_RESET_OBJECT_MARKERS, &CTimelineView::OnResetObjectMarkers)
ON_UPDATE_COMMAND_UI(ID_TIMELINE_RESET_OBJECT_MARKERS, &CTimelineView::OnUpdateNeedsSelection)
ON_COMMAND(ID_PLAYLIST_RESTORE_SAVED_SETTINGS, &CTimelineView::OnRestoreSavedSettings)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_RESTORE_SAVED_SETTINGS, &CTimelineView::OnUpdateRestoreSavedSettings)
ON_COMMAND(ID_DEFAULT_TRACK_SETTINGS, &CTimelineView::OnApplyCatalogSettings)
ON_UPDATE_COMMAND_UI(ID_DEFAULT_TRACK_SETTINGS, &CTimelineView::OnUpdateApplyCatalogSettings)
ON_COMMAND(ID_PLAYLIST_INSERT_PAUSE, &CTimelineView::OnInsertPause)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_INSERT_PAUSE, &CTimelineView::OnUpdateInsertPause)
ON_COMMAND(ID_PLAYLIST_CUE_TRACK, &CTimelineView::OnCueTrack)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_CUE_TRACK, &CTimelineView::OnUpdateCueTrack)
ON_COMMAND(ID_VIDEO_EXIT_FULL_SCREEN, &CTimelineView::OnEscape)
ON_COMMAND_RANGE(ID_EFFECTS_ADD_GLOBAL_PLUGIN, ID_EFFECTS_ADD_GLOBAL_PLUGIN, &CTimelineView::OnPassToFrame)
ON_COMMAND_RANGE(ID_EFFECTS_SAVE_PRESET, ID_EFFECTS_SAVE_PRESET, &CTimelineView::OnPassToFrame)
ON_COMMAND_RANGE(ID_EFFECTS_PRESETS, ID_EFFECTS_PRESETS, &CTimelineView::OnPassToFrame)
ON_COMMAND_RANGE(ID_PRESET_FIRST, ID_PRESET_LAST, &CTimelineView::OnPassToFrame)
END_MESSAGE_MAP()

CTimelineView::CTimelineView()
{
    // The editor reports its text through this routine, so every commit goes through
    // CommitInPlaceEdit on this view.
    m_inPlaceEdit.SetCommitRoutine([this](CTimelinePane& pane, const CString& text) { CommitInPlaceEdit(pane, text); });
    // Each cursor takes two colours. The play cursor gets the same colour twice, so its line looks
    // the same in either state, while the edit cursor switches between EditCursor and
    // EditCursorHidden.
    m_playCursor.SetColors(TimelineColor(TimelineColorRole::PlayCursor), TimelineColor(TimelineColorRole::PlayCursor));
    m_editCursor.SetColors(TimelineColor(TimelineColorRole::EditCursor),
                           TimelineColor(TimelineColorRole::EditCursorHidden));
    // The default is true when the profile has no value. Auto-scroll starts in step with the flag,
    // so a view that does not follow never scrolls by itself.
    m_bFollowPlayPosition = ReadTimelineFlag(kFollowPlayValue, true);
    m_bAutoScroll = m_bFollowPlayPosition;
}

CTimelineView::~CTimelineView() = default;

int CTimelineView::OnCreate(LPCREATESTRUCT cs)
{
    // If the base creation fails, no drop target is registered and no timer is started.
    if (CTimelineViewBase::OnCreate(cs) == -1)
        return -1;
    m_dropTarget.Register(this);
    // This 500 ms timer drives OnTimer: the cursor blink, clearing a stale play line, the meter
    // fall and the follow-resume count.
    SetTimer(kTimelineTimer, kTimelineTimerMs);
    return 0;
}

// The timer is killed first so that no tick reaches panes or blocks while they are being torn
// down.
void CTimelineView::OnDestroy()
{
    ::KillTimer(m_hWnd, kTimelineTimer);
    // An open edit is kept before its pane goes with the blocks.
    CloseInPlaceEdit();
    // Every block ends its engine edit, as a rebuild's removal does.
    CTrackBlock* block = nullptr;
    // The loop always takes index 0 and ends only when no block is left there, so each RemoveBlock
    // call has to take its block out of m_tracks or this never ends.
    while (m_tracks.GetAt(0, &block))
        RemoveBlock(block);
    CTimelineViewBase::OnDestroy();
}

int CTimelineView::GetTimelineMode() const
{
    // A frame that does not implement ITimelineModes, or no frame at all, gives mode 0.
    const auto* modes = dynamic_cast<const ITimelineModes*>(GetParentFrame());
    return modes ? modes->GetTimelineMode() : 0;
}

int CTimelineView::GetDisplayType() const
{
    const auto* modes = dynamic_cast<const ITimelineModes*>(GetParentFrame());
    return modes ? modes->GetDisplayType() : 0;
}

void CTimelineView::SetShowEffects(bool show)
{
    // Each setter stores the flag, persists it at once, then relays out, since the strip and the
    // meters take room from the rows.
    m_bShowEffects = show;
    WriteTimelineFlag(kShowEffectsValue, show);
    RecalcLayout();
}

void CTimelineView::SetShowVuMeters(bool show)
{
    m_bShowVuMeters = show;
    WriteTimelineFlag(kShowVuMetersValue, show);
    RecalcLayout();
}

void CTimelineView::ToggleFollowPlayPosition()
{
    // Turning following on sets the count to kFollowResumeTicks, which means no resume is pending.
    // Turning it off also turns auto-scroll off.
    m_bFollowPlayPosition = !m_bFollowPlayPosition;
    WriteTimelineFlag(kFollowPlayValue, m_bFollowPlayPosition);
    m_bAutoScroll = m_bFollowPlayPosition;
    if (m_bFollowPlayPosition)
        m_nResumeCount = kFollowResumeTicks;
}

void CTimelineView::StopFollowing()
{
    // This does nothing when following is off. Otherwise it sets the count to 0, so OnTimer turns
    // auto-scroll back on after 40 ticks at 500 ms, which is 20 s.
    if (!m_bFollowPlayPosition)
        return;
    m_bAutoScroll = false;
    m_nResumeCount = 0;
}

bool CTimelineView::IsPerforming() const
{
    // Without an engine or a mix manager, no performance counts as running.
    const auto mix = Query<IMixManager>(IID_IMixManager);
    return mix && mix->IsPerformanceRunning();
}

bool CTimelineView::IsEditingPlaying() const
{
    const auto play = Query<IPlayManager>(IID_IPlayManager);
    // Only S_OK counts as playing; S_FALSE or a failure does not.
    return play && play->IsPlaying() == S_OK;
}

void CTimelineView::OnTimer(UINT_PTR id)
{
    // Timers other than the view's own are ignored.
    if (id != kTimelineTimer)
        return;
    m_editCursor.Tick(this);
    // An export runs the stream as playback does, so a paint meanwhile draws the play cursor; its
    // end reports no position, and the line would stand where nothing plays.
    if (m_bPlayCursorDrawn && !IsEditingPlaying()) {
        // The line is redrawn once, then the flag is cleared so that later ticks skip it until a
        // paint draws the cursor again.
        m_playCursor.Redraw(this);
        m_bPlayCursorDrawn = false;
    }
    // The engine reports no position change once a stream stops or pauses, so the last levels fed
    // would stay lit: the timer lets the meters of a silent stream fall.
    if (!IsEditingPlaying())
        RestVuMeter(m_vuMeters[0]);
    if (!IsPerforming())
        RestVuMeter(m_vuMeters[1]);
    // The count only goes up while below the limit, so it stops there. Example: code 14 sets it to
    // 36, four ticks later it reaches 40, and auto-scroll resumes after 2 s.
    if (m_bFollowPlayPosition && m_nResumeCount < kFollowResumeTicks && ++m_nResumeCount == kFollowResumeTicks)
        m_bAutoScroll = true;
}

// The wheel zooms, never scrolls; small deltas add up to whole steps.
LRESULT CTimelineView::OnMouseWheel(WPARAM wParam, LPARAM)
{
    // The zoom collects wheel deltas and returns whole steps. A positive count zooms in that many
    // times and a negative one zooms out, so -2 means two ZoomOut calls; a count of 0 runs neither
    // loop.
    const int steps = m_zoom.AddWheelDelta(GET_WHEEL_DELTA_WPARAM(wParam));
    for (int i = 0; i < steps; ++i)
        ZoomIn();
    for (int i = 0; i > steps; --i)
        ZoomOut();
    return 0;
}

LRESULT CTimelineView::OnLButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    // An open editor is committed and closed before the click reaches a pane.
    CloseInPlaceEdit();
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    // HitTestPane falls back to the background pane, so the call is never made on null.
    HitTestPane(x, y)->OnDoubleClick(static_cast<UINT>(wParam), x, y, this);
    return 0;
}

void CTimelineView::OnUpdate(CView*, LPARAM hint, CObject* hintObject)
{
    // Only the first engine-ready hint with no engine yet binds the panes; later ones fall through
    // to the other cases. Without a document engine the view stays unbound.
    if (hint == HINT_ENGINE_READY && !m_pEngine) {
        auto* doc = dynamic_cast<CBrennockDoc*>(GetDocument());
        if (!doc || !doc->GetEngine())
            return;
        m_pEngine = ComPtr<IBrennock>::copy(doc->GetEngine());
        m_ruler.SetEngine(m_pEngine.get());
        m_playCursor.SetEngine(m_pEngine.get());
        m_editCursor.SetEngine(m_pEngine.get());
        m_livePosition.SetEngine(m_pEngine.get());
        m_effects.GetContainer().SetEngine(m_pEngine.get());
        m_selectionRange.SetEngine(m_pEngine.get());
        m_selectionRange.SetTrackList(&m_tracks);
        return;
    }
    if (hint == HINT_PLAY_CURSOR_MOVED) {
        LONGLONG position = 0;
        const auto play = Query<IPlayManager>(IID_IPlayManager);
        // EnsureVisible is given x relative to the origin. Example: content x 5000 with origin 200
        // passes 4800. Nothing scrolls when the position has no content x.
        if (play && SUCCEEDED(play->GetCursorPosition(&position))) {
            StopFollowing();
            if (const std::optional<int64_t> x = TimeToContentX(position))
                EnsureVisible(*x - m_nOrigin, true);
        }
        return;
    }
    // The last mix's scroll position would show the opened one somewhere in its middle or at its
    // end: it opens at its start (the document keeps no view position).
    if (hint == HINT_MIX_OPENED) {
        SetScrollX(0);
        Invalidate(FALSE);
        return;
    }
    if (hint == HINT_ALT_DISPLAY) {
        // A display change rebuilds every block, not only the changed tracks.
        RebuildTracks(true);
        Invalidate(FALSE);
        return;
    }
    if (hint == HINT_UI_UPDATE) {
        if (const auto* update = dynamic_cast<const CUiUpdateHint*>(hintObject))
            OnEngineUpdate(update->code, update->value);
    }
}

void CTimelineView::OnEngineUpdate(uint32_t code, uint32_t value)
{
    switch (code) {
    // Codes 8 and 40 keep the blocks of unchanged tracks, return to the mix start and relay out.
    case 8:
    case 40:
        RebuildTracks(false);
        ScrollToTime(false, 0);
        RecalcLayout();
        break;
    case 10:
        OnPlayPositionTick();
        break;
    case 11: {
        StopFollowing();
        LONGLONG position = 0;
        const auto play = Query<IPlayManager>(IID_IPlayManager);
        if (play && SUCCEEDED(play->GetCursorPosition(&position))) {
            // The edit cursor takes the play manager's cursor position with the geometry alone,
            // since no paint is in progress.
            m_editCursor.SetTime(position, MakeDrawContext(nullptr, CRect()), this);
            if (const std::optional<int64_t> x = TimeToContentX(position))
                EnsureVisible(*x - m_nOrigin, true);
        }
        break;
    }
    case 12:
        // Only a track that is visible triggers a repaint.
        if (m_tracks.IsTrackVisible(static_cast<LONG>(value)))
            Invalidate(FALSE);
        break;
    case 13: {
        const auto mix = Query<IMixManager>(IID_IMixManager);
        // Any answer other than S_OK, including a failure, returns to the start and relays out.
        if (mix && mix->GetShowPerformedTracks() != S_OK) {
            ScrollToTime(false, 0);
            RecalcLayout();
            Invalidate(FALSE);
        }
        break;
    }
    case 14:
        // Setting the count to 36 makes following resume after four ticks, that is 2 s, instead of
        // 20 s.
        if (m_bFollowPlayPosition) {
            m_bAutoScroll = false;
            m_nResumeCount = kFollowResumeAfterPause;
        }
        break;
    case 16:
        if (m_tracks.ShowsCatalogItem(static_cast<LONG>(value)))
            Invalidate(FALSE);
        break;
    case 17:
        RecalcLayout();
        break;
    default:
        break;
    }
}

void CTimelineView::OnPlayPositionTick()
{
    // The target is the live held position while a performance runs; if the editing stream plays,
    // its cursor time overwrites it, so editing playback wins.
    std::optional<int64_t> target;
    const CTimelineDrawContext geometry = MakeDrawContext(nullptr, CRect());
    if (const auto live = Query<IPlayManager>(IID_IPlayManagerLive)) {
        LONGLONG held = 0;
        // A failed query shows position 0 on the live pane and the ruler.
        if (FAILED(live->GetHeldPosition(&held)))
            held = 0;
        m_livePosition.SetTime(held, geometry, this);
        m_ruler.SetLivePosition(held, geometry, this);
        if (live->IsPerforming() == S_OK)
            target = held;
        if (m_bShowVuMeters && IsPerforming())
            FeedVuMeter(m_vuMeters[1], *live.get());
        else
            RestVuMeter(m_vuMeters[1]);
    }
    if (const auto play = Query<IPlayManager>(IID_IPlayManager)) {
        LONGLONG position = 0;
        if (SUCCEEDED(play->GetPlayPosition(&position)))
            m_playCursor.SetTime(position, geometry, this);
        // The visible rows show the remaining time of a playing track in their headers.
        for (int row = 0; row < m_tracks.GetVisibleCount(); ++row) {
            CTrackBlock* block = nullptr;
            if (m_tracks.GetVisibleAt(row, &block))
                block->RefreshRemaining(this);
        }
        const bool playing = play->IsPlaying() == S_OK;
        if (playing) {
            target = m_playCursor.GetTime();
            m_bWasPlaying = true;
        } else if (m_bWasPlaying) {
            // On the first tick after playback stops, auto-scroll is switched off, and the resume
            // count starts again from 0 if following.
            m_bAutoScroll = false;
            StopFollowing();
            m_bWasPlaying = false;
        }
        if (m_bShowVuMeters && playing)
            FeedVuMeter(m_vuMeters[0], *play.get());
        else
            RestVuMeter(m_vuMeters[0]);
    }
    // The scroll position is compared before and after, so the cursor's rectangle is recomputed
    // only when EnsureVisible actually moved the content.
    if (m_bAutoScroll && target) {
        const int64_t scrolled = GetScrollX();
        if (const std::optional<int64_t> x = TimeToContentX(*target))
            EnsureVisible(*x - m_nOrigin, true);
        // The line moved with the content: its rectangle follows before the next paint.
        if (GetScrollX() != scrolled)
            m_playCursor.SetTime(m_playCursor.GetTime(), MakeDrawContext(nullptr, CRect()), this);
    }
}

// The meter shows the stream's output levels at once; a stream without a final mix leaves it as it
// was.
void CTimelineView::FeedVuMeter(CVuMeterPane& meter, IPlayManager& play)
{
    // The levels start at zero, but on a failed query the meter keeps its old levels rather than
    // taking these.
    float levels[4] = {};
    if (FAILED(play.GetOutputLevels(&levels[0], &levels[1], &levels[2], &levels[3])))
        return;
    meter.SetLevels(levels[0], levels[1], levels[2], levels[3]);
    // A repaint happens only when the new levels change what the meter shows.
    if (meter.NeedsRepaint())
        meter.Repaint(this);
}

// A stopped or paused stream is silent, whatever levels its final mix still holds (or no longer
// answers): its meter falls to the floor at once, bars and holds.
void CTimelineView::RestVuMeter(CVuMeterPane& meter)
{
    // Rest reports whether anything fell, so a meter already at rest is not repainted on every
    // tick.
    if (meter.Rest())
        meter.Repaint(this);
}

CTimelinePane* CTimelineView::HitTestPane(int x, int y)
{
    CTimelinePane* pane = nullptr;
    // The order is the precedence: the ruler, the range handles, the tempo graph, a track block's
    // own panes, then the strip. A hit on a block that has no pane at the point moves on to the
    // strip.
    if (m_ruler.HitTest(x, y, &pane))
        return pane;
    if (m_selectionRange.HitTest(x, y, &pane) && pane)
        return pane;
    if (m_tempoGraph.HitTest(x, y, &pane) && pane)
        return pane;
    CTrackBlock* block = nullptr;
    if (m_tracks.HitTest(x, y, &block) && block->HitTest(x, y, &pane) && pane)
        return pane;
    // The strip's effects are selected like any object: Delete and Properties reach them.
    if (m_effects.HitTest(x, y, &pane) && pane)
        return pane;
    return &m_background;
}
