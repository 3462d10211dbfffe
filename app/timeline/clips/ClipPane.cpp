/*
 * Places one montage clip in the lane. Its mix-time start and end are read at construction, and
 * its musical times at the first Place on the musical axis. Each Place turns the visible part of
 * either span into pixel columns from the content's left edge.
 */
#include "app/timeline/clips/ClipPane.h"

#include "app/timeline/ruler/BeatMapConversions.h"

#include <algorithm>

CClipPane::CClipPane(IVideoTimelineClip* clip) : m_clip(ComPtr<IVideoTimelineClip>::copy(clip))
{
    if (!m_clip || FAILED(m_clip->GetTimes(&m_start, &m_end))) {
        m_start = 0;
        m_end = 0;
    }
}

LONG CClipPane::GetCatalogItemId() const
{
    LONG id = -1;
    if (!m_clip || FAILED(m_clip->GetCatalogItemId(&id)))
        return -1;
    return id;
}

void CClipPane::ComputeMusicTimes(IBrennock* engine)
{
    m_musicStart = TimeToMusicTime(engine, m_start).value_or(CMusicTime());
    m_musicEnd = TimeToMusicTime(engine, m_end).value_or(CMusicTime());
    // The flag is set even when a conversion fails and the default CMusicTime is kept, so the
    // engine is asked only once per pane.
    m_musicComputed = 1;
}

bool CClipPane::Place(const CRect& lane, const CTimelineDrawContext& context, IBrennock* engine)
{
    const int contentLeft = context.content.left;
    // A zero scale is refused before the division. Example: 10000 per pixel, a window from
    // 2000000, a clip from 1500000 to 2500000 and a content left of 100. The clip is cut to
    // 2000000 to 2500000 and spans columns 100 to 150.
    if (context.timeDisplayMode == kClockTimeMode && context.microsecondsPerPixel != 0) {
        if (m_end > context.leftTime && m_start < context.rightTime) {
            const auto scale = static_cast<LONGLONG>(context.microsecondsPerPixel);
            const auto left = (std::max(m_start, context.leftTime) - context.leftTime) / scale + contentLeft;
            const auto right = (std::min(m_end, context.rightTime) - context.leftTime) / scale + contentLeft;
            SetRect(static_cast<int>(left), lane.top, static_cast<int>(right), lane.bottom);
            return true;
        }
    } else if (context.timeDisplayMode == kMusicalTimeMode && context.hasBeatMap) {
        if (!m_musicComputed)
            ComputeMusicTimes(engine);
        const LONGLONG leftTicks = context.leftMusicTime.GetTicks();
        if (m_musicEnd.GetTicks() > leftTicks && context.rightMusicTime.GetTicks() > m_musicStart.GetTicks()) {
            const LONGLONG start = std::max(m_musicStart.GetTicks(), leftTicks) - leftTicks;
            const LONGLONG end = std::min(m_musicEnd.GetTicks(), context.rightMusicTime.GetTicks()) - leftTicks;
            SetRect(CMusicTime::DivideRounded(context.ticksPerPixel, CMusicTime(start)) + contentLeft, lane.top,
                    CMusicTime::DivideRounded(context.ticksPerPixel, CMusicTime(end)) + contentLeft, lane.bottom);
            return true;
        }
    }
    // Any other mode, a musical axis without a beat map, or a clip outside the window gets an
    // empty rectangle.
    SetRect(0, 0, 0, 0);
    return false;
}
