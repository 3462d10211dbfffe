// The export command reached as a user reaches it: the File menu opened by Alt and its letter, the
// item chosen with the arrow keys and Enter, and the export dialog up over the real program and the
// sample mix.
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameDialogsProgram, ExportOpensItsDialogFromTheMenu)
{
    DeleteProgramProfile();
    // Over the sample mix: Export is grey while the mix has no track.
    const std::wstring bin = BuildFolder(L"bin");
    ProgramRun run(bin + L"\\Carrowfold.exe", L"\"" + bin + L"\\demo.cfp\"");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('F');
    ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000));
    Sleep(300);
    // The first item is selected: down past New, Open, Append, Close, Save and Save As (the
    // separators are passed over) to "&Export Playlist to Mixed File(s)...". Its letter is no
    // help: "&Export Catalog..." shares it.
    for (int i = 0; i < 6; ++i)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    const HWND dialog = WaitForDialogTitled(run.ProcessId(), L"Export Playlist to Mixed File", 10000);
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
}

}  // namespace
