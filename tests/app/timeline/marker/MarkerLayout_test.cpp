// Where the marker panes draw: sprockets and beat frames at their markers' x on both axes at
// several zooms and in partial paints, the measure grid's beats and measures by zoom, and the
// envelope boxes at their levels' heights with the line through them. Expected x are those the
// ruler gives the engine's times; colours are the scheme's.
#include <algorithm>
#include <memory>

#include "app/timeline/TimelineColors.h"
#include "app/timeline/marker/LabelMarkerPane.h"
#include "app/timeline/marker/MarkerColors.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/marker/RangePane.h"
#include "app/timeline/segment/SegmentColors.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/marker/MarkerFixture.h"

namespace timelinetest {
namespace {

// The row's top line: the segments begin one pixel below it, so the measure grid drawn beneath
// them shows there (the outro range's band aside).
constexpr int kGridLine = kRow.top;
constexpr LONGLONG kMeasure = 2 * kSecond;  // at 120 BPM

struct Axis {
    const char* name;
    bool musical;
    DWORD scale;     // microseconds per pixel (the view's zoom on either axis)
    LONGLONG ticks;  // ticks per pixel on the musical axis
    LONGLONG scroll;
    RECT clip;
};

// A block of the track drawn once on paper.
struct Painted {
    explicit Painted(ITrackEditItem* track)
        : target(640, 400, [](int, int) { return kPaper; }), block(track, L"", FALSE)
    {
        block.SetRect(kRow.left, kRow.top, kRow.right, kRow.bottom);
    }
    looktest::PixelTarget target;
    CTrackBlock block;
};

class MarkerLayoutTest : public MarkerTest {
protected:
    std::unique_ptr<Painted> Paint(ITrackEditItem* track, const Axis& axis)
    {
        auto painted = std::make_unique<Painted>(track);
        CTimelineDrawContext context =
            axis.musical ? MusicalContext(painted->target.DC(), axis.clip, axis.scroll, axis.ticks, axis.scale)
                         : Context(painted->target.DC(), kClient, axis.clip, axis.scroll, axis.scale);
        painted->block.Draw(context);
        return painted;
    }
    int XOf(LONGLONG mixTime, const Axis& axis)
    {
        return axis.musical ? MusicalX(mixTime, axis.ticks, axis.scroll) : ClockX(mixTime, axis.scale, axis.scroll);
    }
};

// The intro and outro points are solid lines at their times; the beat frames of the 20-measure
// intro, at measures 8 and 16, are dotted (3 pixels on, 1 off from the row's top) and only below
// 40,000 microseconds per pixel.
TEST_F(MarkerLayoutTest, SprocketsAndBeatFramesAtTheirTimes)
{
    ITrackEditItem* track = Track(0);
    std::vector<LONGLONG> points;
    for (DWORD type : {kMarkerTypeIntro, kMarkerTypeOutro})
        for (const auto& marker : Markers(track, type))
            points.push_back(MixTime(track, marker.get()));
    ASSERT_EQ(points.size(), 4u);
    std::vector<LONGLONG> frames;
    for (LONGLONG trackTime : {8 * kMeasure, 16 * kMeasure}) {
        LONGLONG mixTime = 0;
        ASSERT_EQ(track->TrackTimeToMixTime(trackTime, &mixTime), S_OK);
        frames.push_back(mixTime);
    }
    const Axis axes[] = {
        {"clock, every point in view", false, 100000, 0, 0, {0, 0, 640, 400}},
        {"clock, beat frames in view", false, 39000, 0, 300, {0, 0, 640, 400}},
        {"clock, partial paint", false, 25000, 0, 1200, {150, 0, 520, 400}},
        {"musical, beat frames in view", true, 30000, 2000, 0, {0, 0, 640, 400}},
        {"musical, coarse", true, 100000, 5000, 0, {0, 0, 640, 400}},
        {"musical, partial paint", true, 20000, 2500, 0, {90, 0, 560, 400}},
    };
    const COLORREF sprocket = MarkerColor(MarkerColorRole::Sprocket);
    const COLORREF beatFrame = MarkerColor(MarkerColorRole::BeatFrame);
    for (const Axis& axis : axes) {
        SCOPED_TRACE(axis.name);
        const auto paintedBlock = Paint(track, axis);
        Painted& painted = *paintedBlock;
        auto xOf = [&](LONGLONG t) { return XOf(t, axis); };
        auto inClip = [&](int x) { return x >= axis.clip.left && x < axis.clip.right; };
        int checked = 0;
        for (LONGLONG t : points) {
            const int x = xOf(t);
            if (!inClip(x))
                continue;
            EXPECT_EQ(painted.target.Pixel(x, kMiddle), sprocket) << t;
            EXPECT_NE(painted.target.Pixel(x + 2, kMiddle), sprocket) << t;
            ++checked;
        }
        for (LONGLONG t : frames) {
            const int x = xOf(t);
            if (!inClip(x))
                continue;
            if (axis.scale < 40000) {
                EXPECT_EQ(painted.target.Pixel(x, kRow.top + 1), beatFrame) << t;
                EXPECT_EQ(painted.target.Pixel(x, kRow.top + 6), beatFrame) << t;
                EXPECT_NE(painted.target.Pixel(x, kRow.top + 3), beatFrame) << t;
                // Shown, it is hit; it has no marker of its own yet.
                CTimelinePane* hit = nullptr;
                ASSERT_TRUE(painted.block.HitTest(x, kMiddle, &hit));
                EXPECT_EQ(hit->GetEditFlags(), kSelectSprocket);
                EXPECT_EQ(hit->GetObjectId(), -1);
            } else {
                EXPECT_NE(painted.target.Pixel(x, kRow.top + 1), beatFrame) << t;
            }
            ++checked;
        }
        EXPECT_GE(checked, 2);
    }
}

// Measures wider than 40 pixels show their beats, narrower ones only the measures; past 160,000
// microseconds per pixel there is no grid. Each division starts with the first colour of its pair.
TEST_F(MarkerLayoutTest, MeasureGridByZoom)
{
    enum Expect { kBeats, kMeasures, kNone };
    struct Case {
        Axis axis;
        Expect expect;
    };
    const Case cases[] = {
        {{"clock 39,000: 51-pixel measures", false, 39000, 0, 0, {0, 0, 640, 400}}, kBeats},
        {{"clock 60,000: 33-pixel measures", false, 60000, 0, 0, {0, 0, 640, 400}}, kMeasures},
        {{"clock 160,000, partial paint", false, 160000, 0, 0, {105, 0, 300, 400}}, kMeasures},
        {{"clock 170,000", false, 170000, 0, 0, {0, 0, 640, 400}}, kNone},
        {{"musical, 110-pixel measures", true, 18000, 1000, 0, {0, 0, 640, 400}}, kBeats},
    };
    ITrackEditItem* track = Track(0);
    const COLORREF measureStart = MarkerColor(MarkerColorRole::MeasureShadeFrom);
    const COLORREF beatStart = MarkerColor(MarkerColorRole::BeatShadeFrom);
    const COLORREF background = TimelineColor(TimelineColorRole::TrackBackground);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis.name);
        const auto paintedBlock = Paint(track, c.axis);
        Painted& painted = *paintedBlock;
        auto xOf = [&](LONGLONG trackTime) {
            LONGLONG t = 0;
            track->TrackTimeToMixTime(trackTime, &t);
            return XOf(t, c.axis);
        };
        const COLORREF atMeasure = painted.target.Pixel(xOf(kMeasure), kGridLine);
        const COLORREF atBeat = painted.target.Pixel(xOf(kMeasure + kMeasure / 4 * 2), kGridLine);
        switch (c.expect) {
        case kBeats:
            EXPECT_EQ(atMeasure, measureStart);
            EXPECT_EQ(atBeat, beatStart);
            break;
        case kMeasures:
            EXPECT_EQ(atMeasure, measureStart);
            EXPECT_NE(atBeat, beatStart);
            EXPECT_NE(atBeat, background);
            break;
        case kNone:
            EXPECT_EQ(atMeasure, background);
            EXPECT_EQ(atBeat, background);
            break;
        }
    }
}

// Points under half a measure apart count no measure: nothing is shaded between them, while the
// grid beside them is drawn.
TEST_F(MarkerLayoutTest, NoGridBetweenPointsUnderHalfAMeasureApart)
{
    ITrackEditItem* track = Track(2);
    const std::vector<ComPtr<ITrackMarker>> intro = Markers(track, kMarkerTypeIntro);
    ASSERT_EQ(intro.size(), 2u);
    const LONGLONG first = MixTime(track, intro[0].get());
    const LONGLONG second = MixTime(track, intro[1].get());
    ASSERT_TRUE(AddMarker(track, first + kSecond / 2, kMarkerTypeIntro));
    const DWORD scale = 20000;
    const LONGLONG scroll = first / scale;
    const auto paintedBlock = Paint(track, {"clock", false, scale, 0, scroll, {0, 0, 640, 400}});
    Painted& painted = *paintedBlock;
    const COLORREF background = TimelineColor(TimelineColorRole::TrackBackground);
    EXPECT_EQ(painted.target.Pixel(ClockX(first + kSecond / 4, scale, scroll), kGridLine), background);
    EXPECT_NE(painted.target.Pixel(ClockX((first + second) / 2, scale, scroll), kGridLine), background);
}

// Envelope boxes stand at their levels' heights: +10 dB 4 pixels below the row's top, 0 dB at 80 %
// of the height between the insets, -50 dB 4 pixels above the bottom; the volume line runs through
// them within the segments' extent only: the track's segment is cropped to begin 5 s in, after the
// track's own fade-in points.
TEST_F(MarkerLayoutTest, EnvelopeBoxesAtTheirLevels)
{
    ITrackEditItem* track = Track(0);
    struct Point {
        LONGLONG time;
        DWORD type;
        LONG level;
        int y;
    };
    const int top = kRow.top + 4;
    const int bottom = kRow.bottom - 4;
    const int zero = bottom - static_cast<int>(0.8 * (bottom - top));
    const Point points[] = {
        {10 * kSecond, 0x10, 1000, top},
        {20 * kSecond, 0x10, 0, zero},
        {30 * kSecond, 0x10, -5000, bottom},
        {45 * kSecond, 0x10000, -2000, 84},  // -20 dB: 116 + 2000 x 53 / 5000 - 57 + 4
    };
    for (const Point& p : points) {
        ComPtr<ITrackMarker> marker = AddMarker(track, p.time, p.type);
        ASSERT_TRUE(marker);
        ASSERT_EQ(marker->SetValue(1, p.level), S_OK);
    }
    ComPtr<ITrackLayer> layer;
    ASSERT_EQ(track->GetLayer(0, layer.put()), S_OK);
    ComPtr<ITrackRange> segment;
    ASSERT_EQ(layer->GetRange(0, 3, segment.put()), S_OK);
    LONGLONG start = 0;
    ASSERT_EQ(segment->GetStart(&start), S_OK);
    ASSERT_EQ(segment->SetStart(start + 5 * kSecond), S_OK);
    LONGLONG mixStart = 0;
    ASSERT_EQ(layer->TrackToMixTime(start + 5 * kSecond, &mixStart), S_OK);
    const DWORD scale = 100000;
    const LONGLONG scroll = 0;
    looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
    CTrackBlock block(track, L"", FALSE);
    block.SetRect(kRow.left, kRow.top, kRow.right, kRow.bottom);
    auto context = Context(target.DC(), kClient, kClient, scroll, scale);
    block.Draw(context);

    const COLORREF volume = TimelineColor(TimelineColorRole::VolumeEnvelope);
    for (const Point& p : points) {
        SCOPED_TRACE(p.level);
        const int x = ClockX(p.time, scale, scroll);
        EXPECT_EQ(target.Pixel(x, p.y), TimelineColor(p.type == 0x10 ? TimelineColorRole::VolumeEnvelope
                                                                     : TimelineColorRole::TrebleEnvelope));
        EXPECT_EQ(target.Pixel(x, p.y - 4), MarkerColor(MarkerColorRole::MarkerFrame));
        EXPECT_EQ(target.Pixel(x, p.y + 3), MarkerColor(MarkerColorRole::MarkerFrame));
    }
    auto lineIn = [&](int x, int from, int to) {
        for (int y = from; y <= to; ++y)
            if (target.Pixel(x, y) == volume)
                return true;
        return false;
    };
    // Between the first two boxes the line passes half way between their heights.
    const int middle = (points[0].y + points[1].y) / 2;
    const int between = (ClockX(points[0].time, scale, scroll) + ClockX(points[1].time, scale, scroll)) / 2;
    EXPECT_TRUE(lineIn(between, middle - 1, middle + 1));
    // The track's own fade-in points (0 dB at its start, half way up to the first box at the
    // segment's left edge) lead to the first box; the line stops at that edge. It enters the
    // caption's bottom there, whose first 12 pixels, the icon's place, are drawn over it: it shows
    // from the next column on, a pixel or two higher.
    const int segmentLeft = ClockX(mixStart, scale, scroll);
    ASSERT_EQ(segmentLeft, (ClockX(0, scale, scroll) + ClockX(points[0].time, scale, scroll)) / 2);
    const int fadeIn = (zero + points[0].y) / 2;
    constexpr int kIconSpace = 12;
    EXPECT_TRUE(lineIn(segmentLeft + kIconSpace, fadeIn - 3, fadeIn + 2));
    EXPECT_FALSE(lineIn(segmentLeft - 5, kRow.top, kRow.bottom - 1));
}

// A paint that reaches only part of the row (the play cursor's tick) still lays every marker out:
// those outside it keep their hit areas where a full paint puts them, so the mouse reaches them.
TEST_F(MarkerLayoutTest, MarkersOutsideAPartialPaintAreStillHit)
{
    ITrackEditItem* track = Track(0);
    ComPtr<ITrackMarker> volume = AddMarker(track, 10 * kSecond, 0x10);
    ASSERT_TRUE(volume);
    ASSERT_EQ(volume->SetValue(kMarkerValueLevel, 0), S_OK);
    ASSERT_TRUE(AddMarker(track, 30 * kSecond, kMarkerTypeLabel));
    const DWORD scale = 100000;
    looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
    CTrackBlock block(track, L"", FALSE);
    block.SetRect(kRow.left, kRow.top, kRow.right, kRow.bottom);
    const RECT strip{600, 0, 640, 400};
    auto context = Context(target.DC(), kClient, strip, 0, scale);
    block.Draw(context);

    const int top = kRow.top + 4;
    const int bottom = kRow.bottom - 4;
    const int zero = bottom - static_cast<int>(0.8 * (bottom - top));
    struct Case {
        const char* name;
        int x;
        int y;
        int kind;
    };
    const Case cases[] = {
        {"volume marker", ClockX(10 * kSecond, scale, 0), zero, kSelectEnvelopeMarker},
        {"label", ClockX(30 * kSecond, scale, 0) + 3, kRow.top + 4, kSelectLabelMarker},
        {"intro end", ClockX(kIntroEnd, scale, 0), kMiddle, kSelectSprocket},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.x, strip.left);
        CTimelinePane* hit = nullptr;
        ASSERT_TRUE(block.HitTest(c.x, c.y, &hit));
        EXPECT_EQ(hit->GetEditFlags(), c.kind);
    }
}

// The intro range is grabbed by the band it draws: each row of the band that shows the range's
// colour is a row where the block's hit test answers the range, and no other.
TEST_F(MarkerLayoutTest, IntroBandIsDrawnWhereItIsHit)
{
    ITrackEditItem* track = Track(0);
    const DWORD scale = 100000;
    const auto paintedBlock = Paint(track, {"clock", false, scale, 0, 0, {0, 0, 640, 400}});
    Painted& painted = *paintedBlock;
    const int x = ClockX(kIntroEnd / 2, scale, 0);
    const COLORREF band = MarkerColor(MarkerColorRole::Sprocket);
    int rows = 0;
    for (int y = kRow.top; y < kRow.bottom; ++y) {
        SCOPED_TRACE(y);
        CTimelinePane* hit = nullptr;
        const bool onRange = painted.block.HitTest(x, y, &hit) && dynamic_cast<CRangePane*>(hit) != nullptr;
        EXPECT_EQ(painted.target.Pixel(x, y) == band, onRange);
        rows += onRange ? 1 : 0;
    }
    EXPECT_EQ(rows, 7);
}

// In a row lower than the label's text (the view holding 40 tracks), a label's box stays in its
// row: it ran over the caption of the row below.
TEST_F(MarkerLayoutTest, ALabelsBoxStaysInALowRow)
{
    ITrackEditItem* track = Track(0);
    ComPtr<ITrackMarker> marker = AddMarker(track, 30 * kSecond, kMarkerTypeLabel);
    ASSERT_TRUE(marker);
    ASSERT_EQ(marker->SetLabel(1, L"A label longer than its row is high"), S_OK);
    const DWORD scale = 100000;
    looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
    CTrackBlock block(track, L"", FALSE);
    const CRect row(kRow.left, kRow.top, kRow.right, kRow.top + 12);
    block.SetRect(row.left, row.top, row.right, row.bottom);
    auto context = Context(target.DC(), kClient, kClient, 0, scale);
    block.Draw(context);
    const int x = ClockX(30 * kSecond, scale, 0);
    CTimelinePane* hit = nullptr;
    ASSERT_TRUE(block.HitTest(x + 3, row.top + 4, &hit));
    auto* label = dynamic_cast<CLabelMarkerPane*>(hit);
    ASSERT_NE(label, nullptr);
    const CRect box = label->GetLabelBox();
    ASSERT_GT(box.Width(), 40);
    EXPECT_LE(box.bottom, row.bottom);
    for (int y = row.bottom + 1; y < row.bottom + 12; ++y)
        for (int px = box.left; px < box.right; ++px) {
            ASSERT_EQ(target.Pixel(px, y), kPaper) << "the label reaches below its row at " << px << "," << y;
        }
}

// A label put where the segment's caption names the track reads whole: its box (white, black text)
// is drawn above the caption's text and its grey backing, which covered the label's first word.
TEST_F(MarkerLayoutTest, ALabelWhereTheCaptionRunsReadsWhole)
{
    ITrackEditItem* track = Track(0);
    const DWORD scale = 100000;
    const COLORREF captionText = SegmentColor(SegmentColorRole::CaptionText);
    int textLeft = kRow.right;
    int textRight = kRow.left;
    {
        const auto bare = Paint(track, {"clock", false, scale, 0, 0, {0, 0, 640, 400}});
        for (int x = kRow.left; x < kRow.right; ++x)
            for (int y = kRow.top + 1; y < kRow.top + 12; ++y)
                if (bare->target.Pixel(x, y) == captionText) {
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
    }
    ASSERT_GT(textRight - textLeft, 30) << "the caption shows no text";
    // The label's line stands a little inside the caption's text, its box running over the rest.
    LONGLONG at = 0;
    while (ClockX(at, scale, 0) < textLeft + 4)
        at += scale;
    ComPtr<ITrackMarker> marker = AddMarker(track, at, kMarkerTypeLabel);
    ASSERT_TRUE(marker);
    ASSERT_EQ(marker->SetLabel(1, L"Drop here"), S_OK);
    const auto painted = Paint(track, {"clock", false, scale, 0, 0, {0, 0, 640, 400}});
    CTimelinePane* hit = nullptr;
    ASSERT_TRUE(painted->block.HitTest(ClockX(at, scale, 0) + 3, kRow.top + 4, &hit));
    auto* label = dynamic_cast<CLabelMarkerPane*>(hit);
    ASSERT_NE(label, nullptr);
    const CRect box = label->GetLabelBox();
    int textColumns = 0;
    for (int x = box.left + 1; x < box.right - 1; ++x) {
        bool inked = false;
        for (int y = box.top + 1; y < box.bottom - 1; ++y) {
            const COLORREF pixel = painted->target.Pixel(x, y);
            ASSERT_TRUE(pixel != SegmentColor(SegmentColorRole::InactiveCaption) &&
                        pixel != SegmentColor(SegmentColorRole::ActiveCaption))
                << "the caption shows through the label at " << x << "," << y;
            // The letters' edges are smoothed: a dark pixel is ink.
            inked = inked || (GetRValue(pixel) < 0x80 && GetGValue(pixel) < 0x80 && GetBValue(pixel) < 0x80);
        }
        textColumns += inked ? 1 : 0;
    }
    // The box is the text's width and 10 pixels: half of that width inked is more than "here" alone.
    EXPECT_GE(textColumns, (box.Width() - 10) / 2) << "\"Drop here\" is not written out";
}

}  // namespace
}  // namespace timelinetest
