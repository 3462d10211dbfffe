// What the track block asks of the panes it holds beyond CTimelinePane: a segment lays itself out
// for the paint before the block measures the segments' extent, the header redraws the remaining
// time on the view's timer, and the measure grids (ranges among them) hear of a segment drag so
// that a range can follow a moved segment. The segment, header and measure-grid panes derive from
// these.
#pragma once

#include "app/timeline/panes/TimelinePane.h"

class CWnd;

class CTrackSegmentBase : public CTimelinePane {
public:
    // Sets the pane's rectangle for this paint; an empty one when the segment is out of view.
    virtual void LayOut(const CTimelineDrawContext& context) = 0;
    // The hit test of the handles on the segment's edges alone (crop and length); none by default.
    virtual bool HitTestEdgeHandles(int /*x*/, int /*y*/, CTimelinePane** /*pane*/) { return false; }
    // The segment's mix start and end as they stand now (a drag writes them at each step).
    virtual bool ReadMixSpan(LONGLONG* /*start*/, LONGLONG* /*end*/) const { return false; }
    // A drag of the segment is under way; `moved` says it moves the segment whole.
    virtual bool IsDragged(bool* /*moved*/) const { return false; }
    // The caption's text, drawn after the track's markers.
    virtual void DrawCaptionText(CTimelineDrawContext& /*context*/) {}
};

class CTrackHeaderBase : public CTimelinePane {
public:
    // Draws the remaining time again straight into the view window when its seconds changed.
    virtual void RefreshRemaining(CWnd* view) = 0;
};

class CMeasureGridBase : public CTimelinePane {
public:
    // A segment drag captured the segment's values.
    virtual void OnObjectsCaptured() {}
    // A segment drag moved the segment that lay from `start` to `end` (mix times before the move)
    // by `delta` microseconds of track time.
    virtual void OnObjectsMoved(LONGLONG /*delta*/, LONGLONG /*start*/, LONGLONG /*end*/) {}
};
