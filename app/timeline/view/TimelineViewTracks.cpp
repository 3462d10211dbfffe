// CTimelineView's track blocks, kept in step with the engine's mix: a block stays while its
// track's edit copy is unchanged, a changed track gets a new block over a fresh edit copy, and the
// selection is marked again in every new block. The effects strip's cells are made anew with them.
#include "app/timeline/TimelineView.h"

#include "app/document/BrennockDoc.h"
#include "app/timeline/track/TrackBlock.h"
#include "app/timeline/view/EffectCellPane.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IVideoMontage.h"

void CTimelineView::RemoveBlock(CTrackBlock* block)
{
    m_selection.RemoveBlock(block);
    DiscardBlock(block);
}

void CTimelineView::DiscardBlock(CTrackBlock* block)
{
    m_tempoGraph.RemoveBlock(block);
    if (const auto mix = Query<IMixManager>(IID_IMixManager))
        mix->EndTrackEdit(block->GetTrack());
    m_tracks.Remove(block);
}

std::unique_ptr<CTrackBlock> CTimelineView::MakeBlock(DWORD trackId)
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    ComPtr<ITrackEditItem> copy;
    if (!mix || FAILED(mix->BeginTrackEdit(trackId, copy.put())) || !copy)
        return nullptr;
    CString title;
    BOOL altDisplay = FALSE;
    if (auto* doc = dynamic_cast<CBrennockDoc*>(GetDocument())) {
        LONG catalogItem = -1;
        if (SUCCEEDED(copy->GetCatalogItemId(&catalogItem)))
            doc->FormatCatalogItemTitle(static_cast<DWORD>(catalogItem), &title);
        altDisplay = doc->IsAltDisplay();
    }
    return std::make_unique<CTrackBlock>(copy.get(), title, altDisplay);
}

void CTimelineView::RebuildTracks(bool full)
{
    // The hover, an open edit and the drag list may name panes that go with their blocks; the tip
    // may tell what they said before.
    ClearHover();
    CloseInPlaceEdit();
    ClearDragList();
    m_bToolTipStale = true;
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (!mix)
        return;
    bool changed = false;
    for (int i = m_tracks.GetCount() - 1; i >= 0; --i) {
        CTrackBlock* block = nullptr;
        if (m_tracks.GetAt(i, &block) &&
            (full || mix->ContainsTrackId(static_cast<DWORD>(block->GetTrackId())) != S_OK)) {
            RemoveBlock(block);
            changed = true;
        }
    }
    DWORD trackId = 0;
    for (int i = 0; mix->GetTrackIdAt(i, &trackId) == S_OK; ++i) {
        CTrackBlock* old = nullptr;
        if (m_tracks.FindByTrackId(static_cast<LONG>(trackId), &old)) {
            LONG editId = -1;
            // A copy the engine cannot compare counts as changed: the new block shows the mix as it is.
            if (SUCCEEDED(old->GetTrack()->GetEditCopyId(&editId)) &&
                mix->IsEditCopyUnchanged(static_cast<DWORD>(editId), i) == S_OK)
                continue;
        }
        std::unique_ptr<CTrackBlock> block = MakeBlock(trackId);
        if (!block)
            continue;
        CTrackBlock* fresh = block.get();
        m_tracks.Append(std::move(block));
        m_selection.RemarkBlock(fresh);
        if (old)
            DiscardBlock(old);
        changed = true;
    }
    for (int j = 0; mix->GetTrackIdAt(j, &trackId) == S_OK; ++j)
        changed = m_tracks.MoveTo(static_cast<LONG>(trackId), j) || changed;
    if (changed)
        m_tempoGraph.Rebuild(m_tracks);
    // The clip lane follows the video montage at every rebuild (the layout that follows gives it
    // its room, or none without clips).
    if (const auto montage = Query<IVideoMontage>(IID_IVideoMontage)) {
        m_clipLane.Rebuild(montage.get());
        Invalidate(FALSE);
    }
    RebuildEffectsStrip();
    if (changed)
        Invalidate(FALSE);
}

void CTimelineView::RebuildEffectsStrip()
{
    CPaneContainer& strip = m_effects.GetContainer();
    strip.RemoveAllChildren();
    if (const auto effects = Query<IEfxManager>(IID_IEfxManager)) {
        for (int position = 0;; ++position) {
            UniqueBstr name;
            LONG id = -1;
            if (effects->GetChainPlugIn(position, name.put(), &id) != S_OK)
                break;
            strip.AddChild(std::make_unique<CEffectCellPane>(id, CString(name.get() ? name.get() : L"")));
        }
    }
    for (int i = 0; i < m_selection.GetEntryCount(); ++i) {
        LONG trackId = 0;
        LONG objectId = 0;
        if (m_selection.GetKind() == kSelectEffect && m_selection.GetEntry(i, &trackId, &objectId))
            strip.MarkSelected(objectId);
    }
    RecalcLayout();
}
