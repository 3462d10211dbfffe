/*
 * Builds the editing tests' view in their frame and tears it down, and gives the tests helpers to
 * paint the view, map its client points to the screen and pump messages until a condition holds.
 */
#include "tests/app/timeline/editing/EditingFixture.h"

namespace timelinetest {

void EditingTest::SetUp()
{
    TimelineEngineTest::SetUp();
    if (HasFatalFailure())
        return;
    // The model fixture's own view goes: only the view under test takes the engine's updates.
    host.DestroyWindow();
    shown = MakeTimelineView(frame, *doc, 1000, 300);
    ASSERT_NE(shown, nullptr);
    SendEngineUpdate(*doc, 8, 0);
    ::SetForegroundWindow(frame.GetSafeHwnd());
    Paint();
    ASSERT_EQ(shown->GetTrackList().GetCount(), 3);
}

void EditingTest::TearDown()
{
    // The frame, and the view in it, goes before the base tear-down ends the engine fixture.
    frame.DestroyWindow();
    TimelineEngineTest::TearDown();
}

void EditingTest::Paint()
{
    PumpMessages();
    ::RedrawWindow(shown->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

POINT EditingTest::Screen(int x, int y) const
{
    POINT point{x, y};
    ::ClientToScreen(shown->GetSafeHwnd(), &point);
    return point;
}

bool EditingTest::PumpUntil(const std::function<bool()>& done)
{
    // Polls every 5 ms, pumping messages before each check.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 3000; Sleep(5)) {
        PumpMessages();
        if (done())
            return true;
    }
    // One last check after the 3 s, so a condition met at the deadline still counts.
    return done();
}

}  // namespace timelinetest
