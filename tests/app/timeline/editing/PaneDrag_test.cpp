// The track panes' drags by SendInput over the real engine, each committed by the view's release
// as one undo step and read back from the engine's mix: a segment's crop handle, the length handle
// of a tempo-locked segment, a volume marker taken to its row's bottom, and a tempo point that
// lands near its track's own tempo; each of those drags, the volume thumb's and a range sweep let go
// outside the view.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/marker/EnvelopeLevel.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/marker/VolumeMarkerPane.h"
#include "app/timeline/tempo/TempoGraph.h"
#include "app/timeline/tempo/TempoPoint.h"
#include "app/timeline/header/SkinSlider.h"
#include "tests/app/timeline/editing/MouseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace timelinetest {
namespace {

// A tempo marker's tempo (BPM x 1000) and whether the user set it.
constexpr int kTempoValue = 2;
constexpr DWORD kTempoMarkers = 0xF00000;
// Cursor kinds of the segment's handles.
constexpr WORD kCropEndKind = 7;
constexpr WORD kLengthEndKind = 9;

class PaneDragTest : public MouseTest {
protected:
    // The first point of the row, from its top down, where the view's hit test answers a pane
    // for which `match` holds, at x.
    std::optional<POINT> FindAt(int x, const std::function<bool(CTimelinePane&)>& match)
    {
        for (int y = block->GetRect().top; y < block->GetRect().bottom; ++y)
            if (CTimelinePane* pane = shown->HitTestPane(x, y); pane && match(*pane))
                return POINT{x, y};
        return std::nullopt;
    }
    // The row showing track `id` after a rebuild; -1 when none does.
    int RowOf(DWORD id)
    {
        RowStart(0);
        for (int row = 0; row < shown->GetTrackList().GetCount(); ++row) {
            CTrackBlock* at = nullptr;
            if (shown->GetTrackList().GetAt(row, &at) && at->GetTrackId() == static_cast<LONG>(id))
                return row;
        }
        return -1;
    }
    // Drags from `from` to `to` (left to right in two steps), released there.
    void Drag(POINT from, POINT to)
    {
        Input(0, from.x, from.y);
        Press(from.x, from.y);
        Input(0, (from.x + to.x) / 2, (from.y + to.y) / 2);
        Input(0, to.x, to.y);
        Input(MOUSEEVENTF_LEFTUP, to.x, to.y);
        WaitForRelease();
        PumpMessages();
    }
    // The committed marker `id` (of the types in `mask`) of the mix's track at `index`, read from
    // an edit copy taken now.
    ComPtr<ITrackMarker> CommittedMarker(int index, LONG id, DWORD mask)
    {
        DWORD trackId = 0;
        ComPtr<ITrackEditItem> fresh;
        if (FAILED(mix->GetTrackIdAt(index, &trackId)) || FAILED(mix->BeginTrackEdit(trackId, fresh.put())))
            return {};
        ComPtr<ITrackMarker> found;
        for (int i = 0; !found; ++i) {
            ComPtr<ITrackMarker> marker;
            LONG markerId = -1;
            if (FAILED(fresh->GetMarker(i, mask, marker.put())) || !marker)
                break;
            if (SUCCEEDED(marker->GetId(&markerId)) && markerId == id)
                found = marker;
        }
        mix->EndTrackEdit(fresh.get());
        return found;
    }
};

// The first track's end cropped 40 pixels earlier: its segment ends at the time of the pixel it
// was let go at; one undo step, which Undo takes back.
TEST_F(PaneDragTest, CropHandle)
{
    RowStart(0);
    ASSERT_NE(segment, nullptr);
    LONGLONG endBefore = 0;
    ASSERT_EQ(segment->GetRange()->GetEnd(&endBefore), S_OK);
    const int x = segment->GetRect().right - 1;
    const std::optional<POINT> handle = FindAt(x, [](CTimelinePane& pane) { return pane.GetKind() == kCropEndKind; });
    ASSERT_TRUE(handle);
    const LONGLONG dropped = TimeAt(x - 40);
    const int undosBefore = Undos();
    Drag(*handle, POINT{x - 40, handle->y});
    EXPECT_EQ(Undos(), undosBefore + 1);
    RowStart(0);
    LONGLONG end = 0;
    LONGLONG mixEnd = 0;
    ASSERT_EQ(segment->GetRange()->GetEnd(&end), S_OK);
    ASSERT_EQ(block->GetTrack()->TrackTimeToMixTime(end, &mixEnd), S_OK);
    EXPECT_NEAR(mixEnd, dropped, 10);
    ASSERT_EQ(mix->Undo(), S_OK);
    RowStart(0);
    ASSERT_EQ(segment->GetRange()->GetEnd(&end), S_OK);
    EXPECT_EQ(end, endBefore);
}

// The second click track made an overlay (its segment tempo-locked): its length handle dragged 50
// pixels later stretches the segment's mix end to that pixel's time, the start staying.
TEST_F(PaneDragTest, LengthHandleOfATempoLockedSegment)
{
    DWORD id = 0;
    ASSERT_EQ(mix->GetTrackIdAt(2, &id), S_OK);
    CItemDataSource ids(kTrackIdsFormat);
    ids.Add(id);
    ASSERT_EQ(mix->MakeOverlayTracks(&ids), S_OK);
    const int row = RowOf(id);
    ASSERT_GE(row, 0);
    RowStart(row);
    ASSERT_NE(segment, nullptr);
    ASSERT_TRUE(segment->IsTempoLocked());
    LONGLONG mix9 = 0;
    LONGLONG mix10 = 0;
    ASSERT_EQ(segment->GetRange()->GetTime(9, &mix9), S_OK);
    ASSERT_EQ(segment->GetRange()->GetTime(10, &mix10), S_OK);
    // The segment's end scrolled to the middle of the view.
    const std::optional<int64_t> content = shown->TimeToContentX(mix10);
    ASSERT_TRUE(content);
    shown->SetScrollX(*content - shown->GetOrigin() - 450);
    RowStart(row);
    const std::optional<int> end = shown->TimeToPixel(mix10);
    ASSERT_TRUE(end && *end > 150 && *end < 900) << end.value_or(-1) << " for " << mix10;
    const std::optional<POINT> handle =
        FindAt(*end - 1, [](CTimelinePane& pane) { return pane.GetKind() == kLengthEndKind; });
    ASSERT_TRUE(handle);
    const LONGLONG dropped = TimeAt(*end - 1 + 50);
    const int undosBefore = Undos();
    Drag(*handle, POINT{handle->x + 50, handle->y});
    EXPECT_EQ(Undos(), undosBefore + 1);
    RowStart(RowOf(id));
    ASSERT_NE(segment, nullptr);
    LONGLONG start = 0;
    LONGLONG stretched = 0;
    ASSERT_EQ(segment->GetRange()->GetTime(9, &start), S_OK);
    ASSERT_EQ(segment->GetRange()->GetTime(10, &stretched), S_OK);
    EXPECT_EQ(start, mix9);
    EXPECT_NEAR(stretched, dropped, 10);
}

// The first track's fade-out start (a volume marker at 0 dB) taken straight down to its row's
// bottom: muted, at the same time.
TEST_F(PaneDragTest, VolumeMarkerToTheRowBottom)
{
    RowStart(0);
    CVolumeMarkerPane* marker = nullptr;
    for (int x = block->GetRect().left + 100; x < block->GetRect().right && !marker; ++x)
        FindAt(x, [&](CTimelinePane& pane) {
            auto* volume = dynamic_cast<CVolumeMarkerPane*>(&pane);
            if (volume && volume->GetMarkerType() == 0x200)
                marker = volume;
            return marker != nullptr;
        });
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->GetLevel(), 0);
    const LONG id = marker->GetObjectId();
    LONGLONG position = 0;
    ASSERT_EQ(marker->GetMarker()->GetPosition(&position), S_OK);
    const POINT at = marker->GetPoint();
    const int undosBefore = Undos();
    Drag(at, POINT{at.x, block->GetRect().bottom - 1});
    EXPECT_EQ(Undos(), undosBefore + 1);
    const ComPtr<ITrackMarker> stored = CommittedMarker(0, id, kEnvelopeVolume);
    ASSERT_TRUE(stored);
    LONG level = 0;
    LONGLONG moved = 0;
    ASSERT_EQ(stored->GetValue(kMarkerValueLevel, &level), S_OK);
    ASSERT_EQ(stored->GetPosition(&moved), S_OK);
    EXPECT_EQ(level, kLevelMuted);
    EXPECT_EQ(moved, position);
}

// The second click track's start point dragged 5 BPM above its track's tempo keeps that tempo;
// dragged again to within a BPM of it, it takes the track's own. Each drag is one undo step.
TEST_F(PaneDragTest, TempoPointNearTheTrackTempo)
{
    DWORD id = 0;
    ASSERT_EQ(mix->GetTrackIdAt(2, &id), S_OK);
    const auto point = [&]() -> CTempoPoint* {
        RowStart(0);
        CTempoGraph& graph = shown->GetTempoGraph();
        for (int i = 0; i < graph.GetPointCount(); ++i)
            if (CTempoPoint* p = graph.GetPoint(i);
                p->GetMarkerType() == 0x100000 && p->GetBlock() && p->GetBlock()->GetTrackId() == static_cast<LONG>(id))
                return p;
        return nullptr;
    };
    CTempoPoint* start = point();
    ASSERT_NE(start, nullptr);
    const float own = start->GetTrackTempo();
    const LONG markerId = start->GetObjectId();
    struct Case {
        float offset;
        LONG expected;  // BPM x 1000; 0: the tempo at the release, away from the track's
    };
    const Case cases[] = {{5.0f, 0}, {0.8f, static_cast<LONG>(own * 1000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        start = point();
        ASSERT_NE(start, nullptr);
        const POINT from = start->GetCentre();
        const int y = shown->GetTempoGraph().TempoToY(own + c.offset);
        const int undosBefore = Undos();
        Drag(from, POINT{from.x + 20, y});
        EXPECT_EQ(Undos(), undosBefore + 1);
        ComPtr<ITrackMarker> stored = CommittedMarker(2, markerId, kTempoMarkers);
        ASSERT_TRUE(stored);
        LONG tempo = 0;
        LONG adjusted = 0;
        ASSERT_EQ(stored->GetValue(kTempoValue, &tempo), S_OK);
        ASSERT_EQ(stored->GetValue(kMarkerValueUserAdjusted, &adjusted), S_OK);
        EXPECT_EQ(adjusted, 1);
        if (c.expected)
            EXPECT_NEAR(tempo, c.expected, 1);
        else
            EXPECT_GT(tempo - static_cast<LONG>(own * 1000), 3000) << "kept away from the track's tempo";
    }
}

// What a drag changes, read from the rows as they are: while the button is held the dragged edit
// copy's values, after the rows are built again the mix's.
using Reading = std::vector<LONGLONG>;

testing::AssertionResult Near(const Reading& read, const Reading& expected, LONGLONG tolerance)
{
    bool within = read.size() == expected.size();
    for (size_t i = 0; within && i < read.size(); ++i)
        within = std::abs(read[i] - expected[i]) <= tolerance;
    if (within)
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "read";
    for (const LONGLONG value : read)
        failure << " " << value;
    failure << ", expected";
    for (const LONGLONG value : expected)
        failure << " " << value;
    return failure << " (within " << tolerance << ")";
}

// Each pane's drag let go inside the view and 5 or 50 pixels outside it on every side (the test
// frame moved away from the screen's edges): the view held the mouse, so the release commits what
// the drag showed at its last step (the panes' clamped values), one undo step taking it back; a
// range sweep ends there, and the pointer coming back over the view changes nothing.
TEST_F(PaneDragTest, DragsLetGoOutsideTheViewCommitWhatTheyShowed)
{
    ::SetWindowPos(frame.GetSafeHwnd(), nullptr, 150, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    CRect client;
    shown->GetClientRect(&client);
    DWORD tempoTrack = 0;
    ASSERT_EQ(mix->GetTrackIdAt(2, &tempoTrack), S_OK);
    const auto row0 = [&]() -> CTrackBlock* {
        CTrackBlock* at = nullptr;
        return shown->GetTrackList().GetAt(0, &at) ? at : nullptr;
    };
    const auto firstSegment = [&]() -> CSegmentPane* {
        CTrackSegmentBase* first = nullptr;
        return row0() && row0()->GetSegment(0, &first) ? dynamic_cast<CSegmentPane*>(first) : nullptr;
    };
    const auto segmentSpan = [&]() -> Reading {
        LONGLONG start = -1;
        LONGLONG end = -1;
        if (CSegmentPane* pane = firstSegment(); pane && pane->GetRange()) {
            pane->GetRange()->GetStart(&start);
            pane->GetRange()->GetEnd(&end);
        }
        return {start, end};
    };
    const auto markerValues = [](CSprocketPane* pane, int valueIndex) -> Reading {
        LONGLONG position = -1;
        LONG value = -1;
        if (pane && pane->GetMarker()) {
            pane->GetMarker()->GetPosition(&position);
            pane->GetMarker()->GetValue(valueIndex, &value);
        }
        return {position, value};
    };
    LONG markerId = -1;
    const auto volumeMarker = [&]() -> CSprocketPane* {
        CTimelinePane* pane = nullptr;
        return row0() && row0()->FindObject(markerId, &pane) ? dynamic_cast<CSprocketPane*>(pane) : nullptr;
    };
    const auto tempoPoint = [&]() -> CTempoPoint* {
        CTempoGraph& graph = shown->GetTempoGraph();
        for (int i = 0; i < graph.GetPointCount(); ++i)
            if (CTempoPoint* p = graph.GetPoint(i); p->GetMarkerType() == 0x100000 && p->GetBlock() &&
                                                    p->GetBlock()->GetTrackId() == static_cast<LONG>(tempoTrack))
                return p;
        return nullptr;
    };

    struct Kind {
        const char* name;
        POINT move;  // the drag's step inside the view before the pointer leaves it
        bool undoable;
        LONGLONG tolerance;  // how far the committed reading may lie from the shown one
        // Whether a release left of the view is tried: the mix's first track cannot start before
        // the mix (its caption taken there shows it so while dragged; the engine places it at 0).
        bool left;
        std::function<std::optional<POINT>()> press;
        std::function<Reading()> read;
    };
    const Kind kinds[] = {
        {"volume thumb",
         {-20, 0},
         true,
         0,
         true,
         [&]() -> std::optional<POINT> {
             for (int y = block->GetRect().top; y < block->GetRect().bottom; ++y)
                 for (int x = 2; x < 98; ++x)
                     if (dynamic_cast<CSliderThumb*>(shown->HitTestPane(x, y)))
                         return POINT{x + 1, y};
             return std::nullopt;
         },
         [&]() -> Reading {
             LONG level = -1;
             if (row0())
                 row0()->GetTrack()->GetVolumeOffset(&level);
             return {level};
         }},
        {"caption",
         {30, 0},
         true,
         10,
         false,
         [&]() -> std::optional<POINT> { return CaptionPoint(); },
         [&]() -> Reading { return {ContentTime(firstSegment())}; }},
        {"crop handle",
         {-30, 0},
         true,
         0,
         true,
         [&]() {
             return FindAt(segment->GetRect().right - 1,
                           [](CTimelinePane& pane) { return pane.GetKind() == kCropEndKind; });
         },
         segmentSpan},
        {"envelope marker",
         {-20, 10},
         true,
         0,
         true,
         [&]() -> std::optional<POINT> {
             for (int x = block->GetRect().left + 100; x < block->GetRect().right; ++x)
                 if (auto found = FindAt(x, [](CTimelinePane& pane) {
                         auto* volume = dynamic_cast<CVolumeMarkerPane*>(&pane);
                         return volume && volume->GetMarkerType() == 0x200;
                     })) {
                     markerId = shown->HitTestPane(found->x, found->y)->GetObjectId();
                     return dynamic_cast<CVolumeMarkerPane*>(shown->HitTestPane(found->x, found->y))->GetPoint();
                 }
             return std::nullopt;
         },
         [&] { return markerValues(volumeMarker(), kMarkerValueLevel); }},
        {"tempo point",
         {20, -10},
         true,
         0,
         true,
         [&]() -> std::optional<POINT> {
             if (CTempoPoint* point = tempoPoint())
                 return point->GetCentre();
             return std::nullopt;
         },
         [&] { return markerValues(tempoPoint(), kTempoValue); }},
        {"range sweep",
         {30, 0},
         false,
         0,
         true,
         [&]() -> std::optional<POINT> { return BodyPoint(0); },
         [&]() -> Reading {
             const CSelectionRangePane& range = shown->GetSelectionRange();
             return {shown->HasTimeRange() ? 1 : 0, range.GetStart(), range.GetEnd()};
         }},
    };
    enum Side { kInside, kLeft, kRight, kTop, kBottom };
    for (const Kind& kind : kinds) {
        for (const Side side : {kInside, kLeft, kRight, kTop, kBottom}) {
            for (const int distance : {5, 50}) {
                if ((side == kInside && distance == 50) || (side == kLeft && !kind.left))
                    continue;
                SCOPED_TRACE(testing::Message() << kind.name << ", side " << side << ", " << distance << " px out");
                shown->DropTimeRange();
                RowStart(0);
                const std::optional<POINT> from = kind.press();
                ASSERT_TRUE(from);
                const Reading before = kind.read();
                const POINT step{from->x + kind.move.x, from->y + kind.move.y};
                POINT out = step;
                switch (side) {
                case kLeft:
                    out.x = client.left - distance;
                    break;
                case kRight:
                    out.x = client.right - 1 + distance;
                    break;
                case kTop:
                    out.y = client.top - distance;
                    break;
                case kBottom:
                    out.y = client.bottom - 1 + distance;
                    break;
                case kInside:
                    break;
                }
                Input(0, from->x, from->y);
                Press(from->x, from->y);
                Input(0, (from->x + step.x) / 2, (from->y + step.y) / 2);
                Input(0, step.x, step.y);
                Input(0, out.x, out.y);
                const Reading shownAtRelease = kind.read();
                EXPECT_NE(shownAtRelease, before) << "the drag shows";
                Input(MOUSEEVENTF_LEFTUP, out.x, out.y);
                ASSERT_TRUE(WaitForRelease());
                Input(0, from->x, from->y);
                PumpMessages();
                RowStart(0);
                EXPECT_TRUE(Near(kind.read(), shownAtRelease, kind.tolerance)) << "committed as shown";
                if (!kind.undoable)
                    continue;
                ASSERT_EQ(mix->Undo(), S_OK);
                RowStart(0);
                EXPECT_TRUE(Near(kind.read(), before, kind.tolerance)) << "one undo step takes the drag back";
            }
        }
    }
}

}  // namespace
}  // namespace timelinetest
