// The colour-scheme entries that the timeline draws with, one per role (g_colorScheme's colours,
// app/look/SchemeColors.cpp). Each entry's default is the colour the timeline is drawn in when
// the system colours are the standard ones.
#pragma once

#include "app/look/ColorScheme.h"

enum class TimelineColorRole {
    TrackBackground,  // button face less 0x313131
    RowSeparator,     // 0x545454: the line under each track row
    PauseLine,        // RGB(206, 82, 41): a pause track's start
    VolumeEnvelope,   // RGB(66, 170, 255)
    TrebleEnvelope,   // RGB(204, 204, 51)
    BassEnvelope,     // RGB(82, 255, 24)
    StripBackground,  // the effects strip: button face
    StripHighlight,   // the strip's drop highlight: the system highlight
    StripFrameOuter,  // the strip's bevel: button shadow, then button highlight
    StripFrameInner,
    ViewBackground,    // the view behind the panes: button face
    Grid,              // the header column's corner and row lines: 0x545454
    ContentSeparator,  // the lines that frame the content: 0x545454
    ScrollBar,         // the flat scroll bar's background: button face
    PlayCursor,        // RGB(0, 255, 0)
    EditCursor,        // black
    EditCursorHidden,  // RGB(204, 204, 204): the edit cursor's blink
    RulerPlayed,       // RGB(66, 69, 66): the ruler left of the live position
    RulerUnplayed,     // button face
    RulerBorder,       // 0x545454, also the ruler's label text
    RulerTopEdge,      // button highlight
    DropMarker,        // black
    // The tempo graph.
    TempoLine,             // RGB(206, 82, 41)
    TempoGraphBackground,  // button face
    TempoGraphTopEdge,     // button highlight
    TempoPointFill,        // RGB(206, 82, 41)
    TempoPointFrame,       // RGB(102, 51, 0)
    TempoPointText,        // black
};

int SchemeIndexOf(TimelineColorRole role);

inline COLORREF TimelineColor(TimelineColorRole role)
{
    return g_colorScheme.GetColor(SchemeIndexOf(role));
}
