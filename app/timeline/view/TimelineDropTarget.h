// The timeline view as a target of drags: catalog items (their ids) are taken, shown by the view's
// drop line at the time they will go to, and inserted there; anything else is refused. UI thread
// only.
#pragma once

#include "classlib/ole/OleDropTarget.h"

class CTimelineView;

class CTimelineDropTarget : public COleDropTarget {
public:
    explicit CTimelineDropTarget(CTimelineView& view) : m_view(view) {}

    DWORD OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point) override;
    DWORD OnDragOver(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* dataObject, DWORD dropEffect, POINT point) override;

private:
    CTimelineView& m_view;
};
