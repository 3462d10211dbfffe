// The playlist view's commands on the selected tracks: each is one call of the mix manager with
// the selection list, and its update rule asks the mix manager too.
#include "app/playlistview/PlayListView.h"

#include "app/document/BrennockDoc.h"
#include "app/dialogs/track/ShowTrackProperties.h"
#include "classlib/ui/CmdUI.h"
#include "interfaces/EngineIids.h"

namespace {

// Only S_OK counts as yes: S_FALSE and every failure code read as no. Each Can, Is and Has query
// of the mix manager in this file is read this way.
BOOL IsYes(HRESULT answer)
{
    return answer == S_OK;
}

}  // namespace

void CPlayListView::OnCut()
{
    // Without the mix manager the cut does nothing. If CopyTracks fails, the selection stays in
    // the mix untouched.
    const ComPtr<IMixManager> mix = Mix();
    // Tracks leave the mix only once they are safe on the clipboard.
    if (!mix || FAILED(mix->CopyTracks(&m_selection)))
        return;
    mix->RemoveTracks(&m_selection);
    // After the removal the selection's ids name tracks that are no longer there, so the selection
    // is cleared and the rows rebuilt.
    ClearSelectionAndRebuild();
}

void CPlayListView::OnCopy()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->CopyTracks(&m_selection);
}

void CPlayListView::OnDelete()
{
    const ComPtr<IMixManager> mix = Mix();
    if (!mix)
        return;
    // Unlike cut, delete leaves the clipboard as it was.
    mix->RemoveTracks(&m_selection);
    ClearSelectionAndRebuild();
}

void CPlayListView::OnUpdateNeedsSelection(CCmdUI* cmdUI)
{
    // Copy and apply-catalog-settings need only a non-empty selection; the mix manager is not
    // asked.
    cmdUI->Enable(m_selection.GetCount() > 0);
}

BOOL CPlayListView::MayReorder()
{
    const ComPtr<IPlayManager> live = PlayManager(IID_IPlayManagerLive);
    // Reordering is refused only while the live play manager answers S_OK to IsPerforming. With no
    // live play manager, reordering is allowed.
    return !live || !IsYes(live->IsPerforming());
}

// Removable when the selection is non-empty and either nothing is performing live or none of the
// selected tracks is active in the live play manager. A single active track blocks the whole
// selection.
BOOL CPlayListView::MayRemoveSelection()
{
    if (m_selection.GetCount() == 0)
        return FALSE;
    const ComPtr<IPlayManager> live = PlayManager(IID_IPlayManagerLive);
    if (!live || !IsYes(live->IsPerforming()))
        return TRUE;
    DWORD trackId = 0;
    // The ids are walked by index until GetAt stops answering S_OK.
    for (int i = 0; m_selection.GetAt(i, &trackId) == S_OK; ++i)
        if (live->IsTrackActive(trackId) == S_OK)
            return FALSE;
    return TRUE;
}

void CPlayListView::OnUpdateRemoveSelection(CCmdUI* cmdUI)
{
    cmdUI->Enable(MayRemoveSelection());
}

void CPlayListView::OnRestoreSavedSettings()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->RestoreSavedTrackSettings(&m_selection);
}

void CPlayListView::OnUpdateRestoreSavedSettings(CCmdUI* cmdUI)
{
    // When the mix manager is missing, this and the other update handlers leave the command's
    // enabled and checked state as it was rather than graying it.
    if (const ComPtr<IMixManager> mix = Mix())
        cmdUI->Enable(IsYes(mix->HasSavedTrackSettings(&m_selection)));
}

void CPlayListView::OnApplyCatalogSettings()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->ApplyCatalogSettings(&m_selection);
}

void CPlayListView::OnInsertPause()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->InsertPauseAfterTrack(&m_selection);
}

void CPlayListView::OnUpdateInsertPause(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix())
        cmdUI->Enable(IsYes(mix->CanInsertPauseAfterTrack(&m_selection)));
}

void CPlayListView::OnCueTrack()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->CueTrack(&m_selection);
}

void CPlayListView::OnUpdateCueTrack(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix())
        cmdUI->Enable(IsYes(mix->CanCueTrack(&m_selection)));
}

void CPlayListView::OnPrimaryTrack()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->MakePrimaryTracks(&m_selection);
}

void CPlayListView::OnUpdatePrimaryTrack(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix()) {
        // Enabled by the selection alone; checked by the mix manager's answer for the selected
        // tracks.
        cmdUI->Enable(m_selection.GetCount() > 0);
        cmdUI->SetCheck(IsYes(mix->HasPrimaryTrack(&m_selection)));
    }
}

void CPlayListView::OnOverlayTrack()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->MakeOverlayTracks(&m_selection);
}

void CPlayListView::OnUpdateOverlayTrack(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix()) {
        cmdUI->Enable(m_selection.GetCount() > 0);
        cmdUI->SetCheck(IsYes(mix->HasOverlayTrack(&m_selection)));
    }
}

void CPlayListView::OnStandardMixing()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->SetStandardMixing(&m_selection);
}

void CPlayListView::OnUpdateStandardMixing(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix()) {
        cmdUI->Enable(IsYes(mix->CanSetStandardMixing(&m_selection)));
        cmdUI->SetCheck(IsYes(mix->IsStandardMixed(&m_selection)));
    }
}

void CPlayListView::OnBeatMixing()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->SetBeatMixing(&m_selection);
}

void CPlayListView::OnUpdateBeatMixing(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix()) {
        cmdUI->Enable(IsYes(mix->CanSetBeatMixing(&m_selection)));
        cmdUI->SetCheck(IsYes(mix->IsBeatMixed(&m_selection)));
    }
}

void CPlayListView::OnSortAscending()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->SortTracksByBpm(TRUE, &m_selection);
}

void CPlayListView::OnSortDescending()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->SortTracksByBpm(FALSE, &m_selection);
}

void CPlayListView::OnUpdateSort(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix())
        cmdUI->Enable(IsYes(mix->CanSortTracks(&m_selection)) && MayReorder());
}

void CPlayListView::OnShuffle()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->ShuffleTracks(&m_selection);
}

void CPlayListView::OnUpdateShuffle(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix())
        cmdUI->Enable(IsYes(mix->CanShuffleTracks(&m_selection)) && MayReorder());
}

void CPlayListView::OnLookUpBeatMaps()
{
    if (const ComPtr<IMixManager> mix = Mix())
        mix->LookUpTrackBeatMaps(&m_selection);
}

void CPlayListView::OnTrackProperties()
{
    CBrennockDoc* doc = GetDocument();
    DWORD trackId = 0;
    // Only the first selected track's properties are shown. With an empty selection GetAt fails
    // and nothing opens.
    if (doc && m_selection.GetAt(0, &trackId) == S_OK)
        ShowTrackProperties(this, doc->GetEngine(), trackId);
}

void CPlayListView::OnUpdateTrackProperties(CCmdUI* cmdUI)
{
    if (const ComPtr<IMixManager> mix = Mix())
        cmdUI->Enable(IsYes(mix->CanEditTrackProperties(&m_selection)));
}
