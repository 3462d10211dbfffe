// The pixel arithmetic the ruler, the cursor lines and the live-position pane share, over the view
// geometry they copy from the draw context at each paint: where a time (clock axis) or a musical
// time (musical axis) lies from the content's left edge, and the rectangles that follow.
#pragma once

#include "app/timeline/panes/TimelineDrawContext.h"

#include <cstdint>
#include <optional>

// Pixels from the content's left edge: clock (t - left time) / scale, truncated; musical the
// rounded division of the musical time past the musical left by the ticks per pixel.
int64_t ClockOffset(const CTimelineDrawContext& geometry, int64_t time);
int64_t MusicalOffset(const CTimelineDrawContext& geometry, const CMusicTime& musicTime);
// The one-pixel line of a cursor at `time` (with its musical time, when the beat map gave one);
// empty outside the scrolled window, or in musical mode without a musical time.
CRect CursorLineRect(const CTimelineDrawContext& geometry, int64_t time, const std::optional<CMusicTime>& musicTime);
// The played part of the tracks, from the content's left edge to `time`; empty before the
// window's left edge.
CRect PlayedPartRect(const CTimelineDrawContext& geometry, int64_t time, const std::optional<CMusicTime>& musicTime);
