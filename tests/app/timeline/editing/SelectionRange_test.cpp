// The time range in the view over the real engine: sweeps and handle drags on the clock axis
// (mapped against the view's own pixel mapping), snapping on the track's grid and on the master
// beat map's snap lengths in musical mode, the handles drawn where the range's ends lie.
#include "app/timeline/range/SelectionRangePane.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/IMasterBeatMap.h"
#include "tests/app/timeline/editing/EditingFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace timelinetest {
namespace {

class SelectionRangeTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        if (HasFatalFailure())
            return;
        beats->GetSnapDurationType(&savedDuration);
        savedSnap = beats->IsSnapEnabled() == S_OK;
        beats->SetSnapEnabled(FALSE);
        // 50,000 microseconds per pixel: the 30 s tracks span 600 pixels.
        for (int i = 0; i < 3; ++i)
            shown->ZoomIn();
        Paint();
        content = shown->GetContentRect();
    }
    void TearDown() override
    {
        if (beats) {
            beats->SetSnapDurationType(savedDuration);
            beats->SetSnapEnabled(savedSnap);
        }
        EditingTest::TearDown();
    }
    LONGLONG TimeAt(int x) { return shown->PixelToTime(x).value_or(-1); }
    // The y of the middle of block `index`'s row.
    int RowY(int index)
    {
        CTrackBlock* block = nullptr;
        shown->GetTrackList().GetAt(index, &block);
        return block ? (block->GetRect().top + block->GetRect().bottom) / 2 : -1;
    }
    LONGLONG MusicTicks(LONGLONG time)
    {
        CMusicTime music;
        beats->TimeToMusicTime(time, &music);
        return music.GetTicks();
    }

    int savedDuration = 10;
    BOOL savedSnap = FALSE;
    CRect content;
};

// A sweep from right to left gives start < end with the anchor at the right; a handle dragged past
// the other swaps the ends and keeps both; a handle dragged beyond the right edge stops at the
// window's right time.
TEST_F(SelectionRangeTest, SweepsAndHandlesOnTheClockAxis)
{
    CSelectionRangePane& range = shown->GetSelectionRange();
    const int y = RowY(0);
    range.Begin(range.XToTime(600, y, 0));
    range.Extend(range.XToTime(300, y, range.GetAnchor()));
    EXPECT_EQ(range.GetStart(), TimeAt(300));
    EXPECT_EQ(range.GetEnd(), TimeAt(600));
    EXPECT_EQ(range.GetAnchor(), TimeAt(600));

    range.SetActive(true);
    Paint();
    struct Case {
        const char* name;
        int handle;
        int toX;
        LONGLONG start;
        LONGLONG end;
    };
    const LONGLONG right = shown->MakeDrawContext(nullptr, CRect()).rightTime;
    const Case cases[] = {
        {"the start past the end", 0, 700, TimeAt(600), TimeAt(700)},
        {"the other handle back past both", 1, 200, TimeAt(200), TimeAt(700)},
        {"beyond the right edge", 0, content.right + 40, TimeAt(200), right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSelectionHandle& handle = range.GetHandle(c.handle);
        EXPECT_EQ(handle.DragTo(c.toX, y), 0) << "the range is no track edit";
        EXPECT_EQ(range.GetStart(), c.start);
        EXPECT_EQ(range.GetEnd(), c.end);
        EXPECT_EQ(range.GetHandle(0).GetTime() + range.GetHandle(1).GetTime(), c.start + c.end);
    }

    // Drawn: a white line through each handle in view at its time's pixel, the range's rectangle
    // from the start to the right edge (the end lies beyond it).
    Paint();
    const int startX = shown->TimeToPixel(range.GetStart()).value_or(-1);
    CSelectionHandle& first = range.GetHandle(range.GetHandle(0).GetTime() == range.GetStart() ? 0 : 1);
    EXPECT_EQ((first.GetRect().left + first.GetRect().right) / 2, startX);
    EXPECT_EQ(first.GetRect().Width(), 12);
    EXPECT_EQ(range.GetRect().left, startX);
    EXPECT_EQ(range.GetRect().right, content.right);
    HDC dc = GetDC(shown->GetSafeHwnd());
    EXPECT_EQ(GetPixel(dc, startX, y), RGB(255, 255, 255));
    ReleaseDC(shown->GetSafeHwnd(), dc);
    EXPECT_EQ(shown->HitTestPane(startX + 3, y), &first);

    shown->DropTimeRange();
    Paint();
    EXPECT_TRUE(first.GetRect().IsRectEmpty()) << "no handles while inactive";
    EXPECT_TRUE(range.GetRect().IsRectEmpty());
}

// With snapping on, a sweep's end lies on the track's own grid (clock axis) or a whole number of
// snap lengths from the other end (musical axis, one beat); off, it is the time under the mouse.
TEST_F(SelectionRangeTest, SnappedSweeps)
{
    CSelectionRangePane& range = shown->GetSelectionRange();
    const int y = RowY(0);
    CTrackBlock* block = nullptr;
    ASSERT_TRUE(shown->GetTrackList().GetAt(0, &block));
    const LONG trackId = block->GetTrackId();
    const LONGLONG other = TimeAt(210);
    ASSERT_EQ(beats->SetSnapDurationType(10), S_OK);
    ASSERT_EQ(beats->SetSnapEnabled(TRUE), S_OK);
    for (int x : {333, 347, 401, 455}) {
        SCOPED_TRACE(x);
        const LONGLONG snapped = range.XToTime(x, y, other);
        LONGLONG onGrid = -1;
        ASSERT_TRUE(SUCCEEDED(beats->SnapToTrackGrid(trackId, snapped, &onGrid)));
        EXPECT_NEAR(onGrid, snapped, 1);
        EXPECT_LE(std::llabs(snapped - TimeAt(x)), 500000) << "within a beat of the mouse";
    }

    frame.mode = kMusicalTimeMode;
    shown->RebuildTracks(true);
    Paint();
    const LONGLONG otherTicks = MusicTicks(other);
    for (int x : {333, 347, 401, 455}) {
        SCOPED_TRACE(x);
        const LONGLONG snapped = range.XToTime(x, y, other);
        const LONGLONG length = MusicTicks(snapped) - otherTicks;
        const LONGLONG beatsAway = (length + CMusicTime::kTicksPerBeat / 2) / CMusicTime::kTicksPerBeat;
        EXPECT_NEAR(length, beatsAway * CMusicTime::kTicksPerBeat, 2);
    }
    ASSERT_EQ(beats->SetSnapEnabled(FALSE), S_OK);
    const CTimelineDrawContext geometry = shown->MakeDrawContext(nullptr, CRect());
    EXPECT_NEAR(MusicTicks(range.XToTime(content.right + 40, y, other)), geometry.rightMusicTime.GetTicks(), 2)
        << "stops at the window's right edge";
}

}  // namespace
}  // namespace timelinetest
