// The answer of a file dialog with multiple selection: "path\0\0" for one file,
// "folder\0name\0...\0\0" for several.
#pragma once

#include "classlib/core/String.h"

#include <cstddef>
#include <vector>

// The full paths, in the dialog's order, and the folder they lie in. Read within `capacity`
// characters only: a name the dialog did not end inside the buffer is left out.
std::vector<CString> ParseMultipleSelection(const wchar_t* buffer, size_t capacity, CString* folder);
