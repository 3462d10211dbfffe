// The mix the segment panes' tests and gallery draw: a track that is quiet but for one full-scale
// burst, two click tracks and a pause between them, laid out by hand (primary tracks, standard
// mixing). Kept apart from the view's headers (the engine has a musical-time class of the same
// name as the program's).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

inline constexpr double kBurstTrackSeconds = 20.0;
// The burst's place in its file, microseconds.
inline constexpr LONGLONG kBurstStart = 8000000;
inline constexpr LONGLONG kBurstEnd = 10000000;

// Writes the files into `folder` and the document to `path`; false when a file was not written.
bool WriteSegmentMix(const std::wstring& folder, const std::wstring& path);
// The music files the mix names (catalog items once it is loaded).
std::vector<std::wstring> SegmentMixFiles(const std::wstring& folder);
