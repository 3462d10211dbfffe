// CTimelineView's commands on the selected tracks and its own: each engine call is made on an
// interface asked for at that moment and released at once, with the selection's distinct tracks
// as the list; an edit of an edit copy is committed as one undo step.
#include "app/timeline/TimelineView.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/resource.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/FrameWnd.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/ITrackMarker.h"

namespace {

// Marker types the add commands place, by command (a label is kMarkerTypeLabel).
constexpr DWORD kVolumeMarker = 0x8000;
constexpr DWORD kTrebleMarker = 0x10000;
constexpr DWORD kBassMarker = 0x40000;

// Any id other than the treble, bass and label commands gets a volume marker, including ids this
// switch does not list.
DWORD MarkerTypeOf(UINT id)
{
    switch (id) {
    case ID_TIMELINE_ADD_TREBLE_MARKER:
        return kTrebleMarker;
    case ID_TIMELINE_ADD_BASS_MARKER:
        return kBassMarker;
    case ID_TIMELINE_ADD_LABEL_MARKER:
        return kMarkerTypeLabel;
    default:
        return kVolumeMarker;
    }
}

// The selection kind an in-place edit command acts on.
int EditKindOf(UINT id)
{
    // Any id other than rename label and tempo edit falls to the envelope marker kind.
    switch (id) {
    case ID_TIMELINE_RENAME_LABEL:
        return kSelectLabelMarker;
    case ID_TEMPO_EDIT:
        return kSelectTempoPoint;
    default:
        return kSelectEnvelopeMarker;
    }
}

}  // namespace

// True only when a mix manager is available and the call returns exactly S_OK; S_FALSE counts as
// false, just like a failure, so the Can/Is/Has queries can answer no with S_FALSE.
bool CTimelineView::AskMix(SelectionCall call)
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    return mix && (mix.get()->*call)(&m_selection) == S_OK;
}

void CTimelineView::OnBeatMixing()
{
    AskMix(&IMixManager::SetBeatMixing);
}

void CTimelineView::OnUpdateBeatMixing(CCmdUI* cmdUI)
{
    // Enabling needs a segment selection, but the check mark is asked for whatever the kind, so
    // the item can show checked while disabled.
    cmdUI->Enable(m_selection.GetKind() == kSelectSegment && AskMix(&IMixManager::CanSetBeatMixing));
    cmdUI->SetCheck(AskMix(&IMixManager::IsBeatMixed) ? 1 : 0);
}

void CTimelineView::OnStandardMixing()
{
    AskMix(&IMixManager::SetStandardMixing);
}

void CTimelineView::OnUpdateStandardMixing(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_selection.GetKind() == kSelectSegment && AskMix(&IMixManager::CanSetStandardMixing));
    cmdUI->SetCheck(AskMix(&IMixManager::IsStandardMixed) ? 1 : 0);
}

void CTimelineView::OnPrimaryTrack()
{
    AskMix(&IMixManager::MakePrimaryTracks);
}

void CTimelineView::OnUpdatePrimaryTrack(CCmdUI* cmdUI)
{
    // Any selected entry enables it, whatever the selection kind; the mix decides what applies.
    cmdUI->Enable(m_selection.GetEntryCount() > 0);
    cmdUI->SetCheck(AskMix(&IMixManager::HasPrimaryTrack) ? 1 : 0);
}

void CTimelineView::OnOverlayTrack()
{
    AskMix(&IMixManager::MakeOverlayTracks);
}

void CTimelineView::OnUpdateOverlayTrack(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_selection.GetEntryCount() > 0);
    cmdUI->SetCheck(AskMix(&IMixManager::HasOverlayTrack) ? 1 : 0);
}

void CTimelineView::OnUpdateNeedsSelection(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_selection.GetEntryCount() > 0);
}

// The marker goes to the first selected track whose block spans the edit cursor, only to that one.
void CTimelineView::OnAddMarker(UINT id)
{
    const int64_t time = m_editCursor.GetTime();
    DWORD trackId = 0;
    // Walks the selection's track ids until GetAt returns anything but S_OK; a track id with no
    // block, or a block without a track item, is passed over.
    for (int i = 0; m_selection.GetAt(i, &trackId) == S_OK; ++i) {
        CTrackBlock* block = nullptr;
        if (!m_tracks.FindByTrackId(static_cast<LONG>(trackId), &block) || !block->GetTrack())
            continue;
        // The span is inclusive at both ends: for a block from 1000 to 5000, a cursor at 1000 or
        // at 5000 still qualifies.
        if (block->GetStartTime() > time || block->GetEndTime() < time)
            continue;
        if (SUCCEEDED(block->GetTrack()->AddMarker(time, MarkerTypeOf(id))))
            CommitTrackEdit(block->GetTrack());
        // The loop ends at the first spanning block even when AddMarker fails, so later selected
        // tracks are never tried.
        return;
    }
}

void CTimelineView::OnSplitSegment()
{
    // Splits at the edit cursor's time; nothing is redrawn or rebuilt here.
    if (const auto mix = Query<IMixManager>(IID_IMixManager))
        mix->SplitSegmentsAt(&m_selection, m_editCursor.GetTime());
}

void CTimelineView::OnReverse()
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (!mix)
        return;
    // A time range takes precedence over an object selection, and the range is dropped whatever
    // the engine returned.
    if (HasTimeRange()) {
        const CSelectionRangePane& range = GetSelectionRange();
        mix->ReverseTrackRange(&m_selection, range.GetStart(), range.GetEnd());
        DropTimeRange();
        return;
    }
    // Without a range, only object selections are reversed; other kinds leave the command doing
    // nothing.
    if (!m_selection.IsObjectKind())
        return;
    CItemDataSource ids(kTrackObjectIdsFormat);
    CollectObjectIds(ids);
    mix->ReverseTrackObjects(&ids);
}

void CTimelineView::OnUpdateReverse(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasTimeRange() || m_selection.IsObjectKind());
}

void CTimelineView::OnResetObjectMarkers()
{
    AskMix(&IMixManager::ResetObjectMarkers);
}

void CTimelineView::OnRestoreSavedSettings()
{
    AskMix(&IMixManager::RestoreSavedTrackSettings);
}

void CTimelineView::OnUpdateRestoreSavedSettings(CCmdUI* cmdUI)
{
    cmdUI->Enable(AskMix(&IMixManager::HasSavedTrackSettings));
}

void CTimelineView::OnApplyCatalogSettings()
{
    AskMix(&IMixManager::ApplyCatalogSettings);
}

void CTimelineView::OnUpdateApplyCatalogSettings(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_selection.GetKind() == kSelectSegment);
}

void CTimelineView::OnInsertPause()
{
    AskMix(&IMixManager::InsertPauseAfterTrack);
}

void CTimelineView::OnUpdateInsertPause(CCmdUI* cmdUI)
{
    cmdUI->Enable(AskMix(&IMixManager::CanInsertPauseAfterTrack));
}

void CTimelineView::OnCueTrack()
{
    AskMix(&IMixManager::CueTrack);
}

void CTimelineView::OnUpdateCueTrack(CCmdUI* cmdUI)
{
    cmdUI->Enable(AskMix(&IMixManager::CanCueTrack));
}

void CTimelineView::OnZoomIn()
{
    ZoomIn();
}

void CTimelineView::OnZoomOut()
{
    ZoomOut();
}

// A state that cannot be read counts as off: the toggle then turns snapping on.
void CTimelineView::OnSnapToBeat()
{
    if (const auto beats = Query<IMasterBeatMap>(IID_IMasterBeatMap))
        beats->SetSnapEnabled(beats->IsSnapEnabled() != S_OK);
}

void CTimelineView::OnUpdateSnapToBeat(CCmdUI* cmdUI)
{
    const auto beats = Query<IMasterBeatMap>(IID_IMasterBeatMap);
    cmdUI->SetCheck(beats && beats->IsSnapEnabled() == S_OK ? 1 : 0);
}

void CTimelineView::OnStepCursor(UINT id)
{
    const auto beats = Query<IMasterBeatMap>(IID_IMasterBeatMap);
    if (!beats)
        return;
    const int64_t cursor = m_editCursor.GetTime();
    LONGLONG time = 0;
    // Only the back command subtracts; any other id steps forward by the snap duration.
    const HRESULT hr = id == ID_TIMELINE_CURSOR_BACK ? beats->SubtractSnapDuration(cursor, &time)
                                                     : beats->AddSnapDuration(cursor, &time);
    if (FAILED(hr))
        return;
    // The cursor moves even when its time has no content x; in that case the view is not scrolled.
    MoveEditCursor(time);
    if (const std::optional<int64_t> x = TimeToContentX(time))
        EnsureVisible(*x - m_nOrigin, false);
}

void CTimelineView::OnPreviewSelection(UINT id)
{
    if (!HasTimeRange())
        return;
    const CSelectionRangePane& range = GetSelectionRange();
    if (const auto play = Query<IPlayManager>(IID_IPlayManager))
        play->PlayRange(range.GetStart(), range.GetEnd(), id == ID_PREVIEW_SELECTION_LOOPED);
}

void CTimelineView::OnUpdateNeedsTimeRange(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasTimeRange());
}

// Escape cancels a press in progress and drops what a drag left half done, then the frame leaves
// full-screen video.
void CTimelineView::OnEscape()
{
    CancelMouseDrag();
    // Runs after the drag is cancelled, so the rows are rebuilt from the engine's state rather
    // than from what the drag had moved.
    RebuildTracks(false);
    OnPassToFrame(ID_VIDEO_EXIT_FULL_SCREEN);
}

// The frame's own handler, not its routing: the routing would offer the command to this view again.
void CTimelineView::OnPassToFrame(UINT id)
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->CWnd::OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

void CTimelineView::OnEditInPlace(UINT id)
{
    LONG trackId = 0;
    LONG objectId = 0;
    // Only entry 0 is edited, and only when the selection kind matches the one the command acts
    // on.
    if (m_selection.GetKind() != EditKindOf(id) || !m_selection.GetEntry(0, &trackId, &objectId))
        return;
    CTrackBlock* block = nullptr;
    CTimelinePane* pane = nullptr;
    // The pane is looked up by object id inside its track's block; a missing block or pane leaves
    // the command doing nothing.
    if (m_tracks.FindByTrackId(trackId, &block) && block->FindObject(objectId, &pane) && pane)
        BeginInPlaceEdit(pane);
}

void CTimelineView::OnUpdateRenameLabel(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_selection.GetKind() == kSelectLabelMarker);
}

// The selected tempo points go back to the tempo the analysis found; their tracks are committed
// together, one undo step.
void CTimelineView::OnUseAutomaticTempo()
{
    if (m_selection.GetKind() != kSelectTempoPoint)
        return;
    CItemDataSource editIds(kEditTrackIdsFormat);
    for (int i = 0; i < m_selection.GetEntryCount(); ++i) {
        LONG trackId = 0;
        LONG objectId = 0;
        CTrackBlock* block = nullptr;
        // Entries that cannot be read, or whose track has no block or track item, are skipped.
        if (!m_selection.GetEntry(i, &trackId, &objectId) || !m_tracks.FindByTrackId(trackId, &block) ||
            !block->GetTrack())
            continue;
        ITrackEditItem* track = block->GetTrack();
        ComPtr<ITrackMarker> marker;
        // Enumerates the track's tempo-type markers by index until GetMarker fails or yields none,
        // looking for the one whose id equals the entry's object id.
        for (int n = 0; SUCCEEDED(track->GetMarker(n, kTempoMarkerTypes, marker.put())) && marker; ++n) {
            LONG id = -1;
            if (FAILED(marker->GetId(&id)) || id != objectId)
                continue;
            // Setting the user-adjusted value to 0 is the only change made to the marker.
            marker->SetValue(kMarkerValueUserAdjusted, 0);
            LONG editId = -1;
            // Two tempo points on the same track share one edit copy id, so the Contains check
            // adds it once and the track is committed once.
            if (SUCCEEDED(track->GetEditCopyId(&editId)) && !editIds.Contains(static_cast<DWORD>(editId)))
                editIds.Add(static_cast<DWORD>(editId));
            // Only the first marker with a matching id is reset for each entry.
            break;
        }
    }
    const auto mix = Query<IMixManager>(IID_IMixManager);
    // When no point was reset, nothing is committed; otherwise all collected edit copies go in one
    // CommitTrackEdits call.
    if (mix && editIds.GetCount() > 0)
        mix->CommitTrackEdits(&editIds, TRUE);
}

void CTimelineView::CollectObjectIds(CItemDataSource& ids) const
{
    // Only object ids are collected, with the track ids dropped, so the list can hold objects from
    // several tracks; unreadable entries are skipped and duplicates are not filtered.
    for (int i = 0; i < m_selection.GetEntryCount(); ++i) {
        LONG trackId = 0;
        LONG objectId = 0;
        if (m_selection.GetEntry(i, &trackId, &objectId))
            ids.Add(static_cast<DWORD>(objectId));
    }
}

void CTimelineView::CommitTrackEdit(ITrackEditItem* track)
{
    LONG editId = -1;
    const auto mix = Query<IMixManager>(IID_IMixManager);
    // Returns silently when there is no mix manager, no track, or no edit copy id; the mix manager
    // is asked for before the track is checked.
    if (!mix || !track || FAILED(track->GetEditCopyId(&editId)))
        return;
    CItemDataSource ids(kEditTrackIdsFormat);
    ids.Add(static_cast<DWORD>(editId));
    // A single edit copy is committed, with the same TRUE flag used for the batch commit of tempo
    // points.
    mix->CommitTrackEdits(&ids, TRUE);
}
