// The export command reached as a user reaches it: the File menu opened by Alt and its letter, the
// item chosen with the arrow keys and Enter, and the export dialog up over the real program and the
// sample mix, centred on the frame; a file typed and Export pressed writes it, and once the progress
// dialog has closed the status bar says where the file went; an export cancelled while it writes
// says so there instead.
#include "tests/app/ProgramRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kExportPathId = 20462;

// Alt, F and the arrow keys to "&Export Playlist to Mixed File(s)..." and Enter: the export dialog,
// or null when it did not show.
HWND OpenExportDialog(DWORD pid, HWND main)
{
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('F');
    if (!WaitForPopupMenu(pid, 10000))
        return nullptr;
    Sleep(300);
    // The first item is selected: down past New, Open, Append, Close, Save and Save As (the
    // separators are passed over). Its letter is no help: "&Export Catalog..." shares it.
    for (int i = 0; i < 6; ++i)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return WaitForDialogTitled(pid, L"Export Playlist to Mixed File", 10000);
}

// The target typed over the dialog's path and Enter: the export starts.
void TypeTarget(HWND dialog, const std::wstring& target)
{
    ClickControl(GetDlgItem(dialog, kExportPathId));
    PressCtrlKey(dialog, 'A');
    TypeText(target);
    PressKey(VK_RETURN);
}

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
    const HWND dialog = OpenExportDialog(run.ProcessId(), main);
    ASSERT_NE(dialog, nullptr);
    const POINT off = CentreOffset(dialog, main);
    EXPECT_LE(std::abs(off.x), kCentredWithin) << "the export dialog is not centred on the frame";
    EXPECT_LE(std::abs(off.y), kCentredWithin) << "the export dialog is not centred on the frame";
    TypeTarget(dialog, target);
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

    // Another export, cancelled while it writes: the status bar no longer names the file before.
    const std::wstring cancelled = folder.File(L"cancelled mix.wav");
    const HWND again = OpenExportDialog(run.ProcessId(), main);
    ASSERT_NE(again, nullptr);
    TypeTarget(again, cancelled);
    const HWND progress = WaitForDialogTitled(run.ProcessId(), L"Exporting the Mix", 10000);
    ASSERT_NE(progress, nullptr) << "the export showed no progress";
    ClickControl(GetDlgItem(progress, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs))
        << "the cancelled export did not end";
    EXPECT_EQ(StatusText(main), L"Export cancelled");
    EXPECT_EQ(GetFileAttributesW(cancelled.c_str()), INVALID_FILE_ATTRIBUTES) << "the cancelled export left a file";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
}

}  // namespace
