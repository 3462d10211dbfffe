// The column table of the track lists (the catalog and the playlist view share it).
#pragma once

#include "app/lists/SortListCtrl.h"

inline constexpr int kTrackColumnCount = 8;
extern const SortListColumn kTrackColumns[kTrackColumnCount];
