// What every timeline pane draws with: made once per paint by the view and handed to each pane's
// Draw. Times are those of the scrolled content's edges; the content rectangle's left edge is
// where content pixel 0 of the scrolled content lies, the anchor of every time-to-x conversion.
#pragma once

#include <windows.h>

#include "app/timeline/time/MusicTime.h"
#include "classlib/ui/Gdi.h"

class CTimelineView;
class CTimelineSelection;

// Time display (axis) modes of the main frame.
inline constexpr int kClockTimeMode = 1;
inline constexpr int kMusicalTimeMode = 2;

struct CTimelineDrawContext {
    CDC* dc = nullptr;  // the off-screen bitmap's
    CRect clipBox;
    CRect content;          // the client rectangle less the view's margins
    CRect scrolledContent;  // the same size, its left edge at the content's scroll position plus origin
    LONGLONG leftTime = 0;  // mix times of the scrolled content's edges, microseconds
    LONGLONG rightTime = 0;
    DWORD microsecondsPerPixel = 0;
    bool hasBeatMap = false;  // the musical words below are set only then
    CMusicTime ticksPerPixel;
    CMusicTime leftMusicTime;
    CMusicTime rightMusicTime;
    CTimelineView* view = nullptr;
    CTimelineSelection* selection = nullptr;
    bool hasFocus = false;
    int timeDisplayMode = kMusicalTimeMode;  // the main frame's axis mode; 2 without a frame
    int displayType = kMusicalTimeMode;      // the frame's second display value (the ruler's labels)
};
