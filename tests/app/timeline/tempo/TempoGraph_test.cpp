// The tempo graph over the real engine's tracks (click tracks at 120 and 126 BPM with a pause
// between, each an edit copy): which markers become points and their drag limits, the points'
// pixels at their markers' times and tempos on both axes, drags and typed tempos read back through
// the engine, the menu as it opens, and the graph in the timeline view's slot.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/panes/TrackList.h"
#include "app/timeline/tempo/TempoGraph.h"
#include "app/timeline/tempo/TempoPoint.h"
#include "app/timeline/track/TrackBlock.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/TestPanes.h"
#include "tests/app/timeline/TextStamp.h"
#include "tests/app/timeline/TimelineFixture.h"
#include "tests/app/timeline/view/TimelineHost.h"

#include <algorithm>
#include <optional>
#include <string>

namespace timelinetest {
namespace {

constexpr RECT kClient{0, 0, 640, 400};
// The view's slot for the graph in that client: the 40 pixels at the bottom.
constexpr RECT kGraph{0, 360, 640, 400};

// One tempo marker of an engine track as the graph should show it.
struct Marker {
    ComPtr<ITrackMarker> marker;
    DWORD type = 0;
    LONGLONG mixTime = 0;
    float tempo = 0;
};

// The track's tempo markers the graph keeps: the first with a tempo of each type, in the order
// start, end, ramp-in, ramp-out.
std::vector<Marker> TempoMarkers(ITrackEditItem* track)
{
    std::vector<Marker> found;
    for (int index = 0;; ++index) {
        Marker m;
        if (FAILED(track->GetMarker(index, 0x1F00000, m.marker.put())) || !m.marker)
            break;
        LONG value = 0;
        LONGLONG position = 0;
        m.marker->GetType(&m.type);
        m.marker->GetValue(2, &value);
        m.marker->GetPosition(&position);
        track->TrackTimeToMixTime(position, &m.mixTime);
        m.tempo = static_cast<float>(value) * 0.001f;
        const bool known = m.type == 0x100000 || m.type == 0x200000 || m.type == 0x400000 || m.type == 0x800000;
        if (value != 0 && known &&
            std::none_of(found.begin(), found.end(), [&](const Marker& f) { return f.type == m.type; }))
            found.push_back(m);
    }
    std::stable_sort(found.begin(), found.end(), [](const Marker& a, const Marker& b) { return a.type < b.type; });
    return found;
}

LONG IdOf(ITrackMarker* marker)
{
    LONG id = -1;
    marker->GetId(&id);
    return id;
}

class TempoGraphTest : public TimelineEngineTest {
protected:
    void SetUp() override
    {
        TimelineEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 3; ++i)
            tracks.Append(std::make_unique<CTrackBlock>(Track(i), L"", FALSE));
        graph.SetRect(kGraph.left, kGraph.top, kGraph.right, kGraph.bottom);
        graph.Rebuild(tracks);
    }

    // The graph's points of block `index`.
    std::vector<CTempoPoint*> PointsOf(int index)
    {
        CTrackBlock* block = nullptr;
        tracks.GetAt(index, &block);
        std::vector<CTempoPoint*> points;
        for (int i = 0; i < graph.GetPointCount(); ++i)
            if (graph.GetPoint(i)->GetBlock() == block)
                points.push_back(graph.GetPoint(i));
        return points;
    }
    // Paints the graph at `microsecondsPerPixel` from `scroll` (clock), or at `ticksPerPixel`
    // (musical, when not 0), clipped to `clip`.
    CTimelineDrawContext Paint(looktest::PixelTarget& target, const RECT& clip, LONGLONG scroll,
                               DWORD microsecondsPerPixel, LONGLONG ticksPerPixel = 0)
    {
        CTimelineDrawContext context = Context(target.DC(), kClient, clip, scroll, microsecondsPerPixel);
        context.hasBeatMap = true;
        if (ticksPerPixel != 0) {
            context.timeDisplayMode = kMusicalTimeMode;
            context.ticksPerPixel = CMusicTime(ticksPerPixel);
            context.leftMusicTime = CMusicTime(context.scrolledContent.left * ticksPerPixel);
            context.rightMusicTime = CMusicTime(context.scrolledContent.right * ticksPerPixel);
        }
        graph.Draw(context);
        return context;
    }
    // Writes the track's edit to the mix as the view's end of a drag does, and gives the marker of
    // that id as the engine now holds it.
    ComPtr<ITrackMarker> CommitAndRead(int index, LONG markerId)
    {
        LONG editId = -1;
        Track(index)->GetEditCopyId(&editId);
        CItemDataSource ids(kEditTrackIdsFormat);
        ids.Add(static_cast<DWORD>(editId));
        EXPECT_TRUE(SUCCEEDED(mix->CommitTrackEdits(&ids, TRUE)));
        DWORD trackId = 0;
        mix->GetTrackIdAt(index, &trackId);
        ComPtr<ITrackEditItem> fresh;
        EXPECT_EQ(mix->BeginTrackEdit(trackId, fresh.put()), S_OK);
        ComPtr<ITrackMarker> found;
        for (int i = 0; fresh; ++i) {
            ComPtr<ITrackMarker> marker;
            if (FAILED(fresh->GetMarker(i, 0x1F00000, marker.put())) || !marker)
                break;
            if (IdOf(marker.get()) == markerId) {
                found = marker;
                break;
            }
        }
        if (fresh)
            mix->EndTrackEdit(fresh.get());
        return found;
    }
    // A drag of the point as the view makes it: press at its centre, past the threshold, to (x, y),
    // button up.
    static void Drag(CTempoPoint& point, int x, int y)
    {
        const POINT centre = point.GetCentre();
        EXPECT_EQ(point.OnMouseDown(0, centre.x, centre.y), 1);
        point.BeginDrag();
        EXPECT_EQ(point.DragTo(x, y), 0);
        point.EndDrag();
    }

    CTrackList tracks;
    CTempoGraph graph;  // after the list: its points leave the blocks first
};

// Each primary track gives its first start, end, ramp-in and ramp-out tempo markers in that order,
// the pause none; a start point of the first primary track and an end point without ramp-in keep
// their place.
TEST_F(TempoGraphTest, PointsOfThePrimaryTracks)
{
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const std::vector<Marker> expected = index == 1 ? std::vector<Marker>{} : TempoMarkers(Track(index));
        const std::vector<CTempoPoint*> points = PointsOf(index);
        ASSERT_EQ(points.size(), expected.size());
        EXPECT_EQ(expected.empty(), index == 1);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i]->GetObjectId(), IdOf(expected[i].marker.get())) << i;
            EXPECT_EQ(points[i]->GetMixTime(), expected[i].mixTime) << i;
            EXPECT_FLOAT_EQ(points[i]->GetTempo(), expected[i].tempo) << i;
            EXPECT_EQ(points[i]->GetEditFlags(), 7);
            EXPECT_EQ(points[i]->GetKind(), 4);
        }
    }
    TRACKITEM_INFO info{};
    info.size = sizeof(info);
    ASSERT_EQ(Track(2)->GetInfo(&info), S_OK);
    EXPECT_FLOAT_EQ(PointsOf(2).front()->GetTrackTempo(), info.tempo);
}

// Every point's box at (x of its marker's mix time, y of its tempo): the fill inside, the frame on
// its left and right edges, on both axes, at two zooms each, in full and partial paints. The whole
// mix is in view, so the axis spans every tempo with 10 BPM of room.
TEST_F(TempoGraphTest, PointsAtTheirTimesAndTempos)
{
    std::vector<Marker> all;
    for (int index : {0, 2})
        for (const Marker& m : TempoMarkers(Track(index)))
            all.push_back(m);
    ASSERT_FALSE(all.empty());
    const auto [low, high] =
        std::minmax_element(all.begin(), all.end(), [](const Marker& a, const Marker& b) { return a.tempo < b.tempo; });
    const float lowest = low->tempo - 10;
    const float highest = high->tempo + 10;
    struct Case {
        const char* name;
        DWORD microsecondsPerPixel;
        LONGLONG ticksPerPixel;
        RECT clip;
    };
    const Case cases[] = {
        {"clock, full paint", 125000, 0, kClient},
        {"clock, right half", 130000, 0, RECT{320, 0, 640, 400}},
        {"musical, full paint", 200000, 27648 / 4, kClient},
        {"musical, left half", 200000, 7200, RECT{0, 0, 320, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
        const CTimelineDrawContext context = Paint(target, c.clip, 0, c.microsecondsPerPixel, c.ticksPerPixel);
        EXPECT_FLOAT_EQ(graph.GetAxis().lowest, lowest);
        EXPECT_FLOAT_EQ(graph.GetAxis().highest, highest);
        std::vector<POINT> centres;
        for (const Marker& m : all) {
            int x = 0;
            if (c.ticksPerPixel == 0) {
                x = static_cast<int>(100 + m.mixTime / c.microsecondsPerPixel);
            } else {
                CMusicTime musicTime;
                ASSERT_EQ(beats->TimeToMusicTime(m.mixTime, &musicTime), S_OK);
                x = 100 + CMusicTime::DivideRounded(CMusicTime(c.ticksPerPixel), musicTime);
            }
            const int y = static_cast<int>(kGraph.bottom -
                                           (m.tempo - lowest) * (kGraph.bottom - kGraph.top) / (highest - lowest));
            ASSERT_LT(x + 16, 640) << "the mix fits the content";
            centres.push_back({x, y});
        }
        // A box drawn later covers part of an earlier one (the first track's end and the second's
        // start share a time), and the labels go over every box: only the pixels no later box
        // and no other point's label covers are read. A point whose box reaches into the header
        // column has its own label moved right, over the rest of its box.
        for (size_t i = 0; i < centres.size(); ++i) {
            const auto [x, y] = centres[i];
            const auto covered = [&](int px, int py) {
                const auto later = centres.begin() + static_cast<std::ptrdiff_t>(i) + 1;
                return (x - 16 < 102 && px >= 102 && std::abs(py - y) <= 8) ||
                       std::any_of(
                           later, centres.end(),
                           [&](const POINT& o) { return std::abs(px - o.x) <= 16 && std::abs(py - o.y) <= 6; }) ||
                       std::any_of(centres.begin(), centres.end(), [&](const POINT& o) {
                           return (o.x != x || o.y != y) && std::abs(px - o.x) <= 16 && std::abs(py - o.y) <= 8;
                       });
            };
            const struct {
                int x, y;
                TimelineColorRole role;
            } probes[] = {{x - 15, y - 5, TimelineColorRole::TempoPointFill},
                          {x - 15, y + 5, TimelineColorRole::TempoPointFill},
                          {x - 16, y, TimelineColorRole::TempoPointFrame},
                          {x + 16, y, TimelineColorRole::TempoPointFrame}};
            int read = 0;
            for (const auto& probe : probes) {
                if (covered(probe.x, probe.y))
                    continue;
                // A box at the content's left edge keeps out of the header column.
                const COLORREF wanted = probe.x < 102 ? kPaper : TimelineColor(probe.role);
                EXPECT_EQ(target.Pixel(probe.x, probe.y), wanted) << "point " << i << " at " << x << "," << y;
                ++read;
            }
            EXPECT_GE(read, 2) << "point " << i;
        }
        EXPECT_EQ(target.Pixel(20, kGraph.top + 20), kPaper) << "the header column is left alone";
        EXPECT_EQ(target.Pixel(102, kGraph.top), TimelineColor(TimelineColorRole::TempoGraphTopEdge));
    }
}

// At the finest zoom from the mix's start only the first track's start point is in view: its
// tempo alone (with the next point after the edge, at the same tempo) sets the axis 110 .. 130,
// and the point sits halfway down the graph (its box and the label moved over it end 6 and 7
// pixels below its centre).
TEST_F(TempoGraphTest, OnePointAt120)
{
    looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
    Paint(target, kClient, 0, 390);
    const std::vector<CTempoPoint*> first = PointsOf(0);
    ASSERT_FALSE(first.empty());
    ASSERT_FLOAT_EQ(first.front()->GetTempo(), 120);
    EXPECT_FLOAT_EQ(graph.GetAxis().lowest, 110);
    EXPECT_FLOAT_EQ(graph.GetAxis().highest, 130);
    EXPECT_EQ(target.Pixel(100 + 15, 380 + 5), TimelineColor(TimelineColorRole::TempoPointFill));
    EXPECT_EQ(target.Pixel(100 + 15, 380 + 8), TimelineColor(TimelineColorRole::TempoGraphBackground));
}

// Drags through the pane operations as the view makes them, written to the mix and read back: the
// first primary track's start point and an end point without ramp-in stay where they are; a tempo
// within 1.5 BPM of the track's own becomes the track's own, one farther away is kept.
TEST_F(TempoGraphTest, DragLimitsAndTheTrackTempo)
{
    looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
    Paint(target, kClient, 0, 200000);
    const TempoAxis axis = graph.GetAxis();
    const auto yOf = [&](float tempo) {
        return static_cast<int>(kGraph.bottom -
                                (tempo - axis.lowest) * (kGraph.bottom - kGraph.top) / (axis.highest - axis.lowest));
    };
    const auto tempoAt = [&](int y) {
        return (kGraph.bottom - y) / (static_cast<float>(kGraph.bottom - kGraph.top) / (axis.highest - axis.lowest)) +
               axis.lowest;
    };
    struct Case {
        const char* name;
        int track;
        DWORD type;
        int dx;
        float tempoOffset;  // from the track's own tempo
        bool caught;
    };
    const Case cases[] = {
        {"first start point, right and 1 BPM up", 0, 0x100000, 60, 1.0f, true},
        {"first start point, left and 1 BPM down", 0, 0x100000, -40, -1.0f, true},
        {"end point without ramp-in, left", 2, 0x200000, -80, 0.0f, true},
        {"end point, 6 BPM up", 2, 0x200000, 0, 6.0f, false},
        {"end point, 5 BPM down", 2, 0x200000, 0, -5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempoPoint* point = nullptr;
        for (CTempoPoint* p : PointsOf(c.track))
            if (p->GetMarkerType() == c.type)
                point = p;
        ASSERT_NE(point, nullptr);
        LONGLONG before = -1;
        point->GetMarker()->GetPosition(&before);
        const float own = point->GetTrackTempo();
        const int y = yOf(own + c.tempoOffset);
        Drag(*point, point->GetCentre().x + c.dx, y);
        const ComPtr<ITrackMarker> stored = CommitAndRead(c.track, point->GetObjectId());
        ASSERT_TRUE(stored);
        LONG value = 0;
        LONG adjusted = 0;
        LONGLONG position = 0;
        stored->GetValue(2, &value);
        stored->GetValue(6, &adjusted);
        stored->GetPosition(&position);
        const LONG expected = c.caught ? static_cast<LONG>(own * 1000) : static_cast<LONG>(tempoAt(y) * 1000);
        EXPECT_NEAR(value, expected, 1);
        EXPECT_EQ(adjusted, 1);
        EXPECT_NEAR(position, before, 2) << "the point keeps its place";
    }
}

// A typed tempo is kept within 40 .. 250 BPM. A text that is no plain number (letters, trailing
// letters, an exponent, an empty text) is refused with the field's message and changes nothing:
// the point keeps the tempo the row before left. A long text is read whole, never cut to its first
// digits.
TEST_F(TempoGraphTest, TypedTempos)
{
    struct Case {
        const char* name;
        CString text;
        bool taken;
        LONG stored;
    };
    const Case cases[] = {
        {"300", L"300", true, 250000},
        {"abc", L"abc", false, 250000},
        {"12", L"12", true, 40000},
        {"125.5x", L"125.5x", false, 40000},
        {"132.5", L"132.5", true, 132500},
        {"1e2", L"1e2", false, 132500},
        {"empty", L"", false, 132500},
        {"-5", L"-5", true, 40000},
        {"99999", L"99999", true, 250000},
        {"97", L"97", true, 97000},
        {"64 ones", CString(std::wstring(64, L'1').c_str()), true, 250000},
        {"64 characters", CString((std::wstring(61, L'0') + L"120").c_str()), true, 120000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempoPoint* point = PointsOf(2).front();
        CString message;
        EXPECT_EQ(point->RefusesEditText(c.text, message), !c.taken);
        EXPECT_EQ(std::wstring(message.GetString()), c.taken ? L"" : L"Please enter a tempo between 40 and 250 BPM.");
        EXPECT_EQ(point->SetEditText(c.text), c.taken);
        const ComPtr<ITrackMarker> stored = CommitAndRead(2, point->GetObjectId());
        ASSERT_TRUE(stored);
        LONG value = 0;
        LONG adjusted = 0;
        stored->GetValue(2, &value);
        stored->GetValue(6, &adjusted);
        EXPECT_EQ(value, c.stored);
        EXPECT_EQ(adjusted, 1);
        CString shown;
        EXPECT_TRUE(point->GetEditText(shown));
        CString expected;
        expected.Format(L"%.1f", c.stored / 1000.0);
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(TempoGraphTest, TwoStartMarkersGiveOnePoint)
{
    const std::vector<Marker> before = TempoMarkers(Track(2));
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.front().type, 0x100000u);
    ASSERT_EQ(Track(2)->AddMarker(before.front().mixTime + 2000000, 0x100000), S_OK);
    int starts = 0;
    for (int index = 0;; ++index) {
        ComPtr<ITrackMarker> marker;
        if (FAILED(Track(2)->GetMarker(index, 0x100000, marker.put())) || !marker)
            break;
        LONG value = 0;
        if (SUCCEEDED(marker->GetValue(2, &value)) && value == 0)
            marker->SetValue(2, 131000);
        ++starts;
    }
    ASSERT_EQ(starts, 2);
    graph.Rebuild(tracks);
    const std::vector<CTempoPoint*> points = PointsOf(2);
    EXPECT_EQ(
        std::count_if(points.begin(), points.end(), [](CTempoPoint* p) { return p->GetMarkerType() == 0x100000; }), 1);
    EXPECT_EQ(points.front()->GetObjectId(), IdOf(before.front().marker.get()));
}

// Menu 10017 as it opens: Edit always, Use Automatic Settings only once the user set the tempo.
TEST_F(TempoGraphTest, ContextMenu)
{
    CTempoPoint* point = PointsOf(0).front();
    for (const bool userSet : {false, true}) {
        SCOPED_TRACE(userSet);
        if (userSet)
            point->SetTempo(121.5f);
        const std::vector<MenuItem> items =
            CaptureMenu([&] { EXPECT_TRUE(point->OnContextMenu(10, 10, 0, 0, view, 0)); });
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].id, static_cast<UINT>(ID_TEMPO_EDIT));
        EXPECT_EQ(items[0].text, L"&Edit");
        EXPECT_EQ(items[0].state & MF_GRAYED, 0u);
        EXPECT_EQ(items[1].id, static_cast<UINT>(ID_TEMPO_AUTOMATIC));
        EXPECT_EQ(items[1].text, L"&Use Automatic Settings");
        EXPECT_EQ((items[1].state & MF_GRAYED) != 0, !userSet);
    }
    CString tip;
    EXPECT_TRUE(point->GetActionName(tip));
    EXPECT_EQ(tip, L"Tempo = 121.5 BPM");
}

// Where the points crowd (at the widest of these zooms every point of a track shares a few pixels;
// at the others the first track's end and the next primary track's start share a time), every
// text pixel of the graph belongs to one whole label, no two labels overlap, a point inside the
// content whose label is not written has a written one over its box, and no box reaches into the
// header column.
TEST_F(TempoGraphTest, LabelsAreWholeAndTheHeaderColumnIsLeftAlone)
{
    const COLORREF ink = TimelineColor(TimelineColorRole::TempoPointText);
    for (const DWORD microsecondsPerPixel : {125000u, 400000u, 1600000u}) {
        SCOPED_TRACE(microsecondsPerPixel);
        looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
        Paint(target, kClient, 0, microsecondsPerPixel);
        const auto pixel = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < 640 && y < 400 ? target.Pixel(x, y) : kPaper;
        };
        std::vector<CRect> found;
        std::vector<bool> inked(640 * 400, false);
        std::vector<CRect> unlabelled;
        int written = 0;
        for (int i = 0; i < graph.GetPointCount(); ++i) {
            CTempoPoint* point = graph.GetPoint(i);
            if (point->GetRect().IsRectEmpty())
                continue;
            CString text;
            ASSERT_TRUE(point->GetEditText(text));
            const TextStamp stamp =
                StampText(graph.GetPointFont(target.DC()), ink, TimelineColor(TimelineColorRole::TempoPointFill), text);
            ASSERT_GT(stamp.width, 0);
            const POINT c = point->GetCentre();
            const RECT corners{c.x - 2 * stamp.width, c.y - stamp.height, c.x + stamp.width, c.y};
            const std::optional<CRect> label = FindText(pixel, ink, stamp, corners);
            CRect common;
            if (!label) {
                // Its label would be cut at the content's edge, or lie over one already written.
                if (c.x - stamp.width / 2 > 102 && c.x + stamp.width / 2 < 640)
                    unlabelled.push_back(point->GetRect());
                continue;
            }
            ++written;
            if (std::any_of(found.begin(), found.end(), [&](const CRect& r) { return EqualRect(&r, &*label); }))
                continue;
            for (const CRect& other : found)
                EXPECT_FALSE(IntersectRect(&common, &other, &*label)) << "labels overlap, point " << i;
            found.push_back(*label);
            for (int y = label->top; y < label->bottom; ++y)
                for (int x = label->left; x < label->right; ++x)
                    inked[static_cast<size_t>(y * 640 + x)] = true;
        }
        EXPECT_GT(written, 0);
        for (const CRect& box : unlabelled) {
            CRect common;
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const CRect& r) {
                return IntersectRect(&common, &r, &box);
            })) << "a point inside the content has no label and none over its box";
        }
        for (int y = kGraph.top; y < kGraph.bottom; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (target.Pixel(x, y) == ink) {
                    ASSERT_TRUE(inked[static_cast<size_t>(y * 640 + x)])
                        << "ink of no whole label at " << x << "," << y;
                }
                if (x < 101) {
                    ASSERT_EQ(target.Pixel(x, y), kPaper) << "the header column at " << x << "," << y;
                }
            }
        }
    }
}

// The view holds the graph in its layout slot, rebuilds it with its track list (its points those
// of a graph over the same tracks), hit-tests it after the ruler and draws it.
TEST_F(TempoGraphTest, InTheView)
{
    CModesFrame frame;
    CTestTimelineView* shown = MakeTimelineView(frame, *doc, 800, 300);
    ASSERT_NE(shown, nullptr);
    SendEngineUpdate(*doc, 8, 0);
    PumpMessages();
    CTempoGraph& owned = shown->GetTempoGraph();
    EXPECT_EQ(Edges(owned.GetRect()), Edges(shown->GetLayout().tempoGraph));
    ASSERT_EQ(owned.GetPointCount(), graph.GetPointCount());
    for (int i = 0; i < owned.GetPointCount(); ++i)
        EXPECT_EQ(owned.GetPoint(i)->GetObjectId(), graph.GetPoint(i)->GetObjectId()) << i;
    shown->RebuildTracks(true);
    ASSERT_EQ(owned.GetPointCount(), graph.GetPointCount()) << "rebuilt with the blocks";
    shown->ZoomOut();
    ::RedrawWindow(shown->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CTempoPoint* first = owned.GetPoint(0);
    ASSERT_FALSE(first->GetRect().IsRectEmpty());
    const POINT centre = first->GetCentre();
    EXPECT_EQ(shown->HitTestPane(centre.x, centre.y), first);
    EXPECT_EQ(shown->HitTestPane(owned.GetRect().right - 2, owned.GetRect().bottom - 2), &owned);
    HDC dc = GetDC(shown->GetSafeHwnd());
    // Its box at the content's left edge is drawn only inside the content.
    EXPECT_EQ(GetPixel(dc, first->GetRect().right - 2, first->GetRect().top + 1),
              TimelineColor(TimelineColorRole::TempoPointFill));
    ReleaseDC(shown->GetSafeHwnd(), dc);
    frame.DestroyWindow();
}

}  // namespace
}  // namespace timelinetest

namespace timelinetest {
namespace {

// The mix's first point stands at the content's left edge and a point at the highest tempo (250)
// at the graph's top: both labels are written whole inside the graph (the first one was never
// written, the highest one was cut by the graph's top).
TEST_F(TempoGraphTest, TheFirstPointAndTheHighestTempoAreLabelledWhole)
{
    std::vector<CTempoPoint*> second = PointsOf(2);
    ASSERT_FALSE(second.empty());
    second.front()->SetTempo(250);
    looktest::PixelTarget target(640, 400, [](int, int) { return kPaper; });
    Paint(target, kClient, 0, 400000);
    const auto pixel = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < 640 && y < 400 ? target.Pixel(x, y) : kPaper;
    };
    const COLORREF ink = TimelineColor(TimelineColorRole::TempoPointText);
    for (CTempoPoint* point : {graph.GetPoint(0), second.front()}) {
        CString text;
        ASSERT_TRUE(point->GetEditText(text));
        SCOPED_TRACE(std::wstring(text.GetString()));
        ASSERT_FALSE(point->GetRect().IsRectEmpty()) << "the point is not in view";
        const TextStamp stamp =
            StampText(graph.GetPointFont(target.DC()), ink, TimelineColor(TimelineColorRole::TempoPointFill), text);
        const RECT corners{kGraph.left, kGraph.top, kGraph.right - stamp.width, kGraph.bottom - stamp.height};
        const std::optional<CRect> label = FindText(pixel, ink, stamp, corners);
        ASSERT_TRUE(label) << "no whole label";
        CRect common;
        EXPECT_TRUE(IntersectRect(&common, &*label, &point->GetRect())) << "the label is not over its point";
        EXPECT_GE(label->left, 102) << "the label reaches into the header column";
        EXPECT_GT(label->top, kGraph.top) << "the label lies on the graph's top line";
    }
}

}  // namespace
}  // namespace timelinetest
