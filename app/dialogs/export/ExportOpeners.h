// The openers of the frame's output dialogs: each runs its dialog over the engine object it is
// given and makes the engine calls of the answer; without the engine service they need, they do
// nothing. UI thread only.
#pragma once

#include "classlib/ui/Wnd.h"

#include <unknwn.h>

// How an export of the mix ended: not run (the dialog cancelled, or nothing to run it with),
// written (to `path`), cancelled while it wrote, or failed (the dialog cancelled after a failure).
struct ExportResult {
    enum class Outcome { NotRun, Written, Cancelled, Failed };
    Outcome outcome = Outcome::NotRun;
    CString path;
};
// Exports the mix into a file: the choice, then IPlayManager::ExportMix followed by the progress
// dialog. A refused export or one that fails is said and the dialog opens again with its choice;
// neither leaves a file, nor does a cancel.
ExportResult RunExportMix(IUnknown* engine, CWnd* parent);
// Writes the mix to a recordable CD: recorder, speed and Burn Proof, then the recording followed
// by the progress dialog and its result. Without the CD recording library one message says so.
void RunCreateCd(IUnknown* engine, CWnd* parent);
