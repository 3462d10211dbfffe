// The program's main window as a person meets it, in the real program over the engine double:
// bars and panes of a fresh profile, splitters and a toolbar moved with the mouse and brought back
// by the next start, damaged stored proportions, resizing, the play bars swapped by code 17, the
// status texts and the close. Read from outside: window rectangles, the profile by Wine's reg.exe.
#include "tests/app/ProgramRun.h"
#include "tests/app/frame/FramePanes.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kStatusBarId = 0xE801;
constexpr int kDockLeft = 0xE81C;
constexpr int kMenuBarId = 59480;
constexpr int kPlayControlBar = 59500;
constexpr int kPerformingBar = 59501;
constexpr int kPreviewingBar = 59502;
constexpr int kTimelineBar = 59504;

// Finds a toolbar two levels down: first the dock bar among the frame's children, then the bar
// among that dock bar's children. A bar that sits under a different dock bar is not found through
// this dock bar id, and the tests use that to tell which edge a bar is docked on.
HWND Bar(HWND frame, int dockBar, int id)
{
    return GetDlgItem(GetDlgItem(frame, dockBar), id);
}

// A drag by real input in the program: the press, then (once the program holds the mouse, so
// that Wine routes the moves to it) the moves in steps and the release.
void Drag(HWND frame, POINT from, POINT to)
{
    // The first move without buttons puts the pointer over the start point and lets the program
    // see it there for 100 ms before the press.
    BringToFront(frame);
    const DWORD thread = GetWindowThreadProcessId(frame, nullptr);
    fixtures::SendMouse(0, from.x, from.y);
    Sleep(100);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // Polls for mouse capture every 20 ms for up to 3 s. If capture never shows, the drag still
    // goes on once that time is up.
    for (DWORD waited = 0; waited < 3000; waited += 20) {
        if (GetGUIThreadInfo(thread, &info) && info.hwndCapture)
            break;
        Sleep(20);
    }
    // The moves are interpolated in ten equal steps with integer division. For example, x from 100
    // to 200 gives 110, 120, up to 200, so the last move lands exactly on the target.
    for (int step = 1; step <= 10; ++step) {
        fixtures::SendMouse(0, from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10);
        Sleep(40);
    }
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
    Sleep(300);
    // A sent WM_NULL returns only after the frame's thread has handled it, so the queued release
    // and the layout it triggers are done before the caller measures anything.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
}

// Reads a stored DWORD through the registry tool's hexadecimal text, so "bb8" gives 3000. A
// missing value gives empty text and is reported as -1, which the tests use to mean "not stored".
long SettingByReg(const wchar_t* name)
{
    const std::string text = SettingsDwordByReg(name);
    return text.empty() ? -1 : static_cast<long>(std::strtoul(text.c_str(), nullptr, 16));
}

// Allows one pixel of difference on each edge, because proportions stored and rebuilt from
// integers may round by a pixel.
void ExpectNear(const RECT& a, const RECT& b, const char* what)
{
    EXPECT_NEAR(a.left, b.left, 1) << what;
    EXPECT_NEAR(a.top, b.top, 1) << what;
    EXPECT_NEAR(a.right, b.right, 1) << what;
    EXPECT_NEAR(a.bottom, b.bottom, 1) << what;
}

// The status text is read again before every comparison, every 50 ms for up to 10 s. The last text
// seen is returned, so a failed expectation shows what the pane actually held.
std::wstring WaitForStatus(HWND frame, const std::wstring& text, int pane = 0)
{
    std::wstring seen;
    for (DWORD waited = 0; waited < 10000 && (seen = StatusText(frame, pane)) != text; waited += 50)
        Sleep(50);
    return seen;
}

// Each test starts from a deleted profile and from none of the engine double's environment
// variables, and cleans up both afterwards. This keeps settings saved by one test's program run or
// variables set for the double out of the next test.
class MainFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        ClearDoubleSettings();
    }
    void TearDown() override
    {
        ClearDoubleSettings();
        DeleteProgramProfile();
    }
    static void ClearDoubleSettings()
    {
        for (const wchar_t* name :
             {L"CARROWFOLD_DOUBLE_LOG", L"CARROWFOLD_DOUBLE_UPDATES", L"CARROWFOLD_DOUBLE_PERFORMANCE_FILE",
              L"CARROWFOLD_DOUBLE_TRACK_COUNT", L"CARROWFOLD_DOUBLE_CATALOG_ITEM", L"CARROWFOLD_DOUBLE_WEBCAST_URL"})
            SetEnvironmentVariableW(name, nullptr);
    }
    // The close goes through the keyboard as a user would do it, and a clean exit must give exit
    // code 0.
    static void CloseByAltF4(ProgramRun& run, HWND main)
    {
        PressAltKey(main, VK_F4);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
};

// Shares are in hundredths of a percent: 5000 is half the row's width and 5500 is 55 % of the two
// rows' height.
TEST_F(MainFrame, FreshProfileShowsThreeBarsInOneRowAndHalfAndHalfPanes)
{
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    RECT client{};
    GetClientRect(main, &client);

    const HWND menuBar = GetDlgItem(main, kMenuBarId);
    ASSERT_TRUE(Visible(menuBar));
    EXPECT_EQ(InFrame(main, menuBar).top, 0) << "the menu bar is on top";
    const HWND bars[3] = {Bar(main, kDockTop, kMainBar), Bar(main, kDockTop, kTimelineBar),
                          Bar(main, kDockTop, kPlayControlBar)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Visible(bars[i])) << i;
        const RECT rect = InFrame(main, bars[i]);
        // Every bar must have the same top as the first one, which is what "one row" means here.
        EXPECT_EQ(rect.top, InFrame(main, bars[0]).top) << i << ": one row";
        // The row's dock bar overlaps the menu bar's bottom border line.
        EXPECT_GE(rect.top, InFrame(main, menuBar).bottom - 1) << i << ": below the menu bar";
        if (i > 0) {
            // Each bar must start to the right of the one before it, in the array's order: main,
            // timeline, play control.
            EXPECT_GT(rect.left, InFrame(main, bars[i - 1]).left) << i << ": in order, left to right";
        }
    }
    EXPECT_FALSE(Visible(Bar(main, kDockTop, kPerformingBar)));
    EXPECT_FALSE(Visible(Bar(main, kDockTop, kPreviewingBar)));

    const HWND status = GetDlgItem(main, kStatusBarId);
    ASSERT_TRUE(Visible(status));
    EXPECT_EQ(InFrame(main, status).bottom, client.bottom) << "the status bar is at the bottom";

    const Panes panes(main);
    ASSERT_TRUE(panes.Found());
    EXPECT_GE(InFrame(main, panes.outer).top, InFrame(main, bars[0]).bottom) << "the panes lie below the bars";
    EXPECT_LE(InFrame(main, panes.outer).bottom, InFrame(main, status).top) << "and above the status bar";
    EXPECT_NEAR(panes.CatalogShare(), 5000, 100) << "catalog half of the width";
    EXPECT_NEAR(panes.UpperShare(), 5500, 100) << "upper row 55 % of the height";
    EXPECT_FALSE(Visible(panes.video)) << "an engine without a video player: no video pane";
    EXPECT_EQ(Width(InFrame(main, panes.timeline)), panes.RowWidth()) << "the timeline fills the lower row";
    CloseByAltF4(run, main);
    // The setting is read only after the program has exited, so whatever the close saved is
    // already in the profile.
    EXPECT_EQ(SettingByReg(L"Main Window Configuration #3"), -1)
        << "a hidden video pane stores no share: a pane shown later keeps its room";
}

TEST_F(MainFrame, MovedSplittersAndToolbarComeBackAtTheNextStartAlsoMaximised)
{
    // These rectangles and the placement carry what the first run left behind. The later runs
    // compare against them, and the maximising run replaces them.
    RECT catalog{}, timeline{}, playlist{}, bar{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    {
        ProgramRun run(DoubleFolderProgram());
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        Panes panes(main);
        ASSERT_TRUE(panes.Found());
        RECT catalogOnScreen{}, upperOnScreen{}, lowerOnScreen{};
        GetWindowRect(panes.catalog, &catalogOnScreen);
        GetWindowRect(panes.upper, &upperOnScreen);
        GetWindowRect(panes.lower, &lowerOnScreen);
        // The column strip: right of the catalog; to 30 % of the row's width.
        const POINT column{catalogOnScreen.right + 3, (catalogOnScreen.top + catalogOnScreen.bottom) / 2};
        // Both the grab point and the target sit three pixels past an edge, so the catalog's edge
        // ends at 30 % of the row. With a row 800 pixels wide, the target is the catalog's left
        // plus 240 plus 3.
        Drag(main, column, POINT{catalogOnScreen.left + panes.RowWidth() * 3 / 10 + 3, column.y});
        // The row strip: below the upper row; to 70 % of both rows' height.
        const int rows = Height(upperOnScreen) + Height(lowerOnScreen);
        const POINT row{(upperOnScreen.left + upperOnScreen.right) / 2, upperOnScreen.bottom + 3};
        Drag(main, row, POINT{row.x, upperOnScreen.top + rows * 7 / 10 + 3});
        EXPECT_NEAR(panes.CatalogShare(), 3000, 150);
        EXPECT_NEAR(panes.UpperShare(), 7000, 150);

        // The Timeline bar by its gripper to the frame's left edge.
        RECT barOnScreen{}, client{};
        GetWindowRect(Bar(main, kDockTop, kTimelineBar), &barOnScreen);
        GetClientRect(main, &client);
        // x = 1 in client coordinates, halfway down, is the frame's left edge where the left dock
        // bar takes the toolbar.
        POINT edge{1, client.bottom / 2};
        ClientToScreen(main, &edge);
        Drag(main, POINT{barOnScreen.left + 3, (barOnScreen.top + barOnScreen.bottom) / 2}, edge);
        ASSERT_TRUE(Visible(Bar(main, kDockLeft, kTimelineBar))) << "the Timeline bar docked on the left";

        catalog = InFrame(main, panes.catalog);
        playlist = InFrame(main, panes.playlist);
        timeline = InFrame(main, panes.timeline);
        bar = InFrame(main, Bar(main, kDockLeft, kTimelineBar));
        // The placement is taken before the close so the next start can be compared with the
        // normal rectangle and show command the program should have saved.
        GetWindowPlacement(main, &placement);
        CloseByAltF4(run, main);
    }
    EXPECT_NEAR(SettingByReg(L"Main Window Configuration #1"), 3000, 150);
    EXPECT_NEAR(SettingByReg(L"Main Window Configuration #2"), 7000, 150);
    // The double reports no video player, so the video share stays unstored even after both
    // splitters were moved.
    EXPECT_EQ(SettingByReg(L"Main Window Configuration #3"), -1) << "no share stored beside a hidden video pane";

    // The names give the state a run starts in. The first run starts restored and maximises before
    // closing, saving new expectations. The second run must then come back maximised with those
    // rectangles and closes without changing anything.
    struct Case {
        const char* name;
        bool maximise;  // before closing this run
    } cases[] = {{"restored", true}, {"maximised", false}};
    for (const Case& c : cases) {
        ProgramRun run(DoubleFolderProgram());
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr) << c.name;
        const Panes panes(main);
        ASSERT_TRUE(panes.Found()) << c.name;
        const HWND timelineBar = Bar(main, kDockLeft, kTimelineBar);
        EXPECT_TRUE(Visible(timelineBar)) << c.name << ": the bar is on the left again";
        WINDOWPLACEMENT now{};
        now.length = sizeof(now);
        GetWindowPlacement(main, &now);
        ExpectNear(now.rcNormalPosition, placement.rcNormalPosition, c.name);
        EXPECT_EQ(now.showCmd, placement.showCmd) << c.name;
        // IsZoomed must agree with the saved show command, so a maximised start is really
        // maximised and not just stored as such.
        EXPECT_EQ(IsZoomed(main) != FALSE, placement.showCmd == SW_SHOWMAXIMIZED) << c.name;
        ExpectNear(InFrame(main, panes.catalog), catalog, c.name);
        ExpectNear(InFrame(main, panes.playlist), playlist, c.name);
        ExpectNear(InFrame(main, panes.timeline), timeline, c.name);
        // A null bar has already failed the visibility check above, so its rectangle is not
        // compared as well.
        if (timelineBar)
            ExpectNear(InFrame(main, timelineBar), bar, c.name);
        if (c.maximise) {
            ShowWindow(main, SW_MAXIMIZE);
            WaitUntil([&] { return IsZoomed(main) != FALSE; });
            // After the zoom state changes, the extra wait lets the frame finish laying out its
            // bars and panes before they are measured.
            Sleep(300);
            catalog = InFrame(main, panes.catalog);
            playlist = InFrame(main, panes.playlist);
            timeline = InFrame(main, panes.timeline);
            if (timelineBar)
                bar = InFrame(main, timelineBar);
            GetWindowPlacement(main, &placement);
        }
        CloseByAltF4(run, main);
    }
}

TEST_F(MainFrame, DamagedStoredProportionsLeaveEveryPaneInsideTheFrame)
{
    struct Case {
        const char* name;
        DWORD value;
        const wchar_t* text;  // stored as a string instead when set
    } cases[] = {
        {"negative", static_cast<DWORD>(-5), nullptr},
        {"above 10000", 20000, nullptr},
        {"huge", 0x7FFFFFFF, nullptr},
        {"a string", 0, L"7000"},
    };
    for (const Case& c : cases) {
        // The profile is deleted for each case, so the previous run's save on close cannot replace
        // the damaged values written next.
        DeleteProgramProfile();
        // All three proportions get the same damaged value: as a DWORD, or as a string value when
        // the case has text.
        for (const wchar_t* name :
             {L"Main Window Configuration #1", L"Main Window Configuration #2", L"Main Window Configuration #3"}) {
            if (c.text)
                WriteSettingsString(name, c.text);
            else
                WriteSettingsDword(name, c.value);
        }
        ProgramRun run(DoubleFolderProgram());
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr) << c.name;
        const Panes panes(main);
        ASSERT_TRUE(panes.Found()) << c.name;
        RECT outer{};
        GetClientRect(main, &outer);
        // Each pane must have no negative size and must lie within the frame's client rectangle,
        // whatever the stored share was.
        for (HWND pane : {panes.upper, panes.lower, panes.catalog, panes.playlist, panes.timeline}) {
            const RECT rect = InFrame(main, pane);
            EXPECT_GE(Width(rect), 0) << c.name;
            EXPECT_GE(Height(rect), 0) << c.name;
            EXPECT_GE(rect.left, outer.left) << c.name;
            EXPECT_GE(rect.top, outer.top) << c.name;
            EXPECT_LE(rect.right, outer.right) << c.name;
            EXPECT_LE(rect.bottom, outer.bottom) << c.name;
        }
        // Only the string case has a known outcome for the shares, which are the fresh-profile
        // defaults. The numeric cases are checked only for staying inside the frame.
        if (c.text) {
            EXPECT_NEAR(panes.CatalogShare(), 5000, 100) << "another type counts as missing";
            EXPECT_NEAR(panes.UpperShare(), 5500, 100) << "another type counts as missing";
        }
        CloseByAltF4(run, main);
    }
}

TEST_F(MainFrame, ResizingMinimisingAndRestoringKeepTheProportions)
{
    // The shares are written before the start, so the program must read them at startup. 3500 is
    // 35 % of the width and 6500 is 65 % of the height.
    WriteSettingsDword(L"Main Window Configuration #1", 3500);
    WriteSettingsDword(L"Main Window Configuration #2", 6500);
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const Panes panes(main);
    ASSERT_TRUE(panes.Found());
    EXPECT_NEAR(panes.CatalogShare(), 3500, 60);
    EXPECT_NEAR(panes.UpperShare(), 6500, 60);
    // The sizes go up and down, and down to 640 x 480, so the shares must survive both growing and
    // shrinking, not just one direction.
    const SIZE sizes[] = {{900, 700}, {1100, 800}, {700, 560}, {640, 480}, {1000, 750}};
    for (const SIZE& size : sizes) {
        SetWindowPos(main, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        WaitUntil([&] {
            RECT now{};
            GetWindowRect(main, &now);
            return Width(now) == size.cx && Height(now) == size.cy;
        });
        DWORD_PTR result = 0;
        // Waits until the frame's thread has handled the size change before the shares are
        // measured.
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        EXPECT_NEAR(panes.CatalogShare(), 3500, 60) << size.cx << " x " << size.cy;
        EXPECT_NEAR(panes.UpperShare(), 6500, 60) << size.cx << " x " << size.cy;
    }
    // Minimising gives the panes a near-zero client area. After the restore, the shares must still
    // come from the kept proportions and not from that collapsed layout.
    ShowWindow(main, SW_MINIMIZE);
    WaitUntil([&] { return IsIconic(main) != FALSE; });
    ShowWindow(main, SW_RESTORE);
    WaitUntil([&] { return IsIconic(main) == FALSE; });
    EXPECT_NEAR(panes.CatalogShare(), 3500, 60) << "after minimising";
    EXPECT_NEAR(panes.UpperShare(), 6500, 60) << "after minimising";
    CloseByAltF4(run, main);
}

TEST_F(MainFrame, PerformanceSwapsThePlayBarsAndAHiddenPlayControlStaysHidden)
{
    // The double's performance state follows whether this file exists; its path reaches the double
    // through the environment variable.
    const std::wstring flag = FreshTempPath(L"carrowfold-performance.flag");
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_PERFORMANCE_FILE", flag.c_str());
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND playControl = Bar(main, kDockTop, kPlayControlBar);
    const HWND performing = Bar(main, kDockTop, kPerformingBar);
    const HWND previewing = Bar(main, kDockTop, kPreviewingBar);
    ASSERT_TRUE(playControl && performing && previewing);
    // Creates an empty file to start a performance, or deletes it to end one.
    const auto setPerforming = [&](bool on) {
        if (on)
            CloseHandle(CreateFileW(flag.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        else
            DeleteFileW(flag.c_str());
    };
    // The steps run in order and depend on each other. The last step checks that ending a
    // performance does not bring back a Play Control that the user hid in the step before.
    struct Step {
        const char* name;
        bool performing;
        bool hidePlayControlFirst;
        bool playControlShown, performingShown, previewingShown;
    } steps[] = {
        {"a performance starts", true, false, false, true, true},
        {"it ends", false, false, true, false, false},
        {"the user hid Play Control, then a performance starts", true, true, false, false, false},
        {"it ends with Play Control still hidden", false, false, false, false, false},
    };
    for (const Step& s : steps) {
        if (s.hidePlayControlFirst) {
            // The bar's command, as the toolbar menu gives it.
            PostMessageW(main, WM_COMMAND, kPlayControlBar, 0);
            // The wait for the hidden bar comes before the performance starts, so the hide and the
            // swap are not seen out of order.
            WaitUntil([&] { return !Visible(playControl); });
            ASSERT_FALSE(Visible(playControl)) << s.name;
        }
        setPerforming(s.performing);
        // WaitUntil waits until the expected state appears or gives up. The three expectations
        // after it then report each bar that did not reach its state.
        WaitUntil([&] {
            return Visible(playControl) == s.playControlShown && Visible(performing) == s.performingShown &&
                   Visible(previewing) == s.previewingShown;
        });
        EXPECT_EQ(Visible(playControl), s.playControlShown) << s.name;
        EXPECT_EQ(Visible(performing), s.performingShown) << s.name;
        EXPECT_EQ(Visible(previewing), s.previewingShown) << s.name;
        if (s.performingShown) {
            EXPECT_EQ(InFrame(main, performing).top, InFrame(main, Bar(main, kDockTop, kMainBar)).top)
                << s.name << ": in the bars' row";
            // The label picture's button lies over the bar's first item, 27 pixels wide.
            const HWND label = GetWindow(performing, GW_CHILD);
            HWND found = nullptr;
            // Walks the bar's children from the first one. The last child with this id is the one
            // kept.
            for (HWND child = label; child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (GetDlgCtrlID(child) == 10059)
                    found = child;
            }
            ASSERT_NE(found, nullptr) << s.name;
            EXPECT_EQ(Width(InFrame(performing, found)), 27) << s.name;
        }
    }
    CloseByAltF4(run, main);
    DeleteFileW(flag.c_str());
}

// The bars of the top row as a person resizes the window: at the size the program opens with, a
// performance's bars all lie inside the frame (one that does not fit takes a row of its own);
// made tiny, then large again, the three bars are back in one row.
TEST_F(MainFrame, TheBarsStayInsideTheFrameAndComeBackToOneRowAfterATinyWindow)
{
    // The same performance-file mechanism is used as above, with a file name of its own.
    const std::wstring flag = FreshTempPath(L"carrowfold-performance-rows.flag");
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_PERFORMANCE_FILE", flag.c_str());
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND dock = GetDlgItem(main, kDockTop);
    const HWND performing = Bar(main, kDockTop, kPerformingBar);
    ASSERT_TRUE(dock && performing);
    // Three round trips of WM_NULL with pauses give the frame's layout passes after a size or bar
    // change time to finish.
    const auto settle = [&] {
        DWORD_PTR result = 0;
        for (int i = 0; i < 3; ++i) {
            SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
            Sleep(100);
        }
    };
    // Only visible bars count, and only their right edge is compared with the dock bar's right
    // edge, because a bar that does not fit is expected to wrap to a new row and not run past the
    // frame.
    const auto barsInside = [&] {
        RECT row{};
        GetWindowRect(dock, &row);
        for (HWND bar = GetWindow(dock, GW_CHILD); bar; bar = GetWindow(bar, GW_HWNDNEXT)) {
            RECT rect{};
            GetWindowRect(bar, &rect);
            if (Visible(bar) && rect.right > row.right)
                return false;
        }
        return true;
    };
    CloseHandle(CreateFileW(flag.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return Visible(performing); }));
    settle();
    EXPECT_TRUE(barsInside()) << "a performance's bar runs off the frame";
    DeleteFileW(flag.c_str());
    // The performance ends before resizing, so the three ordinary bars are the ones expected to
    // come back to a single row.
    ASSERT_TRUE(WaitUntil([&] { return !Visible(performing); }));

    const HWND bars[3] = {Bar(main, kDockTop, kMainBar), Bar(main, kDockTop, kTimelineBar),
                          Bar(main, kDockTop, kPlayControlBar)};
    RECT opened{};
    GetWindowRect(main, &opened);
    // Tiny first, then 1200 wide at the height the program opened with, so the width is enough for
    // one row again.
    for (const SIZE size : {SIZE{200, 300}, SIZE{1200, opened.bottom - opened.top}}) {
        SetWindowPos(main, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        settle();
    }
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(InFrame(main, bars[i]).top, InFrame(main, bars[0]).top) << i << ": back in one row";
    }
    EXPECT_TRUE(barsInside());
    CloseByAltF4(run, main);
}

// The frame made 260 x 170 (too small for its panes), put back to 960 x 768 and closed: the panes
// come back at their proportions, and the next start shows each of them.
TEST_F(MainFrame, PanesCollapsedByATinyFrameComeBackAndNeverStartCollapsed)
{
    // 60 pixels is the least size counted as usable. The shares allow 200 of slack because no
    // splitter was moved and the defaults must hold.
    const auto expectUsable = [](const Panes& panes, const char* when) {
        EXPECT_GE(Height(InFrame(panes.frame, panes.upper)), 60) << when;
        EXPECT_GE(Height(InFrame(panes.frame, panes.lower)), 60) << when;
        EXPECT_GE(Width(InFrame(panes.frame, panes.catalog)), 60) << when;
        EXPECT_GE(Width(InFrame(panes.frame, panes.playlist)), 60) << when;
        EXPECT_NEAR(panes.CatalogShare(), 5000, 200) << when;
        EXPECT_NEAR(panes.UpperShare(), 5500, 200) << when;
    };
    {
        ProgramRun run(DoubleFolderProgram());
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const Panes panes(main);
        ASSERT_TRUE(panes.Found());
        // In steps, as a window manager's drag of the frame's corner sizes it.
        const auto sizeInSteps = [&](SIZE from, SIZE to) {
            for (int step = 1; step <= 12; ++step) {
                SetWindowPos(main, nullptr, 0, 0, from.cx + (to.cx - from.cx) * step / 12,
                             from.cy + (to.cy - from.cy) * step / 12, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                DWORD_PTR result = 0;
                SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
            }
        };
        RECT opened{};
        GetWindowRect(main, &opened);
        sizeInSteps(SIZE{Width(opened), Height(opened)}, SIZE{260, 170});
        sizeInSteps(SIZE{260, 170}, SIZE{960, 768});
        expectUsable(panes, "after the tiny frame");
        // Closing saves the proportions. The next start then shows whether a collapsed layout was
        // stored in place of the proportions.
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const Panes panes(main);
    ASSERT_TRUE(panes.Found());
    expectUsable(panes, "at the next start");
    CloseByAltF4(run, main);
}

// Pane 0 carries the catalog's progress, naming the catalog item the code's value gives; pane 1 where
// the output goes, asked of the player on code 18.
TEST_F(MainFrame, EngineProgressTextsShowInTheToolkitStatusBar)
{
    const std::wstring item = L"\"Harbour Lights\" by The Tidewaters";
    struct Case {
        const char* name;
        const wchar_t* updates;
        const wchar_t* webcastUrl;
        std::wstring pane0, pane1;
    } cases[] = {
        {"analysis queue empty", L"19:0", L"", L"BPM Calculation and Plot Creation is complete", L""},
        {"catalog auto-update done", L"23:0", L"", L"Catalog Auto Update Complete", L""},
        {"a file scanned, output played here", L"22:10,18:0", L"", L"Scanning Music File " + item,
         L"Playing output locally"},
        {"an analysis starts, output webcast", L"1000:10,18:0", L"http://192.168.1.20:8000/",
         L"Calculating BPM and Creating Plot (0%) for " + item, L"Webcasting on http://192.168.1.20:8000/"},
        {"an analysis ends", L"1100:10", L"", L"Calculating BPM and Creating Plot (100%) for " + item, L""},
    };
    // Every case's pane 0 text names this item as title and artist.
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_CATALOG_ITEM", L"10|Harbour Lights|The Tidewaters");
    for (const Case& c : cases) {
        // Each case starts its own program run with its own update list and webcast address, so
        // the cases do not share a state.
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UPDATES", c.updates);
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_WEBCAST_URL", c.webcastUrl);
        ProgramRun run(DoubleFolderProgram());
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr) << c.name;
        EXPECT_EQ(WaitForStatus(main, c.pane0), c.pane0) << c.name;
        // An empty expected text means pane 1 is not checked for that case.
        if (!c.pane1.empty()) {
            EXPECT_EQ(WaitForStatus(main, c.pane1, 1), c.pane1) << c.name;
        }
        CloseByAltF4(run, main);
    }
}

TEST_F(MainFrame, CloseAsksFirstAndACancelledCloseKeepsTimerAndEngine)
{
    // The double writes the engine calls it receives to this log, one per line, which the checks
    // below search.
    const std::wstring log = FreshTempPath(L"carrowfold-double-close.log");
    const std::wstring flag = FreshTempPath(L"carrowfold-close-performance.flag");
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", log.c_str());
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_PERFORMANCE_FILE", flag.c_str());
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_UPDATES", L"9:1");  // the named playlist is modified
    // The playlist file is passed as an argument, so the save question can name it.
    ProgramRun run(DoubleFolderProgram(), L"Z:\\tmp\\named.cfp");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    // The title must show an asterisk, the modified mark, before the close is tried, or the
    // question would not be asked.
    EXPECT_NE(WaitForTitleContaining(main, L"*", 5000).find(L"*"), std::wstring::npos);

    PostMessageW(main, WM_CLOSE, 0, 0);
    HWND box = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(box, nullptr) << "the save question comes first";
    EXPECT_NE(BoxMessage(box).find(L"named"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    // WaitForExit gives -1 when the program is still running after one second.
    EXPECT_EQ(run.WaitForExit(1000), -1) << "a cancelled close leaves the program running";
    // The timer still pumps: a performance that starts now swaps the play bars.
    CloseHandle(CreateFileW(flag.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    const HWND performing = Bar(main, kDockTop, kPerformingBar);
    WaitUntil([&] { return Visible(performing); });
    EXPECT_TRUE(Visible(performing)) << "the update timer runs";
    // The log at this point must not contain a shutdown, since the cancelled close must leave the
    // engine running.
    const auto before = ReadLines(log);
    EXPECT_EQ(std::find(before.begin(), before.end(), std::string("Shutdown")), before.end())
        << "the engine was not shut down";

    PostMessageW(main, WM_CLOSE, 0, 0);
    box = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(box, nullptr);
    // Answering No closes without saving, so the whole shutdown sequence runs.
    PostMessageW(box, WM_COMMAND, IDNO, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    const auto lines = ReadLines(log);
    // Each index starts at the line count, meaning "not found". The files index keeps the first
    // match and the other two keep the last match. For example, a log of a files line, then clear,
    // then Shutdown gives 0 < 1 < 2 < 3.
    size_t files = lines.size(), clear = lines.size(), shutdown = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("GetUnupdatableMusicFiles") != std::string::npos && files == lines.size())
            files = i;
        if (lines[i] == "ClearFileMapperCallback")
            clear = i;
        if (lines[i] == "Shutdown")
            shutdown = i;
    }
    EXPECT_LT(files, clear) << "the files loop comes before the engine lets go";
    EXPECT_LT(clear, shutdown);
    // This also proves that Shutdown was logged at all, since a missing line would leave the index
    // equal to the line count.
    EXPECT_LT(shutdown, lines.size());
    DeleteFileW(flag.c_str());
}

}  // namespace
