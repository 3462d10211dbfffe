/*
 * Hit tests a handle against its own rectangle and hands owner, object id and drag end to its
 * segment pane, so a handle acts as that segment.
 */
#include "app/timeline/segment/SegmentHandles.h"
#include "app/timeline/segment/SegmentPane.h"

bool CSegmentHandle::HitTest(int x, int y, CTimelinePane** pane)
{
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

bool CSegmentHandle::QueryOwner(ITrackEditItem** owner)
{
    return m_segment->QueryOwner(owner);
}

int CSegmentHandle::GetEditFlags()
{
    return kSelectSegment;
}

LONG CSegmentHandle::GetObjectId()
{
    return m_segment->GetObjectId();
}

void CSegmentHandle::EndDrag()
{
    m_segment->EndDrag();
}
