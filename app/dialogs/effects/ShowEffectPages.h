// The effect properties dialog over a plug-in's first property page, as the timeline's
// Properties and the frame open it. The commit (after IDOK) or revert (after IDCANCEL) of the
// engine's settings stays with the caller.
#pragma once

#include <windows.h>
#include <unknwn.h>

class CWnd;

// 0 when nothing was shown (no pages, a page that could not be created, a class-library
// exception on the way); otherwise the dialog's result, IDOK or IDCANCEL.
int ShowPlugInPropertyPages(CWnd* parent, IUnknown* plugIn);
