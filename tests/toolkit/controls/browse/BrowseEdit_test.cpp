// CUVBrowseEdit in a shown window: which modes get a button and where it sits through repeated
// moves; the system's file dialog and the shell's folder browser driven by messages (a path set,
// OK or Cancel) and what the edit then holds; the menu mode's command reaching the top-level
// window by real keys.
#include "tests/support/DialogScript.h"
#include "tests/support/TempDir.h"
#include "tests/toolkit/controls/ControlInput.h"
#include "tests/toolkit/controls/browse/BrowseHost.h"
#include "toolkit/controls/browse/BrowseEdit.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>

namespace {

constexpr UINT kEditId = 300;
constexpr UINT kMenuId = 7000;
constexpr UINT kSecondCommand = 7002;
constexpr RECT kEditRect{10, 10, 260, 34};
constexpr wchar_t kFolderBrowserCaption[] = L"Browse for Folder";

// An edit that can announce itself once more, as a second creation or subclassing would.
class CAnnouncingEdit : public CUVBrowseEdit {
public:
    void AnnounceAgain() { RequestInit(); }
};

std::wstring Text(const CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return text.GetString();
}

// The long form of a folder's path without a closing backslash, for comparing what the shell and
// the test name.
std::wstring Folder(const std::wstring& path)
{
    wchar_t longPath[MAX_PATH] = L"";
    std::wstring result = GetLongPathNameW(path.c_str(), longPath, MAX_PATH) ? longPath : path;
    while (result.size() > 3 && result.back() == L'\\')
        result.pop_back();
    return result;
}

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    return _wcsicmp(Folder(a).c_str(), Folder(b).c_str()) == 0;
}

int CountButtons(HWND panel)
{
    int count = 0;
    for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        count += GetDlgCtrlID(child) == static_cast<int>(kUVBrowseButtonId);
    return count;
}

class UVBrowseEdit : public ::testing::Test {
protected:
    UVBrowseEdit() { GetCurrentDirectoryW(MAX_PATH, m_currentDirectory); }
    // The system's file dialog makes the chosen file's folder current; that folder is gone after its
    // test, and a folder browser opened later would start in it.
    void TearDown() override { SetCurrentDirectoryW(m_currentDirectory); }
    void Make(UINT mode)
    {
        edit.SetBrowseStyle(mode, kMenuId, 0);
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, kEditRect, &host.panel, kEditId));
        PumpInput(50);
    }
    // A click on the button as the button sends it; returns once what it opened has closed.
    void ClickButton() { edit.GetBrowseButton()->SendMessage(BM_CLICK); }

    BrowseHost host;
    CAnnouncingEdit edit;

private:
    wchar_t m_currentDirectory[MAX_PATH] = L"";
};

TEST_F(UVBrowseEdit, OnlyFolderFileAndMenuModesHaveAButtonAndItKeepsToTheEditsRectangle)
{
    const int room = GetSystemMetrics(SM_CXEDGE) + UVBrowseButtonWidth();
    const struct {
        UINT mode;
        bool button;
    } cases[] = {{0, false}, {1, true},  {2, true},  {3, false},   {4, true},
                 {5, false}, {6, false}, {7, false}, {0x09, true}, {0x0C, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        CUVBrowseEdit browse;
        browse.SetBrowseStyle(c.mode, kMenuId, 0);
        ASSERT_TRUE(browse.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, kEditRect, &host.panel, kEditId));
        PumpInput(50);
        EXPECT_EQ(browse.GetBrowseButton() != nullptr, c.button);
        EXPECT_EQ(CountButtons(host.panel.m_hWnd), c.button ? 1 : 0);
        // Moved again and again to the rectangle of edit and button together: no creep.
        for (int step = 0; step < 5; ++step) {
            const RECT whole{10, 40 + step, 300 + step, 64 + step};
            browse.MoveWindow(&whole);
            const RECT inPanel = host.InPanel(browse.m_hWnd);
            const RECT expected{whole.left, whole.top, whole.right - (c.button ? room : 0), whole.bottom};
            EXPECT_TRUE(EqualRect(&inPanel, &expected)) << "step " << step << ": right " << inPanel.right;
            if (c.button) {
                const RECT button = host.InPanel(browse.GetBrowseButton()->m_hWnd);
                const RECT expectedButton{whole.right - UVBrowseButtonWidth(), whole.top, whole.right, whole.bottom};
                EXPECT_TRUE(EqualRect(&button, &expectedButton)) << "step " << step << ": left " << button.left;
            }
        }
        browse.DestroyWindow();
        EXPECT_EQ(CountButtons(host.panel.m_hWnd), 0) << "the button goes with its edit";
    }
}

TEST_F(UVBrowseEdit, TwoAnnouncementsMakeOneButton)
{
    edit.SetBrowseStyle(UVBROWSE_FILE);
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, kEditRect, &host.panel, kEditId));
    edit.AnnounceAgain();
    PumpInput(50);
    EXPECT_EQ(CountButtons(host.panel.m_hWnd), 1);
    const RECT inPanel = host.InPanel(edit.m_hWnd);
    EXPECT_EQ(inPanel.right, kEditRect.right - GetSystemMetrics(SM_CXEDGE) - UVBrowseButtonWidth())
        << "the room is given once";
}

TEST_F(UVBrowseEdit, ButtonFollowsTheEditsStateAndSitsBehindItInTheTabOrder)
{
    Make(UVBROWSE_FOLDER);
    HWND button = edit.GetBrowseButton()->m_hWnd;
    EXPECT_EQ(GetWindow(edit.m_hWnd, GW_HWNDNEXT), button);
    EXPECT_EQ(Text(*edit.GetBrowseButton()), L"...");
    EXPECT_TRUE(GetWindowLongPtrW(button, GWL_STYLE) & BS_OWNERDRAW);
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(button));
    edit.EnableWindow(TRUE);
    EXPECT_TRUE(IsWindowEnabled(button));
    edit.ShowWindow(SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(button));
    edit.ShowWindow(SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(button));
}

// The file dialog of either kind with the default filter, a file named in it and OK: the edit
// takes the full path; Cancel keeps the text.
TEST_F(UVBrowseEdit, FileDialogChoiceFillsTheEditAndCancelKeepsTheText)
{
    fixtures::TempDir folder(L"browse-file");
    const std::wstring existing = folder.File(L"take.wav");
    CloseHandle(CreateFileW(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    Make(UVBROWSE_FILE);
    const struct {
        BOOL open;
        const wchar_t* caption;
        std::wstring chosen;
    } cases[] = {{TRUE, L"Open", existing}, {FALSE, L"Save As", folder.File(L"new.wav")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.open);
        edit.SetOpenMode(c.open);
        edit.SetWindowText(L"C:\\before");
        {
            DialogScript script({{c.caption, [&](HWND d) {
                                      // The filter as the dialog shows it (its type box, cmb1).
                                      EXPECT_EQ(ItemText(d, 0x470), L"All Files (*.*)");
                                      EXPECT_TRUE(ChooseFile(d, c.chosen));
                                  }}});
            ClickButton();
            EXPECT_TRUE(script.Done() && !script.TimedOut()) << "dialogs seen: " << script.Seen().size();
        }
        EXPECT_EQ(Text(edit), c.chosen);
        int start = 0, end = 0;
        edit.GetSel(start, end);
        EXPECT_EQ(end - start, static_cast<int>(c.chosen.size())) << "the text is selected";
        EXPECT_EQ(GetFocus(), edit.m_hWnd);
        {
            DialogScript script({{c.caption, [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }}});
            ClickButton();
            EXPECT_TRUE(script.Done() && !script.TimedOut());
        }
        EXPECT_EQ(Text(edit), c.chosen) << "a cancelled browse keeps the text";
    }
}

// The folder browser: where it starts (the edit's folder, else the current directory, also for a
// text too long for its buffer), a folder set in it, and Cancel.
TEST_F(UVBrowseEdit, FolderBrowserStartsOnTheTextOrTheCurrentDirectory)
{
    fixtures::TempDir current(L"browse-current");
    fixtures::TempDir other(L"browse-other");
    wchar_t before[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(current.Path().c_str()));
    Make(UVBROWSE_FOLDER);
    const auto pressOk = [](HWND d) { PostMessageW(d, WM_COMMAND, IDOK, 0); };
    const struct {
        const char* name;
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {"the edit's folder", other.Path(), other.Path()},
        {"empty", L"", current.Path()},
        {"300 characters", std::wstring(300, L'x'), current.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit.SetWindowText(c.text.c_str());
        DialogScript script({{kFolderBrowserCaption, pressOk}});
        ClickButton();
        EXPECT_TRUE(script.Done() && !script.TimedOut());
        EXPECT_TRUE(SameFolder(Text(edit), c.expected)) << "took " << testing::PrintToString(Text(edit));
    }
    SetCurrentDirectoryW(before);
}

TEST_F(UVBrowseEdit, FolderSetInTheBrowserFillsTheEditAndCancelKeepsTheText)
{
    fixtures::TempDir chosen(L"browse-chosen");
    Make(UVBROWSE_FOLDER);
    edit.SetWindowText(L"kept text");
    {
        DialogScript script({{kFolderBrowserCaption, [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }}});
        ClickButton();
        EXPECT_TRUE(script.Done() && !script.TimedOut());
    }
    EXPECT_EQ(Text(edit), L"kept text");
    edit.SetWindowText(L"");
    {
        DialogScript script({{kFolderBrowserCaption,
                              [&](HWND d) {
                                  EXPECT_TRUE(SelectFolder(d, chosen.Path()));
                                  PostMessageW(d, WM_COMMAND, IDOK, 0);
                              },
                              300}});
        ClickButton();
        EXPECT_TRUE(script.Done() && !script.TimedOut());
    }
    EXPECT_TRUE(SameFolder(Text(edit), chosen.Path())) << "took " << testing::PrintToString(Text(edit));
}

// The menu drops from the pushed button; the command chosen by real keys goes to the nearest
// window above the edit that is no child, not to the edit's parent.
TEST_F(UVBrowseEdit, MenuCommandReachesTheTopLevelWindow)
{
    Make(UVBROWSE_MENU);
    HWND button = edit.GetBrowseButton()->m_hWnd;
    EXPECT_TRUE(GetWindowLongPtrW(button, GWL_STYLE) & BS_ICON);
    bool pushedWhileOpen = false;
    bool menuOpen = false;
    const auto press = [](WORD key) {
        KeyInput(key, false);
        KeyInput(key, true);
    };
    RunWithSteps([&] { ClickButton(); }, {[&] {
                                              menuOpen = OpenPopupMenu() != nullptr;
                                              pushedWhileOpen = SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED;
                                              press(VK_DOWN);
                                          },
                                          [&] { press(VK_DOWN); }, [&] { press(VK_RETURN); }});
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(pushedWhileOpen);
    EXPECT_FALSE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) << "released after the menu";
    EXPECT_EQ(std::count(host.top.commands.begin(), host.top.commands.end(), WPARAM{kSecondCommand}), 1);
    EXPECT_EQ(std::count(host.panel.commands.begin(), host.panel.commands.end(), WPARAM{kSecondCommand}), 0);
}

}  // namespace
