// CTimelineView's axis: mapping between client x and mix time in the frame's mode, the origin and
// content size that follow the mix, and the zoom.
#include "app/timeline/TimelineView.h"

#include "app/timeline/ruler/BeatMapTicks.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"

#include <algorithm>

TimelineAxis CTimelineView::GetAxis() const
{
    const CRect content = GetContentRect();
    TimelineAxis axis;
    axis.contentLeft = content.left;
    axis.contentRight = content.right;
    axis.scrollX = GetScrollX();
    axis.origin = m_nOrigin;
    axis.microsecondsPerPixel = m_zoom.GetMicrosecondsPerPixel();
    axis.ticksPerPixel = m_zoom.GetTicksPerPixel();
    return axis;
}

TimelineViewGeometry CTimelineView::GetGeometry() const
{
    const TimelineAxis axis = GetAxis();
    TimelineViewGeometry g;
    g.content = GetContentRect();
    g.scrolledLeft = axis.scrollX + axis.origin;
    g.scrolledRight = g.scrolledLeft + g.content.Width();
    g.microsecondsPerPixel = axis.microsecondsPerPixel;
    g.ticksPerPixel = axis.ticksPerPixel;
    g.axisMode = GetTimelineMode();
    g.labelMode = GetDisplayType();
    g.leftTicks = g.scrolledLeft * g.ticksPerPixel;
    g.rightTicks = g.scrolledRight * g.ticksPerPixel;
    g.hasMusicalTimes = static_cast<bool>(Query<IMasterBeatMap>(IID_IMasterBeatMap));
    if (g.axisMode == 2) {
        g.leftTime = TicksToTime(m_pEngine.get(), g.leftTicks).value_or(0);
        g.rightTime = TicksToTime(m_pEngine.get(), g.rightTicks).value_or(0);
    } else {
        g.leftTime = g.scrolledLeft * static_cast<int64_t>(g.microsecondsPerPixel);
        g.rightTime = g.scrolledRight * static_cast<int64_t>(g.microsecondsPerPixel);
    }
    return g;
}

std::optional<int64_t> CTimelineView::PixelToTicks(int x) const
{
    const TimelineAxis axis = GetAxis();
    const std::optional<int64_t> contentX = axis.ContentXOf(x);
    if (!contentX)
        return std::nullopt;
    return *contentX * axis.ticksPerPixel;
}

std::optional<int64_t> CTimelineView::PixelToTime(int x) const
{
    switch (GetTimelineMode()) {
    case kTimelineClockAxis:
        return GetAxis().PixelToTime(x);
    case kTimelineMusicalAxis:
        if (const std::optional<int64_t> ticks = PixelToTicks(x))
            return TicksToTime(m_pEngine.get(), *ticks);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<int> CTimelineView::TicksToPixel(int64_t ticks) const
{
    const TimelineAxis axis = GetAxis();
    return axis.ClientXOf(DivideTicksRounded(ticks, axis.ticksPerPixel));
}

std::optional<int64_t> CTimelineView::TimeToContentX(int64_t time) const
{
    switch (GetTimelineMode()) {
    case kTimelineClockAxis:
        return GetAxis().TimeToContentX(time);
    case kTimelineMusicalAxis:
        if (const std::optional<int64_t> ticks = TimeToTicks(m_pEngine.get(), time))
            return DivideTicksRounded(*ticks, m_zoom.GetTicksPerPixel());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<int> CTimelineView::TimeToPixel(int64_t time) const
{
    if (const std::optional<int64_t> contentX = TimeToContentX(time))
        return GetAxis().ClientXOf(*contentX);
    return std::nullopt;
}

int64_t CTimelineView::GetCenterTime() const
{
    const CRect content = GetContentRect();
    return PixelToTime((content.left + content.right) / 2).value_or(0);
}

void CTimelineView::ScrollToTime(bool keepCentre, int64_t time)
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (!mix || !Query<IMasterBeatMap>(IID_IMasterBeatMap) || GetTimelineMode() == 0)
        return;
    LONGLONG start = 0;
    LONGLONG length = 0;
    // A failed question keeps the previous origin and size: the picture stays as it was.
    if (FAILED(mix->GetFirstVisibleTrackStart(&start)) || FAILED(mix->GetMixLength(&length)))
        return;
    const std::optional<int64_t> origin = TimeToContentX(start);
    const std::optional<int64_t> end = TimeToContentX(length);
    if (!origin || !end)
        return;
    const int64_t grown = *origin - m_nOrigin;
    m_nOrigin = *origin;
    const int visible = GetScroll().GetVisibleWidth();
    SetContentSize(keepCentre, int64_t{visible} * 2 / 3 + *end - m_nOrigin, GetContentRect().Height());
    if (!keepCentre) {
        if (grown > 0)
            SetScrollX(GetScrollX() - grown);
        return;
    }
    if (m_playCursor.GetRect().IsRectEmpty() || !m_bAutoScroll) {
        const int64_t target = m_editCursor.GetRect().IsRectEmpty() ? time : m_editCursor.GetTime();
        if (const std::optional<int64_t> x = TimeToContentX(target))
            SetScrollX(std::max<int64_t>(0, *x - visible / 2 - m_nOrigin));
    } else if (const std::optional<int64_t> x = TimeToContentX(m_playCursor.GetTime())) {
        EnsureVisible(*x - m_nOrigin, true);
    }
}

void CTimelineView::ZoomIn()
{
    const int64_t centre = GetCenterTime();
    if (!m_zoom.ZoomIn())
        return;
    ScrollToTime(true, centre);
    Invalidate(FALSE);
}

void CTimelineView::ZoomOut()
{
    const int64_t centre = GetCenterTime();
    if (!m_zoom.ZoomOut())
        return;
    ScrollToTime(true, centre);
    Invalidate(FALSE);
}

void CTimelineView::RecalcLayout()
{
    if (!m_hWnd)
        return;
    TimelineLayoutInput input;
    GetClientRect(&input.client);
    input.showEffects = m_bShowEffects;
    input.stripWidth = 70;
    input.showVuMeters = m_bShowVuMeters;
    input.performing = IsPerforming();
    input.clipLane = false;
    m_layout = ComputeTimelineLayout(input);
    SetMargins(m_layout.margins.left, m_layout.margins.top, m_layout.margins.right, m_layout.margins.bottom);
    m_ruler.SetRect(m_layout.ruler);
    UpdateVisibleWidth();
    Invalidate(FALSE);
}
