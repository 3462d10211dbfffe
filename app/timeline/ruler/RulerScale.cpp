/*
 * Picks ruler mark spacing as the first step of a fixed ladder wider than the span a label needs,
 * and formats labels from microseconds or ticks.
 */
#include "app/timeline/ruler/RulerScale.h"

#include "app/resource.h"

#include <array>

namespace {

// Rounds toward negative infinity where / truncates toward zero: -1 over 4 gives quotient 0 with a
// nonzero remainder and differing signs, so -1.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

}  // namespace

int64_t ClockMarkInterval(int64_t minimumSpan)
{
    static constexpr std::array<int64_t, 13> kSeconds = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
    for (const int64_t seconds : kSeconds)
        if (seconds * 1000000 > minimumSpan)
            return seconds * 1000000;
    return minimumSpan;
}

MusicalMarkInterval MusicalMarkIntervalFor(int64_t minimumSpan)
{
    static constexpr std::array<int64_t, 6> kUnits = {
        CMusicTime::kTicksPerBeat,        2 * CMusicTime::kTicksPerBeat,    CMusicTime::kTicksPerMeasure,
        2 * CMusicTime::kTicksPerMeasure, 4 * CMusicTime::kTicksPerMeasure, 8 * CMusicTime::kTicksPerMeasure};
    for (const int64_t unit : kUnits)
        if (unit > minimumSpan)
            return {unit, unit >= CMusicTime::kTicksPerMeasure};
    int64_t interval = 8 * CMusicTime::kTicksPerMeasure;
    // A span of 20 measures goes 8, 16, 32 measures.
    while (interval < minimumSpan)
        interval *= 2;
    return {interval, true};
}

CString FormatClockLabel(int64_t microseconds)
{
    // Truncated to whole seconds; the fraction is dropped.
    const int64_t seconds = microseconds / 1000000;
    const int hours = static_cast<int>(seconds / 3600);
    const int minutes = static_cast<int>(seconds / 60 % 60);
    const int rest = static_cast<int>(seconds % 60);
    CString format;
    CString text;
    if (hours != 0) {
        format.LoadString(IDS_RULER_HOURS);
        text.Format(format.GetString(), hours, minutes, rest);
    } else {
        format.LoadString(IDS_RULER_MINUTES);
        text.Format(format.GetString(), minutes, rest);
    }
    return text;
}

CString FormatMeasureLabel(int64_t ticks, bool measuresOnly)
{
    // Half a beat is added before the floor, so a time half a beat in rounds up to the next beat
    // and one tick before 0 rounds to 0.
    const int64_t beats = FloorDivide(ticks + CMusicTime::kTicksPerBeat / 2, CMusicTime::kTicksPerBeat);
    // The measure is floored too, and the beat is the remainder inside it, counted from 0.
    const int64_t measure = FloorDivide(beats * CMusicTime::kTicksPerBeat, CMusicTime::kTicksPerMeasure);
    const int64_t beat =
        (beats * CMusicTime::kTicksPerBeat - measure * CMusicTime::kTicksPerMeasure) / CMusicTime::kTicksPerBeat;
    CString format;
    CString text;
    if (measuresOnly) {
        format.LoadString(IDS_RULER_MEASURE);
        text.Format(format.GetString(), static_cast<int>(measure));
    } else {
        format.LoadString(IDS_RULER_MEASURE_BEAT);
        text.Format(format.GetString(), static_cast<int>(measure), static_cast<int>(beat));
    }
    return text;
}
