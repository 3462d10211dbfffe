/*
 * Reads and writes the stored column-width text. ColumnWidthField skips `column` commas and parses
 * a signed decimal there, saturating to the int range. FormatColumnWidths writes each width
 * followed by a comma, so the fields read back in column order.
 */
#include "toolkit/controls/list/ColumnWidths.h"

#include <climits>
#include <cwchar>

int ColumnWidthField(const CString& stored, int column)
{
    if (column < 0)
        return 0;
    const wchar_t* field = stored;
    for (int i = 0; i < column; ++i) {
        field = std::wcschr(field, L',');
        if (!field)
            return 0;
        ++field;
    }
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(field, &end, 10);
    if (end == field)
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

CString FormatColumnWidths(const std::vector<int>& widths)
{
    CString text;
    for (int width : widths) {
        CString field;
        field.Format(L"%d,", width);
        text += field;
    }
    return text;
}
