// The colour-scheme entries a segment pane draws with (g_colorScheme's colours,
// app/look/SchemeColors.cpp), each named by what it paints.
#pragma once

#include "app/look/ColorScheme.h"

enum class SegmentColorRole {
    StandardBody,     // face less 0x1A1A1A: a standard-mixed track's body
    BeatBody,         // 0x669999: a beat-mixed track's body
    PrimaryCore,      // 0x9C6500: the waveform's mean level on a primary track
    PrimaryPeak,      // 0xC0A069: the waveform's rise above it
    OtherCore,        // 0x996600: the same on other tracks
    OtherPeak,        // 0xCCB695
    ActiveCaption,    // 0x993300: a selected segment's caption while the view has the focus
    InactiveCaption,  // 0x666666
    CaptionText,      // white
    ActiveOutline,    // white
    InactiveOutline,  // 0x444444
    Selection,        // COLOR_HIGHLIGHT: the body and the waveform's core under the time range
};

int SchemeIndexOf(SegmentColorRole role);

inline COLORREF SegmentColor(SegmentColorRole role)
{
    return g_colorScheme.GetColor(SchemeIndexOf(role));
}
