// The tempo graph's vertical axis: the range of tempos it shows, widened by the points in view and
// by the nearest point beyond each edge (so the line toward them stays on the graph), and the
// mapping between a tempo and a y of the graph. Pure arithmetic, used on the user-interface thread.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

// Where a point lies against the visible window of the time axis.
enum class TempoPlace { Before, Within, After };

struct TempoAxisPoint {
    TempoPlace place;
    float tempo;
};

struct TempoAxis {
    float lowest = 0;
    float highest = 0;
};

// The range over the points in list order: the first point after the right edge, the last point
// before the left edge and every point within, 10 BPM of room above and below.
TempoAxis ComputeTempoAxis(const std::vector<TempoAxisPoint>& points);
// The y of a tempo between `top` and `bottom` (the bottom for the lowest tempo and below, the top
// above the highest), truncated.
int TempoToY(float tempo, const TempoAxis& axis, int top, int bottom);
// The tempo at y; none outside `graph` or on an empty range.
std::optional<float> YToTempo(POINT point, const RECT& graph, const TempoAxis& axis);
