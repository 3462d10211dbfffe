// The frame's toolbars in a narrow window, in the real program over the engine double: sized as a
// window manager sizes it (the pointer elsewhere, no input after), every button of every shown
// bar is on the screen inside the frame or behind a chevron that is; a bar that hides buttons
// starts its row, so a bar never shares a row cut. Read from outside: window rectangles and the
// toolbars' buttons.
#include "tests/app/ProgramRun.h"
#include "tests/app/frame/FramePanes.h"
#include "tests/support/DragInput.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kChevron = 53782;

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// What a person cannot reach in the frame's top dock bar now: each fault named, empty when none.
std::string Unreachable(HWND frame)
{
    RECT client{};
    GetClientRect(frame, &client);
    MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const HWND dock = GetDlgItem(frame, kDockTop);
    RECT row{};
    GetWindowRect(dock, &row);
    std::string faults;
    for (HWND bar = GetWindow(dock, GW_CHILD); bar; bar = GetWindow(bar, GW_HWNDNEXT)) {
        if (!Visible(bar))
            continue;
        const std::string name = std::to_string(GetDlgCtrlID(bar));
        RECT place{};
        GetWindowRect(bar, &place);
        HWND toolbar = bar;
        wchar_t cls[64] = L"";
        GetClassNameW(bar, cls, 64);
        if (std::wstring(cls) != TOOLBARCLASSNAMEW)
            toolbar = FindWindowExW(bar, nullptr, TOOLBARCLASSNAMEW, nullptr);
        if (!toolbar)
            toolbar = bar;
        const HWND chevron = GetDlgItem(bar, kChevron);
        RECT chevronRect{};
        const bool chevronShown =
            chevron && Visible(chevron) && GetWindowRect(chevron, &chevronRect) && Inside(chevronRect, client);
        bool hides = false;
        const auto count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            if (!SendWithRemoteBuffer(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), &button, sizeof(button)) ||
                (button.fsStyle & BTNS_SEP) || button.idCommand == 0)
                continue;
            RECT rect{};
            const bool shown = !(button.fsState & TBSTATE_HIDDEN) &&
                               ToolbarButtonRect(toolbar, static_cast<UINT>(button.idCommand), &rect) &&
                               Inside(rect, client);
            if (!(button.fsState & TBSTATE_HIDDEN) && !shown)
                faults += "bar " + name + ": button " + std::to_string(button.idCommand) + " off the frame; ";
            if (button.fsState & TBSTATE_HIDDEN) {
                hides = true;
                if (!chevronShown)
                    faults += "bar " + name + ": button " + std::to_string(button.idCommand) +
                              " hidden without a chevron in the frame; ";
            }
        }
        if (hides && place.left > row.left + 2)
            faults += "bar " + name + " is cut in a row it shares; ";
    }
    return faults;
}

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
        EXPECT_EQ(Unreachable(main), "") << "at " << width << " px";
        SaveScreenshot(L"narrow-frame-" + std::to_wstring(width));
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

}  // namespace
