// The main frame's global commands in the real program over the engine double, as a person uses
// them: Space, Ctrl+Space and Alt+B pressed as real keys reach the editing play manager and the
// beat map; the toolbars follow the engine's answers; a performance started with Perform takes
// "Mix into Next Song Immediately" by a real click to the mix manager, grays New and Open and
// keeps Alt+F4 from closing the frame until it ends; a button's tooltip reads as its text.
#include "tests/app/ProgramRun.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT kPlayControlBar = 59500;
constexpr UINT kPerformingBar = 59501;
constexpr UINT kTimelineBar = 59504;

HWND Bar(HWND frame, UINT id)
{
    return GetDlgItem(GetDlgItem(frame, kDockTop), static_cast<int>(id));
}

bool Visible(HWND window)
{
    return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
}

// A button's state as the bar's idle update left it.
LRESULT ButtonState(HWND bar, UINT id)
{
    DWORD_PTR state = 0;
    SendMessageTimeoutW(bar, TB_GETSTATE, id, 0, SMTO_ABORTIFHUNG, 5000, &state);
    return static_cast<LRESULT>(state);
}

// Whether the button's state has `bit` (TBSTATE_ENABLED, TBSTATE_CHECKED) as `on`, waited for.
bool WaitForButton(HWND bar, UINT id, LRESULT bit, bool on)
{
    return WaitUntil([&] { return ((ButtonState(bar, id) & bit) != 0) == on; });
}

class FrameCommandsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        m_log = FreshTempPath(L"frame-commands.log");
        m_answers = FreshTempPath(L"frame-commands-answers.txt");
        m_performance = FreshTempPath(L"frame-commands-performing");
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", m_log.c_str());
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_ANSWERS", m_answers.c_str());
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_PERFORMANCE_FILE", m_performance.c_str());
    }
    void TearDown() override
    {
        for (const wchar_t* name :
             {L"CARROWFOLD_DOUBLE_LOG", L"CARROWFOLD_DOUBLE_ANSWERS", L"CARROWFOLD_DOUBLE_PERFORMANCE_FILE"})
            SetEnvironmentVariableW(name, nullptr);
        for (const std::wstring& path : {m_log, m_answers, m_performance})
            DeleteFileW(path.c_str());
        DeleteProgramProfile();
    }
    // The engine double's answers ("edit.CanPlay=0" a line; 0 is S_OK, 1 S_FALSE).
    void Answer(const std::vector<std::string>& lines)
    {
        FILE* file = _wfopen(m_answers.c_str(), L"w");
        ASSERT_NE(file, nullptr);
        for (const std::string& line : lines)
            fprintf(file, "%s\n", line.c_str());
        fclose(file);
    }
    void SetPerforming(bool on)
    {
        if (!on) {
            DeleteFileW(m_performance.c_str());
            return;
        }
        FILE* file = _wfopen(m_performance.c_str(), L"w");
        ASSERT_NE(file, nullptr);
        fclose(file);
    }
    // How often the double logged exactly this call.
    size_t Logged(const std::string& call) const
    {
        const std::vector<std::string> lines = ReadLines(m_log);
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), call));
    }
    bool WaitForLogged(const std::string& call, size_t times = 1)
    {
        return WaitUntil([&] { return Logged(call) >= times; });
    }

    std::wstring m_log;
    std::wstring m_answers;
    std::wstring m_performance;
};

TEST_F(FrameCommandsProgram, KeysToolbarsAndAPerformanceReachTheEngine)
{
    Answer({"edit.CanPlay=0", "edit.CanPause=0", "live.CanStartPerformance=0", "live.CanStopPerformance=0",
            "mix.CanMixIntoNextTrack=0", "beats.IsSnapEnabled=1"});
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);

    BringToFront(main);
    PressKey(VK_SPACE);
    EXPECT_TRUE(WaitForLogged("edit.PlayFromCursor")) << "Space with nothing playing";
    Answer({"edit.CanPlay=0", "edit.CanPause=0", "edit.IsPlaying=0", "live.CanStartPerformance=0",
            "live.CanStopPerformance=0", "mix.CanMixIntoNextTrack=0", "beats.IsSnapEnabled=0"});
    PressKey(VK_SPACE);
    EXPECT_TRUE(WaitForLogged("edit.TogglePause")) << "Space while playing";
    PressCtrlKey(main, VK_SPACE);
    EXPECT_TRUE(WaitForLogged("edit.Stop")) << "Ctrl+Space";
    PressAltKey(main, 'B');
    EXPECT_TRUE(WaitForLogged("beats.SetSnapEnabled 0")) << "Alt+B with snapping on";

    const HWND playControl = Bar(main, kPlayControlBar);
    const HWND timeline = Bar(main, kTimelineBar);
    const HWND mainBar = Bar(main, kMainBar);
    ASSERT_TRUE(playControl && timeline && mainBar);
    EXPECT_TRUE(WaitForButton(timeline, 140, TBSTATE_CHECKED, true)) << "Snap To Beat shows snapping on";
    EXPECT_TRUE(WaitForButton(playControl, 227, TBSTATE_ENABLED, false)) << "no previous track to skip to";
    EXPECT_TRUE(WaitForButton(playControl, 224, TBSTATE_ENABLED, true)) << "the mix may play";
    EXPECT_TRUE(WaitForButton(mainBar, 57601, TBSTATE_ENABLED, true)) << "Open before the performance";

    // Perform: the engine starts the performance, the Performing bar takes Play Control's place.
    PostMessageW(main, WM_COMMAND, 179, 0);
    EXPECT_TRUE(WaitForLogged("live.StartPerformance"));
    SetPerforming(true);
    const HWND performing = Bar(main, kPerformingBar);
    ASSERT_TRUE(WaitUntil([&] { return Visible(performing); })) << "the Performing bar shows";
    EXPECT_TRUE(WaitForButton(performing, 179, TBSTATE_CHECKED, true)) << "Perform shows the performance";
    EXPECT_TRUE(WaitForButton(mainBar, 57600, TBSTATE_ENABLED, false)) << "New waits for the performance's end";
    EXPECT_TRUE(WaitForButton(mainBar, 57601, TBSTATE_ENABLED, false)) << "Open waits for the performance's end";

    RECT button{};
    ASSERT_TRUE(ToolbarButtonRect(performing, 175, &button));
    BringToFront(main);
    const int x = (button.left + button.right) / 2;
    const int y = (button.top + button.bottom) / 2;
    fixtures::SendMouse(0, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
    EXPECT_TRUE(WaitForLogged("MixIntoNextTrackNow")) << "Mix into Next Song Immediately, clicked";

    // The system menu's Close is grey: Alt+F4 leaves the frame open while the performance runs.
    PressAltKey(main, VK_F4);
    EXPECT_EQ(run.WaitForExit(1500), -1) << "Alt+F4 closed the frame during a performance";
    EXPECT_EQ(Logged("Shutdown"), 0u) << "the engine was shut down during a performance";
    PressKey(VK_ESCAPE);

    // The performance ends with the Performing bar leaving: Close and Open come back.
    SetPerforming(false);
    ASSERT_TRUE(WaitUntil([&] { return Visible(playControl); })) << "Play Control is back";
    EXPECT_TRUE(WaitForButton(mainBar, 57601, TBSTATE_ENABLED, true)) << "Open after the performance";
    PressAltKey(main, VK_F4);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "Alt+F4 closes the frame after the performance";
}

// The visible tooltip window of the process, waited for.
HWND WaitForToolTip(DWORD pid)
{
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND window = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); window;
             window = FindWindowExW(nullptr, window, TOOLTIPS_CLASSW, nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == pid && Visible(window)) {
                found = window;
                return true;
            }
        }
        return false;
    });
    return found;
}

// In a run with Wine's windows left alone and in one with them managed: the program started, an
// item of one of its menus chosen by the menu's keys (Alt, the menu's letter, then `item`), then
// `check` with the process and the frame, and the program closed.
template <class Check>
void ChooseInEachKindOfRun(WORD menu, WORD item, const Check& check)
{
    for (const ProgramWindows windows : {ProgramWindows::Unmanaged, ProgramWindows::Managed}) {
        SCOPED_TRACE(ProgramWindowsName(windows));
        ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::Suppressed, windows);
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        BringToFront(main);
        PressKey(VK_MENU);
        PressKey(menu);
        ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000)) << "the menu did not open";
        PressKey(item);
        check(run.ProcessId(), main);
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
}

// Help > "Deckwright Help..." (the menu's first item), with no help file beside the program (none
// is installed with the test's copy): a message names the file that could not be opened.
TEST_F(FrameCommandsProgram, AMissingHelpFileIsSaid)
{
    ChooseInEachKindOfRun('H', VK_RETURN, [](DWORD pid, HWND) {
        const HWND box = WaitForBox(pid, kProgramMs);
        ASSERT_NE(box, nullptr) << "the missing help file was not said";
        const std::wstring message = BoxMessage(box);
        EXPECT_NE(message.find(L"Deckwright.chm\" could not be opened"), std::wstring::npos)
            << std::string(message.begin(), message.end());
        ClickControl(GetDlgItem(box, IDOK));
        EXPECT_TRUE(WaitUntil([&] { return VisibleDialogs(pid).empty(); }));
    });
}

// Tools > Options: the sheet opens centred on the frame, not in its corner.
TEST_F(FrameCommandsProgram, OptionsOpenCentredOnTheFrame)
{
    ChooseInEachKindOfRun('T', 'O', [](DWORD pid, HWND main) {
        const HWND sheet = WaitForDialogTitled(pid, L"Options", kProgramMs);
        ASSERT_NE(sheet, nullptr) << "no Options sheet";
        Sleep(300);
        const POINT off = CentreOffset(sheet, main);
        EXPECT_LE(std::abs(off.x), kCentredWithin);
        EXPECT_LE(std::abs(off.y), kCentredWithin);
        PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(sheet); }));
    });
}

// A command that opens a modal dialog asked for twice before the first dialog is up (a second
// press already queued): one dialog, and the frame closes once it is cancelled. The first
// dialog's own loop would otherwise run the queued command and open a second dialog under the
// first, which then takes every key that follows.
TEST_F(FrameCommandsProgram, ModalCommandsAskedForTwiceOpenOneDialog)
{
    const struct {
        const char* name;
        WPARAM command;
    } rows[] = {
        {"Tools > Options", 136}, {"Tools > Audio Output Configuration", 190},
        {"Help > About", 118},    {"File > Open", 0xE101},
        {"Customize", 53782},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::Suppressed);
        const DWORD pid = run.ProcessId();
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        PostMessageW(main, WM_COMMAND, row.command, 0);
        PostMessageW(main, WM_COMMAND, row.command, 0);
        ASSERT_NE(WaitForBox(pid, kProgramMs), nullptr) << "no dialog";
        // Read once the second command has had time to open its dialog, were it to.
        Sleep(1000);
        EXPECT_EQ(VisibleDialogs(pid).size(), 1u) << "a second dialog opened";
        for (int closed = 0; closed < 4 && !VisibleDialogs(pid).empty(); ++closed) {
            const HWND dialog = VisibleDialogs(pid).front();
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
        }
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; })) << "the frame stayed disabled";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
}

// The catalog's category box opened by a click, then Esc, then opened again and Enter, as real
// keys, with Wine's windows left alone and managed: each key closes the open list, although the
// frame has keys of its own for both.
TEST_F(FrameCommandsProgram, EscAndEnterCloseTheCategoryList)
{
    constexpr int kCategoryBox = 103;
    for (const ProgramWindows windows : {ProgramWindows::Unmanaged, ProgramWindows::Managed}) {
        SCOPED_TRACE(ProgramWindowsName(windows));
        ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::Suppressed, windows);
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const HWND box = FindChildById(main, kCategoryBox);
        ASSERT_NE(box, nullptr);
        const auto dropped = [&] { return SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0) != 0; };
        for (const WORD key : {VK_ESCAPE, VK_RETURN}) {
            BringToFront(main);
            // A click gives the box the keyboard; F4, the combo box's own key, opens its list.
            ClickControl(box);
            if (!WaitUntil(dropped, 1000))
                PressKey(VK_F4);
            ASSERT_TRUE(WaitUntil(dropped)) << "the list did not open";
            PressKey(key);
            EXPECT_TRUE(WaitUntil([&] { return !dropped(); }, 5000)) << "key " << key << " left the list open";
            EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0) << "the category changed";
            if (dropped())
                PressKey(VK_F4);
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
}

// Edit > Import Directory by keys, with Wine's windows left alone and managed: the shell's folder
// browser opens centred on the frame, as the program's own dialogs do.
TEST_F(FrameCommandsProgram, TheImportFolderBrowserOpensCentredOnTheFrame)
{
    for (const ProgramWindows windows : {ProgramWindows::Unmanaged, ProgramWindows::Managed}) {
        SCOPED_TRACE(ProgramWindowsName(windows));
        ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::Suppressed, windows);
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        PressAltKey(main, 'E');
        ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000)) << "Alt+E opened no menu";
        PressKey('I');
        const HWND browser = WaitForDialogTitled(run.ProcessId(), L"Browse for Folder", 10000);
        ASSERT_NE(browser, nullptr) << "no folder browser";
        // The browser is placed as it opens; what shows after it settled counts.
        Sleep(300);
        const POINT off = CentreOffset(browser, main);
        EXPECT_LE(std::abs(off.x), kCentredWithin) << "the browser is " << off.x << " px off the frame's centre";
        EXPECT_LE(std::abs(off.y), kCentredWithin) << "the browser is " << off.y << " px off the frame's centre";
        PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browser); }));
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
}

TEST_F(FrameCommandsProgram, AButtonsTooltipIsItsPlayText)
{
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND playControl = Bar(main, kPlayControlBar);
    BringToFront(main);
    // The frame may still be placing its bars just after it shows: the button is measured until
    // it stays put, so that the pointer lands on it and not on a neighbour.
    RECT button{};
    RECT before{};
    ASSERT_TRUE(ToolbarButtonRect(playControl, 210, &before));
    for (int look = 0; look < 50; ++look) {
        Sleep(100);
        ASSERT_TRUE(ToolbarButtonRect(playControl, 210, &button));
        if (EqualRect(&button, &before))
            break;
        before = button;
    }
    fixtures::SendMouse(0, 5, 5);
    Sleep(100);
    fixtures::SendMouse(0, (button.left + button.right) / 2, (button.top + button.bottom) / 2);
    const HWND tip = WaitForToolTip(run.ProcessId());
    ASSERT_NE(tip, nullptr) << "no tooltip showed over Play from Cursor Position";
    wchar_t text[128] = L"";
    DWORD_PTR length = 0;
    SendMessageTimeoutW(tip, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length);
    EXPECT_STREQ(text, L"Play from Cursor Position") << "the tooltip of the play command, not its preview text";
    fixtures::SendMouse(0, 5, 5);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

}  // namespace
