// TapTempo: the tempo of taps on a button, from the last eight tap times (100-ns units).
// Intervals outside 0.2 s .. 1.7 s (ends excluded) are ignored, so a pause starts a fresh
// measurement without clearing the history, and taps too close together change nothing.
#pragma once

#include <cstdint>

class TapTempo {
public:
    // Records a tap at `now`; TRUE with the averaged tempo (clamped to 40..250) when at least
    // one interval counts.
    bool Tap(uint64_t now, double& bpm);

private:
    uint64_t m_times[8] = {};
};

// The time of the tap being handled as a 64-bit count of 100-ns units (system time as file time):
// the system time less how long ago its input came, so that a tap the thread handles late, on a
// machine busy elsewhere, still counts at the time it was made. Tests put a clock of their own in
// its place.
using TapClock = uint64_t (*)();
uint64_t SystemTapClock();
