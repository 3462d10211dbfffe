// The Tools page in a resizable sheet of its own, under the real mouse and keys: a tool whose
// command can't be started keeps the page with "The path is invalid."; a tool typed into the edit
// list, one renamed in it and one deleted from it reach the tools list when the page goes, in the
// page's order reversed as stored, and the deleted tool's command is reported removed.
#include "tests/toolkit/controls/customize/ToolsTestSupport.h"
#include "tests/toolkit/controls/resize/dialogs/ScriptSheet.h"
#include "toolkit/controls/customize/CustOptions.h"
#include "toolkit/controls/customize/CustTools.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/res/ControlResourceIds.h"
#include "toolkit/controls/res/CustomizeToolsIds.h"

namespace {

using namespace tools_test;
using resize_test::CScriptSheet;

class ToolsPage : public ProfileTest {};

void TypeText(const std::wstring& text)
{
    for (const wchar_t c : text) {
        INPUT keys[2] = {};
        for (int i = 0; i < 2; ++i) {
            keys[i].type = INPUT_KEYBOARD;
            keys[i].ki.wScan = c;
            keys[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, keys, sizeof(INPUT));
    }
}

void ClickStripButton(CUVCustTools& page, UINT id)
{
    RECT button{};
    ::GetWindowRect(::GetDlgItem(page.m_list.GetEditGroup().m_hWnd, static_cast<int>(id)), &button);
    ClickAt(CenterOf(button));
}

// Shows the sheet (its loop shows it only when idle) and gives it the input.
void Bring(CScriptSheet& sheet)
{
    sheet.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(sheet.m_hWnd);
    PumpInput(50);
}

TEST_F(ToolsPage, AToolThatCannotStartKeepsThePageWithTheMessage)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->AddTool(Tool(0, L"Good", L"http://good/"));
    tools->AddTool(Tool(0, L"Empty", L""));
    tools->AddTool(Tool(0, L"Nowhere", L"C:\\no\\such\\tool.exe"));
    CUVCustTools page;
    CUVCustOptions options;
    std::wstring message;
    int stayedOn = -1, selected = -1, afterFix = -1;
    BOOL validated = FALSE;
    CScriptSheet sheet(IDS_UV_CUSTOMIZE_ITEM, nullptr, [&](CScriptSheet& s) {
        Bring(s);
        ASSERT_EQ(ListTitles(page.m_list.m_hWnd), (std::vector<std::wstring>{L"Nowhere", L"Empty", L"Good"}));
        page.m_list.SetCurSel(2);
        AnswerNextMessageBox(IDOK, &message);
        s.SetActivePage(1);
        stayedOn = s.GetActiveIndex();
        selected = page.m_list.GetCurSel();
        // The user gives the first bad tool a file that exists, the second a web address.
        page.m_command.SetWindowText(BinFolder().c_str());
        page.m_list.SetCurSel(1);
        page.m_command.SetWindowText(L"ftp://files/");
        validated = page.Validate();
        s.SetActivePage(1);
        afterFix = s.GetActiveIndex();
    });
    sheet.AddPage(&page);
    sheet.AddPage(&options);
    sheet.DoModal();
    EXPECT_EQ(message, L"The path is invalid.");
    EXPECT_EQ(stayedOn, 0) << "the page stays";
    EXPECT_EQ(selected, 0) << "the first tool that can't start is selected";
    EXPECT_TRUE(validated);
    EXPECT_EQ(afterFix, 1);
}

TEST_F(ToolsPage, ToolsTypedAndDeletedReachTheListWhenThePageGoes)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    for (const wchar_t* title : {L"A", L"B", L"C"})
        tools->AddTool(Tool(0, title, L"http://tool/"));
    tools->CommitChanges(false);
    tools->SetEnabled(true);
    std::vector<UINT> removed;
    CUVObserverList& removals = CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::commandRemoved);
    removals.Add([](void* list, LPARAM id) { static_cast<std::vector<UINT>*>(list)->push_back(static_cast<UINT>(id)); },
                 &removed);
    CUVCustTools page;
    std::vector<std::wstring> shown;
    BOOL fieldsEnabled = FALSE;
    CScriptSheet sheet(IDS_UV_CUSTOMIZE_ITEM, nullptr, [&](CScriptSheet& s) {
        Bring(s);
        ClickStripButton(page, IDC_UV_STRIP_NEW);
        PumpInput(100);
        TypeText(L"Zed");
        KeyInput(VK_RETURN, false);
        KeyInput(VK_RETURN, true);
        PumpInputUntil([&] { return page.m_list.GetCount() == 4 && !page.m_list.m_pItemEdit; });
        fieldsEnabled = page.m_command.IsWindowEnabled();
        page.m_command.SetWindowText(L"http://zed/");
        page.m_arguments.SetWindowText(L"--zed");
        // B is the second item (C, B, A, Zed): it goes.
        ClickAt(CenterOf([&] {
            RECT item{};
            page.m_list.GetItemRect(1, &item);
            ::MapWindowPoints(page.m_list.m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
            return item;
        }()));
        PumpInputUntil([&] { return page.m_list.GetCurSel() == 1; });
        ClickStripButton(page, IDC_UV_STRIP_DELETE);
        PumpInputUntil([&] { return page.m_list.GetCount() == 3; });
        // C is renamed in place: a double click opens its editor with its text selected.
        const POINT first = CenterOf([&] {
            RECT item{};
            page.m_list.GetItemRect(0, &item);
            ::MapWindowPoints(page.m_list.m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
            return item;
        }());
        ClickAt(first);
        ClickAt(first);
        PumpInputUntil([&] { return page.m_list.m_pItemEdit != nullptr; });
        TypeText(L"Cee");
        KeyInput(VK_RETURN, false);
        KeyInput(VK_RETURN, true);
        PumpInputUntil([&] { return !page.m_list.m_pItemEdit; });
        shown = ListTitles(page.m_list.m_hWnd);
    });
    sheet.AddPage(&page);
    sheet.DoModal();
    removals.RemoveContext(&removed);
    EXPECT_TRUE(fieldsEnabled) << "a new tool's fields are open for it";
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Cee", L"A", L"Zed"})) << "the new tool stays";
    EXPECT_EQ(removed, (std::vector<UINT>{53001}));
    const std::vector<CUVUserTool> stored = StoredTools();
    ASSERT_EQ(stored.size(), 3u) << "committed while the switch is on";
    EXPECT_STREQ(stored[0].title, L"Zed");
    EXPECT_STREQ(stored[0].command, L"http://zed/");
    EXPECT_STREQ(stored[0].arguments, L"--zed");
    EXPECT_EQ(stored[0].id, 53003u) << "past the ids the records and the popup hold";
    EXPECT_STREQ(stored[1].title, L"A");
    EXPECT_EQ(stored[1].id, 53000u);
    EXPECT_STREQ(stored[2].title, L"Cee");
    EXPECT_EQ(stored[2].id, 53002u);
}

}  // namespace
