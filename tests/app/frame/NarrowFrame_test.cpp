// The frame's toolbars in a narrow window, in the real program over the engine double: sized as a
// window manager sizes it (the pointer elsewhere, no input after), every button of every shown
// bar is on the screen inside the frame or behind a chevron that is; a bar that hides buttons
// starts its row, so a bar never shares a row cut. Read from outside: window rectangles and the
// toolbars' buttons.
#include "tests/app/ProgramRun.h"
#include "tests/app/frame/FrameBars.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NarrowFrame : public ::testing::Test {
protected:
    void SetUp() override { DeleteProgramProfile(); }
    void TearDown() override { DeleteProgramProfile(); }
};

// Each width from the wide frame down to a tiny one and back, the pointer parked off the frame:
// what shows is checked after a wait with no input at all, as a window manager's resize leaves it.
TEST_F(NarrowFrame, EveryButtonIsReachableAtEachWidthWithoutInputAfterTheResize)
{
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const int screenRight = GetSystemMetrics(SM_CXSCREEN) - 4;
    fixtures::SendMouse(0, screenRight, GetSystemMetrics(SM_CYSCREEN) - 4);
    Sleep(200);
    for (const int width : {960, 600, 560, 260, 600, 960}) {
        SetWindowPos(main, nullptr, 0, 0, width, 500, SWP_NOZORDER | SWP_NOACTIVATE);
        // Long enough for any layout the program would do by itself.
        Sleep(1500);
        EXPECT_EQ(UnreachableBarButtons(main), "") << "at " << width << " px";
        SaveScreenshot(L"narrow-frame-" + std::to_wstring(width));
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

}  // namespace
