// What the track header and the VU meters draw with: their colour-scheme entries and the small
// Arial of their texts.
#pragma once

#include "app/look/ColorScheme.h"
#include "classlib/ui/Gdi.h"

enum class HeaderColorRole {
    Background,  // the header column and the meters: button face less 0x1A1A1A
    Line,        // the header's edges: 0x545454
    Text,        // the time lines: black
    MeterText,   // the meters' labels and levels: black
    MeterFrame,  // the frame around each meter bar: 0x545454
};

COLORREF HeaderColor(HeaderColorRole role);

// Arial of 8 points for `dc`, kept between paints.
HFONT HeaderFont(CDC& dc);
