// The tempo fields of the catalog item's and the track's properties (and the timeline's tempo
// points): a plain decimal number of beats per minute kept within the range the engine accepts.
// A text that is no number is refused (app/dialogs/fields/TypedNumber.h), never read as a tempo.
#pragma once

#include "classlib/core/String.h"

#include <optional>

inline constexpr double kMinBpm = 40.0;
inline constexpr double kMaxBpm = 250.0;

double ClampBpm(double bpm);
// The typed tempo, unclamped; nothing when the text is no plain number (empty included).
std::optional<double> ReadBpmText(const wchar_t* text);
// "Please enter a tempo between 40 and 250 BPM." (string IDS_TEMPO_RANGE).
CString BpmRangeMessage();
// Tells the person so in a message box.
void TellBpmRange();
// A tempo as the dialogs show it: "%.1f" (format string 40042).
CString FormatBpm(double bpm);
// The field's text scaled by `factor` (1, 2 or 0.5), clamped and written as "%.1f". An empty
// field (or one of spaces only) stays empty: it means "no tempo", which OK leaves alone. Nothing
// for a text that is no number.
std::optional<CString> NormalizeBpmText(const CString& text, double factor);
