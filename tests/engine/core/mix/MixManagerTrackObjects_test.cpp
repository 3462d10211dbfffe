// Timeline commands on track objects: split, delete (the only segment takes its track along),
// effect clips, object markers, and objects copied and pasted through the clipboard with new ids.
// Each command is one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/mix/MixBuilder.h"
#include "engine/core/track/Marker.h"
#include "engine/core/track/Segment.h"
#include "engine/playback/effects/EffectsHost.h"
#include "interfaces/IEfxManager.h"
#include "tests/effects-host/TestEffectIndex.h"
#include "tests/engine/core/mix/MixManagerFixture.h"

namespace {

using mixtest::IdList;
using mixtest::MixManagerTest;

// Only the track's main objects are searched, and the segments come back in that list's order, so
// callers read pieces[0] and pieces[1] as the earlier and the later piece.
std::vector<CTrackObj*> Segments(CTrackInfo& track)
{
    std::vector<CTrackObj*> found;
    for (int i = 0; i < track.MainObjects().GetCount(); ++i)
        if (track.MainObjects().GetAt(i)->GetClass() == kTrackObjSegment)
            found.push_back(track.MainObjects().GetAt(i));
    return found;
}

LONGLONG MixTime(CTrackInfo& track, LONGLONG trackTime)
{
    // If the conversion does not return S_OK, the current test is marked failed but goes on, and
    // the result is 0.
    LONGLONG mixTime = 0;
    EXPECT_EQ(track.TrackTimeToMixTime(trackTime, &mixTime), S_OK);
    return mixTime;
}

// Each test starts from two primary tracks at 120 and 126 BPM. The tests address them by list
// position through Track() and by track ids 1 and 2 in id lists.
class TrackObjects : public MixManagerTest {
protected:
    void SetUp() override
    {
        MixManagerTest::SetUp();
        Insert({NewTrack(120), NewTrack(126)}, 0);
    }
    // The track is looked up by list position on every call, so after a track is removed the same
    // index names whatever track now stands there.
    CTrackInfo& Track(int index) { return *Manager().Tracks().GetAt(index); }
    // The properties dialog opens a clip's plug-in page from the clip of an edit copy of its track.
    void ExpectEditCopyClipHoldsItsPlugIn()
    {
        // The id of the last effect clip on the first track. If there is none it stays 0, and the
        // GetObjectById assert below fails.
        LONG clipId = 0;
        for (int i = 0; i < Track(0).MainObjects().GetCount(); ++i)
            if (CTrackObj* o = Track(0).MainObjects().GetAt(i); o->GetClass() == kTrackObjEffectClip)
                clipId = o->GetId();
        ComPtr<ITrackEditItem> copy;
        // Track id 1 is the first track. The clip is found on the copy by the id it has in the
        // mix, so the copy's objects keep their track's ids.
        ASSERT_EQ(Manager().BeginTrackEdit(1, copy.put()), S_OK);
        ComPtr<IUnknown> clip;
        ASSERT_EQ(copy->GetObjectById(clipId, clip.put()), S_OK);
        ComPtr<IEfxManager> chain;
        ASSERT_EQ(clip->QueryInterface(IID_IEfxManager, chain.put_void()), S_OK);
        BSTR name = nullptr;
        LONG effectId = 0;
        ASSERT_EQ(chain->GetChainPlugIn(0, &name, &effectId), S_OK);
        // Only the effect id is used, so the plug-in name is freed at once.
        SysFreeString(name);
        ComPtr<IUnknown> plugIn;
        EXPECT_EQ(chain->GetChainPlugInObject(effectId, plugIn.put()), S_OK);
        EXPECT_NE(plugIn.get(), nullptr);
        // The copy is ended without a commit, so the mix is left as it was.
        EXPECT_EQ(Manager().EndTrackEdit(copy.get()), S_OK);
    }
    // Runs the command and checks it wrote exactly one undo snapshot.
    template <typename Command>
    void OneStep(Command command)
    {
        // The command must return S_OK and add exactly one snapshot. Zero or two both fail the
        // check.
        const int before = Manager().GetUndoStore()->GetUndoCount();
        EXPECT_EQ(command(), S_OK);
        EXPECT_EQ(Manager().GetUndoStore()->GetUndoCount(), before + 1) << "one command, one undo step";
    }
};

TEST_F(TrackObjects, ObjectsOfTheMixHaveIdsUniqueWithinIt)
{
    std::vector<LONG> ids;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < Track(t).MainObjects().GetCount(); ++i)
            ids.push_back(Track(t).MainObjects().GetAt(i)->GetId());
    std::vector<LONG> sorted = ids;
    // Sorting puts equal ids side by side, so adjacent_find returning end means no id occurs
    // twice. The front check then makes the smallest id positive.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_GT(sorted.front(), 0);
}

TEST_F(TrackObjects, SplittingAndDeletingSegments)
{
    ASSERT_EQ(Segments(Track(1)).size(), 1u);
    // SplitSegmentsAt takes a mix time, so half the track's length in track time is converted
    // first.
    const LONGLONG middle = MixTime(Track(1), Track(1).GetTrackLength() / 2);
    OneStep([&] { return Manager().SplitSegmentsAt(IdList({2}).get(), middle); });
    const std::vector<CTrackObj*> pieces = Segments(Track(1));
    ASSERT_EQ(pieces.size(), 2u);
    // The first piece ends one unit before the second starts, so no track time is lost or doubled
    // at the cut.
    EXPECT_EQ(pieces[0]->GetEnd() + 1, pieces[1]->GetStart()) << "split without a gap";
    EXPECT_NE(pieces[0]->GetId(), pieces[1]->GetId());
    EXPECT_EQ(Segments(Track(0)).size(), 1u) << "an unlisted track is left alone";

    // Deleting a piece closes the gap; deleting the only segment left removes the track.
    OneStep([&] { return Manager().DeleteTrackObjects(IdList({static_cast<DWORD>(pieces[0]->GetId())}).get()); });
    ASSERT_EQ(Ids(), (std::vector<LONG>{1, 2}));
    const std::vector<CTrackObj*> left = Segments(Track(1));
    ASSERT_EQ(left.size(), 1u);
    // The remaining piece now starts at track time 0, which shows the gap was closed by moving the
    // later piece forward.
    EXPECT_EQ(left[0]->GetStart(), 0);
    EXPECT_GT(left[0]->GetEnd(), 0);
    OneStep([&] { return Manager().DeleteTrackObjects(IdList({static_cast<DWORD>(left[0]->GetId())}).get()); });
    // Deleting the last segment of track 2 takes the whole track out, leaving only track 1.
    EXPECT_EQ(Ids(), (std::vector<LONG>{1}));
}

TEST_F(TrackObjects, EffectClipsAndObjectMarkers)
{
    // The clip's plug-in is loaded through an effects host: the test effect, registered by the
    // test_effect_dmo fixture.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    int testEffect = -1;
    // If no host is created, testEffect stays -1 and the next assert stops the test.
    if (const ComPtr<IOstrel> host = CreateEffectsHost())
        testEffect = TestEffectIndex(*host.get());
    ASSERT_GE(testEffect, 0);
    const LONGLONG start = MixTime(Track(0), 2000000);
    // One clip is added to each of the two tracks, starting at the mix time that is 2000000 into
    // the first track and lasting 1000000.
    OneStep([&] { return Manager().AddEffectClipToTracks(IdList({1, 2}).get(), testEffect, start, start + 1000000); });
    int clips = 0;
    for (int i = 0; i < Track(0).MainObjects().GetCount(); ++i)
        if (CTrackObj* o = Track(0).MainObjects().GetAt(i); o->GetClass() == kTrackObjEffectClip) {
            ++clips;
            // The clip is stored in track time, so it starts at 2000000 again, not at the mix time
            // passed in.
            EXPECT_EQ(o->GetStart(), 2000000);
        }
    EXPECT_EQ(clips, 1);
    ExpectEditCopyClipHoldsItsPlugIn();

    // Only track 1 is reset. The checks below look at that track alone.
    OneStep([&] { return Manager().ResetObjectMarkers(IdList({1}).get()); });
    std::vector<LONGLONG> anchors;
    std::vector<LONGLONG> objectMarkers;
    for (int i = 0; i < Track(0).MainObjects().GetCount(); ++i) {
        CTrackObj* o = Track(0).MainObjects().GetAt(i);
        if (o->Matches(kTrackObjMarker, 0x7))
            anchors.push_back(o->GetStart());
        if (o->Matches(kTrackObjMarker, kMarkerObject)) {
            objectMarkers.push_back(o->GetStart());
            EXPECT_TRUE(static_cast<CMarker*>(o)->IsUserAdjusted());
        }
    }
    // Both lists are sorted so the comparison ignores object order: equal lists mean exactly one
    // object marker stands at each anchor position.
    std::sort(anchors.begin(), anchors.end());
    std::sort(objectMarkers.begin(), objectMarkers.end());
    EXPECT_FALSE(anchors.empty());
    EXPECT_EQ(objectMarkers, anchors) << "one object marker at each start, end and type-4 marker";
    OleUninitialize();
}

TEST_F(TrackObjects, CopiedObjectsPasteWithNewIds)
{
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    // A label marker of the first track, pasted into the second at a mix time.
    ASSERT_EQ(Track(0).AddMarker(MixTime(Track(0), 3000000), kMarkerLabel), S_OK);
    // The mix is rebuilt before the label is looked up and copied.
    Manager().UpdateMix(TRUE);
    CMarker* label = mixtest::FindMarker(Track(0), kMarkerLabel);
    ASSERT_NE(label, nullptr);
    const LONG labelId = static_cast<CTrackObj*>(label)->GetId();
    ASSERT_EQ(Manager().CopyTrackObjects(IdList({static_cast<DWORD>(labelId)}).get()), S_OK);
    EXPECT_EQ(Manager().CanPasteTrackObjects(), S_OK);

    const LONGLONG at = MixTime(Track(1), 5000000);
    OneStep([&] { return Manager().PasteTrackObjects(IdList({2}).get(), at); });
    CMarker* pasted = mixtest::FindMarker(Track(1), kMarkerLabel);
    ASSERT_NE(pasted, nullptr);
    // The target position is given in mix time and is stored in the second track's own track time,
    // 5000000.
    EXPECT_EQ(pasted->GetStart(), 5000000);
    EXPECT_NE(static_cast<CTrackObj*>(pasted)->GetId(), labelId);
    // The pasted marker gets a fresh positive id, while the copied one keeps its own.
    EXPECT_GT(static_cast<CTrackObj*>(pasted)->GetId(), 0);
    EXPECT_EQ(static_cast<CTrackObj*>(mixtest::FindMarker(Track(0), kMarkerLabel))->GetId(), labelId)
        << "the original stays";
    OleUninitialize();
}

TEST_F(TrackObjects, ReversingNeedsTheCatalog)
{
    const std::vector<LONG> ids = Ids();
    const int before = Manager().GetUndoStore()->GetUndoCount();
    // The fixture has no catalog, so both reverse commands fail. The checks that follow show that
    // a failed command writes no snapshot and changes no track.
    EXPECT_EQ(Manager().ReverseTrackRange(IdList({1}).get(), 0, 1000000), E_FAIL);
    EXPECT_EQ(Manager().ReverseTrackObjects(IdList({1}).get()), E_FAIL);
    EXPECT_EQ(Manager().GetUndoStore()->GetUndoCount(), before);
    EXPECT_EQ(Ids(), ids);
}

}  // namespace

TEST_F(TrackObjects, ASplitChangesNeitherTimeMapsNorFades)
{
    // Splitting only cuts a segment in two: every track keeps where each of its moments is heard
    // and at what level, wherever the split falls.
    Insert({NewTrack(100)}, 2);
    // Collects, in a fixed order, the mix time of every 250000-unit step of each track, then each
    // marker's type, mix position and value. Any change to a time map or a fade changes this list.
    const auto heard = [&] {
        std::vector<LONGLONG> times;
        for (int t = 0; t < 3; ++t)
            for (LONGLONG at = 0; at < Track(t).GetTrackLength(); at += 250000) {
                LONGLONG mixTime = -1;
                Track(t).TrackTimeToMixTime(at, &mixTime);
                times.push_back(mixTime);
            }
        // Every marker (the fades' envelope points among them) where it is heard, with its value.
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < Track(t).MainObjects().GetCount(); ++i)
                if (const CTrackObj* o = Track(t).MainObjects().GetAt(i); o->GetClass() == kTrackObjMarker) {
                    times.push_back(o->GetType());
                    times.push_back(MixTime(Track(t), o->GetStart()));
                    times.push_back(static_cast<const CMarker*>(o)->GetMainValue());
                }
        return times;
    };
    const std::vector<LONGLONG> before = heard();
    // Six splits: each track is cut at a quarter of its length and then at half. The half cut
    // falls inside the later piece of the quarter cut.
    for (const int t : {1, 2, 0})
        for (const LONGLONG share : {4, 2}) {
            SCOPED_TRACE(testing::Message() << "track " << t << " split at 1/" << share);
            // The length is read again before each split, so the cut points stay the same even
            // after earlier splits.
            const LONGLONG at = MixTime(Track(t), Track(t).GetTrackLength() / share);
            OneStep([&] {
                return Manager().SplitSegmentsAt(IdList({static_cast<DWORD>(Track(t).GetTrackIdValue())}).get(), at);
            });
            const std::vector<LONGLONG> after = heard();
            // The sizes are compared first, so the element loop cannot read past the end of the
            // shorter list. A split that adds or removes a marker also fails here.
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < before.size(); ++i)
                ASSERT_EQ(after[i], before[i]) << "value " << i;
        }
}
