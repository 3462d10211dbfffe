/*
 * Base-class defaults for timeline panes: each virtual operation does nothing, declines, or
 * returns a neutral value, so a subclass overrides only what it handles. SetRect stores the
 * rectangle that GetRect and GetDrawnBox return. GetOwnerTrackId builds on the virtual QueryOwner.
 */
#include "app/timeline/panes/TimelinePane.h"

#include "classlib/com/ComPtr.h"
#include "interfaces/ITrackEditItem.h"

bool CTimelinePane::HitTest(int, int, CTimelinePane**)
{
    return false;
}

void CTimelinePane::SetHover(bool) {}

void CTimelinePane::Draw(CTimelineDrawContext&) {}

CRect CTimelinePane::GetDrawnBox() const
{
    return m_rect;
}

bool CTimelinePane::GetActionName(CString&)
{
    return false;
}

WORD CTimelinePane::GetKind()
{
    return kCursorArrow;
}

int CTimelinePane::OnMouseDown(UINT, int, int)
{
    return 0;
}

void CTimelinePane::OnDragNotify(UINT, int, int) {}

void CTimelinePane::OnDoubleClick(UINT, int, int, CTimelineView*) {}

bool CTimelinePane::QueryOwner(ITrackEditItem**)
{
    return false;
}

void CTimelinePane::SetRect(int left, int top, int right, int bottom)
{
    // Overrides such as the frame's and the strip's call this first, so m_rect is set before
    // children are placed.
    m_rect = CRect(left, top, right, bottom);
}

bool CTimelinePane::HitTestHover(int, int, CTimelinePane**)
{
    return false;
}

bool CTimelinePane::OnContextMenu(int, int, int, int, CTimelineView*, UINT)
{
    return false;
}

int CTimelinePane::GetEditFlags()
{
    return kSelectNone;
}

LONG CTimelinePane::GetObjectId()
{
    return 0;
}

void CTimelinePane::BeginDrag() {}

int CTimelinePane::DragTo(int, int)
{
    return 0;
}

void CTimelinePane::CancelDrag() {}

void CTimelinePane::EndDrag() {}

bool CTimelinePane::GetEditRect(RECT*)
{
    return false;
}

bool CTimelinePane::GetEditText(CString&)
{
    return false;
}

bool CTimelinePane::SetEditText(const CString&)
{
    return false;
}

bool CTimelinePane::RefusesEditText(const CString&, CString&)
{
    return false;
}

LONG CTimelinePane::GetOwnerTrackId()
{
    ComPtr<ITrackEditItem> owner;
    LONG id = -1;
    // A missing owner, a null owner or a failed GetTrackId all yield -1. The ComPtr releases the
    // reference that QueryOwner handed out.
    if (!QueryOwner(owner.put()) || !owner || FAILED(owner->GetTrackId(&id)))
        return -1;
    return id;
}
