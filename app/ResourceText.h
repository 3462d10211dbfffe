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

// The noun that follows `count`: the string `one` for 1, `many` for any other number.
inline CString CountNoun(int count, UINT one, UINT many)
{
    return LoadText(count == 1 ? one : many);
}
