// The titles the program shows for a song: "\"title\" by artist" of a catalog item, or of the song
// a track of the mix plays. Asked of the engine object's services, which are let go at once.
#pragma once

#include "classlib/core/String.h"

#include <unknwn.h>

// "unknown" for an empty artist. FALSE without the engine, its catalog display items or the item.
BOOL FormatCatalogItemTitle(IUnknown* engine, DWORD id, CString* text);
// The title of the song of the visible track `trackId`; FALSE when no visible track has that id.
BOOL FormatMixTrackTitle(IUnknown* engine, DWORD trackId, CString* text);
