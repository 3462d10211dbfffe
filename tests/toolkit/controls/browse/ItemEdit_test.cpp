// CUVItemEdit opened over a list stand-in in a shown window and driven by real keys and mouse:
// how it ends (Enter, Escape, a click elsewhere), what it reports to its parent and what the
// caller's string then holds; a click on its own browse button does not end it.
#include "tests/support/DialogScript.h"
#include "tests/toolkit/controls/browse/BrowseHost.h"
#include "toolkit/controls/browse/ItemEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr RECT kItemRect{10, 10, 210, 30};

void Press(WORD key)
{
    KeyInput(key, false);
    KeyInput(key, true);
    PumpInput(60);
}

void Type(const char* letters)
{
    for (const char* c = letters; *c; ++c)
        Press(static_cast<WORD>(*c));
}

class UVItemEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            other.Create(L"other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 120, 110, 150}, &host.panel, 400));
    }
    // The editor's own notifications to the panel (the system edit's EN_ codes left out).
    std::vector<WORD> Reports() const
    {
        std::vector<WORD> codes;
        for (WPARAM command : host.panel.commands) {
            const WORD code = HIWORD(command);
            if (LOWORD(command) == kUVItemEditId && (code == UVN_ITEMEDIT_SAVED || code == UVN_ITEMEDIT_CANCELLED))
                codes.push_back(code);
        }
        return codes;
    }
    // Opens an auto-deleting editor as the list box does; its window.
    HWND Open(UINT browseMode)
    {
        auto* editor = new CUVItemEdit(&host.panel, kItemRect, &text, browseMode, TRUE);
        HWND window = editor->m_hWnd;
        PumpInput(50);
        return window;
    }

    BrowseHost host;
    CButton other;
    CString text{L"old"};
};

TEST_F(UVItemEdit, EndsOnEnterEscapeOrFocusLossAndReportsOnce)
{
    const struct {
        const char* name;
        std::function<void()> end;
        WORD report;
        const wchar_t* text;
    } cases[] = {
        {"Enter", [] { Press(VK_RETURN); }, UVN_ITEMEDIT_SAVED, L"abc"},
        {"Escape", [] { Press(VK_ESCAPE); }, UVN_ITEMEDIT_CANCELLED, L"old"},
        {"click elsewhere",
         [this] {
             RECT rect{};
             other.GetWindowRect(&rect);
             ClickAt(CenterOf(rect));
         },
         UVN_ITEMEDIT_SAVED, L"abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text = L"old";
        host.panel.commands.clear();
        HWND editor = Open(0);
        ASSERT_EQ(GetFocus(), editor);
        Type("ABC");
        EXPECT_TRUE(Reports().empty()) << "typing ends nothing";
        c.end();
        PumpInput(100);
        EXPECT_EQ(Reports(), std::vector<WORD>{c.report});
        EXPECT_EQ(std::wstring(text.GetString()), c.text);
        EXPECT_FALSE(IsWindow(editor)) << "the editor closes itself";
    }
}

TEST_F(UVItemEdit, ClickOnItsBrowseButtonKeepsTheEditGoing)
{
    HWND editor = Open(UVBROWSE_FOLDER);
    HWND button = GetDlgItem(host.panel.m_hWnd, kUVBrowseButtonId);
    ASSERT_TRUE(button);
    Type("X");
    RECT rect{};
    GetWindowRect(button, &rect);
    {
        DialogScript script({{L"Browse for Folder", [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }}});
        ClickAt(CenterOf(rect));
        PumpInput(100);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
    }
    EXPECT_TRUE(IsWindow(editor));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(GetFocus(), editor) << "the focus comes back to the editor";
    Press(VK_RETURN);
    PumpInput(100);
    EXPECT_EQ(Reports(), std::vector<WORD>{UVN_ITEMEDIT_SAVED});
    EXPECT_EQ(std::wstring(text.GetString()), L"x");
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_FALSE(IsWindow(button)) << "its button closes with it";
}

}  // namespace
