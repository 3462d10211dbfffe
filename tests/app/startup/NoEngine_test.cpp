// The real program in a folder of its own without the engine library, as an installation that lost
// it: the start reports it and goes on, and what needs the engine says so instead of answering as
// done. Nothing is written, the mix takes no file's name and the recent-file list stays empty.
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr wchar_t kNoEngine[] =
    L"Deckwright is unable to load the playback engine. Please make sure that the software is installed correctly.";

std::wstring ProgramWithoutEngine()
{
    return BuildFolder(L"app-no-engine") + L"\\Carrowfold.exe";
}

// The message box of the process, its text checked and answered with OK (a real click).
void ExpectNoEngineBox(DWORD pid, const char* what)
{
    SCOPED_TRACE(what);
    const HWND box = WaitForBox(pid, kProgramMs);
    ASSERT_NE(box, nullptr) << "nothing was said";
    EXPECT_EQ(BoxMessage(box), kNoEngine) << "title: " << testing::PrintToString(WindowTitle(box));
    ClickControl(GetDlgItem(box, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kProgramMs));
}

TEST(NoEngine, ThePlaylistTheSampleMixAndSavingAreRefusedWithAMessage)
{
    DeleteProgramProfile();
    const std::wstring named = FreshTempPath(L"carrowfold named without engine.cfp");
    ProgramRun run(ProgramWithoutEngine(), L"\"" + named + L"\"", WelcomeDialog::AsProfileSays);
    ASSERT_TRUE(run.Started());
    const DWORD pid = run.ProcessId();
    ExpectNoEngineBox(pid, "the start");

    // The welcome dialog's Yes (its first choice) asks for the sample mix.
    const HWND welcome = WaitForDialogTitled(pid, L"Welcome To Deckwright", kProgramMs);
    ASSERT_NE(welcome, nullptr);
    ClickControl(GetDlgItem(welcome, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(welcome) || !IsWindowVisible(welcome); }, kProgramMs));
    ExpectNoEngineBox(pid, "the sample mix");

    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const std::wstring title = WindowTitle(main);
    EXPECT_NE(title.find(L"Untitled"), std::wstring::npos) << testing::PrintToString(title);

    // Save (Ctrl+S) and Save As (File menu, A) say why they cannot save, with no dialog asking
    // where to.
    PressCtrlKey(main, 'S');
    ExpectNoEngineBox(pid, "Ctrl+S");
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('F');
    ASSERT_TRUE(WaitForPopupMenu(pid, 10000));
    PressKey('A');
    ExpectNoEngineBox(pid, "Save As");
    EXPECT_EQ(WindowTitle(main), title) << "the mix took a name";

    PressAltKey(main, VK_F4);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    EXPECT_EQ(RecentFiles(), std::vector<std::wstring>{});
    EXPECT_EQ(GetFileAttributesW(named.c_str()), INVALID_FILE_ATTRIBUTES) << "a file was written";
    DeleteProgramProfile();
}

}  // namespace
