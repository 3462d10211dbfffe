// CLabelMarkerPane: a label marker, a vertical line with a box that shows the label's name. It is
// dragged like a sprocket (snapped to the track's grid when snapping is on) and renamed in place.
#pragma once

#include "app/timeline/marker/SprocketPane.h"

class CLabelMarkerPane : public CSprocketPane {
public:
    CLabelMarkerPane(CTrackBlock* block, ITrackMarker* marker);

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    // The line, and the name's box measured; the box itself is drawn by DrawNameBox.
    void Draw(CTimelineDrawContext& context) override;
    // The name in its box, drawn after the segments' captions: a label where a caption runs
    // must read whole, not under the caption's backing.
    void DrawNameBox(CTimelineDrawContext& context);
    bool GetActionName(CString& text) override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;
    // The line and the name's box.
    bool KeepsOverSegmentEdge(int x, int y) const override;
    bool OnContextMenu(int screenX, int screenY, int x, int y, CTimelineView* view, UINT flags) override;
    int GetEditFlags() override;
    bool GetEditRect(RECT* rect) override;
    bool GetEditText(CString& text) override;
    bool SetEditText(const CString& text) override;

    const CRect& GetLabelBox() const { return m_box; }
    CString GetLabel() const;

protected:
    LONGLONG TimeOfX(int x) override;
    bool SnapsWhileDragging() override;

private:
    CRect m_box;
};
