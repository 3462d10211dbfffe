// The Options page and its options: a box clicked with the real mouse is stored as the 12-byte
// "Options" (read back by reg.exe) and set in the toolkit's globals when the page goes; a value
// of another size is ignored and the globals kept; 5530 and 5532 follow the boxes above them;
// "Reset my usage data" asks first and clears the menus' recent items only on Yes.
#include "tests/toolkit/controls/customize/ToolsTestSupport.h"
#include "tests/toolkit/controls/resize/dialogs/ScriptSheet.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/state/ProfileStore.h"
#include "toolkit/controls/customize/CustOptions.h"
#include "toolkit/controls/customize/CustomizeOptions.h"
#include "toolkit/controls/res/CustomizeToolsIds.h"

namespace {

using namespace tools_test;
using resize_test::CScriptSheet;

// The globals the options mirror, put back after each test.
class OptionsPage : public ProfileTest {
protected:
    // The snapshot is taken after the profile setup, and TearDown restores it, so each test may
    // change the globals freely.
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_saved = Globals();
    }
    void TearDown() override
    {
        SetGlobals(m_saved);
        // The options object is one instance shared by all tests, so a change flag raised by one
        // test's page would otherwise carry into the next.
        CUVCustomizeOptions::GetInstance()->m_bChanged = FALSE;
        ProfileTest::TearDown();
    }
    // Seven values in a fixed order, the animation kind then six flags; SetGlobals reads the same
    // indices, and every expected vector in these tests follows this order.
    static std::vector<int> Globals()
    {
        const CUVGlobalData& g = uvAfxData;
        return {GetUVMenuAnimation().kind, g.m_bDragShowsContents, g.m_bMenuShadows,
                g.m_bPersonalizedMenus,    g.m_bToolTips,          g.m_bExpandMenusOnHover,
                g.m_bShortcutsInToolTips};
    }
    static void SetGlobals(const std::vector<int>& values)
    {
        CUVGlobalData& g = uvAfxData;
        GetUVMenuAnimation().kind = values[0];
        g.m_bDragShowsContents = values[1];
        g.m_bMenuShadows = values[2];
        g.m_bPersonalizedMenus = values[3];
        g.m_bToolTips = values[4];
        g.m_bExpandMenusOnHover = values[5];
        g.m_bShortcutsInToolTips = values[6];
    }
    // Runs the page in a sheet of its own with `script`.
    static void RunPage(const std::function<void(CUVCustOptions&)>& script)
    {
        // The page is declared before the sheet so it outlives it; the script runs while DoModal
        // shows the sheet, and what the page stores is read only after DoModal returns and the
        // page has gone.
        CUVCustOptions page;
        CScriptSheet sheet(IDS_UV_CUSTOMIZE_ITEM, nullptr, [&](CScriptSheet& s) {
            // Showing the sheet and making it foreground lets the real mouse clicks sent by
            // ClickControl reach its controls.
            s.ShowWindow(SW_SHOW);
            ::SetForegroundWindow(s.m_hWnd);
            PumpInput(50);
            script(page);
        });
        sheet.AddPage(&page);
        sheet.DoModal();
    }

    std::vector<int> m_saved;
};

void ClickControl(HWND dialog, int id)
{
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    // A check box's box sits at its left end.
    ClickAt(POINT{rect.left + 6, (rect.top + rect.bottom) / 2});
}

// Gives a bool, so the result compares directly with the bool fields of the cases below.
bool IsEnabled(HWND dialog, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

TEST_F(OptionsPage, AClickedBoxIsStoredAsTwelveBytesAndSetInTheGlobals)
{
    // Animation 3, then drag contents, shadows, personalized menus, tooltips and expand-on-hover
    // on, shortcuts in tooltips off.
    SetGlobals({3, 1, 1, 1, 1, 1, 0});
    CUVCustomizeOptions* options = CUVCustomizeOptions::GetInstance();
    options->Load();  // nothing stored: the globals' values
    EXPECT_EQ(options->m_nAnimation, 3);
    RunPage([](CUVCustOptions& page) {
        ClickControl(page.m_hWnd, IDC_UV_OPT_SHADOWS);
        // The click arrives through the input queue, so the script waits for the box to change
        // before going on.
        PumpInputUntil([&] { return ::IsDlgButtonChecked(page.m_hWnd, IDC_UV_OPT_SHADOWS) == BST_UNCHECKED; });
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification the page listens for is sent by
        // hand.
        page.m_animation.SetCurSel(4);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UV_OPT_ANIMATION, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(page.m_animation.m_hWnd));
    });
    const std::vector<BYTE> stored = QueryRegistryBinary(SettingsKey(), L"Options");
    // Read against Globals(), the expected value holds the animation 4 in its first four bytes,
    // then one byte per flag in the same order (drag 1, shadows 0 after the click, 1, 1, 1,
    // shortcuts 0) and two zero bytes.
    EXPECT_EQ(stored, (std::vector<BYTE>{4, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Globals(), (std::vector<int>{4, 1, 0, 1, 1, 1, 0}));
}

TEST_F(OptionsPage, AValueOfAnotherSizeIsIgnoredAndTheGlobalsKept)
{
    // Every field of the 12-byte value differs from these globals, so each case shows plainly
    // whether the value was loaded or the globals kept.
    const std::vector<int> globals{2, 1, 0, 1, 0, 1, 1};
    const BYTE twelve[12] = {5, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};
    struct Case {
        const char* name;
        size_t bytes;
        std::vector<int> expected;  // the options and the globals after the load
    } cases[] = {
        {"11 bytes", 11, globals},
        {"13 bytes", 13, globals},
        {"12 bytes", 12, {5, 0, 1, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SetGlobals(globals);
        std::vector<BYTE> value(twelve, twelve + 12);
        // Truncating to 11 bytes or padding a zero to make 13 keeps the content otherwise the
        // same, so only the size differs between the cases.
        value.resize(c.bytes);
        WriteValue(L"Options", value.data(), value.size());
        CUVCustomizeOptions* options = CUVCustomizeOptions::GetInstance();
        options->Load();
        EXPECT_EQ(Globals(), c.expected) << c.name;
        // The options' own fields in the Globals order, with recent-first in the personalized
        // menus' place and full-menus-after-delay in expand-on-hover's, so one expected vector
        // checks both sides.
        const std::vector<int> taken{options->m_nAnimation,          options->m_bDragShowsContents,
                                     options->m_bMenuShadows,        options->m_bRecentFirst,
                                     options->m_bToolTips,           options->m_bFullMenusAfterDelay,
                                     options->m_bShortcutsInToolTips};
        EXPECT_EQ(taken, c.expected) << c.name;
    }
}

TEST_F(OptionsPage, DependentBoxesFollowTheBoxesAboveThem)
{
    struct Case {
        const char* name;
        bool toolsSwitch;
        // The shortcuts box starts enabled only while user tools are switched on, since every box
        // starts checked here.
        bool shortcutsEnabledAtStart;
    } cases[] = {
        {"user tools on", true, true},
        {"user tools off", false, false},
    };
    for (const Case& c : cases) {
        // Every flag on, so each click below turns a box off.
        SetGlobals({0, 1, 1, 1, 1, 1, 1});
        CUVProfileStore(HKEY_CURRENT_USER).DeleteValue(L"Settings", L"Options");  // the case before stored its clicks
        CUVCustomizeOptions::GetInstance()->Load();
        CUVUserToolsList::GetInstance()->SetEnabled(c.toolsSwitch);
        // Each flag starts opposite to what the checks below expect, so a script that never ran
        // fails them.
        bool fullAtStart = false, fullAfter = true, shortcutsAtStart = false, shortcutsAfter = true;
        RunPage([&](CUVCustOptions& page) {
            fullAtStart = IsEnabled(page.m_hWnd, IDC_UV_OPT_FULL_AFTER_DELAY);
            shortcutsAtStart = IsEnabled(page.m_hWnd, IDC_UV_OPT_SHORTCUTS_IN_TIPS);
            // Only the second click is waited for; input is handled in order, so once the tooltips
            // box is off the recent-first click has been handled too.
            ClickControl(page.m_hWnd, IDC_UV_OPT_RECENT_FIRST);
            ClickControl(page.m_hWnd, IDC_UV_OPT_TOOLTIPS);
            PumpInputUntil([&] { return ::IsDlgButtonChecked(page.m_hWnd, IDC_UV_OPT_TOOLTIPS) == BST_UNCHECKED; });
            fullAfter = IsEnabled(page.m_hWnd, IDC_UV_OPT_FULL_AFTER_DELAY);
            shortcutsAfter = IsEnabled(page.m_hWnd, IDC_UV_OPT_SHORTCUTS_IN_TIPS);
        });
        EXPECT_TRUE(fullAtStart) << c.name;
        EXPECT_FALSE(fullAfter) << c.name;
        EXPECT_EQ(shortcutsAtStart, c.shortcutsEnabledAtStart) << c.name;
        EXPECT_FALSE(shortcutsAfter) << c.name;
    }
    // The switch is left off for the tests that follow.
    CUVUserToolsList::GetInstance()->SetEnabled(false);
}

TEST_F(OptionsPage, ResettingUsageDataAsksFirst)
{
    const CUVProfileStore store(HKEY_CURRENT_USER);
    struct Case {
        const char* name;
        WORD answer;
        bool kept;
    } cases[] = {
        {"No", IDNO, true},
        {"Yes", IDYES, false},
    };
    for (const Case& c : cases) {
        // The two recent items are written again before each case, because the Yes case clears
        // them.
        store.WriteProfileInt(L"Recent Item List", L"Item1", 101);
        store.WriteProfileInt(L"Recent Item List", L"Item2", 102);
        std::wstring question;
        RunPage([&](CUVCustOptions& page) {
            // The answer is armed before the command is sent; SendMessage runs the handler at
            // once, so the message box comes up inside that call.
            AnswerNextMessageBox(c.answer, &question);
            page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UV_OPT_RESET_USAGE, BN_CLICKED),
                             reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_UV_OPT_RESET_USAGE)));
        });
        // rfind with a start of 0 tests that the question begins with this text.
        EXPECT_EQ(question.rfind(L"This will delete the record of the commands you've used", 0), 0u) << c.name;
        // On No both items read back as written; on Yes they are gone and the default 0 is
        // returned, so the comparison is false.
        EXPECT_EQ(store.GetProfileInt(L"Recent Item List", L"Item1", 0) == 101, c.kept) << c.name;
        EXPECT_EQ(store.GetProfileInt(L"Recent Item List", L"Item2", 0) == 102, c.kept) << c.name;
    }
}

}  // namespace
