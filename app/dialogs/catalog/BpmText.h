// The tempo fields of the catalog item's and the track's properties: a decimal number of beats
// per minute kept within the range the engine accepts.
#pragma once

#include "classlib/core/String.h"

inline constexpr double kMinBpm = 40.0;
inline constexpr double kMaxBpm = 250.0;

double ClampBpm(double bpm);
// The leading decimal number of `text` (spaces before it allowed) into `bpm`, unclamped; false when
// the text holds no number (empty, or letters first).
bool ReadBpmText(const wchar_t* text, double* bpm);
// Tells the user the field takes tempos from 40 to 250 (the class library's range message).
void TellBpmRange();
// A tempo as the dialogs show it: "%.1f" (format string 40042).
CString FormatBpm(double bpm);
// The field's text scaled by `factor` (1, 2 or 0.5), clamped and written as "%.1f" (format
// string 40042). Text that is no number counts as 0, so it shows the lowest tempo. An empty
// field (or one of spaces only) stays empty: it means "no tempo", which OK leaves alone.
CString NormalizeBpmText(const CString& text, double factor);
