// The Arial fonts the timeline's panes write with. Each is made once for its size, character set
// and the target's resolution and kept for the thread's life: under Wine making a font costs
// far more than writing a short text with it, and a paint writes one for each of hundreds of
// headers and segment captions.
#pragma once

#include <windows.h>

#include "classlib/ui/Gdi.h"

// The font for `dc`'s resolution; nullptr when it cannot be made (the DC's own font is used then).
HFONT PaneArialFont(CDC& dc, int points, BYTE charSet);
