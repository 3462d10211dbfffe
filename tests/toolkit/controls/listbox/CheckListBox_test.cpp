// The check list shown under the real mouse and keyboard: a click in an item's check cell steps
// its check and tells the parent (code 0x28), a click on its text only selects it, the two
// non-automatic styles never toggle, the space bar toggles the caret item (and, with multiple
// selection, gives it the item's selection state), and item data comes back whole, pointer-sized.
#include "tests/toolkit/controls/listbox/ListBoxHost.h"
#include "toolkit/controls/listbox/CheckListBox.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace listbox_test;

// Wider than 32 bits, so where DWORD_PTR is 64 bits, data cut to 32 bits would not compare equal.
constexpr DWORD_PTR kWideData = static_cast<DWORD_PTR>(0x1234567890);

class CheckList : public ::testing::Test {
protected:
    void SetUp() override { MakeParent(parent); }
    void TearDown() override
    {
        list.reset();
        parent.DestroyWindow();
    }
    // The check style is set before Create. Focus goes to the list so that keys reach it, and the
    // pump lets the creation messages run before a test acts.
    void MakeList(UINT checkStyle, DWORD listStyle = 0)
    {
        list = std::make_unique<CUVCheckListBox>(IDB_UV_CHECK_CELLS);
        list->SetCheckStyle(checkStyle);
        ASSERT_TRUE(
            list->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | listStyle, kListPlace, &parent, kListId));
        for (const wchar_t* text : {L"Standard", L"Formatting", L"Mixer"})
            list->AddString(text);
        list->SetFocus();
        PumpInput(100);
    }
    // Clicks item `index` at x 7 (1 + 13 / 2), which the tests treat as the check cell, or at x
    // 60, which they treat as the text.
    void ClickCheck(int index) { ClickAt(ItemPoint(*list, index, 1 + 13 / 2)); }
    void ClickText(int index) { ClickAt(ItemPoint(*list, index, 60)); }

    CRecordingParent parent;
    std::unique_ptr<CUVCheckListBox> list;
};

TEST_F(CheckList, ClicksInTheCheckCellStepByStyleAndClicksOnTheTextOnlySelect)
{
    struct Case {
        UINT style;
        std::vector<int> checks;  // after each of three clicks in the check cell
    };
    // Automatic two-state styles alternate 1 and 0; automatic three-state styles step 1, 2, 0. The
    // other two styles stay 0 and send nothing.
    const Case cases[] = {
        {BS_CHECKBOX, {0, 0, 0}},
        {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_3STATE, {0, 0, 0}},
        {BS_AUTO3STATE, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "check style " << c.style);
        MakeList(c.style);
        // Cleared after MakeList so that only the clicks' notifications are compared.
        parent.codes.clear();
        std::vector<int> seen;
        for (int click = 0; click < 3; ++click) {
            ClickCheck(1);
            seen.push_back(list->GetCheck(1));
        }
        EXPECT_EQ(seen, c.checks);
        const bool toggles = c.style == BS_AUTOCHECKBOX || c.style == BS_AUTO3STATE;
        // Each toggling click is expected to send exactly one UVCLN_CHKCHANGE, three in all.
        EXPECT_EQ(parent.codes, toggles ? std::vector<WORD>(3, UVCLN_CHKCHANGE) : std::vector<WORD>{});
        EXPECT_EQ(list->GetCurSel(), 1) << "a click in the check cell selects too";

        parent.codes.clear();
        ClickText(2);
        EXPECT_EQ(list->GetCurSel(), 2);
        EXPECT_EQ(list->GetCheck(2), 0);
        EXPECT_TRUE(parent.codes.empty());
        // Dropped each round so the next case creates a fresh list under the same control id.
        list.reset();
    }
}

TEST_F(CheckList, SpaceBarTogglesTheCaretItem)
{
    MakeList(BS_AUTOCHECKBOX);
    // Clicking the text puts the caret on item 0, the item the space bar then toggles.
    ClickText(0);
    PressKey(VK_SPACE);
    EXPECT_EQ(list->GetCheck(0), 1);
    PressKey(VK_SPACE);
    EXPECT_EQ(list->GetCheck(0), 0);
    EXPECT_EQ(parent.codes, (std::vector<WORD>{UVCLN_CHKCHANGE, UVCLN_CHKCHANGE}));
}

// In a multiple-selection list the space bar flips the caret item's selection, and the check is
// set to match. The indeterminate 2 becomes 0 on deselection, then 1 on reselection.
TEST_F(CheckList, SpaceBarGivesTheCaretItemsCheckItsSelectionWithMultipleSelection)
{
    MakeList(BS_AUTO3STATE, LBS_MULTIPLESEL);
    ClickText(1);  // selects item 1 (and moves the caret there)
    ASSERT_GT(list->GetSel(1), 0);
    list->SetCheck(1, 2);
    PressKey(VK_SPACE);  // deselects it: the check follows
    EXPECT_EQ(list->GetSel(1), 0);
    EXPECT_EQ(list->GetCheck(1), 0);
    PressKey(VK_SPACE);  // selects it again
    EXPECT_GT(list->GetSel(1), 0);
    EXPECT_EQ(list->GetCheck(1), 1);
    EXPECT_EQ(parent.codes, (std::vector<WORD>{UVCLN_CHKCHANGE, UVCLN_CHKCHANGE}));
}

// With extended selection, one space press checks both selected items but sends a single
// notification; the unselected item 1 stays 0.
TEST_F(CheckList, SpaceBarChecksEverySelectedItemWithExtendedSelection)
{
    MakeList(BS_AUTOCHECKBOX, LBS_EXTENDEDSEL);
    list->SetSel(0, TRUE);
    list->SetSel(2, TRUE);
    list->SendMessage(LB_SETCARETINDEX, 2);
    PressKey(VK_SPACE);
    EXPECT_EQ(list->GetCheck(0), 1);
    EXPECT_EQ(list->GetCheck(1), 0);
    EXPECT_EQ(list->GetCheck(2), 1);
    EXPECT_EQ(parent.codes, std::vector<WORD>{UVCLN_CHKCHANGE});
}

// SetCheck refuses 2 under a two-state style and refuses index 7, which is out of range. After
// switching to BS_3STATE, 2 is accepted.
TEST_F(CheckList, IndeterminateIsRefusedByTwoStateStyles)
{
    MakeList(BS_AUTOCHECKBOX);
    EXPECT_FALSE(list->SetCheck(0, 2));
    EXPECT_EQ(list->GetCheck(0), 0);
    EXPECT_TRUE(list->SetCheck(0, 1));
    EXPECT_FALSE(list->SetCheck(7, 1));
    list->SetCheckStyle(BS_3STATE);
    EXPECT_TRUE(list->SetCheck(0, 2));
    EXPECT_EQ(list->GetCheck(0), 2);
}

TEST_F(CheckList, ItemDataComesBackWholeBesideTheCheck)
{
    MakeList(BS_AUTOCHECKBOX);
    ASSERT_NE(list->SetItemData(1, kWideData), LB_ERR);
    list->SetCheck(1, 1);
    EXPECT_EQ(list->GetItemData(1), kWideData);
    EXPECT_EQ(list->GetItemData(0), 0u) << "an item whose data was never set";
    EXPECT_EQ(list->GetCheck(1), 1);
    // Index 9 is past the three items.
    EXPECT_EQ(list->SendMessage(LB_GETITEMDATA, 9), LB_ERR);
}

// A list box of a dialog without strings: its items are the caller's data.
class CDataRecordingCheckList : public CUVCheckListBox {
public:
    CDataRecordingCheckList() : CUVCheckListBox(IDB_UV_CHECK_CELLS) {}
    std::vector<DWORD_PTR> deleted;
    // Records the data of each deleted item so the test can see what the override was handed.
    void DeleteItem(DELETEITEMSTRUCT* remove) override { deleted.push_back(remove->itemData); }
};

// The raw LISTBOX lacks LBS_HASSTRINGS, so LB_ADDSTRING's lParam is stored as the item's data. The
// find messages then match that data, and a start of -1 searches from the top.
TEST_F(CheckList, ItemsWithoutStringsAreTheCallersDataWhole)
{
    const HWND raw =
        ::CreateWindowExW(0, L"LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, 20, 20, 200, 200,
                          parent.m_hWnd, reinterpret_cast<HMENU>(UINT_PTR{kListId}), nullptr, nullptr);
    CDataRecordingCheckList attached;
    ASSERT_TRUE(attached.SubclassWindow(raw));
    PumpInput(50);
    attached.SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(kWideData));
    attached.SendMessage(LB_ADDSTRING, 0, 77);
    EXPECT_EQ(attached.GetItemData(0), kWideData);
    EXPECT_EQ(attached.GetItemData(1), 77u);
    EXPECT_EQ(attached.SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), static_cast<LPARAM>(kWideData)), 0);
    EXPECT_EQ(attached.SendMessage(LB_FINDSTRING, 0, 77), 1);
    // Setting a check must leave the stored data unchanged.
    attached.SetCheck(0, 1);
    EXPECT_EQ(attached.GetItemData(0), kWideData) << "the check lives beside the data";
    // For an owner-draw list, DeleteString reaches DeleteItem, which is expected to hand back the
    // caller's original data.
    attached.DeleteString(0);
    EXPECT_EQ(attached.deleted, std::vector<DWORD_PTR>{kWideData}) << "the caller hears of its own data";
    attached.DestroyWindow();
}

}  // namespace
