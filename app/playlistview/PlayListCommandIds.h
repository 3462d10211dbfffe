// The command ids the playlist view answers, and the frame's playlist and column commands. They
// are fixed: menus, keys and toolbars name them.
#pragma once

#include <windows.h>

namespace PlayListCmd {
// The edit commands the active view takes.
inline constexpr UINT Delete = 57632;
inline constexpr UINT Copy = 57634;
inline constexpr UINT Cut = 57635;
inline constexpr UINT Paste = 57637;
inline constexpr UINT SelectAll = 57642;
// The view's own.
inline constexpr UINT SortAscending = 119;
inline constexpr UINT SortDescending = 120;
inline constexpr UINT RestoreSavedSettings = 122;
inline constexpr UINT BeatMixing = 138;
inline constexpr UINT StandardMixing = 139;
inline constexpr UINT PrimaryTrack = 142;
inline constexpr UINT NewCategory = 150;
inline constexpr UINT ApplyCatalogSettings = 167;
inline constexpr UINT OverlayTrack = 171;
inline constexpr UINT Shuffle = 174;
inline constexpr UINT InsertPause = 178;
inline constexpr UINT CueTrack = 200;
inline constexpr UINT TrackProperties = 222;
inline constexpr UINT LookUpBeatMaps = 256;
// Category i of the category manager toggles with id CategoryFirst + i.
inline constexpr UINT CategoryFirst = 2000;
inline constexpr UINT CategoryLast = 3999;
// The frame's.
inline constexpr UINT ShuffleAll = 116;
inline constexpr UINT SortAllAscending = 126;
inline constexpr UINT SortAllDescending = 127;
inline constexpr UINT ShowPerformedTracks = 191;
inline constexpr UINT CueFirstTrack = 199;
inline constexpr UINT ShowAllColumns = 202;
inline constexpr UINT AlignOverlayTracks = 233;
// Column (id - first) of the catalog's or the playlist's list shown or hidden.
inline constexpr UINT CatalogColumnFirst = 1200;
inline constexpr UINT CatalogColumnLast = 1299;
inline constexpr UINT PlayListColumnFirst = 1300;
inline constexpr UINT PlayListColumnLast = 1399;
}  // namespace PlayListCmd
