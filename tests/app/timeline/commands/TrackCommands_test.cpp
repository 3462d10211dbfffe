// The timeline's commands that the earlier tests gave no key or menu: each given as a person gives
// it (the block's or a tempo point's menu by a real right-click and its letter, the frame's keys by
// real input, else WM_COMMAND to the view, as a menu of the frame sends it), with the engine's
// state read before and after, the undo steps counted by the engine, and the enable and tick
// rules read from the view's update handlers.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/resource.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/range/SelectionRangePane.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/ITrackRange.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/timeline/commands/CommandFixture.h"
#include "tests/app/timeline/commands/CommandReads.h"
#include "tests/app/timeline/commands/EngineState.h"
#include "tests/effects-host/dmo/TestEffect.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace commandtest {
namespace {

using timelinetest::FindItem;

constexpr int kPauseRow = 2;

class TrackCommandTest : public CommandTest {
protected:
    // The mix's tracks in order, each as its kind flags (primary, overlay, pause).
    std::wstring Tracks()
    {
        std::wstring kinds;
        DWORD id = 0;
        int kind = 0;
        for (int i = 0; mix->GetTrackInfoAt(i, &id, &kind, nullptr) == S_OK; ++i)
            kinds += std::to_wstring(kind) + L" ";
        return kinds;
    }
    // The mix times (milliseconds) of the track's markers of a type within `mask`.
    std::wstring MarkerTimes(int index, DWORD mask)
    {
        const ComPtr<ITrackEditItem> track = EngineTrack(index);
        std::wstring times;
        ComPtr<ITrackMarker> marker;
        for (int n = 0; track && SUCCEEDED(track->GetMarker(n, mask, marker.put())) && marker; ++n) {
            LONGLONG position = 0;
            LONGLONG mixTime = 0;
            if (SUCCEEDED(marker->GetPosition(&position)) && SUCCEEDED(track->TrackTimeToMixTime(position, &mixTime)))
                times += std::to_wstring(mixTime / 1000) + L" ";
        }
        return times;
    }
    // Whether the click track holds the user's label and volume marker the set-ups place.
    std::wstring UserMarkers()
    {
        const ComPtr<ITrackEditItem> track = EngineTrack(kClick126Row);
        return std::wstring(HasMarkerAt(track.get(), kMarkerTypeLabel, LabelTime()) ? L"label " : L"") +
               (HasMarkerAt(track.get(), kVolumeMarker, VolumeTime()) ? L"volume" : L"");
    }
    LONGLONG LabelTime()
    {
        LONGLONG start = 0;
        LONGLONG end = 0;
        MixSpan(kClick126Row, &start, &end);
        return start + (end - start) / 3;
    }
    LONGLONG VolumeTime()
    {
        LONGLONG start = 0;
        LONGLONG end = 0;
        MixSpan(kClick126Row, &start, &end);
        return start + 2 * (end - start) / 3;
    }
    void AddUserMarker(DWORD type, LONGLONG time)
    {
        CTrackBlock* block = Block(kClick126Row);
        ASSERT_EQ(block->GetTrack()->AddMarker(time, type), S_OK);
        CommitEdit(block);
    }
    // A point of the block at `index` over its selected first segment, where a right-click opens
    // the block's menu and keeps the selection.
    POINT SegmentMenuPoint(int index)
    {
        CTrackBlock* block = Block(index);
        CTimelinePane* segment = Pane(index);
        return FindContextPoint(block->GetRect(), [block, segment](CTimelinePane* menu, CTimelinePane* under) {
            return menu == block && under == segment;
        });
    }
    int Steps() { return UndoSteps(s_engine.get()); }
};

// The commands on the selected tracks: an enabled one changes the engine as one undo step, which
// Undo takes back; a disabled one, sent all the same, changes nothing.
TEST_F(TrackCommandTest, SelectedTrackCommandsAreOneUndoStepAndOnlyWhenEnabled)
{
    enum Pick { kBlock, kSegment };
    struct Row {
        const char* name;
        UINT id;
        int index;
        Pick pick;
        bool enabled;
        std::function<void()> prepare;
        std::function<std::wstring()> state;
        WORD menuLetter;                      // 0: WM_COMMAND to the view
        std::function<void()> alsoDone = {};  // what else an enabled command did, checked before Undo
    };
    bool saved = false;
    const auto objectMarkers = [this] { return MarkerTimes(kClick126Row, kMarkerTypeObject); };
    const auto userMarkers = [this] { return UserMarkers(); };
    const auto tracks = [this] { return Tracks(); };
    // The label is kept in the file's saved settings, the volume marker added after them.
    const auto labelSavedThenVolume = [&] {
        AddUserMarker(kMarkerTypeLabel, LabelTime());
        ASSERT_TRUE(SaveTrackSettings(s_engine.get(), EngineTrack(kClick126Row).get()));
        saved = true;
        AddUserMarker(kVolumeMarker, VolumeTime());
    };
    // The user corrects the item's BPM in the catalog; the track keeps the one it was laid with.
    std::wstring itemBpm;
    const auto catalogBpm = [&] {
        ASSERT_TRUE(CatalogBpm(s_engine.get(), EngineTrack(kClick126Row).get(), &itemBpm));
        ASSERT_TRUE(SetCatalogBpm(s_engine.get(), EngineTrack(kClick126Row).get(), L"128"));
    };
    const auto originalTempo = [this] {
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        EngineTrack(kClick126Row)->GetInfo(&info);
        return std::to_wstring(info.tempo);
    };
    const auto labelAndVolume = [&] {
        AddUserMarker(kMarkerTypeLabel, LabelTime());
        AddUserMarker(kVolumeMarker, VolumeTime());
    };
    // A cued track is where the performance waits: the live play manager holds its audible start.
    const auto heldAtCuedTrack = [this] {
        ComPtr<IPlayManager> live;
        ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManagerLive, live.put_void()), S_OK);
        LONGLONG held = -1;
        LONGLONG start = -2;
        ASSERT_EQ(live->GetHeldPosition(&held), S_OK);
        // The pause went in before it: the cued track is a row further down.
        ASSERT_EQ(EngineTrack(kClick126Row + 1)->GetAudibleStart(&start), S_OK);
        EXPECT_EQ(held, start) << "the performance does not wait at the cued track";
    };
    const Row rows[] = {
        {"107 from the block's menu lays the object markers anew", ID_TIMELINE_RESET_OBJECT_MARKERS, kClick126Row,
         kSegment, true, nullptr, objectMarkers, 'O'},
        {"107 without a selection", ID_TIMELINE_RESET_OBJECT_MARKERS, -1, kBlock, false, nullptr, objectMarkers, 0},
        {"122 restores the saved settings: the label saved, not the volume marker added since",
         ID_PLAYLIST_RESTORE_SAVED_SETTINGS, kClick126Row, kSegment, true, labelSavedThenVolume, userMarkers, 0},
        {"122 without saved settings", ID_PLAYLIST_RESTORE_SAVED_SETTINGS, kClick126Row, kSegment, false,
         labelAndVolume, userMarkers, 0},
        {"167 on a segment takes the BPM the catalog now holds", ID_DEFAULT_TRACK_SETTINGS, kClick126Row, kSegment,
         true, catalogBpm, originalTempo, 0},
        {"167 on a track block", ID_DEFAULT_TRACK_SETTINGS, kClick126Row, kBlock, false, catalogBpm, originalTempo, 0},
        {"178 after the first track inserts a pause", ID_PLAYLIST_INSERT_PAUSE, kBurstRow, kBlock, true, nullptr,
         tracks, 0},
        {"178 where a pause follows", ID_PLAYLIST_INSERT_PAUSE, kClick126Row, kBlock, false, nullptr, tracks, 0},
        {"200 cues the second track: a pause before it", ID_PLAYLIST_CUE_TRACK, kClick126Row, kBlock, true, nullptr,
         tracks, 0, heldAtCuedTrack},
        {"200 on a pause", ID_PLAYLIST_CUE_TRACK, kPauseRow, kBlock, false, nullptr, tracks, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reopen();
        if (row.prepare)
            row.prepare();
        if (row.index >= 0 && row.pick == kSegment)
            Select(Pane(row.index));
        else if (row.index >= 0)
            Select(Block(row.index));
        EXPECT_EQ(IsEnabled(row.id), row.enabled);
        const std::wstring before = row.state();
        const int steps = Steps();
        if (row.menuLetter) {
            const POINT point = SegmentMenuPoint(row.index);
            ASSERT_GE(point.x, 0) << "no point over the segment opens the block's menu";
            const std::vector<MenuItem> items = OpenMenu(point, row.menuLetter);
            const MenuItem* item = FindItem(items, row.id);
            ASSERT_NE(item, nullptr) << "the block's menu lacks the command";
            EXPECT_EQ((item->state & MF_GRAYED) == 0, row.enabled);
        } else {
            view->SendMessage(WM_COMMAND, row.id, 0);
        }
        Rebuild();
        const std::wstring after = row.state();
        if (row.enabled) {
            EXPECT_NE(after, before) << "nothing changed";
            if (row.alsoDone)
                row.alsoDone();
            EXPECT_EQ(Steps(), steps + 1);
            Undo();
            EXPECT_EQ(row.state(), before) << "Undo did not take it back";
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(Steps(), steps);
        }
        if (saved)
            ForgetTrackSettings(s_engine.get(), EngineTrack(kClick126Row).get());
        saved = false;
        if (!itemBpm.empty())
            SetCatalogBpm(s_engine.get(), EngineTrack(kClick126Row).get(), itemBpm);
        itemBpm.clear();
    }
}

// Use Automatic Settings from a tempo point's menu gives back a tempo the user typed to the
// analysis: the point's user flag clears, one undo step.
TEST_F(TrackCommandTest, UseAutomaticSettingsFromTheTempoPointsMenu)
{
    const POINT point = FindContextPoint(view->GetTempoGraph().GetRect(), [](CTimelinePane* pane, CTimelinePane*) {
        return pane->GetEditFlags() == kSelectTempoPoint;
    });
    ASSERT_GE(point.x, 0) << "no tempo point in the graph";
    OpenMenu(point, 'E');
    LONG trackId = 0;
    LONG objectId = 0;
    ASSERT_TRUE(view->GetSelection().GetEntry(0, &trackId, &objectId));
    Type(L"131");
    Press(VK_RETURN);
    const auto userSet = [&] {
        const ComPtr<ITrackMarker> marker = EngineMarker(mix.get(), trackId, objectId);
        LONG flag = -1;
        EXPECT_TRUE(marker && SUCCEEDED(marker->GetValue(kMarkerValueUserAdjusted, &flag)));
        return flag;
    };
    ASSERT_EQ(userSet(), 1) << "the typed tempo is not the user's";
    Rebuild();
    const int steps = Steps();
    const std::vector<MenuItem> items = OpenMenu(point, 'U');
    const MenuItem* item = FindItem(items, ID_TEMPO_AUTOMATIC);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->state & MF_GRAYED, 0u) << "offered only for a tempo the user set";
    Rebuild();
    EXPECT_EQ(userSet(), 0);
    EXPECT_EQ(Steps(), steps + 1);
    Undo();
    EXPECT_EQ(userSet(), 1);
}

// Snap To Beat (Alt+B) and the zooms (Ctrl+PgDn, Ctrl+PgUp) by real keys: always enabled, the tick
// follows the beat map's snapping, and none is an edit of the mix.
TEST_F(TrackCommandTest, SnapAndZoomKeysChangeTheViewAndMakeNoUndoStep)
{
    ASSERT_TRUE(IsEnabled(ID_SNAP_TO_BEAT) && IsEnabled(ID_TIMELINE_ZOOM_IN) && IsEnabled(ID_TIMELINE_ZOOM_OUT));
    const int steps = Steps();
    for (const BOOL snapped : {TRUE, FALSE}) {
        PressAltKey(frame->GetSafeHwnd(), 'B');
        PumpFor(200);
        EXPECT_EQ(beats->IsSnapEnabled() == S_OK, snapped != FALSE);
        EXPECT_EQ(IsTicked(ID_SNAP_TO_BEAT), snapped != FALSE);
    }
    const DWORD zoom = view->GetZoom().GetMicrosecondsPerPixel();
    Press(VK_NEXT, true);
    const DWORD zoomedIn = view->GetZoom().GetMicrosecondsPerPixel();
    EXPECT_EQ(zoomedIn, zoom / 2) << "Ctrl+PgDn zooms in";
    Press(VK_PRIOR, true);
    Press(VK_PRIOR, true);
    EXPECT_EQ(view->GetZoom().GetMicrosecondsPerPixel(), zoomedIn * 4) << "Ctrl+PgUp zooms out";
    EXPECT_EQ(Steps(), steps);
}

// Preview Selection plays the time range once and stops; looped, it starts over at the range's
// start. Both need a range.
TEST_F(TrackCommandTest, PreviewSelectionPlaysTheRangeOnceOrLooped)
{
    ComPtr<IPlayManager> play;
    ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManager, play.put_void()), S_OK);
    // The position is told at the play manager's tick, and playback ends at the range's end.
    const LONGLONG tolerance = 600000;
    for (const UINT id : {ID_PREVIEW_SELECTION, ID_PREVIEW_SELECTION_LOOPED}) {
        SCOPED_TRACE(id);
        view->DropTimeRange();
        EXPECT_FALSE(IsEnabled(id));
        SelectTrackWithRange(kClick126Row);
        CSelectionRangePane& range = view->GetSelectionRange();
        const LONGLONG start = range.GetStart();
        const LONGLONG end = start + 2000000;
        // Swept right to left: the range still plays from its earlier end.
        range.SetRange(end, start);
        ASSERT_TRUE(IsEnabled(id));
        const int steps = Steps();
        view->SendMessage(WM_COMMAND, id, 0);
        std::vector<LONGLONG> heard;
        const DWORD begun = GetTickCount();
        while (GetTickCount() - begun < 5000 && (heard.empty() || play->IsPlaying() == S_OK)) {
            LONGLONG position = 0;
            if (play->IsPlaying() == S_OK && play->GetPlayPosition(&position) == S_OK)
                heard.push_back(position);
            PumpFor(20);
        }
        const bool stillPlaying = play->IsPlaying() == S_OK;
        play->Stop();
        ASSERT_FALSE(heard.empty()) << "nothing played";
        EXPECT_GE(*std::min_element(heard.begin(), heard.end()), start - tolerance);
        EXPECT_LE(*std::max_element(heard.begin(), heard.end()), end + tolerance);
        EXPECT_GE(*std::max_element(heard.begin(), heard.end()), end - tolerance) << "the range was not played through";
        const bool startedOver = std::adjacent_find(heard.begin(), heard.end(), [](LONGLONG a, LONGLONG b) {
                                     return b < a - 500000;
                                 }) != heard.end();
        EXPECT_EQ(startedOver, id == ID_PREVIEW_SELECTION_LOOPED);
        EXPECT_EQ(stillPlaying, id == ID_PREVIEW_SELECTION_LOOPED);
        EXPECT_EQ(Steps(), steps);
    }
}

}  // namespace
}  // namespace commandtest
