#include "classlib/ui/Dialog.h"

#include "classlib/ui/DataExchange.h"
#include "classlib/ui/FileDialog.h"
#include "RefusalCloser.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT IDD_TEST = 100;
constexpr int IDC_TEXT = 1001;
constexpr UINT WM_TEST_PRESS = WM_APP + 10;

class CTestDialog : public CDialog {
public:
    CTestDialog(UINT button, CWnd* parent) : CDialog(IDD_TEST, parent), m_button(button) {}
    std::wstring textAtOk;
    bool okCalled = false;
    bool ownerDisabledWhileUp = false;
    HWND owner = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        GetDlgItem(IDC_TEXT)->SetWindowText(L"typed");
        PostMessage(WM_TEST_PRESS);
        return TRUE;
    }
    LRESULT OnPress(WPARAM, LPARAM)
    {
        ownerDisabledWhileUp = owner && !::IsWindowEnabled(owner);
        // As the button's click arrives: WM_COMMAND with the button's id and window.
        SendMessage(WM_COMMAND, MAKEWPARAM(m_button, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, static_cast<int>(m_button))));
        return 0;
    }
    void OnOK() override
    {
        okCalled = true;
        CString text;
        GetDlgItem(IDC_TEXT)->GetWindowText(text);
        textAtOk = text.str();
        CDialog::OnOK();
    }

    UINT m_button;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_MESSAGE(WM_TEST_PRESS, &CTestDialog::OnPress)
END_MESSAGE_MAP()

TEST(Dialog, ModalDialogRunsItsMessageMapAndEndsWithTheButtonsResult)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    struct Case {
        const char* name;
        UINT button;
        INT_PTR result;
        bool ok;
    } cases[] = {
        {"OK", IDOK, IDOK, true},
        {"Cancel", IDCANCEL, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        CTestDialog dialog(c.button, &owner);
        dialog.owner = owner.m_hWnd;
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        EXPECT_EQ(dialog.okCalled, c.ok) << c.name;
        EXPECT_TRUE(dialog.ownerDisabledWhileUp) << c.name << ": owner disabled while the dialog is up";
        if (c.ok) {
            EXPECT_EQ(dialog.textAtOk, L"typed") << c.name;
        }
        EXPECT_EQ(dialog.m_hWnd, nullptr) << c.name << ": detached when destroyed";
        EXPECT_TRUE(owner.IsWindowEnabled()) << c.name << ": owner enabled again";
    }
    owner.DestroyWindow();
}

// A shown dialog whose number field is refused on OK: the refusal's message box (closed by a hook
// as it comes up) and the field's text selected for correction.
class CNumberDialog : public CDialog {
public:
    explicit CNumberDialog(CWnd* parent) : CDialog(IDD_TEST, parent) {}
    int number = 0;
    DWORD selectionAfterOk = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_TEXT, number);
        DDV_MinMaxInt(dx, number, 1, 10);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1, 200);  // once the dialog is shown
        return TRUE;
    }
    void OnTimer(UINT_PTR id)
    {
        KillTimer(id);
        GetDlgItem(IDC_TEXT)->SetWindowText(L"42");
        ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
        OnOK();
        selectionAfterOk = static_cast<DWORD>(::SendDlgItemMessageW(m_hWnd, IDC_TEXT, EM_GETSEL, 0, 0));
        EndDialog(IDCANCEL);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNumberDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(Dialog, RefusedFieldIsReportedAndSelectedAndOkKeepsTheDialog)
{
    // As in the program: a main window, over which the dialog and then its message box come up.
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    TheTestApp().m_pMainWnd = &main;
    CNumberDialog dialog(&main);
    {
        CRefusalCloser closer;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "OK did not end the dialog";
    }
    TheTestApp().m_pMainWnd = nullptr;
    main.DestroyWindow();
    EXPECT_EQ(CRefusalCloser::Text(), L"Please enter an integer between 1 and 10.");
    EXPECT_EQ(dialog.selectionAfterOk, static_cast<DWORD>(MAKELONG(0, 2)));
}

TEST(Dialog, MissingTemplateGivesMinusOne)
{
    CDialog dialog(4242);
    EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace

namespace {

// A modeless dialog: made beside the caller's loop, its owner left enabled; the dialog manager's
// keys reach it through its pre-translation, and Esc (Cancel) destroys the window.
TEST(Dialog, ModelessDialogTakesTheDialogKeysAndCancelDestroysIt)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CDialog dialog(IDD_TEST, &owner);
    ASSERT_TRUE(dialog.Create());
    ASSERT_NE(dialog.m_hWnd, nullptr);
    EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_OWNER), owner.m_hWnd);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd)) << "a modeless dialog leaves its owner enabled";
    const HWND window = dialog.m_hWnd;
    MSG tab{::GetDlgItem(window, IDC_TEXT), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(dialog.PreTranslateMessage(&tab)) << "Tab is the dialog manager's";
    MSG escape{::GetDlgItem(window, IDC_TEXT), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(dialog.PreTranslateMessage(&escape));
    EXPECT_FALSE(::IsWindow(window)) << "Cancel destroyed the modeless dialog";
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    owner.DestroyWindow();
}

}  // namespace

namespace {

// Records where the dialog stood once it was up, then closes it; `placeAt` moves it during its
// own initialisation first (a dialog that places itself).
class CPlacedDialog : public CDialog {
public:
    CPlacedDialog(CWnd* owner, const POINT* placeAt) : CDialog(IDD_TEST, owner), m_placeAt(placeAt) {}
    RECT shown{};

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_placeAt)
            ::SetWindowPos(m_hWnd, nullptr, m_placeAt->x, m_placeAt->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PostMessage(WM_TEST_PRESS);
        return TRUE;
    }
    LRESULT OnPress(WPARAM, LPARAM)
    {
        GetWindowRect(&shown);
        EndDialog(IDCANCEL);
        return 0;
    }

    const POINT* m_placeAt;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlacedDialog, CDialog)
ON_MESSAGE(WM_TEST_PRESS, &CPlacedDialog::OnPress)
END_MESSAGE_MAP()

// A dialog whose template puts it at the owner's corner opens centred on its owner; one its own
// initialisation placed stays where it was put.
TEST(Dialog, AnUnplacedDialogOpensCentredOnItsOwner)
{
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 700, 500, nullptr, nullptr));
    RECT frame{};
    ::GetWindowRect(owner.m_hWnd, &frame);
    {
        CPlacedDialog dialog(&owner, nullptr);
        dialog.DoModal();
        const RECT& r = dialog.shown;
        EXPECT_NEAR((r.left + r.right) / 2, (frame.left + frame.right) / 2, 2);
        EXPECT_NEAR((r.top + r.bottom) / 2, (frame.top + frame.bottom) / 2, 2);
    }
    {
        const POINT at{40, 30};
        CPlacedDialog dialog(&owner, &at);
        dialog.DoModal();
        EXPECT_EQ(dialog.shown.left, at.x) << "a dialog that placed itself was moved";
        EXPECT_EQ(dialog.shown.top, at.y);
    }
    owner.DestroyWindow();
}

}  // namespace

namespace {

// The system's Save As dialog through CFileDialog opens centred on its owner too.
TEST(Dialog, TheFileDialogOpensCentredOnItsOwner)
{
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 700, 500, nullptr, nullptr));
    static HWND s_owner = nullptr;
    static RECT s_shown{};
    s_owner = owner.m_hWnd;
    s_shown = RECT{};
    // Once the dialog shows, where it stands is read and it is cancelled.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        const HWND dialog = ::GetLastActivePopup(s_owner);
        if (!dialog || dialog == s_owner || !::IsWindowVisible(dialog))
            return;
        ::GetWindowRect(dialog, &s_shown);
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CFileDialog dialog(FALSE, L"txt", nullptr, OFN_EXPLORER | OFN_HIDEREADONLY, L"Text (*.txt)|*.txt||", &owner);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    KillTimer(nullptr, timer);
    RECT frame{};
    ::GetWindowRect(owner.m_hWnd, &frame);
    ASSERT_GT(s_shown.right, s_shown.left) << "the dialog was not seen";
    EXPECT_NEAR((s_shown.left + s_shown.right) / 2, (frame.left + frame.right) / 2, 40);
    EXPECT_NEAR((s_shown.top + s_shown.bottom) / 2, (frame.top + frame.bottom) / 2, 40);
    owner.DestroyWindow();
}

}  // namespace
