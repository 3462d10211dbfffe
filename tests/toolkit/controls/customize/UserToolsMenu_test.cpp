// The user tools in a real frame: while the switch is on, the menu bar shows the Tools popup
// before its last entry; a tool picked from it with the real mouse and keys starts with its
// arguments in its initial folder; a toolbar state applied gives a tool's button its icon.
#include "tests/support/TempDir.h"
#include "tests/toolkit/bars/menubar/MenuBarFixture.h"
#include "tests/toolkit/controls/customize/ToolsTestSupport.h"
#include "toolkit/bars/look/CommandImages.h"
#include "toolkit/bars/toolbar/ToolBar.h"

#include <fstream>
#include <iterator>

namespace {

using namespace tools_test;

class ToolsMenuBar : public MenuBarTest, public ToolsProfile {};

// What the probe wrote: its folder, then its arguments.
std::vector<std::wstring> ProbeLines(const std::wstring& file)
{
    std::ifstream in(file.c_str(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    std::vector<std::wstring> lines;
    for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST_F(ToolsMenuBar, AToolPickedFromTheToolsMenuStartsWithItsArgumentsInItsFolder)
{
    fixtures::TempDir folder(L"usertool");
    const std::wstring probe = BinFolder() + L"usertool_probe.exe";
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->AddTool(Tool(0, L"&Probe", probe.c_str(), L"first \"two words\"", folder.Path().c_str()));
    tools->SetEnabled(true);
    bar.SetMenu(nullptr, nullptr);
    bar.SetMenu(nullptr, nullptr);  // installed again: the popup is there once
    HMENU menu = bar.GetMenu();
    EXPECT_EQ(MenuTexts(menu), (std::vector<std::wstring>{L"&File", L"&View", L"&Tools", L"&Window"}));
    EXPECT_EQ(GetSubMenu(menu, 2), tools->GetToolsMenu());

    const int entry = EntryItem(2);
    ASSERT_GE(entry, 0);
    const bool ran = RunSteps({
        [&] {
            MouseTo(ItemCentre(entry));
            MouseButton(MOUSEEVENTF_LEFTDOWN);
            MouseButton(MOUSEEVENTF_LEFTUP);
        },
        [] { PressKey(VK_DOWN); },
        [] { PressKey(VK_RETURN); },
        [] {},
    });
    EXPECT_TRUE(ran);
    const std::wstring written = folder.File(L"probe.txt");
    EXPECT_TRUE(PumpUntil([&] { return ProbeLines(written).size() == 3; }, 10000));
    const std::vector<std::wstring> lines = ProbeLines(written);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(CString(lines[0].c_str()).CompareNoCase(folder.Path().c_str()), 0) << lines[0].c_str();
    EXPECT_EQ(lines[1], L"first");
    EXPECT_EQ(lines[2], L"two words");
    tools->SetEnabled(false);
}

// A toolbar state that names a tool's command: the button shows the tool's icon, which the
// command images have too (the XP painter draws from them).
TEST_F(ToolsMenuBar, AStateAppliedGivesAToolsButtonTheToolsIcon)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->AddTool(Tool(0, L"Web", L"http://example.test/"));
    const UINT id = tools->GetAt(0).id;
    CUVToolBar toolBar;
    ASSERT_TRUE(toolBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE881));
    ASSERT_TRUE(toolBar.LoadToolBar(300));
    UVToolBarState state;
    UVToolBarState::Button button;
    button.command = id;
    button.style = BTNS_BUTTON;
    button.image = UVToolBarState::kNoImage;
    state.buttons.push_back(button);
    ASSERT_TRUE(toolBar.ApplyState(state));
    TBBUTTON applied{};
    ASSERT_TRUE(toolBar.SendMessage(TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&applied)));
    EXPECT_EQ(static_cast<UINT>(applied.idCommand), id);
    EXPECT_GE(applied.iBitmap, 0) << "an image of its own";
    EXPECT_NE(GetUVCommandImages().Lookup(id, TRUE), nullptr);
    toolBar.DestroyWindow();
}

}  // namespace
