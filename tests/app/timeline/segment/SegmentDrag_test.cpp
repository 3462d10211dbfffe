// The segment handles' drags through the pane operations as the view calls them (OnMouseDown,
// BeginDrag, DragTo at pixels, EndDrag) against the real engine: the handle under the pointer is
// found by the block's hit test at the x of the engine's times, and what the drag wrote is read
// back from the engine's segment.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/segment/SegmentHandles.h"
#include "tests/app/timeline/segment/SegmentFixture.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace segmenttest {
namespace {

constexpr uint32_t kZoom = 100000;

// A stand-in for the ranges: records what a segment drag tells the measure grids.
class CRecordingGrid : public CMeasureGridBase {
public:
    void OnObjectsCaptured() override { ++captured; }
    void OnObjectsMoved(LONGLONG delta, LONGLONG start, LONGLONG end) override { moves.push_back({delta, start, end}); }
    struct Move {
        LONGLONG delta, start, end;
    };
    int captured = 0;
    std::vector<Move> moves;
};

struct Values {
    LONGLONG start = 0, end = 0, source1 = 0, mix9 = 0, mix10 = 0;
};

Values Read(ITrackRange* range)
{
    Values values;
    range->GetStart(&values.start);
    range->GetEnd(&values.end);
    range->GetTime(1, &values.source1);
    range->GetTime(9, &values.mix9);
    range->GetTime(10, &values.mix10);
    return values;
}

class SegmentDragTest : public SegmentTest {
protected:
    // The pane the block's hit test finds at (x, y), which must be of cursor kind `kind`.
    CTimelinePane* At(int row, int x, int y, WORD kind)
    {
        CTimelinePane* pane = nullptr;
        EXPECT_TRUE(Block(row)->HitTest(x, y, &pane)) << x << ", " << y;
        EXPECT_TRUE(pane && pane->GetKind() == kind) << "kind " << (pane ? pane->GetKind() : 0) << " at " << x;
        return pane && pane->GetKind() == kind ? pane : nullptr;
    }
    // A drag as the view makes it; the last step's answer.
    int Drag(CTimelinePane* pane, int fromX, int toX, int y)
    {
        EXPECT_EQ(pane->OnMouseDown(MK_LBUTTON, fromX, y), 3);
        pane->BeginDrag();
        pane->DragTo((fromX + toX) / 2, y);
        const int answer = pane->DragTo(toX, y);
        pane->EndDrag();
        return answer;
    }
    int CaptionY(int row) { return Block(row)->GetRect().top + 1 + 5; }
    int RowOfTrack(LONG id)
    {
        for (int i = 0; i < view->GetTrackList().GetCount(); ++i)
            if (Block(i)->GetTrackId() == id)
                return i;
        return -1;
    }
};

// Crops of a plain segment, forwards and reversed: the edge stops one microsecond short of the
// other, and the source start follows a start crop (the other way when reversed).
TEST_F(SegmentDragTest, CropsStopShortOfTheOtherEdgeAndMoveTheSource)
{
    struct Case {
        const char* name;
        bool reversed;
        bool startHandle;
        int pixels;  // from the edge; INT_MAX: past the other edge
    };
    const Case cases[] = {
        {"start past the end", false, true, INT_MAX},
        {"end before the start", false, false, INT_MAX},
        {"start 2 s later", false, true, 20},
        {"reversed start 2 s later", true, true, 20},
        {"reversed start past the end", true, true, INT_MAX},
        {"end 3 s earlier", false, false, -30},
    };
    for (const Case& test : cases) {
        Reopen();
        ComPtr<ITrackRange> range = Range(kClick126Row);
        ASSERT_EQ(range->SetFlags(test.reversed ? 1 : 0), S_OK);
        LONGLONG start = 0;
        LONGLONG end = 0;
        MixSpan(kClick126Row, &start, &end);
        Show(kClockTimeMode, kZoom, start);
        const Values before = Read(range.get());
        const int from = test.startHandle ? XOf(start) : XOf(end) - 1;
        const int y = SegmentY(kClick126Row, from);
        ASSERT_GE(y, 0) << test.name;
        CTimelinePane* handle = At(kClick126Row, from, y, test.startHandle ? 6 : 7);
        ASSERT_TRUE(handle) << test.name;
        const int to = test.pixels != INT_MAX ? from + test.pixels : test.startHandle ? XOf(end) + 40 : XOf(start) - 40;
        EXPECT_EQ(Drag(handle, from, to, y), 1) << test.name;
        const Values after = Read(range.get());
        if (test.pixels == INT_MAX) {
            if (test.startHandle)
                EXPECT_EQ(after.start, before.end - 1) << test.name;
            else
                EXPECT_EQ(after.end, before.start + 1) << test.name;
        } else {
            // The edge goes to the time of the pixel it was dropped at.
            LONGLONG dropped = 0;
            ASSERT_EQ(Block(kClick126Row)->GetTrack()->MixTimeToTrackTime(*view->PixelToTime(to), &dropped), S_OK);
            EXPECT_EQ(test.startHandle ? after.start : after.end, dropped) << test.name;
        }
        const LONGLONG moved = after.start - before.start;
        EXPECT_EQ(after.source1, before.source1 + (test.reversed ? -moved : moved)) << test.name;
    }
}

// Position drags: clock mode without snapping moves by the mouse's time exactly, with snapping
// takes the track's grid only within a second (the engine's own answer decides which); musical
// mode with snapping lands on the master beat map's snap grid. The ranges hear of the capture
// and of each step's move.
TEST_F(SegmentDragTest, PositionDragsSnapAndTellTheRanges)
{
    struct Case {
        const char* name;
        int mode;
        bool snap;
        int pixels;
    };
    const Case cases[] = {
        {"clock", kClockTimeMode, false, 23},
        {"clock, snapping", kClockTimeMode, true, 23},
        {"clock, snapping, back", kClockTimeMode, true, -17},
        {"musical, snapping", kMusicalTimeMode, true, 37},
        {"musical, snapping, back", kMusicalTimeMode, true, -29},
    };
    for (const Case& test : cases) {
        Reopen();
        CTrackBlock* block = Block(kClick126Row);
        auto grid = std::make_unique<CRecordingGrid>();
        CRecordingGrid* recorded = grid.get();
        block->AddChild(TrackBlockList::Ranges, std::move(grid));
        ASSERT_EQ(beats->SetSnapEnabled(test.snap), S_OK);
        ComPtr<ITrackRange> range = Range(kClick126Row);
        LONGLONG start = 0;
        LONGLONG end = 0;
        MixSpan(kClick126Row, &start, &end);
        Show(test.mode, kZoom, start + 5000000);
        const int y = CaptionY(kClick126Row);
        const int from = XOf(start + 5000000);
        const LONGLONG grabbed = *view->PixelToTime(from);
        const LONGLONG dropped = *view->PixelToTime(from + test.pixels);
        CTimelinePane* handle = At(kClick126Row, from, y, 5);
        ASSERT_TRUE(handle) << test.name;
        EXPECT_EQ(Drag(handle, from, from + test.pixels, y), 1) << test.name;
        LONGLONG newStart = 0;
        LONGLONG newEnd = 0;
        MixSpan(kClick126Row, &newStart, &newEnd);
        EXPECT_EQ(newEnd - newStart, end - start) << test.name;
        if (test.mode == kClockTimeMode) {
            const LONGLONG unsnapped = start + dropped - grabbed;
            LONGLONG expected = unsnapped;
            LONGLONG snapped = 0;
            if (test.snap && SUCCEEDED(beats->SnapToTrackGrid(block->GetTrackId(), unsnapped, &snapped)) &&
                std::llabs(snapped - unsnapped) < 1000000)
                expected = snapped;
            EXPECT_EQ(newStart, expected) << test.name;
        } else {
            int code = 0;
            ASSERT_EQ(beats->GetSnapPositionType(&code), S_OK);
            CMusicTime unit;
            unit.SetUnit(code);
            CMusicTime at;
            ASSERT_EQ(beats->TimeToMusicTime(newStart, &at), S_OK);
            ASSERT_GT(unit.GetTicks(), 0);
            const LONGLONG rest = ((at.GetTicks() % unit.GetTicks()) + unit.GetTicks()) % unit.GetTicks();
            EXPECT_LE(std::min(rest, unit.GetTicks() - rest), 1) << test.name << " at tick " << at.GetTicks();
            EXPECT_NE(newStart, start) << test.name;
        }
        EXPECT_EQ(recorded->captured, 1) << test.name;
        ASSERT_FALSE(recorded->moves.empty()) << test.name;
        EXPECT_EQ(recorded->moves.back().delta, newStart - start) << test.name;
        EXPECT_EQ(recorded->moves.back().start, start) << test.name;
        EXPECT_EQ(recorded->moves.back().end, end) << test.name;
    }
    beats->SetSnapEnabled(FALSE);
}

// A tempo-locked segment (an overlay track's): the length handles stretch it and the tooltip's
// speed follows the engine's times; equal mix times give no speed (no division by zero); a start
// crop past the end stops a microsecond short of it.
TEST_F(SegmentDragTest, LengthHandlesOfATempoLockedSegment)
{
    const LONG id = Block(kClick100Row)->GetTrackId();
    CItemDataSource ids(kTrackIdsFormat);
    ids.Add(static_cast<DWORD>(id));
    ASSERT_EQ(mix->MakeOverlayTracks(&ids), S_OK);
    Rebuild();
    const int row = RowOfTrack(id);
    ASSERT_GE(row, 0);
    ComPtr<ITrackRange> range = Range(row);
    DWORD type = 0;
    ASSERT_EQ(range->GetType(&type), S_OK);
    ASSERT_TRUE(type & 2) << "an overlay's segment is tempo-locked";
    Values before = Read(range.get());
    ASSERT_LT(before.mix9, before.mix10);
    Show(kClockTimeMode, kZoom, before.mix9);
    const CRect rect = Block(row)->GetRect();
    ASSERT_GE(rect.Height() - 1, 25);
    const int y = rect.bottom - 1 - 5;
    const auto speedOf = [&](const Values& v) {
        LONGLONG source2 = 0;
        range->GetTime(2, &source2);
        const double ratio =
            std::fabs(static_cast<double>(source2 - v.source1)) / static_cast<double>(v.mix10 - v.mix9);
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        Block(row)->GetTrack()->GetInfo(&info);
        wchar_t text[128];
        swprintf(text, 128, L"Adjust Segment Length (Speed = %.1f%% or %.1f BPM)", ratio * 100.0, ratio * info.tempo);
        return std::wstring(text);
    };
    const int endX = XOf(before.mix10) - 1;
    CTimelinePane* lengthEnd = At(row, endX, y, 9);
    ASSERT_TRUE(lengthEnd);
    CString tip;
    ASSERT_TRUE(lengthEnd->GetActionName(tip));
    EXPECT_EQ(std::wstring(tip.GetString()), speedOf(before));

    EXPECT_EQ(Drag(lengthEnd, endX, endX + 50, y), 1);
    const Values stretched = Read(range.get());
    // The end goes to the time of the pixel it was dropped at.
    EXPECT_EQ(stretched.mix10, *view->PixelToTime(endX + 50));
    EXPECT_EQ(stretched.mix9, before.mix9);
    CString longer;
    ASSERT_TRUE(lengthEnd->GetActionName(longer));
    EXPECT_EQ(std::wstring(longer.GetString()), speedOf(stretched));
    EXPECT_NE(std::wstring(longer.GetString()), std::wstring(tip.GetString()));

    ASSERT_EQ(range->SetTime(10, stretched.mix9), S_OK);
    CString none;
    ASSERT_TRUE(lengthEnd->GetActionName(none));
    EXPECT_EQ(std::wstring(none.GetString()), L"Adjust Segment Length ");
    ASSERT_EQ(range->SetTime(10, stretched.mix10), S_OK);

    Paint(0, 0);
    const int startX = XOf(stretched.mix9);
    CTimelinePane* cropStart = At(row, startX, rect.top + 1 + 14, 6);
    ASSERT_TRUE(cropStart);
    EXPECT_EQ(Drag(cropStart, startX, XOf(stretched.mix10) + 40, rect.top + 1 + 14), 1);
    const Values cropped = Read(range.get());
    EXPECT_EQ(cropped.mix9, stretched.mix10 - 1);
}

}  // namespace
}  // namespace segmenttest
