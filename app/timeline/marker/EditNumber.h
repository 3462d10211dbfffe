// Reads a number the user typed into an in-place editor the way the timeline's panes take it: the
// text in the system code page, cut to a buffer of `bufferBytes` bytes that always keeps its
// terminator (a text that fills the buffer is cut one byte short), read as a decimal number. A
// text that is no number reads as 0.
#pragma once

#include <cstddef>

#include "classlib/core/String.h"

double ReadEditNumber(const CString& text, std::size_t bufferBytes);
