// The marker panes' drags and typed texts as the view drives them (OnMouseDown, BeginDrag, DragTo
// at pixels, EndDrag), read back through the engine: limits, ranges moved whole or following a
// moved segment, beat frames placing new points, envelope levels from the mouse's height and from
// typed texts, the tooltips that report them and the panes' context menus.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/resource.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/marker/SprocketPane.h"
#include "app/timeline/segment/SegmentPane.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/marker/MarkerFixture.h"

namespace timelinetest {
namespace {

constexpr int kIntroBand = kRow.bottom - 3;
// Cursor kinds of a segment's crop handles.
constexpr WORD kCursorCropStart = 6;
constexpr WORD kCursorCropEnd = 7;

class MarkerDragTest : public MarkerTest {
protected:
    // A block of the track drawn at `scale` microseconds per pixel from mix time 0 (clock axis),
    // as the view draws it before the mouse reaches it.
    // On the musical axis at `ticks` per pixel when that is not 0.
    std::unique_ptr<CTrackBlock> Block(ITrackEditItem* track, DWORD scale, LONGLONG scroll = 0, LONGLONG ticks = 0)
    {
        auto block = std::make_unique<CTrackBlock>(track, L"", FALSE);
        block->SetRect(kRow.left, kRow.top, kRow.right, kRow.bottom);
        auto context = ticks ? MusicalContext(target.DC(), kClient, scroll, ticks, scale)
                             : Context(target.DC(), kClient, kClient, scroll, scale);
        block->Draw(context);
        return block;
    }
    // The drag of the pane under `from` to `to`, as the view runs it; gives the pane.
    static CTimelinePane* Drag(CTrackBlock& block, POINT from, POINT to)
    {
        CTimelinePane* pane = nullptr;
        if (!block.HitTest(from.x, from.y, &pane))
            return nullptr;
        EXPECT_EQ(pane->OnMouseDown(MK_LBUTTON, from.x, from.y), 3);
        pane->BeginDrag();
        EXPECT_EQ(pane->DragTo(to.x, to.y), 0);
        pane->EndDrag();
        return pane;
    }
    static LONG Value(ITrackMarker* marker, int index)
    {
        LONG value = -12345;
        marker->GetValue(index, &value);
        return value;
    }

    looktest::PixelTarget target{640, 400, [](int, int) { return RGB(1, 2, 3); }};
};

// An intro point dragged past the outro stops 1 microsecond before the first outro point and is
// flagged as the user's; a drag within the limits lands at the mouse's time.
TEST_F(MarkerDragTest, IntroPointStopsShortOfTheOutro)
{
    ITrackEditItem* track = Track(0);
    const auto intro = Markers(track, kMarkerTypeIntro);
    const auto outro = Markers(track, kMarkerTypeOutro);
    ASSERT_EQ(intro.size(), 2u);
    const LONGLONG introEnd = MixTime(track, intro[1].get());
    const LONGLONG outroStart = MixTime(track, outro[0].get());
    const DWORD scale = 100000;
    struct Case {
        const char* name;
        int toX;
        LONGLONG expected;
    };
    const Case cases[] = {
        {"within the limits", ClockX(introEnd, scale, 0) - 30, introEnd - 30 * scale},
        {"past the outro", 630, outroStart - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = Block(track, scale);
        const int x = ClockX(MixTime(track, intro[1].get()), scale, 0);
        CTimelinePane* pane = Drag(*block, {x, kMiddle}, {c.toX, kMiddle});
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->GetEditFlags(), kSelectSprocket);
        EXPECT_EQ(MixTime(track, intro[1].get()), c.expected);
        EXPECT_EQ(Value(intro[1].get(), kMarkerValueUserAdjusted), 1);
    }
}

// With snapping on, a point of a range keeps whole snap units from the range's other point (the
// track's distance snap), not the nearest grid line: with the first intro point moved off the
// grid the two differ.
TEST_F(MarkerDragTest, SnappedPointKeepsWholeUnitsFromItsRangesOtherPoint)
{
    ITrackEditItem* track = Track(0);
    const auto intro = Markers(track, kMarkerTypeIntro);
    ASSERT_EQ(intro[0]->SetPosition(300000), S_OK);
    ASSERT_EQ(beats->SetSnapEnabled(TRUE), S_OK);
    const DWORD scale = 100000;
    auto block = Block(track, scale);
    const int from = ClockX(MixTime(track, intro[1].get()), scale, 0);
    const int to = from - 29;
    const LONGLONG dragged = (to - 100) * static_cast<LONGLONG>(scale);
    LONG trackId = -1;
    ASSERT_EQ(track->GetTrackId(&trackId), S_OK);
    LONGLONG distance = 0;
    LONGLONG grid = 0;
    ASSERT_EQ(beats->SnapLengthToTrackGrid(trackId, dragged, MixTime(track, intro[0].get()), &distance), S_OK);
    ASSERT_EQ(beats->SnapToTrackGrid(trackId, dragged, &grid), S_OK);
    ASSERT_NE(distance, grid);
    ASSERT_NE(distance, dragged);
    ASSERT_TRUE(Drag(*block, {from, kMiddle}, {to, kMiddle}));
    EXPECT_EQ(MixTime(track, intro[1].get()), distance);
}

// The intro range is grabbed by its band only (the rest of the row is the segments'); dragged, both
// intro points move by the mouse's distance (on the musical axis: 96 pixels of 1152 ticks, one
// measure of the 120 BPM track) and the outro points stay. Dragged past the outro it moves as one:
// where its last point reaches the outro (less 1 microsecond) the whole range stops, its length kept
// (on the musical axis six measures, four past the outro).
TEST_F(MarkerDragTest, RangeMovesItsPointsTogether)
{
    struct Case {
        const char* name;
        LONGLONG ticks;
        int pixels;
        LONGLONG moved;      // 0: as far as the outro allows
        LONGLONG tolerance;  // the musical axis converts through ticks of 18 microseconds
    };
    const Case cases[] = {
        {"clock axis", 0, 10, 10 * 100000, 1},
        {"musical axis", 1152, 96, 2 * kSecond, 40},
        {"clock axis, against the outro", 0, 200, 0, 1},
        {"musical axis, against the outro", 1152, 288, 0, 40},
    };
    ITrackEditItem* track = Track(0);
    const auto intro = Markers(track, kMarkerTypeIntro);
    const auto outro = Markers(track, kMarkerTypeOutro);
    LONGLONG positions[2] = {};
    ASSERT_EQ(intro[0]->GetPosition(&positions[0]), S_OK);
    ASSERT_EQ(intro[1]->GetPosition(&positions[1]), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(intro[i]->SetPosition(positions[i]), S_OK);
        const LONGLONG before[] = {MixTime(track, intro[0].get()), MixTime(track, intro[1].get())};
        const LONGLONG outroBefore = MixTime(track, outro[0].get());
        auto block = Block(track, 100000, 0, c.ticks);
        const int x = 300;  // inside the range on both axes
        CTimelinePane* range = nullptr;
        ASSERT_TRUE(block->HitTest(x, kIntroBand, &range));
        // Above its band the range does not answer, so the point is the segment's beneath it.
        CTimelinePane* hit = nullptr;
        EXPECT_FALSE(range->HitTest(x, kMiddle, &hit));
        ASSERT_TRUE(block->HitTest(x, kMiddle, &hit));
        EXPECT_EQ(hit->GetEditFlags(), kSelectSegment);

        ASSERT_EQ(Drag(*block, {x, kIntroBand}, {x + c.pixels, kIntroBand}), range);
        EXPECT_EQ(range->GetKind(), kCursorSizeWestEast);
        const LONGLONG moved = c.moved ? c.moved : outroBefore - 1 - before[1];
        EXPECT_NEAR(MixTime(track, intro[0].get()), before[0] + moved, c.tolerance);
        EXPECT_NEAR(MixTime(track, intro[1].get()), before[1] + moved, c.tolerance);
        EXPECT_NEAR(MixTime(track, intro[1].get()) - MixTime(track, intro[0].get()), before[1] - before[0], c.tolerance)
            << "the range keeps its length";
        EXPECT_EQ(MixTime(track, outro[0].get()), outroBefore);
    }
}

// Mix points over a segment's edges. An outro point on the track's end, where analysis puts one:
// over the segment's last 3 pixels the crop handle answers ("Crop or Extend Segment") and a crop
// taken there moves the segment's end. The intro point 3 pixels before the segment's start (the
// view scrolled so that the start shows): its line, beyond the segment's pixels, and the part of its
// zone outside the start zone stay its own, the start zone's other pixels the crop handle's. A point away from the
// edges keeps its whole zone.
TEST_F(MarkerDragTest, SegmentEdgeHandlesWinOverAMixPointOnTheEdge)
{
    ITrackEditItem* track = Track(0);
    LONGLONG end = 0;
    ASSERT_EQ(track->GetEndTime(&end), S_OK);
    ASSERT_EQ(track->AddMarker(end, kMarkerTypeOutro), S_OK);
    const auto outro = Markers(track, kMarkerTypeOutro);
    ASSERT_TRUE(std::any_of(outro.begin(), outro.end(), [&](const ComPtr<ITrackMarker>& m) {
        return std::abs(MixTime(track, m.get()) - end) <= 1;
    })) << "no outro point at the end";
    const DWORD scale = 200000;
    const auto intro = Markers(track, kMarkerTypeIntro);
    LONGLONG before = 0;
    ASSERT_EQ(track->MixTimeToTrackTime(-3 * static_cast<LONGLONG>(scale), &before), S_OK);
    ASSERT_EQ(intro[0]->SetPosition(before), S_OK);
    const LONGLONG scroll = -50;
    auto block = Block(track, scale, scroll);
    CTrackSegmentBase* first = nullptr;
    ASSERT_TRUE(block->GetSegment(0, &first));
    auto* segment = dynamic_cast<CSegmentPane*>(first);
    ASSERT_NE(segment, nullptr);
    const CRect edges = segment->GetRect();
    ASSERT_EQ(edges.left, ClockX(0, scale, scroll));
    ASSERT_EQ(edges.right, ClockX(end, scale, scroll));
    const auto hit = [&](int x) {
        CTimelinePane* pane = nullptr;
        EXPECT_TRUE(block->HitTest(x, kMiddle, &pane));
        return pane;
    };
    CString cropText;
    ASSERT_TRUE(cropText.LoadString(IDS_SEGMENT_CROP));
    for (int x = edges.right - 3; x < edges.right; ++x) {
        SCOPED_TRACE(x);
        CString text;
        EXPECT_EQ(hit(x)->GetKind(), kCursorCropEnd);
        EXPECT_TRUE(hit(x)->GetActionName(text));
        EXPECT_EQ(std::wstring(text.GetString()), std::wstring(cropText.GetString()));
    }
    const int line = static_cast<int>(edges.left) - 3;
    EXPECT_EQ(hit(line)->GetEditFlags(), kSelectSprocket) << "the intro point keeps its line";
    for (const int x : {line - 6, line - 4})
        EXPECT_EQ(hit(x)->GetEditFlags(), kSelectSprocket) << "and the rest of its zone: " << x;
    for (const int x : {line - 1, line + 1, line + 3, line + 5})
        EXPECT_EQ(hit(x)->GetKind(), kCursorCropStart) << x;
    const int inside = ClockX(MixTime(track, intro[1].get()), scale, scroll);
    for (int x = inside - 5; x <= inside + 5; ++x)
        EXPECT_EQ(hit(x)->GetEditFlags(), kSelectSprocket) << "away from the edges, the whole zone: " << x;

    CTimelinePane* handle = hit(edges.right - 2);
    EXPECT_EQ(handle->OnMouseDown(MK_LBUTTON, edges.right - 2, kMiddle), 3);
    handle->BeginDrag();
    EXPECT_EQ(handle->DragTo(edges.right - 22, kMiddle), 1);
    handle->EndDrag();
    LONGLONG start = 0;
    LONGLONG cropped = 0;
    ASSERT_TRUE(segment->ReadMixSpan(&start, &cropped));
    EXPECT_NEAR(cropped, end - 22 * static_cast<LONGLONG>(scale), scale) << "the segment ends at the release's time";
}

// A segment drag tells the ranges: the outro points on the moved segment follow it by the same
// track time, the intro points do not.
TEST_F(MarkerDragTest, OutroPointsFollowAMovedSegment)
{
    ITrackEditItem* track = Track(0);
    const auto intro = Markers(track, kMarkerTypeIntro);
    const auto outro = Markers(track, kMarkerTypeOutro);
    auto positions = [](const std::vector<ComPtr<ITrackMarker>>& markers) {
        std::vector<LONGLONG> out;
        for (const auto& marker : markers) {
            LONGLONG t = 0;
            marker->GetPosition(&t);
            out.push_back(t);
        }
        return out;
    };
    const std::vector<LONGLONG> introBefore = positions(intro);
    const std::vector<LONGLONG> outroBefore = positions(outro);
    ComPtr<ITrackLayer> layer;
    ASSERT_EQ(track->GetLayer(0, layer.put()), S_OK);
    ComPtr<ITrackRange> segment;
    ASSERT_EQ(layer->GetRange(0, 3, segment.put()), S_OK);
    LONGLONG start = 0;
    LONGLONG end = 0;
    ASSERT_EQ(segment->GetStart(&start), S_OK);
    ASSERT_EQ(segment->GetEnd(&end), S_OK);
    LONGLONG mixStart = 0;
    LONGLONG mixEnd = 0;
    layer->TrackToMixTime(start, &mixStart);
    layer->TrackToMixTime(end, &mixEnd);

    auto block = Block(track, 100000);
    block->NotifyRangesCaptured();
    const LONGLONG delta = -3 * kSecond;
    for (const LONGLONG step : {-kSecond, delta}) {
        block->NotifyRangesMoved(step, mixStart, mixEnd);
        segment->SetStart(start + step);
        segment->SetEnd(end + step);
    }
    const std::vector<LONGLONG> outroAfter = positions(outro);
    for (size_t i = 0; i < outro.size(); ++i)
        EXPECT_EQ(outroAfter[i], outroBefore[i] + delta) << i;
    EXPECT_EQ(positions(intro), introBefore);
}

// A beat frame within the intro range, dragged and let go, becomes a new intro point there.
TEST_F(MarkerDragTest, BeatFramePlacesANewIntroPoint)
{
    ITrackEditItem* track = Track(0);
    const size_t count = Markers(track, kMarkerTypeIntro).size();
    LONGLONG frame = 0;
    ASSERT_EQ(track->TrackTimeToMixTime(16 * kSecond, &frame), S_OK);
    const DWORD scale = 39000;
    const LONGLONG scroll = 300;
    auto block = Block(track, scale, scroll);
    const int x = ClockX(frame, scale, scroll);
    CTimelinePane* pane = Drag(*block, {x, kMiddle}, {x + 12, kMiddle});
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->GetObjectId(), -1);
    const auto intro = Markers(track, kMarkerTypeIntro);
    ASSERT_EQ(intro.size(), count + 1);
    bool placed = false;
    for (const auto& marker : intro)
        placed = placed || MixTime(track, marker.get()) == (scroll + x + 12 - 100) * scale;
    EXPECT_TRUE(placed);
}

// An envelope marker takes its level from the mouse's height: the row's bottom mutes it, 3 pixels
// from the 0 dB line is still 0 dB, the top is +10 dB; the tooltip says so.
TEST_F(MarkerDragTest, EnvelopeMarkerLevelFromTheMouse)
{
    ITrackEditItem* track = Track(0);
    const LONGLONG time = 20 * kSecond;
    ComPtr<ITrackMarker> marker = AddMarker(track, time, 0x10);
    ASSERT_TRUE(marker);
    const int top = kRow.top + 4;
    const int bottom = kRow.bottom - 4;
    const int zero = bottom - static_cast<int>(0.8 * (bottom - top));
    const DWORD scale = 100000;
    struct Case {
        int y;
        LONG level;
        const wchar_t* tooltip;
    };
    const Case cases[] = {
        {kRow.bottom - 1, -5000, L"Volume Marker: muted"},
        {zero + 3, 0, L"Track Volume: +0.00 dB"},
        {zero - 3, 0, L"Track Volume: +0.00 dB"},
        {kRow.top, 1000, L"Track Volume: +10.00 dB"},
    };
    int y = zero;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        auto block = Block(track, scale);
        const int x = ClockX(time, scale, 0);
        CTimelinePane* pane = Drag(*block, {x, y}, {x, c.y});
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->GetEditFlags(), kSelectEnvelopeMarker);
        EXPECT_EQ(Value(marker.get(), 1), c.level);
        EXPECT_EQ(MixTime(track, marker.get()), time);
        CString tooltip;
        ASSERT_TRUE(pane->GetActionName(tooltip));
        EXPECT_EQ(std::wstring(tooltip.GetString()), c.tooltip);
        y = c.y <= top ? top : c.y >= bottom ? bottom : zero;
    }
}

// Typed levels are dB limited to -50..+10 and stored in hundredths. A text that is no plain number
// (letters, a hexadecimal, an exponent, "nan", an empty text) is refused with the field's message
// and leaves the marker as it was, never 0 dB; a long text is read whole, never cut.
TEST_F(MarkerDragTest, TypedLevels)
{
    ITrackEditItem* track = Track(0);
    const LONGLONG time = 20 * kSecond;
    ComPtr<ITrackMarker> marker = AddMarker(track, time, 0x10);
    ASSERT_TRUE(marker);
    struct Case {
        std::wstring text;
        LONG level;  // -1: refused, the marker unchanged
    };
    const Case cases[] = {
        {L"15", 1000},
        {L"-80", -5000},
        {L"-6.5", -650},
        {L"abc", -1},
        {L" +7.25", 725},
        {L"0x10", -1},
        {L"1e400", -1},
        {L"nan", -1},
        {L"", -1},
        {L"-18", -1800},
        {std::wstring(256, L'9'), 1000},
        {std::wstring(255, L'0') + L"9", 900},
        {L"-" + std::wstring(254, L'0') + L"7", -700},
    };
    auto block = Block(track, 100000);
    LONG id = -1;
    ASSERT_EQ(marker->GetId(&id), S_OK);
    CTimelinePane* pane = nullptr;
    ASSERT_TRUE(block->FindObject(id, &pane));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12));
        marker->SetValue(1, 123);
        marker->SetValue(6, 0);
        const bool taken = c.level != -1;
        CString message;
        EXPECT_EQ(pane->RefusesEditText(CString(c.text.c_str()), message), !taken);
        EXPECT_EQ(std::wstring(message.GetString()), taken ? L"" : L"Please enter a level between -50 and 10 dB.");
        EXPECT_EQ(pane->SetEditText(CString(c.text.c_str())), taken);
        EXPECT_EQ(Value(marker.get(), 1), taken ? c.level : 123);
        EXPECT_EQ(Value(marker.get(), 6), taken ? 1 : 0);
    }
    CString text;
    ASSERT_TRUE(pane->SetEditText(L"-6.5"));
    ASSERT_TRUE(pane->GetEditText(text));
    EXPECT_EQ(std::wstring(text.GetString()), L"-6.5");
}

// The points' and ranges' tooltips end with the range's length in measures: whole measures while
// snapping is on, hundredths otherwise.
TEST_F(MarkerDragTest, LengthInTheTooltips)
{
    ITrackEditItem* track = Track(0);
    ASSERT_EQ(track->IsBeatMixed(), S_OK);
    const auto intro = Markers(track, kMarkerTypeIntro);
    const DWORD scale = 100000;
    const int x = ClockX(MixTime(track, intro[1].get()), scale, 0);
    struct Case {
        BOOL snap;
        const wchar_t* sprocket;
        const wchar_t* range;
    };
    const Case cases[] = {
        {FALSE, L"Intro Sprocket (Length = 20.00 Measures)", L"Intro Range (Length = 20.00 Measures)"},
        {TRUE, L"Intro Sprocket (Length = 20 Measures)", L"Intro Range (Length = 20 Measures)"},
    };
    for (const Case& c : cases) {
        beats->SetSnapEnabled(c.snap);
        auto block = Block(track, scale);
        CTimelinePane* pane = nullptr;
        CString text;
        ASSERT_TRUE(block->HitTest(x, kMiddle, &pane));
        ASSERT_TRUE(pane->GetActionName(text));
        EXPECT_EQ(std::wstring(text.GetString()), c.sprocket);
        ASSERT_TRUE(block->HitTest(x - 50, kIntroBand, &pane));
        ASSERT_TRUE(pane->GetActionName(text));
        EXPECT_EQ(std::wstring(text.GetString()), c.range);
    }
}

// The block's refresh reads each envelope marker again: a level changed in the engine shows.
TEST_F(MarkerDragTest, RefreshReadsTheEnvelopeMarkersAgain)
{
    ITrackEditItem* track = Track(0);
    ComPtr<ITrackMarker> marker = AddMarker(track, 20 * kSecond, 0x10);
    ASSERT_TRUE(marker);
    LONG id = -1;
    ASSERT_EQ(marker->GetId(&id), S_OK);
    auto block = Block(track, 100000);
    CTimelinePane* pane = nullptr;
    ASSERT_TRUE(block->FindObject(id, &pane));
    ASSERT_EQ(marker->SetValue(1, -5000), S_OK);
    CString text;
    block->RefreshEnvelopeMarkers();
    ASSERT_TRUE(pane->GetActionName(text));
    EXPECT_EQ(std::wstring(text.GetString()), L"Volume Marker: muted");
}

// A label is grabbed by its line or its name's box, renamed in place and dragged to the mouse.
TEST_F(MarkerDragTest, LabelRenamedAndDragged)
{
    ITrackEditItem* track = Track(0);
    const LONGLONG time = 6 * kSecond;
    ComPtr<ITrackMarker> label = AddMarker(track, time, kMarkerTypeLabel);
    ASSERT_TRUE(label);
    const DWORD scale = 100000;
    auto block = Block(track, scale);
    const int x = ClockX(time, scale, 0);
    CTimelinePane* pane = nullptr;
    ASSERT_TRUE(block->HitTest(x + 8, kRow.top + 4, &pane));
    EXPECT_EQ(pane->GetEditFlags(), kSelectLabelMarker);
    ASSERT_TRUE(pane->SetEditText(L"Drop"));
    CString text;
    ASSERT_TRUE(pane->GetEditText(text));
    EXPECT_EQ(std::wstring(text.GetString()), L"Drop");
    RECT edit{};
    ASSERT_TRUE(pane->GetEditRect(&edit));
    EXPECT_EQ(edit.left, x);
    EXPECT_EQ(edit.right - edit.left, 100);

    ASSERT_EQ(Drag(*block, {x, kMiddle}, {x + 25, kMiddle}), pane);
    EXPECT_EQ(MixTime(track, label.get()), time + 25 * scale);
}

// Each marker pane opens its own menu, owned by the view: a mix point's Delete, a label's Rename
// and Delete, an envelope marker's Edit and Delete.
TEST_F(MarkerDragTest, ContextMenus)
{
    ITrackEditItem* track = Track(0);
    ASSERT_TRUE(AddMarker(track, 6 * kSecond, kMarkerTypeLabel));
    ASSERT_TRUE(AddMarker(track, 20 * kSecond, 0x10));
    const DWORD scale = 100000;
    auto block = Block(track, scale);
    const int top = kRow.top + 4;
    const int bottom = kRow.bottom - 4;
    struct Case {
        const char* name;
        POINT at;
        std::vector<UINT> ids;
    };
    const Case cases[] = {
        {"mix point", {ClockX(kIntroEnd, scale, 0), kMiddle}, {ID_EDIT_CLEAR}},
        {"label", {ClockX(6 * kSecond, scale, 0), kMiddle}, {ID_TIMELINE_RENAME_LABEL, ID_EDIT_CLEAR}},
        {"envelope marker",
         {ClockX(20 * kSecond, scale, 0), bottom - static_cast<int>(0.8 * (bottom - top))},
         {ID_TIMELINE_EDIT_MARKER, ID_EDIT_CLEAR}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTimelinePane* pane = nullptr;
        ASSERT_TRUE(block->HitTest(c.at.x, c.at.y, &pane));
        const auto items = CaptureMenu([&] { pane->OnContextMenu(100, 100, c.at.x, c.at.y, view, kMenuCanCopy); });
        ASSERT_EQ(items.size(), c.ids.size());
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i].id, c.ids[i]);
    }
}

}  // namespace
}  // namespace timelinetest
