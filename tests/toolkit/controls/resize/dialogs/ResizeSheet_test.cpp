/*
 * Checks that a resizable property sheet builds a sizable window's system menu from its owner's
 * entries. It also checks that growing the sheet stretches the tab control, the pages and their
 * anchored controls, while the buttons, the wizard line and the size grip move with the
 * bottom-right corner. Each test gives a CScriptSheet a script that runs inside the sheet's own
 * modal loop and stores menu entries or rectangles in locals captured by reference. The sheet then
 * cancels itself, so DoModal returns and the assertions run on the stored values.
 */
#include "toolkit/controls/resize/ResizePropertyPage.h"
#include "toolkit/controls/resize/ResizePropertySheet.h"

#include "ResizeTestSupport.h"
#include "ScriptSheet.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace resize_test;

// The pages and the sheet caption are built from these resource ids, and IDC_PAGE_EDIT is the
// control each page anchors.
constexpr UINT IDD_PAGE_ONE = 310;
constexpr UINT IDD_PAGE_TWO = 311;
constexpr int IDC_PAGE_EDIT = 1101;
constexpr UINT IDS_SHEET = 320;

// A page that adds one anchor to its edit control, so the tests can see page-level layout work
// inside a resized sheet. With this anchor, the tests expect the edit's width to grow by exactly
// as much as the page's width does.
class CStretchPage : public CUVResizePropertyPage {
public:
    explicit CStretchPage(UINT templateId) : CUVResizePropertyPage(templateId) {}
    BOOL OnInitDialog() override
    {
        // The base initialisation runs before the anchor is added, and its result is passed
        // through unchanged.
        const BOOL result = CUVResizePropertyPage::OnInitDialog();
        m_resize.SetControlAnchor(IDC_PAGE_EDIT, nullptr, UVAnchor{0, 0, 1, 0});
        return result;
    }
};

// The fixture gives each run a profile under a registry key of its own, which is deleted in
// TearDown.
class ResizeSheet : public ProfileFixture {};

struct MenuEntry {
    UINT id;
    std::wstring text;
};

// Lists the menu's items by position with their command ids and texts. A separator comes back with
// id 0 and empty text, which is how the expected id list below represents it. Texts are cut to 127
// characters by the fixed buffer.
std::vector<MenuEntry> ReadMenu(HMENU menu)
{
    std::vector<MenuEntry> entries;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        entries.push_back({::GetMenuItemID(menu, i), text});
    }
    return entries;
}

// Entries the owner's menu has are taken with the owner's text, and an entry it lacks gets a
// fallback text. Either way, the sheet's menu holds the full set of a sizable window in the
// standard order.
TEST_F(ResizeSheet, SystemMenuReadsAsASizableWindows)
{
    // The owner's system menu names Maximize its own way and has no Restore entry.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 100, nullptr,
                               nullptr));
    const HMENU ownerMenu = ::GetSystemMenu(owner.m_hWnd, FALSE);
    ::DeleteMenu(ownerMenu, SC_RESTORE, MF_BYCOMMAND);
    ::ModifyMenuW(ownerMenu, SC_MAXIMIZE, MF_BYCOMMAND | MF_STRING, SC_MAXIMIZE, L"Make &big");
    // The owner's Size text is read back rather than written out, so the expectation holds in any
    // system language.
    wchar_t ownerSize[128] = {};
    ::GetMenuStringW(ownerMenu, SC_SIZE, ownerSize, 128, MF_BYCOMMAND);

    std::vector<MenuEntry> entries;
    CStretchPage one(IDD_PAGE_ONE);
    CScriptSheet sheet(IDS_SHEET, &owner,
                       [&](CScriptSheet& s) { entries = ReadMenu(::GetSystemMenu(s.m_hWnd, FALSE)); });
    sheet.AddPage(&one);
    sheet.DoModal();
    // The owner is destroyed only after DoModal has returned, because the sheet is owned by it for
    // the whole modal loop.
    owner.DestroyWindow();

    // Wine adds its own "About Wine" entry (0xF141) to every system menu, after Close.
    constexpr UINT kWineAbout = 0xF141;
    if (!entries.empty() && entries.back().id == kWineAbout)
        entries.pop_back();
    // Expected order: Restore, Move, Size, Minimize, Maximize, a separator (id 0), then Close.
    const std::vector<UINT> ids{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
    // The ids actually found are printed when the count differs, because a count alone does not
    // show which entry is missing or extra.
    std::string listed;
    for (const MenuEntry& entry : entries)
        listed += std::to_string(entry.id) + " ";
    ASSERT_EQ(entries.size(), ids.size()) << listed;
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(entries[i].id, ids[i]) << "entry " << i;
    EXPECT_EQ(entries[0].text, L"&Restore") << "the owner has none: the fallback";
    EXPECT_EQ(entries[2].text, ownerSize) << "the owner's own text";
    EXPECT_EQ(entries[4].text, L"Make &big");
}

TEST_F(ResizeSheet, ResizingStretchesTabAndPagesAndKeepsTheButtonsAtTheCorner)
{
    // Every rectangle is in the sheet's client coordinates, except pageEdit, which is in its
    // page's client coordinates. window is the sheet's outer size.
    struct Snapshot {
        RECT tab, page, pageEdit, ok, cancel, apply, grip;
        SIZE window;
    };
    const auto take = [](CScriptSheet& s) {
        const HWND page = PropSheet_GetCurrentPageHwnd(s.m_hWnd);
        RECT window;
        s.GetWindowRect(&window);
        RECT pageRect{};
        ::GetWindowRect(page, &pageRect);
        ::MapWindowPoints(nullptr, s.m_hWnd, reinterpret_cast<POINT*>(&pageRect), 2);
        return Snapshot{ChildRect(s.m_hWnd, static_cast<int>(kUVSheetTabControl)),
                        pageRect,
                        ChildRect(page, IDC_PAGE_EDIT),
                        ChildRect(s.m_hWnd, IDOK),
                        ChildRect(s.m_hWnd, IDCANCEL),
                        ChildRect(s.m_hWnd, static_cast<int>(kUVSheetApply)),
                        ChildRect(s.m_hWnd, static_cast<int>(kUVSizeGripId)),
                        SizeOf(window)};
    };
    Snapshot before{}, after{}, second{};
    CStretchPage one(IDD_PAGE_ONE);
    CStretchPage two(IDD_PAGE_TWO);
    bool tabSubclassed = false;
    // The script records the layout, grows the sheet by 80 x 50, records it again, and then shows
    // the second page.
    CScriptSheet sheet(IDS_SHEET, nullptr, [&](CScriptSheet& s) {
        // The sheet's m_tabCtrl must be attached to the same tab window that the property sheet
        // itself reports.
        tabSubclassed = s.m_tabCtrl.m_hWnd == PropSheet_GetTabControl(s.m_hWnd);
        before = take(s);
        ::SetWindowPos(s.m_hWnd, nullptr, 0, 0, before.window.cx + 80, before.window.cy + 50,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        after = take(s);
        // The second page is made now, after the resize.
        s.SetActivePage(1);
        second = take(s);
    });
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.DoModal();

    EXPECT_TRUE(tabSubclassed);
    EXPECT_EQ(after.window.cx - before.window.cx, 80);
    // grew returns the change in size and moved returns the shift of the top-left corner, each
    // from a to b.
    const auto grew = [](const RECT& a, const RECT& b) {
        return SIZE{SizeOf(b).cx - SizeOf(a).cx, SizeOf(b).cy - SizeOf(a).cy};
    };
    const auto moved = [](const RECT& a, const RECT& b) { return POINT{b.left - a.left, b.top - a.top}; };
    EXPECT_EQ(grew(before.tab, after.tab).cx, 80);
    EXPECT_EQ(grew(before.tab, after.tab).cy, 50);
    EXPECT_EQ(grew(before.page, after.page).cx, 80);
    EXPECT_EQ(grew(before.page, after.page).cy, 50);
    EXPECT_EQ(grew(before.pageEdit, after.pageEdit).cx, 80) << "the page's own anchors";
    // Each corner control must shift by exactly the window's growth, 80 across and 50 down, and
    // keep its width.
    for (const auto& [name, b, a] :
         {std::tuple{"OK", before.ok, after.ok}, std::tuple{"Cancel", before.cancel, after.cancel},
          std::tuple{"Apply", before.apply, after.apply}, std::tuple{"grip", before.grip, after.grip}}) {
        EXPECT_EQ(moved(b, a).x, 80) << name;
        EXPECT_EQ(moved(b, a).y, 50) << name;
        EXPECT_EQ(SizeOf(a).cx, SizeOf(b).cx) << name;
    }
    // Text compares all four edges at once and prints them on failure. A page created after the
    // resize must land exactly where the first page was moved to.
    EXPECT_EQ(Text(second.page), Text(after.page)) << "a page first shown after the resize has the resized size";
    // Page two's edit is compared with page one's original edit, so this holds only if both
    // templates give the edit the same starting width.
    EXPECT_EQ(grew(before.pageEdit, second.pageEdit).cx, 80);
}

// The same corner rule holds for a wizard: Next moves with the corner, the separator line moves
// down and stretches, and the page shown by Next takes the resized place.
TEST_F(ResizeSheet, WizardButtonsFollowTheCornerAndTheLineStretches)
{
    RECT nextBefore{}, nextAfter{}, lineBefore{}, lineAfter{};
    CStretchPage one(IDD_PAGE_ONE);
    CStretchPage two(IDD_PAGE_TWO);
    RECT pageAfterNext{}, pageBeforeNext{};
    CScriptSheet sheet(IDS_SHEET, nullptr, [&](CScriptSheet& s) {
        // kUVSheetNext and kUVSheetLine are the sheet-level ids of the Next button and the
        // separator line.
        nextBefore = ChildRect(s.m_hWnd, static_cast<int>(kUVSheetNext));
        lineBefore = ChildRect(s.m_hWnd, static_cast<int>(kUVSheetLine));
        RECT window;
        s.GetWindowRect(&window);
        ::SetWindowPos(s.m_hWnd, nullptr, 0, 0, SizeOf(window).cx + 60, SizeOf(window).cy + 40,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        nextAfter = ChildRect(s.m_hWnd, static_cast<int>(kUVSheetNext));
        lineAfter = ChildRect(s.m_hWnd, static_cast<int>(kUVSheetLine));
        ::GetWindowRect(PropSheet_GetCurrentPageHwnd(s.m_hWnd), &pageBeforeNext);
        const HWND first = PropSheet_GetCurrentPageHwnd(s.m_hWnd);
        // Going to the next page does not complete within PressButton, so the script pumps
        // messages for up to one second until the current page handle changes.
        s.PressButton(PSBTN_NEXT);
        PumpUntil([&] { return PropSheet_GetCurrentPageHwnd(s.m_hWnd) != first; }, 1000);
        ::GetWindowRect(PropSheet_GetCurrentPageHwnd(s.m_hWnd), &pageAfterNext);
    });
    // Wizard mode is set before the pages are added and before DoModal creates the window.
    sheet.SetWizardMode();
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.DoModal();
    EXPECT_EQ(nextAfter.left - nextBefore.left, 60);
    EXPECT_EQ(nextAfter.top - nextBefore.top, 40);
    // The line must move down by the height growth (40) and widen by the width growth (60). Its
    // left edge is not checked.
    EXPECT_EQ(lineAfter.top - lineBefore.top, 40);
    EXPECT_EQ(SizeOf(lineAfter).cx - SizeOf(lineBefore).cx, 60);
    // Both rectangles are in screen coordinates, which are comparable here because SWP_NOMOVE kept
    // the sheet in place.
    EXPECT_EQ(Text(pageAfterNext), Text(pageBeforeNext)) << "the next wizard page takes the resized place";
}

}  // namespace
