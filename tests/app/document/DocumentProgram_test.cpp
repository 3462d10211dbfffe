// The document's commands in the real program over the engine test double, driven by real input:
// a new playlist leaves the frame showing, and closing the program asks about the mix's changes
// exactly when the mix is modified, whether or not it has a file (a mix built from scratch or
// opened from a playlist of file names is lost for good otherwise).
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Whether the double logged a line that begins with `start`.
bool DoubleLogged(const std::wstring& log, const std::string& start)
{
    const auto lines = ReadLines(log);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

std::string NarrowText(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class DocumentProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", m_log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", nullptr);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UPDATES", nullptr);
        DeleteProgramProfile();
    }

    // Waits until the box of the process is gone.
    static bool WaitForNoBox(DWORD pid)
    {
        return WaitUntil([&] { return VisibleDialogs(pid).empty(); }, kProgramMs);
    }

    std::wstring m_log = FreshTempPath(L"carrowfold-document-program.log");
};

// Ctrl+N, with the program's windows left to no window manager and to one: the frame that the
// start-up showed stays on the screen (the start's hidden show command is not used again).
TEST_F(DocumentProgram, ANewPlaylistLeavesTheFrameShowing)
{
    for (const ProgramWindows windows : {ProgramWindows::Unmanaged, ProgramWindows::Managed}) {
        SCOPED_TRACE(windows == ProgramWindows::Managed ? "managed" : "unmanaged");
        DeleteFileW(m_log.c_str());
        ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::Suppressed, windows);
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        PressCtrlKey(main, 'N');
        ASSERT_TRUE(WaitUntil([&] { return DoubleLogged(m_log, "NewMix"); })) << "Ctrl+N made no new mix";
        // The frame is shown again, if at all, after the new mix.
        Sleep(500);
        EXPECT_TRUE(IsWindowVisible(main)) << "the new playlist hid the frame";
        EXPECT_EQ(FindMainWindow(run.ProcessId()), main);
        PressAltKey(main, VK_F4);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
}

// Each mix closed by File > Exit (Alt, F, X) and by the system's Close (Alt+F4). A modified mix is
// asked about by its name: Cancel, and Yes with its save dialog cancelled, leave the program with
// the mix, its title and its modified mark; No closes. An unmodified mix closes at once.
TEST_F(DocumentProgram, ClosingAsksExactlyWhenTheMixIsModified)
{
    const struct Mix {
        const char* name;
        const wchar_t* argument;  // the playlist on the command line
        bool modified;            // the engine reports the mix modified after the start
        const wchar_t* asked;     // the playlist's name in the question
        bool hasPath;             // Yes saves to the mix's file rather than asking for one
    } kMixes[] = {
        {"untitled, built from scratch", L"", true, L"Untitled", false},
        {"titled document", L"Z:\\tmp\\titled.cfp", true, L"titled", true},
        {"opened from a playlist of file names", L"Z:\\tmp\\songs.m3u", true, L"songs", false},
        {"unmodified document", L"Z:\\tmp\\titled.cfp", false, nullptr, true},
    };
    const struct Way {
        const char* name;
        bool byMenu;
    } kWays[] = {{"File > Exit", true}, {"Alt+F4", false}};
    for (const Mix& mix : kMixes) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(mix.name) + ", " + way.name);
            DeleteFileW(m_log.c_str());
            SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UPDATES", mix.modified ? L"9:1" : nullptr);
            ProgramRun run(DoubleFolderProgram(), mix.argument);
            const HWND main = run.WaitForMainWindow(kProgramMs);
            ASSERT_NE(main, nullptr);
            const DWORD pid = run.ProcessId();
            if (mix.modified) {
                ASSERT_NE(WaitForTitleContaining(main, L" *", kProgramMs).find(L" *"), std::wstring::npos);
            }
            const std::wstring title = WindowTitle(main);
            const auto close = [&] {
                BringToFront(main);
                if (way.byMenu) {
                    PressKey(VK_MENU);
                    PressKey('F');
                    ASSERT_TRUE(WaitForPopupMenu(pid, 10000)) << "the File menu did not open";
                    PressKey('X');
                } else {
                    PressAltKey(main, VK_F4);
                }
            };
            close();
            if (!mix.modified) {
                EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "an unmodified mix closes without a question";
                continue;
            }
            HWND box = WaitForBox(pid, kProgramMs);
            ASSERT_NE(box, nullptr) << "no question about the changes";
            EXPECT_EQ(BoxMessage(box),
                      L"Would you like to save your changes to the \"" + std::wstring(mix.asked) + L"\" playlist?");
            ClickControl(GetDlgItem(box, IDCANCEL));
            ASSERT_TRUE(WaitForNoBox(pid));
            EXPECT_EQ(run.WaitForExit(1000), -1) << "Cancel closed the program";
            EXPECT_EQ(WindowTitle(main), title) << "Cancel changed the title or the mark";
            EXPECT_FALSE(DoubleLogged(m_log, "Shutdown"));

            close();
            box = WaitForBox(pid, kProgramMs);
            ASSERT_NE(box, nullptr) << "no question the second time";
            ClickControl(GetDlgItem(box, IDYES));
            if (mix.hasPath) {
                EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "Yes saved and closed";
                EXPECT_TRUE(DoubleLogged(m_log, "SavePlaylist " + NarrowText(mix.argument)));
                continue;
            }
            // Without a file Yes is Save As: its dialog's Cancel keeps the program open.
            const HWND dialog = WaitForSaveDialog(pid, box, kProgramMs);
            ASSERT_NE(dialog, nullptr) << "Yes did not ask where to save";
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            ASSERT_TRUE(WaitForNoBox(pid));
            EXPECT_EQ(run.WaitForExit(1000), -1) << "a cancelled save closed the program";
            EXPECT_EQ(WindowTitle(main), title);
            EXPECT_FALSE(DoubleLogged(m_log, "Shutdown"));

            close();
            box = WaitForBox(pid, kProgramMs);
            ASSERT_NE(box, nullptr) << "no question the third time";
            ClickControl(GetDlgItem(box, IDNO));
            EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "No closes without saving";
            EXPECT_FALSE(DoubleLogged(m_log, "SavePlaylist"));
        }
    }
}

// An edited titled mix, then Ctrl+N, then Alt+F4, as a person leaves one mix for a new one and
// then the program: New asks about the edited mix by its name and Yes writes it to its own file;
// the new empty mix holds nothing to ask about, and the program ends. Cancel keeps the mix.
TEST_F(DocumentProgram, NewAsksAboutTheEditedMixBeforeItGoes)
{
    const std::wstring path = L"Z:\\tmp\\titled.cfp";
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UPDATES", L"9:1");
    ProgramRun run(DoubleFolderProgram(), path);
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const DWORD pid = run.ProcessId();
    ASSERT_NE(WaitForTitleContaining(main, L" *", kProgramMs).find(L" *"), std::wstring::npos);

    PressCtrlKey(main, 'N');
    HWND box = WaitForBox(pid, kProgramMs);
    ASSERT_NE(box, nullptr) << "New replaced an edited mix without a question";
    EXPECT_EQ(BoxMessage(box), L"Would you like to save your changes to the \"titled\" playlist?");
    ClickControl(GetDlgItem(box, IDCANCEL));
    ASSERT_TRUE(WaitForNoBox(pid));
    Sleep(300);
    EXPECT_FALSE(DoubleLogged(m_log, "NewMix")) << "Cancel made a new mix";

    PressCtrlKey(main, 'N');
    box = WaitForBox(pid, kProgramMs);
    ASSERT_NE(box, nullptr) << "no question the second time";
    ClickControl(GetDlgItem(box, IDYES));
    ASSERT_TRUE(WaitUntil([&] { return DoubleLogged(m_log, "NewMix"); }, kProgramMs)) << "Yes made no new mix";
    const auto lines = ReadLines(m_log);
    const auto saved = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind("SavePlaylist " + NarrowText(path), 0) == 0;
    });
    const auto made =
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("NewMix", 0) == 0; });
    EXPECT_TRUE(saved != lines.end() && saved < made) << "the mix was not saved to its file before the new one";

    PressAltKey(main, VK_F4);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "the new empty mix was asked about";
}

}  // namespace
