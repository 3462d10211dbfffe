// The openers of the effect preset dialogs, over the engine object they are given; without its
// preset service they do nothing. UI thread only.
#pragma once

#include "classlib/ui/Wnd.h"

#include <unknwn.h>

// Saves the mix's effects chain as a preset under a name the user gives; a name the engine
// refuses is said and asked again.
void RunSaveEffectsPreset(IUnknown* engine, CWnd* parent);
// The presets with Load, Rename, Delete and Set as Default.
void RunEffectPresets(IUnknown* engine, CWnd* parent);
