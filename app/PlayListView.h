// CPlayListView: the view of the mix as a list of tracks. For now the pane that the document
// template creates, which receives the document's hints; the list control is made with the
// view's own creation, which comes with the playlist view itself (until then it has no window).
#pragma once

#include "app/lists/SortListCtrl.h"
#include "app/lists/TrackColumns.h"
#include "classlib/ui/View.h"

class CBrennockDoc;

class CPlayListView : public CView {
    DECLARE_DYNCREATE(CPlayListView)
public:
    CBrennockDoc* GetDocument() const;
    // The playlist's list (no window until the view creates it); the frame's column commands
    // work on it as on the catalog's.
    CSortListCtrl& GetListCtrl() { return m_wndList; }

protected:
    CPlayListView() = default;
    void OnDraw(CDC* dc) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    CSortListCtrl m_wndList{kTrackColumns, kTrackColumnCount};
};
