// ITimelineModes: the two display values of the frame that holds the timeline view, read at every
// use: the axis (1 clock time, 2 musical time) and the ruler's labels on a musical axis (1 clock
// time, 2 measures). The main frame answers it; test frames answer it too. A view in a frame that
// does not answer has no axis and maps nothing.
#pragma once

class ITimelineModes {
public:
    virtual int GetTimelineMode() const = 0;
    virtual int GetDisplayType() const = 0;

protected:
    ~ITimelineModes() = default;
};

inline constexpr int kTimelineClockAxis = 1;
inline constexpr int kTimelineMusicalAxis = 2;
inline constexpr int kRulerClockLabels = 1;
inline constexpr int kRulerMeasureLabels = 2;
