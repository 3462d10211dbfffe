// A new effects host ("Ostrel.DLL" through the engine's plug-in table), initialised: its list of
// installed effects is ready. Empty when the library or its initialisation fails. The caller's
// thread must have joined a COM apartment.
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IOstrel.h"

ComPtr<IOstrel> CreateEffectsHost();
