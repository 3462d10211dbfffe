/*
 * Converts between client x, content x and clock time for one snapshot of the axis. Both pixel
 * mappings give none outside the content rectangle, whose right edge still counts as inside.
 */
#include "app/timeline/view/TimelineAxis.h"

std::optional<int64_t> TimelineAxis::ContentXOf(int x) const
{
    if (x < contentLeft || x > contentRight)
        return std::nullopt;
    // For example, with left 100, scroll 50 and origin 20, client x 150 is content x 120.
    return int64_t{x} - contentLeft + scrollX + origin;
}

std::optional<int> TimelineAxis::ClientXOf(int64_t contentX) const
{
    const int64_t x = contentX + contentLeft - origin - scrollX;
    if (x < contentLeft || x > contentRight)
        return std::nullopt;
    return static_cast<int>(x);
}

std::optional<int64_t> TimelineAxis::PixelToTime(int x) const
{
    const std::optional<int64_t> contentX = ContentXOf(x);
    if (!contentX)
        return std::nullopt;
    return *contentX * static_cast<int64_t>(microsecondsPerPixel);
}

int64_t TimelineAxis::TimeToContentX(int64_t time) const
{
    // A zero zoom maps every time to 0 rather than dividing by zero. Otherwise the quotient
    // truncates: 1,000,000 at 400,000 per pixel is pixel 2.
    return microsecondsPerPixel == 0 ? 0 : time / static_cast<int64_t>(microsecondsPerPixel);
}
