// The timeline's horizontal axis at one moment: where the content starts on screen, how far it is
// scrolled, the origin (the pixel of the first visible track's start, so that content pixel 0 is
// that start) and the zoom. Content x = client x - content left + scroll position + origin. All
// products and sums are 64-bit: at 390 microseconds per pixel a long mix passes 2^31 pixels
// times anything.
#pragma once

#include <cstdint>
#include <optional>

struct TimelineAxis {
    int contentLeft = 0;
    int contentRight = 0;
    int64_t scrollX = 0;
    int64_t origin = 0;
    uint32_t microsecondsPerPixel = 400000;
    int64_t ticksPerPixel = 27648;

    // The content x of a client x inside the content rectangle; none outside.
    std::optional<int64_t> ContentXOf(int x) const;
    // The client x of a content x, when it lies inside the content rectangle.
    std::optional<int> ClientXOf(int64_t contentX) const;

    // Clock axis: time = content x x microseconds per pixel; back, the division truncates.
    std::optional<int64_t> PixelToTime(int x) const;
    // The content pixel of a time, as the origin and the content width count it.
    int64_t TimeToContentX(int64_t time) const;
};
