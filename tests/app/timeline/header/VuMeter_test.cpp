// The VU meter alone, drawn into a memory bitmap: levels outside the scale's -36 .. +3 dB. A level
// below -36 dB shows as -36 (nothing lit but the hold line at the bottom); one above +3 dB fills
// the whole bar.
#include "app/look/ColorScheme.h"
#include "app/timeline/header/VuMeterPane.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kVuWidth = 45;
constexpr int kVuHeight = 300;

// Rows of a bar's middle column that are bar pixels (no blue), and of those the lit ones
// (red or green at 200 or more).
struct Column {
    int bar = 0;
    int lit = 0;
    int firstLit = -1;
};

Column ReadColumn(CDC& dc, int x)
{
    Column column;
    for (int y = 0; y < kVuHeight; ++y) {
        const COLORREF p = dc.GetPixel(x, y);
        if (GetBValue(p) >= 20 || (GetRValue(p) <= 60 && GetGValue(p) <= 60))
            continue;
        ++column.bar;
        if (std::max(GetRValue(p), GetGValue(p)) >= 200) {
            ++column.lit;
            if (column.firstLit < 0)
                column.firstLit = y;
        }
    }
    return column;
}

TEST(VuMeter, LevelsOutsideTheScaleStopAtItsEnds)
{
    g_colorScheme.Load(L"");
    HDC screen = GetDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen, kVuWidth, kVuHeight));
    ReleaseDC(nullptr, screen);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CSelectedObject selected(dc, bitmap);

    CVuMeterPane meter;
    meter.SetRect(0, 0, kVuWidth, kVuHeight);
    meter.SetLevels(-50.0f, 6.0f, -50.0f, 6.0f);
    EXPECT_EQ(meter.GetLevel(0), -36.0f);
    EXPECT_EQ(meter.GetLevel(2), -36.0f);
    CTimelineDrawContext context;
    context.dc = &dc;
    context.clipBox = CRect(0, 0, kVuWidth, kVuHeight);
    meter.Draw(context);

    const Column left = ReadColumn(dc, 9);              // the bar from x 5 to 13
    const Column right = ReadColumn(dc, kVuWidth - 9);  // from right - 13 to right - 5
    ASSERT_GT(left.bar, 200);
    EXPECT_EQ(left.bar, right.bar) << "both bars run the same height";
    EXPECT_LE(left.lit, 1) << "-50 dB lights nothing above the hold line at the bottom";
    EXPECT_EQ(right.lit, right.bar) << "+6 dB fills the whole bar";
}

}  // namespace
