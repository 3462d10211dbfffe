// The list control wrapper in a hidden parent: notifications reach the control's own reflected
// handlers before the parent's, items keep pointer-sized data and long texts.
#include "classlib/ui/ListCtrl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT kListId = 300;

// The counters show whether the control's reflected handlers ran, as opposed to the parent's.
class ReflectingList : public CListCtrl {
public:
    int inserted = 0;
    int deleted = 0;

protected:
    // A plain reflected entry consumes the notification, so ListParent::OnInsertItem never runs
    // for it.
    void OnInsertItem(NMHDR*, LRESULT* result)
    {
        ++inserted;
        *result = 0;
    }
    BOOL OnDeleteItem(NMHDR*, LRESULT*)
    {
        ++deleted;
        return FALSE;  // the parent hears of it too
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_INSERTITEM, &ReflectingList::OnInsertItem)
ON_NOTIFY_REFLECT_EX(LVN_DELETEITEM, &ReflectingList::OnDeleteItem)
END_MESSAGE_MAP()

class ListParent : public CWnd {
public:
    // These count what reaches the parent map. It matches on kListId, so only this list's
    // notifications are counted.
    int inserted = 0;
    int deleted = 0;

protected:
    void OnInsertItem(NMHDR*, LRESULT*) { ++inserted; }
    void OnDeleteItem(NMHDR*, LRESULT*) { ++deleted; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListParent, CWnd)
ON_NOTIFY(LVN_INSERTITEM, kListId, &ListParent::OnInsertItem)
ON_NOTIFY(LVN_DELETEITEM, kListId, &ListParent::OnDeleteItem)
END_MESSAGE_MAP()

struct Host {
    // The return values of the creation calls are not checked. A failure would show up later as a
    // failed assertion in the test.
    Host()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), L"List parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 400, 300}, &parent, kListId);
        list.InsertColumn(0, L"One", LVCFMT_LEFT, 100);
        list.InsertColumn(1, L"Two", LVCFMT_LEFT, 100);
    }
    // Destroying the parent also destroys the child list window, before the members themselves are
    // destructed.
    ~Host() { parent.DestroyWindow(); }
    ListParent parent;
    ReflectingList list;
};

TEST(ListCtrlWrapper, ReflectedNotificationsReachTheControlFirst)
{
    Host host;
    // InsertItem returns the new item's index.
    ASSERT_EQ(host.list.InsertItem(0, L"a"), 0);
    ASSERT_EQ(host.list.InsertItem(1, L"b"), 1);
    EXPECT_EQ(host.list.inserted, 2);
    // ListCtrl tests count two inserts at the list and none at the parent.
    EXPECT_EQ(host.parent.inserted, 0) << "a reflected handler takes the notification";
    ASSERT_TRUE(host.list.DeleteItem(0));
    EXPECT_EQ(host.list.deleted, 1);
    EXPECT_EQ(host.parent.deleted, 1) << "an _EX handler that answers FALSE passes it on";
}

TEST(ListCtrlWrapper, ItemsKeepPointerSizedDataAndLongTexts)
{
    Host host;
    host.list.InsertItem(0, L"a");
    // The value needs more than 32 bits, so the check fails if the stored data is narrowed.
    const LPARAM data = static_cast<LPARAM>(0x123456789ABCLL);
    ASSERT_TRUE(host.list.SetItemData(0, data));
    EXPECT_EQ(host.list.GetItemData(0), data);
    // The test checks that all 700 characters come back from GetItemText.
    const std::wstring longText(700, L'x');
    ASSERT_TRUE(host.list.SetItemText(0, 1, longText.c_str()));
    EXPECT_EQ(host.list.GetItemText(0, 1).str(), longText);
    int order[2] = {};
    // No columns were reordered, so the column at position 1 is still column 1.
    ASSERT_TRUE(host.list.GetColumnOrderArray(order, 2));
    EXPECT_EQ(order[1], 1);
}

}  // namespace
