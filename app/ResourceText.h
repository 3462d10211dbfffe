// Texts of the program's string table (app/res).
#pragma once

#include "classlib/core/String.h"

// The string `id` of the program's table; empty when the table has none of that id.
inline CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
