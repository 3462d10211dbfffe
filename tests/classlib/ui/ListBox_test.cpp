// The list box and static wrappers in a hidden parent: an owner-drawn list box measures, draws,
// sorts and frees its items in its own virtuals (the parent hands the four messages back), keeps
// pointer-sized item data, and hears its own notifications first.
#include "classlib/ui/ListBox.h"
#include "classlib/ui/Static.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Both ids come back in notifications: MeasureItem logs the CtlID, and the static test reads it
// with GetDlgCtrlID.
constexpr UINT kListBoxId = 310, kStaticId = 311;

// The owner-draw virtuals log into log, and DeleteItem collects each freed item's data into
// deleted, so tests can check both the order of calls and which items were freed.
class RecordingList : public CListBox {
public:
    std::vector<std::string> log;
    std::vector<DWORD_PTR> deleted;

    void MeasureItem(MEASUREITEMSTRUCT* measure) override
    {
        log.push_back("measure " + std::to_string(measure->CtlID));
        // A fixed height of 21 puts item 0 on rows 0..20 and item 1 on rows 21..41. The pixel
        // checks at y=5 and y=25 rely on this.
        measure->itemHeight = 21;
    }
    void DrawItem(DRAWITEMSTRUCT* draw) override
    {
        // The item rectangle is filled black, so any pixel inside a drawn item reads RGB(0,0,0).
        log.push_back("draw " + std::to_string(draw->itemID));
        ::FillRect(draw->hDC, &draw->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    int CompareItem(COMPAREITEMSTRUCT* compare) override
    {
        // Items without strings sort by their data.
        return compare->itemData1 < compare->itemData2 ? -1 : compare->itemData1 > compare->itemData2 ? 1 : 0;
    }
    // This is called once per removed item, both for DeleteString and for each item left when the
    // window is destroyed.
    void DeleteItem(DELETEITEMSTRUCT* remove) override { deleted.push_back(remove->itemData); }

protected:
    // It is reached through the reflected entry below, with no parent handler involved.
    void OnSelChange() { log.push_back("selchange"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingList, CListBox)
ON_CONTROL_REFLECT(LBN_SELCHANGE, &RecordingList::OnSelChange)
END_MESSAGE_MAP()

class ListBoxWrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        // WS_POPUP without WS_VISIBLE keeps the parent hidden. A failed ASSERT here stops the test
        // before it uses the window.
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }

    CWnd parent;
};

TEST_F(ListBoxWrapper, OwnerDrawnListMeasuresAtCreationAndDrawsEachItem)
{
    RecordingList list;
    // LBS_OWNERDRAWFIXED asks for the item height once, during creation, so the log already holds
    // a measure entry before any string is added.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                            RECT{0, 0, 200, 200}, &parent, kListBoxId));
    ASSERT_FALSE(list.log.empty());
    EXPECT_EQ(list.log.front(), "measure " + std::to_string(kListBoxId));
    EXPECT_EQ(list.GetItemHeight(0), 21);

    list.AddString(L"one");
    list.AddString(L"two");
    // The log is cleared so that only the drawing caused by WM_PRINTCLIENT is checked.
    list.log.clear();
    HDC screen = ::GetDC(nullptr);
    // The client area is painted into a 200x200 memory bitmap, because the hidden window never
    // paints on screen.
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 200);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    list.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    EXPECT_EQ(::GetPixel(memory, 5, 5), RGB(0, 0, 0));   // item 0, painted by DrawItem
    EXPECT_EQ(::GetPixel(memory, 5, 25), RGB(0, 0, 0));  // item 1
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // find is used so the check holds whatever the order or count of draw calls.
    EXPECT_NE(std::find(list.log.begin(), list.log.end(), "draw 0"), list.log.end());
    EXPECT_NE(std::find(list.log.begin(), list.log.end(), "draw 1"), list.log.end());
    list.DestroyWindow();
}

TEST_F(ListBoxWrapper, ItemsWithoutStringsSortAndAreFreedThroughTheirOwnList)
{
    RecordingList list;
    // Without LBS_HASSTRINGS, LB_ADDSTRING's lParam is stored as item data, and LBS_SORT orders
    // the items through CompareItem.
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_OWNERDRAWFIXED | LBS_SORT, RECT{0, 0, 200, 200}, &parent, kListBoxId));
    // This value is wider than 32 bits, so it survives only if item data keeps the full pointer
    // width.
    const DWORD_PTR wide = static_cast<DWORD_PTR>(0x1234567890);
    list.SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(wide));
    list.SendMessage(LB_ADDSTRING, 0, 7);
    list.SendMessage(LB_ADDSTRING, 0, 300);
    ASSERT_EQ(list.GetCount(), 3);
    // wide was added first but sorts last: 7 < 300 < wide.
    EXPECT_EQ(list.GetItemData(0), 7u);
    EXPECT_EQ(list.GetItemData(1), 300u);
    EXPECT_EQ(list.GetItemData(2), wide);

    // Index 2 holds wide, so exactly one DeleteItem call is made, carrying that value.
    list.DeleteString(2);
    ASSERT_EQ(list.deleted.size(), 1u);
    EXPECT_EQ(list.deleted[0], wide);
    // Destroying the window frees the two remaining items, 7 and 300.
    list.DestroyWindow();
    EXPECT_EQ(list.deleted.size(), 3u);  // the rest go with the window
}

TEST_F(ListBoxWrapper, TextsDataAndReflectedSelectionChange)
{
    RecordingList list;
    // There is no LBS_SORT, so items keep their insertion positions. LBS_NOTIFY is needed for
    // LBN_SELCHANGE to be sent.
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS | LBS_NOTIFY, RECT{0, 0, 200, 200}, &parent, kListBoxId));
    list.AddString(L"alpha");
    // Inserting at 0 pushes alpha to index 1.
    list.InsertString(0, L"beta");
    CString text;
    list.GetText(1, text);
    EXPECT_EQ(std::wstring(text), L"alpha");
    // Only indexes 0 and 1 exist. The test expects index 5 to leave text empty even though it held
    // "alpha" before.
    list.GetText(5, text);
    EXPECT_TRUE(text.IsEmpty());
    list.SetItemData(1, static_cast<DWORD_PTR>(0x1234567890));
    EXPECT_EQ(list.GetItemData(1), static_cast<DWORD_PTR>(0x1234567890));
    // A start index of -1 searches from the first item.
    EXPECT_EQ(list.FindStringExact(-1, L"alpha"), 1);

    // LBN_SELCHANGE comes from the user's selection only: a click.
    list.log.clear();
    // The point (5,2) lies in row 0, which holds "beta", so the click selects index 0.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 2));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_NE(std::find(list.log.begin(), list.log.end(), "selchange"), list.log.end());
    list.DestroyWindow();
}

TEST_F(ListBoxWrapper, StaticIsAWindowOfTheStaticClass)
{
    CStatic label;
    ASSERT_TRUE(label.Create(L"Label", WS_CHILD | SS_LEFT, RECT{0, 0, 80, 20}, &parent, kStaticId));
    // The name is compared case-insensitively, so a change in class name casing does not fail the
    // test.
    wchar_t name[16] = {};
    ::GetClassNameW(label, name, 16);
    EXPECT_EQ(_wcsicmp(name, L"Static"), 0);
    CString text;
    label.GetWindowText(text);
    EXPECT_EQ(std::wstring(text), L"Label");
    EXPECT_EQ(label.GetDlgCtrlID(), static_cast<int>(kStaticId));
}

}  // namespace
