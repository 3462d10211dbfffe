/*
 * Zoom steps halve or double both words together, and wheel deltas are banked until they make
 * whole steps.
 */
#include "app/timeline/view/TimelineZoom.h"

bool CTimelineZoom::ZoomIn()
{
    if (m_nMicrosecondsPerPixel < 626)
        return false;
    m_nMicrosecondsPerPixel >>= 1;
    m_nTicksPerPixel /= 2;
    return true;
}

bool CTimelineZoom::ZoomOut()
{
    if (m_nMicrosecondsPerPixel > 4999999)
        return false;
    m_nMicrosecondsPerPixel <<= 1;
    m_nTicksPerPixel *= 2;
    return true;
}

int CTimelineZoom::AddWheelDelta(int delta)
{
    const int sum = m_nWheelRemainder + delta;
    // Division truncates toward zero: a kept 100 plus 150 gives 2 steps and leaves 10, while -150
    // gives -1 and leaves -30.
    const int steps = sum / kWheelStep;
    m_nWheelRemainder = static_cast<int16_t>(sum - steps * kWheelStep);
    return steps;
}
