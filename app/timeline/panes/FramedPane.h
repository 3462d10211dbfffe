// CFramedPane: one CPaneContainer inside a two-pixel bevel with a 19-pixel band at its top (the
// view's effects strip).
#pragma once

#include "app/timeline/panes/PaneContainer.h"

class CFramedPane : public CTimelinePane {
public:
    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    void SetRect(int left, int top, int right, int bottom) override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;

    CPaneContainer& GetContainer() { return m_inner; }

private:
    CPaneContainer m_inner;
};
