// The stored column widths of a toolkit list: one text in the profile, each width in column order
// written as a decimal number and a comma ("100,80,60,"). The text comes from the registry or an
// INI file and is read field by field without trusting it.
#pragma once

#include "classlib/core/String.h"

#include <vector>

// Field `column` (from 0) as a number: 0 when the field is missing, empty or does not start with
// a number; numbers beyond the 32-bit range saturate.
int ColumnWidthField(const CString& stored, int column);
// "%d," for each width.
CString FormatColumnWidths(const std::vector<int>& widths);
