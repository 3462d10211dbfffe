// The real program under Wine with the engine test double beside it: the splash window at start,
// the welcome dialog of a fresh profile and the about box, driven by real keyboard and mouse input
// and read back from the screen, the profile (Wine's reg.exe) and the double's log.
#include "tests/app/ProgramRun.h"
#include "app/resource.h"
#include "classlib/ui/Gdi.h"
#include "tests/app/look/Pixels.h"
#include "tests/support/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Logged(const std::wstring& log, const std::string& line)
{
    const auto lines = ReadLines(log);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t ch : text)
        narrow += static_cast<char>(ch);
    return narrow;
}

// A bitmap of the program's resources, read from its file as data.
looktest::PixelDump ProgramBitmap(UINT id)
{
    looktest::PixelDump pixels;
    HMODULE module = LoadLibraryExW(DoubleFolderProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return pixels;
    CBitmap bitmap;
    if (bitmap.Attach(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)))
        pixels = looktest::ReadPixels(bitmap);
    FreeLibrary(module);
    return pixels;
}

// How many pixels of the screen at `origin` differ from the picture, whose pure red pixels must
// show `transparent` instead; only the part inside `clip` (screen) is compared.
int PictureMismatches(const looktest::PixelDump& picture, POINT origin, const RECT& clip, COLORREF transparent)
{
    RECT area{origin.x, origin.y, origin.x + picture.width, origin.y + picture.height};
    IntersectRect(&area, &area, &clip);
    const looktest::PixelDump screen = looktest::ScreenPixels(area);
    int mismatches = 0;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const COLORREF drawn = picture.At(area.left - origin.x + x, area.top - origin.y + y);
            const COLORREF expected = drawn == RGB(255, 0, 0) ? transparent : drawn;
            if (screen.At(x, y) != expected)
                ++mismatches;
        }
    }
    return mismatches;
}

bool InMenuMode(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
           ((info.flags & GUI_INMENUMODE) || info.hwndMenuOwner);
}

// Alt selects the first item of the frame's menu bar; Down then opens its popup, so a menu shows
// only when Alt reached the frame.
void PressMenuBarKeys()
{
    PressKey(VK_MENU);
    Sleep(100);
    PressKey(VK_DOWN);
}

bool WaitForMenuMode(HWND window, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        if (InMenuMode(window))
            return true;
        Sleep(20);
    }
    return InMenuMode(window);
}

HWND WaitForSplash(DWORD pid, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 10) {
        if (HWND splash = FindSplash(pid))
            return splash;
        Sleep(10);
    }
    return nullptr;
}

// Returns once the window's thread takes messages again: what the program does after a modal
// dialog ended, within the same start-up step, is then done.
void WaitUntilIdle(HWND hwnd)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

bool WaitUntilGone(HWND hwnd, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        if (!IsWindow(hwnd) || !IsWindowVisible(hwnd))
            return true;
        Sleep(20);
    }
    return false;
}

// "Show Welcome Dialog" as Wine's reg.exe reads it: "0x0", "0x1", or empty when it is missing.
std::string WelcomeSettingByReg()
{
    return SettingsDwordByReg(L"Show Welcome Dialog");
}

class StartupScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        ClearDoubleSettings();
        m_log = FreshTempPath(L"carrowfold-double-screens.log");
        SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", m_log.c_str());
    }
    void TearDown() override
    {
        ClearDoubleSettings();
        DeleteProgramProfile();
    }

    static void ClearDoubleSettings()
    {
        for (const wchar_t* name :
             {L"CARROWFOLD_DOUBLE_LOG", L"CARROWFOLD_DOUBLE_UPDATES", L"CARROWFOLD_DOUBLE_LOAD_RESULT",
              L"CARROWFOLD_DOUBLE_TRACK_COUNT", L"CARROWFOLD_DOUBLE_COUNT_DELAY_MS"})
            SetEnvironmentVariableW(name, nullptr);
    }

    static void Close(ProgramRun& run, HWND main)
    {
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }

    std::wstring m_log;
};

TEST_F(StartupScreens, SplashIsTheBitmapCentredOnTheScreenAndGoesByItself)
{
    const looktest::PixelDump bitmap = ProgramBitmap(IDB_SPLASH);
    ASSERT_GT(bitmap.width, 0);
    ProgramRun run(DoubleFolderProgram());
    const HWND splash = WaitForSplash(run.ProcessId(), kProgramMs);
    ASSERT_NE(splash, nullptr);
    RECT rect;
    GetWindowRect(splash, &rect);
    const HWND owner = GetWindow(splash, GW_OWNER);
    // Its timer can hide it only once the start-up frees the program's thread, which takes as long
    // as the machine's load makes it: how soon it goes is measured by the probe bench.
    EXPECT_TRUE(WaitUntilGone(splash, kProgramMs)) << "the splash goes by itself";

    EXPECT_EQ(rect.right - rect.left, bitmap.width);
    EXPECT_EQ(rect.bottom - rect.top, bitmap.height);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(rect.left, (work.left + work.right - bitmap.width) / 2) << "centred on the screen";
    EXPECT_EQ(rect.top, (work.top + work.bottom - bitmap.height) / 2) << "centred on the screen";

    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(owner, main) << "owned by the main frame";
    Close(run, main);
}

TEST_F(StartupScreens, KeyPressedWhileTheSplashShowsOverTheFrameOnlyHidesIt)
{
    // A mix that has tracks shows no welcome dialog. The start-up asks for the count with the
    // frame shown and the splash over it, and the answer comes late: the key below waits in the
    // queue while the splash still shows, as a person's key pressed at that moment would.
    // The program's windows are left to a window manager, as on a desktop, where one keeps an owned
    // window over its owner: unmanaged, the splash's picture is not on this display's screen while
    // the program's thread waits for the late answer.
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_TRACK_COUNT", L"2");
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_COUNT_DELAY_MS", L"3000");
    const looktest::PixelDump bitmap = ProgramBitmap(IDB_SPLASH);
    ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::AsProfileSays, ProgramWindows::Managed);
    HWND main = nullptr;
    HWND splash = nullptr;
    for (DWORD waited = 0; waited < kProgramMs && !(main && splash); waited += 10) {
        main = FindMainWindow(run.ProcessId());
        splash = FindSplash(run.ProcessId());
        Sleep(10);
    }
    ASSERT_NE(main, nullptr);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(GetForegroundWindow(), main) << "the frame is active under the splash";
    Sleep(300);
    RECT rect;
    GetWindowRect(splash, &rect);
    EXPECT_EQ(PictureMismatches(bitmap, {rect.left, rect.top}, rect, RGB(255, 0, 0)), 0)
        << "the splash shows its bitmap";

    PressKey(VK_MENU);  // Alt reaching the frame would select its menu bar (F10 is a key of the Stop command)
    EXPECT_TRUE(WaitUntilGone(splash, 15000));
    WaitUntilIdle(main);
    PressKey(VK_DOWN);  // opens the menu bar's first popup if Alt selected the bar
    WaitUntilIdle(main);
    Sleep(300);
    EXPECT_FALSE(InMenuMode(main)) << "the key that hid the splash went no further";
    EXPECT_TRUE(VisibleDialogs(run.ProcessId()).empty()) << "a mix with tracks: no welcome dialog";

    // The same key once the splash is gone reaches the frame.
    BringToFront(main);
    PressMenuBarKeys();
    EXPECT_TRUE(WaitForMenuMode(main, 5000));
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    Close(run, main);
}

TEST_F(StartupScreens, StartWithAPlaylistShowsNoSplashAndItsFirstKeyReachesTheProgram)
{
    ProgramRun run(DoubleFolderProgram(), L"Z:\\tmp\\named.cfp");
    bool splashSeen = false;
    HWND main = nullptr;
    for (DWORD waited = 0; waited < kProgramMs && !main && run.WaitForExit(0) == -1; waited += 10) {
        splashSeen = splashSeen || FindSplash(run.ProcessId()) != nullptr;
        main = FindMainWindow(run.ProcessId());
        Sleep(10);
    }
    if (!main) {
        std::wstring boxes;
        for (const HWND box : VisibleDialogs(run.ProcessId()))
            boxes += L" \"" + BoxMessage(box) + L"\"";
        FAIL() << "no main window; the program's exit code " << run.WaitForExit(0)
               << " (-1: still running), its boxes:" << Narrow(boxes);
    }
    for (int i = 0; i < 50; ++i) {
        splashSeen = splashSeen || FindSplash(run.ProcessId()) != nullptr;
        Sleep(20);
    }
    EXPECT_FALSE(splashSeen);

    BringToFront(main);
    PressMenuBarKeys();
    EXPECT_TRUE(WaitForMenuMode(main, 5000)) << "the first key reached the frame";
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    Close(run, main);
}

TEST_F(StartupScreens, WelcomeDialogOfAFreshProfileShowsOverTheFrameWithItsPicturesOnTheDialogFace)
{
    ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::AsProfileSays);
    const HWND dialog = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowTitle(dialog), L"Welcome To Deckwright");
    const HWND frame = GetWindow(dialog, GW_OWNER);
    EXPECT_TRUE(IsWindowVisible(frame)) << "the frame shows before the dialog";
    EXPECT_NE(WindowTitle(frame).find(L"Deckwright"), std::wstring::npos);
    // Centred over the frame, which a fresh profile leaves off the middle of the screen.
    RECT frameRect{}, dialogRect{};
    GetWindowRect(frame, &frameRect);
    GetWindowRect(dialog, &dialogRect);
    const POINT frameCentre{(frameRect.left + frameRect.right) / 2, (frameRect.top + frameRect.bottom) / 2};
    const POINT dialogCentre{(dialogRect.left + dialogRect.right) / 2, (dialogRect.top + dialogRect.bottom) / 2};
    const POINT screenCentre{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
    EXPECT_NEAR(dialogCentre.x, frameCentre.x, 1);
    EXPECT_NEAR(dialogCentre.y, frameCentre.y, 1);
    EXPECT_GT(std::abs(frameCentre.x - screenCentre.x) + std::abs(frameCentre.y - screenCentre.y), 20)
        << "the frame itself is centred: the check above shows nothing";
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_WELCOME_YES), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_WELCOME_NO), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_WELCOME_DONT_SHOW), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // Nothing may cover the dialog while its pixels are read: the splash goes first.
    for (DWORD waited = 0; waited < 5000 && FindSplash(run.ProcessId()); waited += 20)
        Sleep(20);
    BringToFront(dialog);
    InvalidateRect(dialog, nullptr, TRUE);
    Sleep(500);
    const struct {
        const char* name;
        int control;
        UINT bitmap;
    } pictures[] = {
        {"first picture", IDC_WELCOME_PICTURE1, IDB_WELCOME_NEW},
        {"second picture", IDC_WELCOME_PICTURE2, IDB_WELCOME_DEMO},
    };
    for (const auto& p : pictures) {
        const looktest::PixelDump bitmap = ProgramBitmap(p.bitmap);
        ASSERT_GT(bitmap.width, 0) << p.name;
        const bool hasRed =
            std::find(bitmap.pixels.begin(), bitmap.pixels.end(), RGB(255, 0, 0)) != bitmap.pixels.end();
        EXPECT_TRUE(hasRed) << p.name << ": the picture has a transparent part";
        RECT control;
        GetWindowRect(GetDlgItem(dialog, p.control), &control);
        EXPECT_EQ(PictureMismatches(bitmap, {control.left, control.top}, control, GetSysColor(COLOR_BTNFACE)), 0)
            << p.name;
    }

    // Closed without OK: nothing is kept.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    WaitUntilIdle(main);
    EXPECT_EQ(WelcomeSettingByReg(), "");
    Close(run, main);
}

TEST_F(StartupScreens, WelcomeAnswersAreKeptAndTheSampleMixOpens)
{
    const std::wstring demo = BuildFolder(L"app-double") + L"\\demo.cfp";
    const struct {
        const char* name;
        bool dontShow;
        bool clickNo;
        const char* stored;
        bool sampleOpened;
    } cases[] = {
        {"OK as it opens", false, false, "0x1", true},
        {"don't show again, no sample", true, true, "0x0", false},
    };
    for (const auto& c : cases) {
        DeleteProgramProfile();
        DeleteFileW(m_log.c_str());
        {
            ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::AsProfileSays);
            const HWND dialog = WaitForBox(run.ProcessId(), kProgramMs);
            ASSERT_NE(dialog, nullptr) << c.name;
            for (DWORD waited = 0; waited < 5000 && FindSplash(run.ProcessId()); waited += 20)
                Sleep(20);
            BringToFront(dialog);
            if (c.dontShow) {
                ClickControl(GetDlgItem(dialog, IDC_WELCOME_DONT_SHOW));
                EXPECT_TRUE(WaitForCheck(GetDlgItem(dialog, IDC_WELCOME_DONT_SHOW), BST_CHECKED)) << c.name;
            }
            if (c.clickNo) {
                ClickControl(GetDlgItem(dialog, IDC_WELCOME_NO));
                EXPECT_TRUE(WaitForCheck(GetDlgItem(dialog, IDC_WELCOME_NO), BST_CHECKED)) << c.name;
            }
            ClickControl(GetDlgItem(dialog, IDOK));
            EXPECT_TRUE(WaitUntilGone(dialog, 10000)) << c.name;
            const HWND main = run.WaitForMainWindow();
            ASSERT_NE(main, nullptr) << c.name;
            WaitUntilIdle(main);
            EXPECT_EQ(WelcomeSettingByReg(), c.stored) << c.name;
            const bool opened = Logged(m_log, "LoadPlaylist " + Narrow(demo) + " append=0");
            EXPECT_EQ(opened, c.sampleOpened) << c.name;
            if (c.sampleOpened) {
                EXPECT_NE(WaitForTitleContaining(main, L"demo.cfp", 5000).find(L"demo.cfp"), std::wstring::npos)
                    << c.name;
            }
            Close(run, main);
        }
        if (c.dontShow) {
            ProgramRun again(DoubleFolderProgram(), L"", WelcomeDialog::AsProfileSays);
            const HWND main = again.WaitForMainWindow();
            ASSERT_NE(main, nullptr) << c.name;
            WaitUntilIdle(main);
            EXPECT_TRUE(VisibleDialogs(again.ProcessId()).empty()) << c.name << ": the next start shows none";
            Close(again, main);
        }
    }
}

TEST_F(StartupScreens, SampleMixThatDoesNotOpenIsReportedAndLendsTheEmptyMixNoName)
{
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOAD_RESULT", L"S_FALSE");
    ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::AsProfileSays);
    const HWND dialog = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntilGone(dialog, 10000));
    const HWND box = WaitForBox(run.ProcessId(), 10000);
    ASSERT_NE(box, nullptr) << "the failed open is reported";
    EXPECT_EQ(WindowTitle(box), L"Deckwright");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntilGone(box, 10000));
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    WaitUntilIdle(main);
    EXPECT_EQ(WaitForTitleContaining(main, L"demo", 2000).find(L"demo"), std::wstring::npos);
    Close(run, main);
}

TEST_F(StartupScreens, ClickOnTheSampleRadioStaysInTheWelcomeDialog)
{
    ProgramRun run(DoubleFolderProgram(), L"", WelcomeDialog::AsProfileSays);
    const HWND dialog = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(dialog, nullptr);
    for (DWORD waited = 0; waited < 5000 && FindSplash(run.ProcessId()); waited += 20)
        Sleep(20);
    BringToFront(dialog);
    // Away and back: the second click is the one that must not open a playlist dialog.
    ClickControl(GetDlgItem(dialog, IDC_WELCOME_NO));
    ASSERT_TRUE(WaitForCheck(GetDlgItem(dialog, IDC_WELCOME_NO), BST_CHECKED));
    ClickControl(GetDlgItem(dialog, IDC_WELCOME_YES));
    ASSERT_TRUE(WaitForCheck(GetDlgItem(dialog, IDC_WELCOME_YES), BST_CHECKED));
    Sleep(1000);
    const std::vector<HWND> dialogs = VisibleDialogs(run.ProcessId());
    ASSERT_EQ(dialogs.size(), 1u) << "no file dialog opened";
    EXPECT_EQ(dialogs[0], dialog);

    ClickControl(GetDlgItem(dialog, IDOK));
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitUntilGone(dialog, 10000));
    WaitUntilIdle(main);
    EXPECT_TRUE(Logged(m_log, "LoadPlaylist " + Narrow(BuildFolder(L"app-double")) + "\\demo.cfp append=0"))
        << "the click chose the sample mix";
    Close(run, main);
}

TEST_F(StartupScreens, AboutCommandShowsTheAboutBoxAndEnterClosesIt)
{
    ProgramRun run(DoubleFolderProgram());
    const HWND main = run.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, ID_APP_ABOUT, 0);
    const HWND about = WaitForBox(run.ProcessId(), 10000);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(WindowTitle(about), L"About Deckwright");
    EXPECT_EQ(GetWindow(about, GW_OWNER), main);
    EXPECT_FALSE(IsWindowEnabled(main)) << "modal";
    BringToFront(about);
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntilGone(about, 5000));
    EXPECT_TRUE(IsWindowEnabled(main));
    Close(run, main);
}

}  // namespace
