// The export command reached as a user reaches it: the File menu opened by Alt and its letter, the
// item chosen with the arrow keys and Enter, and the export dialog up over the real program and the
// sample mix, centred on the frame; a file typed and Export pressed writes it, and once the progress
// dialog has closed the status bar says where the file went.
#include "tests/app/ProgramRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kExportPathId = 20462;

TEST(FrameDialogsProgram, ExportOpensCentredAndTheStatusBarSaysWhereTheFileWent)
{
    DeleteProgramProfile();
    fixtures::TempDir folder(L"frame dialogs export");
    const std::wstring target = folder.File(L"exported mix.wav");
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
    const POINT off = CentreOffset(dialog, main);
    EXPECT_LE(std::abs(off.x), kCentredWithin) << "the export dialog is not centred on the frame";
    EXPECT_LE(std::abs(off.y), kCentredWithin) << "the export dialog is not centred on the frame";

    ClickControl(GetDlgItem(dialog, kExportPathId));
    PressCtrlKey(dialog, 'A');
    TypeText(target);
    PressKey(VK_RETURN);
    // Done once the file is there and no dialog (the progress dialog) has shown for a second.
    DWORD quietSince = GetTickCount();
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES ||
                !VisibleDialogs(run.ProcessId()).empty())
                quietSince = GetTickCount();
            return GetTickCount() - quietSince > 1000;
        },
        kProgramMs))
        << "the export did not end";
    EXPECT_EQ(StatusText(main), L"The mix was exported to " + target);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
}

}  // namespace
