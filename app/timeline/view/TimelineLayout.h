// Where the timeline view's fixed parts go for a client rectangle: the margins around the track
// content and the rectangles of the ruler, the VU meters, the clip lane, the tempo graph and the
// effects strip (empty when not shown). Track rows are placed at paint time, not here.
#pragma once

#include "classlib/ui/Gdi.h"

struct TimelineLayoutInput {
    CRect client;
    bool showEffects;
    int stripWidth;  // the effects strip's preferred width
    bool showVuMeters;
    bool performing;
    bool clipLane;  // the video montage holds clips
};

struct TimelineLayout {
    CRect margins;  // left, top, right, bottom widths
    CRect ruler;
    CRect vuMeters[2];
    CRect clipLane;
    CRect tempoGraph;
    CRect effectsStrip;
};

inline constexpr int kTimelineHeaderWidth = 100;
inline constexpr int kTimelineRulerHeight = 20;
inline constexpr int kTimelineTempoGraphHeight = 40;
inline constexpr int kTimelineClipLaneHeight = 60;
inline constexpr int kTimelineVuMeterWidth = 45;

TimelineLayout ComputeTimelineLayout(const TimelineLayoutInput& input);
