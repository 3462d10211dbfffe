// CTimelineScroll: the horizontal scroll state of the timeline view: where the visible part of the
// content starts, how wide the content is, and the scroll bar's picture of both. Kept in 64 bits:
// at 390 microseconds per pixel a mix of a few minutes is already wider than the products of a
// pixel offset and the bar's 32768 steps fit in 32 bits. Pure arithmetic, no window.
#pragma once

#include <cstdint>

// What the bar shows: position and page in 0 .. kScrollBarRange steps (both 0 while the content
// fits, which leaves the bar disabled).
struct TimelineScrollBar {
    int maximum;
    int page;
    int position;

    bool operator==(const TimelineScrollBar&) const = default;
};

class CTimelineScroll {
public:
    static constexpr int kScrollBarRange = 32768;

    int64_t GetScrollX() const { return m_nScrollX; }
    int64_t GetContentWidth() const { return m_nContentWidth; }
    int64_t GetContentHeight() const { return m_nContentHeight; }
    int GetVisibleWidth() const { return m_nVisibleWidth; }
    // Content width less visible width, 0 when the content fits.
    int64_t GetScrollRange() const;
    int GetHalfPage() const { return m_nVisibleWidth / 2; }

    // The visible width changed (the window was sized): the position is clamped again. TRUE when
    // the position moved.
    bool SetVisibleWidth(int width);
    // Clamps to 0 .. scroll range; TRUE when the position changed.
    bool SetScrollX(int64_t x);
    // Stores the new content size; with `keepCentre` and a previous width, the content point at the
    // middle of the visible area stays in the middle (its x scaled by width / old width). The
    // position is clamped so the content's end is not left of the visible right edge. TRUE when
    // the position changed.
    bool SetContentSize(bool keepCentre, int64_t width, int64_t height);
    // Content x made visible: when outside, the position becomes x - 100 (lead) or x - 1, not below
    // 0; with lead the visible right edge counts 100 pixels further left.
    bool EnsureVisible(int64_t x, bool lead);

    TimelineScrollBar GetBar() const;
    // The scroll position of a tracked thumb at `thumb` (0 .. 32768 - page).
    int64_t ThumbToScrollX(int thumb) const;

private:
    int64_t m_nScrollX = 0;
    int64_t m_nContentWidth = 0;
    int64_t m_nContentHeight = 0;
    int m_nVisibleWidth = 0;
};
