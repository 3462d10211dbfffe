// The Customize sheet's Toolbars page: the frame's toolbars with their checks, showing and hiding
// by the check, New through the session's delegates, Delete through the toolbar's own.
#include "SheetFixture.h"

namespace {

using namespace sheet_test;

class ToolbarsPage : public SheetFixture {
protected:
    // Runs the sheet opened on the Toolbars page and hands that page to `act`. `more` scripts the
    // dialogs `act` opens.
    void RunToolbarsPage(const std::function<void(CUVCustToolBarPage&)>& act, std::vector<DialogStep> more = {})
    {
        // Page 0 is stored so the sheet opens on the Toolbars page.
        StoreActivePage(0);
        RunSheet(
            [&](CUVCustomizeSheet& sheet) {
                ::SetWindowPos(sheet.m_hWnd, nullptr, 820, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                // Lets the move away from the frame finish before `act` clicks at screen points.
                fixtures::PumpMessagesFor(30);
                act(*sheet.GetToolBarPage());
            },
            std::move(more));
    }
};

struct Row {
    std::wstring text;
    int check;
};

// Takes a snapshot of each item's text and check state, in list order.
std::vector<Row> Rows(CUVCheckListBox& list)
{
    std::vector<Row> rows;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        rows.push_back({static_cast<const wchar_t*>(text), list.GetCheck(i)});
    }
    return rows;
}

// Lets EXPECT_EQ compare vectors of rows.
bool operator==(const Row& a, const Row& b)
{
    return a.text == b.text && a.check == b.check;
}

// Sends real mouse input 6 pixels into the item's check cell, halfway down it. The pointer is
// moved first, and the 80 ms pump gives the page time to hide or show the toolbar before the
// caller reads it.
void ClickCheck(CUVCheckListBox& list, int index)
{
    RECT item{};
    list.GetItemRect(index, &item);
    // The check cell starts the item's check area.
    const RECT check = list.CheckRect(item);
    POINT at{check.left + 6, (check.top + check.bottom) / 2};
    ::ClientToScreen(list.m_hWnd, &at);
    fixtures::SendMouse(0, at.x, at.y);
    fixtures::PumpMessagesFor(20);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, at.x, at.y);
    fixtures::PumpMessagesFor(80);
}

void Select(CUVCustToolBarPage& page, int index)
{
    // SetCurSel does not notify the parent. LBN_SELCHANGE is therefore sent by hand so the page
    // updates its buttons as for a user's choice.
    page.GetList().SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UV_TOOLBAR_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.GetList().m_hWnd));
}

BOOL Enabled(CUVCustToolBarPage& page, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id));
}

TEST_F(ToolbarsPage, ACheckHidesAndShowsItsToolbar)
{
    std::vector<Row> rows;
    BOOL hidden = TRUE;
    BOOL shownAgain = FALSE;
    std::vector<Row> afterHide;
    RunToolbarsPage([&](CUVCustToolBarPage& page) {
        rows = Rows(page.GetList());
        ClickCheck(page.GetList(), 0);
        // Clearing the check hides the toolbar and leaves the row unchecked; the second click must
        // show it again.
        hidden = !::IsWindowVisible(first->m_hWnd);
        afterHide = Rows(page.GetList());
        ClickCheck(page.GetList(), 0);
        shownAgain = ::IsWindowVisible(first->m_hWnd);
    });
    EXPECT_EQ(rows, (std::vector<Row>{{L"Standard", 1}, {L"Extra", 1}}));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(afterHide, (std::vector<Row>{{L"Standard", 0}, {L"Extra", 1}}));
    EXPECT_TRUE(shownAgain);
}

TEST_F(ToolbarsPage, ButtonsFollowTheSelectedToolbarsDelegates)
{
    struct ButtonStates {
        BOOL fresh, rename, remove, reset;
    };
    CUVCustomizeSession* session = CUVCustomizeSession::GetInstance();
    // The delegate is saved so it can be put back at the end of the test, whatever the last case
    // set.
    const UVCreateToolbarDelegate create = session->m_createUserToolbar;
    for (const bool withCreate : {true, false}) {
        SCOPED_TRACE(withCreate ? "the session creates user toolbars" : "no create delegate");
        // An empty delegate stands for a session that cannot create user toolbars; New must then
        // be disabled for every toolbar.
        session->m_createUserToolbar = withCreate ? create : UVCreateToolbarDelegate{};
        ButtonStates standard{};
        ButtonStates extra{};
        RunToolbarsPage([&](CUVCustToolBarPage& page) {
            Select(page, 0);
            standard = {Enabled(page, IDC_UV_TOOLBAR_NEW), Enabled(page, IDC_UV_TOOLBAR_RENAME),
                        Enabled(page, IDC_UV_TOOLBAR_DELETE), Enabled(page, IDC_UV_TOOLBAR_RESET)};
            Select(page, 1);
            extra = {Enabled(page, IDC_UV_TOOLBAR_NEW), Enabled(page, IDC_UV_TOOLBAR_RENAME),
                     Enabled(page, IDC_UV_TOOLBAR_DELETE), Enabled(page, IDC_UV_TOOLBAR_RESET)};
        });
        EXPECT_EQ(standard.fresh, withCreate ? TRUE : FALSE);
        EXPECT_EQ(extra.fresh, withCreate ? TRUE : FALSE);
        EXPECT_FALSE(standard.rename);
        EXPECT_FALSE(standard.remove);
        // Rename stays off for both bars. Delete is on only for Extra, whose entry sets a remove
        // handler, and Reset is on for both.
        EXPECT_TRUE(standard.reset);
        EXPECT_FALSE(extra.rename);
        EXPECT_TRUE(extra.remove);
        EXPECT_TRUE(extra.reset);
    }
    session->m_createUserToolbar = create;
}

TEST_F(ToolbarsPage, DeleteAsksAndCallsTheToolbarsDelete)
{
    // `deleted` is kept across both runs. After Cancel it must still be 0, and after OK it must be
    // 1.
    for (const int answer : {IDCANCEL, IDOK}) {
        std::wstring question;
        RunToolbarsPage(
            [&](CUVCustToolBarPage& page) {
                Select(page, 1);
                Click(page.m_hWnd, IDC_UV_TOOLBAR_DELETE);
            },
            {{L"", [&](HWND box) {
                  question = ItemText(box, 0xFFFF);
                  Click(box, answer);
              }}});
        EXPECT_EQ(question, L"Are you sure you want to delete the 'Extra' toolbar?");
        EXPECT_EQ(second->deleted, answer == IDOK ? 1 : 0);
    }
}

// The session's user-toolbar delegates as a test sees them: the created toolbar is reported as a
// user toolbar created in customise mode reports itself.
struct UserToolbars {
    SheetFixture* fixture = nullptr;
    std::vector<UVUserToolbarRequest> created;
    std::vector<CWnd*> floated;
    std::unique_ptr<CUVToolBar> bar;

    // Records the request, builds a toolbar with the requested id and name on the requested frame,
    // reports its entry through toolbarCreated, then hands the bar back through request->toolbar.
    static void Create(void* self, UVUserToolbarRequest* request)
    {
        auto* test = static_cast<UserToolbars*>(self);
        test->created.push_back(*request);
        test->bar = std::make_unique<CUVToolBar>();
        test->bar->CreateEx(static_cast<CFrameWnd*>(request->frame), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                            RECT{0, 0, 0, 0}, request->controlId);
        test->bar->SetWindowText(request->name);
        CUVToolbarEntry entry;
        test->bar->GetResetHandler(entry);
        CUVCustomizeSession::GetInstance()
            ->GetList(CUVCustomizeSession::toolbarCreated)
            .CallAllWithArg(reinterpret_cast<LPARAM>(&entry));
        request->toolbar = test->bar.get();
    }
    // Only records which toolbar the page asked to float.
    static void Float(void* self, CWnd*, CWnd* toolbar)
    {
        static_cast<UserToolbars*>(self)->floated.push_back(toolbar);
    }
};

TEST_F(ToolbarsPage, NewNamesAToolbarCreatesItThroughTheSessionAndListsIt)
{
    UserToolbars delegates;
    CUVCustomizeSession& session = *CUVCustomizeSession::GetInstance();
    const UVCreateToolbarDelegate savedCreate = session.m_createUserToolbar;
    const UVFloatToolbarDelegate savedFloat = session.m_floatUserToolbar;
    session.m_createUserToolbar = {&UserToolbars::Create, &delegates};
    session.m_floatUserToolbar = {&UserToolbars::Float, &delegates};

    BOOL newEnabled = FALSE;
    std::vector<Row> rows;
    int selected = -1;
    RunToolbarsPage(
        [&](CUVCustToolBarPage& page) {
            newEnabled = Enabled(page, IDC_UV_TOOLBAR_NEW);
            Click(page.m_hWnd, IDC_UV_TOOLBAR_NEW);
            rows = Rows(page.GetList());
            selected = page.GetList().GetCurSel();
        },
        {{L"New Toolbar", [](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDOK, 0); }}});
    session.m_createUserToolbar = savedCreate;
    session.m_floatUserToolbar = savedFloat;
    // The created toolbar is destroyed only after the delegates have been put back.
    delegates.bar.reset();

    EXPECT_TRUE(newEnabled);
    ASSERT_EQ(delegates.created.size(), 1u);
    // 0xE800 is the first id no bar uses; the fixture's bars are 0xE881 and 0xE882.
    EXPECT_EQ(delegates.created[0].controlId, 0xE800u);
    EXPECT_EQ(delegates.created[0].frame, frame);
    ASSERT_EQ(delegates.floated.size(), 1u);
    // The new toolbar is listed last, checked, under the name the dialog proposed, and becomes the
    // selection.
    EXPECT_EQ(rows, (std::vector<Row>{{L"Standard", 1}, {L"Extra", 1}, {L"Custom 1", 1}}));
    EXPECT_EQ(selected, 2);
}

}  // namespace
