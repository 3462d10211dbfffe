// CCatalogView: the catalog's view (upper left pane). For now an empty pane: its list control is
// made with the view's own creation, which comes with the catalog view itself; until then the
// list has no window and the top bar no height.
#pragma once

#include "app/lists/SortListCtrl.h"
#include "app/lists/TrackColumns.h"
#include "classlib/ui/View.h"

class CCatalogView : public CView {
    DECLARE_DYNCREATE(CCatalogView)
public:
    // The catalog list (no window until the view creates it); the frame's column commands
    // work on it as on the playlist's.
    CSortListCtrl& GetListCtrl() { return m_wndList; }
    // Height of the bar with the category and search boxes above the list (0 before the first
    // layout); the playlist starts its list at the same height.
    int GetTopBarHeight() const { return m_nTopBarHeight; }

protected:
    CCatalogView() = default;
    void OnDraw(CDC*) override {}

    CSortListCtrl m_wndList{kTrackColumns, kTrackColumnCount};
    int m_nTopBarHeight = 0;
};
