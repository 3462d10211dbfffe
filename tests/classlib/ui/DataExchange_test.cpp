// Dialog data exchange on a real dialog that is never shown: each test runs inside the dialog's
// initialisation, after the base filled the controls, and ends the dialog there. Refusals are
// read from the application's message box, which this binary's application records.
#include "classlib/ui/DataExchange.h"

#include "classlib/ui/Dialog.h"
#include "classlib/ui/WindowedApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// An application whose message box records each prompt and answers IDOK, so that refusals never
// wait for a user and their texts can be compared.
class CExchangeTestApp : public CWindowedApp {
public:
    CExchangeTestApp() : CWindowedApp(L"Exchange Test") {}
    std::vector<std::wstring> prompts;
    int DoMessageBox(const wchar_t* prompt, UINT, UINT) override
    {
        prompts.emplace_back(prompt);
        return IDOK;
    }
};

// There is one application for the binary: every refusal lands in its `prompts`, so each test
// clears that list before it counts.
CExchangeTestApp g_app;

constexpr UINT IDD_EXCHANGE = 200;
// These are the controls of template IDD_EXCHANGE: three radios form one group, and IDC_NEXT_GROUP
// is a check box outside it.
constexpr int IDC_NAME = 101, IDC_COUNT = 102, IDC_RATE = 103, IDC_CHECK = 104, IDC_FIRST_RADIO = 105,
              IDC_SECOND_RADIO = 106, IDC_THIRD_RADIO = 107, IDC_NEXT_GROUP = 108;

class CExchangeDialog : public CDialog {
public:
    CExchangeDialog() : CDialog(IDD_EXCHANGE) {}

    // The starting values; the initialisation test expects each of them in its control.
    CString name = L"name";
    int count = 42;
    double rate = 2.5;
    int check = 1;
    int radio = 1;
    int nextGroup = 0;
    // This is the upper bound given to DDV_MinMaxInt, so the refusal reads "between 0 and 100".
    int maxCount = 100;
    // This runs inside OnInitDialog, after the controls were filled.
    std::function<void(CExchangeDialog&)> body;

    using CDialog::OnOK;
    std::wstring Text(int id) const
    {
        CString text;
        GetDlgItem(id)->GetWindowText(text);
        return text.str();
    }
    void SetText(int id, const wchar_t* text) { ::SetDlgItemTextW(m_hWnd, id, text); }
    LRESULT Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_NAME, name);
        DDX_Text(dx, IDC_COUNT, count);
        // The range check follows the exchange of the same field, so a refusal reports and selects
        // IDC_COUNT.
        DDV_MinMaxInt(dx, count, 0, maxCount);
        DDX_Text(dx, IDC_RATE, rate);
        DDX_Check(dx, IDC_CHECK, check);
        // The index counts the radios of the group that begins at IDC_FIRST_RADIO: 0 is the first,
        // 2 is the third, and -1 checks none.
        DDX_Radio(dx, IDC_FIRST_RADIO, radio);
        DDX_Check(dx, IDC_NEXT_GROUP, nextGroup);
    }
    BOOL OnInitDialog() override
    {
        // The base initialisation fills the controls from the members before `body` looks at them.
        CDialog::OnInitDialog();
        // Ending the dialog first makes it close once initialisation returns, so it is never
        // shown. An OnOK that succeeds inside `body` replaces the result with IDOK; a refused OnOK
        // leaves IDCANCEL.
        EndDialog(IDCANCEL);
        // The test body runs here.
        body(*this);
        return TRUE;
    }
};

TEST(DataExchange, InitialisationFillsTheControlsFromTheMembers)
{
    CExchangeDialog dialog;
    dialog.body = [](CExchangeDialog& d) {
        EXPECT_EQ(d.Text(IDC_NAME), L"name");
        EXPECT_EQ(d.Text(IDC_COUNT), L"42");
        // The value 2.5 shows as "2.5", with no trailing zeros.
        EXPECT_EQ(d.Text(IDC_RATE), L"2.5");
        EXPECT_EQ(d.Checked(IDC_CHECK), BST_CHECKED);
        EXPECT_EQ(d.Checked(IDC_FIRST_RADIO), BST_UNCHECKED);
        EXPECT_EQ(d.Checked(IDC_SECOND_RADIO), BST_CHECKED) << "index 1 skips the static between the radios";
        EXPECT_EQ(d.Checked(IDC_THIRD_RADIO), BST_UNCHECKED);
        EXPECT_EQ(d.Checked(IDC_NEXT_GROUP), BST_UNCHECKED) << "the next group is not part of the radios";
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(DataExchange, OkReadsTheControlsBackAndEndsTheDialog)
{
    const auto fill = [](CExchangeDialog& d, const wchar_t* count) {
        d.SetText(IDC_NAME, L"typed");
        d.SetText(IDC_COUNT, count);
        // "1e2" must read back as the double 100.
        d.SetText(IDC_RATE, L"1e2");
        ::CheckDlgButton(d.m_hWnd, IDC_CHECK, BST_UNCHECKED);
        ::CheckRadioButton(d.m_hWnd, IDC_FIRST_RADIO, IDC_THIRD_RADIO, IDC_THIRD_RADIO);
        ::CheckDlgButton(d.m_hWnd, IDC_NEXT_GROUP, BST_CHECKED);
        d.OnOK();
    };
    CExchangeDialog refused;
    // The spaces around " -7 " are accepted; -7 parses but lies below 0, so only the range refusal
    // appears, once.
    refused.body = [&](CExchangeDialog& d) { fill(d, L" -7 "); };
    g_app.prompts.clear();
    EXPECT_EQ(refused.DoModal(), IDCANCEL) << "a field below the range is refused";
    ASSERT_EQ(g_app.prompts.size(), 1u);
    EXPECT_EQ(g_app.prompts[0], L"Please enter an integer between 0 and 100.");

    CExchangeDialog accepted;
    accepted.body = [&](CExchangeDialog& d) { fill(d, L" 77 "); };
    g_app.prompts.clear();
    EXPECT_EQ(accepted.DoModal(), IDOK);
    EXPECT_TRUE(g_app.prompts.empty());
    EXPECT_EQ(accepted.name.str(), L"typed");
    EXPECT_EQ(accepted.count, 77);
    EXPECT_DOUBLE_EQ(accepted.rate, 100.0);
    EXPECT_EQ(accepted.check, 0);
    // Index 2 is IDC_THIRD_RADIO, the one checked by fill.
    EXPECT_EQ(accepted.radio, 2);
    EXPECT_EQ(accepted.nextGroup, 1);
}

// The focus on the refused edit needs a shown dialog: Dialog_test.cpp checks it.
TEST(DataExchange, RefusedFieldIsReportedSelectedAndKeepsTheDialogOpen)
{
    struct Case {
        const char* name;
        int field;
        const wchar_t* text;
        const wchar_t* prompt;
    } cases[] = {
        {"letters after an integer", IDC_COUNT, L"12abc", L"Please enter an integer."},
        {"empty integer", IDC_COUNT, L"", L"Please enter an integer."},
        {"integer beyond int", IDC_COUNT, L"99999999999", L"Please enter an integer."},
        {"integer above the range", IDC_COUNT, L"101", L"Please enter an integer between 0 and 100."},
        {"no number", IDC_RATE, L"x", L"Please enter a number."},
        {"number with a tail", IDC_RATE, L"1.5 kg", L"Please enter a number."},
    };
    for (const auto& c : cases) {
        CExchangeDialog dialog;
        DWORD selection = 0;
        BOOL updated = TRUE;
        dialog.body = [&](CExchangeDialog& d) {
            d.SetText(c.field, c.text);
            updated = d.UpdateData(TRUE);
            // EM_GETSEL packs the start into the low word and the end into the high word; for
            // "12abc" the whole text selected is MAKELONG(0, 5).
            selection = static_cast<DWORD>(::SendDlgItemMessageW(d.m_hWnd, c.field, EM_GETSEL, 0, 0));
            d.OnOK();
        };
        g_app.prompts.clear();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name << ": OK keeps the dialog open";
        EXPECT_FALSE(updated) << c.name;
        // One prompt comes from the explicit UpdateData, and one from OnOK's own exchange.
        ASSERT_EQ(g_app.prompts.size(), 2u) << c.name << ": once for UpdateData, once for OK";
        EXPECT_EQ(g_app.prompts[0], c.prompt) << c.name;
        const auto length = static_cast<DWORD>(wcslen(c.text));
        EXPECT_EQ(selection, static_cast<DWORD>(MAKELONG(0, length))) << c.name << ": its whole text selected";
    }
}

TEST(DataExchange, OutOfRangeCheckValueShowsUnchecked)
{
    CExchangeDialog dialog;
    // A check value of 7 is outside 0..2, so the box shows unchecked and reads back as 0.
    dialog.check = 7;
    // -1 checks no radio and survives reading back as -1.
    dialog.radio = -1;
    dialog.body = [](CExchangeDialog& d) {
        EXPECT_EQ(d.Checked(IDC_CHECK), BST_UNCHECKED);
        for (int id : {IDC_FIRST_RADIO, IDC_SECOND_RADIO, IDC_THIRD_RADIO})
            EXPECT_EQ(d.Checked(id), BST_UNCHECKED) << id << ": -1 checks no radio";
        d.UpdateData(TRUE);
        EXPECT_EQ(d.radio, -1);
        EXPECT_EQ(d.check, 0);
    };
    dialog.DoModal();
}

}  // namespace
