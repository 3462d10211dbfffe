// The timeline view's pure arithmetic: the scroll state and its bar in 64 bits, the zoom steps and
// the wheel, the ruler's mark spacing and labels.
#include "app/timeline/ruler/RulerScale.h"
#include "app/timeline/ruler/ViewGeometry.h"
#include "app/timeline/view/TimelineAxis.h"
#include "app/timeline/view/TimelineLayout.h"
#include "app/timeline/view/TimelineScroll.h"
#include "app/timeline/view/TimelineZoom.h"

#include <gtest/gtest.h>

namespace {

// Each zoom step halves or doubles both scales and truncates the result. Nine zoom-ins give
// 400000/512 = 781.25, kept as 781, and 27648/512 = 54. Ten give 390 and 27, and more zoom-ins
// change nothing. Four zoom-outs reach 6400000, past which zoom-outs change nothing.
TEST(TimelineZoom, StepsFromTheDefaultToBothEnds)
{
    struct Row {
        int zoomIns;  // negative: zoom outs
        uint32_t microseconds;
        int64_t ticks;
    };
    const Row rows[] = {
        {0, 400000, 27648},    {1, 200000, 13824},    {9, 781, 54},           {10, 390, 27},
        {11, 390, 27},         {20, 390, 27},         {-1, 800000, 55296},    {-3, 3200000, 221184},
        {-4, 6400000, 442368}, {-5, 6400000, 442368}, {-12, 6400000, 442368},
    };
    for (const Row& row : rows) {
        CTimelineZoom zoom;
        for (int i = 0; i < row.zoomIns; ++i)
            zoom.ZoomIn();
        for (int i = 0; i < -row.zoomIns; ++i)
            zoom.ZoomOut();
        EXPECT_EQ(zoom.GetMicrosecondsPerPixel(), row.microseconds) << "steps " << row.zoomIns;
        EXPECT_EQ(zoom.GetTicksPerPixel(), row.ticks) << "steps " << row.zoomIns;
    }
    CTimelineZoom finest;
    // ZoomIn returns false once the finest step is reached, which ends this empty loop.
    while (finest.ZoomIn()) {
    }
    EXPECT_FALSE(finest.ZoomIn());
    EXPECT_TRUE(finest.ZoomOut());
    // The expected 780 is the finest 390 doubled, not the 781 passed on the way in, so the value
    // depends on the path of steps and not only on their count.
    EXPECT_EQ(finest.GetMicrosecondsPerPixel(), 780u);
}

TEST(TimelineZoom, WheelDeltasAddUpToWholeSteps)
{
    struct Row {
        std::vector<int> deltas;
        std::vector<int> steps;
    };
    // Deltas are carried between calls in steps of 120. 60 then 60 gives 0 then 1, and 90, 90,
    // -60, -60 gives 0, 1, 0, 0 because the 60 left after the step is used up by the next -60. -60
    // then 180 sums to one whole step.
    const Row rows[] = {
        {{60, 60}, {0, 1}},   {{-240}, {-2}}, {{120, 120, -120}, {1, 1, -1}}, {{90, 90, -60, -60}, {0, 1, 0, 0}},
        {{-60, 180}, {0, 1}},
    };
    for (size_t r = 0; r < std::size(rows); ++r) {
        CTimelineZoom zoom;
        for (size_t i = 0; i < rows[r].deltas.size(); ++i)
            EXPECT_EQ(zoom.AddWheelDelta(rows[r].deltas[i]), rows[r].steps[i]) << "row " << r << " delta " << i;
    }
}

// A mix of an hour at 390 microseconds per pixel is 9.2 million pixels wide: the bar's position and
// page are products that do not fit 32 bits.
TEST(TimelineScroll, BarOfAWideContentIsComputedIn64Bits)
{
    CTimelineScroll scroll;
    scroll.SetVisibleWidth(1000);
    // An hour at 390 microseconds per pixel is 9230769 pixels.
    const int64_t width = 3600LL * 1000000 / 390;
    scroll.SetContentSize(false, width, 300);
    ASSERT_TRUE(scroll.SetScrollX(width / 2));
    const TimelineScrollBar bar = scroll.GetBar();
    // The bar runs over 32768. Its page, 1000 * 32768 / 9230769, truncates to 3. Its position,
    // 4615384 * 32768 / 9230769, truncates to 16383, a product of about 1.5e11.
    EXPECT_EQ(bar.maximum, 32768);
    EXPECT_EQ(bar.page, static_cast<int>(1000LL * 32768 / width));
    EXPECT_EQ(bar.position, static_cast<int>(width / 2 * 32768 / width));
    EXPECT_GT(bar.position, 16000);
    // The tracked thumb at the end reaches the end of the range, and half way lands half way
    // (within one step of the bar).
    const int span = 32768 - bar.page;
    EXPECT_EQ(scroll.ThumbToScrollX(span), scroll.GetScrollRange());
    // The allowed error is the content pixels covered by one unit of thumb travel, plus one.
    EXPECT_NEAR(static_cast<double>(scroll.ThumbToScrollX(span / 2)), scroll.GetScrollRange() / 2.0,
                static_cast<double>(scroll.GetScrollRange()) / span + 1);
}

TEST(TimelineScroll, ClampsAndKeepsTheCentreOnRescale)
{
    CTimelineScroll scroll;
    scroll.SetVisibleWidth(1000);
    scroll.SetContentSize(false, 5000, 100);
    // -5 is refused, and 9000 is accepted and clamped to 4000, the content width 5000 less the
    // visible 1000.
    EXPECT_FALSE(scroll.SetScrollX(-5));
    EXPECT_TRUE(scroll.SetScrollX(9000));
    EXPECT_EQ(scroll.GetScrollX(), 4000);
    // Centre 2000 + 500 = 2500 of 5000; at twice the width it is 5000, so the left edge is 4500.
    scroll.SetScrollX(2000);
    scroll.SetContentSize(true, 10000, 100);
    EXPECT_EQ(scroll.GetScrollX(), 4500);
    // Wide mixes: the product of centre and new width passes 32 bits.
    scroll.SetContentSize(false, 9230769, 100);
    scroll.SetScrollX(9000000);
    scroll.SetContentSize(true, 2 * 9230769, 100);
    // The centre 9000500 doubles to 18001000, and taking off half the visible width leaves
    // 18000500.
    EXPECT_EQ(scroll.GetScrollX(), (9000000LL + 500) * 2 - 500);
    // Content that fits: position 0, the bar empty.
    scroll.SetContentSize(false, 800, 100);
    EXPECT_EQ(scroll.GetScrollX(), 0);
    const TimelineScrollBar bar = scroll.GetBar();
    EXPECT_EQ(bar.maximum, 0);
    EXPECT_EQ(bar.page, 0);
}

TEST(TimelineScroll, EnsureVisibleWithAndWithoutLead)
{
    struct Row {
        int64_t scrollX;
        int64_t x;
        bool lead;
        int64_t expected;
    };
    // The visible span is 1000 to 1999. Without lead, a point inside leaves the scroll alone, and
    // a point outside scrolls to one pixel before it (2000 gives 1999, 999 gives 998). With lead,
    // a point in the last 100 visible pixels scrolls to 100 before it (1999 gives 1899, 1899
    // stays). Results below 0 clamp to 0.
    const Row rows[] = {
        {1000, 1500, false, 1000}, {1000, 1999, false, 1000}, {1000, 2000, false, 1999},
        {1000, 1999, true, 1899},  {1000, 1900, true, 1800},  {1000, 1899, true, 1000},
        {1000, 999, false, 998},   {1000, 50, true, 0},       {1000, 0, false, 0},
    };
    for (const Row& row : rows) {
        CTimelineScroll scroll;
        scroll.SetVisibleWidth(1000);
        scroll.SetContentSize(false, 100000, 100);
        scroll.SetScrollX(row.scrollX);
        scroll.EnsureVisible(row.x, row.lead);
        EXPECT_EQ(scroll.GetScrollX(), row.expected) << "x " << row.x << " lead " << row.lead;
    }
}

TEST(RulerScale, ClockIntervals)
{
    struct Row {
        int64_t span;
        int64_t interval;
    };
    // Below an hour the interval is the next rung strictly above the span: 1 s gives 2 s, 20 s
    // gives 30 s and 1800 s gives 3600 s. From an hour up the span itself comes back, so 5000 s
    // gives 5000 s.
    const Row rows[] = {
        {0, 1000000},
        {999999, 1000000},
        {1000000, 2000000},
        {20000000, 30000000},
        {1800000000, 3600000000},
        {3600000000, 3600000000},
        {5000000000, 5000000000},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ClockMarkInterval(row.span), row.interval) << "span " << row.span;
}

TEST(RulerScale, MusicalIntervals)
{
    struct Row {
        int64_t span;
        int64_t interval;
        bool measuresOnly;
    };
    // The intervals double from 27648 up to 3538944. Spans below 55296 get an interval above the
    // span, while 884736 gives itself and one tick more gives 1769472. From 55296 up only measures
    // are marked.
    const Row rows[] = {
        {0, 27648, false},      {27647, 27648, false},  {27648, 55296, false},   {55296, 110592, true},
        {442368, 884736, true}, {884736, 884736, true}, {884737, 1769472, true}, {3000000, 3538944, true},
    };
    for (const Row& row : rows) {
        const MusicalMarkInterval interval = MusicalMarkIntervalFor(row.span);
        EXPECT_EQ(interval.ticks, row.interval) << "span " << row.span;
        EXPECT_EQ(interval.measuresOnly, row.measuresOnly) << "span " << row.span;
    }
}

TEST(RulerScale, Labels)
{
    EXPECT_STREQ(FormatClockLabel(0).GetString(), L"00:00");
    // Clock labels truncate: 3599999999 is still 59:59. From an hour up the hours are shown, so
    // 7385500000, which is 2 h 3 min 5.5 s, reads 02:03:05.
    EXPECT_STREQ(FormatClockLabel(3599999999).GetString(), L"59:59");
    EXPECT_STREQ(FormatClockLabel(3600000000).GetString(), L"01:00:00");
    EXPECT_STREQ(FormatClockLabel(7385500000).GetString(), L"02:03:05");
    struct Row {
        int64_t ticks;
        bool measuresOnly;
        const wchar_t* text;
    };
    // The tick counts round to the nearest 27648. At 13824, exactly half, the label reads 0:1, and
    // 3.5 units roll over to 1:0 after four. Below zero, -13824 stays 0:0 and one tick more reads
    // -1:3. With measuresOnly, only the measure number is written.
    const Row rows[] = {
        {0, false, L"0:0"},       {13823, false, L"0:0"},
        {13824, false, L"0:1"},   {3 * 27648 + 13824, false, L"1:0"},
        {110592 * 5, true, L"5"}, {110592 * 5 + 27648, false, L"5:1"},
        {-13824, false, L"0:0"},  {-13825, false, L"-1:3"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(FormatMeasureLabel(row.ticks, row.measuresOnly).GetString(), row.text) << "ticks " << row.ticks;
}

void ExpectRect(const CRect& actual, const CRect& expected, const char* what)
{
    // Each edge is checked on its own, so a failure names both the edge and the row.
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(TimelineLayout, MarginsAndFixedPartsForEachStripAndLane)
{
    const CRect client(0, 0, 800, 300);
    struct Row {
        const char* name;
        TimelineLayoutInput input;
        int rightMargin;
        int bottomMargin;
    };
    // The right margin adds up the parts shown. The strip adds its width plus 2 (85 gives 87),
    // meters add 45, or 90 while performing, and all parts give 72 + 90 = 162. The lane adds 60 to
    // the bottom margin of 40.
    const Row rows[] = {
        {"plain", {client, false, 70, false, false, false}, 0, 40},
        {"effects", {client, true, 85, false, false, false}, 87, 40},
        {"meters", {client, false, 70, true, false, false}, 45, 40},
        {"meters performing", {client, false, 70, true, true, false}, 90, 40},
        {"all with lane", {client, true, 70, true, true, true}, 162, 100},
    };
    for (const Row& row : rows) {
        const TimelineLayout layout = ComputeTimelineLayout(row.input);
        ExpectRect(layout.margins, CRect(100, 20, row.rightMargin, row.bottomMargin), row.name);
        ExpectRect(layout.ruler, CRect(100, 0, 800 - row.rightMargin, 19), row.name);
        // The tempo graph is 40 pixels high and sits above the 60-pixel lane when there is one.
        const int graphBottom = row.input.clipLane ? 300 - 60 : 300;
        ExpectRect(layout.tempoGraph, CRect(0, graphBottom - 40, 800 - row.rightMargin, graphBottom), row.name);
        EXPECT_EQ(layout.clipLane.IsRectEmpty(), !row.input.clipLane) << row.name;
        EXPECT_EQ(layout.effectsStrip.IsRectEmpty(), !row.input.showEffects) << row.name;
        if (row.input.showEffects)
            ExpectRect(layout.effectsStrip,
                       CRect(800 - row.rightMargin, 0, 800 - row.rightMargin + row.input.stripWidth + 2, 300),
                       row.name);
        EXPECT_EQ(layout.vuMeters[0].IsRectEmpty(), !row.input.showVuMeters) << row.name;
        EXPECT_EQ(layout.vuMeters[1].IsRectEmpty(), !(row.input.showVuMeters && row.input.performing)) << row.name;
    }
}

// TimeToPixel = 100 + t / microseconds per pixel - origin - scroll, at every zoom step; the round
// trip through PixelToTime lands on the same pixel, and pixels outside the content map to nothing.
TEST(TimelineAxis, ClockMappingAtEveryZoom)
{
    CTimelineZoom zoom;
    // The do-while starts at the coarsest step and ends after the finest, so both ends are
    // checked.
    while (zoom.ZoomOut()) {
    }
    do {
        TimelineAxis axis;
        axis.contentLeft = 100;
        axis.contentRight = 1100;
        axis.microsecondsPerPixel = zoom.GetMicrosecondsPerPixel();
        axis.origin = 7;
        // The view is scrolled half an hour in, which at fine steps takes scrollX into the
        // millions.
        axis.scrollX = 3600LL * 1000000 / axis.microsecondsPerPixel / 2;
        const int64_t us = axis.microsecondsPerPixel;
        for (const int x : {100, 101, 600, 1100}) {
            const std::optional<int64_t> time = axis.PixelToTime(x);
            ASSERT_TRUE(time) << "x " << x << " at " << us;
            EXPECT_EQ(*time, (int64_t{x} - 100 + axis.scrollX + 7) * us);
            // Mapping the middle of the pixel back guards the round trip against truncation at
            // either edge.
            const std::optional<int> back = axis.ClientXOf(axis.TimeToContentX(*time + us / 2));
            ASSERT_TRUE(back) << "x " << x << " at " << us;
            EXPECT_EQ(*back, x) << "at " << us;
            EXPECT_EQ(*back, 100 + (*time + us / 2) / us - 7 - axis.scrollX);
        }
        EXPECT_FALSE(axis.PixelToTime(99)) << us;
        EXPECT_FALSE(axis.PixelToTime(1101)) << us;
        // One pixel's time before the first visible pixel maps to no client x.
        EXPECT_FALSE(axis.ClientXOf(axis.TimeToContentX((axis.scrollX + 7) * us - us))) << us;
    } while (zoom.ZoomIn());
}

TEST(ViewGeometry, CursorLineAndPlayedPartOnBothAxes)
{
    CTimelineDrawContext g;
    g.content = CRect(100, 20, 900, 260);
    g.microsecondsPerPixel = 390;
    const int64_t scrolledLeft = 10000000;  // 3900 s in: the products pass 32 bits
    g.leftTime = scrolledLeft * 390;
    g.rightTime = (scrolledLeft + 800) * 390;
    g.hasBeatMap = true;
    g.ticksPerPixel = CMusicTime(27);
    g.leftMusicTime = CMusicTime(scrolledLeft * 27);
    g.rightMusicTime = CMusicTime((scrolledLeft + 800) * 27);
    const int64_t leftTicks = scrolledLeft * 27;
    g.timeDisplayMode = kClockTimeMode;
    // 50 whole pixels plus 389 microseconds stays at pixel 50, that is x 150. The line is one
    // pixel wide and stops one pixel above the content bottom.
    ExpectRect(CursorLineRect(g, g.leftTime + 390 * 50 + 389, std::nullopt), CRect(150, 20, 151, 259), "clock line");
    EXPECT_TRUE(CursorLineRect(g, g.leftTime - 1, std::nullopt).IsRectEmpty());
    EXPECT_TRUE(CursorLineRect(g, g.rightTime + 1, std::nullopt).IsRectEmpty());
    // The played part runs through the cursor's pixel, to 151, over the full content height.
    ExpectRect(PlayedPartRect(g, g.leftTime + 390 * 50, std::nullopt), CRect(100, 20, 151, 260), "clock played");
    // A time past the right edge fills the played part to the content's right edge, 900.
    ExpectRect(PlayedPartRect(g, g.rightTime * 2, std::nullopt), CRect(100, 20, 900, 260), "clock played past");
    EXPECT_TRUE(PlayedPartRect(g, g.leftTime - 1, std::nullopt).IsRectEmpty());
    g.timeDisplayMode = kMusicalTimeMode;
    // 40.5 pixels of ticks round away from zero to 41.
    ExpectRect(CursorLineRect(g, 0, CMusicTime(leftTicks + 27 * 40 + 14)), CRect(141, 20, 142, 259), "musical line");
    EXPECT_TRUE(CursorLineRect(g, 0, std::nullopt).IsRectEmpty());
    EXPECT_TRUE(CursorLineRect(g, 0, CMusicTime(leftTicks - 1)).IsRectEmpty());
    // Exactly 40 pixels of ticks end the played part at 140, one pixel short of where the clock
    // case ends.
    ExpectRect(PlayedPartRect(g, 0, CMusicTime(leftTicks + 27 * 40)), CRect(100, 20, 140, 260), "musical played");
    g.hasBeatMap = false;
    // Without a beat map the musical axis draws no cursor, even when it is given a music time.
    EXPECT_TRUE(CursorLineRect(g, g.leftTime + 390, CMusicTime(leftTicks)).IsRectEmpty());
}

}  // namespace
