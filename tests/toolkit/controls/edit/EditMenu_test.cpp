// CUVEdit's menu in a shown window under real input: opened by a real right-click or from the
// keyboard, its items enabled by the edit's state and by what xclip put on the clipboard, and
// Cut and Copy read back by xclip.
#include "tests/support/XClip.h"
#include "tests/toolkit/controls/ControlInput.h"
#include "tests/support/ToolSkip.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/edit/Edit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Command ids that OpenAndRead looks up in the open menu with MF_BYCOMMAND; the tests read and
// check items by these ids.
constexpr UINT kUndo = 57643, kCut = 57635, kCopy = 57634, kPaste = 57637, kDelete = 57632, kSelectAll = 57642;

// Copies the text's bytes with no terminator, which is the form that fixtures::XClipWrite takes
// and fixtures::XClipRead returns.
std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

class UVEditMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Moves the pointer off to (5, 1000) first, so it does not lie over the host window when
        // that window appears.
        MouseTo(POINT{5, 1000});
        parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW)), L"edit host", WS_POPUP | WS_VISIBLE,
                        300, 300, 300, 120, nullptr, nullptr);
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{20, 20, 260, 44}, &parent, 300));
        // The edit gets focus and the queue is pumped before any test sends input; the Shift+F10
        // test depends on this focus.
        edit.SetFocus();
        PumpInput(50);
    }
    void TearDown() override { parent.DestroyWindow(); }

    // Opens the menu with a real right-click in the edit and reads which items it enables; runs
    // `choose` with the menu open (nothing: the menu is closed).
    std::map<UINT, bool> OpenAndRead(std::vector<InputStep> choose = {})
    {
        std::map<UINT, bool> enabled;
        RECT rect{};
        edit.GetWindowRect(&rect);
        // Aims 30 px right of and 8 px below the edit's top-left corner, which is inside the 240
        // by 24 edit.
        MouseTo(POINT{rect.left + 30, rect.top + 8});
        PumpInput(50);
        // The edit asks for its menu when the button goes up; the pointer then leaves the menu alone.
        std::vector<InputStep> steps{[] {
                                         MouseTo(POINT{5, 1000});
                                     },
                                     [&] {
                                         if (HMENU menu = OpenMenuHandle()) {
                                             for (UINT id : {kUndo, kCut, kCopy, kPaste, kDelete, kSelectAll})
                                                 enabled[id] = !(GetMenuState(menu, id, MF_BYCOMMAND) &
                                                                 (MF_GRAYED | MF_DISABLED));
                                         }
                                     }};
        // The chosen steps run after the read, so the states recorded are those from before any
        // item was chosen.
        steps.insert(steps.end(), choose.begin(), choose.end());
        RunWithSteps(
            [] {
                MouseButton(MOUSEEVENTF_RIGHTDOWN);
                MouseButton(MOUSEEVENTF_RIGHTUP);
            },
            steps);
        // An empty map means no menu was seen while the steps ran.
        return enabled;
    }
    // Chooses an item of the open menu by its mnemonic.
    static std::vector<InputStep> Choose(wchar_t mnemonic)
    {
        // Posts the letter to the popup as a typed character; an lParam of 1 is a repeat count of
        // one.
        return {[mnemonic] { PostMessageW(OpenPopupMenu(), WM_CHAR, mnemonic, 1); }};
    }
    CString Text()
    {
        CString text;
        edit.GetWindowText(text);
        return text;
    }

    CWnd parent;
    CUVEdit edit;
};

TEST_F(UVEditMenu, SetsItselfUpWithTheToolkitFont)
{
    EXPECT_TRUE(edit.m_bCreatedByToolkit);
    EXPECT_EQ(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject,
              reinterpret_cast<HGDIOBJ>(edit.SendMessage(WM_GETFONT)));
    // A plain Win32 EDIT at (0, 60) in the host, left hidden, so that attaching the toolkit class
    // to it sets the font as well.
    HWND raw = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 60, 100, 20, parent.m_hWnd, nullptr, nullptr, nullptr);
    CUVEdit attached;
    ASSERT_TRUE(attached.SubclassWindow(raw));
    EXPECT_FALSE(attached.m_bCreatedByToolkit);
    EXPECT_EQ(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject,
              reinterpret_cast<HGDIOBJ>(attached.SendMessage(WM_GETFONT)));
    attached.DestroyWindow();
}

TEST_F(UVEditMenu, ItemsFollowTheTextTheSelectionAndTheClipboard)
{
    if (!fixtures::HaveXClip())
        SKIP_FOR_MISSING_TOOL() << "xclip is missing";
    // Text is put on the clipboard through xclip, so Paste should be enabled even though the edit
    // is empty.
    ASSERT_TRUE(fixtures::XClipWrite("UTF8_STRING", Bytes("pasted")));
    auto empty = OpenAndRead();
    ASSERT_FALSE(empty.empty()) << "no menu opened";
    EXPECT_FALSE(empty[kSelectAll]) << "Select All on an empty edit";
    // With no text and no selection, Cut, Copy, Delete and Undo all stay disabled.
    EXPECT_FALSE(empty[kCut] || empty[kCopy] || empty[kDelete] || empty[kUndo]);
    EXPECT_TRUE(empty[kPaste]) << "the clipboard holds text";

    edit.SetWindowText(L"some text");
    // Selects "some", characters 0 to 4.
    edit.SetSel(0, 4);
    auto selected = OpenAndRead();
    EXPECT_TRUE(selected[kSelectAll] && selected[kCut] && selected[kCopy] && selected[kDelete]);

    // An empty clipboard: no Paste.
    ASSERT_TRUE(OpenClipboard(parent.m_hWnd));
    // Clears the clipboard through Win32, then refills it through xclip, so Paste is shown to
    // follow the clipboard in both directions.
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(OpenAndRead()[kPaste]);
    ASSERT_TRUE(fixtures::XClipWrite("UTF8_STRING", Bytes("pasted")));
    EXPECT_TRUE(OpenAndRead()[kPaste]);
}

TEST_F(UVEditMenu, CopyCutPasteAndSelectAllThroughTheMenu)
{
    if (!fixtures::HaveXClip())
        SKIP_FOR_MISSING_TOOL() << "xclip is missing";
    edit.SetWindowText(L"copy this");
    edit.SetSel(0, 4);
    // 'c' chooses Copy: "copy" reaches xclip and the text is unchanged.
    OpenAndRead(Choose(L'c'));
    EXPECT_EQ(Bytes("copy"), fixtures::XClipRead("UTF8_STRING"));
    EXPECT_EQ(CString(L"copy this"), Text());

    // Selects "this", characters 5 to 9; the 't' that follows cuts it, which leaves "copy " with
    // the caret at 5.
    edit.SetSel(5, 9);
    OpenAndRead(Choose(L't'));
    EXPECT_EQ(Bytes("this"), fixtures::XClipRead("UTF8_STRING"));
    EXPECT_EQ(CString(L"copy "), Text());

    ASSERT_TRUE(fixtures::XClipWrite("UTF8_STRING", Bytes("pasted")));
    OpenAndRead(Choose(L'p'));  // at the caret
    EXPECT_EQ(CString(L"copy pasted"), Text());

    // 'a' selects everything: 0 to 11, the length of "copy pasted".
    OpenAndRead(Choose(L'a'));
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(11, end);
    OpenAndRead(Choose(L'd'));
    EXPECT_EQ(CString(L""), Text());
}

TEST_F(UVEditMenu, KeyboardMenuOpensJustInsideTheTopLeftCorner)
{
    RECT popup{};
    RunWithSteps(
        [] {
            // Shift goes down, F10 goes down and up, then Shift goes up, which asks for the
            // context menu from the keyboard.
            KeyInput(VK_SHIFT, false);
            KeyInput(VK_F10, false);
            KeyInput(VK_F10, true);
            KeyInput(VK_SHIFT, true);
        },
        {[&] {
            // If no popup ever opens, popup stays all zero, so the checks below fail unless the
            // corner is also at zero.
            if (HWND menu = OpenPopupMenu())
                GetWindowRect(menu, &popup);
        }});
    // The expected corner is (5, 5) in the edit's client coordinates, converted to screen
    // coordinates.
    POINT corner{5, 5};
    ClientToScreen(edit.m_hWnd, &corner);
    EXPECT_EQ(corner.x, popup.left);
    EXPECT_EQ(corner.y, popup.top);
}

}  // namespace
