// The video windows in the real program over the real engine, with the video library's double on
// its search path: what a person sees of the preview pane and of full screen (screen pixels, the
// library's log of the window and rectangle it was given), Esc leaving full screen and Shift+Space
// playing the mix while it shows, the montage builder opened twice, and a close with the builder
// and full screen open.
#include "tests/app/frame/FramePanes.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/video/SearchPathInFront.h"
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"
#include "tests/app/video/windows/VideoDoubleSetup.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/Programs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kFullScreen = 181;
constexpr UINT kMontage = 182;
constexpr UINT kVideoPane = 185;
constexpr int kVideoStaticId = 0xFFFF;
constexpr wchar_t kMonitorSetting[] = L"Video Full Screen Monitor";

bool WaitFor(const std::function<bool()>& done, DWORD ms = 10000)
{
    const DWORD end = GetTickCount() + ms;
    while (!done()) {
        if (static_cast<LONG>(end - GetTickCount()) <= 0)
            return false;
        Sleep(20);
    }
    return true;
}

bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

std::string Position(int width, int height)
{
    char line[64];
    snprintf(line, sizeof(line), "SetVideoPosition 0 0 %d %d", width, height);
    return line;
}

std::string WindowLine(HWND window)
{
    char line[64];
    snprintf(line, sizeof(line), "SetVideoWindow %llx",
             static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return line;
}

// The program's full-screen dialog: its visible captionless dialog window.
HWND FindFullScreen(DWORD pid)
{
    for (HWND dialog : VisibleDialogs(pid))
        if (!(GetWindowLongW(dialog, GWL_STYLE) & WS_CAPTION))
            return dialog;
    return nullptr;
}

int DialogsTitled(DWORD pid, const std::wstring& title)
{
    int count = 0;
    for (HWND dialog : VisibleDialogs(pid))
        count += WindowTitle(dialog) == title ? 1 : 0;
    return count;
}

class VideoWindowsProgram : public testing::Test {
protected:
    void SetUp() override { DeleteProgramProfile(); }
    void TearDown() override { DeleteProgramProfile(); }
    VideoDoubleSetup double_;
    SearchPathInFront path{VideoDoubleFolder()};
};

// The double's colour fills the largest 4:3 rectangle at the top left of the pane, the rest is
// black, and the library was given that rectangle.
TEST_F(VideoWindowsProgram, ThePreviewShowsTheVideoOnTheLargestFourByThreeRectangle)
{
    const struct {
        const char* name;
        DWORD upperShare, timelineShare;
        bool wide;
    } kCases[] = {
        {"a wide pane", 8500, 5000, true},
        {"a tall pane", 2000, 8800, false},
    };
    for (const auto& c : kCases) {
        DeleteProgramProfile();
        WriteSettingsDword(L"Main Window Configuration #2", c.upperShare);
        WriteSettingsDword(L"Main Window Configuration #3", c.timelineShare);
        double_.ClearLog();
        ProgramRun run(BinFolder() + L"Carrowfold.exe");
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr) << c.name;
        const Panes panes(main);
        ASSERT_TRUE(Visible(panes.video)) << c.name;
        const HWND video = GetDlgItem(panes.video, kVideoStaticId);
        ASSERT_NE(video, nullptr) << c.name;
        RECT pane{};
        GetClientRect(panes.video, &pane);
        const int w = pane.right;
        const int h = pane.bottom;
        ASSERT_EQ(w * 3 > h * 4, c.wide) << c.name << ": " << w << " x " << h;
        const int videoW = c.wide ? h * 4 / 3 : w;
        const int videoH = c.wide ? h : w * 3 / 4;
        EXPECT_TRUE(WaitFor([&] {
            const std::vector<std::string> positions = double_.LogOf("SetVideoPosition");
            return !positions.empty() && positions.back() == Position(videoW, videoH);
        })) << c.name;
        EXPECT_EQ(double_.LogOf("SetVideoWindow").back(), WindowLine(video)) << c.name;
        BringToFront(main);
        Sleep(300);
        RECT screen = pane;
        MapWindowPoints(panes.video, nullptr, reinterpret_cast<POINT*>(&screen), 2);
        const looktest::PixelDump pixels = looktest::ScreenPixels(screen);
        ASSERT_EQ(pixels.width, w) << c.name;
        EXPECT_TRUE(Near(pixels.At(1, 1), kVideoDoubleColour)) << c.name << ": top left";
        EXPECT_TRUE(Near(pixels.At(videoW - 2, videoH - 2), kVideoDoubleColour)) << c.name << ": bottom right";
        const int outsideX = c.wide ? videoW + 3 : w / 2;
        const int outsideY = c.wide ? h / 2 : videoH + 3;
        EXPECT_TRUE(Near(pixels.At(outsideX, outsideY), RGB(0, 0, 0))) << c.name << ": beside the video";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << c.name;
    }
}

// Shift+Space, the main window's "Play from Beginning", works while full screen shows: the mix of
// two click tracks plays from its start (the engine tells the library at every start of playback)
// and, pressed again while it plays, starts over from the beginning, where Space would pause.
TEST_F(VideoWindowsProgram, ShiftSpaceInFullScreenPlaysTheMixFromItsBeginning)
{
    const fixtures::TempDir folder{L"video full screen play"};
    const std::wstring document = folder.File(L"clicks.cfp");
    ASSERT_TRUE(mixtest::WriteTwoClickDocument(folder.File(L""), document, 30.0));
    // The catalog keeps each track by the path the document names (the folder's own, then the name).
    const std::vector<std::wstring> files = mixtest::TwoClickDocumentTracks(folder.File(L""));
    ForgetCatalogFiles(files);
    {
        ProgramRun run(BinFolder() + L"Carrowfold.exe", L"\"" + document + L"\"");
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        WaitForNoSplash(run.ProcessId(), kProgramMs);
        BringToFront(main);
        PostMessageW(main, WM_COMMAND, kFullScreen, 0);
        HWND full = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (full = FindFullScreen(run.ProcessId())) != nullptr; }));
        double_.ClearLog();
        PressShiftKeyWhereTheFocusIs(VK_SPACE);
        EXPECT_TRUE(WaitFor([&] { return double_.LogOf("OnPlayStarted").size() == 1; })) << "the mix plays";
        EXPECT_EQ(double_.LogOf("OnPlayStarting"), (std::vector<std::string>{"OnPlayStarting 0"}));
        EXPECT_TRUE(double_.LogOf("OnPlayStopped").empty());
        // Once it has played a while, again from the beginning.
        Sleep(500);
        PressShiftKeyWhereTheFocusIs(VK_SPACE);
        EXPECT_TRUE(WaitFor([&] { return double_.LogOf("OnPlayStarted").size() == 2; })) << "started over";
        EXPECT_EQ(double_.LogOf("OnPlayStarting"), (std::vector<std::string>{"OnPlayStarting 0", "OnPlayStarting 0"}));
        EXPECT_EQ(FindFullScreen(run.ProcessId()), full) << "full screen stays";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
    ForgetCatalogFiles(files);
}

// Full screen covers the monitor the Video page chose (an unknown number: the primary screen); the
// video fills it; Esc, a key of the main window, leaves it and the video goes back to the pane.
// Then the pane itself is hidden and shown.
TEST_F(VideoWindowsProgram, FullScreenCoversTheChosenMonitorEscLeavesItAndThePaneToggles)
{
    double_.SetMonitors(L"3,100,50,500,350;4,600,100,1000,400");
    ProgramRun run(BinFolder() + L"Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND video = GetDlgItem(Panes(main).video, kVideoStaticId);
    ASSERT_NE(video, nullptr);
    const struct {
        const char* name;
        DWORD monitor;
        RECT expected;
    } kCases[] = {
        {"monitor 3", 3, {100, 50, 500, 350}},
        {"monitor 4", 4, {600, 100, 1000, 400}},
        {"no monitor 9: the primary screen", 9, {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}},
    };
    for (const auto& c : kCases) {
        WriteSettingsDword(kMonitorSetting, c.monitor);
        double_.ClearLog();
        PostMessageW(main, WM_COMMAND, kFullScreen, 0);
        HWND full = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (full = FindFullScreen(run.ProcessId())) != nullptr; })) << c.name;
        RECT rect{};
        GetWindowRect(full, &rect);
        EXPECT_EQ(rect.left, c.expected.left) << c.name;
        EXPECT_EQ(rect.top, c.expected.top) << c.name;
        EXPECT_EQ(rect.right, c.expected.right) << c.name;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.name;
        const int w = c.expected.right - c.expected.left;
        const int h = c.expected.bottom - c.expected.top;
        EXPECT_EQ(double_.LogOf("SetVideoWindow").back(), WindowLine(full)) << c.name;
        EXPECT_EQ(double_.LogOf("SetVideoPosition").back(), Position(w, h)) << c.name;
        Sleep(300);
        const looktest::PixelDump pixels = looktest::ScreenPixels(
            RECT{rect.left + w / 2, rect.top + h / 2, rect.left + w / 2 + 1, rect.top + h / 2 + 1});
        EXPECT_TRUE(Near(pixels.At(0, 0), kVideoDoubleColour)) << c.name;
        // The frame keeps the keyboard focus (so Shift+Space and Esc reach its accelerators).
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info));
        EXPECT_TRUE(info.hwndFocus == main || IsChild(main, info.hwndFocus)) << c.name;
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(full); })) << c.name << ": Esc left full screen";
        EXPECT_TRUE(WaitFor([&] { return double_.LogOf("SetVideoWindow").back() == WindowLine(video); }))
            << c.name << ": the video back in the pane";
    }
    // The video pane hidden and shown again (185), kept in the profile each time.
    const Panes panes(main);
    for (const bool shown : {false, true}) {
        PostMessageW(main, WM_COMMAND, kVideoPane, 0);
        EXPECT_TRUE(WaitFor([&] { return Visible(panes.video) == shown; })) << shown;
        DWORD stored = 2;
        EXPECT_TRUE(WaitFor([&] { return ReadSettingsDword(L"Video Preview Visible", &stored) && stored == shown; }))
            << shown;
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

// Esc closes the builder; opening it twice leaves one; closing the program with it and full screen open ends
// cleanly and gives every reference to the library back.
TEST_F(VideoWindowsProgram, ClosingWithTheBuilderAndFullScreenOpenReleasesEverything)
{
    double_.SetClips({{21, "Clip", PackedDib(80, 60, RGB(30, 60, 90))}});
    ProgramRun run(BinFolder() + L"Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, kMontage, 0);
    const HWND first = WaitForDialogTitled(run.ProcessId(), L"Video Montage Builder", 10000);
    ASSERT_NE(first, nullptr);
    BringToFront(first);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(first); })) << "Esc closes the builder";
    PostMessageW(main, WM_COMMAND, kMontage, 0);
    ASSERT_NE(WaitForDialogTitled(run.ProcessId(), L"Video Montage Builder", 10000), nullptr);
    PostMessageW(main, WM_COMMAND, kMontage, 0);
    EXPECT_TRUE(WaitFor([&] { return double_.LogOf("SetFlagFilter").size() == 3; })) << "a third builder opened";
    Sleep(200);
    EXPECT_EQ(DialogsTitled(run.ProcessId(), L"Video Montage Builder"), 1);
    PostMessageW(main, WM_COMMAND, kFullScreen, 0);
    ASSERT_TRUE(WaitFor([&] { return FindFullScreen(run.ProcessId()) != nullptr; }));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    const std::vector<std::string> released = double_.LogOf("Library released");
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], kVideoDoubleReleasedLine);
}

}  // namespace
