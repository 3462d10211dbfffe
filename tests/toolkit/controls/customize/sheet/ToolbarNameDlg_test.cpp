// The New Toolbar dialog: the name it proposes, the names and ids it refuses, and its limits.
#include "SheetFixture.h"

#include "tests/toolkit/controls/ControlInput.h"
#include "toolkit/controls/customize/sheet/ToolbarNameDlg.h"
#include "toolkit/controls/edit/Edit.h"

namespace {

using namespace sheet_test;

class ToolbarNameDlg : public SheetFixture {
protected:
    // A hidden bar of the frame with `id` and `name`.
    void AddBar(UINT id, const wchar_t* name)
    {
        auto* bar = new CUVToolBar;
        ASSERT_TRUE(bar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | CBRS_TOP, RECT{0, 0, 0, 0}, id));
        bar->SetWindowText(name);
        bars.emplace_back(bar);
    }

    struct Outcome {
        INT_PTR result = 0;
        std::wstring proposed;
        std::vector<std::wstring> messages;
        CString name;
        UINT id = 0;
    };
    // Runs the dialog: `typed` replaces the name and OK is pressed; each message box is read and
    // confirmed; a dialog still open afterwards is cancelled. Without `typed` the dialog is only
    // expected to tell of its limit as it opens.
    Outcome Run(const wchar_t* preset, const wchar_t* typed)
    {
        Outcome outcome;
        CUVToolbarNameDlg dialog(frame);
        if (preset)
            dialog.m_strName = preset;
        const auto readMessage = [&](HWND box) {
            outcome.messages.push_back(ItemText(box, 0xFFFF));
            Click(box, IDOK);
        };
        std::vector<DialogStep> steps;
        if (typed) {
            steps.push_back({L"New Toolbar", [&, typed](HWND window) {
                                 outcome.proposed = ItemText(window, IDC_UV_TOOLBAR_NAME);
                                 ::SetDlgItemTextW(window, IDC_UV_TOOLBAR_NAME, typed);
                                 ::PostMessageW(window, WM_COMMAND, IDOK, 0);
                             }});
        }
        steps.push_back({L"", readMessage});
        steps.push_back({L"New Toolbar", [](HWND window) { ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0); }});
        DialogScript script(steps);
        script.AllowSameDialog();
        outcome.result = dialog.DoModal();
        outcome.name = dialog.m_strName;
        outcome.id = dialog.m_nNewId;
        return outcome;
    }
};

TEST_F(ToolbarNameDlg, ProposesTheFirstCustomNameNoBarBears)
{
    struct Case {
        std::vector<const wchar_t*> names;
        const wchar_t* proposal;
    };
    const std::vector<Case> cases{
        {{}, L"Custom 1"},
        {{L"Custom 1", L"Custom 2"}, L"Custom 3"},
        {{L"Custom 2"}, L"Custom 1"},
        {{L"Custom 2", L"Custom 1"}, L"Custom 3"},  // the walk starts again after each clash
    };
    for (const Case& c : cases) {
        first->SetWindowText(c.names.size() > 0 ? c.names[0] : L"Standard");
        second->SetWindowText(c.names.size() > 1 ? c.names[1] : L"Extra");
        const Outcome outcome = Run(nullptr, L"Kept");
        EXPECT_EQ(outcome.proposed, c.proposal);
        EXPECT_EQ(outcome.result, IDOK);
        EXPECT_STREQ(outcome.name, L"Kept");
        EXPECT_TRUE(outcome.messages.empty());
    }
}

TEST_F(ToolbarNameDlg, BlankAndTakenNamesAreRefusedWithTheirMessage)
{
    struct Case {
        const wchar_t* preset;
        const wchar_t* typed;
        INT_PTR result;
        std::vector<std::wstring> messages;
    };
    const std::vector<Case> cases{
        {nullptr, L"", IDCANCEL, {L"The toolbar name cannot be blank. Type a name."}},
        {nullptr, L"Standard", IDCANCEL, {L"A toolbar named 'Standard' already exists. Type another name."}},
        {L"Extra", L"Standard", IDCANCEL, {L"A toolbar named 'Standard' already exists. Type another name."}},
        // A rename to the toolbar's own name is no clash.
        {L"Standard", L"Standard", IDOK, {}},
        {L"Standard", L"Renamed", IDOK, {}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.preset, c.typed);
        EXPECT_EQ(outcome.result, c.result) << c.typed;
        EXPECT_EQ(outcome.messages, c.messages) << c.typed;
        if (c.result == IDOK) {
            EXPECT_STREQ(outcome.name, c.typed);
        }
    }
}

TEST_F(ToolbarNameDlg, TheNewIdIsTheFirstNoBarUses)
{
    AddBar(0xE800, L"A");
    AddBar(0xE801, L"B");
    const Outcome outcome = Run(nullptr, L"New");
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(outcome.id, 0xE802u);
}

TEST_F(ToolbarNameDlg, RunningOutOfNamesOrIdsTellsTheUserAndCancels)
{
    // Bars 0xE800-0xE8FE named "Custom 1" to "Custom 255".
    for (UINT i = 0; i <= 0xFE; ++i)
        AddBar(0xE800 + i, (L"Custom " + std::to_wstring(i + 1)).c_str());
    const Outcome names = Run(nullptr, nullptr);
    EXPECT_EQ(names.result, IDCANCEL);
    EXPECT_EQ(names.messages, (std::vector<std::wstring>{L"Sorry you have reached your limit."}));

    const Outcome ids = Run(L"Fresh", L"Fresh");
    EXPECT_EQ(ids.result, IDCANCEL);
    EXPECT_EQ(ids.messages, (std::vector<std::wstring>{L"Sorry you have reached your limit."}));
}

// The name field is the toolkit's edit: its context menu (asked from the keyboard) is the toolkit's
// own, with Select All under the class library's command id, not the system edit's menu.
HWND g_nameDialog = nullptr;
bool g_toolkitMenu = false;

TEST_F(ToolbarNameDlg, TheNameFieldOpensTheToolkitsEditMenu)
{
    CUVToolbarNameDlg dialog(frame);
    bool toolkitEdit = false;
    g_toolkitMenu = false;
    DialogScript script({{L"New Toolbar", [&](HWND window) {
                              HWND edit = GetDlgItem(window, IDC_UV_TOOLBAR_NAME);
                              toolkitEdit = dynamic_cast<CUVEdit*>(CWnd::FromHandlePermanent(edit)) != nullptr;
                              g_nameDialog = window;
                              // Read once the menu is open, then everything is closed.
                              SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
                                  HMENU menu = OpenMenuHandle();
                                  if (!menu)
                                      return;
                                  KillTimer(nullptr, id);
                                  constexpr UINT kSelectAll = 57642;
                                  g_toolkitMenu = GetMenuState(menu, kSelectAll, MF_BYCOMMAND) != 0xFFFFFFFF;
                                  EndMenu();
                                  PostMessageW(g_nameDialog, WM_COMMAND, IDCANCEL, 0);
                              });
                              PostMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(-1, -1));
                          }}});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_TRUE(toolkitEdit);
    EXPECT_TRUE(g_toolkitMenu) << "the toolkit's edit menu opened";
}

}  // namespace
