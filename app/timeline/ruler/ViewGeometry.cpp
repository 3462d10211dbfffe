/*
 * Maps times to pixels and to rectangles for the cursor line and the played part, on the clock or
 * the musical axis as the draw context's display mode selects. Each rectangle function returns an
 * empty rectangle when the mode has nothing to scale by: zero microseconds per pixel on the clock
 * axis, or no beat map or no musical time on the musical axis.
 */
#include "app/timeline/ruler/ViewGeometry.h"

#include <algorithm>

int64_t ClockOffset(const CTimelineDrawContext& geometry, int64_t time)
{
    const auto scale = static_cast<int64_t>(geometry.microsecondsPerPixel);
    // A zero scale gives 0 instead of dividing. Integer division truncates: with leftTime
    // 1,000,000 and 10,000 µs per pixel, time 1,255,000 lies 25 pixels in, not 25.5.
    return scale == 0 ? 0 : (time - geometry.leftTime) / scale;
}

int64_t MusicalOffset(const CTimelineDrawContext& geometry, const CMusicTime& musicTime)
{
    // Only the tick difference from the musical left edge is scaled, so the musical left edge
    // itself is pixel 0.
    return CMusicTime::DivideRounded(geometry.ticksPerPixel,
                                     CMusicTime(musicTime.GetTicks() - geometry.leftMusicTime.GetTicks()));
}

CRect CursorLineRect(const CTimelineDrawContext& geometry, int64_t time, const std::optional<CMusicTime>& musicTime)
{
    int64_t offset = 0;
    if (geometry.timeDisplayMode == kClockTimeMode && geometry.microsecondsPerPixel != 0) {
        // Both ends are inclusive, so a cursor exactly at the right time still gets a line.
        if (time < geometry.leftTime || time > geometry.rightTime)
            return CRect();
        offset = ClockOffset(geometry, time);
    } else if (geometry.timeDisplayMode == kMusicalTimeMode && geometry.hasBeatMap && musicTime) {
        if (CMusicTime::IsGreater(geometry.leftMusicTime, *musicTime) ||
            CMusicTime::IsGreater(*musicTime, geometry.rightMusicTime))
            return CRect();
        offset = MusicalOffset(geometry, *musicTime);
    } else {
        return CRect();
    }
    const int x = static_cast<int>(geometry.content.left + offset);
    // One pixel wide, stopping one pixel above the content's bottom.
    return CRect(x, geometry.content.top, x + 1, geometry.content.bottom - 1);
}

CRect PlayedPartRect(const CTimelineDrawContext& geometry, int64_t time, const std::optional<CMusicTime>& musicTime)
{
    int64_t right = 0;
    if (geometry.timeDisplayMode == kClockTimeMode && geometry.microsecondsPerPixel != 0) {
        if (time < geometry.leftTime)
            return CRect();
        // The added pixel makes the column that holds `time` count as played.
        right = ClockOffset(geometry, time) + geometry.content.left + 1;
    } else if (geometry.timeDisplayMode == kMusicalTimeMode && geometry.hasBeatMap && musicTime) {
        if (CMusicTime::IsGreater(geometry.leftMusicTime, *musicTime))
            return CRect();
        right = MusicalOffset(geometry, *musicTime) + geometry.content.left;
    } else {
        return CRect();
    }
    const CRect& content = geometry.content;
    // No right-hand window check: a time past the window fills to the content's right edge through
    // this clamp.
    return CRect(content.left, content.top, static_cast<int>(std::min<int64_t>(content.right, right)), content.bottom);
}
