// CTimelineView's time range and in-place editor: what the commands and the mouse ask of the range,
// and the editor opened over a pane, whose commit goes to the pane and then to the engine as one
// edit of the pane's track.
#include "app/timeline/TimelineView.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/resource.h"
#include "interfaces/IMixManager.h"
#include "interfaces/ITrackEditItem.h"

#include <commctrl.h>

// The handles go with the range: the hover and a tooltip shown over one of them go too, or the
// tip would stay on screen and come back over the place where the handle was.
void CTimelineView::DropTimeRange()
{
    for (int i = 0; i < 2; ++i) {
        CSelectionHandle& handle = m_selectionRange.GetHandle(i);
        if (m_pHover == &handle)
            ClearHover();
    }
    CString handleText;
    if (m_selectionRange.GetHandle(0).GetActionName(handleText) && handleText == m_toolText)
        HideToolTip();
    m_selectionRange.SetActive(false);
    Invalidate(FALSE);
}

void CTimelineView::HideToolTip()
{
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.SendMessage(TTM_POP);
    ShowToolTip(CRect(), CString());
}

bool CTimelineView::HasCopySource()
{
    const int kind = m_selection.GetKind();
    return kind == kSelectSegment || kind == kSelectEffectClip || HasTimeRange();
}

void CTimelineView::BeginInPlaceEdit(CTimelinePane* pane)
{
    StopFollowing();
    CRect rect;
    CString text;
    if (!pane || !pane->GetEditRect(&rect) || !pane->GetEditText(text))
        return;
    CloseInPlaceEdit();
    m_inPlaceEdit.SetText(text);
    m_inPlaceEdit.SetPane(pane);
    if (!m_inPlaceEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this,
                              IDC_TIMELINE_INPLACE_EDIT)) {
        m_inPlaceEdit.SetPane(nullptr);
        return;
    }
    m_inPlaceEdit.SetFocus();
}

void CTimelineView::CloseInPlaceEdit()
{
    m_inPlaceEdit.CommitAndClose();
}

void CTimelineView::CommitInPlaceEdit(CTimelinePane& pane, const CString& text)
{
    if (!pane.SetEditText(text))
        return;
    ComPtr<ITrackEditItem> owner;
    LONG editId = -1;
    if (!pane.QueryOwner(owner.put()) || !owner || FAILED(owner->GetEditCopyId(&editId)))
        return;
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (!mix)
        return;
    CItemDataSource ids(kEditTrackIdsFormat);
    ids.Add(static_cast<DWORD>(editId));
    mix->CommitTrackEdits(&ids, TRUE);
}
