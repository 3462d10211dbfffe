// The flat header of a shown list view under real mouse input: dividers of locked columns and the
// minimum width hold against drags, the sizing cursor stays off locked dividers, and the menu of
// a real right-click shows the column's sort and alignment and carries out its commands.
#include "tests/toolkit/controls/ControlInput.h"
#include "tests/toolkit/controls/header/ListHost.h"

#include <gtest/gtest.h>

namespace {

constexpr POINT kAt{300, 300};

class UVFlatHeaderInput : public ::testing::Test {
protected:
    void SetUp() override { MouseTo(POINT{5, 1000}); }
    // A point of the header in screen coordinates.
    static POINT OnHeader(ListHost& host, int x)
    {
        POINT point{x, 8};
        ClientToScreen(host.header.m_hWnd, &point);
        return point;
    }
    // Presses the left button at header x `from`, moves through `xs` once the header has taken the
    // capture, and lets go at the last.
    static void DragDivider(ListHost& host, int from, std::vector<int> xs)
    {
        MouseTo(OnHeader(host, from));
        PumpInput(50);
        std::vector<InputStep> steps;
        for (int x : xs)
            steps.push_back([&host, x] { MouseTo(OnHeader(host, x)); });
        steps.push_back([] { MouseButton(MOUSEEVENTF_LEFTUP); });
        RunWithSteps([] { MouseButton(MOUSEEVENTF_LEFTDOWN); }, steps, 60);
    }
    // Right-clicks at header x `x`; `inMenu` runs once the menu is open (its button let go away from it).
    static void RightClick(ListHost& host, int x, std::vector<InputStep> inMenu)
    {
        MouseTo(OnHeader(host, x));
        PumpInput(50);
        inMenu.insert(inMenu.begin(), [] {
            MouseTo(POINT{5, 1000});
            MouseButton(MOUSEEVENTF_RIGHTUP);
        });
        RunWithSteps([] { MouseButton(MOUSEEVENTF_RIGHTDOWN); }, inMenu);
    }
};

TEST_F(UVFlatHeaderInput, LockedDividerKeepsItsWidthAndTheArrowCursor)
{
    ListHost host(true, 0, kAt);
    host.header.m_arLockedColumns.Add(0);
    const int divider = ListHost::kWidth - 1;
    MouseTo(OnHeader(host, divider));
    PumpInput(100);
    EXPECT_TRUE(CursorIsArrow()) << "over the locked column's divider";
    MouseTo(OnHeader(host, 2 * ListHost::kWidth - 1));
    PumpInput(100);
    EXPECT_FALSE(CursorIsArrow()) << "over an unlocked divider";
    MouseTo(OnHeader(host, ListHost::kWidth + 1));
    PumpInput(100);
    EXPECT_TRUE(CursorIsArrow()) << "just past the locked divider, on the next column";

    DragDivider(host, divider, {divider + 20, divider + 60});
    EXPECT_EQ(ListHost::kWidth, host.Width(0));
    DragDivider(host, 2 * ListHost::kWidth - 1, {2 * ListHost::kWidth + 20, 2 * ListHost::kWidth + 40});
    EXPECT_NEAR(ListHost::kWidth + 40, host.Width(1), 2) << "an unlocked column follows the drag";
}

TEST_F(UVFlatHeaderInput, DragBelowTheMinimumStopsThere)
{
    ListHost host(true, 0, kAt);
    host.header.SetMinColumnWidth(60);
    const int divider = 2 * ListHost::kWidth - 1;
    // Widths 80, 61, then 45 and 20, below the minimum.
    DragDivider(host, divider, {divider - 20, divider - 39, divider - 55, divider - 80});
    const int width = host.Width(1);
    EXPECT_GE(width, 60);
    EXPECT_LE(width, 61);
}

TEST_F(UVFlatHeaderInput, MenuShowsTheColumnsSortAndAlignment)
{
    ListHost host(true, 0, kAt);
    host.header.SetSortImage(2, TRUE);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT;
    column.fmt = LVCFMT_CENTER;
    ::SendMessageW(host.list.m_hWnd, LVM_SETCOLUMNW, 2, reinterpret_cast<LPARAM>(&column));
    struct Seen {
        bool open = false;
        UINT ascending = 0, descending = 0, left = 0, center = 0, right = 0;
    };
    auto read = [](Seen& seen) {
        HMENU menu = OpenMenuHandle();
        seen.open = menu != nullptr;
        if (!menu)
            return;
        seen.ascending = GetMenuState(menu, ID_UV_SORT_ASCENDING, MF_BYCOMMAND) & MF_CHECKED;
        seen.descending = GetMenuState(menu, ID_UV_SORT_DESCENDING, MF_BYCOMMAND) & MF_CHECKED;
        seen.left = GetMenuState(menu, ID_UV_ALIGN_LEFT, MF_BYCOMMAND) & MF_CHECKED;
        seen.center = GetMenuState(menu, ID_UV_ALIGN_CENTER, MF_BYCOMMAND) & MF_CHECKED;
        seen.right = GetMenuState(menu, ID_UV_ALIGN_RIGHT, MF_BYCOMMAND) & MF_CHECKED;
    };
    Seen sorted, other;
    RightClick(host, 2 * ListHost::kWidth + 10, {[&] { read(sorted); }});
    ASSERT_TRUE(sorted.open);
    EXPECT_TRUE(sorted.ascending);
    EXPECT_FALSE(sorted.descending);
    EXPECT_TRUE(sorted.center);
    EXPECT_FALSE(sorted.left || sorted.right);
    RightClick(host, 10, {[&] { read(other); }});
    ASSERT_TRUE(other.open);
    EXPECT_FALSE(other.ascending || other.descending);
    EXPECT_TRUE(other.left);
    EXPECT_TRUE(host.owner.clicks.empty()) << "closing the menu sorts nothing";
}

TEST_F(UVFlatHeaderInput, MenuCommandsSortAndAlignTheColumn)
{
    ListHost host(true, 0, kAt);
    host.header.SetSortImage(1, TRUE);
    // "Sort Descending": the second item.
    RightClick(host, ListHost::kWidth + 10,
               {[] { PostKeyPress(VK_DOWN); }, [] { PostKeyPress(VK_DOWN); }, [] { PostKeyPress(VK_RETURN); }});
    EXPECT_EQ(1u, host.owner.DirectClicks(1));
    EXPECT_EQ(1u, host.sibling.DirectClicks(1));
    EXPECT_EQ(1u, host.list.DirectClicks(1));
    EXPECT_FALSE(host.header.IsSortAscending());
    // "Align Right": the third item of the "Alignment" submenu.
    RightClick(host, ListHost::kWidth + 10,
               {[] { PostKeyPress(VK_DOWN); }, [] { PostKeyPress(VK_DOWN); }, [] { PostKeyPress(VK_DOWN); },
                [] { PostKeyPress(VK_RIGHT); }, [] { PostKeyPress(VK_DOWN); }, [] { PostKeyPress(VK_DOWN); },
                [] { PostKeyPress(VK_RETURN); }});
    EXPECT_EQ(1, host.Format(1) & 3);
}

TEST_F(UVFlatHeaderInput, HeadersThatCannotBeClickedOfferNoMenu)
{
    ListHost host(true, LVS_NOSORTHEADER, kAt);
    bool open = true;
    RightClick(host, 10, {[&] { open = OpenPopupMenu() != nullptr; }});
    EXPECT_FALSE(open);
}

}  // namespace
