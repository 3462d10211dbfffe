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

// A memory bitmap of the meter's size to draw it into, with the program's colours loaded.
struct MeterCanvas {
    MeterCanvas()
    {
        g_colorScheme.Load(L"");
        HDC screen = GetDC(nullptr);
        const bool made = bitmap.CreateCompatibleBitmap(screen, kVuWidth, kVuHeight);
        ReleaseDC(nullptr, screen);
        if (made && dc.CreateCompatibleDC(nullptr))
            old = dc.SelectObject(bitmap.m_hObject);
    }
    MeterCanvas(const MeterCanvas&) = delete;
    MeterCanvas& operator=(const MeterCanvas&) = delete;
    ~MeterCanvas()
    {
        if (old)
            dc.SelectObject(old);
    }
    bool Ready() const { return old != nullptr; }
    CTimelineDrawContext Context()
    {
        CTimelineDrawContext context;
        context.dc = &dc;
        context.clipBox = CRect(0, 0, kVuWidth, kVuHeight);
        return context;
    }

    CBitmap bitmap;
    CDC dc;
    HGDIOBJ old = nullptr;
};

TEST(VuMeter, LevelsOutsideTheScaleStopAtItsEnds)
{
    MeterCanvas canvas;
    ASSERT_TRUE(canvas.Ready());
    CDC& dc = canvas.dc;

    CVuMeterPane meter;
    meter.SetRect(0, 0, kVuWidth, kVuHeight);
    meter.SetLevels(-50.0f, 6.0f, -50.0f, 6.0f);
    EXPECT_EQ(meter.GetLevel(0), -36.0f);
    EXPECT_EQ(meter.GetLevel(2), -36.0f);
    CTimelineDrawContext context = canvas.Context();
    meter.Draw(context);

    const Column left = ReadColumn(dc, 9);              // the bar from x 5 to 13
    const Column right = ReadColumn(dc, kVuWidth - 9);  // from right - 13 to right - 5
    ASSERT_GT(left.bar, 200);
    EXPECT_EQ(left.bar, right.bar) << "both bars run the same height";
    EXPECT_LE(left.lit, 1) << "-50 dB lights nothing above the hold line at the bottom";
    EXPECT_EQ(right.lit, right.bar) << "+6 dB fills the whole bar";
}

// The meter is fed on every tick of a playing stream and repaints only when a bar, a hold line or a
// hold figure would change: a level that moves by less than a pixel (and a hold whose figure stays)
// leaves it as it is.
TEST(VuMeter, NeedsARepaintOnlyWhenWhatItShowsChanges)
{
    MeterCanvas canvas;
    ASSERT_TRUE(canvas.Ready());
    CTimelineDrawContext context = canvas.Context();

    const struct {
        const char* name;
        float levels[4];
        bool repaint;
    } rows[] = {
        {"the same levels", {-12.0f, -9.0f, -6.0f, -3.0f}, false},
        {"a level a hundredth of a dB up", {-11.99f, -9.0f, -6.0f, -3.0f}, false},
        {"a level 3 dB up", {-9.0f, -9.0f, -6.0f, -3.0f}, true},
        {"a hold figure a tenth of a dB up", {-12.0f, -9.0f, -5.9f, -3.0f}, true},
        {"a hold at the floor", {-12.0f, -9.0f, -6.0f, -40.0f}, true},
    };
    for (const auto& row : rows) {
        CVuMeterPane meter;
        meter.SetRect(0, 0, kVuWidth, kVuHeight);
        meter.SetLevels(-12.0f, -9.0f, -6.0f, -3.0f);
        EXPECT_TRUE(meter.NeedsRepaint()) << row.name << ": never painted";
        meter.Draw(context);
        EXPECT_FALSE(meter.NeedsRepaint()) << row.name << ": just painted";
        meter.SetLevels(row.levels[0], row.levels[1], row.levels[2], row.levels[3]);
        EXPECT_EQ(meter.NeedsRepaint(), row.repaint) << row.name;
    }
}

}  // namespace
