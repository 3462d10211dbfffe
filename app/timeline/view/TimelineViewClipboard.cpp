// CTimelineView's clipboard commands. With a time range they work on that stretch of the selected
// tracks; else on the selected objects (segments and effect clips are copied; any object kind is
// deleted), or on the effects strip's selected plug-ins (deleted only). The engine puts what it
// copies on the clipboard itself.
#include "app/timeline/TimelineView.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "classlib/ui/CmdUI.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IMixManager.h"

bool CTimelineView::CopySelection()
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (!mix)
        return false;
    if (HasTimeRange()) {
        const CSelectionRangePane& range = GetSelectionRange();
        return SUCCEEDED(mix->CopyTrackRange(&m_selection, range.GetStart(), range.GetEnd()));
    }
    const int kind = m_selection.GetKind();
    if (kind != kSelectSegment && kind != kSelectEffectClip)
        return false;
    CItemDataSource ids(kTrackObjectIdsFormat);
    CollectObjectIds(ids);
    return SUCCEEDED(mix->CopyTrackObjects(&ids));
}

// What was deleted is no longer there to select: the selection empties with it.
void CTimelineView::DeleteSelection()
{
    if (HasTimeRange()) {
        const CSelectionRangePane& range = GetSelectionRange();
        if (const auto mix = Query<IMixManager>(IID_IMixManager))
            mix->DeleteTrackRange(&m_selection, range.GetStart(), range.GetEnd());
        DropTimeRange();
        return;
    }
    if (m_selection.IsObjectKind()) {
        CItemDataSource ids(kTrackObjectIdsFormat);
        CollectObjectIds(ids);
        const auto mix = Query<IMixManager>(IID_IMixManager);
        if (mix && SUCCEEDED(mix->DeleteTrackObjects(&ids)))
            m_selection.Clear(m_tracks, &m_effects.GetContainer());
        return;
    }
    if (m_selection.GetKind() != kSelectEffect)
        return;
    const auto effects = Query<IEfxManager>(IID_IEfxManager);
    if (!effects)
        return;
    CItemDataSource ids(kTrackObjectIdsFormat);
    CollectObjectIds(ids);
    m_selection.Clear(m_tracks, &m_effects.GetContainer());
    for (INT_PTR i = 0; i < ids.GetCount(); ++i)
        effects->RemoveChainPlugIn(static_cast<LONG>(ids.ElementAt(i)));
    RebuildEffectsStrip();
}

// Nothing leaves the mix unless it is safe on the clipboard first.
void CTimelineView::OnCut()
{
    if (CopySelection())
        DeleteSelection();
}

void CTimelineView::OnCopy()
{
    CopySelection();
}

void CTimelineView::OnPaste()
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (!mix || mix->CanPasteTrackObjects() != S_OK)
        return;
    if (SUCCEEDED(mix->PasteTrackObjects(&m_selection, m_editCursor.GetTime())))
        OnEngineUpdate(11, 0);
}

void CTimelineView::OnDelete()
{
    DeleteSelection();
}

void CTimelineView::OnUpdateCopy(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasCopySource());
}

void CTimelineView::OnUpdatePaste(CCmdUI* cmdUI)
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    cmdUI->Enable(mix && mix->CanPasteTrackObjects() == S_OK);
}

void CTimelineView::OnUpdateDelete(CCmdUI* cmdUI)
{
    const int kind = m_selection.GetKind();
    cmdUI->Enable(HasCopySource() || m_selection.IsObjectKind() ||
                  (kind == kSelectEffect && m_selection.GetEntryCount() > 0));
}
