// The opener of the audio output dialogs, over the engine object it is given. UI thread only.
#pragma once

#include "classlib/ui/Wnd.h"

#include <unknwn.h>

// The output device, and through "Advanced..." the device interface and the buffer. Without the
// engine's player the dialog shows an empty list and stores nothing.
void RunAudioOutputConfiguration(IUnknown* engine, CWnd* parent);
