/*
 * Keeps the selection entries, their single shared kind and their distinct tracks in step. Each
 * change to m_entries ends with RebuildTracks, or with Clear emptying both lists. Marking always
 * goes through Mark, which flags the entry's object on its track block, the block itself, or a
 * pane in the effects strip, depending on m_kind. Select chooses between replacing and toggling by
 * key flags. RemarkBlock and RemoveBlock bring the entries in line with a single block.
 */
#include "app/timeline/panes/TimelineSelection.h"

#include <algorithm>

#include "app/timeline/panes/PaneContainer.h"
#include "app/timeline/panes/TrackList.h"
#include "app/timeline/track/TrackBlock.h"

HRESULT STDMETHODCALLTYPE CTimelineSelection::GetAt(int index, DWORD* trackId)
{
    if (!trackId)
        return E_POINTER;
    // Indexes distinct tracks, not entries; on S_FALSE, *trackId is left untouched.
    if (index < 0 || index >= static_cast<int>(m_tracks.size()))
        return S_FALSE;
    *trackId = static_cast<DWORD>(m_tracks[index]);
    return S_OK;
}

void CTimelineSelection::Select(CTimelinePane* pane, UINT keyFlags, CTrackList& tracks, CPaneContainer* effects)
{
    if (!pane || ((keyFlags & kSelectOnlyNew) && pane->IsSelected()))
        return;
    const int kind = pane->GetEditFlags();
    // A pane of another kind replaces the whole selection, even with Ctrl, because entries share
    // one kind. Clear resets m_kind, so it is set again afterwards.
    if (kind != m_kind) {
        Clear(tracks, effects);
        m_kind = kind;
    }
    // A kind-0 pane, the base default, leaves the selection empty.
    if (kind == kSelectNone)
        return;
    const Entry entry{pane->GetOwnerTrackId(), pane->GetObjectId()};
    // Without Ctrl, the earlier entries are unmarked and this pane becomes the only entry; with
    // Ctrl, the click toggles the pane.
    if (!(keyFlags & kSelectCtrl)) {
        Clear(tracks, effects);
        m_kind = kind;
    }
    const int found = FindEntry(entry.trackId, entry.objectId);
    // Only reachable with Ctrl, since otherwise Clear has just emptied the list.
    if (found >= 0) {
        Mark(m_entries[found], false, tracks, effects);
        m_entries.erase(m_entries.begin() + found);
        // An empty set has no kind, so the next Select of any kind starts fresh.
        if (m_entries.empty())
            m_kind = kSelectNone;
    } else {
        m_entries.push_back(entry);
        Mark(entry, true, tracks, effects);
    }
    RebuildTracks();
}

void CTimelineSelection::Clear(CTrackList& tracks, CPaneContainer* effects)
{
    for (const Entry& entry : m_entries)
        Mark(entry, false, tracks, effects);
    m_entries.clear();
    m_tracks.clear();
    m_kind = kSelectNone;
}

void CTimelineSelection::RemarkBlock(CTrackBlock* block)
{
    if (!block)
        return;
    const LONG trackId = block->GetTrackId();
    for (const Entry& entry : m_entries) {
        // Marks are re-applied for entries on this block's track. Effect entries are left to the
        // strip.
        if (entry.trackId != trackId)
            continue;
        if (IsObjectKind(m_kind))
            block->MarkObject(entry.objectId);
        else if (m_kind == kSelectTrack)
            block->SetSelected(true);
    }
}

void CTimelineSelection::RemoveBlock(CTrackBlock* block)
{
    // Only object kinds are dropped here; track selections keep their entries.
    if (!block || !IsObjectKind(m_kind))
        return;
    const LONG trackId = block->GetTrackId();
    // Entries are dropped without being unmarked.
    std::erase_if(m_entries, [trackId](const Entry& entry) { return entry.trackId == trackId; });
    if (m_entries.empty())
        m_kind = kSelectNone;
    RebuildTracks();
}

bool CTimelineSelection::GetEntry(int index, LONG* trackId, LONG* objectId) const
{
    if (index < 0 || index >= GetEntryCount())
        return false;
    if (trackId)
        *trackId = m_entries[index].trackId;
    if (objectId)
        *objectId = m_entries[index].objectId;
    return true;
}

bool CTimelineSelection::IsObjectKind() const
{
    return IsObjectKind(m_kind);
}

bool CTimelineSelection::ContainsTrack(LONG trackId) const
{
    return std::find(m_tracks.begin(), m_tracks.end(), trackId) != m_tracks.end();
}

bool CTimelineSelection::IsObjectKind(int kind)
{
    // Object kinds are the ones marked inside a track block by id. Track selection (1) marks the
    // block itself, and effects (4) live in the strip.
    switch (kind) {
    case kSelectSegment:
    case kSelectEffectClip:
    case kSelectEnvelopeMarker:
    case kSelectLabelMarker:
    case kSelectTempoPoint:
    case kSelectSprocket:
        return true;
    default:
        return false;
    }
}

// Effects of the strip are known by their id alone; everything else by its track and id.
int CTimelineSelection::FindEntry(LONG trackId, LONG objectId) const
{
    for (int i = 0; i < GetEntryCount(); ++i) {
        const Entry& entry = m_entries[i];
        // For effects the track is ignored: effect id 7 on track 1 matches an entry for id 7 on
        // track 2.
        if (entry.objectId == objectId && (m_kind == kSelectEffect || entry.trackId == trackId))
            return i;
    }
    return -1;
}

void CTimelineSelection::Mark(const Entry& entry, bool on, CTrackList& tracks, CPaneContainer* effects) const
{
    if (m_kind == kSelectEffect) {
        if (effects) {
            if (on)
                effects->MarkSelected(entry.objectId);
            else
                effects->UnmarkSelected(entry.objectId);
        }
        return;
    }
    CTrackBlock* block = nullptr;
    // An entry whose track has no block is skipped; RemarkBlock can mark it if such a block
    // appears later.
    if (!tracks.FindByTrackId(entry.trackId, &block))
        return;
    if (IsObjectKind(m_kind)) {
        if (on)
            block->MarkObject(entry.objectId);
        else
            block->UnmarkObject(entry.objectId);
    } else if (m_kind == kSelectTrack) {
        block->SetSelected(on);
    }
}

void CTimelineSelection::RebuildTracks()
{
    m_tracks.clear();
    // Keeps first-appearance order: entries on tracks 5, 3, 5 give 5, 3.
    for (const Entry& entry : m_entries)
        if (!ContainsTrack(entry.trackId))
            m_tracks.push_back(entry.trackId);
}
