// "Customize..." in the real program over the engine double: the bar menu of a toolbar opens the
// Customize sheet with its Toolbars and Commands pages. Read from outside: windows and their texts.
#include "ProgramRun.h"
#include "tests/support/DragInput.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kProgramMs = 30000;
constexpr int kDockTop = 0xE81B;
constexpr int kMainBar = 59503;
constexpr UINT kSheetTabs = 12320;

// The page dialog of the sheet that shows now.
HWND VisiblePage(HWND sheet)
{
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = L"";
        GetClassNameW(child, cls, 16);
        if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

std::wstring Text(HWND window)
{
    wchar_t text[128] = L"";
    GetWindowTextW(window, text, 128);
    return text;
}

TEST(CustomizeProgram, TheBarMenusCustomizeOpensTheToolbarsAndCommandsPages)
{
    DeleteProgramProfile();
    ProgramRun program(DoubleFolderProgram());
    ASSERT_TRUE(program.Started());
    const HWND frame = program.WaitForMainWindow(kProgramMs);
    ASSERT_TRUE(frame);
    const HWND bar = GetDlgItem(GetDlgItem(frame, kDockTop), kMainBar);
    ASSERT_TRUE(bar);
    BringToFront(frame);
    RECT rect;
    GetWindowRect(bar, &rect);
    // The gripper end of the bar: its menu lists the bars and, for a customisable one, Customize.
    const POINT at{rect.left + 4, (rect.top + rect.bottom) / 2};
    fixtures::SendMouse(0, at.x, at.y);
    Sleep(100);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, at.x, at.y);
    HWND menu = nullptr;
    for (DWORD waited = 0; waited < 5000 && !menu; waited += 20) {
        menu = FindWindowW(L"#32768", nullptr);
        if (menu && !IsWindowVisible(menu))
            menu = nullptr;
        Sleep(20);
    }
    ASSERT_TRUE(menu) << "the bar menu opened";
    // Up from nothing selected reaches the last item, "Customize...".
    PressKey(VK_UP);
    Sleep(100);
    PressKey(VK_RETURN);

    const HWND sheet = WaitForDialogTitled(program.ProcessId(), L"Customize", 10000);
    ASSERT_TRUE(sheet) << "the Customize sheet opened";
    EXPECT_EQ(SendMessageW(GetDlgItem(sheet, kSheetTabs), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(Text(GetDlgItem(sheet, IDCANCEL)), L"Close");
    std::vector<std::wstring> labels;
    for (int page = 0; page < 2; ++page) {
        SendMessageW(sheet, PSM_SETCURSEL, page, 0);
        Sleep(100);
        const HWND shown = VisiblePage(sheet);
        ASSERT_TRUE(shown);
        labels.push_back(Text(GetDlgItem(shown, page == 0 ? 5507 : 5508)));
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Toolb&ars:", L"Cate&gories:"}));

    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    for (DWORD waited = 0; waited < 5000 && IsWindow(sheet); waited += 20)
        Sleep(20);
    EXPECT_FALSE(IsWindow(sheet)) << "Close ends it";
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(kProgramMs), 0);
}

}  // namespace
