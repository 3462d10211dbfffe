#include "app/timeline/ruler/ViewGeometry.h"

#include <algorithm>

int64_t DivideTicksRounded(int64_t ticks, int64_t ticksPerPixel)
{
    if (ticksPerPixel == 0)
        return 0;
    const int64_t half = ticks < 0 ? ticksPerPixel / -2 : ticksPerPixel / 2;
    return (ticks + half) / ticksPerPixel;
}

int64_t TimelineViewGeometry::ClockOffset(int64_t time) const
{
    return microsecondsPerPixel == 0 ? 0 : (time - leftTime) / static_cast<int64_t>(microsecondsPerPixel);
}

int64_t TimelineViewGeometry::MusicalOffset(int64_t ticks) const
{
    return DivideTicksRounded(ticks - leftTicks, ticksPerPixel);
}

CRect TimelineViewGeometry::CursorLine(int64_t time, std::optional<int64_t> ticks) const
{
    int64_t offset = 0;
    if (axisMode == 1 && microsecondsPerPixel != 0) {
        const int64_t scale = microsecondsPerPixel;
        if (time < scrolledLeft * scale || time > scrolledRight * scale)
            return CRect();
        offset = (time - scrolledLeft * scale) / scale;
    } else if (axisMode == 2 && ticks && hasMusicalTimes) {
        if (*ticks < leftTicks || *ticks > rightTicks)
            return CRect();
        offset = MusicalOffset(*ticks);
    } else {
        return CRect();
    }
    const int x = static_cast<int>(content.left + offset);
    return CRect(x, content.top, x + 1, content.bottom - 1);
}

CRect TimelineViewGeometry::PlayedPart(int64_t time, std::optional<int64_t> ticks) const
{
    int64_t right = 0;
    if (axisMode == 1 && microsecondsPerPixel != 0) {
        if (time < leftTime)
            return CRect();
        right = ClockOffset(time) + content.left + 1;
    } else if (axisMode == 2 && ticks && hasMusicalTimes) {
        if (*ticks < leftTicks)
            return CRect();
        right = MusicalOffset(*ticks) + content.left;
    } else {
        return CRect();
    }
    return CRect(content.left, content.top, static_cast<int>(std::min<int64_t>(content.right, right)), content.bottom);
}
