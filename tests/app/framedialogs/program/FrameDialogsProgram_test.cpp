// The export command reached as a user reaches it: the File menu opened by Alt and its letter, the
// item chosen by its letter and Enter, and the export dialog up over the real program.
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kProgramMs = 60000;

TEST(FrameDialogsProgram, ExportOpensItsDialogFromTheMenu)
{
    DeleteProgramProfile();
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('F');
    Sleep(500);
    // "&Export Playlist to Mixed File(s)..." is the first item of the menu with that letter.
    PressKey('E');
    Sleep(300);
    PressKey(VK_RETURN);
    const HWND dialog = WaitForDialogTitled(run.ProcessId(), L"Export Playlist to Mixed File", 10000);
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
}

}  // namespace
