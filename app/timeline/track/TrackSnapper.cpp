/*
 * Asks the beat map for a grid time or a grid-aligned length on one track, and keeps the answer
 * only when it lies within a fixed reach of the input. A missing map or a failed call returns the
 * input unchanged.
 */
#include "app/timeline/track/TrackSnapper.h"

namespace {

constexpr LONGLONG kTimeSnapReach = 1000000;
constexpr LONGLONG kDistanceSnapReach = 14999999;

LONGLONG Distance(LONGLONG a, LONGLONG b)
{
    return a > b ? a - b : b - a;
}

}  // namespace

CTrackSnapper::CTrackSnapper(IMasterBeatMap* beatMap, LONG trackId)
    : m_beatMap(ComPtr<IMasterBeatMap>::copy(beatMap)), m_trackId(trackId)
{}

LONGLONG CTrackSnapper::SnapTime(LONGLONG time) const
{
    LONGLONG snapped = time;
    if (!m_beatMap || FAILED(m_beatMap->SnapToTrackGrid(m_trackId, time, &snapped)))
        return time;
    // For example, a time of 5,000,000 snapped to 5,600,000 is 600,000 away, which is under the
    // reach, so 5,600,000 is returned.
    return Distance(snapped, time) < kTimeSnapReach ? snapped : time;
}

LONGLONG CTrackSnapper::SnapDistance(LONGLONG time, LONGLONG reference) const
{
    LONGLONG snapped = time;
    if (!m_beatMap || FAILED(m_beatMap->SnapLengthToTrackGrid(m_trackId, time, reference, &snapped)))
        return time;
    // The reach is inclusive here: a snap 14,999,999 away is taken, and one 15,000,000 away is
    // not.
    return Distance(snapped, time) <= kDistanceSnapReach ? snapped : time;
}
