// The time ruler's choice of mark spacing and its label texts, on the clock axis (microseconds)
// and on the musical axis (ticks: 27648 a beat, 110592 a four-beat measure).
#pragma once

#include "app/timeline/time/MusicTime.h"
#include "classlib/core/String.h"

#include <cstdint>

// The first of 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600 seconds longer than
// `minimumSpan` microseconds; the span itself when none is.
int64_t ClockMarkInterval(int64_t minimumSpan);

struct MusicalMarkInterval {
    int64_t ticks;
    bool measuresOnly;  // labels name the measure alone
};
// The first of 1 beat, 2 beats, 1, 2, 4, 8 measures longer than `minimumSpan` ticks; past that 8
// measures doubled until at least the span.
MusicalMarkInterval MusicalMarkIntervalFor(int64_t minimumSpan);

// "mm:ss", or "hh:mm:ss" from an hour on.
CString FormatClockLabel(int64_t microseconds);
// "measure:beat" (or "measure" alone), counted from 0, of the time rounded to the nearest beat.
CString FormatMeasureLabel(int64_t ticks, bool measuresOnly);
