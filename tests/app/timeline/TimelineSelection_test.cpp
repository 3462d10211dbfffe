// The selection set's rules over blocks of the real engine's tracks with small test panes: kinds,
// Ctrl toggling, the select-only-new flag, the distinct track list the engine reads, the strip's
// effects, and the re-marking of rebuilt blocks.
#include "app/timeline/panes/PaneContainer.h"
#include "app/timeline/panes/TimelineSelection.h"
#include "app/timeline/panes/TrackList.h"
#include "app/timeline/track/TrackBlock.h"
#include "tests/app/timeline/TestPanes.h"
#include "tests/app/timeline/TimelineFixture.h"

namespace timelinetest {
namespace {

// Two blocks, for tracks 0 and 2 (the pause track gets none), each hold two test segments with ids
// 9001 and 9002, and a strip holds two effect panes with ids 31 and 32.
class SelectionTest : public TimelineEngineTest {
protected:
    void SetUp() override
    {
        TimelineEngineTest::SetUp();
        for (int i : {0, 2}) {
            auto block = std::make_unique<CTrackBlock>(Track(i), L"", FALSE);
            // Ids no object of the engine has: the block's own segment panes come first.
            for (LONG id : {9001, 9002}) {
                auto segment = std::make_unique<CTestSegment>("segment", nullptr, RECT{}, kSelectSegment, id, Track(i));
                // The raw pointers stay valid because the blocks own the segments and the track
                // list owns the blocks.
                segments.push_back(segment.get());
                block->AddSegment(std::move(segment));
            }
            blocks.push_back(block.get());
            // block.get() was taken on the line above, since the pointer is empty after this move.
            tracks.Append(std::move(block));
        }
        for (LONG id : {31, 32})
            strip.AddChild(std::make_unique<CTestPane>("effect", nullptr, RECT{}, kSelectEffect, id));
    }
    void TearDown() override
    {
        // The blocks go before the base TearDown ends the edit copies they were built over.
        tracks.Clear();
        TimelineEngineTest::TearDown();
    }
    std::vector<DWORD> TrackIds()
    {
        std::vector<DWORD> ids;
        DWORD id = 0;
        // Reads ids until GetAt stops returning S_OK.
        for (int i = 0; selection.GetAt(i, &id) == S_OK; ++i)
            ids.push_back(id);
        return ids;
    }
    DWORD IdOf(int block) { return static_cast<DWORD>(blocks[static_cast<size_t>(block)]->GetTrackId()); }

    CTrackList tracks;
    std::vector<CTrackBlock*> blocks;
    std::vector<CTestSegment*> segments;  // block 0: ids 9001, 9002; block 1 likewise
    CPaneContainer strip;
    CTimelineSelection selection;
};

TEST_F(SelectionTest, ClickCtrlClickAndKinds)
{
    // The label's owner is track 0, which is why the step that selects it expects the distinct
    // list to hold block 0 alone.
    CTestPane label("label", nullptr, RECT{}, kSelectLabelMarker, 9, Track(0));
    CTestPane ruler("ruler", nullptr, RECT{}, kSelectNone, 0);
    struct Step {
        const char* name;
        CTimelinePane* pane;
        UINT keys;
        int kind;
        std::vector<bool> marked;  // the four segments
        std::vector<int> tracks;   // blocks of the distinct list
    };
    // The steps are cumulative, each acting on the selection the one before left. Ctrl+click on
    // segments[0] removes it, yet block 0 stays in the list because segments[1] is still selected
    // on that track.
    const Step steps[] = {
        {"click a segment", segments[0], 0, kSelectSegment, {true, false, false, false}, {0}},
        {"Ctrl+click the same track's other",
         segments[1],
         kSelectCtrl,
         kSelectSegment,
         {true, true, false, false},
         {0}},
        {"Ctrl+click the other track's", segments[3], kSelectCtrl, kSelectSegment, {true, true, false, true}, {0, 1}},
        {"Ctrl+click a selected one removes it",
         segments[0],
         kSelectCtrl,
         kSelectSegment,
         {false, true, false, true},
         {0, 1}},
        {"select-only-new leaves a selected one",
         segments[1],
         kSelectOnlyNew,
         kSelectSegment,
         {false, true, false, true},
         {0, 1}},
        {"a plain click keeps only that one", segments[3], 0, kSelectSegment, {false, false, false, true}, {1}},
        {"another kind empties the set", &label, kSelectCtrl, kSelectLabelMarker, {false, false, false, false}, {0}},
        {"kind 0 selects nothing", &ruler, 0, kSelectNone, {false, false, false, false}, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        selection.Select(s.pane, s.keys, tracks, &strip);
        EXPECT_EQ(selection.GetKind(), s.kind);
        for (size_t i = 0; i < segments.size(); ++i)
            EXPECT_EQ(segments[i]->IsSelected(), s.marked[i]) << i;
        std::vector<DWORD> expected;
        for (int block : s.tracks)
            expected.push_back(IdOf(block));
        EXPECT_EQ(TrackIds(), expected);
        // Of the kinds used here, only segment and label-marker count as object kinds.
        EXPECT_EQ(selection.IsObjectKind(), s.kind == kSelectSegment || s.kind == kSelectLabelMarker);
    }
    DWORD id = 0;
    // After the kind-0 step the set is empty: index 0 gives S_FALSE, and a null output pointer
    // gives E_POINTER.
    EXPECT_EQ(selection.GetAt(0, &id), S_FALSE);
    EXPECT_EQ(selection.GetAt(0, nullptr), E_POINTER);
}

TEST_F(SelectionTest, EffectsOfTheStripAndTheTrackBlocks)
{
    selection.Select(strip.GetChild(0), 0, tracks, &strip);
    selection.Select(strip.GetChild(1), kSelectCtrl, tracks, &strip);
    EXPECT_EQ(selection.GetKind(), kSelectEffect);
    EXPECT_TRUE(strip.GetChild(0)->IsSelected());
    EXPECT_TRUE(strip.GetChild(1)->IsSelected());
    EXPECT_EQ(selection.GetEntryCount(), 2);
    EXPECT_EQ(TrackIds(), std::vector<DWORD>{static_cast<DWORD>(-1)});  // effects have no track
    // A Ctrl+click on a selected effect unmarks it, leaving effect 32 alone in the set.
    selection.Select(strip.GetChild(0), kSelectCtrl, tracks, &strip);
    EXPECT_FALSE(strip.GetChild(0)->IsSelected());

    // A click on a row selects its track and empties the effects.
    selection.Select(blocks[1], 0, tracks, &strip);
    EXPECT_EQ(selection.GetKind(), kSelectTrack);
    EXPECT_FALSE(strip.GetChild(1)->IsSelected());
    EXPECT_TRUE(blocks[1]->IsSelected());
    EXPECT_TRUE(selection.ContainsTrack(static_cast<LONG>(IdOf(1))));
    selection.Clear(tracks, &strip);
    EXPECT_FALSE(blocks[1]->IsSelected());
    EXPECT_EQ(selection.GetKind(), kSelectNone);
    EXPECT_TRUE(TrackIds().empty());
}

// A rebuilt block of a selected track is marked again; a block whose track leaves takes its
// entries with it.
TEST_F(SelectionTest, SurvivesRebuilds)
{
    // segments[1] is block 0's 9002 and segments[2] is block 1's 9001.
    selection.Select(segments[1], 0, tracks, &strip);
    selection.Select(segments[2], kSelectCtrl, tracks, &strip);

    // The rebuilt block is never added to the track list; its unique_ptr frees it at the end of
    // the test.
    auto rebuilt = std::make_unique<CTrackBlock>(Track(0), L"", FALSE);
    auto fresh = std::make_unique<CTestSegment>("segment", nullptr, RECT{}, kSelectSegment, 9002, Track(0));
    CTestSegment* freshPane = fresh.get();
    rebuilt->AddSegment(std::move(fresh));
    // The fresh pane matches the entry of track 0 with object 9002, so it is marked and the block
    // counts one marked pane.
    selection.RemarkBlock(rebuilt.get());
    EXPECT_TRUE(freshPane->IsSelected());
    EXPECT_EQ(rebuilt->GetMarkedCount(), 1);

    // Removing block 1 drops its 9001 entry, leaving the single entry for track 0 and object 9002.
    selection.RemoveBlock(blocks[1]);
    LONG trackId = 0;
    LONG objectId = 0;
    ASSERT_EQ(selection.GetEntryCount(), 1);
    ASSERT_TRUE(selection.GetEntry(0, &trackId, &objectId));
    EXPECT_EQ(trackId, static_cast<LONG>(IdOf(0)));
    EXPECT_EQ(objectId, 9002);
    EXPECT_FALSE(selection.GetEntry(1, &trackId, &objectId));
    EXPECT_EQ(TrackIds(), std::vector<DWORD>{IdOf(0)});
    // With its last entry gone, the set falls back to kind none.
    selection.RemoveBlock(blocks[0]);
    EXPECT_EQ(selection.GetKind(), kSelectNone);
    EXPECT_TRUE(TrackIds().empty());
}

// The engine reads the set as a list of track ids.
TEST_F(SelectionTest, TheEngineReadsTheTracks)
{
    // The engine receives the selection as a list of track ids; an empty list does not allow the
    // insertion, while one holding the track of block 1 does.
    EXPECT_NE(mix->CanInsertPauseAfterTrack(&selection), S_OK);
    selection.Select(segments[3], 0, tracks, &strip);
    EXPECT_EQ(mix->CanInsertPauseAfterTrack(&selection), S_OK);
}

}  // namespace
}  // namespace timelinetest
