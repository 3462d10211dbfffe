// The Customize sheet opened by the frame's Customize command: its pages, the page it opens on,
// and the thread hooks that keep the main window from input while it runs. With every page, Close
// waits for a Tools page whose tools cannot start while the user tools are on.
#include "SheetFixture.h"
#include "toolkit/controls/customize/UserToolsList.h"

#include <commctrl.h>

namespace {

using namespace sheet_test;

// Adds nothing to SheetFixture; it only gives these tests their suite name.
class CustomizeSheet : public SheetFixture {};

// Reads the caption of tab `index` with TCM_GETITEMW into a 64-character buffer. A longer caption
// is cut to fit, and a failed read leaves the buffer empty, so an empty string comes back.
std::wstring TabText(HWND tabs, int index)
{
    wchar_t text[64] = L"";
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(tabs, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    return text;
}

TEST_F(CustomizeSheet, TheToolkitsPagesAreToolbarsAndCommandsWithCloseInsteadOfOk)
{
    std::vector<std::wstring> tabs;
    bool okVisible = true;
    std::wstring close;
    BOOL customizing = FALSE;
    // Everything is copied out inside the callback because the sheet and its window exist only
    // while its modal loop runs. The expectations are checked after RunSheet returns.
    RunSheet([&](CUVCustomizeSheet& sheet) {
        const HWND tabControl = ::GetDlgItem(sheet.m_hWnd, kUVSheetTabControl);
        for (int i = 0; i < TabCtrl_GetItemCount(tabControl); ++i)
            tabs.push_back(TabText(tabControl, i));
        okVisible = ::IsWindowVisible(::GetDlgItem(sheet.m_hWnd, IDOK));
        close = ItemText(sheet.m_hWnd, IDCANCEL);
        // Customize mode is read while the sheet is up; it is checked again after the sheet has
        // closed.
        customizing = CUVCustomizeSession::GetInstance()->IsCustomizeMode();
    });
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Tool&bars", L"&Commands"}));
    EXPECT_FALSE(okVisible);
    EXPECT_EQ(close, L"Close");
    EXPECT_TRUE(customizing);
    EXPECT_FALSE(CUVCustomizeSession::GetInstance()->IsCustomizeMode()) << "off again once the sheet closed";
}

TEST_F(CustomizeSheet, WithEveryPageCloseWaitsForAToolsPageThatRefusesItsTools)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->Clear();
    CUVUserTool broken;
    UVCopyToolText(broken.title, kUVUserToolTitleLength, L"Broken");
    // The command names a path in a folder that does not exist. The Tools page therefore refuses
    // the tool and shows a message box when it is left.
    UVCopyToolText(broken.command, kUVUserToolPathLength, L"C:\\no such folder\\tool.exe");
    tools->AddTool(broken);

    // The two ways of closing are posting IDCANCEL, as the Close button does, and SC_CLOSE, as the
    // caption's close box does. Posting rather than sending lets the script's step return before
    // the sheet reacts.
    const auto closeButton = [](HWND sheet) { ::PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0); };
    const auto closeBox = [](HWND sheet) { ::PostMessageW(sheet, WM_SYSCOMMAND, SC_CLOSE, 0); };
    struct Case {
        const char* name;
        bool userTools;
        std::function<void(HWND)> close;
        // True only when user tools are off. No message box is then expected, and the sheet must
        // end on the first close.
        bool closesAtOnce;
    };
    const Case cases[] = {
        {"Close, user tools on", true, closeButton, false},
        {"the caption's close box, user tools on", true, closeBox, false},
        {"Close, user tools off", false, closeButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet opens on its first page, so that choosing the Tools page leaves another page:
        // re-choosing the page already active would make the Tools page check its tools itself.
        StoreActivePage(0);
        tools->SetEnabled(c.userTools);
        std::vector<std::wstring> tabs;
        std::wstring message;
        bool stayedOpen = false;
        std::vector<DialogStep> steps{{L"Customize", [&](HWND window) {
                                           const HWND tabControl = ::GetDlgItem(window, kUVSheetTabControl);
                                           for (int i = 0; i < TabCtrl_GetItemCount(tabControl); ++i)
                                               tabs.push_back(TabText(tabControl, i));
                                           // Page 3 is the fourth tab, Tools, in the list the test
                                           // expects. Leaving it is what makes it check its tools.
                                           CUVCustomizeSheet::GetRunning()->SetActivePage(3);
                                           c.close(window);
                                       }}};
        // With user tools on, the first close is held back. A message box titled with the
        // application name follows; its static text (control 0xFFFF) is read and confirmed. Then
        // the sheet must still be running. Turning user tools off lets the second close end it.
        if (!c.closesAtOnce) {
            steps.push_back({kAppName, [&](HWND box) {
                                 message = ItemText(box, 0xFFFF);
                                 ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                             }});
            steps.push_back({L"Customize", [&](HWND window) {
                                 stayedOpen = ::IsWindow(window) && CUVCustomizeSheet::GetRunning() != nullptr;
                                 tools->SetEnabled(false);
                                 c.close(window);
                             }});
        }
        DialogScript script(std::move(steps));
        // The last step acts on the same Customize window as the first, which the script is told
        // to accept.
        script.AllowSameDialog();
        // The sheet is built directly here rather than through the frame's Customize command, and
        // it shows five pages instead of two.
        CUVCustomizeSheet sheet(frame, 31);
        sheet.DoModal();
        EXPECT_FALSE(script.TimedOut());
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Tool&bars", L"&Commands", L"Keyboard", L"Tools", L"&Options"}));
        if (!c.closesAtOnce) {
            EXPECT_EQ(message, L"The path is invalid.");
            EXPECT_TRUE(stayedOpen);
        }
    }
    // Clears the list so later tests start without the broken tool.
    tools->Clear();
}

TEST_F(CustomizeSheet, OpensOnTheStoredPageAndStoresTheOneLeftActive)
{
    struct Case {
        int stored;
        int opened;
    };
    const Case cases[] = {
        {1, 1},   // Commands
        {3, 0},   // names no page of the two: the default page
        {-1, 0},  // the same
    };
    for (const Case& c : cases) {
        StoreActivePage(c.stored);
        // -2 is neither a page index nor the -1 of a missing value, so a callback that never ran
        // shows up as a failure.
        int opened = -2;
        RunSheet([&](CUVCustomizeSheet& sheet) { opened = sheet.GetActiveIndex(); });
        EXPECT_EQ(opened, c.opened) << "stored " << c.stored;
        // The page the sheet opened on is written back when it closes. A stored 3 or -1 is
        // therefore replaced by 0.
        EXPECT_EQ(StoredActivePage(), c.opened) << "stored " << c.stored;
    }
    // Switching to page 1 while the sheet runs must leave 1 stored once it closes.
    RunSheet([&](CUVCustomizeSheet& sheet) { sheet.SetActivePage(1); });
    EXPECT_EQ(StoredActivePage(), 1);
}

// Clicks the left or middle button at a screen point and waits until this thread has read the release.
void ClickAt(POINT point, bool middle = false)
{
    const DWORD down = middle ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_LEFTDOWN;
    const DWORD up = middle ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_LEFTUP;
    const int key = middle ? VK_MBUTTON : VK_LBUTTON;
    // The pointer is moved there first and messages are pumped, so the window under it has seen
    // the move before the press arrives.
    fixtures::SendMouse(0, point.x, point.y);
    fixtures::PumpMessagesFor(20);
    fixtures::SendMouse(down, point.x, point.y);
    fixtures::SendMouse(up, point.x, point.y);
    // GetKeyState follows the messages this thread has read, not the hardware. The loop therefore
    // pumps until the release has been read, for at most 2000 ms. The last 50 ms let the messages
    // that follow the click through.
    const DWORD start = GetTickCount();
    fixtures::PumpMessagesFor(30);
    while ((GetKeyState(key) & 0x8000) && GetTickCount() - start < 2000)
        fixtures::PumpMessagesFor(5);
    fixtures::PumpMessagesFor(50);
}

// Midpoint of the window's screen rectangle, by integer division: left 100 and right 801 give 450.
POINT CenterOf(HWND window)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Counts the presses that reach a window it hooks.
class CPressHook : public CUVWndHook {
public:
    // Counts middle-button presses only, on the client or non-client area, then passes every
    // message on so the hooked window behaves as before.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCMBUTTONDOWN || message == WM_MBUTTONDOWN)
            ++presses;
        return CUVWndHook::WindowProc(message, wParam, lParam);
    }
    int presses = 0;
};

TEST_F(CustomizeSheet, ClicksOnTheMainWindowAreSwallowedButAFloatingToolbarsFrameGetsThem)
{
    // Floating the second toolbar at 850,200 gives it a frame window of its own, outside the main
    // frame.
    frame->FloatControlBar(second, POINT{850, 200});
    frame->RecalcLayout();
    fixtures::PumpMessagesFor(50);
    const HWND floating = ::GetAncestor(second->m_hWnd, GA_ROOT);
    // If the root were still the main frame, the toolbar did not float and the test would mean
    // nothing.
    ASSERT_NE(floating, frame->m_hWnd);
    CPressHook floatingHook;
    floatingHook.HookWindow(floating);
    RECT floatingRect;
    ::GetWindowRect(floating, &floatingRect);
    // The floating frame's caption, left of its buttons.
    const POINT caption{floatingRect.left + 8, floatingRect.top + GetSystemMetrics(SM_CYSMCAPTION) / 2 + 2};

    // Without the sheet both take the clicks.
    ClickAt(CenterOf(pane.m_hWnd));
    ClickAt(caption, true);
    // The pane counts left presses, so only the first click counts; the hook counts the middle
    // click on the caption.
    ASSERT_EQ(pane.presses, 1);
    ASSERT_EQ(floatingHook.presses, 1);

    int paneDuring = -1;
    int floatingDuring = -1;
    RunSheet([&](CUVCustomizeSheet& sheet) {
        // The sheet may cover the frame; move it out of the way.
        ::SetWindowPos(sheet.m_hWnd, nullptr, 820, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        fixtures::PumpMessagesFor(30);
        // A left and a middle click on the pane, then a middle click on the floating frame's
        // caption.
        ClickAt(CenterOf(pane.m_hWnd));
        ClickAt(CenterOf(pane.m_hWnd), true);
        ClickAt(caption, true);
        paneDuring = pane.presses;
        floatingDuring = floatingHook.presses;
    });
    // The pane stays at the 1 it had before the sheet opened, so both of its clicks were dropped.
    EXPECT_EQ(paneDuring, 1) << "the client area's clicks were swallowed";
    EXPECT_EQ(floatingDuring, 2) << "the floating toolbar's frame took its click";
    // Unhooks before floatingHook goes out of scope while the floating window still exists.
    floatingHook.HookWindow(nullptr);
}

TEST_F(CustomizeSheet, ANegativeHookCodeGoesOnUnfiltered)
{
    struct Result {
        LRESULT negative;
        LRESULT action;
        LRESULT inSheet;
    } result{};
    RunSheet([&](CUVCustomizeSheet& sheet) {
        MOUSEHOOKSTRUCT mouse{};
        mouse.pt = CenterOf(pane.m_hWnd);
        mouse.hwnd = pane.m_hWnd;
        // The hook is called directly with a made-up MOUSEHOOKSTRUCT. A return of 1 drops the
        // message and 0 lets it through. A negative code must be passed on without being looked
        // at, whatever the target.
        result.negative = CUVCustomizeSheet::MouseHook(-1, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&mouse));
        result.action = CUVCustomizeSheet::MouseHook(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&mouse));
        // The point still lies on the pane. The 0 expected below shows that the target window, not
        // the point, decides.
        mouse.hwnd = ::GetDlgItem(sheet.m_hWnd, IDCANCEL);
        result.inSheet = CUVCustomizeSheet::MouseHook(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&mouse));
    });
    EXPECT_EQ(result.negative, 0) << "passed on, not swallowed";
    EXPECT_EQ(result.action, 1) << "the pane's click is swallowed";
    EXPECT_EQ(result.inSheet, 0) << "the sheet's own button takes it";
}

// The sheet comes back at the size the user left it, on whichever page it opens, and the page
// fills the sheet's tab area as it did (the page's own stored layout does not add to the sheet's).
// The layouts are kept under the class names.
TEST_F(CustomizeSheet, ComesBackAtTheSizeItWasLeftWithThePageInsideItsTabs)
{
    // The page must lie inside the tab control's rectangle and reach within 12 pixels of its right
    // and bottom edges. With the tabs' right edge at 500, the page's right edge must fall between
    // 488 and 500.
    const auto pageInTabs = [](HWND sheet) {
        const HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        RECT pageRect, tabRect;
        ::GetWindowRect(page, &pageRect);
        ::GetWindowRect(::GetDlgItem(sheet, kUVSheetTabControl), &tabRect);
        return pageRect.left >= tabRect.left && pageRect.right <= tabRect.right && pageRect.top >= tabRect.top &&
               pageRect.bottom <= tabRect.bottom && pageRect.right >= tabRect.right - 12 &&
               pageRect.bottom >= tabRect.bottom - 12;
    };
    // Every one of the five pages the directly built sheet has, since each may be the one it opens
    // on.
    for (const int pageIndex : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(pageIndex);
        SIZE left{};
        StoreActivePage(pageIndex);
        {
            // The first run is scoped so that its script and sheet are gone before the second run
            // makes its own.
            DialogScript script({{L"Customize", [&](HWND window) {
                                      RECT rect;
                                      ::GetWindowRect(window, &rect);
                                      // Grows the sheet by 120 by 80 pixels over the size it
                                      // opened at, then closes it so that size is stored.
                                      left = SIZE{rect.right - rect.left + 120, rect.bottom - rect.top + 80};
                                      ::SetWindowPos(window, nullptr, 0, 0, left.cx, left.cy,
                                                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                                      ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                                  }}});
            CUVCustomizeSheet sheet(frame, 31);
            sheet.DoModal();
            ASSERT_TRUE(script.Done());
        }
        SIZE back{};
        bool inside = false;
        DialogScript script({{L"Customize", [&](HWND window) {
                                  RECT rect;
                                  ::GetWindowRect(window, &rect);
                                  back = SIZE{rect.right - rect.left, rect.bottom - rect.top};
                                  inside = pageInTabs(window);
                                  ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                              }}});
        CUVCustomizeSheet sheet(frame, 31);
        sheet.DoModal();
        ASSERT_TRUE(script.Done());
        EXPECT_EQ(back.cx, left.cx);
        EXPECT_EQ(back.cy, left.cy);
        EXPECT_TRUE(inside);
    }
    // The sheet's layout and each page's but the Tools page's are kept under their class names.
    for (const wchar_t* section : {L"CUVCustomizeSheet", L"CUVCustToolBarPage", L"CUVCustCommandsPage",
                                   L"CUVCustAccelerators", L"CUVCustOptions"}) {
        const std::wstring key = L"Software\\" + m_key + L"\\" + kAppName + L"\\" + section;
        DWORD size = 0;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"WindowPlacement", RRF_RT_REG_BINARY, nullptr, nullptr,
                               &size),
                  ERROR_SUCCESS)
            << section;
        // Each section must hold a whole WINDOWPLACEMENT, no more and no less.
        EXPECT_EQ(size, sizeof(WINDOWPLACEMENT)) << section;
    }
}

}  // namespace
