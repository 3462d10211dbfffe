// A frame that holds the timeline view outside the program, answering the view's questions about
// the axis and the ruler's labels as the test sets them, with the view made over a document.
#pragma once

#include "app/document/BrennockDoc.h"
#include "app/document/UiUpdateHint.h"
#include "app/timeline/TimelineView.h"
#include "app/timeline/view/TimelineModes.h"
#include "classlib/ui/FrameWnd.h"

class CModesFrame : public CFrameWnd, public ITimelineModes {
public:
    int mode = kClockTimeMode;
    int labels = kClockTimeMode;
    int GetTimelineMode() const override { return mode; }
    int GetDisplayType() const override { return labels; }

protected:
    // Whoever makes the frame owns it (a member, a local or a unique_ptr): destroying its window
    // must not delete it, as a frame of the program does.
    void PostNcDestroy() override {}
};

// The view as the tests reach it.
class CTestTimelineView : public CTimelineView {
public:
    using CTimelineView::OnEngineUpdate;
    using CTimelineView::OnPlayPositionTick;
    const CLivePositionPane& GetLivePosition() const { return m_livePosition; }
};

// Makes the frame (a popup at the screen's top left, client `width` x `height`) and the view
// filling it over `doc`, and hands the view the document's engine (hint 1). Null on failure.
CTestTimelineView* MakeTimelineView(CModesFrame& frame, CDocument& doc, int width, int height);
// Sends the engine update {code, value} to the view as the document's pump does.
void SendEngineUpdate(CDocument& doc, uint32_t code, uint32_t value);
// Handles the thread's pending messages (paints included).
void PumpMessages();
