/*
 * Checks ColumnWidthField, which reads one comma-separated field of stored width text, and
 * FormatColumnWidths, which writes widths back with a trailing comma after each.
 */
#include "toolkit/controls/list/ColumnWidths.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ColumnWidthField, ReadsEachFieldOfTheStoredText)
{
    struct Case {
        const wchar_t* stored;
        int column;
        int expected;
    };
    // Empty, missing, non-numeric and negative-index fields read as 0; negative numbers stay
    // negative; numbers past the int range saturate to INT_MAX or INT_MIN.
    const Case cases[] = {
        {L"100,,60,", 0, 100},
        {L"100,,60,", 1, 0},
        {L"100,,60,", 2, 60},
        {L"100,,60,", 3, 0},
        {L"100,,60,", 9, 0},
        {L"100,x,60", 1, 0},
        {L"", 0, 0},
        {L"-5,", 0, -5},
        {L"99999999999999999999,", 0, INT_MAX},
        {L"-99999999999999999999,", 0, INT_MIN},
        {L"100,80,60,", -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnWidthField(c.stored, c.column), c.expected) << c.stored << " field " << c.column;
}

TEST(ColumnWidthField, FormatsWidthsWithATrailingComma)
{
    EXPECT_EQ(FormatColumnWidths({100, 80, 60}), CString(L"100,80,60,"));
    EXPECT_EQ(FormatColumnWidths({}), CString(L""));
}
