// CTimelineView's mouse: a press selects the pane under it, starts a time range or prepares a
// drag; a move past the threshold sweeps the range or drags the pressed panes, the engine's edit
// copies following each step; the release commits a drag as one edit of the dragged tracks, or
// after a click moves the edit cursor. The view holds the mouse from the press to the release, so a
// release outside it ends the press as one inside does (a drag commits what its panes showed at the
// last step, a sweep keeps its range); Escape or a capture taken away cancels: the rows are rebuilt
// from the engine and nothing is committed.
#include "app/timeline/TimelineView.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/header/BitmapButtonPane.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/ITrackEditItem.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A move counts as a drag when it leaves the press by more than this in x or y.
constexpr int kDragThreshold = 6;

void InvalidatePane(CWnd& view, CTimelinePane* pane)
{
    if (pane && !pane->GetRect().IsRectEmpty())
        ::InvalidateRect(view.GetSafeHwnd(), pane->GetRect(), FALSE);
}

// Adds the pane owner's edit copy id (and its track id) to the lists once each.
void CollectOwner(CTimelinePane& pane, CItemDataSource& editIds, CItemDataSource* trackIds)
{
    ComPtr<ITrackEditItem> owner;
    LONG editId = -1;
    if (!pane.QueryOwner(owner.put()) || !owner || FAILED(owner->GetEditCopyId(&editId)))
        return;
    if (editIds.Contains(static_cast<DWORD>(editId)))
        return;
    editIds.Add(static_cast<DWORD>(editId));
    if (trackIds)
        trackIds->Add(static_cast<DWORD>(pane.GetOwnerTrackId()));
}

}  // namespace

bool CTimelineView::IsPastDragThreshold(int x, int y) const
{
    return std::abs(x - m_dragAnchor.x) > kDragThreshold || std::abs(y - m_dragAnchor.y) > kDragThreshold;
}

void CTimelineView::ClearDragList()
{
    std::vector<CTimelinePane*> panes;
    panes.swap(m_dragPanes);
    for (CTimelinePane* pane : panes)
        pane->CancelDrag();
}

void CTimelineView::ClearHover()
{
    if (!m_pHover)
        return;
    m_pHover->SetHover(false);
    InvalidatePane(*this, m_pHover);
    m_pHover = nullptr;
}

std::optional<int64_t> CTimelineView::SnappedTimeAt(int x, int y)
{
    CTrackBlock* block = nullptr;
    if (GetTimelineMode() == kClockTimeMode) {
        const std::optional<int64_t> time = PixelToTime(x);
        if (time && m_tracks.HitTest(x, y, &block) && block->IsSnapEnabled())
            return block->SnapTrackTime(*time);
        return time;
    }
    std::optional<CMusicTime> music = PixelToMusicTime(x);
    const auto beats = Query<IMasterBeatMap>(IID_IMasterBeatMap);
    if (!music || !beats)
        return std::nullopt;
    if (beats->IsSnapEnabled() == S_OK && FAILED(beats->GetSnapPositionUnit(&*music)))
        return std::nullopt;
    LONGLONG time = 0;
    if (FAILED(beats->MusicTimeToTime(&*music, &time)))
        return std::nullopt;
    return time;
}

LRESULT CTimelineView::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    CloseInPlaceEdit();
    SetFocus();
    const UINT keyFlags = static_cast<UINT>(wParam);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    m_dragAnchor = POINT{x, y};
    // The rows' panes are laid out by the paint: rows built anew since the last one are painted first,
    // or the press would find only their blocks.
    UpdateWindow();
    // One pointer makes one press: one still pending (its release lost with a capture taken away)
    // ends with this one.
    CBitmapButtonPane::EndPress();
    // Every move and the release reach the view until the button goes up, wherever the pointer is.
    ::SetCapture(m_hWnd);
    CTimelinePane* pane = HitTestPane(x, y);
    InvalidatePane(*this, pane);
    const int action = pane->OnMouseDown(keyFlags, x, y);
    if (action == 1 || action == 2 || action == 3)
        m_selection.Select(pane, keyFlags, m_tracks, &m_effects.GetContainer());
    if (action == 2 || action == 3) {
        DropTimeRange();
        if (const std::optional<int64_t> time = SnappedTimeAt(x, y))
            m_selectionRange.Begin(*time);
        m_nDragState = kRangeMayStart;
    }
    if (action == 4) {
        m_bAutoScroll = false;
        StopFollowing();
        Invalidate(FALSE);
    }
    if (action == 1 || action == 3 || action == 4) {
        ClearDragList();
        m_dragPanes.push_back(pane);
        m_nDragState = action == 1 ? kObjectPressed : kObjectOrRangePressed;
    }
    return 0;
}

LRESULT CTimelineView::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    const UINT keyFlags = static_cast<UINT>(wParam);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    CTimelinePane* pane = HitTestPane(x, y);
    // A header button pressed here whose left button went up outside the view: no command, and the
    // button is drawn unpressed.
    if (!(keyFlags & MK_LBUTTON) && CBitmapButtonPane::EndPress())
        Invalidate(FALSE);
    if (m_nDragState == kIdle && pane != m_pHover) {
        ClearHover();
        m_pHover = pane;
        m_pHover->SetHover(true);
        InvalidatePane(*this, m_pHover);
    }
    SetCursorKind(m_nDragState == kDragging && !m_dragPanes.empty() ? m_dragPanes.front()->GetKind() : pane->GetKind());
    // A pane that tells nothing has no tip: the last one shown would be read as its own.
    if (m_nDragState != kDragging) {
        CString text;
        if (pane->GetActionName(text))
            ShowToolTip(pane->GetRect(), text);
        else if (!m_toolText.IsEmpty())
            HideToolTip();
    }
    if (m_nDragState == kDragging && !(keyFlags & (MK_LBUTTON | MK_RBUTTON))) {
        // The button went up where the view did not hear it: the drag is cancelled.
        CancelMouseDrag();
        return 0;
    }
    if (m_nDragState == kRangeMayStart && IsPastDragThreshold(x, y))
        m_nDragState = kRangeSweeping;
    if (m_nDragState == kRangeSweeping) {
        m_selectionRange.Extend(m_selectionRange.XToTime(x, y, m_selectionRange.GetAnchor()));
        m_selectionRange.SetActive(true);
        Invalidate(FALSE);
        return 0;
    }
    if ((m_nDragState == kObjectPressed || m_nDragState == kObjectOrRangePressed) && IsPastDragThreshold(x, y)) {
        m_nDragState = kDragging;
        for (CTimelinePane* dragged : m_dragPanes)
            dragged->BeginDrag();
    }
    if (m_nDragState == kDragging)
        DragStep(x, y);
    return 0;
}

void CTimelineView::DragStep(int x, int y)
{
    CItemDataSource editIds(kEditTrackIdsFormat);
    CItemDataSource trackIds(kTrackIdsFormat);
    for (CTimelinePane* pane : m_dragPanes)
        if (pane->DragTo(x, y) == 1)
            CollectOwner(*pane, editIds, &trackIds);
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (editIds.GetCount() > 0 && mix) {
        mix->ResetTransitions(&editIds);
        // Each changed block lays its panes out again at the paint of its row.
        for (INT_PTR i = 0; i < trackIds.GetCount(); ++i) {
            CTrackBlock* block = nullptr;
            if (m_tracks.FindByTrackId(static_cast<LONG>(trackIds.ElementAt(i)), &block))
                InvalidatePane(*this, block);
        }
    } else {
        Invalidate(FALSE);
    }
    CString text;
    if (!m_dragPanes.empty() && m_dragPanes.front()->GetActionName(text)) {
        CRect client;
        GetClientRect(&client);
        ShowToolTip(client, text);
    }
}

LRESULT CTimelineView::OnLButtonUp(WPARAM wParam, LPARAM lParam)
{
    const UINT keyFlags = static_cast<UINT>(wParam);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    HitTestPane(x, y)->OnDragNotify(keyFlags, x, y);
    CBitmapButtonPane::EndPress();
    // A press that never became a drag is a click: it changed nothing that needs committing.
    const bool dragged = m_nDragState == kDragging;
    if (m_nDragState == kRangeMayStart || m_nDragState == kObjectOrRangePressed) {
        DropTimeRange();
        if (const std::optional<int64_t> time = SnappedTimeAt(x, y)) {
            m_editCursor.SetTime(*time, MakeDrawContext(nullptr, CRect()), this);
            m_selectionRange.Begin(*time);
            if (const auto play = Query<IPlayManager>(IID_IPlayManager))
                play->SetCursorPosition(*time, FALSE);
            StopFollowing();
        }
    }
    if (!dragged)
        ClearDragList();
    CItemDataSource editIds(kEditTrackIdsFormat);
    std::vector<CTimelinePane*> panes;
    panes.swap(m_dragPanes);
    for (CTimelinePane* pane : panes) {
        pane->EndDrag();
        CollectOwner(*pane, editIds, nullptr);
    }
    m_nDragState = kIdle;
    // The drag's tip covered the whole view with the last step's text.
    m_bToolTipStale = true;
    // Idle first: the release of the capture is no loss of it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (editIds.GetCount() > 0)
        if (const auto mix = Query<IMixManager>(IID_IMixManager))
            mix->CommitTrackEdits(&editIds, TRUE);
    Invalidate(FALSE);
    return 0;
}

void CTimelineView::CancelMouseDrag()
{
    const DragState state = m_nDragState;
    if (state == kIdle)
        return;
    m_nDragState = kIdle;
    m_bToolTipStale = true;
    ClearDragList();
    CBitmapButtonPane::EndPress();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (state == kRangeSweeping)
        DropTimeRange();
    // The dragged tracks' edit copies hold the steps: their rows are made again from the mix.
    if (state == kDragging)
        RebuildTracks(false);
    Invalidate(FALSE);
}

LRESULT CTimelineView::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    if (reinterpret_cast<HWND>(lParam) != m_hWnd)
        CancelMouseDrag();
    return 0;
}

LRESULT CTimelineView::OnKillFocus(WPARAM, LPARAM)
{
    Invalidate(FALSE);
    return Default();
}

void CTimelineView::ShowToolTip(const CRect& rect, const CString& text)
{
    if (!m_toolTip.GetSafeHwnd() || (EqualRect(rect, m_toolRect) && text == m_toolText))
        return;
    m_toolRect = rect;
    m_toolText = text;
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = m_hWnd;
    info.uId = kToolId;
    info.rect = rect;
    m_toolTip.SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
    info.lpszText = const_cast<wchar_t*>(text.GetString());
    m_toolTip.SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CTimelineView::RefreshToolTip()
{
    m_bToolTipStale = false;
    if (m_nDragState != kIdle)
        return;
    POINT at{};
    CRect client;
    GetClientRect(&client);
    CString text;
    CTimelinePane* pane = nullptr;
    if (::GetCursorPos(&at) && ::ScreenToClient(m_hWnd, &at) && ::PtInRect(&client, at))
        pane = HitTestPane(at.x, at.y);
    if (pane && pane->GetActionName(text))
        ShowToolTip(pane->GetRect(), text);
    else if (!m_toolText.IsEmpty())
        HideToolTip();
}
