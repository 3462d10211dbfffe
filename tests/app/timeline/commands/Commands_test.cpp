// The timeline's commands by their keys while the view has the focus (real input): the engine's
// tracks before and after, one undo step per edit; the enable rules as the view's update handlers
// give them.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/effects/EffectDialogIds.h"
#include "app/resource.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/range/SelectionRangePane.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/ITrackRange.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/timeline/commands/CommandFixture.h"
#include "tests/app/timeline/commands/CommandReads.h"
#include "tests/app/dialogs/effects/EffectPageInput.h"
#include "tests/effects-host/TestEffectIndex.h"
#include "tests/effects-host/dmo/TestEffect.h"
#include "tests/support/DialogScript.h"
#include "tests/support/DragInput.h"

#include <commctrl.h>

#include <cstdlib>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace commandtest {
namespace {

// EXPECT rather than ASSERT, since the helper returns a value; a failure leaves 0.
LONGLONG StartOf(ITrackEditItem* track)
{
    LONGLONG time = 0;
    EXPECT_EQ(track->GetStartTime(&time), S_OK);
    return time;
}

LONGLONG EndOf(ITrackEditItem* track)
{
    LONGLONG time = 0;
    EXPECT_EQ(track->GetEndTime(&time), S_OK);
    return time;
}

// Whether `press` opened the Effects Plug-in Properties dialog with the test effect's page in it;
// the dialog is cancelled at once.
bool TestEffectPageShownBy(const std::function<void()>& press)
{
    // Stays false when the dialog never opened, as well as when it opened without the test
    // effect's page.
    bool pageShown = false;
    DialogScript script({{L"Effects Plug-in Properties", [&](HWND dialog) {
                              // GainField finds a control only when the test effect's page is
                              // inside the dialog.
                              pageShown = effectpages::GainField(dialog) != nullptr;
                              Click(dialog, IDCANCEL);
                          }}});
    press();
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    return pageShown;
}

void EmptyClipboard()
{
    // The global API is named with :: because this helper shadows it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    ::EmptyClipboard();
    CloseClipboard();
}

TEST_F(CommandTest, MarkerKeysAddOneMarkerAtTheEditCursorAsOneUndoStep)
{
    struct Row {
        const char* name;
        WORD key;
        DWORD type;
    };
    const Row rows[] = {
        {"V volume", 'V', kVolumeMarker},
        {"T treble", 'T', kTrebleMarker},
        {"B bass", 'B', kBassMarker},
        {"L label", 'L', kMarkerTypeLabel},
    };
    const ComPtr<ITrackEditItem> before = EngineTrack(kClick126Row);
    // The time is off the midpoint by 123,457 microseconds, so HasMarkerAt's one-millisecond match
    // checks that the marker lands at the cursor's own time.
    const LONGLONG time = (StartOf(before.get()) + EndOf(before.get())) / 2 + 123457;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row selects the block and places the cursor again after the previous row's undo and
        // rebuild.
        Select(Block(kClick126Row));
        SetCursor(time);
        const int count = MarkerCount(kClick126Row, row.type);
        Press(row.key);
        // The engine copy alone answers MarkerCount; the rebuild keeps the view in step for the
        // next Block() lookup.
        Rebuild();
        EXPECT_EQ(MarkerCount(kClick126Row, row.type), count + 1);
        EXPECT_TRUE(HasMarkerAt(EngineTrack(kClick126Row).get(), row.type, time));
        Undo();
        EXPECT_EQ(MarkerCount(kClick126Row, row.type), count);
    }
}

TEST_F(CommandTest, WithTwoSelectedTracksSpanningTheCursorOnlyTheFirstGetsTheMarker)
{
    const ComPtr<ITrackEditItem> first = EngineTrack(kBurstRow);
    const ComPtr<ITrackEditItem> second = EngineTrack(kClick126Row);
    // The tracks must overlap so that one cursor time falls inside both.
    ASSERT_LT(StartOf(second.get()), EndOf(first.get())) << "the tracks do not overlap";
    // The middle of the overlap: if the second track starts at 30 s and the first ends at 40 s,
    // the cursor goes to 35 s.
    const LONGLONG time = (StartOf(second.get()) + EndOf(first.get())) / 2;
    Select(Block(kBurstRow));
    // kSelectCtrl adds the second block to the selection instead of replacing it.
    Select(Block(kClick126Row), kSelectCtrl);
    ASSERT_EQ(view->GetSelection().GetEntryCount(), 2);
    SetCursor(time);
    const int firstCount = MarkerCount(kBurstRow, kVolumeMarker);
    const int secondCount = MarkerCount(kClick126Row, kVolumeMarker);
    Press('V');
    Rebuild();
    EXPECT_EQ(MarkerCount(kBurstRow, kVolumeMarker), firstCount + 1);
    // The second selected track is left as it was.
    EXPECT_EQ(MarkerCount(kClick126Row, kVolumeMarker), secondCount);
}

TEST_F(CommandTest, SSplitsTheSegmentAtTheEditCursor)
{
    LONGLONG start = 0;
    LONGLONG end = 0;
    MixSpan(kClick126Row, &start, &end);
    const int count = SegmentCount(kClick126Row);
    Select(Block(kClick126Row));
    // The cursor goes to the middle of the track's span, inside its one segment.
    SetCursor((start + end) / 2);
    Press('S');
    Rebuild();
    EXPECT_EQ(SegmentCount(kClick126Row), count + 1);
    Undo();
    EXPECT_EQ(SegmentCount(kClick126Row), count);
}

TEST_F(CommandTest, CtrlBAndCtrlTSetTheSelectedSegmentsTrackToBeatAndStandardMixing)
{
    DWORD trackId = 0;
    ASSERT_EQ(mix->GetTrackIdAt(kClick126Row, &trackId), S_OK);
    CItemDataSource track(kTrackIdsFormat);
    track.Add(trackId);
    // The precondition: the track starts out standard mixed, so Ctrl+B has something to change.
    ASSERT_EQ(mix->IsStandardMixed(&track), S_OK);
    Select(Pane(kClick126Row));
    // Checks that the update handler enables the command before the key is pressed.
    ASSERT_TRUE(IsEnabled(ID_PLAYLIST_BEAT_MIXING));
    Press('B', true);
    EXPECT_EQ(mix->IsBeatMixed(&track), S_OK);
    Rebuild();
    // The rebuild replaced the panes, so the segment is selected again for Ctrl+T.
    Select(Pane(kClick126Row));
    Press('T', true);
    EXPECT_EQ(mix->IsStandardMixed(&track), S_OK);
    // Each command was its own undo step, so the two undos step back through beat mixing to
    // standard mixing.
    Undo();
    EXPECT_EQ(mix->IsBeatMixed(&track), S_OK);
    Undo();
    EXPECT_EQ(mix->IsStandardMixed(&track), S_OK);
}

TEST_F(CommandTest, CtrlCCopiesCtrlXCutsAndCtrlVPastesTheSelectedSegment)
{
    // Two segments, so that one can go.
    LONGLONG start = 0;
    LONGLONG end = 0;
    MixSpan(kClick126Row, &start, &end);
    DWORD trackId = 0;
    ASSERT_EQ(mix->GetTrackIdAt(kClick126Row, &trackId), S_OK);
    CItemDataSource track(kTrackIdsFormat);
    track.Add(trackId);
    // The split is made straight through the engine, so this test depends on the S key only
    // through its own test.
    ASSERT_EQ(mix->SplitSegmentsAt(&track, (start + end) / 2), S_OK);
    Rebuild();
    const int count = SegmentCount(kClick126Row);
    ASSERT_EQ(count, 2);

    EmptyClipboard();
    // With the clipboard emptied, nothing is pasteable, so the Ctrl+C check below is meaningful.
    ASSERT_NE(mix->CanPasteTrackObjects(), S_OK);
    Select(Pane(kClick126Row));
    Press('C', true);
    EXPECT_EQ(mix->CanPasteTrackObjects(), S_OK) << "Ctrl+C put nothing on the clipboard";
    EXPECT_EQ(SegmentCount(kClick126Row), count);

    // Cleared again, so only the cut's own copy can satisfy the check.
    EmptyClipboard();
    Press('X', true);
    Rebuild();
    EXPECT_EQ(mix->CanPasteTrackObjects(), S_OK) << "Ctrl+X put nothing on the clipboard";
    EXPECT_EQ(SegmentCount(kClick126Row), count - 1);
    // The cut also clears the view's selection.
    EXPECT_EQ(view->GetSelection().GetEntryCount(), 0) << "the cut segment is still selected";

    Undo();
    ASSERT_EQ(SegmentCount(kClick126Row), count);
    Select(Block(kClick126Row));
    SetCursor((start + end) / 2);
    // Pastes at the edit cursor into the selected block. Any paste adds at least one segment,
    // hence the greater-than.
    Press('V', true);
    Rebuild();
    EXPECT_GT(SegmentCount(kClick126Row), count);
}

TEST_F(CommandTest, WithOnlyAMarkerSelectedCopyAndCutAreDisabledAndDeleteRemovesIt)
{
    EmptyClipboard();
    const ComPtr<ITrackEditItem> track = EngineTrack(kClick126Row);
    const LONGLONG time = (StartOf(track.get()) + EndOf(track.get())) / 2;
    CTimelinePane* marker = AddVolumeMarker(kClick126Row, time);
    ASSERT_NE(marker, nullptr) << "the added marker has no pane";
    Select(marker);
    // The selection holds only the envelope marker, the case the copy and cut rules are checked
    // against.
    ASSERT_EQ(view->GetSelection().GetKind(), kSelectEnvelopeMarker);
    EXPECT_FALSE(IsEnabled(ID_EDIT_COPY));
    EXPECT_FALSE(IsEnabled(ID_EDIT_CUT));
    EXPECT_TRUE(IsEnabled(ID_EDIT_CLEAR));
    // The disabled Ctrl+C is still pressed, to show that the accelerator obeys the update rule.
    Press('C', true);
    EXPECT_NE(mix->CanPasteTrackObjects(), S_OK) << "a disabled Ctrl+C copied";
    Press(VK_DELETE);
    Rebuild();
    EXPECT_FALSE(HasMarkerAt(EngineTrack(kClick126Row).get(), kVolumeMarker, time));
    Undo();
    EXPECT_TRUE(HasMarkerAt(EngineTrack(kClick126Row).get(), kVolumeMarker, time));
}

TEST_F(CommandTest, LeftAndRightMoveTheEditCursorBySnapLength)
{
    ComPtr<IPlayManager> play;
    ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManager, play.put_void()), S_OK);
    const LONGLONG time = 20000000;
    LONGLONG forward = 0;
    LONGLONG back = 0;
    // `beats` is the fixture's beat map. `forward` is one snap length after 20 s, and `back` is
    // one snap length before `forward`, which need not equal `time`.
    ASSERT_EQ(beats->AddSnapDuration(time, &forward), S_OK);
    ASSERT_EQ(beats->SubtractSnapDuration(forward, &back), S_OK);
    ASSERT_GT(forward, time);
    SetCursor(time);
    Press(VK_RIGHT);
    LONGLONG cursor = 0;
    // Both the view's edit cursor and the engine's play cursor are checked after each key.
    EXPECT_EQ(view->GetEditCursor().GetTime(), forward);
    ASSERT_EQ(play->GetCursorPosition(&cursor), S_OK);
    EXPECT_EQ(cursor, forward);
    Press(VK_LEFT);
    EXPECT_EQ(view->GetEditCursor().GetTime(), back);
    ASSERT_EQ(play->GetCursorPosition(&cursor), S_OK);
    EXPECT_EQ(cursor, back);
}

// On the musical axis a delete before the edit cursor moves the beat map under it: four seconds
// of the 126 BPM track go, and the 100 BPM track (where the cursor stands, at its clock time) comes
// earlier. Zoomed in four times by Ctrl+PgDn, the drawn line lies where the engine's own beat map
// puts that clock time, within a pixel.
TEST_F(CommandTest, TheEditCursorStaysAtItsClockTimeWhenADeleteMovesTheBeatMap)
{
    LONGLONG start = 0;
    LONGLONG end = 0;
    MixSpan(kClick100Row, &start, &end);
    // The middle of the 100 BPM track's span.
    const LONGLONG cursor = (start + end) / 2;
    // The musical axis at 100,000 microseconds per pixel, with the cursor time in view.
    Show(kMusicalTimeMode, 100000, cursor);
    SetCursor(cursor);
    CMusicTime before;
    // Recorded so the delete can be shown to have moved the beat map under the cursor.
    ASSERT_TRUE(SUCCEEDED(beats->TimeToMusicTime(cursor, &before)));
    SelectTrackWithRange(kClick126Row);
    // The selection calls leave the focus elsewhere, so it goes back to the view for Delete to
    // reach it.
    view->SetFocus();
    Press(VK_DELETE);
    Rebuild();
    CMusicTime after;
    ASSERT_TRUE(SUCCEEDED(beats->TimeToMusicTime(cursor, &after)));
    ASSERT_NE(before.GetTicks(), after.GetTicks()) << "the delete left the beat map as it was";
    // Each Ctrl+PgDn halves the scale: 100,000 becomes 50,000, then 25,000, 12,500 and 6,250.
    for (int zoom = 0; zoom < 4; ++zoom)
        Press(VK_NEXT, true);
    ASSERT_EQ(view->GetZoom().GetMicrosecondsPerPixel(), 6250u);
    // The paint lays out the cursor line's rectangle, which the checks below read.
    Paint(0, 0);
    const CCursorLinePane& line = view->GetEditCursor();
    ASSERT_EQ(line.GetTime(), cursor);
    const int x = XOf(cursor);
    ASSERT_FALSE(line.GetRect().IsRectEmpty()) << "the edit cursor left the view; its time is at x " << x;
    EXPECT_LE(std::abs(line.GetRect().left - x), 1) << "drawn at " << line.GetRect().left << ", its time at " << x;
    // The pixel at the line's vertical middle must be the line's own drawn colour.
    EXPECT_EQ(Pixel(line.GetRect().left, (line.GetRect().top + line.GetRect().bottom) / 2), line.GetDrawnColor());
}

// The pointer resting on a range's handle shows its tip; Delete takes the range and its handles:
// the tip goes at once and does not come back while the pointer stays where the handle was.
TEST_F(CommandTest, TheHandlesTipGoesWithTheDeletedRange)
{
    SelectTrackWithRange(kClick126Row);
    Paint(0, 0);
    const CRect handle = view->GetSelectionRange().GetHandle(0).GetRect();
    ASSERT_FALSE(handle.IsRectEmpty());
    POINT at{(handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2};
    ClientToScreen(view->GetSafeHwnd(), &at);
    HWND tip = view->GetToolTip().GetSafeHwnd();
    ASSERT_NE(tip, nullptr);
    // Reads the view's single tool into an 80-character buffer; TTM_GETTEXTW's wParam is the
    // buffer size in characters.
    const auto tipText = [&] {
        wchar_t text[80] = {};
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.hwnd = view->GetSafeHwnd();
        info.uId = CTimelineViewBase::kToolId;
        info.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&info));
        return std::wstring(text);
    };
    const auto hover = [&] {
        for (int i = 0; i < 3; ++i) {
            // Three moves alternating one pixel down and back, each pumped, then up to 1.5 s of
            // waiting for the tip to show.
            fixtures::SendMouse(0, at.x, at.y + (i % 2));
            PumpFor(40);
        }
        for (DWORD start = GetTickCount(); !IsWindowVisible(tip) && GetTickCount() - start < 1500;)
            PumpFor(20);
    };
    hover();
    ASSERT_TRUE(IsWindowVisible(tip)) << "no tip over the handle";
    ASSERT_EQ(tipText(), L"Selection Adjustment");
    Press(VK_DELETE);
    PumpFor(100);
    ASSERT_FALSE(view->HasTimeRange());
    EXPECT_FALSE(IsWindowVisible(tip)) << "the tip stayed after the range went";
    hover();
    // Passes when the tip is hidden, or when it is shown with some other text.
    EXPECT_FALSE(IsWindowVisible(tip) && tipText() == L"Selection Adjustment")
        << "the tip came back where the handle was";
}

TEST_F(CommandTest, EscapeDropsAnUncommittedEditOfTheView)
{
    CTrackBlock* block = Block(kClick126Row);
    // The time is taken from the block's edit copy, the track the marker goes into.
    const LONGLONG time = (StartOf(block->GetTrack()) + EndOf(block->GetTrack())) / 2;
    const int count = MarkerCount(kClick126Row, kVolumeMarker);
    // The marker is added to the view's copy only, with no commit.
    ASSERT_EQ(block->GetTrack()->AddMarker(time, kVolumeMarker), S_OK);
    Press(VK_ESCAPE);
    // Escape rebuilds the blocks, so the edited block pointer is no longer the row's block.
    EXPECT_NE(Block(kClick126Row), block) << "the edited block was kept";
    EXPECT_FALSE(HasMarkerAt(Block(kClick126Row)->GetTrack(), kVolumeMarker, time));
    // The engine never saw the marker, so its count is unchanged.
    EXPECT_EQ(MarkerCount(kClick126Row, kVolumeMarker), count);
}

// The dialog's original tempo as it showed, read from inside its modal loop, which it then leaves.
std::wstring g_shownTempo;

void CALLBACK CancelTrackProperties(HWND, UINT, UINT_PTR id, DWORD)
{
    // Runs from the timer inside the dialog's modal loop. The timer is killed on the first call
    // that finds a dialog, so it acts once; with no dialog yet, it fires again 50 ms later.
    for (HWND dialog : ThreadDialogs()) {
        KillTimer(nullptr, id);
        g_shownTempo = ItemText(dialog, IDC_TRACK_ORIGINAL_BPM);
        Click(dialog, IDCANCEL);
        return;
    }
}

TEST_F(CommandTest, CtrlEShowsTheFirstSelectedTracksProperties)
{
    Select(Block(kClick126Row));
    Select(Block(kClick100Row), kSelectCtrl);
    ASSERT_TRUE(IsEnabled(ID_ITEM_PROPERTIES));
    g_shownTempo.clear();
    // A thread timer with no window, serviced by the modal loop that Ctrl+E starts.
    SetTimer(nullptr, 0, 50, &CancelTrackProperties);
    Press('E', true);
    // Only the first selected track's properties are shown, and its tempo reads "126.0".
    EXPECT_EQ(g_shownTempo, L"126.0") << "no Track Properties of the 126 BPM track showed";
}

// Set to refuse its link, the test effect cannot be loaded into a clip over the range: the user is
// told, nothing is added and the range is dropped.
TEST_F(CommandTest, AnEffectClipThatCannotBeLoadedOverTheRangeIsSaidAndNothingIsAdded)
{
    // The test effect reads this variable when loaded. It is cleared as soon as the command
    // returns, so later loads behave normally.
    SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, std::to_wstring(kTestEffectRefuseLink).c_str());
    SelectTrackWithRange(kClick126Row);
    const int before = RangeCount(EngineTrack(kClick126Row).get());
    // Cleared so that only this command's message boxes are compared below.
    TheDialogTestApp().prompts.clear();
    DialogScript script({ChooseTestEffect()});
    view->SendMessage(WM_COMMAND, ID_TIMELINE_ADD_EFFECT_CLIP, 0);
    SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, nullptr);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_EQ(TheDialogTestApp().prompts,
              std::vector<std::wstring>{L"Carrowfold was unable to load the specified plug-in"});
    EXPECT_EQ(RangeCount(EngineTrack(kClick126Row).get()), before);
    EXPECT_FALSE(view->HasTimeRange());
}

// Properties of an effect of the strip: its plug-in's own page, inside the properties dialog.
TEST_F(CommandTest, CtrlEOnAnEffectOfTheStripShowsItsPage)
{
    ComPtr<IEfxManager> chain;
    ASSERT_EQ(s_engine->QueryInterface(IID_IEfxManager, chain.put_void()), S_OK);
    const int testEffect = TestEffectIndex(*chain.get());
    ASSERT_GE(testEffect, 0) << "the test effect is not registered";
    ASSERT_EQ(chain->AddChainPlugIn(testEffect), S_OK);
    view->SetShowEffects(true);
    // Rebuilt so the effects strip has a child for the added effect.
    view->RebuildTracks(false);
    ASSERT_EQ(view->GetEffectsStrip().GetChildCount(), 1);
    Select(view->GetEffectsStrip().GetChild(0));
    ASSERT_TRUE(IsEnabled(ID_ITEM_PROPERTIES));
    const bool pageShown = TestEffectPageShownBy([&] { Press('E', true); });
    // Undone before the EXPECT, so the chain is left empty even when the page did not show.
    view->SetShowEffects(false);
    LONG id = 0;
    UniqueBstr name;
    if (chain->GetChainPlugIn(0, name.put(), &id) == S_OK)
        chain->RemoveChainPlugIn(id);
    EXPECT_TRUE(pageShown) << "the test effect's page did not show";
}

// Properties of an effect clip: the page of the clip's plug-in, from the block's copy of its track.
TEST_F(CommandTest, CtrlEOnAnEffectClipShowsItsPlugInsPage)
{
    const LONG clipId = AddEffectClipOverRange(kClick126Row);
    ASSERT_GE(clipId, 0);
    // `pane` lives on the stack, so the selection is cleared below before it leaves scope.
    EffectClipPane pane(Block(kClick126Row)->GetTrack(), clipId);
    Select(&pane);
    ASSERT_TRUE(IsEnabled(ID_ITEM_PROPERTIES));
    const bool pageShown = TestEffectPageShownBy([&] { Press('E', true); });
    view->GetSelection().Clear(view->GetTrackList(), &view->GetEffectsStrip());
    EXPECT_TRUE(pageShown) << "the test effect's page did not show for the clip";
}

}  // namespace
}  // namespace commandtest
