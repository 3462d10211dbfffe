// Notifications reflected to the control that sent them: a control's reflected entries take its
// WM_NOTIFY and WM_COMMAND notifications before its parent's map sees them, the _EX forms pass
// them on to the parent when they answer FALSE, and a control without such entries leaves them to
// the parent.
#include "classlib/ui/Edit.h"
#include "classlib/ui/HeaderCtrl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kEditId = 10, kHeaderId = 11;

class CParent : public CWnd {
public:
    std::vector<const char*> log;
    // The base is tried first. When the control's reflected entry took the notification, the base
    // returns TRUE and the parent logs nothing. Otherwise only EN_CHANGE from kEditId is logged
    // here.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (CWnd::OnCommand(wParam, lParam))
            return TRUE;
        if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE)
            log.push_back("parent: edit change");
        return FALSE;
    }

protected:
    void OnHeaderChanging(NMHDR*, LRESULT*) { log.push_back("parent: header changing"); }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CParent, CWnd)
    ON_NOTIFY(HDN_ITEMCHANGINGW, kHeaderId, &CParent::OnHeaderChanging)
END_MESSAGE_MAP()
// clang-format on

class CReflectingEdit : public CEdit {
public:
    // OnChange dereferences this pointer, so it must be set before the edit's text changes.
    std::vector<const char*>* log = nullptr;

protected:
    void OnChange() { log->push_back("edit: change"); }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CReflectingEdit, CEdit)
    ON_CONTROL_REFLECT(EN_CHANGE, &CReflectingEdit::OnChange)
END_MESSAGE_MAP()
// clang-format on

class CRefusingHeader : public CHeaderCtrl {
public:
    std::vector<const char*>* log = nullptr;
    BOOL refuse = TRUE;

protected:
    BOOL OnChanging(NMHDR*, LRESULT* result)
    {
        // For HDN_ITEMCHANGING, a nonzero result blocks the change. The return value decides
        // whether the parent's map also sees the notification.
        log->push_back("header: changing");
        *result = refuse;
        return refuse;
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CRefusingHeader, CHeaderCtrl)
    ON_NOTIFY_REFLECT_EX(HDN_ITEMCHANGINGW, &CRefusingHeader::OnChanging)
END_MESSAGE_MAP()
// clang-format on

class Reflection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    CParent parent;
};

TEST_F(Reflection, ControlTakesItsCommandNotificationFirst)
{
    CReflectingEdit edit;
    edit.log = &parent.log;
    // CReflectingEdit::log is set before Create, so the change from SetWindowText can be logged.
    ASSERT_TRUE(edit.Create(WS_CHILD, RECT{0, 0, 100, 20}, &parent, kEditId));
    edit.SetWindowText(L"x");
    EXPECT_EQ((std::vector<const char*>{"edit: change"}), parent.log);

    CEdit plain;
    // The plain edit has the same id but no reflected entry, so its EN_CHANGE reaches
    // CParent::OnCommand.
    ASSERT_TRUE(plain.Create(WS_CHILD, RECT{0, 30, 100, 50}, &parent, kEditId));
    parent.log.clear();
    plain.SetWindowText(L"y");
    EXPECT_EQ((std::vector<const char*>{"parent: edit change"}), parent.log);
}

TEST_F(Reflection, ExFormDecidesWhetherTheParentSeesItToo)
{
    CRefusingHeader header;
    header.log = &parent.log;
    ASSERT_TRUE(header.Create(WS_CHILD | HDS_HORZ, RECT{0, 0, 300, 20}, &parent, kHeaderId));
    HDITEMW item{};
    // Only the width is set, so the header change concerns HDI_WIDTH alone.
    item.mask = HDI_WIDTH;
    item.cxy = 50;
    ASSERT_EQ(0, header.InsertItem(0, &item));
    item.cxy = 80;
    // Returning TRUE both blocks the width change and keeps the notification from the parent.
    EXPECT_FALSE(header.SetItem(0, &item)) << "refused by the header's own entry";
    EXPECT_EQ((std::vector<const char*>{"header: changing"}), parent.log);

    header.refuse = FALSE;
    parent.log.clear();
    // With refuse FALSE, the change goes through and the parent's ON_NOTIFY runs after the
    // header's entry.
    EXPECT_TRUE(header.SetItem(0, &item));
    EXPECT_EQ((std::vector<const char*>{"header: changing", "parent: header changing"}), parent.log);
    HDITEMW read{};
    read.mask = HDI_WIDTH;
    header.GetItem(0, &read);
    // The stored width is 80, which shows the allowed change took effect.
    EXPECT_EQ(80, read.cxy);
}

}  // namespace
