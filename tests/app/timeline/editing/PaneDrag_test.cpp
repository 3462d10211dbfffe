// The track panes' drags by SendInput over the real engine, each committed by the view's release
// as one undo step and read back from the engine's mix: a segment's crop handle, the length handle
// of a tempo-locked segment, a volume marker taken to its row's bottom, and a tempo point that
// lands near its track's own tempo.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/marker/EnvelopeLevel.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/marker/VolumeMarkerPane.h"
#include "app/timeline/tempo/TempoGraph.h"
#include "app/timeline/tempo/TempoPoint.h"
#include "tests/app/timeline/editing/MouseFixture.h"

#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
}  // namespace timelinetest
