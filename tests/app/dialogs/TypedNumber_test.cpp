#include "app/dialogs/fields/TypedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// The one rule for typed numbers: a plain decimal number, spaces around it and one sign allowed;
// anything else is no number, never the digits it starts with, and never 0.
TEST(TypedNumber, PlainDecimalNumbersOnly)
{
    struct Case {
        std::wstring text;
        std::optional<double> number;
        std::optional<double> whole;
    };
    const std::optional<double> none;
    const Case cases[] = {
        {L"120", 120.0, 120.0},
        {L" 125.5 ", 125.5, none},
        {L"+7.25", 7.25, none},
        {L"-5", -5.0, -5.0},
        {L"99999", 99999.0, 99999.0},
        {L"5.", 5.0, none},
        {L".5", 0.5, none},
        {L"007", 7.0, 7.0},
        {L"", none, none},
        {L"   ", none, none},
        {L"abc", none, none},
        {L"125.5x", none, none},
        {L"x125", none, none},
        {L"1e2", none, none},
        {L"0x10", none, none},
        {L"inf", none, none},
        {L"nan", none, none},
        {L".", none, none},
        {L"-", none, none},
        {L"1.2.3", none, none},
        {L"12 5", none, none},
        {L"125,5", none, none},
        {L"--5", none, none},
        {L"\xFF11\xFF12\xFF10", none, none},  // full-width digits
        // Beyond a double's range: an infinity, which the field's clamp takes.
        {std::wstring(400, L'9'), HUGE_VAL, HUGE_VAL},
        {L"-" + std::wstring(400, L'9'), -HUGE_VAL, -HUGE_VAL},
        // A long text is read whole, never cut to its first digits.
        {std::wstring(61, L'0') + L"120", 120.0, 120.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 16)));
        EXPECT_EQ(ReadTypedNumber(c.text.c_str()), c.number);
        EXPECT_EQ(ReadTypedWholeNumber(c.text.c_str()), c.whole);
    }
    EXPECT_EQ(ReadTypedNumber(nullptr), none);
    EXPECT_TRUE(IsBlankText(L" \t"));
    EXPECT_TRUE(IsBlankText(nullptr));
    EXPECT_FALSE(IsBlankText(L" 0"));
}

}  // namespace
