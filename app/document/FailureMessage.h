// The text of a failure a person is told of: which file it concerns and the system's own reason
// (access denied, disk full), so that the message names the cause the write met.
#pragma once

#include <windows.h>

#include "classlib/core/String.h"

// The system's text for the error an HRESULT carries, on one line without its final line break;
// "error 0x<hex>" when the system has none.
CString SystemReason(HRESULT error);

// The string `formatId` with two "%s": the file's path, then the system's reason for `error`.
CString FileFailureMessage(UINT formatId, const wchar_t* path, HRESULT error);
