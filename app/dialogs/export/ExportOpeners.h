// The openers of the frame's output dialogs: each runs its dialog over the engine object it is
// given and makes the engine calls of the answer; without the engine service they need, they do
// nothing. UI thread only.
#pragma once

#include "classlib/ui/Wnd.h"

#include <unknwn.h>

// Exports the mix into a file: the choice, then IPlayManager::ExportMix followed by the progress
// dialog. A refused export or one that fails is said; neither leaves a file, nor does a cancel.
// The path of the file written; empty when none was.
CString RunExportMix(IUnknown* engine, CWnd* parent);
// Writes the mix to a recordable CD: recorder, speed and Burn Proof, then the recording followed
// by the progress dialog and its result. Without the CD recording library one message says so.
void RunCreateCd(IUnknown* engine, CWnd* parent);
