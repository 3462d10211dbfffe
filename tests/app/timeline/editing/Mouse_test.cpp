// The view's mouse driven by SendInput over the real engine: a 6-pixel move is a click that moves
// the edit cursor, 7 starts a drag or a sweep; sweeps from right to left; Ctrl-click toggles a
// selection and a click on another kind empties it; a range handle dragged past the other swaps
// the ends; a caption drag is one undo step; a drag released outside the view is committed, one
// cancelled by Escape or a lost capture is not; the header's slider and buttons by real input; a
// caption carried past the file's start shows the track's times and its stretch without music.
#include "app/timeline/header/BitmapButtonPane.h"
#include "app/timeline/header/SkinSlider.h"
#include "app/timeline/header/TrackHeader.h"
#include "app/timeline/segment/SegmentColors.h"
#include "app/timeline/tempo/TempoPoint.h"
#include "tests/app/timeline/header/HeaderText.h"
#include "tests/app/timeline/editing/MouseFixture.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace timelinetest {
namespace {

// A move of 6 pixels is a click: the edit cursor goes to the release's time and nothing is
// dragged; 7 pixels sweep a range on the body and move the segment by its caption.
TEST_F(MouseTest, ClickOrDragAtTheThreshold)
{
    const int undosBefore = Undos();
    struct Case {
        const char* name;
        bool caption;
        int dx;
        bool click;
    };
    const Case cases[] = {
        {"body, 6 pixels", false, 6, true},
        {"body, 7 pixels", false, 7, false},
        {"body, right to left", false, -100, false},
        {"caption, 6 pixels", true, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown->DropTimeRange();
        const LONGLONG startBefore = FirstTrackStart();
        ASSERT_NE(segment, nullptr);
        const POINT at = c.caption ? CaptionPoint() : BodyPoint(0);
        play->SetCursorPosition(0, FALSE);
        PressMoveRelease(at.x, at.y, c.dx);
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(shown->GetSafeHwnd(), &cursor);
        ASSERT_EQ(cursor.x, at.x + c.dx) << "the input's pixels";
        PumpMessages();
        if (c.click) {
            EXPECT_EQ(Cursor(), TimeAt(at.x + c.dx));
            EXPECT_FALSE(shown->HasTimeRange());
            EXPECT_EQ(FirstTrackStart(), startBefore);
            EXPECT_EQ(Undos(), undosBefore) << "a click makes no undo step";
        } else if (!c.caption) {
            ASSERT_TRUE(shown->HasTimeRange());
            const CSelectionRangePane& range = shown->GetSelectionRange();
            EXPECT_EQ(range.GetStart(), TimeAt(std::min(at.x, at.x + c.dx)));
            EXPECT_EQ(range.GetEnd(), TimeAt(std::max(at.x, at.x + c.dx)));
            EXPECT_EQ(Cursor(), 0) << "a sweep leaves the edit cursor";
        }
    }
}

// A caption moved by 7 pixels is a drag: the engine's segment changes, one undo step takes it back
// and redo makes it again.
TEST_F(MouseTest, CaptionDragIsOneUndoStep)
{
    const int undosBefore = Undos();
    const LONGLONG startBefore = FirstTrackStart();
    const POINT at = CaptionPoint();
    PressMoveRelease(at.x, at.y, 7);
    PumpMessages();
    EXPECT_EQ(Undos(), undosBefore + 1) << "one undo step";
    const LONGLONG moved = FirstTrackStart();
    EXPECT_NE(moved, startBefore);
    ASSERT_EQ(mix->Undo(), S_OK);
    EXPECT_EQ(FirstTrackStart(), startBefore);
    ASSERT_EQ(mix->Redo(), S_OK);
    EXPECT_EQ(FirstTrackStart(), moved);
}

// Ctrl-click on a selected segment removes it; a click on a tempo point (another kind) empties the
// segment selection.
TEST_F(MouseTest, CtrlClickTogglesAndAnotherKindEmpties)
{
    const POINT body = BodyPoint(0);
    CTimelineSelection& selection = shown->GetSelection();
    const auto click = [&](POINT at, bool ctrl) {
        INPUT key{};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = VK_CONTROL;
        if (ctrl)
            SendInput(1, &key, sizeof(key));
        PressMoveRelease(at.x, at.y, 0);
        key.ki.dwFlags = KEYEVENTF_KEYUP;
        if (ctrl)
            SendInput(1, &key, sizeof(key));
        fixtures::PumpMessagesFor(60);
    };
    click(body, false);
    EXPECT_EQ(selection.GetKind(), kSelectSegment);
    EXPECT_EQ(selection.GetEntryCount(), 1);
    click(body, true);
    EXPECT_EQ(selection.GetEntryCount(), 0) << "Ctrl-click took it out";
    click(body, false);
    ASSERT_EQ(selection.GetEntryCount(), 1);
    Paint();
    CTempoPoint* point = shown->GetTempoGraph().GetPoint(0);
    const CRect& rect = point->GetRect();
    ASSERT_FALSE(rect.IsRectEmpty());
    click(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, false);
    EXPECT_EQ(selection.GetKind(), kSelectTempoPoint);
    EXPECT_EQ(selection.GetEntryCount(), 1);
    EXPECT_FALSE(segment->IsSelected());
}

// A press that reaches the view after the rows were built anew and before they were painted (the
// panes are laid out by the paint) still finds the segment under it, as the press after a paint does.
TEST_F(MouseTest, APressBeforeTheRebuiltRowsArePaintedFindsTheSegment)
{
    const POINT body = BodyPoint(0);
    CTimelineSelection& selection = shown->GetSelection();
    ASSERT_EQ(selection.GetEntryCount(), 0);
    shown->RebuildTracks(true);
    // Straight to the view, so that no paint runs between the rebuild and the press.
    shown->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(body.x, body.y));
    shown->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(body.x, body.y));
    EXPECT_EQ(selection.GetKind(), kSelectSegment);
    EXPECT_EQ(selection.GetEntryCount(), 1);
}

// A handle dragged past the other end swaps the ends; in musical mode with snapping a right-to-left
// sweep lies on the snap grid.
TEST_F(MouseTest, RangeHandlesAndSnappedSweep)
{
    const POINT body = BodyPoint(0);
    PressMoveRelease(body.x, body.y, 200);
    ASSERT_TRUE(shown->HasTimeRange());
    Paint();
    CSelectionRangePane& range = shown->GetSelectionRange();
    const LONGLONG end = range.GetEnd();
    PressMoveRelease(body.x, body.y, 300);
    ASSERT_TRUE(shown->HasTimeRange());
    EXPECT_EQ(range.GetStart(), end);
    EXPECT_EQ(range.GetEnd(), TimeAt(body.x + 300));

    frame.mode = kMusicalTimeMode;
    ASSERT_EQ(beats->SetSnapPositionType(10), S_OK);
    ASSERT_EQ(beats->SetSnapDurationType(10), S_OK);
    ASSERT_EQ(beats->SetSnapEnabled(TRUE), S_OK);
    shown->RebuildTracks(true);
    Paint();
    ASSERT_TRUE(shown->GetTrackList().GetAt(0, &block));
    CTrackSegmentBase* first = nullptr;
    ASSERT_TRUE(block->GetSegment(0, &first));
    segment = dynamic_cast<CSegmentPane*>(first);
    const POINT from = BodyPoint(233);
    PressMoveRelease(from.x, from.y, -171);
    ASSERT_TRUE(shown->HasTimeRange());
    EXPECT_LT(range.GetStart(), range.GetEnd());
    for (const LONGLONG time : {range.GetStart(), range.GetEnd()}) {
        CMusicTime music;
        ASSERT_EQ(beats->TimeToMusicTime(time, &music), S_OK);
        const LONGLONG off = music.GetTicks() % CMusicTime::kTicksPerBeat;
        EXPECT_TRUE(off <= 2 || off >= CMusicTime::kTicksPerBeat - 2) << music.GetTicks();
    }
}

// The button let go outside the view: the view holds the mouse from the press, so the release ends
// the drag as one inside does, committed as the drag showed it, one undo step; the pointer coming
// back over the view moves nothing.
TEST_F(MouseTest, DragReleasedOutsideIsCommitted)
{
    const int undosBefore = Undos();
    const LONGLONG startBefore = FirstTrackStart();
    const int captionBefore = segment->GetCaptionRect().left;
    const POINT at = CaptionPoint();
    Input(0, at.x, at.y);
    Press(at.x, at.y);
    Input(0, at.x + 20, at.y);
    Input(0, at.x + 40, at.y);
    Paint();
    EXPECT_NEAR(segment->GetCaptionRect().left - captionBefore, 40, 1) << "the drag shows";
    const LONGLONG contentBefore = ContentTime(segment);
    Input(0, at.x + 40, 500);
    const LONGLONG dragged = ContentTime(segment);
    EXPECT_NEAR(dragged - contentBefore, 40 * (TimeAt(1) - TimeAt(0)), 10) << "the drag shows";
    Input(MOUSEEVENTF_LEFTUP, at.x + 40, 500);
    WaitForRelease();
    Input(0, at.x, at.y);
    PumpMessages();
    EXPECT_NE(FirstTrackStart(), startBefore);
    EXPECT_NEAR(ContentTime(segment), dragged, 10) << "committed where the drag showed it";
    EXPECT_EQ(Undos(), undosBefore + 1);
}

// Escape, or another window taking the mouse, during a drag cancels it: the row is built again from
// the engine, the moves still made with the button held and the release change nothing; a sweep's
// range is dropped.
TEST_F(MouseTest, EscapeOrALostCaptureCancelsADrag)
{
    const auto takeCapture = [] {
        const HWND other = fixtures::CreatePressWindow(1100, 900);
        ::SetCapture(other);
        fixtures::PumpMessagesFor(60);
        ::ReleaseCapture();
        ::DestroyWindow(other);
    };
    struct Case {
        const char* name;
        bool caption;
        std::function<void()> cancel;
    };
    const Case cases[] = {
        {"caption, Escape", true, [] { fixtures::PressEscape(); }},
        {"caption, capture taken", true, takeCapture},
        {"sweep, Escape", false, [] { fixtures::PressEscape(); }},
        {"sweep, capture taken", false, takeCapture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown->DropTimeRange();
        const int undosBefore = Undos();
        const LONGLONG startBefore = FirstTrackStart();
        const POINT at = c.caption ? CaptionPoint() : BodyPoint(0);
        Input(0, at.x, at.y);
        Press(at.x, at.y);
        Input(0, at.x + 20, at.y);
        Input(0, at.x + 40, at.y);
        if (c.caption) {
            LONGLONG dragged = -1;
            ASSERT_EQ(segment->GetRange()->GetStart(&dragged), S_OK);
            EXPECT_NE(dragged, startBefore) << "the drag shows";
        } else {
            EXPECT_TRUE(shown->HasTimeRange()) << "the sweep shows";
        }
        c.cancel();
        fixtures::PumpMessagesFor(60);
        Input(0, at.x + 60, at.y);
        Input(MOUSEEVENTF_LEFTUP, at.x + 60, at.y);
        WaitForRelease();
        PumpMessages();
        EXPECT_FALSE(shown->HasTimeRange());
        EXPECT_EQ(FirstTrackStart(), startBefore);
        EXPECT_EQ(Undos(), undosBefore);
    }
}

// The first pane of type T that the view's hit test finds in the header column of row `index`.
template <class T>
T* FindInHeader(CTimelineView& view, CTrackBlock& row, int* x, int* y)
{
    for (*y = row.GetRect().top; *y < row.GetRect().bottom; *y += 1)
        for (*x = 2; *x < 98; *x += 2)
            if (T* pane = dynamic_cast<T*>(view.HitTestPane(*x, *y)))
                return pane;
    return nullptr;
}

// The header's volume thumb dragged by real input: one undo step with the track's new volume. A
// play button sends its command only for a press and a release both over it: pressed on it and let
// go over the body, pressed on the body and let go over it, or pressed on it and let go outside the
// view before a press on the body is let go over it, nothing plays.
TEST_F(MouseTest, HeaderSliderAndButtonByRealInput)
{
    int x = 0;
    int y = 0;
    ASSERT_NE(FindInHeader<CSliderThumb>(*shown, *block, &x, &y), nullptr);
    const int undosBefore = Undos();
    const auto volume = [&] {
        ComPtr<ITrackEditItem> track;
        LONG level = 0;
        if (SUCCEEDED(mix->GetVisibleTrack(0, track.put())) && track)
            track->GetVolumeOffset(&level);
        return level;
    };
    const LONG before = volume();
    PressMoveRelease(x + 1, y, -30);
    EXPECT_NE(volume(), before);
    EXPECT_EQ(Undos(), undosBefore + 1) << "the slider's drag is one undo step";
    ASSERT_EQ(mix->Undo(), S_OK);
    EXPECT_EQ(volume(), before);

    struct Case {
        const char* name;
        bool outsideFirst;  // first pressed on the button and let go below the view
        bool pressOnButton;
        bool releaseOnButton;
    };
    const Case cases[] = {
        {"pressed and let go on the button", false, true, true},
        {"pressed on the button, let go over the body", false, true, false},
        {"pressed on the body, let go over the button", false, false, true},
        {"let go outside, then pressed on the body and let go over the button", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The undo rebuilt the rows: the panes are found again.
        FirstTrackStart();
        ASSERT_NE(segment, nullptr);
        CBitmapButtonPane* button = FindInHeader<CBitmapButtonPane>(*shown, *block, &x, &y);
        ASSERT_NE(button, nullptr);
        const int bodyX = BodyPoint(0).x;
        play->Stop();
        ASSERT_NE(play->IsPlaying(), S_OK);
        if (c.outsideFirst) {
            RECT client{};
            shown->GetClientRect(&client);
            Input(0, x + 3, y + 3);
            Press(x + 3, y + 3);
            Input(0, x + 3, client.bottom + 100);
            Input(MOUSEEVENTF_LEFTUP, x + 3, client.bottom + 100);
            WaitForRelease();
        }
        const int from = c.pressOnButton ? x + 3 : bodyX;
        const int to = c.releaseOnButton ? x + 3 : bodyX;
        PressMoveRelease(from, y + 3, to - from);
        const bool plays = c.pressOnButton && c.releaseOnButton;
        if (plays) {
            EXPECT_TRUE(PumpUntil([&] { return play->IsPlaying() == S_OK; })) << "button " << button->GetCommandId();
        }
        fixtures::PumpMessagesFor(100);
        EXPECT_EQ(play->IsPlaying() == S_OK, plays) << "button " << button->GetCommandId();
        play->Stop();
    }
}

// The second click track's caption carried 100 pixels right: its music now begins later than the
// track's intro, and the file has nothing before its start. With the button still down the header
// already reads the times the commit gives the track (before: the times from before the drag),
// and once let go the stretch between the track's start and its music is not drawn as the
// segment's body (before: body and a flat waveform, read as a quiet passage), as the gap was not
// while the drag showed it.
TEST_F(MouseTest, CaptionCarriedPastTheFilesStartShowsItsTimesAndTheStretchWithoutMusic)
{
    constexpr int kRow = 2;
    RowStart(kRow);
    ASSERT_NE(segment, nullptr);
    const COLORREF body =
        SegmentColor(block->IsBeatMixed() ? SegmentColorRole::BeatBody : SegmentColorRole::StandardBody);
    const auto header = [&] {
        const CRect& row = block->GetRect();
        return dynamic_cast<CTrackHeader*>(shown->HitTestPane(50, row.bottom - 2));
    };
    // The label and, right of it on its line, the time, found whole in the window as it is.
    const auto shows = [&](const wchar_t* label, LONGLONG time) {
        CTrackHeader* pane = header();
        if (!pane)
            return false;
        const CRect rect = pane->GetRect();
        const std::optional<HeaderLine> line = FindHeaderLine(*shown, rect, rect.top, label, HeaderTimeText(time));
        return line && line->time;
    };
    // Pixels of the body's colour in column x of the segment's body.
    const auto bodyPixels = [&](int x) {
        HDC window = GetDC(shown->GetSafeHwnd());
        int count = 0;
        for (int y = segment->GetCaptionRect().bottom; y < segment->GetRect().bottom - 1; ++y)
            count += GetPixel(window, x, y) == body ? 1 : 0;
        ReleaseDC(shown->GetSafeHwnd(), window);
        return count;
    };

    LONGLONG source = 0;
    ASSERT_EQ(segment->GetRange()->GetTime(1, &source), S_OK);
    ASSERT_EQ(source, 0) << "the segment plays its file from the start";
    LONGLONG startBefore = 0;
    LONGLONG endBefore = 0;
    ASSERT_TRUE(segment->ReadMixSpan(&startBefore, &endBefore));
    ASSERT_TRUE(shows(L"End", block->GetEndTime())) << "the row shows its times";

    const POINT at = CaptionPoint();
    Input(0, at.x, at.y);
    Press(at.x, at.y);
    Input(0, at.x + 50, at.y);
    Input(0, at.x + 100, at.y);
    Paint();
    LONGLONG draggedStart = 0;
    LONGLONG draggedEnd = 0;
    ASSERT_TRUE(segment->ReadMixSpan(&draggedStart, &draggedEnd));
    ASSERT_GT(draggedStart - startBefore, 2000000) << "the music later by more than a second or two";
    // The track still begins at its intro, which did not move; it ends with the music.
    EXPECT_TRUE(shows(L"Start", startBefore)) << "while dragged";
    EXPECT_TRUE(shows(L"End", draggedEnd)) << "while dragged";
    int gapX = 0;
    ASSERT_EQ(block->MixTimeToX(&gapX, (startBefore + draggedStart) / 2), S_OK);
    EXPECT_EQ(bodyPixels(gapX), 0) << "the drag leaves the gap empty";
    Input(MOUSEEVENTF_LEFTUP, at.x + 100, at.y);
    WaitForRelease();
    PumpMessages();

    RowStart(kRow);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(block->GetStartTime() / 1000000, startBefore / 1000000) << "the commit's start as the drag showed it";
    EXPECT_EQ(block->GetEndTime() / 1000000, draggedEnd / 1000000) << "the commit's end as the drag showed it";
    EXPECT_TRUE(shows(L"Start", block->GetStartTime()));
    EXPECT_TRUE(shows(L"End", block->GetEndTime()));
    ASSERT_EQ(segment->GetRange()->GetTime(1, &source), S_OK);
    ASSERT_LT(source, 0) << "the commit extends the track back over its intro, where the file has nothing";
    LONGLONG start = 0;
    LONGLONG end = 0;
    ASSERT_TRUE(segment->ReadMixSpan(&start, &end));
    EXPECT_NEAR(start - source, draggedStart, 10) << "the music stays where the drag put it";
    EXPECT_EQ(bodyPixels(gapX), 0) << "the stretch without music is not drawn as the body";
    int musicX = 0;
    ASSERT_EQ(block->MixTimeToX(&musicX, start - source), S_OK);
    EXPECT_GT(bodyPixels(musicX + 20), 0) << "the music is";
}

}  // namespace
}  // namespace timelinetest
