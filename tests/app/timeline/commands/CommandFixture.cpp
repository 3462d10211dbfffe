/*
 * The command tests' fixture: it sets up the segment tests' view with the program's accelerators
 * and the focus, drives it by real input through a message loop shaped like the program's own, and
 * reads results back from fresh engine copies of the mix's tracks. Press, Type and OpenMenu each
 * end by pumping messages, so the command has been handled before a test reads anything. An edit
 * made to a block's track copy reaches the engine only through CommitEdit, which also rebuilds the
 * view. AddVolumeMarker and AddEffectClipOverRange build on that commit-and-rebuild step to find
 * what they just added.
 */
#include "tests/app/timeline/commands/CommandFixture.h"
#include "tests/app/timeline/commands/CommandReads.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/resource.h"
#include "app/timeline/range/SelectionRangePane.h"
#include "classlib/core/WinApp.h"
#include "classlib/ui/CmdUI.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/ITrackLayer.h"
#include "interfaces/ITrackMarker.h"
#include "interfaces/ITrackRange.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/support/DragInput.h"

#include <cstdlib>

namespace commandtest {

namespace {

// Records what the view's update handler decided.
struct StateCmdUI : CCmdUI {
    // Starts TRUE, so a command whose update handler never calls Enable reads as enabled.
    BOOL enabled = TRUE;
    int checked = 0;
    void Enable(BOOL on) override
    {
        enabled = on;
        // Set so that code checking whether a handler touched the enable state sees that one did.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check; }
};

// Routes CN_UPDATE_COMMAND_UI through the view's command map, so the answer is the one a menu or
// accelerator would get. A view with no handler for `id` leaves the defaults: enabled and
// unchecked.
StateCmdUI UpdateState(CView& view, UINT id)
{
    StateCmdUI state;
    state.m_nID = id;
    view.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    return state;
}

}  // namespace

void CommandTest::SetUp()
{
    // Its message boxes are recorded and answered, not shown.
    TheDialogTestApp();
    // SegmentTest::SetUp builds the frame, view and mix that everything below uses. After a fatal
    // failure there, nothing else is set up.
    SegmentTest::SetUp();
    if (HasFatalFailure())
        return;
    // This is the table PumpFor translates key messages through. Without it, the frame's Ctrl
    // shortcuts would never become commands.
    accelerators = LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(accelerators, nullptr);
    // The clock axis at 50,000 microseconds per pixel, at time 0.
    Show(kClockTimeMode, 50000, 0);
    // As a click on it makes it: the frame's commands go to the view first.
    frame->SetActiveView(view);
    // Real input goes to the foreground window's focus, so the frame must be in front and the view
    // focused before any Press or Type. The 50 ms pump lets the activation and focus messages
    // arrive.
    SetForegroundWindow(frame->GetSafeHwnd());
    view->SetFocus();
    PumpFor(50);
}

void CommandTest::TearDown()
{
    if (accelerators)
        DestroyAcceleratorTable(accelerators);
    // Reset, so a later TearDown finds nothing left to destroy.
    accelerators = nullptr;
    SegmentTest::TearDown();
}

ComPtr<ITrackEditItem> CommandTest::EngineTrack(int index)
{
    ComPtr<ITrackEditItem> track;
    // `index` is a mix position. The copy is taken anew on each call, so it shows every commit
    // made so far.
    EXPECT_EQ(mix->GetTrackCopy(index, track.put()), S_OK) << "track " << index;
    return track;
}

int CommandTest::MarkerCount(int index, DWORD mask)
{
    const ComPtr<ITrackEditItem> track = EngineTrack(index);
    int count = 0;
    // `count` is both the index asked for and the result. The walk stops at the first failure or
    // empty answer, and a null track gives 0.
    for (ComPtr<ITrackMarker> marker; track && SUCCEEDED(track->GetMarker(count, mask, marker.put())) && marker;)
        ++count;
    return count;
}

LONGLONG CommandTest::FirstMarkerTime(int index, DWORD mask)
{
    const ComPtr<ITrackEditItem> track = EngineTrack(index);
    ComPtr<ITrackMarker> marker;
    LONGLONG position = 0;
    LONGLONG mixTime = -1;
    // Only the first marker within the mask is read. Its track-relative position is turned into
    // mix time, and any failing step leaves -1.
    if (track && SUCCEEDED(track->GetMarker(0, mask, marker.put())) && marker &&
        SUCCEEDED(marker->GetPosition(&position)))
        track->TrackTimeToMixTime(position, &mixTime);
    return mixTime;
}

int CommandTest::SegmentCount(int index)
{
    const ComPtr<ITrackEditItem> track = EngineTrack(index);
    ComPtr<ITrackLayer> layer;
    int count = 0;
    // Only layer 0 is read, with range mask 3. A track that has no layer 0 counts 0.
    if (track && SUCCEEDED(track->GetLayer(0, layer.put())))
        for (ComPtr<ITrackRange> range; SUCCEEDED(layer->GetRange(count, 3, range.put())) && range;)
            ++count;
    return count;
}

POINT CommandTest::FindContextPoint(const RECT& area,
                                    const std::function<bool(CTimelinePane* menu, CTimelinePane* under)>& wanted)
{
    // Samples every second row and column, row by row from the top. The first match is therefore
    // the topmost, then leftmost, sampled point.
    for (int y = area.top; y < area.bottom; y += 2)
        for (int x = area.left; x < area.right; x += 2)
            if (CTimelinePane* pane = view->FindContextPane(x, y); pane && wanted(pane, view->HitTestPane(x, y)))
                return POINT{x, y};
    return POINT{-1, -1};
}

std::vector<MenuItem> CommandTest::OpenMenu(POINT client, WORD key)
{
    POINT screen = client;
    // The mouse input is given in screen coordinates.
    ClientToScreen(view->GetSafeHwnd(), &screen);
    return timelinetest::CaptureMenu(
        [&] {
            // A plain move comes first, pumped for 30 ms, so the view has the pointer there before
            // the right button goes down.
            fixtures::SendMouse(0, screen.x, screen.y);
            PumpFor(30);
            fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, screen.x, screen.y);
            fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, screen.x, screen.y);
            // Gives the menu 400 ms to open before CaptureMenu's second callable presses `key`
            // into it.
            PumpFor(400);
        },
        [key] { PressKey(key); });
}

void CommandTest::Press(WORD key, bool ctrl)
{
    // Ctrl chords go through PressCtrlKey with the frame's window; plain keys go wherever the
    // focus is.
    if (ctrl)
        PressCtrlKey(frame->GetSafeHwnd(), key);
    else
        PressKey(key);
    // Pumps for 200 ms so the key, and any command it sets off, is handled before the caller reads
    // state.
    PumpFor(200);
}

void CommandTest::Type(const std::wstring& text)
{
    TypeText(text);
    PumpFor(100);
}

void CommandTest::PumpFor(DWORD ms)
{
    // The unsigned subtraction in the loop's test stays right across a GetTickCount wrap. The
    // do-while makes at least one pass even when `ms` is 0.
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // As the program's loop: the windows from the message's up to the frame first (an
            // in-place editor takes its keys there), then the frame's keys.
            if (CWnd::WalkPreTranslateTree(frame->GetSafeHwnd(), &msg))
                continue;
            // Accelerators see only key messages, and only those no window's PreTranslateMessage
            // consumed. A translated key becomes a WM_COMMAND to the frame.
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST &&
                TranslateAcceleratorW(frame->GetSafeHwnd(), accelerators, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The 5 ms sleep keeps the loop from spinning while timers and input still arrive.
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

bool CommandTest::IsEnabled(UINT id)
{
    // Any nonzero BOOL counts as enabled.
    return UpdateState(*view, id).enabled != FALSE;
}

bool CommandTest::IsTicked(UINT id)
{
    // Any nonzero check state counts as ticked, including the indeterminate state 2.
    return UpdateState(*view, id).checked != 0;
}

void CommandTest::SetCursor(LONGLONG time)
{
    ComPtr<IPlayManager> play;
    // ASSERT here returns from SetCursor only, and the calling test carries on.
    ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManager, play.put_void()), S_OK);
    ASSERT_EQ(play->SetCursorPosition(time, FALSE), S_OK);
    // Hands the view the engine's update at once, so the view's edit cursor stands at `time`
    // before the next key.
    view->OnEngineUpdate(11, 0);
}

void CommandTest::Select(CTimelinePane* pane, UINT keyFlags)
{
    ASSERT_NE(pane, nullptr);
    // The same call a click makes. It is given the track list and the effects strip, so a
    // selection can hold panes from either.
    view->GetSelection().Select(pane, keyFlags, view->GetTrackList(), &view->GetEffectsStrip());
}

void CommandTest::CommitEdit(CTrackBlock* block)
{
    LONG editId = -1;
    // The block's track is the view's edit copy, and this id names that copy to the engine.
    ASSERT_EQ(block->GetTrack()->GetEditCopyId(&editId), S_OK);
    CItemDataSource ids(kEditTrackIdsFormat);
    ids.Add(static_cast<DWORD>(editId));
    // After the commit the view still shows the old copies, so it is rebuilt. Blocks are then
    // looked up again with Block(index), as AddVolumeMarker does.
    ASSERT_TRUE(SUCCEEDED(mix->CommitTrackEdits(&ids, TRUE)));
    Rebuild();
}

CTimelinePane* CommandTest::AddVolumeMarker(int index, LONGLONG time)
{
    CTrackBlock* block = Block(index);
    // 0x8000 is kVolumeMarker. A missing block or a refused marker gives nullptr, and nothing is
    // committed.
    if (!block || FAILED(block->GetTrack()->AddMarker(time, 0x8000)))
        return nullptr;
    CommitEdit(block);
    const ComPtr<ITrackEditItem> track = EngineTrack(index);
    ComPtr<ITrackMarker> marker;
    // Searches the engine's fresh copy for a volume marker within 1,000 microseconds of `time`.
    // For a request at 30,000,000, a marker at 30,000,800 matches and one at 30,001,200 does not.
    // The matching marker's id is then looked up among the rebuilt block's panes.
    for (int n = 0; track && SUCCEEDED(track->GetMarker(n, 0x8000, marker.put())) && marker; ++n) {
        LONGLONG position = 0;
        LONGLONG mixTime = 0;
        LONG id = -1;
        CTimelinePane* pane = nullptr;
        if (SUCCEEDED(marker->GetPosition(&position)) && SUCCEEDED(track->TrackTimeToMixTime(position, &mixTime)) &&
            std::llabs(mixTime - time) <= 1000 && SUCCEEDED(marker->GetId(&id)) && Block(index)->FindObject(id, &pane))
            return pane;
    }
    return nullptr;
}

void CommandTest::SelectTrackWithRange(int index)
{
    LONGLONG start = 0;
    LONGLONG end = 0;
    // Only the start is used. It is the track's start in mix time.
    MixSpan(index, &start, &end);
    Select(Block(index));
    CSelectionRangePane& range = view->GetSelectionRange();
    // Four to eight seconds after the track's start: a start at 10,000,000 gives 14,000,000 to
    // 18,000,000.
    range.SetRange(start + 4000000, start + 8000000);
    range.SetActive(true);
}

LONG CommandTest::AddEffectClipOverRange(int index)
{
    SelectTrackWithRange(index);
    {
        DialogScript script({ChooseTestEffect()});
        // SendMessage returns only after the command, modal dialog included, has finished. The
        // script answers the dialog in the meantime and is checked before its block ends.
        view->SendMessage(WM_COMMAND, ID_TIMELINE_ADD_EFFECT_CLIP, 0);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
    }
    Rebuild();
    // The clip is appended after the track's segments.
    const ComPtr<ITrackEditItem> track = EngineTrack(index);
    ComPtr<ITrackRange> clip;
    LONG clipId = -1;
    // The mask 0xFFFFFFFF takes every range type. With no ranges, index -1 fails and the result
    // stays -1.
    if (track && SUCCEEDED(track->GetRange(RangeCount(track.get()) - 1, 0xFFFFFFFF, clip.put())) && clip)
        clip->GetId(&clipId);
    return clipId;
}

void CommandTest::Undo()
{
    // The view is rebuilt after the undo so it shows the mix as the engine now has it.
    ASSERT_EQ(mix->Undo(), S_OK);
    Rebuild();
}

}  // namespace commandtest
