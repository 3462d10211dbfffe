// Where an envelope marker's level lies in its track row, and the level of a y: +10 dB (1000
// hundredths) 4 pixels below the row's top, 0 dB at 80 % of the height with an 8-pixel dead band
// around it, -50 dB (-5000, muted) 4 pixels above the bottom. Integer arithmetic, truncating.
#pragma once

inline constexpr int kLevelHighest = 1000;
inline constexpr int kLevelMuted = -5000;

int EnvelopeLevelToY(int level, int rowTop, int rowBottom);
int EnvelopeYToLevel(int y, int rowTop, int rowBottom);
