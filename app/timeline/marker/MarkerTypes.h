// The engine's marker types (ITrackMarker::GetType) and value indexes as the marker panes use them.
#pragma once

#include <windows.h>

inline constexpr DWORD kMarkerTypeIntro = 0x1;
inline constexpr DWORD kMarkerTypeOutro = 0x2;
inline constexpr DWORD kMarkerTypeMiddle = 0x4;
inline constexpr DWORD kMarkerTypeLabel = 0x4000000;
inline constexpr DWORD kMarkerTypeObject = 0x10000000;
inline constexpr DWORD kEnvelopeVolume = 0xFFF0;
inline constexpr DWORD kEnvelopeTreble = 0x30000;
inline constexpr DWORD kEnvelopeBass = 0xC0000;

// ITrackMarker::GetValue / SetValue indexes.
inline constexpr int kMarkerValueLevel = 1;
inline constexpr int kMarkerValueUserAdjusted = 6;
// ITrackMarker::GetLabel / SetLabel index of a label's name.
inline constexpr int kMarkerLabelName = 1;
