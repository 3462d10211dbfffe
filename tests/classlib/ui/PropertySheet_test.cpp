/*
 * Tests the modal property sheet wrapper with two template-built pages. CScriptSheet posts itself
 * WM_RUN_SCRIPT from OnInitDialog, so each case's script runs inside DoModal's own loop, where it
 * switches pages and presses buttons. CLogPage appends each page notification to a shared log, so
 * a case can compare the whole call order. CNumberPage exchanges one int with its edit and
 * range-checks it, and CRefusalCloser::Text() is compared with the range-check message.
 * PumpBriefly lets a posted button press take effect before the script checks the sheet.
 */
#include "classlib/ui/PropertySheet.h"

#include "classlib/ui/DataExchange.h"
#include "RefusalCloser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT IDD_PAGE_A = 200;
constexpr UINT IDD_PAGE_B = 201;
constexpr UINT IDS_FIRST = 210;
constexpr UINT IDS_SECOND = 211;
constexpr UINT IDS_SHEET = 212;
constexpr int IDC_EDIT_A = 1001;
constexpr int IDC_EDIT_B = 1002;
// This is a private message in the WM_APP range, so it cannot clash with system messages.
constexpr UINT WM_RUN_SCRIPT = WM_APP + 20;

using PageLog = std::vector<std::string>;

// Button presses are posted: this lets the sheet's modal loop act on one.
void PumpBriefly()
{
    // The loop pumps messages for about 100 ms. Unsigned subtraction of the tick counts still
    // works when the counter wraps, and the Sleep keeps the loop from spinning.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 100) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

class CLogPage : public CPropertyPage {
public:
    CLogPage(UINT templateId, UINT captionId, const char* name, PageLog& log)
        : CPropertyPage(templateId, captionId), m_name(name), m_log(log)
    {}
    // OnKillActive returns this flag, and FALSE keeps this page active.
    BOOL letGo = TRUE;
    // OnQueryCancel returns this flag, and FALSE stops the cancel.
    BOOL allowCancel = TRUE;

    BOOL OnInitDialog() override
    {
        Note("init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        Note("set");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        Note("kill");
        // The base class is not called here, so these pages do no data exchange on leaving.
        return letGo;
    }
    void OnOK() override { Note("ok"); }
    void OnCancel() override { Note("cancel"); }
    BOOL OnQueryCancel() override
    {
        Note("query");
        return allowCancel;
    }

private:
    // An entry reads, for example, "A:init".
    void Note(const char* what) { m_log.push_back(m_name + ":" + what); }
    std::string m_name;
    // This holds only a reference, so the log must outlive the page.
    PageLog& m_log;
};

// A sheet that runs a script once it is up, from its own modal loop.
class CScriptSheet : public CPropertySheet {
public:
    CScriptSheet(std::function<void(CScriptSheet&)> script) : CPropertySheet(IDS_SHEET), m_script(std::move(script)) {}
    std::wstring tabText[2];
    int activeAtInit = -1;

protected:
    BOOL OnInitDialog() override
    {
        // Both the active index and the tab texts are read after base initialisation has created
        // the tabs.
        const BOOL result = CPropertySheet::OnInitDialog();
        activeAtInit = GetActiveIndex();
        for (int i = 0; i < 2; ++i) {
            wchar_t text[64] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            // Up to 64 characters of each tab's text are read into the local buffer.
            GetTabControl()->SendMessage(TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            tabText[i] = text;
        }
        // The script is posted rather than called, so it runs after OnInitDialog returns, from
        // DoModal's loop, with the sheet fully up.
        PostMessage(WM_RUN_SCRIPT);
        return result;
    }
    LRESULT OnRunScript(WPARAM, LPARAM)
    {
        m_script(*this);
        return 0;
    }

    std::function<void(CScriptSheet&)> m_script;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptSheet, CPropertySheet)
ON_MESSAGE(WM_RUN_SCRIPT, &CScriptSheet::OnRunScript)
END_MESSAGE_MAP()

TEST(ModalPropertySheet, DescriptionsCarryThePlatformSizes)
{
    CPropertySheet sheet(L"caption");
    CPropertyPage page(IDD_PAGE_A);
    EXPECT_EQ(sheet.m_psh.dwSize, sizeof(PROPSHEETHEADERW));
    EXPECT_EQ(page.m_psp.dwSize, sizeof(PROPSHEETPAGEW));
}

TEST(ModalPropertySheet, ModalSheetRunsThePagesNotifications)
{
    struct Case {
        const char* name;
        std::function<void(CScriptSheet&, CLogPage&, CLogPage&)> script;
        INT_PTR result;
        PageLog expected;
    } cases[] = {
        {"OK after switching pages applies every page that was made",
         [](CScriptSheet& sheet, CLogPage&, CLogPage&) {
             EXPECT_TRUE(sheet.SetActivePage(1));
             EXPECT_EQ(sheet.GetActiveIndex(), 1);
             // The expected log follows from this script. Switching pages gives A:kill, B:init and
             // B:set. OK then runs only A:kill and B:kill before A:ok and B:ok, and B:kill is
             // absent, so OK collects no kill from the active page.
             sheet.PressButton(PSBTN_OK);
         },
         IDOK,
         {"A:init", "A:set", "A:kill", "B:init", "B:set", "B:kill", "A:ok", "B:ok"}},
        {"Cancel resets the pages that were made",
         [](CScriptSheet& sheet, CLogPage&, CLogPage&) { sheet.PressButton(PSBTN_CANCEL); },
         IDCANCEL,
         {"A:init", "A:set", "A:query", "A:cancel"}},
        {"A page that refuses to let go stays active",
         [](CScriptSheet& sheet, CLogPage& a, CLogPage&) {
             // A refuses in OnKillActive, so B is never created and the log shows no B entries.
             a.letGo = FALSE;
             sheet.SetActivePage(1);
             EXPECT_EQ(sheet.GetActiveIndex(), 0);
             EXPECT_EQ(sheet.GetActivePage(), &a);
             sheet.PressButton(PSBTN_CANCEL);
         },
         IDCANCEL,
         {"A:init", "A:set", "A:kill", "A:query", "A:cancel"}},
        {"A refused cancel keeps the sheet open",
         [](CScriptSheet& sheet, CLogPage& a, CLogPage&) {
             a.allowCancel = FALSE;
             sheet.PressButton(PSBTN_CANCEL);
             // The press is posted, so the loop must run first. Otherwise the check would see the
             // sheet before the press was handled.
             PumpBriefly();
             EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
             EXPECT_EQ(sheet.GetActiveIndex(), 0);
             a.allowCancel = TRUE;
             // The cancel is pressed a second time, which is why the expected log holds A:query
             // twice.
             sheet.PressButton(PSBTN_CANCEL);
         },
         IDCANCEL,
         {"A:init", "A:set", "A:query", "A:query", "A:cancel"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh log, fresh pages and a fresh sheet. The script lambda captures a
        // and b by reference.
        PageLog log;
        CLogPage a(IDD_PAGE_A, IDS_FIRST, "A", log);
        CLogPage b(IDD_PAGE_B, IDS_SECOND, "B", log);
        CScriptSheet sheet([&](CScriptSheet& s) { c.script(s, a, b); });
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        EXPECT_EQ(sheet.DoModal(), c.result) << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_EQ(sheet.activeAtInit, 0) << c.name;
        EXPECT_EQ(sheet.tabText[0], L"First") << c.name << ": the caption string names the tab";
        EXPECT_EQ(sheet.tabText[1], L"Second") << c.name;
        // After DoModal returns, the sheet and both pages have no window handle.
        EXPECT_EQ(sheet.GetSafeHwnd(), nullptr) << c.name << ": detached when destroyed";
        EXPECT_EQ(a.GetSafeHwnd(), nullptr) << c.name;
        EXPECT_EQ(b.GetSafeHwnd(), nullptr) << c.name;
    }
}

TEST(ModalPropertySheet, StartPageAndPagesAddedWhileUp)
{
    PageLog log;
    CLogPage a(IDD_PAGE_A, IDS_FIRST, "A", log);
    CLogPage b(IDD_PAGE_B, IDS_SECOND, "B", log);
    int countWhileUp = 0;
    CScriptSheet sheet([&](CScriptSheet& s) {
        // This adds a page while the sheet is up, which adds a tab at once. That is why
        // countWhileUp is 2.
        s.AddPage(&b);
        countWhileUp =
            static_cast<int>(::SendMessageW(PropSheet_GetTabControl(s.GetSafeHwnd()), TCM_GETITEMCOUNT, 0, 0));
        EXPECT_TRUE(s.SetActivePage(&b));
        EXPECT_EQ(s.GetActivePage(), &b);
        s.PressButton(PSBTN_OK);
    });
    sheet.AddPage(&a);
    EXPECT_EQ(sheet.GetActivePage(), &a) << "before the sheet is up: the start page";
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(countWhileUp, 2);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPageIndex(&b), 1);
}

// A page whose one number is exchanged with its edit and limited to 1..10.
class CNumberPage : public CPropertyPage {
public:
    // The member starts at value, and the page's first activation shows it in the edit.
    CNumberPage(UINT templateId, UINT captionId, int editId, int value)
        : CPropertyPage(templateId, captionId), number(value), m_editId(editId)
    {}
    int number;

    std::wstring Text() const
    {
        // The edit text is read into a 32-character buffer. A longer text would be cut short.
        wchar_t text[32] = {};
        ::GetDlgItemTextW(m_hWnd, m_editId, text, 32);
        return text;
    }
    void Type(const wchar_t* text) { ::SetDlgItemTextW(m_hWnd, m_editId, text); }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // DDX_Text copies in the direction set by dx. When reading, the value goes into number
        // before DDV_MinMaxInt checks the range 1..10.
        DDX_Text(dx, m_editId, number);
        DDV_MinMaxInt(dx, number, 1, 10);
    }

private:
    int m_editId;
};

TEST(ModalPropertySheet, PagesExchangeTheirDataOnActivationAndDeactivation)
{
    struct Case {
        const char* name;
        std::function<void(CScriptSheet&, CNumberPage&, CNumberPage&)> script;
        INT_PTR result;
        int a;
        int b;
        const wchar_t* refusal;
    } cases[] = {
        {"the first activation shows the members, OK keeps the typed values",
         [](CScriptSheet& sheet, CNumberPage& a, CNumberPage& b) {
             EXPECT_EQ(a.Text(), L"5");
             a.Type(L"7");
             EXPECT_TRUE(sheet.SetActivePage(1));
             EXPECT_EQ(b.Text(), L"6");
             EXPECT_EQ(a.number, 7) << "leaving the page read it";
             b.Type(L"3");
             sheet.PressButton(PSBTN_OK);
         },
         IDOK, 7, 3, L""},
        {"a second activation shows what the user typed, and members changed meanwhile",
         [](CScriptSheet& sheet, CNumberPage& a, CNumberPage& b) {
             // The padded text " 8 " is read as 8, so coming back to the page shows "8".
             a.Type(L" 8 ");
             sheet.SetActivePage(1);
             b.Type(L"9");
             sheet.SetActivePage(0);
             EXPECT_EQ(a.Text(), L"8") << "the typed value, as read when the page was left";
             sheet.SetActivePage(1);
             EXPECT_EQ(b.Text(), L"9");
             // The member is changed while the page is inactive. Reactivation writes it to the
             // edit, and OK then keeps 2.
             a.number = 2;
             sheet.SetActivePage(0);
             EXPECT_EQ(a.Text(), L"2") << "the member, set while the page was away";
             sheet.PressButton(PSBTN_OK);
         },
         IDOK, 2, 9, L""},
        {"a refused value keeps the sheet on its page, for a page change and for OK",
         [](CScriptSheet& sheet, CNumberPage& a, CNumberPage&) {
             // The value 42 fails the range check when page A is left, so SetActivePage returns
             // FALSE and page A stays active.
             a.Type(L"42");
             EXPECT_FALSE(sheet.SetActivePage(1));
             EXPECT_EQ(sheet.GetActiveIndex(), 0);
             EXPECT_EQ(CRefusalCloser::Text(), L"Please enter an integer between 1 and 10.");
             sheet.PressButton(PSBTN_OK);
             PumpBriefly();
             EXPECT_NE(sheet.GetSafeHwnd(), nullptr) << "OK refused";
             EXPECT_EQ(sheet.GetActiveIndex(), 0);
             EXPECT_EQ(a.Text(), L"42") << "the refused text stays for correction";
             sheet.PressButton(PSBTN_CANCEL);
         },
         // The refused text was read into its member before the range check, as the framework does.
         IDCANCEL, 42, 6, L"Please enter an integer between 1 and 10."},
    };
    for (const auto& c : cases) {
        CNumberPage a(IDD_PAGE_A, IDS_FIRST, IDC_EDIT_A, 5);
        CNumberPage b(IDD_PAGE_B, IDS_SECOND, IDC_EDIT_B, 6);
        CScriptSheet sheet([&](CScriptSheet& s) { c.script(s, a, b); });
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        // The closer is created before DoModal, so it is in place for any refusal the script
        // causes.
        CRefusalCloser closer;
        EXPECT_EQ(sheet.DoModal(), c.result) << c.name;
        EXPECT_EQ(a.number, c.a) << c.name;
        EXPECT_EQ(b.number, c.b) << c.name;
        EXPECT_EQ(CRefusalCloser::Text(), c.refusal) << c.name;
    }
}

TEST(ModalPropertySheet, NoPagesGivesMinusOne)
{
    CPropertySheet sheet(L"empty");
    // With no pages, DoModal returns -1 and no window is left behind.
    EXPECT_EQ(sheet.DoModal(), -1);
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
}

}  // namespace
