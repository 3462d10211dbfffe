// The timeline view over the real engine in a test frame, for the editing tests: the model tests'
// mix (click tracks at 120 and 126 BPM with a pause between them), the view 1000 x 300 at the
// screen's top left, painted and in front so that real input reaches it.
#pragma once

#include "tests/app/timeline/TimelineFixture.h"
#include "tests/app/timeline/view/TimelineHost.h"

#include <functional>

namespace timelinetest {

// The test frame, which also sees what the message loop offers it before dispatch (as the
// program's frame does for its accelerators).
class CEditingFrame : public CModesFrame {
public:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (onPreTranslate)
            onPreTranslate(*msg);
        return FALSE;
    }
    std::function<void(const MSG&)> onPreTranslate;
};

class EditingTest : public TimelineEngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Paints the whole view now.
    void Paint();
    // The view's client point in screen coordinates.
    POINT Screen(int x, int y) const;
    // Handles this thread's messages until `done` holds (true) or 3 s passed (false).
    static bool PumpUntil(const std::function<bool()>& done);
    // The engine's undo: whether a step is there.
    bool CanUndo() const { return mix->CanUndo() == S_OK; }

    CEditingFrame frame;
    CTestTimelineView* shown = nullptr;
};

}  // namespace timelinetest
