// Clicks found in a capture of the sound sink by their pitch: each generated track clicks at a
// pitch of its own, so what was heard tells which track played when, whatever the program did to
// reach it.
#pragma once

#include <cstddef>
#include <vector>

namespace session {

struct HeardClick {
    double second;  // from the start of the capture
    size_t pitch;   // index into the pitches asked for
};

// The clicks of the pitches (Hz) in interleaved stereo floats at `rate`, in time order. A click
// counts for the pitch that carries most of its energy, or for several when clicks of several
// pitches sound together; a tone no louder than `floor` (full scale 1) is never a click.
std::vector<HeardClick> FindClicks(const std::vector<float>& stereo, unsigned rate, const std::vector<double>& pitches,
                                   double floor);

// The time of the first click of `pitch` at or after `from` seconds; negative when none.
double FirstClick(const std::vector<HeardClick>& clicks, size_t pitch, double from = 0.0);

// Clicks of two pitches that sound together (within `within` seconds): how far apart each such pair
// is, in seconds.
std::vector<double> SharedBeatOffsets(const std::vector<HeardClick>& clicks, size_t first, size_t second,
                                      double within);

}  // namespace session
