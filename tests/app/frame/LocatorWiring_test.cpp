// The real program with the engine test double: the missing-file locator reaches the engine before
// any playlist opens, and at close the files the catalog could not update are listed (with Retry)
// while the engine still runs, before the callback is cleared and the engine shut down.
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the index of the first line containing the text, or lines.size() when no line does. A
// missing entry therefore sorts after every logged one, so EXPECT_LT(x, lines.size()) checks that
// x was logged. For example, with {"Initialize", "Shutdown"}, looking up "Load" gives 2.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& text)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos)
            return i;
    }
    return lines.size();
}

// A line counts once even if it contains the text more than once.
size_t CountOf(const std::vector<std::string>& lines, const std::string& text)
{
    size_t count = 0;
    for (const auto& line : lines)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The visible dialog of the process with this caption, waited for up to `ms`; skips `not`.
HWND WaitForDialog(DWORD pid, const std::wstring& caption, DWORD ms, HWND notThis = nullptr)
{
    // Polls every 20 ms. Only the sleeps count toward `ms`, so 15000 allows 750 rounds, and the
    // real wait can run longer.
    for (DWORD waited = 0; waited < ms; waited += 20) {
        for (HWND dialog : VisibleDialogs(pid)) {
            // `notThis` lets a second wait pass over the first dialog while that dialog is still
            // visible.
            if (dialog != notThis && WindowTitle(dialog) == caption && IsWindowEnabled(dialog))
                return dialog;
        }
        Sleep(20);
    }
    return nullptr;
}

// Each test starts and ends with no program profile. It points the engine double's log at a fresh
// path through the environment and clears the unupdatable list, so only the test that sets it gets
// files reported.
class LocatorWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        log = FreshTempPath(L"carrowfold-double-locator.log");
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", log.c_str());
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UNUPDATABLE", nullptr);
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", nullptr);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UNUPDATABLE", nullptr);
        DeleteProgramProfile();
    }
    std::wstring log;
};

TEST_F(LocatorWiring, LocatorReachesTheEngineBeforeThePlaylistOpens)
{
    // The playlist path is given on the command line, so the log must show LoadPlaylist after the
    // callback is set.
    ProgramRun run(DoubleFolderProgram(), L"Z:\\tmp\\moved.m3u");
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0);
    const auto lines = ReadLines(log);
    const size_t init = IndexOf(lines, "Initialize");
    const size_t callback = IndexOf(lines, "SetFileMapperCallback");
    const size_t load = IndexOf(lines, "LoadPlaylist Z:\\tmp\\moved.m3u");
    EXPECT_LT(init, callback);
    EXPECT_LT(callback, load) << "a reopened playlist can ask for its moved files";
    // A LoadPlaylist line that is missing would give lines.size() and fail here.
    EXPECT_LT(load, lines.size());
}

TEST_F(LocatorWiring, CloseListsUnupdatableFilesBeforeShutdown)
{
    // The two paths are joined with '|', and StopUpdatingMusicFiles must later carry the same
    // string.
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UNUPDATABLE", L"C:\\music\\a.mp3|D:\\b.wma");
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    const HWND first = WaitForDialog(run.ProcessId(), L"Unable to modify files", 15000);
    ASSERT_NE(first, nullptr);
    // The list box with id 20010 must hold one entry for each of the two paths.
    EXPECT_EQ(SendDlgItemMessageW(first, 20010, LB_GETCOUNT, 0, 0), 2) << "both paths listed";
    // The command is posted, not sent, so this thread does not wait on the other process's dialog.
    PostMessageW(first, WM_COMMAND, 234, 0);  // Retry
    const HWND second = WaitForDialog(run.ProcessId(), L"Unable to modify files", 15000, first);
    ASSERT_NE(second, nullptr) << "Retry asks again";
    // The check box 20089 is set before OK. The log then expects StopUpdatingMusicFiles with both
    // paths.
    SendDlgItemMessageW(second, 20089, BM_SETCHECK, BST_CHECKED, 0);
    PostMessageW(second, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0);

    const auto lines = ReadLines(log);
    // There are two queries: one at close and one after Retry.
    EXPECT_EQ(CountOf(lines, "GetUnupdatableMusicFiles"), 2u);
    const size_t stop = IndexOf(lines, "StopUpdatingMusicFiles C:\\music\\a.mp3|D:\\b.wma");
    const size_t clear = IndexOf(lines, "ClearFileMapperCallback");
    const size_t shutdown = IndexOf(lines, "Shutdown");
    EXPECT_LT(IndexOf(lines, "GetUnupdatableMusicFiles"), stop);
    EXPECT_LT(stop, clear) << "the same paths, while the engine still runs";
    EXPECT_LT(clear, shutdown);
    EXPECT_LT(shutdown, lines.size());
}

// With no unupdatable list set, the double still gets one query at close, but no dialog opens and
// nothing is stopped. An exit within 30 s shows that no dialog held up the close.
TEST_F(LocatorWiring, EngineThatCannotTellShowsNoDialogAtClose)
{
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0) << "no dialog holds the close";
    const auto lines = ReadLines(log);
    EXPECT_EQ(CountOf(lines, "GetUnupdatableMusicFiles"), 1u);
    EXPECT_EQ(CountOf(lines, "StopUpdatingMusicFiles"), 0u);
}

}  // namespace
