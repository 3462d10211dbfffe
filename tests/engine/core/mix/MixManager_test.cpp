// The mix manager's core: its interfaces, track ids, rebuild posts, snapshots and queries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/com/ComPtr.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/mix/MixManager.h"
#include "engine/core/mix/MixTrackSource.h"
#include "engine/core/server/InnerPtr.h"
#include "engine/core/track/Segment.h"
#include "engine/playback/graph/PlayItem.h"
#include "engine/playback/playmgr/PlayManager.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/IUiUpdateQueue.h"
#include "interfaces/IVideoMontage.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/engine/core/mix/MixManagerFixture.h"
#include "tests/engine/core/mix/SampleMix.h"
#include "tests/support/TempDir.h"

#include "tests/engine/core/mix/MixManagerFixture.h"

namespace {

using mixtest::CFakeVideoList;
using mixtest::MixManagerTest;
using mixtest::Post;
using mixtest::VideoFake;

// Checks which object NonDelegatingQueryInterface hands out for each IID, and that the
// play-manager IID follows the pending play manager for as long as one exists, while the live IID
// stays on the live one.
TEST_F(MixManagerTest, AnswersEachInterfaceOfItsTable)
{
    IUnknown* object = nullptr;
    // Clears the out pointer, queries, and on S_OK drops the reference the query added, so the
    // test holds no count; the pointer is only compared for identity, never used, and any other
    // result yields nullptr.
    const auto answer = [&](REFIID iid) -> void* {
        object = nullptr;
        if (Manager().NonDelegatingQueryInterface(iid, reinterpret_cast<void**>(&object)) != S_OK)
            return nullptr;
        object->Release();
        return object;
    };
    CPlayManager* live = Manager().GetLivePlayManager();
    ASSERT_NE(live, nullptr);
    // Both mix-manager IIDs must answer the same IMixManager pointer; the internal interface IID
    // answers the IMixManagerInternal cast, which may differ.
    EXPECT_EQ(answer(EngineIid::MixManager), static_cast<IMixManager*>(&Manager()));
    EXPECT_EQ(answer(EngineIid::MixManagerInternal), static_cast<IMixManager*>(&Manager()))
        << "the engine's own IID of the same table";
    EXPECT_EQ(answer(IID_IMixManagerInternal), static_cast<IMixManagerInternal*>(&Manager()));
    EXPECT_EQ(answer(IID_IPlayManager), static_cast<IPlayManager*>(live));
    EXPECT_EQ(answer(IID_IPlayManagerLive), static_cast<IPlayManager*>(live));
    // Only an answer is required for the beat map and effects IIDs, not a particular object.
    EXPECT_NE(answer(IID_IMasterBeatMap), nullptr);
    EXPECT_NE(answer(IID_IEfxManager), nullptr);
    // An IID outside the table gets no object.
    EXPECT_EQ(answer(IID_IClassFactory), nullptr);

    // Adding a pending play manager makes it the current one, on the pending stream id, and marks
    // the performance as running.
    Manager().AddPendingPlayManager();
    CPlayManager* pending = Manager().GetCurrentPlayManager();
    ASSERT_NE(pending, live);
    EXPECT_EQ(pending->GetStreamId(), CMixManager::kPendingStream);
    EXPECT_TRUE(Manager().IsPerformanceRunning());
    EXPECT_EQ(answer(IID_IPlayManager), static_cast<IPlayManager*>(pending)) << "the pending one while it exists";
    EXPECT_EQ(answer(IID_IPlayManagerLive), static_cast<IPlayManager*>(live));
    // Removing it sends the play-manager IID back to the live manager and stops the performance.
    Manager().RemovePendingPlayManager();
    EXPECT_EQ(answer(IID_IPlayManager), static_cast<IPlayManager*>(live));
    EXPECT_FALSE(Manager().IsPerformanceRunning());
}

TEST_F(MixManagerTest, TrackIdsAreNeverReused)
{
    Insert({NewTrack(120), NewTrack(126)}, 0);
    // Ids() lists track ids in mix order; the first two tracks get 1 and 2.
    EXPECT_EQ(Ids(), (std::vector<LONG>{1, 2}));
    // A new mix, then new tracks: the ids go on from the last one handed out.
    Manager().ReplaceMix(nullptr, nullptr, nullptr, TRUE);
    EXPECT_TRUE(Ids().empty());
    // Each insert goes to position 0, so id 3 is inserted first and then id 4 ahead of it, giving
    // {4, 3}.
    Insert({NewTrack(100)}, 0);
    Insert({NewTrack(120)}, 0);
    EXPECT_EQ(Ids(), (std::vector<LONG>{4, 3}));
    // A track inserted with the id of one in the mix moves there instead of doubling.
    CTrackInfo* moved = new CTrackInfo();
    moved->CopyFrom(*Manager().Tracks().GetAt(1));
    Insert({moved}, 0);
    EXPECT_EQ(Ids(), (std::vector<LONG>{3, 4}));
}

TEST_F(MixManagerTest, EachRebuildPostsOneMixChangeAndTheModifiedFlag)
{
    // The rebuild done while setting up the fixture writes no undo snapshot.
    const int beforeInit = 0;
    EXPECT_EQ(Manager().GetUndoStore()->GetUndoCount(), beforeInit) << "the first rebuild is no edit";
    struct Case {
        const char* name;
        std::function<void(CMixManager&)> change;
        BOOL modified;
        // How many undo snapshots the change adds, measured as the difference in undo count.
        int snapshots;  // written by the change
    };
    mixtest::Mix sample;
    CMixGlobals globals;
    mixtest::BuildSampleMix(sample, globals);
    // The cases run in order on one manager, so each expected flag follows from the case before:
    // the background rebuild expects TRUE only because the edit set it, and the later one expects
    // FALSE because the load cleared it.
    const std::vector<Case> cases = {
        {"an edit", [](CMixManager& m) { m.UpdateMix(TRUE); }, TRUE, 1},
        {"a background rebuild keeps the flag set", [](CMixManager& m) { m.UpdateMix(FALSE); }, TRUE, 0},
        {"a pending stream keeps it", [](CMixManager& m) { m.AddPendingPlayManager(); }, TRUE, 0},
        {"a loaded document clears it", [&](CMixManager& m) { m.ReplaceMix(&sample.tracks, &globals, nullptr, FALSE); },
         FALSE, 1},
        {"a background rebuild keeps it clear", [](CMixManager& m) { m.UpdateMix(FALSE); }, FALSE, 0},
        {"a new mix sets it", [](CMixManager& m) { m.ReplaceMix(nullptr, nullptr, nullptr, TRUE); }, TRUE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drains posts left from earlier steps so only this change's posts are counted.
        TakePosts();
        const int before = Manager().GetUndoStore()->GetUndoCount();
        c.change(Manager());
        std::vector<Post> mixPosts;
        for (const Post& post : TakePosts())
            if (post.code == MixManagerUi::MixChanged || post.code == MixManagerUi::ModifiedChanged)
                mixPosts.push_back(post);
        // After the filter, exactly two posts must remain in this order: the first with value 0,
        // the second carrying the flag the case expects.
        EXPECT_EQ(mixPosts, (std::vector<Post>{{8, 0}, {9, c.modified}}));
        EXPECT_EQ(Manager().IsModified(), c.modified);
        EXPECT_EQ(Manager().GetUndoStore()->GetUndoCount() - before, c.snapshots);
    }
}

TEST_F(MixManagerTest, ASavedMixStaysSavedUntilItChangesAgain)
{
    // An edit first, so there is an undo step for the third case to take.
    Insert({NewTrack(120)}, 0);
    Manager().UpdateMix(TRUE);
    ASSERT_EQ(Manager().CanUndo(), S_OK);
    const std::wstring saved = m_folder.File(L"saved.cfp");
    struct Case {
        const char* name;
        std::function<void(CMixManager&)> change;
        BOOL modified;
    };
    // The cases share state: the undo makes the mix differ from what was saved, so the flag comes
    // back on, and only a second save clears it.
    const std::vector<Case> cases = {
        {"a save clears the flag", [&](CMixManager& m) { ASSERT_TRUE(m.SaveMix(saved.c_str())); }, FALSE},
        {"a background rebuild keeps it clear", [](CMixManager& m) { m.UpdateMix(FALSE); }, FALSE},
        {"an undo changes the saved mix", [](CMixManager& m) { ASSERT_EQ(m.Undo(), S_OK); }, TRUE},
        {"a save after the undo clears it", [&](CMixManager& m) { ASSERT_TRUE(m.SaveMix(saved.c_str())); }, FALSE},
        {"and it stays clear", [](CMixManager& m) { m.UpdateMix(FALSE); }, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakePosts();
        c.change(Manager());
        EXPECT_EQ(Manager().IsModified(), c.modified);
        std::vector<Post> flags;
        for (const Post& post : TakePosts())
            if (post.code == MixManagerUi::ModifiedChanged)
                flags.push_back(post);
        // One change may post the flag more than once; only the last value posted must match
        // IsModified.
        ASSERT_FALSE(flags.empty());
        EXPECT_EQ(flags.back().value, c.modified) << "the user interface hears the flag last set";
    }
}

TEST_F(MixManagerTest, SnapshotMarksModifiedOnlyWhenAsked)
{
    // Replacing with FALSE leaves the flag clear; the posts it makes are drained before the
    // snapshots.
    Manager().ReplaceMix(nullptr, nullptr, nullptr, FALSE);
    TakePosts();
    EXPECT_EQ(Manager().SaveUndoSnapshot(FALSE), S_OK);
    EXPECT_FALSE(Manager().IsModified());
    // A snapshot that is not asked to mark the mix changes nothing and posts nothing.
    EXPECT_TRUE(TakePosts().empty());
    EXPECT_EQ(Manager().SaveUndoSnapshot(TRUE), S_OK);
    EXPECT_TRUE(Manager().IsModified());
    // Asked to mark it, the snapshot sets the flag and makes one post with value 1.
    EXPECT_EQ(TakePosts(), (std::vector<Post>{{9, 1}}));
}

TEST_F(MixManagerTest, SnapshotAskedForInsideARebuildWritesNothingButTheRebuildsOwnIsWritten)
{
    // With the hook set, the fake video's mix-changed call reaches back into the manager during
    // the rebuild; the result it records must be S_FALSE both times.
    m_owner.video.onMixChanged = &Manager();
    const int before = Manager().GetUndoStore()->GetUndoCount();
    Manager().UpdateMix(FALSE);
    EXPECT_EQ(m_owner.video.onMixChangedResult, S_FALSE);
    // A background rebuild writes no snapshot, and an edit writes exactly its own, so the nested
    // request adds none.
    EXPECT_EQ(Manager().GetUndoStore()->GetUndoCount(), before);
    Manager().UpdateMix(TRUE);
    EXPECT_EQ(m_owner.video.onMixChangedResult, S_FALSE);
    EXPECT_EQ(Manager().GetUndoStore()->GetUndoCount(), before + 1);
}

TEST_F(MixManagerTest, VideoMontageFollowsEveryRebuildAndIsStoredWithEachSnapshot)
{
    struct Case {
        const char* name;
        std::function<void(CMixManager&, VideoFake&)> change;
        std::vector<std::string> calls;
    };
    // Expected fake-video calls per change: every rebuild calls "changed"; an edit adds the
    // snapshot's and the last-mix file's clip reads around "prepare"; a load with clips first
    // restores them.
    const std::vector<Case> cases = {
        {"background rebuild", [](CMixManager& m, VideoFake&) { m.UpdateMix(FALSE); }, {"changed"}},
        // The snapshot and the last-mix file each take the current clip list.
        {"edit", [](CMixManager& m, VideoFake&) { m.UpdateMix(TRUE); }, {"changed", "get", "prepare", "get"}},
        {"loaded document with its clips",
         [](CMixManager& m, VideoFake& v) { m.ReplaceMix(nullptr, nullptr, &v.list, FALSE); },
         {"restore", "changed", "get", "prepare", "get"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls are cleared per case so each sequence is compared alone.
        m_owner.video.calls.clear();
        c.change(Manager(), m_owner.video);
        EXPECT_EQ(m_owner.video.calls, c.calls);
    }
    // With the fixture's video flag off, an edit rebuild must still complete and set the flag.
    m_owner.withVideo = false;
    Manager().UpdateMix(TRUE);
    EXPECT_EQ(Manager().IsModified(), TRUE) << "a rebuild without the video library still runs";
}

TEST_F(MixManagerTest, AfterALoadTheSnapshotAndTheLastMixFileHoldTheMix)
{
    mixtest::Mix sample;
    CMixGlobals globals;
    mixtest::BuildSampleMix(sample, globals);
    ASSERT_EQ(Manager().ReplaceMix(&sample.tracks, &globals, nullptr, FALSE), S_OK);
    // A load writes exactly one snapshot, at index 0, named undo00.tmp in the fixture's folder.
    ASSERT_EQ(Manager().GetUndoStore()->GetUndoCount(), 1);
    const std::wstring snapshot = static_cast<const wchar_t*>(Manager().GetUndoStore()->GetUndoPath(0));
    EXPECT_EQ(snapshot, m_folder.File(L"undo00.tmp"));

    CTrackInfoContainer fromSnapshot;
    CMixGlobals snapshotGlobals;
    CFakeVideoList video;
    // The snapshot is read back into fresh containers and compared field by field with the
    // manager's live tracks and globals.
    ASSERT_TRUE(CUndoStore::ReadSnapshot(snapshot.c_str(), fromSnapshot, snapshotGlobals, &video));
    mixtest::ExpectSameTracks(Manager().Tracks(), fromSnapshot);
    mixtest::ExpectSameGlobals(Manager().Globals(), snapshotGlobals);

    CTrackInfoContainer fromFile;
    CMixGlobals fileGlobals;
    CFVR_RECORD record{};
    DWORD version = 0;
    // The last-mix file is read the same way and must also report the current version.
    ASSERT_TRUE(ReadMixFile(&record, LastMixPath().c_str(), fromFile, fileGlobals, nullptr, &version));
    EXPECT_EQ(version, kMixVersionCurrent);
    mixtest::ExpectSameTracks(Manager().Tracks(), fromFile);
    mixtest::ExpectSameGlobals(Manager().Globals(), fileGlobals);
}

// The catalog seam for the tracks' files: no files here, only the plots the manager touches.
class PlotTouches : public IMixTrackSource {
public:
    // No catalog item for any track: the manager's plot touches are all this fake serves.
    BOOL GetTrackItem(CTrackInfo&, IProfileSource**) override { return FALSE; }
    BOOL GetTrackItemFlags(CTrackInfo&, int*) override { return FALSE; }
    void TouchTrackPlot(CTrackInfo& track) override
    {
        // If GetCatalogItemId writes nothing, -1 is what gets recorded.
        LONG id = -1;
        track.GetCatalogItemId(&id);
        touched.push_back(id);
    }
    // Catalog item ids in the order the manager touched them.
    std::vector<LONG> touched;
};

TEST_F(MixManagerTest, TracksJoiningTheMixTouchTheirCatalogItemsPlots)
{
    PlotTouches files;
    // Installs the fake as the track source; it is removed at the end, before `files` goes out of
    // scope.
    Manager().SetCatalogSources(nullptr, &files);
    const auto track = [](float bpm, LONG item) {
        CTrackInfo* made = NewTrack(bpm);
        made->SetCatalogItemId(item);
        return made;
    };
    Insert({track(120, 7), track(126, 9)}, 0);
    EXPECT_EQ(files.touched, (std::vector<LONG>{7, 9})) << "inserted tracks";
    files.touched.clear();
    // Inserted at 1 alongside a pause, only the track's item is touched.
    Insert({track(100, 4), mixtest::MakePause(2000000, -1)}, 1);
    EXPECT_EQ(files.touched, (std::vector<LONG>{4})) << "only the inserted track; a pause has no plot";

    files.touched.clear();
    mixtest::Mix loaded;
    loaded.tracks.AppendReference(track(120, 11));
    loaded.tracks.GetAt(0)->ReleaseFromOwner();
    loaded.tracks.AppendReference(track(126, 12));
    loaded.tracks.GetAt(1)->ReleaseFromOwner();
    // Replacing the mix with loaded tracks touches each in list order: 11, then 12.
    ASSERT_EQ(Manager().ReplaceMix(&loaded.tracks, nullptr, nullptr, FALSE), S_OK);
    EXPECT_EQ(files.touched, (std::vector<LONG>{11, 12})) << "a loaded document";
    files.touched.clear();
    // A new, empty mix touches nothing.
    ASSERT_EQ(Manager().ReplaceMix(nullptr, nullptr, nullptr, TRUE), S_OK);
    EXPECT_TRUE(files.touched.empty()) << "a new mix";
    Manager().SetCatalogSources(nullptr, nullptr);
}

TEST_F(MixManagerTest, OlderFormsTurnOverlayBeatTimesFromTheParentsStartIntoItsTrackTimes)
{
    // A standard-mixed parent plays at its own tempo from track time 2 s, after a first primary
    // track; its overlay's beat segment says 1 s and 3 s, which the
    // older forms count from the parent's start in the mix.
    const mixtest::SyntheticTrack first{120, 16, 2, 2, 12, 2, kMixingStandard};
    const mixtest::SyntheticTrack parent{126, 16, 2, 2, 12, 2, kMixingStandard};
    // Two seconds in the units the segment times use, as the comment above gives 2 s.
    constexpr LONGLONG kParentSegmentStart = 2000000;
    const auto build = [&](CTrackInfoContainer& tracks) {
        CTrackInfo* a = mixtest::MakeTrack(first, mixtest::MakeResults(first, 1), -1);
        CTrackInfo* b = mixtest::MakeTrack(parent, mixtest::MakeResults(parent, 2), -1);
        // The parent's material begins 2 s into its track time.
        for (int i = 0; i < b->MainObjects().GetCount(); ++i)
            b->MainObjects().GetAt(i)->Move(kParentSegmentStart);
        // The overlay holds one beat segment with two times set, 1 s and 3 s, and is marked as
        // having its music times set.
        auto* overlay = new CTrackInfo();
        overlay->SetSampleInfo(mixtest::kRate, mixtest::kRate * 10);
        overlay->SetFlags(kTrackOverlay);
        auto* segment = new CSegment(kSegmentBeat, 0, 4000000, 0);
        segment->SetTime(6, 1000000);
        segment->SetTime(7, 3000000);
        overlay->MainObjects().Append(segment);
        overlay->SetOverlayMusicTimesSet(TRUE);
        // Appended in this order, the overlay is always at index 2.
        for (CTrackInfo* track : {a, b, overlay}) {
            tracks.AppendReference(track);
            track->ReleaseFromOwner();
        }
    };
    // Worked numbers: the two oldest versions add the parent's 2 s, giving 3,000,000 and
    // 5,000,000; the flat version keeps 1,000,000 and 3,000,000 but clears the flag; only the
    // current version keeps the flag set.
    struct Row {
        DWORD version;
        LONGLONG beatStart;
        LONGLONG beatEnd;
        BOOL musicTimesSet;
    } rows[] = {
        {kMixVersionRecordFile, kParentSegmentStart + 1000000, kParentSegmentStart + 3000000, FALSE},
        {kMixVersionTrackArchives, kParentSegmentStart + 1000000, kParentSegmentStart + 3000000, FALSE},
        {kMixVersionFlat, 1000000, 3000000, FALSE},
        {kMixVersionCurrent, 1000000, 3000000, TRUE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.version);
        CTrackInfoContainer tracks;
        // Each row builds fresh tracks, because ConvertLoadedTracks changes them in place.
        build(tracks);
        Manager().ConvertLoadedTracks(tracks, row.version);
        CTrackInfo* overlay = tracks.GetAt(2);
        auto* segment = static_cast<CSegment*>(overlay->MainObjects().GetAt(0));
        LONGLONG start = 0;
        LONGLONG end = 0;
        ASSERT_EQ(segment->GetTime(6, &start), S_OK);
        ASSERT_EQ(segment->GetTime(7, &end), S_OK);
        EXPECT_EQ(start, row.beatStart);
        EXPECT_EQ(end, row.beatEnd);
        EXPECT_EQ(overlay->AreOverlayMusicTimesSet(), row.musicTimesSet);
    }
}

TEST_F(MixManagerTest, ReadOnlySlotsDescribeTheMix)
{
    CTrackInfo* pause = mixtest::MakePause(2000000, -1);
    Insert({NewTrack(120), pause, NewTrack(126)}, 0);
    IMixManager& mix = Manager();
    int count = 0;
    // The pause counts both as a track and as a visible track.
    EXPECT_EQ(mix.GetTrackCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mix.GetVisibleTrackCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    DWORD id = 0;
    // Ids follow insertion order, 1 to 3; index 3 is past the end and answers S_FALSE rather than
    // an error.
    EXPECT_EQ(mix.GetTrackIdAt(2, &id), S_OK);
    EXPECT_EQ(id, 3u);
    EXPECT_EQ(mix.GetTrackIdAt(3, &id), S_FALSE);
    int kind = 0;
    int mode = 0;
    // The pause's kind differs from a plain track's; the mode pointer may be null.
    EXPECT_EQ(mix.GetTrackInfoAt(1, &id, &kind, &mode), S_OK);
    EXPECT_EQ(kind, 0x40000);
    EXPECT_EQ(mix.GetTrackInfoAt(0, &id, &kind, nullptr), S_OK);
    EXPECT_EQ(kind, 0x10000);
    // Unlike GetTrackIdAt, an index past the end here is an error.
    EXPECT_EQ(mix.GetTrackInfoAt(3, &id, &kind, &mode), E_FAIL);
    EXPECT_EQ(mix.ContainsTrackId(2), S_OK);
    EXPECT_EQ(mix.ContainsTrackId(4), S_FALSE);
    // No track was given a catalog item id, so item 7 is not in the mix.
    EXPECT_EQ(mix.ContainsCatalogItem(7), S_FALSE);

    ComPtr<ITrackEditItem> copy;
    // The copy keeps the track id but is a separate object from the one in the mix.
    ASSERT_EQ(mix.GetTrackCopy(2, copy.put()), S_OK);
    LONG copyId = 0;
    copy->GetTrackId(&copyId);
    EXPECT_EQ(copyId, 3);
    EXPECT_NE(copy.get(), static_cast<ITrackEditItem*>(Manager().Tracks().GetAt(2))) << "a copy, not the track";
    EXPECT_EQ(mix.GetTrackCopy(3, copy.put()), E_FAIL);
    ComPtr<ITrackEditItem> live;
    // By id, the manager hands out the live track itself; an unknown id is an error.
    ASSERT_EQ(mix.GetTrackById(3, live.put()), S_OK);
    EXPECT_EQ(live.get(), static_cast<ITrackEditItem*>(Manager().Tracks().GetAt(2)));
    EXPECT_EQ(mix.GetTrackById(9, live.put()), E_FAIL);
    LONGLONG length = -1;
    // The mix length equals the end time of the last track.
    EXPECT_EQ(mix.GetMixLength(&length), S_OK);
    LONGLONG lastEnd = 0;
    Manager().Tracks().GetAt(2)->GetEndTime(&lastEnd);
    EXPECT_EQ(length, lastEnd) << "the live play list ends with the last track";
    EXPECT_EQ(mix.NotImplemented39(), E_FAIL);
    // A null list removes nothing and answers S_FALSE.
    EXPECT_EQ(mix.RemoveTracks(nullptr), S_FALSE) << "an empty list removes nothing";
}

}  // namespace

namespace {

TEST_F(MixManagerTest, APlayItemIsPreparedOnlyFromATrackWithAPlaceInTheMix)
{
    Insert({NewTrack(120), NewTrack(126)}, 0);
    CPlayItem* item = nullptr;
    // The live play list's second item belongs to the second track.
    ASSERT_TRUE(Manager().GetLivePlayManager()->GetPlayList().GetAt(1, &item));
    EXPECT_TRUE(Manager().PreparePlayItem(item));
    // The track loses its time map: the item has nothing to render.
    CTrackLayer* layer = nullptr;
    // Clearing layer 0's time map leaves the item with nothing to render, so preparing it must
    // fail.
    ASSERT_TRUE(Manager().Tracks().GetAt(1)->Layers().GetLayer(0, &layer));
    layer->TimeMap().Clear();
    EXPECT_FALSE(Manager().PreparePlayItem(item));
    // A null item is refused.
    EXPECT_FALSE(Manager().PreparePlayItem(nullptr));
}

}  // namespace
