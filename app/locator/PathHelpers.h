// Small helpers for paths and file-dialog filters. Paths use backslashes only.
#pragma once

#include "classlib/core/String.h"

#include <windows.h>

// folder + name with one backslash between them, unless the folder is empty or already ends
// with one.
void AppendPathComponent(const wchar_t* folder, const wchar_t* name, CString& out);
// The part after the last backslash; the whole path when it has none or ends with one.
void FileNameFromPath(const wchar_t* path, CString& out);
// The file dialogs' filter format from "Music Files|*.mp3||": the buffer (sizeBytes bytes) is
// zero-filled, the filter copied with every '|' made a NUL. A filter too long for the buffer is
// cut so that the two NULs that end the list always fit.
void MakeFileDialogFilter(size_t sizeBytes, wchar_t* buffer, const wchar_t* filter);
