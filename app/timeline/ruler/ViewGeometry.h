// The view geometry the ruler, the cursor lines and the live-position pane copy from the draw
// context at each paint, and the pixel arithmetic they share: where a time or a musical time
// (ticks) lies in the content, on the clock axis (mode 1) or the musical axis (mode 2).
#pragma once

#include "classlib/ui/Gdi.h"

#include <cstdint>
#include <optional>

struct TimelineViewGeometry {
    CRect content;
    // Content x of the content rectangle's left and right edges (scroll position plus origin).
    int64_t scrolledLeft = 0;
    int64_t scrolledRight = 0;
    int64_t leftTime = 0;
    int64_t rightTime = 0;
    uint32_t microsecondsPerPixel = 0;
    int64_t ticksPerPixel = 0;
    int64_t leftTicks = 0;
    int64_t rightTicks = 0;
    bool hasMusicalTimes = false;
    int axisMode = 0;
    int labelMode = 0;

    // Offset in pixels from the content's left edge: clock (t - left time) / scale, musical the
    // rounded division of the ticks past the musical left.
    int64_t ClockOffset(int64_t time) const;
    int64_t MusicalOffset(int64_t ticks) const;
    // The one-pixel line of a cursor at that time (ticks: its musical time, when known); empty
    // outside the scrolled window or without a musical time in mode 2.
    CRect CursorLine(int64_t time, std::optional<int64_t> ticks) const;
    // The played part of the tracks: from the content's left edge to the time; empty before the
    // window's left edge.
    CRect PlayedPart(int64_t time, std::optional<int64_t> ticks) const;
};

// Ticks divided by ticks per pixel, rounded to the nearest with halves away from zero; 0 for a
// divisor of 0.
int64_t DivideTicksRounded(int64_t ticks, int64_t ticksPerPixel);
