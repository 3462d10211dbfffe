// The frame's opener of the plug-in choice for the global effects chain, over the engine object it
// is given; without the engine's effects manager it does nothing. UI thread only.
#pragma once

#include "classlib/ui/Wnd.h"

#include <unknwn.h>

// The plug-in chosen is appended to the mix's global chain; when the engine cannot load it the
// user is told (string 40145) and the chain stays as it was.
void RunAddGlobalEffectPlugIn(IUnknown* engine, CWnd* parent);
