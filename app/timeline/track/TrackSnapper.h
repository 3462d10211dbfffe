// CTrackSnapper: snaps a dragged time to the track's own beat grid. A snapped time is taken only
// near the dragged one (a time within a second, a distance within 15 seconds), so that a grid far
// from the mouse never makes a pane jump.
#pragma once

#include <windows.h>

#include "classlib/com/ComPtr.h"
#include "interfaces/IMasterBeatMap.h"

class CTrackSnapper {
public:
    CTrackSnapper(IMasterBeatMap* beatMap, LONG trackId);

    // The time on the track's grid, or the time itself when the grid is a second or more away.
    LONGLONG SnapTime(LONGLONG time) const;
    // The time whose distance from `reference` is a whole number of the track's snap-duration
    // units, or the time itself when that lies 15 seconds or more away.
    LONGLONG SnapDistance(LONGLONG time, LONGLONG reference) const;

private:
    ComPtr<IMasterBeatMap> m_beatMap;
    LONG m_trackId;
};
