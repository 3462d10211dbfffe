// The playlist's summary strip: the play position, the mix's total and remaining time with track
// counts, drawn right-aligned in a panel above the list. The widest of three forms that fits is
// shown: REMAIN, TOTAL and CURRENT; TOTAL and CURRENT; CURRENT alone.
#pragma once

#include "classlib/core/String.h"
#include "classlib/ui/Gdi.h"

struct SummaryTexts {
    CString current;
    CString total;
    CString remain;
};

// Times in microseconds; `index` is the position of the track at the play position (-1 when
// none). A position past the end leaves nothing remaining.
SummaryTexts FormatSummaryTexts(LONGLONG length, int count, LONGLONG position, int index);

// Draws the strip over `rect` of `dc` in `font`; returns the text it showed (empty when none fits).
CString DrawSummaryStrip(CDC* dc, const CRect& rect, const SummaryTexts& texts, HFONT font);
