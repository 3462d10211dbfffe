/*
 * Keeps the scroll position clamped to 0 .. content width minus visible width whenever the
 * position, the visible width or the content size changes. It also translates that position to and
 * from a 32768-step bar, and its setters report whether the position moved.
 */
#include "app/timeline/view/TimelineScroll.h"

#include <algorithm>

int64_t CTimelineScroll::GetScrollRange() const
{
    return std::max<int64_t>(0, m_nContentWidth - m_nVisibleWidth);
}

bool CTimelineScroll::SetVisibleWidth(int width)
{
    m_nVisibleWidth = std::max(0, width);
    return SetScrollX(m_nScrollX);
}

bool CTimelineScroll::SetScrollX(int64_t x)
{
    const int64_t clamped = std::clamp<int64_t>(x, 0, GetScrollRange());
    if (clamped == m_nScrollX)
        return false;
    m_nScrollX = clamped;
    return true;
}

bool CTimelineScroll::SetContentSize(bool keepCentre, int64_t width, int64_t height)
{
    int64_t x = m_nScrollX;
    if (keepCentre && m_nContentWidth > 0) {
        const int64_t half = m_nVisibleWidth / 2;
        // The old width is used before it is replaced. With scroll 1000, visible 400, old width
        // 4000 and new width 8000, centre 1200 scales to 2400, giving position 2200.
        x = (x + half) * width / m_nContentWidth - half;
    }
    m_nContentWidth = std::max<int64_t>(0, width);
    m_nContentHeight = std::max<int64_t>(0, height);
    const int64_t old = m_nScrollX;
    m_nScrollX = std::clamp<int64_t>(x, 0, GetScrollRange());
    return m_nScrollX != old;
}

bool CTimelineScroll::EnsureVisible(int64_t x, bool lead)
{
    const int64_t right = m_nScrollX + m_nVisibleWidth - (lead ? 100 : 0);
    if (x >= m_nScrollX && x < right)
        return false;
    // For example, with scroll 0, visible 800 and lead, the right edge counts as 700, so x 750
    // scrolls to 650.
    return SetScrollX(std::max<int64_t>(0, lead ? x - 100 : x - 1));
}

TimelineScrollBar CTimelineScroll::GetBar() const
{
    if (m_nContentWidth <= m_nVisibleWidth || m_nContentWidth <= 0)
        return {0, 0, 0};
    // For example, visible 400, content 4000 and scroll 1000 give page 3276 and position 8192.
    return {kScrollBarRange, static_cast<int>(int64_t{m_nVisibleWidth} * kScrollBarRange / m_nContentWidth),
            static_cast<int>(m_nScrollX * kScrollBarRange / m_nContentWidth)};
}

int64_t CTimelineScroll::ThumbToScrollX(int thumb) const
{
    const int span = kScrollBarRange - GetBar().page;
    if (span <= 0)
        return 0;
    // The thumb's travel (the range less the page) maps linearly onto the scroll range, so a thumb
    // at the end of its travel reaches the end of the range.
    return GetScrollRange() * thumb / span;
}
