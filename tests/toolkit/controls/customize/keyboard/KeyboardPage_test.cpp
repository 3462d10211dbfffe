// The Keyboard page in a resizable sheet of its own for a frame set up like the program's main
// frame, with the shortcut manager's switch on: the shortcut edit takes real keys, Assign asks
// before it takes a shortcut from another command, the page hands its table to the frame as it
// goes, and the frame then runs the command on the new keys, shows the shortcuts in its menus and
// in its toolbar's tooltips, and stores them at its end.
#include "tests/support/DialogScript.h"
#include "tests/toolkit/controls/ControlInput.h"
#include "tests/toolkit/controls/customize/keyboard/KeyboardFrame.h"
#include "tests/toolkit/controls/resize/dialogs/ScriptSheet.h"
#include "toolkit/controls/customize/keyboard/CustAccelerators.h"
#include "toolkit/controls/customize/keyboard/KeyboardIds.h"
#include "toolkit/controls/customize/keyboard/ShortcutMenuText.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace keyboard_test;

constexpr UINT kSheetCaption = 600;

// The sheet whose modal loop runs, or null: inside it the system's loop hands messages to the
// dialog manager and never to the frame's translation.
HWND g_sheet = nullptr;

// Empties the queue, then checks `done`, so `done` is tested at least once even when `ms` is 0. It
// returns false once the deadline passes and sleeps 5 ms between rounds.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 3000)
{
    const DWORD until = GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Inside the sheet, messages go through the dialog manager, as the modal loop would
            // send them. Outside it, they go through the pre-translate walk, which is where the
            // frame's accelerator table turns keys like Ctrl+K into commands. Without this split,
            // keys pressed in the page would run the frame's shortcuts.
            const bool taken =
                g_sheet ? IsDialogMessageW(g_sheet, &msg) != FALSE : CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
            if (!taken) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done())
            return true;
        if (GetTickCount() >= until)
            return false;
        Sleep(5);
    }
}

// Pumps for 30 ms with nothing to wait for, so messages posted in reply to earlier input get
// handled before the next check.
void Settle()
{
    const DWORD until = GetTickCount() + 30;
    PumpUntil([&] { return GetTickCount() >= until; });
}

// Text longer than 255 characters is cut to fit the buffer.
std::wstring WindowText(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

std::vector<std::wstring> ListTexts(HWND list)
{
    std::vector<std::wstring> texts;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// Walks every top-level window of this thread and keeps going after a match. The class name is
// compared without case, and any visible tooltip sets `found`.
bool VisibleToolTip()
{
    bool found = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(hwnd, name, 32);
            if (lstrcmpiW(name, L"tooltips_class32") == 0 && IsWindowVisible(hwnd))
                *reinterpret_cast<bool*>(param) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Selects an item as the user's click does: the selection, then the control's notification.
void Choose(HWND page, UINT id, const wchar_t* text, bool combo)
{
    // The `-1` start index searches the whole list. If the text is missing, the ASSERT ends the
    // calling function there.
    HWND control = GetDlgItem(page, static_cast<int>(id));
    const LRESULT index = SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                                       static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(index, 0) << std::wstring(text);
    // Setting the selection by message sends no notification, so the WM_COMMAND below plays the
    // part of the user's click.
    SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
}

// Presses the keys in order and lets them go in reverse, waiting until the focused window had them.
void PressKeys(std::initializer_list<WORD> keys)
{
    // For {VK_CONTROL, 'N'} this sends Ctrl down, N down, N up, Ctrl up.
    for (const WORD key : keys)
        KeyInput(key, false);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        KeyInput(*key, true);
    // A non-negative GetKeyState means the key's release has reached this thread's input state.
    // Only the first and last keys are checked.
    PumpUntil([&] { return GetKeyState(*std::rbegin(keys)) >= 0 && GetKeyState(*std::begin(keys)) >= 0; });
    Settle();
}

class KeyboardPage : public KeyboardFrameTest {
protected:
    // Runs the page in a sheet owned by the frame; `script` runs once the sheet is up.
    void RunPage(const std::function<void(HWND page, CUVCustAccelerators& object)>& script)
    {
        // The script runs inside DoModal's modal loop, and `g_sheet` is set only while it runs.
        // That way PumpUntil hands messages to the dialog manager there and to the frame's
        // pre-translation everywhere else.
        CUVCustAccelerators page(frame);
        resize_test::CScriptSheet sheet(kSheetCaption, frame, [&](resize_test::CScriptSheet& running) {
            g_sheet = running.m_hWnd;
            script(page.m_hWnd, page);
            g_sheet = nullptr;
        });
        sheet.AddPage(&page);
        sheet.DoModal();
    }
};

TEST_F(KeyboardPage, TheShortcutEditReadsRealKeys)
{
    OpenFrame(TRUE);
    struct Step {
        WORD key;
        bool up;
        const wchar_t* shown;
    };
    // Each step gives the edit's expected text after that key. A modifier alone shows as "Ctrl+"
    // and is dropped when it is let go without a key, as in steps 10 and 11. Backspace empties the
    // edit, and a completed combination stays after its keys are released.
    const Step steps[] = {
        {VK_CONTROL, false, L"Ctrl+"}, {'K', false, L"Ctrl+K"},       {'K', true, L"Ctrl+K"},
        {VK_CONTROL, true, L"Ctrl+K"}, {VK_SHIFT, false, L"Shift+"},  {VK_F5, false, L"Shift+F5"},
        {VK_F5, true, L"Shift+F5"},    {VK_SHIFT, true, L"Shift+F5"}, {VK_BACK, false, L""},
        {VK_BACK, true, L""},          {VK_CONTROL, false, L"Ctrl+"}, {VK_CONTROL, true, L""},
        {VK_MENU, false, L"Alt+"},     {'A', false, L"Alt+A"},        {'A', true, L"Alt+A"},
        {VK_MENU, true, L"Alt+A"},
    };
    std::vector<std::wstring> shown;
    RunPage([&](HWND page, CUVCustAccelerators& object) {
        HWND edit = GetDlgItem(page, IDC_UV_KEY_NEW);
        SetFocus(edit);
        for (const Step& step : steps) {
            KeyInput(step.key, step.up);
            // Waits until the thread sees the key as down (negative state) or up, whichever the
            // step sends.
            PumpUntil([&] { return (GetKeyState(step.key) < 0) != step.up; });
            Settle();
            shown.push_back(WindowText(edit));
        }
        WORD key = 0;
        BOOL ctrl = FALSE;
        BOOL alt = FALSE;
        BOOL shift = FALSE;
        ASSERT_TRUE(object.m_shortcutEdit.GetShortcut(key, ctrl, alt, shift));
        EXPECT_EQ(key, 'A');
        EXPECT_TRUE(alt);
        EXPECT_FALSE(ctrl || shift);
        EXPECT_EQ(GetFocus(), edit) << "Alt+A is the combination, not the mnemonic of \"&Assign\"";
    });
    ASSERT_EQ(shown.size(), std::size(steps));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], steps[i].shown) << "step " << i;
}

TEST_F(KeyboardPage, AssignedKeysRunTheCommandAndShowInMenusTipsAndTheProfile)
{
    OpenFrame(TRUE);
    std::wstring question;
    std::wstring secondQuestion;
    RunPage([&](HWND page, CUVCustAccelerators&) {
        HWND edit = GetDlgItem(page, IDC_UV_KEY_NEW);
        HWND current = GetDlgItem(page, IDC_UV_KEY_CURRENT);
        // Choosing the category fills the command list, so it must come before any command is
        // chosen.
        Choose(page, IDC_UV_KEY_CATEGORIES, L"Play", true);
        EXPECT_EQ(ListTexts(GetDlgItem(page, IDC_UV_KEY_COMMANDS)),
                  (std::vector<std::wstring>{L"Play from Beginning", L"Stop"}))
            << "a command named by the menu and by the command list is listed once";
        Choose(page, IDC_UV_KEY_COMMANDS, L"Play from Beginning", false);
        EXPECT_EQ(ListTexts(current), (std::vector<std::wstring>{L"F5"}));
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_UV_KEY_DESCRIPTION)), L"Plays the mix from its first track");
        // Assign stays disabled while the shortcut edit is empty.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_UV_KEY_ASSIGN)));

        // Ctrl+N belongs to New: taken after the question is answered Yes.
        SetFocus(edit);
        PressKeys({VK_CONTROL, 'N'});
        EXPECT_EQ(WindowText(edit), L"Ctrl+N");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_UV_KEY_ASSIGN)));
        {
            // Answers the message box titled "Toolkit Test". Control 0xFFFF is the box's static
            // text, read before Yes is clicked.
            DialogScript answer({{L"Toolkit Test", [&](HWND box) {
                                      question = ItemText(box, 0xFFFF);
                                      Click(box, IDYES);
                                  }}});
            Click(page, IDC_UV_KEY_ASSIGN);
            EXPECT_TRUE(answer.Done());
        }
        // Ctrl+N is added after F5, and the edit is emptied once the assignment is made.
        EXPECT_EQ(ListTexts(current), (std::vector<std::wstring>{L"F5", L"Ctrl+N"}));
        EXPECT_EQ(WindowText(edit), L"");

        // Ctrl+K is free: no question.
        Choose(page, IDC_UV_KEY_COMMANDS, L"Stop", false);
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_UV_KEY_DESCRIPTION)), L"Stops playing");
        SetFocus(edit);
        PressKeys({VK_CONTROL, 'K'});
        Click(page, IDC_UV_KEY_ASSIGN);
        EXPECT_EQ(ListTexts(current), (std::vector<std::wstring>{L"Ctrl+K"}));

        // Answered No, Ctrl+N stays where it is.
        SetFocus(edit);
        PressKeys({VK_CONTROL, 'N'});
        {
            DialogScript answer({{L"Toolkit Test", [&](HWND box) {
                                      secondQuestion = ItemText(box, 0xFFFF);
                                      Click(box, IDNO);
                                  }}});
            Click(page, IDC_UV_KEY_ASSIGN);
            EXPECT_TRUE(answer.Done());
        }
        EXPECT_EQ(ListTexts(current), (std::vector<std::wstring>{L"Ctrl+K"}));

        // Remove takes the selected assignment.
        Choose(page, IDC_UV_KEY_COMMANDS, L"Play from Beginning", false);
        // Remove stays disabled until an assignment in the current list is selected.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_UV_KEY_REMOVE)));
        Choose(page, IDC_UV_KEY_CURRENT, L"F5", false);
        Click(page, IDC_UV_KEY_REMOVE);
        EXPECT_EQ(ListTexts(current), (std::vector<std::wstring>{L"Ctrl+N"}));
    });
    // The first question names the command that owned Ctrl+N at that point, which was New.
    EXPECT_EQ(question, L"This shortcut is currently assigned to the command: New\n\nDo you want to re-assign this "
                        L"shortcut?");
    // By the second time, Ctrl+N belongs to Play from Beginning, so the question names that
    // command.
    EXPECT_NE(secondQuestion.find(L"Play from Beginning"), std::wstring::npos)
        << std::string(secondQuestion.begin(), secondQuestion.end());

    // The page handed its table to the frame as it went: the keys run the commands.
    SetForegroundWindow(frame->m_hWnd);
    frame->SetFocus();
    Settle();
    PressKeys({VK_CONTROL, 'K'});
    PressKeys({VK_CONTROL, 'N'});
    PressKeys({VK_F5});
    // Only two commands are expected: Ctrl+K runs Stop and Ctrl+N runs Play from Beginning. F5 was
    // removed and runs nothing, so the order is kStop, kPlayFromBeginning.
    PumpUntil([&] { return frame->commands.size() >= 2; }, 2000);
    EXPECT_EQ(frame->commands, (std::vector<UINT>{kStop, kPlayFromBeginning})) << "F5 was removed";

    // The menus show each command's first shortcut behind a tab.
    std::vector<std::wstring> fileMenu;
    std::vector<std::wstring> playMenu;
    auto read = [](std::vector<std::wstring>& texts) {
        // Reads whichever popup menu is open when the step runs. With no open menu, nothing is
        // added.
        HMENU menu = OpenMenuHandle();
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
            texts.push_back(UVMenuItemText(menu, i).str());
    };
    // F10 enters the menu bar, Down opens File, and Right moves to the Play menu. The steps are
    // 150 ms apart so each menu is open when it is read.
    RunWithSteps([] {},
                 {[] { PostKeyPress(VK_F10); }, [] { PostKeyPress(VK_DOWN); }, [&] { read(fileMenu); },
                  [] { PostKeyPress(VK_RIGHT); }, [&] { read(playMenu); }},
                 150);
    ASSERT_FALSE(fileMenu.empty());
    // New keeps Ins from the frame's own table even though Ctrl+N moved away from it.
    EXPECT_EQ(fileMenu[0], L"&New\tIns");
    EXPECT_EQ(fileMenu[1], L"&Open...");
    EXPECT_EQ(playMenu, (std::vector<std::wstring>{L"Play from &Beginning\tCtrl+N", L"&Stop\tCtrl+K"}));

    // Tooltips name the shortcut while the option is on.
    RECT button{};
    const int stopIndex = frame->toolBar.CommandToIndex(kStop);
    frame->toolBar.SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(stopIndex), reinterpret_cast<LPARAM>(&button));
    MapWindowPoints(frame->toolBar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&button), 2);
    // A point 40 pixels left of and 60 below the button, away from the toolbar. Moving there first
    // lets the previous tip hide, so each option shows a fresh tooltip.
    const POINT away{button.left - 40, button.bottom + 60};
    for (const BOOL option : {FALSE, TRUE}) {
        // With the option on, the tip gets the command's first shortcut in parentheses.
        uvAfxData.m_bShortcutsInToolTips = option;
        MouseTo(away);
        PumpUntil([] { return !VisibleToolTip(); }, 3000);
        MouseTo(CenterOf(button));
        HWND tip = WaitForToolTip(4000);
        ASSERT_TRUE(tip) << option;
        EXPECT_EQ(WindowText(tip), option ? L"Stop (Ctrl+K)" : L"Stop");
    }
    MouseTo(away);

    // The frame's end commits the whole table: Ins, Ctrl+N and Ctrl+K.
    CloseFrame();
    // The value holds 6-byte ACCEL records: fVirt, a padding byte, the key as a WORD, then the
    // command as a WORD, low byte first.
    const std::vector<BYTE> stored = QueryRegistryBinary(SettingsKey(), L"Accelerators");
    ASSERT_EQ(stored.size(), 3U * 6U);
    // 0x0B is FVIRTKEY (1), FNOINVERT (2) and FCONTROL (8) together, the same flags the next test
    // passes to AddShortcut.
    const std::vector<BYTE> added{0x0B, 0, 'N', 0, kPlayFromBeginning, 0, 0x0B, 0, 'K', 0, kStop, 0};
    EXPECT_EQ(std::vector<BYTE>(stored.begin() + 6, stored.end()), added);
    // The first record is Ins for New. Bytes 2 and 4 are the low bytes of its key and command.
    EXPECT_EQ(stored[2], VK_INSERT);
    EXPECT_EQ(stored[4], kNew);
}

TEST_F(KeyboardPage, ResetAllAsksThenGivesTheFrameItsOwnShortcuts)
{
    OpenFrame(TRUE);
    // Stores a custom Ctrl+K for Stop before the page opens, so Reset All has something to take
    // away.
    CUVShortcutManager::GetInstance()->AddShortcut(kStop, FVIRTKEY | FNOINVERT | FCONTROL, 'K');
    ASSERT_TRUE(CUVShortcutManager::GetInstance()->CommitChanges(FALSE));
    std::wstring question;
    std::vector<std::wstring> afterReset;
    size_t tableAfterReset = 0;
    RunPage([&](HWND page, CUVCustAccelerators&) {
        Choose(page, IDC_UV_KEY_CATEGORIES, L"Play", true);
        Choose(page, IDC_UV_KEY_COMMANDS, L"Stop", false);
        ASSERT_EQ(ListTexts(GetDlgItem(page, IDC_UV_KEY_CURRENT)), (std::vector<std::wstring>{L"Ctrl+K"}));
        DialogScript answer({{L"Toolkit Test", [&](HWND box) {
                                  question = ItemText(box, 0xFFFF);
                                  Click(box, IDYES);
                              }}});
        Click(page, IDC_UV_KEY_RESET_ALL);
        afterReset = ListTexts(GetDlgItem(page, IDC_UV_KEY_CURRENT));
        // Read inside the script, while the sheet is still running, to capture the table right
        // after the reset.
        tableAfterReset = CUVShortcutManager::GetInstance()->GetTable().size();
    });
    EXPECT_EQ(question, L"Are you sure you want to reset the key assignments?  This action will remove all custom key "
                        L"assignments at the text level.");
    EXPECT_EQ(afterReset, (std::vector<std::wstring>{L"F5"})) << "the first command is selected again";
    // The table is back to the three entries of the frame's own accelerators.
    EXPECT_EQ(tableAfterReset, 3U);
    CloseFrame();
    // Once the reset table is committed at the frame's end, the stored Accelerators value is gone.
    EXPECT_TRUE(QueryRegistryBinary(SettingsKey(), L"Accelerators").empty()) << "the commit deleted it";
}

}  // namespace
