// The header tests' mix: two tone tracks laid out by hand, each telling itself apart by pitch.
// The first holds 440 Hz at -6 dBFS for 7 seconds and then at -20 dBFS (a level and a hold that
// part); the second starts with 1.5 seconds of 550 Hz and goes on at 660 Hz, both at -6 dBFS; a
// pause of 5 seconds ends the mix.
#pragma once

#include <string>
#include <vector>

inline constexpr double kFirstPitch = 440.0;
inline constexpr double kSecondStartPitch = 550.0;
inline constexpr double kSecondPitch = 660.0;
inline constexpr double kLoudSeconds = 7.0;  // of the first track, at -6 dBFS
inline constexpr double kToneSeconds = 20.0;

// The files of the mix in `folder`.
std::vector<std::wstring> ToneMixFiles(const std::wstring& folder);
// Writes the two files to `folder` and the document to `path`; false when a file was not written.
bool WriteToneMix(const std::wstring& folder, const std::wstring& path);
