// What the commands' tests read back from the engine's own track copies, and the test effect
// chosen in the Add Effects Plug-in dialog: shared by the command, menu and effect tests.
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IMixManager.h"
#include "interfaces/ITrackEditItem.h"
#include "interfaces/ITrackMarker.h"
#include "tests/support/DialogScript.h"

namespace commandtest {

// The engine's marker types of the volume, treble and bass envelopes.
inline constexpr DWORD kVolumeMarker = 0x8000;
inline constexpr DWORD kTrebleMarker = 0x10000;
inline constexpr DWORD kBassMarker = 0x40000;

// Whether the engine track holds a marker of a type within `mask` within a millisecond of `time`.
bool HasMarkerAt(ITrackEditItem* track, DWORD mask, LONGLONG time);
// Every range of the engine track: segments and effect clips.
int RangeCount(ITrackEditItem* track);
// The engine marker a selection entry names, in a fresh copy of its track.
ComPtr<ITrackMarker> EngineMarker(IMixManager* mix, LONG trackId, LONG objectId);
// The test effect chosen in the Add Effects Plug-in dialog (selected, then OK).
DialogStep ChooseTestEffect();
// The same by real keys: its name typed into the list, which finds it, and Enter.
DialogStep TypeTestEffect();

}  // namespace commandtest
