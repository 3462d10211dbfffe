// The editing tests' view driven by SendInput: snapping off and the view zoomed in three steps,
// real presses, moves and releases at the view's client points, and the engine read back (the
// first track's segment, the undo steps).
#pragma once

#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/timeline/editing/EditingFixture.h"

namespace timelinetest {

class MouseTest : public EditingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Real input at a client point of the view, handled before it returns.
    void Input(DWORD flags, int x, int y);
    // The left button pressed at (x, y), once the double-click time since the last press is over,
    // so that it is a press of its own, as a person's is.
    void Press(int x, int y);
    // Press at (x, y), move by dx in steps, release.
    void PressMoveRelease(int x, int y, int dx);
    // The release has reached this thread (its key state follows the messages it takes).
    static bool WaitForRelease();
    LONGLONG TimeAt(int x) { return shown->PixelToTime(x).value_or(-1); }
    // The editing play manager's cursor.
    LONGLONG Cursor();
    // The rows built anew from the engine's mix and painted; `block` and `segment` are row
    // `row`'s and its first segment's. The segment's track start in the engine, -1 without one.
    LONGLONG RowStart(int row);
    LONGLONG FirstTrackStart() { return RowStart(0); }
    // A body point of `segment`, below its caption and clear of its handles.
    POINT BodyPoint(int offset);
    POINT CaptionPoint();
    // Where a segment's content lies in the mix: the mix time its file's start would play at (its
    // mix start less its source start), -1 when it cannot be read. A caption drag moves it; the
    // engine's commit keeps it within 10 microseconds, though it may place the segment's start anew.
    static LONGLONG ContentTime(CSegmentPane* pane);
    // The engine's undo steps, counted by undoing them all and redoing them.
    int Undos();

    ComPtr<IPlayManager> play;
    DWORD lastPress = 0;
    CTrackBlock* block = nullptr;
    CSegmentPane* segment = nullptr;
    int savedDuration = 10;
    int savedPosition = 10;
    BOOL savedSnap = FALSE;
};

}  // namespace timelinetest
