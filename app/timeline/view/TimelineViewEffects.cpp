// CTimelineView's Properties (by what is selected: a plug-in of the effects strip, an effect clip,
// else the first selected track) and its effect clips, added over the time range or over each
// selected track's whole length with the plug-in the user picks.
#include "app/timeline/TimelineView.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/dialogs/effects/AddEffectPluginDlg.h"
#include "app/dialogs/effects/EffectDialogIds.h"
#include "app/dialogs/effects/ShowEffectPages.h"
#include "app/dialogs/track/ShowTrackProperties.h"
#include "app/resource.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IMixManager.h"

namespace {

// Shows the pages of the chain's plug-in `id`; OK keeps what the pages set, Cancel restores the
// chain. True when OK ended it.
bool ShowChainPlugInPages(CWnd* parent, IEfxManager& chain, LONG id)
{
    ComPtr<IUnknown> plugIn;
    if (FAILED(chain.GetChainPlugInObject(id, plugIn.put())) || !plugIn)
        return false;
    const int result = ShowPlugInPropertyPages(parent, plugIn.get());
    if (result == IDOK)
        chain.CommitChainSettings();
    else if (result == IDCANCEL)
        chain.RevertChainSettings();
    return result == IDOK;
}

}  // namespace

void CTimelineView::OnProperties()
{
    LONG trackId = 0;
    LONG objectId = 0;
    if (!m_selection.GetEntry(0, &trackId, &objectId))
        return;
    if (m_selection.GetKind() == kSelectEffect) {
        if (const auto effects = Query<IEfxManager>(IID_IEfxManager))
            ShowChainPlugInPages(this, *effects.get(), objectId);
        return;
    }
    if (m_selection.GetKind() == kSelectEffectClip) {
        CTrackBlock* block = nullptr;
        ComPtr<IUnknown> clip;
        ComPtr<IEfxManager> chain;
        UniqueBstr name;
        LONG plugInId = -1;
        if (!m_tracks.FindByTrackId(trackId, &block) || !block->GetTrack() ||
            FAILED(block->GetTrack()->GetObjectById(objectId, clip.put())) || !clip ||
            FAILED(clip.query(IID_IEfxManager, chain)) || !chain ||
            FAILED(chain->GetChainPlugIn(0, name.put(), &plugInId)))
            return;
        if (ShowChainPlugInPages(this, *chain.get(), plugInId))
            CommitTrackEdit(block->GetTrack());
        return;
    }
    DWORD first = 0;
    if (m_selection.GetAt(0, &first) == S_OK)
        ShowTrackProperties(this, m_pEngine.get(), first);
}

// A plug-in of the strip belongs to no track: its pages are there whatever the tracks allow.
void CTimelineView::OnUpdateProperties(CCmdUI* cmdUI)
{
    if (m_selection.GetKind() == kSelectEffect) {
        cmdUI->Enable(m_selection.GetEntryCount() > 0);
        return;
    }
    cmdUI->Enable(AskMix(&IMixManager::CanEditTrackProperties));
}

void CTimelineView::OnAddEffectClip(UINT id)
{
    const auto effects = Query<IEfxManager>(IID_IEfxManager);
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (!effects || !mix)
        return;
    const bool overRange = HasTimeRange();
    if (id == ID_TIMELINE_ADD_EFFECT_CLIP && !overRange)
        return;
    CAddEffectPluginDlg dialog(effects.get(), this);
    if (dialog.DoModal() != IDOK)
        return;
    const int plugIn = dialog.GetChosenIndex();
    if (overRange) {
        const CSelectionRangePane& range = GetSelectionRange();
        const HRESULT hr = mix->AddEffectClipToTracks(&m_selection, plugIn, range.GetStart(), range.GetEnd());
        DropTimeRange();
        if (FAILED(hr))
            AfxMessageBox(IDS_PLUGIN_LOAD_FAILED, MB_ICONEXCLAMATION);
        return;
    }
    // Over each selected track's whole length; a track whose clip cannot be made is left as it was,
    // and the user is told once.
    bool failed = false;
    DWORD trackId = 0;
    for (int i = 0; m_selection.GetAt(i, &trackId) == S_OK; ++i) {
        CTrackBlock* block = nullptr;
        if (!m_tracks.FindByTrackId(static_cast<LONG>(trackId), &block))
            continue;
        CItemDataSource track(kTrackIdsFormat);
        track.Add(trackId);
        if (FAILED(mix->AddEffectClipToTracks(&track, plugIn, block->GetStartTime(), block->GetEndTime())))
            failed = true;
    }
    if (failed)
        AfxMessageBox(IDS_PLUGIN_LOAD_FAILED, MB_ICONEXCLAMATION);
}
