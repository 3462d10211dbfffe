// The view's mouse driven by SendInput over the real engine: a 6-pixel move is a click that moves
// the edit cursor, 7 starts a drag or a sweep; sweeps from right to left; Ctrl-click toggles a
// selection and a click on another kind empties it; a range handle dragged past the other swaps
// the ends; a caption drag is one undo step; a drag released outside the view is cancelled; the
// header's slider and buttons by real input.
#include "app/timeline/header/BitmapButtonPane.h"
#include "app/timeline/header/SkinSlider.h"
#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/tempo/TempoPoint.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/timeline/editing/EditingFixture.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace timelinetest {
namespace {

class MouseTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManager, play.put_void()), S_OK);
        beats->GetSnapDurationType(&savedDuration);
        beats->GetSnapPositionType(&savedPosition);
        savedSnap = beats->IsSnapEnabled() == S_OK;
        beats->SetSnapEnabled(FALSE);
        for (int i = 0; i < 3; ++i)
            shown->ZoomIn();
        Paint();
        ASSERT_TRUE(shown->GetTrackList().GetAt(0, &block));
        CTrackSegmentBase* first = nullptr;
        ASSERT_TRUE(block->GetSegment(0, &first));
        segment = dynamic_cast<CSegmentPane*>(first);
        ASSERT_NE(segment, nullptr);
        ASSERT_FALSE(segment->GetCaptionRect().IsRectEmpty());
    }
    void TearDown() override
    {
        if (beats) {
            beats->SetSnapDurationType(savedDuration);
            beats->SetSnapPositionType(savedPosition);
            beats->SetSnapEnabled(savedSnap);
        }
        EditingTest::TearDown();
    }

    // Real input at a client point of the view, handled before it returns.
    void Input(DWORD flags, int x, int y)
    {
        const POINT at = Screen(x, y);
        fixtures::SendMouse(flags, at.x, at.y);
        fixtures::PumpMessagesFor(60);
    }
    // Press at (x, y), move by dx in steps, release. A press follows the last one only after the
    // double-click time, so that it is a press of its own, as a person's is.
    void PressMoveRelease(int x, int y, int dx)
    {
        Input(0, x, y);
        while (GetTickCount() - lastPress <= GetDoubleClickTime())
            fixtures::PumpMessagesFor(20);
        lastPress = GetTickCount();
        Input(MOUSEEVENTF_LEFTDOWN, x, y);
        Input(0, x + dx / 2, y);
        Input(0, x + dx, y);
        Input(MOUSEEVENTF_LEFTUP, x + dx, y);
        // The release has reached this thread (its key state follows the messages it takes).
        PumpUntil([] { return (GetKeyState(VK_LBUTTON) & 0x8000) == 0; });
    }
    LONGLONG TimeAt(int x) { return shown->PixelToTime(x).value_or(-1); }
    LONGLONG Cursor()
    {
        LONGLONG position = -1;
        play->GetCursorPosition(&position);
        return position;
    }
    // The track start of the first track's first segment in the engine's mix, read through a view
    // built anew from it.
    LONGLONG FirstTrackStart()
    {
        shown->RebuildTracks(true);
        Paint();
        if (!shown->GetTrackList().GetAt(0, &block))
            return -1;
        CTrackSegmentBase* first = nullptr;
        segment = block->GetSegment(0, &first) ? dynamic_cast<CSegmentPane*>(first) : nullptr;
        LONGLONG start = -1;
        if (segment && segment->GetRange())
            segment->GetRange()->GetStart(&start);
        return start;
    }
    // A body point of the first segment, below its caption and clear of its handles.
    POINT BodyPoint(int offset)
    {
        const CRect& caption = segment->GetCaptionRect();
        return POINT{caption.left + 150 + offset, (segment->GetRect().bottom + caption.bottom) / 2};
    }
    POINT CaptionPoint()
    {
        const CRect& caption = segment->GetCaptionRect();
        return POINT{caption.left + 150, (caption.top + caption.bottom) / 2};
    }
    int Undos()
    {
        int count = 0;
        for (; mix->CanUndo() == S_OK && count < 500; ++count)
            mix->Undo();
        for (int i = 0; i < count; ++i)
            mix->Redo();
        return count;
    }

    ComPtr<IPlayManager> play;
    DWORD lastPress = 0;
    CTrackBlock* block = nullptr;
    CSegmentPane* segment = nullptr;
    int savedDuration = 10;
    int savedPosition = 10;
    BOOL savedSnap = FALSE;
};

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

// The button let go outside the view: the next move over it cancels the drag, the rows are built
// again from the engine and nothing is committed.
TEST_F(MouseTest, DragReleasedOutsideIsCancelled)
{
    const int undosBefore = Undos();
    const LONGLONG startBefore = FirstTrackStart();
    const int captionBefore = segment->GetCaptionRect().left;
    const POINT at = CaptionPoint();
    Input(0, at.x, at.y);
    Input(MOUSEEVENTF_LEFTDOWN, at.x, at.y);
    lastPress = GetTickCount();
    Input(0, at.x + 20, at.y);
    Input(0, at.x + 40, at.y);
    Paint();
    EXPECT_NEAR(segment->GetCaptionRect().left - captionBefore, 40, 1) << "the drag shows";
    Input(0, at.x + 40, 500);
    Input(MOUSEEVENTF_LEFTUP, at.x + 40, 500);
    Input(0, at.x + 40, at.y);
    PumpMessages();
    CTrackBlock* now = nullptr;
    ASSERT_TRUE(shown->GetTrackList().GetAt(0, &now));
    EXPECT_NE(now, block) << "the row was built again";
    EXPECT_EQ(FirstTrackStart(), startBefore);
    EXPECT_EQ(Undos(), undosBefore);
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

// The header's volume thumb dragged by real input: one undo step with the track's new volume;
// a play button pressed and let go elsewhere sends nothing.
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

    shown->RebuildTracks(true);
    Paint();
    ASSERT_TRUE(shown->GetTrackList().GetAt(0, &block));
    CBitmapButtonPane* button = FindInHeader<CBitmapButtonPane>(*shown, *block, &x, &y);
    ASSERT_NE(button, nullptr);
    const POINT body = BodyPoint(0);
    play->Stop();
    ASSERT_NE(play->IsPlaying(), S_OK);
    PressMoveRelease(x + 3, y + 3, body.x - x);
    fixtures::PumpMessagesFor(100);
    EXPECT_NE(play->IsPlaying(), S_OK) << "button " << button->GetCommandId() << " let go elsewhere";
    play->Stop();
}

}  // namespace
}  // namespace timelinetest
