// The document, the main frame and a view of the given class made in the test's own process by
// the application's document template, over the engine stand-in (CFakeEngine): for tests of the
// frame's handlers where the real program adds nothing. Each test gets a fresh frame and engine,
// and a profile key of its own that is deleted afterwards.
#pragma once

#include "app/startup/CarrowfoldApp.h"
#include "app/frame/MainFrame.h"
#include "classlib/ui/CmdUI.h"
#include "tests/app/double/FakeEngine.h"

#include <gtest/gtest.h>

extern CCarrowfoldApp theTestApp;

class InProcessFrame : public ::testing::Test {
protected:
    // Opens the document in a new frame with `viewClass` as its view and the stand-in as engine.
    void OpenFrame(const CRuntimeClass* viewClass);
    // Closes the frame, checks that every reference handed out was given back, and clears up.
    void CloseFrame();

    CTestDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    CFakeEngine* engine = nullptr;
};

// Records what an update handler decided: -1 where it decided nothing.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        enabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check; }
    BOOL enabled = -1;
    int checked = -1;
};

// Pumps the thread's messages for `ms` milliseconds.
void PumpMessagesFor(DWORD ms);
