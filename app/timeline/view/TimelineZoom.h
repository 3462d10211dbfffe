// CTimelineZoom: the timeline's two zoom words, microseconds per pixel on the clock axis and ticks
// per pixel on the musical axis, moved in step by halving and doubling; and the wheel's remainder,
// so that small wheel deltas add up to whole zoom steps. Pure arithmetic, no window.
#pragma once

#include <cstdint>

class CTimelineZoom {
public:
    static constexpr uint32_t kDefaultMicrosecondsPerPixel = 400000;
    static constexpr int64_t kDefaultTicksPerPixel = 27648;  // one beat
    static constexpr int kWheelStep = 120;

    uint32_t GetMicrosecondsPerPixel() const { return m_nMicrosecondsPerPixel; }
    int64_t GetTicksPerPixel() const { return m_nTicksPerPixel; }

    // Halves both words; false (nothing changes) below 626 microseconds per pixel, so 390 is the
    // finest zoom.
    bool ZoomIn();
    // Doubles both words; false above 4999999, so 6400000 is the coarsest zoom.
    bool ZoomOut();
    // Adds a wheel delta; the result is the number of zoom steps the sum has completed (positive
    // in, negative out, truncated toward zero), the rest is kept for the next delta.
    int AddWheelDelta(int delta);

private:
    uint32_t m_nMicrosecondsPerPixel = kDefaultMicrosecondsPerPixel;
    int64_t m_nTicksPerPixel = kDefaultTicksPerPixel;
    int16_t m_nWheelRemainder = 0;
};
