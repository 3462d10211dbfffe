// What a playlist row shows of its track: the tempo cell and the row image (a cell of bitmap
// 10050).
#pragma once

#include "classlib/core/String.h"
#include "interfaces/ITrackDisplayItem.h"

namespace PlayListImage {
inline constexpr int PrimaryStandard = 0;
inline constexpr int PrimaryBeat = 2;
inline constexpr int OverlayStandard = 4;
inline constexpr int OverlayBeat = 6;
inline constexpr int Playing = 8;
inline constexpr int Pause = 9;
inline constexpr int PerformedLive = 11;
}  // namespace PlayListImage

// The played tempo and its share of the original, "120.0 (100.0%)"; a tempo below 100 takes
// a wider gap so that the brackets line up. Empty when either tempo is 0.
CString FormatTempoCell(const TRACKITEM_INFO& info);
// The image of a track that is not playing: by role and mixing, one more when the row is lit,
// with the list's performed bit for a track the live mix has played past.
int TrackImage(const TRACKITEM_INFO& info, BOOL lit);
