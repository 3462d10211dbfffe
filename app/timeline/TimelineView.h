// CTimelineView: the mix's timeline (lower left pane). For now an empty pane; the lanes, the play
// cursor and the editing come with the timeline itself.
#pragma once

#include "classlib/ui/View.h"

class CTimelineView : public CView {
    DECLARE_DYNCREATE(CTimelineView)
protected:
    CTimelineView() = default;
    void OnDraw(CDC*) override {}
};
