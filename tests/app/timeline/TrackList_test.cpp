// The view's track list over the real engine's three tracks (click 120, pause, click 126): the
// rows that overlap a time window, lookups, moves and removal.
#include "app/timeline/panes/TrackList.h"
#include "app/timeline/track/TrackBlock.h"
#include "tests/app/timeline/TimelineFixture.h"

namespace timelinetest {
namespace {

// Each test starts with the list holding one block per engine track, appended in order, so
// blocks[i] wraps Track(i) and sits at list index i; the list owns the blocks and `blocks` only
// keeps raw pointers to them.
class TrackListTest : public TimelineEngineTest {
protected:
    void SetUp() override
    {
        TimelineEngineTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            auto block = std::make_unique<CTrackBlock>(Track(i), L"", FALSE);
            blocks.push_back(block.get());
            list.Append(std::move(block));
        }
    }
    void TearDown() override
    {
        // The list owns and destroys the blocks, so it is cleared here while the base fixture's
        // tracks are still set up.
        list.Clear();
        TimelineEngineTest::TearDown();
    }
    LONGLONG StartOf(int i) { return blocks[i]->GetStartTime(); }
    LONGLONG EndOf(int i) { return blocks[i]->GetEndTime(); }
    // Returns the visible rows in order, asking GetVisibleAt for row 0, 1, 2… until it fails, so
    // an empty selection gives an empty vector.
    std::vector<CTrackBlock*> Rows()
    {
        std::vector<CTrackBlock*> rows;
        CTrackBlock* block = nullptr;
        for (int row = 0; list.GetVisibleAt(row, &block); ++row)
            rows.push_back(block);
        return rows;
    }

    CTrackList list;
    std::vector<CTrackBlock*> blocks;
};

TEST_F(TrackListTest, RowsAreTheTracksThatOverlapTheWindow)
{
    // Click 120 from 0 to 30 s, the pause (belonging to it) at 30 s, click 126 from 30 to 60 s.
    ASSERT_EQ(StartOf(0), 0);
    ASSERT_EQ(EndOf(0), 30000000);
    ASSERT_EQ(StartOf(1), 30000000);
    ASSERT_EQ(StartOf(2), 30000000);
    ASSERT_EQ(EndOf(2), 60000000);
    struct Case {
        const char* name;
        LONGLONG start, end;
        int first;
        std::vector<int> rows;
    };
    // The window's end counts as inclusive: ending at 30000000 takes in the two tracks that start
    // there, while starting at 30000001 leaves out track 0, which ends at 30000000, and the pause,
    // which starts there.
    const Case cases[] = {
        {"before the second track", 0, 29999999, 0, {0}},
        {"a window ending where both start", 0, 30000000, 0, {0, 1, 2}},
        {"past the first track", 30000001, 60000000, 0, {2}},
        {"within the last", 45000000, 46000000, 0, {2}},
        {"past the mix", 60000001, 70000000, 0, {}},
        {"from index 1: the pause brings the track it belongs to", 0, 60000000, 1, {0, 1, 2}},
        {"from index 2", 0, 60000000, 2, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every rect is made non-empty before each selection, so the check below shows that
        // SelectVisible empties the rect of every block, shown or not.
        for (CTrackBlock* block : blocks)
            block->SetRect(0, 0, 10, 10);
        list.SelectVisible(c.start, c.end, c.first);
        std::vector<CTrackBlock*> expected;
        for (int i : c.rows)
            expected.push_back(blocks[static_cast<size_t>(i)]);
        EXPECT_EQ(Rows(), expected);
        for (int i = 0; i < 3; ++i) {
            // Selection never changes a block's list index; it stays the position the block was
            // appended at.
            EXPECT_EQ(blocks[i]->GetListIndex(), i);
            EXPECT_TRUE(blocks[i]->GetRect().IsRectEmpty());
            EXPECT_EQ(list.IsTrackVisible(blocks[i]->GetTrackId()),
                      std::find(c.rows.begin(), c.rows.end(), i) != c.rows.end());
        }
    }
}

TEST_F(TrackListTest, LookupsMovesAndRemoval)
{
    const LONG ids[] = {blocks[0]->GetTrackId(), blocks[1]->GetTrackId(), blocks[2]->GetTrackId()};
    CTrackBlock* found = nullptr;
    ASSERT_TRUE(list.FindByTrackId(ids[2], &found));
    EXPECT_EQ(found, blocks[2]);
    // An unknown id, index 3 (one past the end) and a visible row before any SelectVisible call
    // all fail.
    EXPECT_FALSE(list.FindByTrackId(-5, &found));
    EXPECT_FALSE(list.GetAt(3, &found));
    EXPECT_FALSE(list.GetVisibleAt(0, &found));

    // Only blocks[1] has a rect, so y 70 (inside 50..100) hits it and y 120 hits nothing.
    blocks[1]->SetRect(0, 50, 600, 100);
    ASSERT_TRUE(list.HitTest(300, 70, &found));
    EXPECT_EQ(found, blocks[1]);
    EXPECT_FALSE(list.HitTest(300, 120, &found));

    list.SelectVisible(0, EndOf(2), 0);
    LONG catalogItem = 0;
    ASSERT_EQ(Track(0)->GetCatalogItemId(&catalogItem), S_OK);
    EXPECT_TRUE(list.ShowsCatalogItem(catalogItem));
    EXPECT_FALSE(list.ShowsCatalogItem(-77));

    struct Move {
        LONG trackId;
        int index;
        bool moved;
        std::vector<int> order;
    };
    // Starting from 0,1,2, moving track 2 to index 0 gives 2,1,0. Moving it there again, index 3,
    // index -1 and the unknown id -5 are all refused and change nothing. Moving track 0 to index 0
    // then restores 0,1,2.
    const Move moves[] = {
        {ids[2], 0, true, {2, 1, 0}},   {ids[2], 0, false, {2, 1, 0}}, {ids[0], 3, false, {2, 1, 0}},
        {ids[0], -1, false, {2, 1, 0}}, {-5, 1, false, {2, 1, 0}},     {ids[0], 0, true, {0, 1, 2}},
    };
    for (const Move& m : moves) {
        list.SelectVisible(0, EndOf(2), 0);
        EXPECT_EQ(list.MoveTo(m.trackId, m.index), m.moved) << m.trackId << " to " << m.index;
        // A successful move leaves no visible rows until the next SelectVisible; a refused one
        // keeps all three.
        EXPECT_EQ(list.GetVisibleCount(), m.moved ? 0 : 3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(list.GetAt(i, &found));
            EXPECT_EQ(found, blocks[static_cast<size_t>(m.order[i])]);
        }
    }

    list.SelectVisible(0, EndOf(2), 0);
    list.Remove(blocks[1]);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetVisibleCount(), 0);
    EXPECT_FALSE(list.FindByTrackId(ids[1], &found));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
}  // namespace timelinetest
