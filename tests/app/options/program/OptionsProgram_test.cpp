// The Options sheet as a person reaches it: Tools opened by Alt and its letter, "Options..." chosen
// with Enter, the sheet's five tabs, "Unlimited" clicked on "Plot Files", "Delete the file from my
// hard drive" on "Music Files" and "Use Standard Mixing" on "Playlist" (each tab clicked), Enter for
// OK. The stored values, the engine's and the program's, read by reg.exe, change with it; Browse on
// "Plot Files" opens the folder browser centred on the sheet. With the video library's double on the
// search path the sheet has its sixth page, "Video", whose monitor list is the double's and whose
// choice is stored as "Video Full Screen Monitor".
#include "tests/app/ProgramRun.h"
#include "tests/app/video/SearchPathInFront.h"
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"
#include "tests/support/DragInput.h"
#include "tests/support/Programs.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The engine keeps its settings under a key of its own beside the program's.
constexpr wchar_t kEngineSettings[] = L"HKCU\\Software\\Carrowfold Technology\\Carrowfold Engine Express 5\\Settings";

// A REG_DWORD of the engine's settings as Wine's reg.exe reads it ("0x1"), or empty.
std::string EngineDwordByReg(const wchar_t* value)
{
    std::string output;
    if (RunProgram(L"reg.exe query \"" + std::wstring(kEngineSettings) + L"\" /v \"" + value + L"\"", &output) != 0)
        return "";
    const size_t type = output.find("REG_DWORD");
    const size_t start = type == std::string::npos ? std::string::npos : output.find("0x", type);
    return start == std::string::npos ? "" : output.substr(start, output.find_first_of("\r\n ", start) - start);
}

void DeleteEngineValue(const wchar_t* value)
{
    RunProgram(L"reg.exe delete \"" + std::wstring(kEngineSettings) + L"\" /v \"" + value + L"\" /f");
}

// A real click in the middle of the sheet's tab `index`.
void ClickTab(HWND tabs, int index)
{
    RECT tab{};
    ASSERT_TRUE(SendWithRemoteBuffer(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), &tab, sizeof(tab)));
    MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&tab), 2);
    const int x = (tab.left + tab.right) / 2;
    const int y = (tab.top + tab.bottom) / 2;
    fixtures::SendMouse(0, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
}

// The control `id` of the page shown, once the page that has it shows (up to 5 s).
HWND WaitForPageItem(HWND sheet, int id)
{
    HWND item = nullptr;
    for (int i = 0; i < 100 && !item; ++i) {
        item = GetDlgItem(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), id);
        if (!item)
            Sleep(50);
    }
    return item;
}

HWND CurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

bool WaitForGone(HWND window, DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (static_cast<LONG>(end - GetTickCount()) <= 0)
            return false;
        Sleep(20);
    }
    return true;
}

// Tools opened by Alt and its letter, "Options..." chosen with Enter: the sheet, or null.
HWND OpenOptions(ProgramRun& run, HWND main)
{
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    PressAltKey(main, 'T');
    if (!WaitForPopupMenu(run.ProcessId(), 10000))
        return nullptr;
    PressKey(VK_RETURN);
    const HWND sheet = WaitForDialogTitled(run.ProcessId(), L"Options", 10000);
    // Clicks meant for the sheet land on whatever is under them when they are sent: the sheet must
    // be on the screen with its first page first.
    if (!sheet || !WaitUntil([&] { return IsWindowVisible(sheet) && CurrentPage(sheet); }, 10000))
        return nullptr;
    return sheet;
}

// The sheet opened from the menu bar by keys, changed by clicks and taken by Enter, with Wine's
// windows left to no window manager and with them managed (as a person's run has them).
class OptionsByKeys : public testing::TestWithParam<ProgramWindows> {};

TEST_P(OptionsByKeys, SettingsChangedInTheSheetReachTheEngine)
{
    DeleteProgramProfile();
    for (const wchar_t* value : {L"Profile Cache Max Size", L"Default Mix Type"})
        DeleteEngineValue(value);
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND sheet = OpenOptions(run, main);
    ASSERT_NE(sheet, nullptr);
    const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 5) << "no video library: no Video page";

    const HWND plotFiles = CurrentPage(sheet);
    const HWND unlimited = GetDlgItem(plotFiles, 20028);
    ASSERT_NE(unlimited, nullptr);
    ClickControl(unlimited);
    EXPECT_TRUE(WaitForCheck(unlimited, BST_CHECKED));
    ClickTab(tabs, 1);
    const HWND deleteFile = WaitForPageItem(sheet, 20099);
    ASSERT_NE(deleteFile, nullptr) << "the click on the second tab showed the Music Files page";
    ClickControl(deleteFile);
    EXPECT_TRUE(WaitForCheck(deleteFile, BST_CHECKED));
    ClickTab(tabs, 4);
    const HWND standard = WaitForPageItem(sheet, 20123);
    ASSERT_NE(standard, nullptr) << "the click on the fifth tab showed the Playlist page";
    ClickControl(standard);
    EXPECT_TRUE(WaitForCheck(standard, BST_CHECKED));
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitForGone(sheet, 10000)) << "Enter pressed OK";

    EXPECT_EQ(EngineDwordByReg(L"Profile Cache Max Size"), "0xffffffff");
    EXPECT_EQ(EngineDwordByReg(L"Default Mix Type"), "0x1");
    EXPECT_EQ(SettingsDwordByReg(L"Catalog Delete Music File"), "0x1");
    EXPECT_EQ(SettingsDwordByReg(L"Catalog Delete Repeat"), "0x1");
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
    for (const wchar_t* value : {L"Profile Cache Max Size", L"Default Mix Type"})
        DeleteEngineValue(value);
}

// "Browse..." on Plot Files clicked: the shell's folder browser opens centred on the sheet, not by
// its button; Cancel and Esc leave both.
TEST_P(OptionsByKeys, ThePlotFilesBrowserOpensCentredOnTheSheet)
{
    DeleteProgramProfile();
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND sheet = OpenOptions(run, main);
    ASSERT_NE(sheet, nullptr);
    const HWND browse = GetDlgItem(CurrentPage(sheet), 20027);
    ASSERT_NE(browse, nullptr) << "Plot Files shows first, with its Browse button";
    ClickControl(browse);
    const HWND browser = WaitForDialogTitled(run.ProcessId(), L"Browse for Folder", 10000);
    ASSERT_NE(browser, nullptr) << "no folder browser";
    // The browser is placed as it opens; what shows after it settled counts.
    Sleep(300);
    const POINT off = CentreOffset(browser, sheet);
    EXPECT_LE(std::abs(off.x), kCentredWithin) << "the browser is " << off.x << " px off the sheet's centre";
    EXPECT_LE(std::abs(off.y), kCentredWithin) << "the browser is " << off.y << " px off the sheet's centre";
    PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitForGone(browser, 10000));
    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitForGone(sheet, 10000));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, OptionsByKeys,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

// The engine's values the restart test changes, removed before and after it.
// The engine keeps a now-playing flag only beside its paths: the paths are stored first.
constexpr const wchar_t* kEnginePaths[][2] = {
    {L"Now Playing Source File", L"C:\\template.htm"},
    {L"Now Playing Destination File", L"C:\\now-playing.htm"},
    {L"Now Playing Log File Directory", L"C:\\windows"},
};

void WriteEngineString(const wchar_t* value, const wchar_t* data)
{
    RunProgram(L"reg.exe add \"" + std::wstring(kEngineSettings) + L"\" /v \"" + value + L"\" /t REG_SZ /d \"" + data +
               L"\" /f");
}

constexpr const wchar_t* kEngineValuesChanged[] = {
    L"Profile Cache Max Size",       L"Default Mix Type",         L"Modify Music Files",
    L"Automatically Update Catalog", L"Now Playing File Enabled", L"Now Playing Log Enabled",
};

bool ApplyEnabled(HWND sheet)
{
    return IsWindowEnabled(GetDlgItem(sheet, 0x3021)) != FALSE;
}

// The check box or radio button `id` of the page at `tab`, shown by a real click on its tab.
HWND PageItem(HWND sheet, HWND tabs, int tab, int id)
{
    // The sheet is on the screen (OpenOptions waits for it), so the one click reaches the tab; a page
    // is made at its first showing, which takes a while on a loaded machine.
    ClickTab(tabs, tab);
    HWND item = nullptr;
    WaitUntil(
        [&] {
            const HWND page = CurrentPage(sheet);
            item = page && SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == tab ? GetDlgItem(page, id) : nullptr;
            return item != nullptr;
        },
        20000);
    return item;
}

// Every page's values changed by real clicks, OK, the program closed and started again: each page
// shows what was chosen. Apply is grey until the first change and enabled by it.
TEST(OptionsProgram, EveryPagesValuesSurviveARestart)
{
    const struct {
        const char* name;
        int tab;
        int id;  // clicked in the first run; in the second, its state is read
        LRESULT shown;
    } rows[] = {
        {"Unlimited", 0, 20028, BST_CHECKED},        {"update music files", 1, 20088, BST_UNCHECKED},
        {"delete the file", 1, 20099, BST_CHECKED},  {"watch folders", 2, 20097, BST_CHECKED},
        {"now playing page", 3, 20111, BST_CHECKED}, {"log of songs", 3, 20110, BST_CHECKED},
        {"standard mixing", 4, 20123, BST_CHECKED},
    };
    DeleteProgramProfile();
    for (const wchar_t* value : kEngineValuesChanged)
        DeleteEngineValue(value);
    for (const auto& path : kEnginePaths)
        WriteEngineString(path[0], path[1]);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "after the restart");
        ProgramRun program(BuildFolder(L"bin") + L"\\Carrowfold.exe");
        const HWND main = program.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const HWND sheet = OpenOptions(program, main);
        ASSERT_NE(sheet, nullptr);
        const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        if (run == 0) {
            EXPECT_FALSE(ApplyEnabled(sheet)) << "nothing changed yet";
        }
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const HWND item = PageItem(sheet, tabs, row.tab, row.id);
            ASSERT_NE(item, nullptr);
            if (run == 1) {
                EXPECT_EQ(SendMessageW(item, BM_GETCHECK, 0, 0), row.shown);
                continue;
            }
            ClickControl(item);
            EXPECT_TRUE(WaitForCheck(item, row.shown));
            EXPECT_TRUE(WaitUntil([&] { return ApplyEnabled(sheet); }, 3000)) << "the change enabled Apply";
        }
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitForGone(sheet, 10000)) << "Enter pressed OK";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitForExit(kProgramMs), 0);
    }
    DeleteProgramProfile();
    for (const wchar_t* value : kEngineValuesChanged)
        DeleteEngineValue(value);
    for (const auto& path : kEnginePaths)
        DeleteEngineValue(path[0]);
}

// The item texts of a combo box in the program (the system carries CB_GETLBTEXT's text across
// processes itself).
std::vector<std::wstring> ComboTexts(HWND combo)
{
    std::vector<std::wstring> texts;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length < 0)
            break;
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        texts.push_back(text);
    }
    return texts;
}

TEST(OptionsProgram, VideoPageListsTheLibrarysMonitorsAndStoresTheOneChosen)
{
    DeleteProgramProfile();
    constexpr wchar_t kMonitor[] = L"Video Full Screen Monitor";
    WriteSettingsDword(kMonitor, 5);
    SetEnvironmentVariableW(kVideoDoubleMonitorsVariable, L"3,0,0,640,480;5,640,0,1280,480");
    {
        const SearchPathInFront library(BinFolder() + L"app_video_saltcombe");
        ProgramRun run(BinFolder() + L"Carrowfold.exe");
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const HWND sheet = OpenOptions(run, main);
        ASSERT_NE(sheet, nullptr);
        const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 6) << "the library's player: the Video page too";
        ClickTab(tabs, 4);
        const HWND monitors = WaitForPageItem(sheet, 20118);
        ASSERT_NE(monitors, nullptr) << "the click on the fifth tab showed the Video page";
        EXPECT_EQ(ComboTexts(monitors), (std::vector<std::wstring>{L"Monitor 3", L"Monitor 5"}));
        EXPECT_EQ(SendMessageW(monitors, CB_GETCURSEL, 0, 0), 1) << "the stored monitor is selected";
        // The list opened by a click, its first entry taken by Home and Enter; Enter again for OK.
        ClickControl(monitors);
        Sleep(300);
        PressKey(VK_HOME);
        PressKey(VK_RETURN);
        for (int i = 0; i < 50 && SendMessageW(monitors, CB_GETCURSEL, 0, 0) != 0; ++i)
            Sleep(50);
        EXPECT_EQ(SendMessageW(monitors, CB_GETCURSEL, 0, 0), 0);
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitForGone(sheet, 10000)) << "Enter pressed OK";
        EXPECT_EQ(SettingsDwordByReg(kMonitor), "0x3");
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
    SetEnvironmentVariableW(kVideoDoubleMonitorsVariable, nullptr);
    DeleteProgramProfile();
}

}  // namespace
