// The real program with the real engine: the playlist it remembers names a music file that has
// moved since. At start the engine reopens the list and asks where the file went before the frame
// shows; the user answers with the mouse and the keyboard, and the track is attached.
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/dialogs/DialogIds.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

constexpr wchar_t kUnable[] = L"Unable to Find File";

std::wstring ItemText(HWND dialog, int id)
{
    wchar_t text[MAX_PATH * 2] = {};
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    return text;
}

// A control's text in another process (asked of the control itself).
std::wstring BoxText(HWND box)
{
    wchar_t text[MAX_PATH * 2] = {};
    SendMessageW(box, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

TEST(StartupLocator, ARememberedPlaylistWhoseFileMovedAsksAtStartAndTakesTheNewPlace)
{
    DeleteProgramProfile();
    fixtures::TempDir folder(L"startup locator");
    const std::wstring oldFolder = folder.File(L"old");
    const std::wstring newFolder = folder.File(L"new");
    CreateDirectoryW(oldFolder.c_str(), nullptr);
    CreateDirectoryW(newFolder.c_str(), nullptr);
    const std::wstring oldPath = oldFolder + L"\\moved tone.wav";
    const std::wstring newPath = newFolder + L"\\moved tone.wav";
    std::vector<int16_t> samples(44100 * 2 * 2, 0);
    fixtures::AddTone(samples, 300.0 + (GetTickCount() % 1000) * 0.41, 44100, 2, 0.2);
    ASSERT_TRUE(fixtures::WriteWav16(oldPath, samples, 44100, 2));
    const std::wstring list = folder.File(L"remembered.m3u");
    mixtest::WriteFileBytes(list, mixtest::ExtendedM3u({{L"Moved tone", oldPath}}, CP_ACP));
    ASSERT_TRUE(MoveFileExW(oldPath.c_str(), newPath.c_str(), MOVEFILE_REPLACE_EXISTING));
    WriteSettingsString(L"Most Recent PlayList", list.c_str());

    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
        ASSERT_TRUE(run.Started());
        const HWND question = WaitForDialogTitled(run.ProcessId(), kUnable, kProgramMs);
        ASSERT_NE(question, nullptr) << "no question about the moved file at start";
        EXPECT_EQ(ItemText(question, IDC_MISSING_FILE_NAME), oldPath);

        // "Specify a new location", then Enter (OK is the default button).
        BringToFront(question);
        ClickControl(GetDlgItem(question, IDC_MISSING_BROWSE));
        EXPECT_TRUE(WaitForCheck(GetDlgItem(question, IDC_MISSING_BROWSE), BST_CHECKED));
        PressKey(VK_RETURN);

        const HWND find = WaitForDialogTitled(run.ProcessId(), L"Find moved tone.wav", kProgramMs);
        ASSERT_NE(find, nullptr) << "no file dialog titled after the file";
        // The keys go to the file name box once the dialog has given it the focus.
        BringToFront(find);
        HWND nameBox = GetDlgItem(find, 0x47C);
        if (!nameBox)
            nameBox = GetDlgItem(find, 0x480);
        ASSERT_NE(nameBox, nullptr);
        GUITHREADINFO focus{};
        focus.cbSize = sizeof(focus);
        for (DWORD waited = 0; waited < 10000; waited += 20) {
            if (GetGUIThreadInfo(GetWindowThreadProcessId(find, nullptr), &focus) &&
                (focus.hwndFocus == nameBox || IsChild(nameBox, focus.hwndFocus)))
                break;
            Sleep(20);
        }
        TypeText(newPath);
        for (DWORD waited = 0; waited < 5000 && BoxText(nameBox) != newPath; waited += 20)
            Sleep(20);
        EXPECT_EQ(BoxText(nameBox), newPath) << "the typed path";
        PressKey(VK_RETURN);

        // The list opens under its title only with a track in it: the located file.
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const std::wstring title = WaitForTitleContaining(main, L"remembered", 20000);
        EXPECT_NE(title.find(L"remembered"), std::wstring::npos) << "the track was not attached";
        EXPECT_TRUE(VisibleDialogs(run.ProcessId()).empty()) << "nothing else asks";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
    }
    ForgetCatalogFiles({newPath});
    DeleteProgramProfile();
}

}  // namespace
