// The play manager's transport over a live stream: the commands a performance refuses, the
// global mix lock around the commands (and none around the queries), the current track under the
// held position, and which items get mix inputs for the minute after the play position.
#include <gtest/gtest.h>

#include <functional>

#include "StreamTest.h"
#include "engine/core/server/LiveAndPendingMixLock.h"
#include "engine/playback/graph/MixOutput.h"
#include "engine/playback/graph/PlayItem.h"

using namespace playmgrtest;
using rendertest::TrackFile;

namespace {

// Looks up the track at `index` in the stream's mix and returns its id value, which is what the
// manager's track commands and GetCurrentTrackId use.
LONG TrackId(LiveStream& stream, int index)
{
    return stream.Mix().Track(index).GetTrackIdValue();
}

// Empty fixture: Open, Manager and Stream all come from StreamTest.
class PlayManager : public StreamTest {};

// One command refused during a performance: `call` takes the id of a track for the commands that
// need one, and `answer` is the HRESULT expected back, S_FALSE for some commands and E_FAIL for
// others.
struct Refusal {
    const char* name;
    std::function<HRESULT(CPlayManager&, LONG track)> call;
    HRESULT answer;
};

}  // namespace

TEST_F(PlayManager, APerformanceRefusesTheTransportAndOnlyStopPerformanceEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(Open(Device::None));
    CPlayManager& manager = Manager();
    ASSERT_EQ(manager.SetHeldPosition(3000000), S_OK);
    ASSERT_EQ(manager.StartPerformance(), S_OK);
    ASSERT_EQ(manager.GetPlayState(), CPlayManager::kPerforming);
    // Drains the host calls made so far, so the emptiness check after the loop sees only calls
    // made by refused commands.
    Stream().Host().Take();

    const Refusal refusals[] = {
        {"PlayFromCursor", [](CPlayManager& m, LONG) { return m.PlayFromCursor(); }, S_FALSE},
        {"PlayFromStart", [](CPlayManager& m, LONG) { return m.PlayFromStart(); }, E_FAIL},
        {"PlayFromPosition", [](CPlayManager& m, LONG) { return m.PlayFromPosition(1000000); }, S_FALSE},
        {"PlayRange", [](CPlayManager& m, LONG) { return m.PlayRange(0, 1000000, TRUE); }, S_FALSE},
        {"StartPerformance", [](CPlayManager& m, LONG) { return m.StartPerformance(); }, S_FALSE},
        {"TogglePause", [](CPlayManager& m, LONG) { return m.TogglePause(); }, S_FALSE},
        {"SkipToNextTrack", [](CPlayManager& m, LONG) { return m.SkipToNextTrack(); }, E_FAIL},
        {"SkipToPreviousTrack", [](CPlayManager& m, LONG) { return m.SkipToPreviousTrack(); }, E_FAIL},
        {"PlayTrack", [](CPlayManager& m, LONG t) { return m.PlayTrack(static_cast<DWORD>(t)); }, E_FAIL},
        {"PlayTrackFromStart", [](CPlayManager& m, LONG t) { return m.PlayTrackFromStart(static_cast<DWORD>(t)); },
         E_FAIL},
        {"Stop", [](CPlayManager& m, LONG) { return m.Stop(); }, S_FALSE},
        {"StopTrack", [](CPlayManager& m, LONG t) { return m.StopTrack(static_cast<DWORD>(t)); }, E_FAIL},
        {"CanSkipToNext", [](CPlayManager& m, LONG) { return m.CanSkipToNext(); }, S_FALSE},
        {"CanSkipToPrevious", [](CPlayManager& m, LONG) { return m.CanSkipToPrevious(); }, S_FALSE},
        {"CanPause", [](CPlayManager& m, LONG) { return m.CanPause(); }, S_FALSE},
    };
    for (const Refusal& refusal : refusals) {
        // Every command gets the id of track index 1; each must answer its own code and leave the
        // state at kPerforming.
        EXPECT_EQ(refusal.call(manager, TrackId(Stream(), 1)), refusal.answer) << refusal.name;
        EXPECT_EQ(manager.GetPlayState(), CPlayManager::kPerforming) << refusal.name;
    }
    EXPECT_TRUE(Stream().Host().Take().empty()) << "a refused command reached the video montage";

    // The cue position of a running performance is not moved from outside.
    LONGLONG held = 0;
    // SetHeldPosition still answers S_OK, yet the held position read back is not the value given.
    EXPECT_EQ(manager.SetHeldPosition(9000000), S_OK);
    manager.GetHeldPosition(&held);
    EXPECT_NE(held, 9000000);

    // StopPerformance is the exit: after it the PlayFromStart that answered E_FAIL above answers
    // S_OK and the state becomes kPlaying.
    EXPECT_EQ(manager.StopPerformance(), S_OK);
    EXPECT_EQ(manager.GetPlayState(), CPlayManager::kStopped);
    EXPECT_EQ(manager.PlayFromStart(), S_OK) << "stopped, the transport answers again";
    EXPECT_EQ(manager.GetPlayState(), CPlayManager::kPlaying);
}

// The commands wait for the global mix lock, also StopPerformance and UpdateLoopRange, which
// change the state and the mix output under the tick; the queries never wait for it.
TEST_F(PlayManager, CommandsWaitForTheMixLockAndQueriesDoNot)
{
    ASSERT_NO_FATAL_FAILURE(Open(Device::None));
    CPlayManager& manager = Manager();

    // `locks` true means the call must still be blocked while another thread holds the mix lock;
    // false means it must finish while the lock is held.
    struct Call {
        const char* name;
        std::function<void(CPlayManager&)> call;
        bool locks;
    };
    const Call calls[] = {
        {"StopPerformance", [](CPlayManager& m) { m.StopPerformance(); }, true},
        {"UpdateLoopRange", [](CPlayManager& m) { m.UpdateLoopRange(0, 2000000); }, true},
        {"Stop", [](CPlayManager& m) { m.Stop(); }, true},
        {"CanPlay", [](CPlayManager& m) { m.CanPlay(); }, true},
        {"GetPlayPosition",
         [](CPlayManager& m) {
             LONGLONG p;
             m.GetPlayPosition(&p);
         },
         false},
        {"GetCursorPosition",
         [](CPlayManager& m) {
             LONGLONG p;
             m.GetCursorPosition(&p);
         },
         false},
        {"GetHeldPosition",
         [](CPlayManager& m) {
             LONGLONG p;
             m.GetHeldPosition(&p);
         },
         false},
        {"SetCursorPosition", [](CPlayManager& m) { m.SetCursorPosition(5, FALSE); }, false},
        {"IsPlaying", [](CPlayManager& m) { m.IsPlaying(); }, false},
        {"IsPerforming", [](CPlayManager& m) { m.IsPerforming(); }, false},
        {"IsPlayingNormally", [](CPlayManager& m) { m.IsPlayingNormally(); }, false},
        {"CanPause", [](CPlayManager& m) { m.CanPause(); }, false},
        {"CanStopPerformance", [](CPlayManager& m) { m.CanStopPerformance(); }, false},
    };
    for (const Call& call : calls) {
        // The thread receives this through its void pointer; it lives in the loop body, and the
        // five-second wait below ends the thread before the next iteration replaces it.
        struct Job {
            const Call* call;
            CPlayManager* manager;
        } job{&call, &manager};
        UniqueKernelHandle thread;
        {
            // The lock is held only inside this block: the thread starts under it, and leaving the
            // block releases it so that the blocked calls can go on.
            CLiveAndPendingMixSingleThreadAccess held;
            thread.reset(CreateThread(
                nullptr, 0,
                [](void* p) -> DWORD {
                    auto* j = static_cast<Job*>(p);
                    j->call->call(*j->manager);
                    return 0;
                },
                &job, 0, nullptr));
            ASSERT_TRUE(thread);
            // 300 ms under the held lock: a locking call must still be running (WAIT_TIMEOUT), and
            // a query must already have returned (WAIT_OBJECT_0).
            const DWORD early = WaitForSingleObject(thread.get(), 300);
            EXPECT_EQ(early, call.locks ? static_cast<DWORD>(WAIT_TIMEOUT) : WAIT_OBJECT_0)
                << call.name
                << (call.locks ? " ran while another thread held the mix lock" : " waited for the mix lock");
        }
        // With the lock released, every call, locking or not, must finish within five seconds.
        EXPECT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0) << call.name;
    }
}

TEST_F(PlayManager, TheCurrentTrackIsTheFirstItemEndingAfterTheHeldPosition)
{
    ASSERT_NO_FATAL_FAILURE(Open(Device::None));
    CPlayManager& manager = Manager();
    // Right after Open the current track is already track 0.
    EXPECT_EQ(manager.GetCurrentTrackId(), TrackId(Stream(), 0)) << "the list's update found the first track";
    struct Case {
        const char* name;
        LONGLONG held;
        LONG track;  // index, -1 none
    };
    // An item's end does not count as after the held position, so holding at track 0's end gives
    // track 1. Holding at track 2's end leaves no track (kNoTrack), and going back to 0 returns to
    // track 0.
    const Case cases[] = {
        {"inside the first track", Item(Stream(), 0)->GetMixStart() + 1000000, 0},
        {"at the first track's end", Item(Stream(), 0)->GetMixEnd(), 1},
        {"just before the second's end", Item(Stream(), 1)->GetMixEnd() - 1, 1},
        {"at the last track's end", Item(Stream(), 2)->GetMixEnd(), -1},
        {"back at the start", 0, 0},
    };
    for (const Case& c : cases) {
        // Clears the UI posts so that only the posts from this case's SetHeldPosition are counted.
        Stream().Ui().Clear();
        const LONG before = manager.GetCurrentTrackId();
        manager.SetHeldPosition(c.held);
        const LONG expected = c.track < 0 ? CPlayManager::kNoTrack : TrackId(Stream(), c.track);
        EXPECT_EQ(manager.GetCurrentTrackId(), expected) << c.name;
        int changes = 0;
        for (const UiPost& post : Stream().Ui().Take())
            changes += post.code == PlayManagerUi::CurrentTrack;
        // Exactly one CurrentTrack post when the id changed, and none when it stayed the same.
        EXPECT_EQ(changes, before != expected ? 1 : 0) << c.name << ": UI 13 only when the track changes";
    }
}

// Only the items that overlap the minute after the play position's ten-second bucket render, and
// the next primary track after the one under the minute's end, so a long cross-fade is ready.
TEST_F(PlayManager, ItemsRenderForTheMinuteAfterThePlayPosition)
{
    constexpr int kTracks = 8;
    std::vector<TrackFile> files;
    for (int i = 0; i < kTracks; ++i)
        files.push_back({100, i % 2 ? kMid : kLow, 44100, false});
    ASSERT_NO_FATAL_FAILURE(Open(Device::WaveOut, files));
    CPlayManager& manager = Manager();
    ASSERT_NE(manager.GetMixOutput(), nullptr) << "the player built the stream's graph";
    LONG trackAtEnd = 0;
    int indexAtEnd = 0;
    for (const LONGLONG from : {0LL, 75000000LL}) {
        manager.SetCursorPosition(from, FALSE);
        ASSERT_EQ(manager.PlayFromCursor(), S_OK);
        // Rounds down to the ten-second bucket: from 75,000,000 gives windowStart 70,000,000 and
        // windowEnd 130,000,000. From 0 the window is 0 to 60,000,000.
        const LONGLONG windowStart = from / 10000000 * 10000000;
        const LONGLONG windowEnd = windowStart + 60000000;
        // Past the mix's end no track follows.
        if (!Stream().MixManager().FindTrackAtPosition(windowEnd, &trackAtEnd, &indexAtEnd))
            indexAtEnd = kTracks;
        int rendering = 0;
        for (int i = 0; i < kTracks; ++i) {
            const CPlayItem* item = Item(Stream(), i);
            // Both bounds are inclusive, so an item that only touches the window's edge also has
            // an input.
            const bool overlaps = item->GetMixEnd() >= windowStart && item->GetMixStart() <= windowEnd;
            // The item right after the one under the window's end also gets an input, even if it
            // does not overlap the window.
            const bool next = i == indexAtEnd + 1;
            rendering += overlaps || next;
            EXPECT_EQ(manager.GetMixOutput()->HasInput(item), overlaps || next)
                << "from " << from << ": item " << i << " [" << item->GetMixStart() << ", " << item->GetMixEnd() << "]";
        }
        // At least one item must be without an input, otherwise the case does not test the window
        // at all.
        EXPECT_LT(rendering, kTracks) << "from " << from << ": the case leaves no item out";
        // Stops before the next start position, so each position begins its play from a stopped
        // transport.
        manager.Stop();
    }
    // The second window drops items that had inputs for the first one, so the mix manager's
    // cancelled counter must be above zero by the end.
    EXPECT_GT(Stream().MixManager().cancelled.load(), 0) << "items left behind leave the analysis queue";
}
