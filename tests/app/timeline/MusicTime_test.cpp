// The program's musical time: the pixel arithmetic as tables, and the IMusicTime form in which it
// crosses to the engine (measures and a fraction).
#include "app/timeline/time/MusicTime.h"

#include <gtest/gtest.h>

namespace {

// DivideRounded takes the divisor first and the dividend second, and rounds halves away from zero.
// For example, 13824/27648 is exactly 0.5 and gives 1, while 13823 gives 0; the negatives mirror
// this, and a zero divisor gives 0.
TEST(MusicTime, DivideRoundedRoundsHalvesAwayFromZero)
{
    struct Case {
        LONGLONG divisor, dividend;
        int result;
    };
    // 27*1000+13 is 1000.48 units and gives 1000, while +14 is 1000.52 and gives 1001. The result
    // is an int, hence the 32-bit case at the end.
    const Case cases[] = {
        {27648, 13824, 1},
        {27648, 13823, 0},
        {27648, -13824, -1},
        {27648, -13823, 0},
        {0, 123456, 0},
        {27648, 27648 * 5, 5},
        {27, 27 * 1000 + 13, 1000},
        {27, 27 * 1000 + 14, 1001},
        {442368, -442368, -1},
        // Past 32 bits the low 32 bits come back.
        {1, 0x100000005LL, 5},
    };
    // The streamed divisor and dividend identify the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(CMusicTime::DivideRounded(CMusicTime(c.divisor), CMusicTime(c.dividend)), c.result)
            << c.divisor << " " << c.dividend;
}

// DivideBy(source, out, n) divides by n and drops the remainder toward zero: 27 gives 13 and -27
// gives -13. An n of 0 gives 0. MultiplyBy takes its factor first.
TEST(MusicTime, DivideMultiplyScaleAndCompare)
{
    // out starts at 99 so a call that left it unwritten would show.
    CMusicTime out(99);
    EXPECT_EQ(CMusicTime::DivideBy(CMusicTime(27), out, 2).GetTicks(), 13);
    EXPECT_EQ(CMusicTime::DivideBy(CMusicTime(-27), out, 2).GetTicks(), -13);
    EXPECT_EQ(CMusicTime::DivideBy(CMusicTime(27), out, 0).GetTicks(), 0);
    EXPECT_EQ(CMusicTime::MultiplyBy(-3, CMusicTime(27648), out).GetTicks(), -82944);
    // A content pixel far right at the finest zoom: the product needs 64 bits.
    EXPECT_EQ(CMusicTime::MultiplyBy(100000000, CMusicTime(442368), out).GetTicks(), 44236800000000LL);
    // ScaleByRatio yields the fourth argument times the third over the first: 27648*2/3 = 18432,
    // and 10*-1/3 gives -3. A zero first argument gives 0.
    EXPECT_EQ(CMusicTime::ScaleByRatio(CMusicTime(3), out, CMusicTime(2), CMusicTime(27648)).GetTicks(), 18432);
    EXPECT_EQ(CMusicTime::ScaleByRatio(CMusicTime(3), out, CMusicTime(-1), CMusicTime(10)).GetTicks(), -3);
    EXPECT_EQ(CMusicTime::ScaleByRatio(CMusicTime(0), out, CMusicTime(1), CMusicTime(10)).GetTicks(), 0);

    // The comparisons use all 64 bits. Using the low 32 bits alone, 0x100000000 would read as 0
    // and compare below 1.
    struct Case {
        LONGLONG left, right;
        bool equal, greater, greaterOrEqual;
    };
    const Case cases[] = {
        {-1, 0, false, false, false},
        {0, -1, false, true, true},
        {5, 5, true, false, true},
        {0x100000000LL, 1, false, true, true},
        {-0x100000000LL, 1, false, false, false},
    };
    for (const Case& c : cases) {
        const CMusicTime left(c.left);
        const CMusicTime right(c.right);
        EXPECT_EQ(CMusicTime::IsEqual(left, right), c.equal) << c.left << " " << c.right;
        EXPECT_EQ(CMusicTime::IsGreater(left, right), c.greater) << c.left << " " << c.right;
        EXPECT_EQ(CMusicTime::IsGreaterOrEqual(left, right), c.greaterOrEqual) << c.left << " " << c.right;
    }
    // The inputs stay as they were.
    const CMusicTime source(27);
    // source is only read: it keeps its 27 while out receives 13.
    CMusicTime::DivideBy(source, out, 2);
    EXPECT_EQ(source.GetTicks(), 27);
}

// Zooming steps the ticks per pixel in step with the microseconds per pixel: one beat at 400000,
// 27 after ten halvings, four measures after four doublings.
TEST(MusicTime, ZoomStepsOfTheTicksPerPixel)
{
    // 27648 = 27*1024, so ten exact halvings land on 27, and 27648*16 = 442368.
    CMusicTime zoom(27648);
    for (int i = 0; i < 10; ++i)
        CMusicTime::DivideBy(CMusicTime(zoom), zoom, 2);
    EXPECT_EQ(zoom.GetTicks(), 27);
    zoom.SetTicks(27648);
    for (int i = 0; i < 4; ++i)
        CMusicTime::MultiplyBy(2, CMusicTime(zoom), zoom);
    EXPECT_EQ(zoom.GetTicks(), 442368);
}

// SetUnit replaces the ticks with the length of the coded unit. Codes 1, 2, 4 and 8 give that many
// measures of 110592; 9, 10 and 11 give 55296, 27648 and 13824. Codes 0, 3 and 12 leave the ticks
// at 7.
TEST(MusicTime, UnitsAndRounding)
{
    struct Case {
        int code;
        LONGLONG ticks;
    };
    const Case cases[] = {{1, 110592}, {2, 221184}, {4, 442368}, {8, 884736}, {9, 55296},
                          {10, 27648}, {11, 13824}, {0, 7},      {3, 7},      {12, 7}};
    for (const Case& c : cases) {
        CMusicTime time(7);
        time.SetUnit(c.code);
        EXPECT_EQ(time.GetTicks(), c.ticks) << c.code;
    }
    struct Round {
        LONGLONG unit, value, result;
    };
    // RoundToMultiple rounds to the nearest multiple, with halves going upward: 15 gives 20 but
    // -15 gives -10, and -16 gives -20. A unit of 0 gives 0.
    const Round rounds[] = {{10, 14, 10}, {10, 15, 20}, {10, -15, -10}, {10, -16, -20}, {0, 99, 0}, {10, 30, 30}};
    for (const Round& r : rounds)
        EXPECT_EQ(CMusicTime::RoundToMultiple(CMusicTime(r.unit), CMusicTime(r.value)).GetTicks(), r.result)
            << r.unit << " " << r.value;
}

// GetTime splits the ticks into whole measures of 110592 and a fraction of a measure, both
// carrying the sign. For example, -55296 is 0 and -0.5, and -138240 is -1 and -0.25. SetTime
// rebuilds the exact ticks from these.
TEST(MusicTime, CrossesAsMeasuresAndAFraction)
{
    struct Case {
        LONGLONG ticks;
        int measures;
        float fraction;
    };
    const Case cases[] = {
        {0, 0, 0.0f}, {110592, 1, 0.0f}, {110592 + 55296, 1, 0.5f}, {-55296, 0, -0.5f}, {-110592 - 27648, -1, -0.25f}};
    for (const Case& c : cases) {
        CMusicTime time(c.ticks);
        // The 99 and 9.0 start values show that GetTime writes both outputs.
        int measures = 99;
        float fraction = 9.0f;
        EXPECT_EQ(time.GetTime(&measures, &fraction), S_OK);
        EXPECT_EQ(measures, c.measures) << c.ticks;
        EXPECT_FLOAT_EQ(fraction, c.fraction) << c.ticks;
        // back starts at 1 so SetTime must overwrite it rather than add to it.
        CMusicTime back(1);
        EXPECT_EQ(back.SetTime(measures, fraction), S_OK);
        EXPECT_EQ(back.GetTicks(), c.ticks);
        CMusicTime copy;
        EXPECT_EQ(copy.CopyFrom(&time), S_OK);
        EXPECT_EQ(copy.GetTicks(), c.ticks);
        CMusicTime target;
        EXPECT_EQ(time.CopyTo(&target), S_OK);
        EXPECT_EQ(target.GetTicks(), c.ticks);
    }
    // A null CopyFrom or CopyTo gives E_FAIL, and the time keeps its 5 ticks.
    CMusicTime time(5);
    EXPECT_EQ(time.CopyFrom(nullptr), E_FAIL);
    EXPECT_EQ(time.GetTicks(), 5);
    EXPECT_EQ(time.CopyTo(nullptr), E_FAIL);
}

}  // namespace
