// What the commands' tests read of the engine beyond its interfaces: the mix manager's undo steps,
// and the catalog's saved settings of a track's file (made and dropped by the tests, so that the
// shared catalog keeps none). Kept apart from the view's headers: the engine's classes name a
// musical-time class as the program's do.
#pragma once

#include "interfaces/IBrennock.h"
#include "interfaces/ITrackEditItem.h"

#include <string>

namespace commandtest {

// The number of steps the engine's Undo would take back.
int UndoSteps(IBrennock* engine);
// The track's settings as they are now become its file's saved settings in the catalog.
bool SaveTrackSettings(IBrennock* engine, ITrackEditItem* track);
// The file's saved settings leave the catalog.
void ForgetTrackSettings(IBrennock* engine, ITrackEditItem* track);
// The BPM the catalog item of the track holds, as the catalog list shows it, and a new one set
// there as a user types it (false when the item cannot be had).
bool CatalogBpm(IBrennock* engine, ITrackEditItem* track, std::wstring* bpm);
bool SetCatalogBpm(IBrennock* engine, ITrackEditItem* track, const std::wstring& bpm);

}  // namespace commandtest
