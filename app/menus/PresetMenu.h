// The effects presets as menu items: the main frame's "Load Effects Preset" submenu and the
// timeline's effects strip menu list them the same way.
#pragma once

#include <windows.h>

struct IEfxPresetMgr;

// Appends one item per preset, id ID_PRESET_FIRST + its index, its name as text ("No Effects" for
// the unnamed one), until the engine has no further preset or the ids run out.
void AppendPresetItems(HMENU menu, IEfxPresetMgr* presets);
