/*
 * Builds the tempo graph's vertical range from points already placed against the visible window,
 * then maps linearly between tempo and y. ComputeTempoAxis starts from an inverted range so that
 * Widen's max and min both take the first tempo seen; TempoToY and YToTempo only read the padded
 * result.
 */
#include "app/timeline/tempo/TempoAxis.h"

#include <algorithm>

namespace {

// The widest range before any point: the engine's highest tempo as the lowest and its lowest as
// the highest, so the first point sets both.
constexpr float kEmptyLowest = 250.0f;
constexpr float kEmptyHighest = 40.0f;
constexpr float kRoom = 10.0f;

void Widen(TempoAxis& axis, float tempo)
{
    axis.highest = std::max(axis.highest, tempo);
    axis.lowest = std::min(axis.lowest, tempo);
}

}  // namespace

TempoAxis ComputeTempoAxis(const std::vector<TempoAxisPoint>& points)
{
    TempoAxis axis{kEmptyLowest, kEmptyHighest};
    const auto after = std::find_if(points.begin(), points.end(),
                                    [](const TempoAxisPoint& p) { return p.place == TempoPlace::After; });
    if (after != points.end())
        Widen(axis, after->tempo);
    const auto before = std::find_if(points.rbegin(), points.rend(),
                                     [](const TempoAxisPoint& p) { return p.place == TempoPlace::Before; });
    if (before != points.rend())
        Widen(axis, before->tempo);
    for (const TempoAxisPoint& point : points)
        if (point.place == TempoPlace::Within)
            Widen(axis, point.tempo);
    // The room is added even with no points, leaving lowest 240 above highest 50, so TempoToY puts
    // any tempo at the bottom.
    axis.lowest -= kRoom;
    axis.highest += kRoom;
    return axis;
}

int TempoToY(float tempo, const TempoAxis& axis, int top, int bottom)
{
    if (tempo < axis.lowest)
        return bottom;
    if (tempo > axis.highest)
        return top;
    if (bottom == top)
        return bottom;
    // Example: points at 100 and 120 give 90..130; with top 0 and bottom 80, step is 0.5 BPM per
    // pixel and 110 maps to 80 - 20 / 0.5 = 40.
    const float step = (axis.highest - axis.lowest) / static_cast<float>(bottom - top);
    if (step == 0.0f)
        return bottom;
    return static_cast<int>(static_cast<float>(bottom) - (tempo - axis.lowest) / step);
}

std::optional<float> YToTempo(POINT point, const RECT& graph, const TempoAxis& axis)
{
    if (!PtInRect(&graph, point) || axis.highest == axis.lowest)
        return std::nullopt;
    // Inverse of TempoToY: with the same axis and a graph 80 high, y 40 gives 40 / 2 + 90 = 110.
    const float pixelsPerBpm = static_cast<float>(graph.bottom - graph.top) / (axis.highest - axis.lowest);
    if (pixelsPerBpm == 0.0f)
        return std::nullopt;
    return static_cast<float>(graph.bottom - point.y) / pixelsPerBpm + axis.lowest;
}
