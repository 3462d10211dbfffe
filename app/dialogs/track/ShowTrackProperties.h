// Opens the Track Properties dialog for one track of the mix: the playlist view and the timeline
// both come here. UI thread only.
#pragma once

#include "classlib/ui/Wnd.h"
#include "interfaces/IBrennock.h"

// The dialog, titled with the track's song as the document titles it, run modally over `parent`;
// its result (IDOK, IDCANCEL, or -1 when it could not be made).
INT_PTR ShowTrackProperties(CWnd* parent, IBrennock* engine, DWORD trackId);
