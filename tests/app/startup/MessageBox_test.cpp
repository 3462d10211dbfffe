// The program's message boxes: the style rule as a table, and one real box read back.
#include "app/startup/CarrowfoldApp.h"

#include <gtest/gtest.h>

namespace {

// The table fixes the rule: the exclamation icon is added only to OK, OK/Cancel, Yes/No/Cancel and
// Yes/No boxes that carry no icon bit of their own; other button sets stay iconless, and flags
// such as default button or topmost pass through unchanged.
TEST(MessageBoxStyle, PlainButtonSetsWithoutIconGetTheExclamationIcon)
{
    struct Case {
        const char* name;
        UINT type;
        UINT expected;
    } cases[] = {
        {"OK", MB_OK, MB_OK | MB_ICONEXCLAMATION},
        {"OK/Cancel", MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {"Yes/No/Cancel", MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONEXCLAMATION},
        {"Yes/No gets exclamation, not question", MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION},
        {"Abort/Retry/Ignore: no icon", MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
        {"Retry/Cancel: no icon", MB_RETRYCANCEL, MB_RETRYCANCEL},
        {"Cancel/Try/Continue: no icon", MB_CANCELTRYCONTINUE, MB_CANCELTRYCONTINUE},
        {"an icon of its own is kept", MB_YESNOCANCEL | MB_ICONQUESTION, MB_YESNOCANCEL | MB_ICONQUESTION},
        {"error icon kept", MB_OK | MB_ICONERROR, MB_OK | MB_ICONERROR},
        {"other bits ride along", MB_OK | MB_DEFBUTTON2 | MB_TOPMOST,
         MB_OK | MB_DEFBUTTON2 | MB_TOPMOST | MB_ICONEXCLAMATION},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CarrowfoldMessageBoxType(c.type), c.expected) << c.name;
}

// Shared with the hook below, which is a captureless lambda and so can reach the test only through
// a global; seen keeps just the first box that activates.
struct SeenBox {
    std::wstring caption;
    HICON icon = nullptr;
    bool seen = false;
} g_box;

// Keeps the icon of each static child drawn as an icon; returning TRUE walks every child, so the
// last such child wins.
BOOL CALLBACK FindIcon(HWND child, LPARAM)
{
    wchar_t cls[32] = L"";
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        g_box.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    return TRUE;
}

TEST(MessageBoxStyle, RealBoxShowsTheProgramCaptionAndTheExclamationIcon)
{
    g_box = {};
    // A CBT hook on this thread sees the box as it activates, before AfxMessageBox blocks in its
    // modal loop.
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_ACTIVATE && !g_box.seen) {
                const HWND box = reinterpret_cast<HWND>(wParam);
                wchar_t text[128] = L"";
                GetWindowTextW(box, text, 128);
                g_box.caption = text;
                EnumChildWindows(box, FindIcon, 0);
                g_box.seen = true;
                // Posting No ends that modal loop; without it AfxMessageBox would never return and
                // the test would hang.
                PostMessageW(box, WM_COMMAND, IDNO, 0);
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    AfxMessageBox(L"question?", MB_YESNO, 0);
    // Unhooked once the box is gone, so later tests on this thread see no leftover hook.
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(g_box.seen);
    EXPECT_EQ(g_box.caption, L"Deckwright");
    // The handle must match the system's shared exclamation icon, which is what the added
    // MB_ICONEXCLAMATION shows.
    EXPECT_EQ(g_box.icon, LoadIconW(nullptr, IDI_EXCLAMATION));
}

// The folder keeps its trailing backslash; with no backslash at all, as in the last case, the
// result is a lone backslash.
TEST(ProgramFolder, CutsAtTheLastBackslash)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Program Files\\Carrowfold\\Carrowfold.exe", L"C:\\Program Files\\Carrowfold\\"},
        {L"C:\\Carrowfold.exe", L"C:\\"},
        {L"Carrowfold.exe", L"\\"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ProgramFolderOf(c.path), c.folder) << c.path;
}

}  // namespace

namespace {

// A window of another program whose title holds the title word in another letter case, and
// which does not answer the instance message.
LRESULT CALLBACK Silent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registering the same name yields the same message number the program uses, so the search's
    // question reaches this window.
    static const UINT instanceMessage = RegisterWindowMessageW(L"Carrowfold 5 MultiInst communication");
    if (message == instanceMessage) {
        static int asked = 0;
        // Each question bumps the count and stores it as a property, so the test can see the
        // window was asked; returning 0 gives no answer.
        SetPropW(hwnd, L"asked", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(++asked)));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(SingleInstance, WithoutARunningInstanceTheSearchMakesTwoPassesAndAsksLookalikes)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = Silent;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SilentLookalike";
    RegisterClassW(&wc);
    // The title holds the word only in other letter case, so it counts as a lookalike only if the
    // search ignores case.
    HWND lookalike = CreateWindowExW(0, L"SilentLookalike", L"my DECKWRIGHT notes", WS_OVERLAPPED, 0, 0, 10, 10,
                                     nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(lookalike, nullptr);
    auto* app = static_cast<CCarrowfoldApp*>(AfxGetWindowedApp());
    ASSERT_NE(app, nullptr);
    // The search state lives on the shared application object; resetting it keeps earlier tests
    // from deciding this one.
    app->m_hFirstEnumWnd = nullptr;
    app->m_nEnumPasses = 0;
    app->m_bOtherInstanceFound = FALSE;
    EXPECT_FALSE(app->SearchOtherInstance());
    EXPECT_EQ(app->m_nEnumPasses, 1) << "one whole pass, then the second stops at the first window";
    EXPECT_NE(GetPropW(lookalike, L"asked"), nullptr) << "the lookalike was asked";
    RemovePropW(lookalike, L"asked");
    DestroyWindow(lookalike);
}

}  // namespace
