// The real program under Wine with the engine test double beside it: start-up, the
// single-instance handshake, the start counter, the engine's initialisation and the update pump.
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

std::string NarrowOf(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& text)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos)
            return i;
    }
    return lines.size();
}

// Starts the program (over the engine double), waits for its main window and closes it again; the
// window, or null when none came.
HWND StartAndClose()
{
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    if (main) {
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(30000), 0);
    }
    return main;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UPDATES", nullptr);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", nullptr);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOAD_RESULT", nullptr);
    }
    void TearDown() override { DeleteProgramProfile(); }

    // A fresh log file of the engine double in the temporary folder, and the updates the double
    // queues (none when null); the log's path.
    static std::wstring LogTheDouble(const wchar_t* name, const wchar_t* updates = nullptr)
    {
        const std::wstring log = FreshTempPath(name);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", log.c_str());
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UPDATES", updates);
        return log;
    }
};

TEST_F(Startup, SecondStartHandsOverAndStartCountGuardsAgainstCrashes)
{
    DWORD count = 0;
    {
        ProgramRun first(DoubleFolderProgram());
        ASSERT_TRUE(first.Started());
        const HWND main = first.WaitForMainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(ReadSettingsDword(L"Application Start Count", &count));
        EXPECT_EQ(count, 1u);

        ShowWindow(main, SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(main));
        ProgramRun second(DoubleFolderProgram());
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.WaitForExit(30000), 0) << "the second start ends at once";
        EXPECT_FALSE(IsIconic(main)) << "the running instance is restored";
        ASSERT_TRUE(ReadSettingsDword(L"Application Start Count", &count));
        EXPECT_EQ(count, 1u) << "a start that hands over does not count";
        first.Kill();  // no clean exit
    }
    {
        ProgramRun run(DoubleFolderProgram());
        ASSERT_NE(run.WaitForMainWindow(), nullptr);
        ASSERT_TRUE(ReadSettingsDword(L"Application Start Count", &count));
        EXPECT_EQ(count, 2u);
        run.Kill();
    }
    ProgramRun third(DoubleFolderProgram());
    const HWND main = third.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(ReadSettingsDword(L"Application Start Count", &count));
    EXPECT_EQ(count, 3u);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(third.WaitForExit(30000), 0);
    ASSERT_TRUE(ReadSettingsDword(L"Application Start Count", &count));
    EXPECT_EQ(count, 0u) << "a clean exit resets the count";
}

// A second start made at each moment of the first one's start-up, as a person who double-clicks
// the icon twice makes it: with the first's frame on the screen while its start-up still holds its
// thread (the engine double answers the start-up's question late), with the welcome dialog up, and
// with the frame idle. Each second start hands over and ends; the first's frame is the only one.
TEST_F(Startup, ASecondStartAtAnyMomentOfTheFirstOnesStartUpHandsOver)
{
    const struct Moment {
        const char* name;
        const wchar_t* trackCount;  // none: the welcome dialog of a first start shows
        const wchar_t* delayMs;
    } kMoments[] = {
        {"as the frame appears", L"2", L"6000"},
        {"with the welcome dialog up", nullptr, nullptr},
        {"idle", L"2", nullptr},
    };
    for (const Moment& moment : kMoments) {
        SCOPED_TRACE(moment.name);
        DeleteProgramProfile();
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_TRACK_COUNT", moment.trackCount);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_COUNT_DELAY_MS", moment.delayMs);
        ProgramRun first(DoubleFolderProgram(), L"", WelcomeDialog::AsProfileSays);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_TRACK_COUNT", nullptr);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_COUNT_DELAY_MS", nullptr);
        ASSERT_TRUE(first.Started());
        HWND main = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (main = FindMainWindow(first.ProcessId())) != nullptr; }, kProgramMs));
        if (!moment.trackCount) {
            ASSERT_NE(WaitForBox(first.ProcessId(), kProgramMs), nullptr) << "no welcome dialog";
        } else if (!moment.delayMs) {
            ASSERT_EQ(first.WaitForMainWindow(kProgramMs), main);
        }
        ProgramRun second(DoubleFolderProgram(), L"", WelcomeDialog::AsProfileSays);
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.WaitForExit(kProgramMs), 0) << "the second start did not end";
        EXPECT_EQ(FindMainWindow(second.ProcessId()), nullptr);
        EXPECT_EQ(FindMainWindow(first.ProcessId()), main) << "the first frame is gone";
        first.Kill();
    }
}

// A second start that names a mix document while the program runs: the running program opens it,
// as File > Open does: a modified mix is asked about first (No leaves it), then the file opens
// under its name. The second start ends at once, without waiting for the question's answer.
TEST_F(Startup, ASecondStartWithADocumentOpensItInTheRunningProgram)
{
    const std::wstring log = LogTheDouble(L"carrowfold-handed-document.log", L"9:1");
    ProgramRun first(DoubleFolderProgram());
    const HWND main = first.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(WaitForTitleContaining(main, L" *", kProgramMs).find(L" *"), std::wstring::npos);

    ProgramRun second(DoubleFolderProgram(), L"Z:\\tmp\\handed.cfp");
    EXPECT_EQ(second.WaitForExit(kProgramMs), 0) << "the second start did not end";
    const HWND box = WaitForBox(first.ProcessId(), kProgramMs);
    ASSERT_NE(box, nullptr) << "the modified mix was not asked about";
    EXPECT_NE(BoxMessage(box).find(L"save your changes"), std::wstring::npos) << NarrowOf(BoxMessage(box));
    EXPECT_FALSE(Contains(ReadLines(log), "LoadPlaylist Z:\\tmp\\handed.cfp")) << "opened before the answer";
    ClickControl(GetDlgItem(box, IDNO));
    EXPECT_NE(WaitForTitleContaining(main, L"handed", kProgramMs).find(L"handed"), std::wstring::npos);
    EXPECT_TRUE(Contains(ReadLines(log), "LoadPlaylist Z:\\tmp\\handed.cfp append=0"));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(kProgramMs), 0);
}

TEST_F(Startup, EngineGetsTheMainWindowAndProductVersionAndItsUpdatesReachTheFrame)
{
    const std::wstring log = LogTheDouble(L"carrowfold-double.log", L"8:0,9:1");
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    // Code 9 with 1: the mix is modified, and the frame's title carries the mark.
    const std::wstring title = WaitForTitleContaining(main, L" *", 5000);
    EXPECT_NE(title.find(L" *"), std::wstring::npos) << "title: " << std::string(title.begin(), title.end());
    EXPECT_NE(title.find(L"Deckwright"), std::wstring::npos);

    // The modified mix is asked about at the close; No closes without saving.
    PostMessageW(main, WM_CLOSE, 0, 0);
    const HWND box = WaitForBox(run.ProcessId(), 30000);
    ASSERT_NE(box, nullptr);
    PostMessageW(box, WM_COMMAND, IDNO, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0);

    const auto lines = ReadLines(log);
    ASSERT_FALSE(lines.empty());
    const std::string expectedInit = "Initialize hwnd=" + std::to_string(reinterpret_cast<UINT_PTR>(main)) +
                                     " attached=0 ms=0x00070006 ls=0x00050004";
    EXPECT_TRUE(Contains(lines, expectedInit)) << "product version words, not the file version";
    EXPECT_TRUE(Contains(lines, "CreateInstance outer=0 iid={79E9B62F-645F-4541-836A-511DF5DA4AE7}"));
    EXPECT_LT(IndexOf(lines, "PopUpdate 8 0"), IndexOf(lines, "PopUpdate 9 1"));
    EXPECT_LT(IndexOf(lines, "PopUpdate 9 1"), lines.size());
    // The close sequence: callback cleared, engine shut down, then the last reference let go.
    const size_t clear = IndexOf(lines, "ClearFileMapperCallback");
    const size_t shutdown = IndexOf(lines, "Shutdown");
    const size_t release = IndexOf(lines, "FinalRelease");
    EXPECT_LT(clear, shutdown);
    EXPECT_LT(shutdown, release);
    EXPECT_LT(release, lines.size());
}

TEST_F(Startup, UndoRedoAndCatalogRefreshReachTheMixManager)
{
    const std::wstring log = LogTheDouble(L"carrowfold-double-mix.log", L"21:7");
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    // Commands as the menu and the accelerators send them; the update came from the engine.
    const struct {
        const char* name;
        UINT command;
        const char* logged;
    } cases[] = {
        {"Undo (57643)", 57643, "Undo"},
        {"Redo (57644)", 57644, "Redo"},
        {"update 21 for catalog item 7", 0, "UpdateTracksFromCatalogItem 7"},
    };
    for (const auto& c : cases) {
        if (c.command)
            SendMessageW(main, WM_COMMAND, c.command, 0);
    }
    // The update reaches the mix manager on one of the program's pump ticks.
    for (int i = 0; i < 1000; ++i) {
        const auto seen = ReadLines(log);
        if (std::find(seen.begin(), seen.end(), std::string("UpdateTracksFromCatalogItem 7")) != seen.end())
            break;
        Sleep(10);
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0);
    const auto lines = ReadLines(log);
    for (const auto& c : cases)
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), std::string(c.logged)) != lines.end()) << c.name;
    EXPECT_LT(IndexOf(lines, "PopUpdate 21 7"), IndexOf(lines, "UpdateTracksFromCatalogItem 7"));
}

TEST_F(Startup, PlaylistOnTheCommandLineOpensOnceTheEngineExists)
{
    const std::wstring log = LogTheDouble(L"carrowfold-double-open.log");
    ProgramRun run(DoubleFolderProgram(), L"Z:\\tmp\\named.cfp");
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(WaitForTitleContaining(main, L"named", 5000).find(L"named"), std::wstring::npos);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0);
    const auto lines = ReadLines(log);
    const size_t init = IndexOf(lines, "Initialize");
    const size_t load = IndexOf(lines, "LoadPlaylist Z:\\tmp\\named.cfp append=0");
    EXPECT_LT(init, load) << "opened through the pending path after the engine was ready";
    EXPECT_LT(load, lines.size());
}

// Neither the playlist named on the command line nor a recent file that fail to open stay in the
// recent-file list (they would push the files that open out of it).
TEST_F(Startup, PlaylistTheEngineCannotReadIsReportedAndNotTakenAsTheDocument)
{
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOAD_RESULT", L"S_FALSE");
    WriteRecentFile(1, L"Z:\\tmp\\gone.cfp");
    ProgramRun run(DoubleFolderProgram(), L"Z:\\tmp\\unreadable.cfp");
    HWND box = WaitForBox(run.ProcessId(), 30000);
    ASSERT_NE(box, nullptr) << "the failed open is reported";
    EXPECT_EQ(WindowTitle(box), L"Deckwright");
    EXPECT_EQ(BoxMessage(box), L"Failed to open document.\n\nZ:\\tmp\\unreadable.cfp\n\nNothing in it could be used.")
        << "the file is named, and why";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    const std::wstring title = WindowTitle(main);
    EXPECT_EQ(title.find(L"unreadable"), std::wstring::npos) << "the file did not become the document";

    // The recent file, chosen in the File menu by its number.
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('F');
    ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000));
    PressKey('1');
    box = WaitForBox(run.ProcessId(), 30000);
    ASSERT_NE(box, nullptr) << "the failed open of the recent file is reported";
    EXPECT_EQ(BoxMessage(box), L"Failed to open document.\n\nZ:\\tmp\\gone.cfp\n\nNothing in it could be used.");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WindowTitle(main), title);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0);
    EXPECT_EQ(RecentFiles(), std::vector<std::wstring>{}) << "a file that did not open is a recent file";
}

// A playlist named from the folder the program was started in (as `wine Carrowfold.exe list.m3u`
// names it) is that folder's file, although the program makes its own folder the current one.
TEST_F(Startup, APlaylistNamedRelativeToTheStartingFolderOpensFromThere)
{
    const std::wstring log = LogTheDouble(L"carrowfold-double-relative.log");
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = temp;
    folder.pop_back();  // no trailing backslash, as a shell's current folder
    ProgramRun run(DoubleFolderProgram(), L"\"relative list.m3u\"", WelcomeDialog::Suppressed,
                   ProgramWindows::Unmanaged, folder);
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(WaitForTitleContaining(main, L"relative list", 5000).find(L"relative list"), std::wstring::npos);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0);
    const std::wstring expected = L"LoadPlaylist " + folder + L"\\relative list.m3u append=0";
    EXPECT_TRUE(Contains(ReadLines(log), std::string(expected.begin(), expected.end())))
        << "the engine was not given the starting folder's file";
}

// After two starts that did not end cleanly the last playlist is not reopened (it may be what
// brought the program down) and a message says so; a playlist named on the command line is opened
// all the same.
TEST_F(Startup, AfterTwoUncleanEndsANamedPlaylistStillOpens)
{
    const std::wstring log = LogTheDouble(L"carrowfold-double-unclean.log");
    WriteSettingsString(L"Most Recent PlayList", L"Z:\\tmp\\last.cfp");
    for (int i = 0; i < 2; ++i) {
        ProgramRun run(DoubleFolderProgram());
        ASSERT_NE(run.WaitForMainWindow(), nullptr);
        run.Kill();
    }
    DeleteFileW(log.c_str());
    {
        ProgramRun run(DoubleFolderProgram());
        const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
        ASSERT_NE(box, nullptr) << "nothing says that the last playlist was left out";
        EXPECT_EQ(BoxMessage(box),
                  L"The last playlist was not reopened: the program did not end normally the last two times.");
        ClickControl(GetDlgItem(box, IDOK));
        ASSERT_NE(run.WaitForMainWindow(), nullptr);
        EXPECT_FALSE(Contains(ReadLines(log), "LoadPlaylist")) << "the last playlist was reopened";
        run.Kill();
    }
    ProgramRun run(DoubleFolderProgram(), L"Z:\\tmp\\named.cfp");
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(WaitForTitleContaining(main, L"named", 5000).find(L"named"), std::wstring::npos);
    EXPECT_TRUE(Contains(ReadLines(log), "LoadPlaylist Z:\\tmp\\named.cfp append=0")) << "the named playlist";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(30000), 0);
}

// A window of another program whose title holds the program's word and that stops answering (its
// thread no longer takes messages) is passed over by the single-instance search after a short
// wait: the start goes on as the first instance while that window still does not answer. Two
// windows that answer lie either side of it in the list the search goes through, and the time
// between their asks is the search's wait for it (half a second), apart from the start's own time.
TEST_F(Startup, AWindowThatStopsAnsweringDoesNotHoldTheStartUp)
{
    static const UINT asked = RegisterWindowMessageW(L"Carrowfold 5 MultiInst communication");
    static std::atomic<DWORD> askedBefore{0};
    static std::atomic<DWORD> askedAfter{0};
    askedBefore = 0;
    askedAfter = 0;
    WNDCLASSW answeringClass{};
    answeringClass.lpszClassName = L"AnswersAroundTheHungOne";
    answeringClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == asked) {
            std::atomic<DWORD>& at = GetWindowLongPtrW(hwnd, GWLP_USERDATA) ? askedAfter : askedBefore;
            DWORD none = 0;
            at.compare_exchange_strong(none, GetTickCount());
            return 0;
        }
        if (message == WM_DESTROY && GetWindowLongPtrW(hwnd, GWLP_USERDATA))
            PostQuitMessage(0);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    ASSERT_TRUE(RegisterClassW(&answeringClass));
    HANDLE afterMade = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hungMade = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE allMade = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND after = nullptr;
    HWND before = nullptr;
    // Each window made goes to the top of the list: the one after the hung window is made first.
    std::thread answering([&] {
        after = CreateWindowExW(0, answeringClass.lpszClassName, L"Deckwright notes (after)", WS_POPUP, 0, 0, 10, 10,
                                nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(after, GWLP_USERDATA, 1);
        SetEvent(afterMade);
        WaitForSingleObject(hungMade, INFINITE);
        before = CreateWindowExW(0, answeringClass.lpszClassName, L"Deckwright notes (before)", WS_POPUP, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
        SetEvent(allMade);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
    });
    std::thread hung([&] {
        WaitForSingleObject(afterMade, INFINITE);
        const HWND window = CreateWindowExW(0, L"STATIC", L"Deckwright notes (not answering)", WS_OVERLAPPEDWINDOW, 0,
                                            0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        SetEvent(hungMade);
        WaitForSingleObject(release, INFINITE);
        DestroyWindow(window);
    });
    WaitForSingleObject(allMade, INFINITE);
    const HWND main = StartAndClose();
    SetEvent(release);
    hung.join();
    PostMessageW(before, WM_CLOSE, 0, 0);
    PostMessageW(after, WM_CLOSE, 0, 0);
    answering.join();
    for (HANDLE event : {afterMade, hungMade, allMade, release})
        CloseHandle(event);
    UnregisterClassW(answeringClass.lpszClassName, nullptr);
    EXPECT_NE(main, nullptr) << "the start waited for the window that does not answer";
    ASSERT_NE(askedBefore.load(), 0u) << "the search did not ask the window before the one that does not answer";
    ASSERT_NE(askedAfter.load(), 0u) << "the search did not ask the window after the one that does not answer";
    EXPECT_LT(askedAfter - askedBefore, 5000u)
        << "the search waited " << askedAfter - askedBefore << " ms for the window that does not answer";
}

// A window that closes as the search asks it (another program's window going away at that moment):
// the search remembered it as the first of its pass, so no later pass comes round to it again, and
// the start must not go round the whole list thousands of times looking for it. The search asks
// every window whose title holds the program's word once a pass, so a second such window that
// stays counts the passes: one, or two when the list changed meanwhile.
TEST_F(Startup, AWindowThatClosesAsTheSearchAsksItDoesNotHoldTheStartUp)
{
    static const UINT asked = RegisterWindowMessageW(L"Carrowfold 5 MultiInst communication");
    static std::atomic<bool> closed{false};
    static std::atomic<int> passes{0};
    closed = false;
    passes = 0;
    WNDCLASSW closingClass{};
    closingClass.lpszClassName = L"ClosesWhenAsked";
    closingClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == asked) {
            closed = true;
            DestroyWindow(hwnd);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    WNDCLASSW countingClass{};
    countingClass.lpszClassName = L"CountsTheAsks";
    countingClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == asked) {
            ++passes;
            return 0;
        }
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    ASSERT_TRUE(RegisterClassW(&closingClass));
    ASSERT_TRUE(RegisterClassW(&countingClass));
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND counting = nullptr;
    std::thread windows([&] {
        counting = CreateWindowExW(0, countingClass.lpszClassName, L"Deckwright notes (staying)", WS_POPUP, 0, 0, 10,
                                   10, nullptr, nullptr, nullptr, nullptr);
        // Made last, it is the first window of the list the search goes through.
        CreateWindowExW(0, closingClass.lpszClassName, L"Deckwright notes", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                        nullptr, nullptr);
        SetEvent(made);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
    });
    WaitForSingleObject(made, INFINITE);
    EXPECT_NE(StartAndClose(), nullptr);
    PostMessageW(counting, WM_CLOSE, 0, 0);
    windows.join();
    CloseHandle(made);
    UnregisterClassW(closingClass.lpszClassName, nullptr);
    UnregisterClassW(countingClass.lpszClassName, nullptr);
    EXPECT_TRUE(closed) << "the search did not ask the window";
    EXPECT_GE(passes, 1) << "the search did not ask the window that stays";
    EXPECT_LE(passes, 2) << "the search went round the list " << passes << " times";
}

}  // namespace
