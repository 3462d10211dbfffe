// The one message a playlist load ends with: why a file did not open ("Failed to open document."
// with the file and the reason), or which entries of a list that did open were left out, each
// with its path and reason (the first 20, then a count, and the whole list in a text file that
// the message names).
#pragma once

#include <windows.h>

#include "classlib/core/String.h"
#include "interfaces/IBrennock.h"

struct LoadOutcome {
    int kind = 0;          // ILoadReport::Kind of the last load
    int leftOutCount = 0;  // entries left out
    CString leftOutList;   // the entries, one a line (empty when none)
    CString firstReason;   // the first entry's reason alone
};

// The text file that keeps the whole list of a report too long for its message, in the user's
// temporary folder: "<name>.txt".
CString LeftOutReportPath(const wchar_t* name);

// What the engine reports of its last load (nothing when it answers no report).
LoadOutcome ReadLoadOutcome(IBrennock* engine);

// "Failed to open document." with the path and why: `loaded` is the load's result.
CString OpenFailureMessage(const wchar_t* path, HRESULT loaded, const LoadOutcome& outcome);

// The entries a load that opened left out, with the list's path; empty when none.
CString LeftOutMessage(const wchar_t* path, const LoadOutcome& outcome);

// The files the catalog's last import left out, with the import's closing status line first;
// empty when none were.
CString ImportLeftOutMessage(IBrennock* engine, const CString& statusLine);

// Takes the files folder watching left out since the last take. When there are any, the status
// line becomes "Catalog Auto Update Complete: N file(s) left out" and the answer is that line and
// the files, listed and kept whole as an import's are; otherwise the answer is empty.
CString WatchLeftOutMessage(IBrennock* engine, CString* statusLine);
