// ITimelineModes: the two display values of the frame that holds the timeline view, read at every
// use: the axis (kClockTimeMode or kMusicalTimeMode) and the ruler's labels on a musical axis (the
// same two values: clock labels or measures). The main frame answers it; test frames answer it too.
// A view in a frame that does not answer has no axis and maps nothing.
#pragma once

#include "app/timeline/panes/TimelineDrawContext.h"

class ITimelineModes {
public:
    virtual int GetTimelineMode() const = 0;
    virtual int GetDisplayType() const = 0;

protected:
    ~ITimelineModes() = default;
};
