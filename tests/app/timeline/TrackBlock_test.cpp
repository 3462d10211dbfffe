// The track block over the real engine's tracks: what it reads of its track, its hit-test and
// draw orders with small test panes in its lists, its pixels (background, separator, a pause's
// start line) in full and partial paints, its conversions at the finest and coarsest zooms over
// a long mix, the musical mapping through the engine's beat map, and its context menu.
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/ui/Menu.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/FailingTrack.h"
#include "tests/app/timeline/TestPanes.h"
#include "tests/app/timeline/TimelineFixture.h"

namespace timelinetest {
namespace {

using TrackBlockTest = TimelineEngineTest;

LONGLONG Start(ITrackEditItem* track)
{
    LONGLONG time = -1;
    track->GetStartTime(&time);
    return time;
}

TEST_F(TrackBlockTest, ReadsItsTrack)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CTrackBlock block(Track(i), L"title", FALSE);
        LONG id = -2;
        LONGLONG end = -1;
        Track(i)->GetTrackId(&id);
        Track(i)->GetEndTime(&end);
        EXPECT_EQ(block.GetTrackId(), id);
        EXPECT_EQ(block.GetStartTime(), Start(Track(i)));
        EXPECT_EQ(block.GetEndTime(), end);
        EXPECT_EQ(block.IsPauseTrack(), i == 1);
        EXPECT_EQ(block.IsSnapEnabled(), beats->IsSnapEnabled() == S_OK);
        EXPECT_EQ(block.GetEditFlags(), 1);
        EXPECT_EQ(block.OnMouseDown(0, 0, 0), 2);
        ComPtr<ITrackEditItem> owner;
        ASSERT_TRUE(block.QueryOwner(owner.put()));
        EXPECT_EQ(owner.get(), Track(i));
        EXPECT_EQ(block.GetOwnerTrackId(), id);
        // Nothing plays: the whole audible part remains.
        LONGLONG audibleEnd = 0;
        Track(i)->GetAudibleEnd(&audibleEnd);
        EXPECT_EQ(block.GetRemainingTime(), audibleEnd);
        EXPECT_FALSE(block.IsTrackPlaying());
    }
}

// The block asks envelope markers, ranges, markers, object sprockets and segments, each list from
// its last pane to its first, then the header, and claims the point itself when none does.
TEST_F(TrackBlockTest, HitTestOrder)
{
    CTrackBlock block(Track(0), L"", FALSE);
    block.SetRect(0, 0, 600, 80);
    PaneLog log;
    const RECT all{0, 0, 600, 80};
    auto add = [&](TrackBlockList list, const char* name) {
        auto pane = std::make_unique<CTestPane>(name, &log, all);
        CTestPane* raw = pane.get();
        block.AddChild(list, std::move(pane));
        return raw;
    };
    auto segment = std::make_unique<CTestSegment>("segment", &log, all);
    CTestSegment* segmentPane = segment.get();
    block.AddSegment(std::move(segment));
    auto header = std::make_unique<CTestHeader>("header", &log, RECT{0, 0, 100, 80});
    CTestHeader* headerPane = header.get();
    block.SetHeader(std::move(header));
    CTestPane* sprocket = add(TrackBlockList::ObjectSprockets, "object sprocket");
    CTestPane* marker = add(TrackBlockList::Markers, "marker");
    CTestPane* range = add(TrackBlockList::Ranges, "range");
    CTestPane* envelopeFirst = add(TrackBlockList::EnvelopeMarkers, "envelope 1");
    CTestPane* envelopeLast = add(TrackBlockList::EnvelopeMarkers, "envelope 2");
    add(TrackBlockList::SegmentLengths, "length");
    add(TrackBlockList::EnvelopeLines, "line");

    struct Step {
        bool* silence;  // the pane that stops claiming before this hit test
        CTimelinePane* expected;
    };
    CTimelinePane* self = &block;
    const Step steps[] = {
        {nullptr, envelopeLast},
        {&envelopeLast->claims, envelopeFirst},
        {&envelopeFirst->claims, range},
        {&range->claims, marker},
        {&marker->claims, sprocket},
        {&sprocket->claims, segmentPane},
        {&segmentPane->claims, headerPane},
        {&headerPane->claims, self},
    };
    for (const Step& step : steps) {
        if (step.silence)
            *step.silence = false;
        CTimelinePane* hit = nullptr;
        EXPECT_TRUE(block.HitTest(50, 40, &hit));
        EXPECT_EQ(hit, step.expected);
    }
    // Outside the row, or in an empty one, nothing answers.
    CTimelinePane* hit = nullptr;
    EXPECT_FALSE(block.HitTest(50, 90, &hit));
    block.SetRect(0, 0, 0, 0);
    EXPECT_FALSE(block.HitTest(0, 0, &hit));
    // The hover test asks only the envelope markers and markers, then the row.
    block.SetRect(0, 0, 600, 80);
    envelopeFirst->claims = true;
    EXPECT_TRUE(block.HitTestHover(50, 40, &hit));
    EXPECT_EQ(hit, envelopeFirst);
    envelopeFirst->claims = false;
    EXPECT_TRUE(block.HitTestHover(50, 40, &hit));
    EXPECT_EQ(hit, self);
}

TEST_F(TrackBlockTest, DrawOrderAndTheSegmentsExtent)
{
    looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
    CTrackBlock block(Track(0), L"", FALSE);
    block.SetRect(0, 40, 640, 120);
    PaneLog log;
    auto segment = [&](const char* name, RECT laidOut) {
        auto pane = std::make_unique<CTestSegment>(name, &log);
        pane->laidOut = laidOut;
        block.AddSegment(std::move(pane));
    };
    segment("segment 1", RECT{150, 40, 250, 120});
    segment("segment 2", RECT{300, 40, 400, 120});
    segment("segment 3", RECT{});  // out of view
    const std::pair<TrackBlockList, const char*> lists[] = {
        {TrackBlockList::EnvelopeLines, "line"},     {TrackBlockList::EnvelopeMarkers, "envelope"},
        {TrackBlockList::ObjectSprockets, "object"}, {TrackBlockList::Markers, "marker"},
        {TrackBlockList::Ranges, "range"},           {TrackBlockList::SegmentLengths, "length"},
    };
    for (const auto& [list, name] : lists)
        block.AddChild(list, std::make_unique<CTestPane>(name, &log));
    block.SetHeader(std::make_unique<CTestHeader>("header", &log));

    // Scrolled far past the track, so that its own segment pane lies out of view.
    auto context = Context(target.DC(), CRect(0, 0, 640, 400), CRect(0, 0, 640, 400), 100000, 100000);
    block.Draw(context);
    const PaneLog expected = {"layout segment 1", "layout segment 2", "layout segment 3", "draw length",
                              "draw segment 1",   "draw segment 2",   "draw segment 3",   "draw range",
                              "draw marker",      "draw object",      "draw envelope",    "draw line",
                              "draw header"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Edges(block.GetSegmentExtent()), Edges(CRect(150, 40, 400, 120)));
    EXPECT_EQ(Edges(block.GetInnerRect()), Edges(CRect(0, 53, 640, 120)));

    // No segment in view: no extent.
    CTrackBlock empty(Track(0), L"", FALSE);
    empty.SetRect(0, 40, 640, 120);
    empty.Draw(context);
    EXPECT_TRUE(empty.GetSegmentExtent().IsRectEmpty());
    // A row of no height draws nothing.
    log.clear();
    block.SetRect(0, 40, 640, 40);
    block.Draw(context);
    EXPECT_TRUE(log.empty());
}

// The pause's start line lies at the x the ruler gives its time, 100 + t / scale - scroll, in a
// full paint and in partial paints whose clip box starts elsewhere; the row is filled with the
// track background and closed by the separator.
TEST_F(TrackBlockTest, PauseLineAtItsTimeInFullAndPartialPaints)
{
    const LONGLONG start = Start(Track(1));
    ASSERT_GT(start, 0);
    const DWORD scale = 100000;
    struct Case {
        const char* name;
        RECT clip;
        LONGLONG scroll;
    };
    const Case cases[] = {
        {"full paint", {0, 0, 640, 400}, 0},
        {"partial paint right of the header", {250, 0, 640, 400}, 0},
        {"partial paint of a band", {0, 60, 640, 90}, 0},
        {"scrolled full paint", {0, 0, 640, 400}, 40},
        {"scrolled partial paint", {333, 0, 500, 400}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
        CTrackBlock block(Track(1), L"", FALSE);
        block.SetRect(0, 40, 640, 120);
        auto context = Context(target.DC(), CRect(0, 0, 640, 400), c.clip, c.scroll, scale);
        block.Draw(context);
        const int x = static_cast<int>(100 + start / scale - c.scroll);
        const COLORREF line = TimelineColor(TimelineColorRole::PauseLine);
        const COLORREF background = TimelineColor(TimelineColorRole::TrackBackground);
        EXPECT_EQ(line, RGB(206, 82, 41));
        EXPECT_EQ(target.Pixel(x, 80), line);
        EXPECT_EQ(target.Pixel(x + 1, 80), line);
        EXPECT_EQ(target.Pixel(x + 2, 80), background);
        EXPECT_EQ(target.Pixel(x - 1, 80), background);
        EXPECT_EQ(target.Pixel(x, 44), line);
        EXPECT_EQ(target.Pixel(x, 43), background);
        EXPECT_EQ(target.Pixel(x, 115), line);
        EXPECT_EQ(target.Pixel(x, 116), background);
        EXPECT_EQ(target.Pixel(5, 120), RGB(84, 84, 84));
        EXPECT_EQ(target.Pixel(639, 120), RGB(84, 84, 84));
        EXPECT_EQ(target.Pixel(5, 121), kPaper);
        // The conversions share the anchor: content x 0 is the left time.
        EXPECT_EQ(block.XToMixTime(100), c.scroll * scale);
        int back = 0;
        EXPECT_TRUE(SUCCEEDED(block.MixTimeToX(&back, start)));
        EXPECT_EQ(back, x);
    }
    // A click track draws no start line: no two neighbouring columns in its colour (the track's
    // mix points are single lines of the same colour).
    looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
    CTrackBlock block(Track(0), L"", FALSE);
    block.SetRect(0, 40, 640, 120);
    auto context = Context(target.DC(), CRect(0, 0, 640, 400), CRect(0, 0, 640, 400), 0, scale);
    block.Draw(context);
    const COLORREF line = TimelineColor(TimelineColorRole::PauseLine);
    for (int x = 100; x + 1 < 640; ++x)
        ASSERT_FALSE(target.Pixel(x, 80) == line && target.Pixel(x + 1, 80) == line) << x;
}

// 390 microseconds per pixel far into a long mix, and 6.4 seconds per pixel across the view:
// every pixel x zoom product passes 32 bits.
TEST_F(TrackBlockTest, PixelProductsIn64Bits)
{
    struct Case {
        const char* name;
        DWORD scale;
        LONGLONG scroll;
        int x;
        LONGLONG time;
    };
    const Case cases[] = {
        {"finest zoom, 65 minutes in", 390, 10000000, 600, 3900000000LL + 500LL * 390},
        {"finest zoom, 10 hours in", 390, 92307692, 100, 92307692LL * 390},
        {"coarsest zoom, 336 pixels", 6400000, 0, 436, 2150400000LL},
        {"coarsest zoom, right edge", 6400000, 3, 639, 3LL * 6400000 + 539LL * 6400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
        CTrackBlock block(Track(0), L"", FALSE);
        block.SetRect(0, 40, 640, 120);
        auto context = Context(target.DC(), CRect(0, 0, 640, 400), CRect(0, 0, 640, 400), c.scroll, c.scale);
        block.Draw(context);
        EXPECT_EQ(block.GetLeftTime(), c.scroll * c.scale);
        EXPECT_EQ(block.XToMixTime(c.x), c.time);
        EXPECT_EQ(block.GetRightTime(), c.scroll * c.scale + 540LL * c.scale);
        int x = 0;
        EXPECT_EQ(block.MixTimeToX(&x, c.time), S_OK);
        EXPECT_EQ(x, c.x);
        EXPECT_TRUE(block.IsMixTimeVisible(c.time));
        EXPECT_FALSE(block.IsMixTimeVisible(block.GetRightTime() + 1));
        // A time far right of the view is outside, not wrapped into it.
        EXPECT_EQ(block.MixTimeToX(&x, c.time + 4000LL * c.scale), S_FALSE);
        EXPECT_GT(x, 640);
    }
}

// In measures and beats the block maps through the engine's beat map, which fills the program's
// CMusicTime: the mix starts with the 120 BPM track, so a second is half a measure (55296 ticks)
// and, at an eighth of a beat per pixel, 16 pixels, wherever the clip box lies.
TEST_F(TrackBlockTest, MusicalMappingThroughTheEnginesBeatMap)
{
    const CMusicTime ticksPerPixel(3456);
    for (LONGLONG scroll : {0LL, 25LL}) {
        SCOPED_TRACE(scroll);
        looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
        CTrackBlock block(Track(0), L"", FALSE);
        block.SetRect(0, 40, 640, 120);
        auto context = Context(target.DC(), CRect(0, 0, 640, 400), CRect(300, 0, 640, 400), scroll, 100000);
        context.timeDisplayMode = kMusicalTimeMode;
        context.hasBeatMap = true;
        context.ticksPerPixel = ticksPerPixel;
        CMusicTime::MultiplyBy(static_cast<int>(scroll), ticksPerPixel, context.leftMusicTime);
        CMusicTime::MultiplyBy(static_cast<int>(scroll + 540), ticksPerPixel, context.rightMusicTime);
        block.Draw(context);
        struct Case {
            LONGLONG time;
            int pixels;
        };
        const Case cases[] = {{1000000, 16}, {2000000, 32}, {4500000, 72}, {9000000, 144}, {20000000, 320}};
        for (const Case& c : cases) {
            int x = 0;
            EXPECT_TRUE(SUCCEEDED(block.MixTimeToX(&x, c.time)));
            EXPECT_EQ(x, 100 + c.pixels - scroll) << c.time;
            CMusicTime music = block.XToMusicTime(x);
            EXPECT_EQ(music.GetTicks(), c.pixels * 3456LL) << c.time;
            LONGLONG back = 0;
            ASSERT_TRUE(SUCCEEDED(block.MusicTimeToTime(music, &back)));
            EXPECT_NEAR(static_cast<double>(back), static_cast<double>(c.time), 2.0) << c.time;
        }
    }
}

TEST_F(TrackBlockTest, ContextMenuFollowsTheFlagsAndTheTrack)
{
    struct Case {
        int track;
        UINT flags;
    };
    const Case cases[] = {
        {0, 0}, {0, kMenuCanCopy | kMenuCanPaste | kMenuCanEditProperties}, {1, kMenuCanPaste}, {2, kMenuCanCopy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " flags " << c.flags);
        CTrackBlock block(Track(c.track), L"", FALSE);
        const auto items = CaptureMenu([&] { EXPECT_TRUE(block.OnContextMenu(200, 200, 10, 10, view, c.flags)); });
        ASSERT_FALSE(items.empty());
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        ASSERT_EQ(Track(c.track)->GetInfo(&info), S_OK);
        const bool primary = Track(c.track)->IsPrimaryTrack() == S_OK;
        struct Expect {
            UINT id;
            const wchar_t* text;
            bool enabled, checked;
        };
        const Expect expects[] = {
            {ID_EDIT_CUT, L"Cu&t\tCtrl+X", true, false},
            {ID_EDIT_COPY, L"&Copy\tCtrl+C", (c.flags & 1) != 0, false},
            {ID_EDIT_PASTE, L"&Paste\tCtrl+V", (c.flags & 2) != 0, false},
            {ID_EDIT_CLEAR, L"&Delete\tDel", (c.flags & 1) != 0, false},
            {139, L"Standard Mixing\tCtrl+T", primary, (info.mixingKind & 1) != 0},
            {138, L"Beat Mixing\tCtrl+B", primary, (info.mixingKind & 2) != 0},
            {142, L"Primary Track", true, (info.trackType & 0x10000) != 0},
            {171, L"Overlay Track", true, (info.trackType & 0x20000) != 0},
            {133, L"&Add Volume Marker\tV", true, false},
            {164, L"Add Treble Volume Marker\tT", true, false},
            {165, L"Add Bass Volume Marker\tB", true, false},
            {192, L"Add &Label Marker\tL", true, false},
            {168, L"&Split Segment at Cursor\tS", true, false},
            {188, L"Reverse", true, false},
            {140, L"Snap To Beat", true, beats->IsSnapEnabled() == S_OK},
            {222, L"Properties...\tCtrl+E", (c.flags & 8) != 0, false},
        };
        for (const Expect& e : expects) {
            const MenuItem* item = FindItem(items, e.id);
            ASSERT_NE(item, nullptr) << e.id;
            EXPECT_EQ(item->text, e.text);
            EXPECT_EQ((item->state & MF_GRAYED) == 0, e.enabled) << e.id;
            EXPECT_EQ((item->state & MF_CHECKED) != 0, e.checked) << e.id;
        }
    }
    // The check of Snap To Beat follows the engine's switch.
    const bool snap = beats->IsSnapEnabled() == S_OK;
    ASSERT_EQ(beats->SetSnapEnabled(!snap), S_OK);
    CTrackBlock block(Track(0), L"", FALSE);
    const auto items = CaptureMenu([&] { block.OnContextMenu(200, 200, 10, 10, view, 0); });
    beats->SetSnapEnabled(snap);
    ASSERT_NE(FindItem(items, ID_SNAP_TO_BEAT), nullptr);
    EXPECT_EQ((FindItem(items, ID_SNAP_TO_BEAT)->state & MF_CHECKED) != 0, !snap);
}

TEST_F(TrackBlockTest, MarksFindsAndBringsSegmentsToTheFront)
{
    CTrackBlock block(Track(0), L"", FALSE);
    // The test panes' ids lie far above those of the track's own markers, whose panes the block holds.
    PaneLog log;
    auto first = std::make_unique<CTestSegment>("first", &log, RECT{}, 2, 5005);
    auto second = std::make_unique<CTestSegment>("second", &log, RECT{}, 2, 5006);
    CTestSegment* firstPane = first.get();
    CTestSegment* secondPane = second.get();
    block.AddSegment(std::move(first));
    block.AddSegment(std::move(second));
    block.AddChild(TrackBlockList::EnvelopeMarkers, std::make_unique<CTestPane>("envelope", &log, RECT{}, 5, 5005));
    CTestPane tempo("tempo", &log, RECT{}, 7, 5009);
    block.AddTempoPoint(&tempo);
    block.AddTempoPoint(&tempo);

    block.MarkObject(5006);
    block.MarkObject(5009);
    block.MarkObject(1234);  // no such object
    EXPECT_TRUE(secondPane->IsSelected());
    EXPECT_TRUE(tempo.IsSelected());
    EXPECT_EQ(block.GetMarkedCount(), 2);
    block.UnmarkObject(5006);
    EXPECT_FALSE(secondPane->IsSelected());
    EXPECT_EQ(block.GetMarkedCount(), 1);

    CTimelinePane* found = nullptr;
    EXPECT_TRUE(block.FindObject(5005, &found));
    EXPECT_EQ(found, firstPane);  // segments before envelope markers
    EXPECT_TRUE(block.FindObject(5009, &found));
    EXPECT_EQ(found, &tempo);
    block.RemoveTempoPoint(&tempo);
    EXPECT_FALSE(block.FindObject(5009, &found));

    // The block's own pane of the track's segment stands first.
    CTrackSegmentBase* segment = nullptr;
    ASSERT_TRUE(block.GetSegment(1, &segment));
    EXPECT_EQ(segment, firstPane);
    EXPECT_FALSE(block.GetSegment(3, &segment));

    // The track's one real segment: brought to the front it is drawn last; with no other range
    // its tag stays.
    ComPtr<ITrackLayer> layer;
    ASSERT_EQ(Track(0)->GetLayer(0, layer.put()), S_OK);
    ComPtr<ITrackRange> range;
    ASSERT_EQ(layer->GetRange(0, 3, range.put()), S_OK);
    LONG rangeId = 0;
    DWORD tagBefore = 0;
    range->GetId(&rangeId);
    range->GetTag(&tagBefore);
    block.BringSegmentToFront(firstPane);
    ASSERT_TRUE(block.GetSegment(2, &segment));
    EXPECT_EQ(segment, firstPane);
    DWORD tagAfter = 0;
    range->GetTag(&tagAfter);
    EXPECT_EQ(tagAfter, tagBefore);
}

TEST_F(TrackBlockTest, RefreshRemainingGoesToTheHeader)
{
    CTrackBlock block(Track(0), L"", FALSE);
    block.RefreshRemaining(view);  // no header yet: nothing to do
    PaneLog log;
    auto header = std::make_unique<CTestHeader>("header", &log);
    CTestHeader* headerPane = header.get();
    block.SetRect(0, 40, 640, 120);
    block.SetHeader(std::move(header));
    EXPECT_EQ(Edges(headerPane->GetRect()), Edges(CRect(0, 40, 100, 120)));
    block.RefreshRemaining(view);
    EXPECT_EQ(log, PaneLog{"remaining header"});
    block.SetRect(0, 130, 640, 200);
    EXPECT_EQ(Edges(headerPane->GetRect()), Edges(CRect(0, 130, 100, 200)));
}

}  // namespace
}  // namespace timelinetest

namespace timelinetest {
namespace {

// Every call of the track fails and it answers no service: the block still draws its row, keeps
// its defaults, and holds exactly one reference for its life.
TEST(TrackBlockFailures, ATrackThatFailsEverything)
{
    g_colorScheme.ComputeColors();
    CFailingTrack track;
    {
        CTrackBlock block(&track, L"", FALSE);
        EXPECT_EQ(track.refs, 2);
        EXPECT_EQ(block.GetTrackId(), -1);
        EXPECT_EQ(block.GetStartTime(), 0);
        EXPECT_EQ(block.GetEndTime(), 0);
        EXPECT_FALSE(block.IsPauseTrack());
        EXPECT_FALSE(block.IsSnapEnabled());
        EXPECT_FALSE(block.IsTrackPlaying());
        EXPECT_EQ(block.GetRemainingTime(), 0);
        EXPECT_EQ(block.GetPlot(), nullptr);
        EXPECT_EQ(block.SnapTime(1234), 1234);
        CMusicTime music;
        LONGLONG time = 0;
        EXPECT_EQ(block.TimeToMusicTime(0, music), E_FAIL);
        EXPECT_EQ(block.MusicTimeToTime(music, &time), E_FAIL);
        EXPECT_EQ(block.TrackTimeToMusicTime(nullptr, 0, music), E_FAIL);
        EXPECT_EQ(block.GetSnapPositionUnit(music), E_FAIL);
        block.PlayTrack();
        block.StopTrack();

        looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
        CTimelineDrawContext context;
        context.dc = &target.DC();
        context.clipBox = CRect(0, 0, 640, 400);
        context.content = CRect(100, 20, 640, 360);
        context.scrolledContent = context.content;
        context.microsecondsPerPixel = 100000;
        context.timeDisplayMode = kClockTimeMode;
        block.SetRect(0, 40, 640, 120);
        block.Draw(context);
        EXPECT_EQ(target.Pixel(300, 80), TimelineColor(TimelineColorRole::TrackBackground));
        EXPECT_EQ(target.Pixel(300, 120), TimelineColor(TimelineColorRole::RowSeparator));
        LONGLONG trackTime = 0;
        int x = 0;
        EXPECT_FALSE(block.XToTrackTime(300, nullptr, &trackTime));
        EXPECT_FALSE(block.TrackTimeToX(nullptr, &x, 0));
        // In measures without a beat map no time has an x.
        context.timeDisplayMode = kMusicalTimeMode;
        block.Draw(context);
        EXPECT_EQ(block.MixTimeToX(&x, 0), E_FAIL);

        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_TIMELINE_TRACK_MENU));
        CMenu& popup = *menu.GetSubMenu(0);
        block.PrepareContextMenu(popup, 0);
        for (UINT id : {ID_PLAYLIST_STANDARD_MIXING, ID_PLAYLIST_BEAT_MIXING, ID_PLAYLIST_PRIMARY_TRACK,
                        ID_PLAYLIST_OVERLAY_TRACK})
            EXPECT_EQ(popup.GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), static_cast<UINT>(MF_GRAYED))
                << id;
        EXPECT_EQ(popup.GetMenuState(ID_TIMELINE_REVERSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
        EXPECT_EQ(popup.GetMenuState(ID_SNAP_TO_BEAT, MF_BYCOMMAND) & MF_CHECKED, 0u);
        EXPECT_EQ(track.refs, 2);
    }
    EXPECT_EQ(track.refs, 1);
}

}  // namespace
}  // namespace timelinetest
