/*
 * Sets up the mouse tests: SetUp saves the beat grid's snap settings, turns snapping off, zooms in
 * three steps, paints and points `block` and `segment` at the first row, and TearDown restores
 * those settings. Input sends real mouse input and pumps messages, and Press and PressMoveRelease
 * build on it. RowStart rebuilds and repaints the rows, then sets `block` and `segment` again.
 */
#include "tests/app/timeline/editing/MouseFixture.h"

#include "tests/support/DragInput.h"

namespace timelinetest {

void MouseTest::SetUp()
{
    EditingTest::SetUp();
    // Return early, because the steps below need the view and engine that the base setup prepares.
    if (HasFatalFailure())
        return;
    ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManager, play.put_void()), S_OK);
    beats->GetSnapDurationType(&savedDuration);
    beats->GetSnapPositionType(&savedPosition);
    // IsSnapEnabled answers with an HRESULT: S_OK means snapping is on.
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

void MouseTest::TearDown()
{
    // gtest runs TearDown even after SetUp returned early, so `beats` is checked first.
    if (beats) {
        beats->SetSnapDurationType(savedDuration);
        beats->SetSnapPositionType(savedPosition);
        beats->SetSnapEnabled(savedSnap);
    }
    EditingTest::TearDown();
}

void MouseTest::Input(DWORD flags, int x, int y)
{
    const POINT at = Screen(x, y);
    fixtures::SendMouse(flags, at.x, at.y);
    fixtures::PumpMessagesFor(60);
}

void MouseTest::Press(int x, int y)
{
    // Wait until more than the double-click time has passed since the last press, so this press is
    // not paired with it.
    while (GetTickCount() - lastPress <= GetDoubleClickTime())
        fixtures::PumpMessagesFor(20);
    // Counted from after the input was sent: the press's own time is no later, even when this
    // thread was held between reading the clock and sending it.
    Input(MOUSEEVENTF_LEFTDOWN, x, y);
    lastPress = GetTickCount();
}

void MouseTest::PressMoveRelease(int x, int y, int dx)
{
    Input(0, x, y);
    Press(x, y);
    Input(0, x + dx / 2, y);
    Input(0, x + dx, y);
    Input(MOUSEEVENTF_LEFTUP, x + dx, y);
    WaitForRelease();
}

bool MouseTest::WaitForRelease()
{
    return PumpUntil([] { return (GetKeyState(VK_LBUTTON) & 0x8000) == 0; });
}

LONGLONG MouseTest::Cursor()
{
    LONGLONG position = -1;
    play->GetCursorPosition(&position);
    return position;
}

LONGLONG MouseTest::RowStart(int row)
{
    shown->RebuildTracks(true);
    Paint();
    // Cleared first, so that a missing row leaves `segment` null.
    segment = nullptr;
    if (!shown->GetTrackList().GetAt(row, &block))
        return -1;
    CTrackSegmentBase* first = nullptr;
    segment = block->GetSegment(0, &first) ? dynamic_cast<CSegmentPane*>(first) : nullptr;
    LONGLONG start = -1;
    if (segment && segment->GetRange())
        segment->GetRange()->GetStart(&start);
    return start;
}

POINT MouseTest::BodyPoint(int offset)
{
    const CRect& caption = segment->GetCaptionRect();
    // Halfway down between the caption's bottom and the segment's bottom.
    return POINT{caption.left + 150 + offset, (segment->GetRect().bottom + caption.bottom) / 2};
}

POINT MouseTest::CaptionPoint()
{
    const CRect& caption = segment->GetCaptionRect();
    return POINT{caption.left + 150, (caption.top + caption.bottom) / 2};
}

LONGLONG MouseTest::ContentTime(CSegmentPane* pane)
{
    LONGLONG start = 0;
    LONGLONG end = 0;
    LONGLONG source = 0;
    if (!pane || !pane->ReadMixSpan(&start, &end) || FAILED(pane->GetRange()->GetTime(1, &source)))
        return -1;
    // For example, a mix start of 5000000 with a source start of 1000000 gives 4000000.
    return start - source;
}

int MouseTest::Undos()
{
    int count = 0;
    // The cap of 500 ends the loop if CanUndo keeps answering S_OK. Redoing the same count
    // restores the mix.
    for (; mix->CanUndo() == S_OK && count < 500; ++count)
        mix->Undo();
    for (int i = 0; i < count; ++i)
        mix->Redo();
    return count;
}

}  // namespace timelinetest
