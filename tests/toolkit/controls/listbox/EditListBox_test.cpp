// The edit list box shown under the real mouse and keyboard: its strip of four buttons sits in
// the band above the list, each button and key tells the parent in the order of the table below,
// Delete with nothing selected harms nothing, in-place edits by double click, Insert and the New
// button end by Enter, Escape, Tab or a click on the scroll bar as the tables say, and a list
// without the strip keeps its rectangle.
#include "tests/toolkit/controls/listbox/ListBoxHost.h"
#include "toolkit/controls/listbox/EditListBox.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editlistboxtest {
namespace {

using namespace listbox_test;

// Wider than 32 bits; item 0 gets it in MakeList, and the tests check it survives moves, deletes
// of other items and in-place edits.
constexpr DWORD_PTR kWideData = static_cast<DWORD_PTR>(0x1234567890);

// MapWindowPoints with a null source treats the window rectangle as screen coordinates and
// converts it to `parent`'s client coordinates.
RECT RectIn(HWND parent, HWND child)
{
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<std::wstring> Items(const CListBox& list)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        items.emplace_back(text);
    }
    return items;
}

class EditList : public ::testing::Test {
public:
    // The buttons are children of the strip, not of the list's parent, so they are looked up by id
    // inside it and clicked at their screen centre.
    void ClickButton(UINT id)
    {
        RECT button{};
        ::GetWindowRect(::GetDlgItem(list->GetEditGroup().m_hWnd, static_cast<int>(id)), &button);
        ClickAt(CenterOf(button));
    }

protected:
    void SetUp() override { MakeParent(parent); }
    void TearDown() override
    {
        list.reset();
        parent.DestroyWindow();
    }
    // The edit style is set before Create, which makes the strip unless UVELS_NOSTRIP is given.
    // LBS_DISABLENOSCROLL keeps the scroll bar shown even with three items, so the scroll-bar case
    // always has something to click.
    void MakeList(DWORD flags = 0)
    {
        list = std::make_unique<CUVEditListBox>();
        list->SetListEditStyle(L"Tools", flags);
        ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_DISABLENOSCROLL,
                                 kListPlace, &parent, kListId));
        for (const wchar_t* text : {L"alpha", L"beta", L"gamma"})
            list->AddString(text);
        list->SetItemData(0, kWideData);
        list->SetFocus();
        PumpInput(100);
    }

public:
    CRecordingParent parent;
    std::unique_ptr<CUVEditListBox> list;
};

TEST_F(EditList, StripTakesTheBandAboveTheListWithItsButtonsRightToLeft)
{
    MakeList();
    const HWND strip = list->GetEditGroup().m_hWnd;
    ASSERT_TRUE(strip);
    EXPECT_EQ(::GetDlgCtrlID(strip), static_cast<int>(kUVEditGroupId));
    const RECT stripRect = RectIn(parent.m_hWnd, strip);
    const RECT listRect = RectIn(parent.m_hWnd, list->m_hWnd);
    // The strip takes the top 22 pixels of kListPlace, and the list keeps the rest.
    EXPECT_EQ(stripRect.left, kListPlace.left);
    EXPECT_EQ(stripRect.top, kListPlace.top);
    EXPECT_EQ(stripRect.right, kListPlace.right);
    EXPECT_EQ(stripRect.bottom, kListPlace.top + 22);
    EXPECT_EQ(listRect.top, kListPlace.top + 22);
    EXPECT_EQ(listRect.bottom, kListPlace.bottom);

    RECT inner{};
    ::GetClientRect(strip, &inner);
    const UINT ids[] = {IDC_UV_STRIP_DOWN, IDC_UV_STRIP_UP, IDC_UV_STRIP_DELETE, IDC_UV_STRIP_NEW};
    const wchar_t* tips[] = {L"Move Item Down (Alt+Down Arrow)", L"Move Item Up (Alt+Up Arrow)", L"Delete (Delete)",
                             L"New (Insert)"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(ids[i]);
        const HWND button = ::GetDlgItem(strip, static_cast<int>(ids[i]));
        ASSERT_TRUE(button);
        const RECT r = RectIn(strip, button);
        // Buttons run from the right edge leftwards, 22 wide, after a 1-pixel inset. With
        // inner.right 200, Down spans 177 to 199, Up 155 to 177, Delete 133 to 155 and New 111 to
        // 133.
        EXPECT_EQ(r.right, inner.right - 1 - 22 * i);
        EXPECT_EQ(r.right - r.left, 22);
        EXPECT_EQ(r.top, 1);
        EXPECT_EQ(r.bottom, inner.bottom - 1);
        wchar_t text[80] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = button;
        tool.uId = ids[i];
        tool.lpszText = text;
        // TTM_GETTEXTW takes the buffer's length in characters and finds the tool by its window
        // and id.
        list->GetEditGroup().m_toolTip.SendMessage(TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(text, tips[i]);
    }

    // Disabling and hiding the list is expected to carry over to the strip.
    list->EnableWindow(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(strip));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(strip, IDC_UV_STRIP_NEW)));
    list->EnableWindow(TRUE);
    list->ShowWindow(SW_HIDE);
    EXPECT_FALSE(::IsWindowVisible(strip));
    list->ShowWindow(SW_SHOW);
    EXPECT_TRUE(::IsWindowVisible(strip));
}

TEST_F(EditList, WithoutTheStripTheListKeepsItsWholeRectangle)
{
    // With no strip, no child under the group id exists in the parent, and the list covers
    // kListPlace exactly.
    MakeList(UVELS_NOSTRIP);
    EXPECT_FALSE(list->GetEditGroup().m_hWnd);
    EXPECT_FALSE(::GetDlgItem(parent.m_hWnd, static_cast<int>(kUVEditGroupId)));
    const RECT listRect = RectIn(parent.m_hWnd, list->m_hWnd);
    EXPECT_TRUE(EqualRect(&listRect, &kListPlace));
}

TEST_F(EditList, ButtonsAndKeysTellTheParentInOrder)
{
    struct Case {
        const char* name;
        int select;  // -1: no selection
        std::function<void(EditList&)> act;
        std::vector<WORD> codes;
        std::vector<std::wstring> items;
        int selectedAfter;
    };
    // Each factory captures its id or key by value, so the action stays valid after the factory
    // call returns.
    const auto button = [](UINT id) { return [id](EditList& t) { t.ClickButton(id); }; };
    const auto key = [](WORD k) { return [k](EditList&) { PressKey(k); }; };
    const auto altKey = [](WORD k) { return [k](EditList&) { PressWithAlt(k); }; };
    // Deleting keeps the selection's index, or moves it to the new last item when the last was
    // deleted; with no selection, nothing is sent or removed. Up on the first and Down on the last
    // still notify but move nothing.
    const Case cases[] = {
        {"Delete button",
         1,
         button(IDC_UV_STRIP_DELETE),
         {UVELN_DELETINGITEM, UVELN_DELETEITEM},
         {L"alpha", L"gamma"},
         1},
        {"Delete button on the last",
         2,
         button(IDC_UV_STRIP_DELETE),
         {UVELN_DELETINGITEM, UVELN_DELETEITEM},
         {L"alpha", L"beta"},
         1},
        {"Delete button, nothing selected", -1, button(IDC_UV_STRIP_DELETE), {}, {L"alpha", L"beta", L"gamma"}, -1},
        {"Delete key", 0, key(VK_DELETE), {UVELN_DELETINGITEM, UVELN_DELETEITEM}, {L"beta", L"gamma"}, 0},
        {"Delete key, nothing selected", -1, key(VK_DELETE), {}, {L"alpha", L"beta", L"gamma"}, -1},
        {"Up button", 1, button(IDC_UV_STRIP_UP), {UVELN_MOVEITEMUP}, {L"beta", L"alpha", L"gamma"}, 0},
        {"Up button on the first", 0, button(IDC_UV_STRIP_UP), {UVELN_MOVEITEMUP}, {L"alpha", L"beta", L"gamma"}, 0},
        {"Down button", 0, button(IDC_UV_STRIP_DOWN), {UVELN_MOVEITEMDOWN}, {L"beta", L"alpha", L"gamma"}, 1},
        {"Down button on the last",
         2,
         button(IDC_UV_STRIP_DOWN),
         {UVELN_MOVEITEMDOWN},
         {L"alpha", L"beta", L"gamma"},
         2},
        {"Alt+Up", 2, altKey(VK_UP), {UVELN_MOVEITEMUP}, {L"alpha", L"gamma", L"beta"}, 1},
        {"Alt+Down", 0, altKey(VK_DOWN), {UVELN_MOVEITEMDOWN}, {L"beta", L"alpha", L"gamma"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeList();
        // -1 clears the selection, for the cases that need none.
        list->SetCurSel(c.select);
        parent.codes.clear();
        c.act(*this);
        EXPECT_EQ(parent.codes, c.codes);
        EXPECT_EQ(Items(*list), c.items);
        EXPECT_EQ(list->GetCurSel(), c.selectedAfter);
        // Wherever alpha moved, it still carries kWideData; when alpha was deleted, the loop finds
        // nothing.
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            if (std::wstring(text) == L"alpha") {
                EXPECT_EQ(list->GetItemData(i), kWideData) << "a moved item keeps its data whole";
            }
        }
        list.reset();
        // Lets the destroyed list's messages run before the next case creates another under the
        // same id.
        PumpInput(30);
    }
}

// Two presses at one point with a short pause between, so the system reports the second as a
// double click.
void DoubleClickAt(POINT point)
{
    MouseTo(point);
    PumpInput(30);
    for (int press = 0; press < 2; ++press) {
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
        PumpInput(40);
    }
    PumpInput(150);
}

// Each character goes in as its virtual-key code, a press then a release, with no Shift, so
// "DELTA" appears in the editor as "delta".
void Type(const char* letters)
{
    for (const char* c = letters; *c; ++c) {
        KeyInput(static_cast<WORD>(*c), false);
        KeyInput(static_cast<WORD>(*c), true);
    }
    PumpInput(100);
}

TEST_F(EditList, InPlaceEditsByKeysAndMouseTellTheParentInOrder)
{
    struct Case {
        const char* name;
        int select;
        std::function<void(EditList&)> act;
        std::vector<WORD> codes;
        std::vector<std::wstring> items;
        int selectedAfter;
    };
    // A double click at x 30 of item 1 opens the in-place editor on beta.
    const auto editBeta = [](EditList& t) { DoubleClickAt(ItemPoint(*t.list, 1, 30)); };
    const auto scrollBar = [](EditList& t) {
        RECT window{};
        t.list->GetWindowRect(&window);
        // The press starts the scroll bar's own loop, which runs until the release: both go in first.
        MouseTo(POINT{window.right - 6, (window.top + window.bottom) / 2});
        PumpInput(30);
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
        PumpInput(150);
    };
    // After a double click, Enter, Tab or a scroll-bar click with changed text commits it with
    // UVELN_ITEMCHANGED. Enter on unchanged text, or Escape, sends UVELN_EDITENDED and keeps beta.
    // Insert and the New button add an empty item at the end: text then Enter sends UVELN_NEWITEM
    // and selects it at 3. Enter on the empty item, or Escape, removes it and leaves no selection.
    const Case cases[] = {
        {"double click, type, Enter",
         -1,
         [&](EditList& t) {
             editBeta(t);
             Type("DELTA");
             PressKey(VK_RETURN);
         },
         {UVELN_ITEMCHANGED},
         {L"alpha", L"delta", L"gamma"},
         1},
        {"double click, Enter",
         -1,
         [&](EditList& t) {
             editBeta(t);
             PressKey(VK_RETURN);
         },
         {UVELN_EDITENDED},
         {L"alpha", L"beta", L"gamma"},
         1},
        {"double click, type, Escape",
         -1,
         [&](EditList& t) {
             editBeta(t);
             Type("DELTA");
             PressKey(VK_ESCAPE);
         },
         {UVELN_EDITENDED},
         {L"alpha", L"beta", L"gamma"},
         1},
        {"double click, type, Tab",
         -1,
         [&](EditList& t) {
             editBeta(t);
             Type("DELTA");
             PressKey(VK_TAB);
         },
         {UVELN_ITEMCHANGED},
         {L"alpha", L"delta", L"gamma"},
         1},
        {"double click, type, click on the scroll bar",
         -1,
         [&](EditList& t) {
             editBeta(t);
             Type("DELTA");
             scrollBar(t);
         },
         {UVELN_ITEMCHANGED},
         {L"alpha", L"delta", L"gamma"},
         1},
        {"Insert, type, Enter",
         0,
         [](EditList&) {
             PressKey(VK_INSERT);
             Type("OMEGA");
             PressKey(VK_RETURN);
         },
         {UVELN_NEWITEM},
         {L"alpha", L"beta", L"gamma", L"omega"},
         3},
        {"Insert, Enter on the empty item",
         0,
         [](EditList&) {
             PressKey(VK_INSERT);
             PressKey(VK_RETURN);
         },
         {UVELN_EDITENDED},
         {L"alpha", L"beta", L"gamma"},
         -1},
        {"Insert, type, Escape",
         0,
         [](EditList&) {
             PressKey(VK_INSERT);
             Type("OMEGA");
             PressKey(VK_ESCAPE);
         },
         {UVELN_EDITENDED},
         {L"alpha", L"beta", L"gamma"},
         -1},
        {"New button, type, Enter",
         -1,
         [](EditList& t) {
             t.ClickButton(IDC_UV_STRIP_NEW);
             Type("OMEGA");
             PressKey(VK_RETURN);
         },
         {UVELN_NEWITEM},
         {L"alpha", L"beta", L"gamma", L"omega"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeList();
        list->SetCurSel(c.select);
        parent.codes.clear();
        c.act(*this);
        // One more pump so whatever the ending posted has run before the checks.
        PumpInput(100);
        EXPECT_EQ(parent.codes, c.codes);
        EXPECT_EQ(Items(*list), c.items);
        EXPECT_EQ(list->GetCurSel(), c.selectedAfter);
        // Every ending is expected to free the editor object and destroy its window.
        EXPECT_FALSE(list->m_pItemEdit);
        EXPECT_FALSE(::GetDlgItem(list->m_hWnd, static_cast<int>(kUVItemEditId))) << "the editor is gone";
        EXPECT_EQ(list->GetItemData(0), kWideData);
        list.reset();
        PumpInput(30);
    }
}

// Replacing an item's text must keep its own data, here one past kWideData, rather than reset or
// swap it.
TEST_F(EditList, AChangedItemKeepsItsDataWhole)
{
    MakeList();
    list->SetItemData(1, kWideData + 1);
    DoubleClickAt(ItemPoint(*list, 1, 30));
    Type("DELTA");
    PressKey(VK_RETURN);
    CString text;
    list->GetText(1, text);
    EXPECT_EQ(std::wstring(text), L"delta");
    EXPECT_EQ(list->GetItemData(1), kWideData + 1);
}

// With no item left to select, the selection is -1, and both delete notifications still arrive.
TEST_F(EditList, DeletingTheOnlyItemLeavesNoSelection)
{
    MakeList();
    list->ResetContent();
    list->AddString(L"only");
    list->SetCurSel(0);
    parent.codes.clear();
    ClickButton(IDC_UV_STRIP_DELETE);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(parent.codes, (std::vector<WORD>{UVELN_DELETINGITEM, UVELN_DELETEITEM}));
}

}  // namespace
}  // namespace editlistboxtest
