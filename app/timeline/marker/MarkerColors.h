// The colour-scheme entries that the marker panes and the measure grid draw with (g_colorScheme's
// colours, app/look/SchemeColors.cpp), one per role; the envelopes' colours are the timeline's own
// (TimelineColors).
#pragma once

#include <windows.h>

enum class MarkerColorRole {
    Sprocket,          // 0x2952CE: a mix point's line and the intro and outro ranges' bands
    BeatFrame,         // 0x996600: the dotted beat-frame lines
    FourthRange,       // 0x003366: the bands of object-marker ranges
    LabelLine,         // black
    LabelBackground,   // white
    LabelText,         // black
    LabelFrame,        // 0x666666
    MarkerFrame,       // black: the frame of an envelope marker's box
    MeasureShadeFrom,  // the measure shading runs from the first to the second colour
    MeasureShadeTo,
    BeatShadeFrom,  // the shading of a beat that does not start a measure
    BeatShadeTo,
};

COLORREF MarkerColor(MarkerColorRole role);
