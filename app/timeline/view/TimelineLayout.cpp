/*
 * Reserves the right-hand columns (the effects strip, then one or two meters) and the bottom bands
 * (the tempo graph, with the clip lane below it). It then cuts the fixed rectangles out of the
 * client rectangle, and the margins hold the reserved sizes.
 */
#include "app/timeline/view/TimelineLayout.h"

TimelineLayout ComputeTimelineLayout(const TimelineLayoutInput& input)
{
    const CRect& c = input.client;
    const int R = c.right;
    const int B = c.bottom;
    TimelineLayout layout;
    int right = 0;
    if (input.showEffects)
        right += input.stripWidth + 2;
    if (input.showVuMeters)
        right += input.performing ? 2 * kTimelineVuMeterWidth : kTimelineVuMeterWidth;
    const int clipLane = input.clipLane ? kTimelineClipLaneHeight : 0;
    layout.margins = CRect(kTimelineHeaderWidth, kTimelineRulerHeight, right, clipLane + kTimelineTempoGraphHeight);
    layout.ruler = CRect(kTimelineHeaderWidth, c.top, R - right, c.top + kTimelineRulerHeight - 1);
    if (input.showVuMeters) {
        layout.vuMeters[0] = CRect(R - kTimelineVuMeterWidth, c.top, R, B);
        if (input.performing)
            layout.vuMeters[1] = CRect(R - 2 * kTimelineVuMeterWidth, c.top, R - kTimelineVuMeterWidth, B);
    }
    int graphBottom = B;
    if (input.clipLane) {
        // Example: client 800 x 600, strip 60, meters on, not performing, clips present. Then
        // right is 107, the clip lane spans 541..600, the tempo graph spans 500..540 and 0..693,
        // the strip 693..755 and the meter 755..800.
        layout.clipLane = CRect(c.left, B - kTimelineClipLaneHeight + 1, R, B);
        graphBottom = layout.clipLane.top - 1;
    }
    layout.tempoGraph = CRect(c.left, graphBottom - kTimelineTempoGraphHeight, R - right, graphBottom);
    if (input.showEffects)
        layout.effectsStrip = CRect(R - right, c.top, R - right + input.stripWidth + 2, B);
    return layout;
}
