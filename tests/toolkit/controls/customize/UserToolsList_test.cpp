// The user tools list: stored tools load into the list and the Tools popup last first, damaged
// "Tools" values load nothing, stored ids and texts are mended at load, fresh ids skip every id a
// record holds, the popup goes into a menu once however often it is inserted, taking the menu's
// own Tools items on top, a web address gets the icon Wine gives a real HTML file, with no file
// made for it, and a toolkit frame's end commits the list while the switch is on.
#include "tests/support/TempDir.h"
#include "tests/toolkit/controls/customize/ToolsTestSupport.h"
#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/frames/FrameHelper.h"
#include "toolkit/bars/look/CommandImages.h"

#include <commctrl.h>
#include <shellapi.h>

#include <fstream>
#include <set>

namespace {

using namespace tools_test;

class UserTools : public ProfileTest {};

// A list box of the thread's own to fill.
struct ListBoxWindow {
    ListBoxWindow()
        : hwnd(CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr))
    {}
    ~ListBoxWindow() { DestroyWindow(hwnd); }
    HWND hwnd;
};

// The icon's colour and mask bits, to compare two icons by what they show.
std::vector<BYTE> IconBits(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return {};
    std::vector<BYTE> bits;
    HDC dc = GetDC(nullptr);
    for (HBITMAP bitmap : {info.hbmColor, info.hbmMask}) {
        if (!bitmap)
            continue;
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof(header.bmiHeader);
        header.bmiHeader.biWidth = 16;
        header.bmiHeader.biHeight = 16;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        std::vector<BYTE> part(16 * 16 * 4);
        GetDIBits(dc, bitmap, 0, 16, part.data(), &header, DIB_RGB_COLORS);
        bits.insert(bits.end(), part.begin(), part.end());
        DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, dc);
    return bits;
}

TEST_F(UserTools, StoredToolsShowLastFirstInTheListAndThePopup)
{
    WriteTools({Tool(53000, L"A", L"http://a.test/"), Tool(53001, L"B", L"ftp://b.test/"),
                Tool(53002, L"C", L"http://c.test/")});
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    ASSERT_TRUE(tools->Load());
    tools->RebuildToolsMenu(true);
    ListBoxWindow list;
    tools->FillList(list.hwnd);
    EXPECT_EQ(ListTitles(list.hwnd), (std::vector<std::wstring>{L"C", L"B", L"A"}));
    EXPECT_EQ(reinterpret_cast<const CUVUserTool*>(SendMessageW(list.hwnd, LB_GETITEMDATA, 0, 0)), &tools->GetAt(2));
    EXPECT_EQ(MenuTexts(tools->GetToolsMenu()), (std::vector<std::wstring>{L"C", L"B", L"A", L"-", L"Customize..."}));
    ASSERT_NE(tools->FindTool(53001), nullptr);
    EXPECT_STREQ(tools->FindTool(53001)->command, L"ftp://b.test/");
    HICON normal = nullptr, hot = nullptr, disabled = nullptr;
    EXPECT_TRUE(tools->GetIconMap().Lookup(53002, &normal, &hot, &disabled));
    EXPECT_TRUE(normal && hot) << "the icon as normal and second icon";
    EXPECT_NE(GetUVCommandImages().Lookup(53002, TRUE), nullptr) << "and in the command images";
}

TEST_F(UserTools, AnEmptyListShowsOnlyCustomize)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    EXPECT_FALSE(tools->Load()) << "nothing stored";
    tools->RebuildToolsMenu(true);
    EXPECT_EQ(MenuTexts(tools->GetToolsMenu()), (std::vector<std::wstring>{L"Customize..."}));
    EXPECT_EQ(GetMenuItemID(tools->GetToolsMenu(), 0), ID_UV_CUSTOMIZE_BAR);
}

TEST_F(UserTools, DamagedToolsValuesLoadNothing)
{
    const std::vector<CUVUserTool> three{Tool(53000, L"A", L"http://a/"), Tool(53001, L"B", L"http://b/"),
                                         Tool(53002, L"C", L"http://c/")};
    constexpr size_t kRecord = sizeof(CUVUserTool);
    struct Case {
        const char* name;
        size_t bytes;
    } cases[] = {
        {"a byte short of two records", 2 * kRecord - 1},
        {"a byte past two records", 2 * kRecord + 1},
        {"half a record", kRecord / 2},
        {"empty", 0},
    };
    for (const Case& c : cases) {
        WriteValue(L"Tools", three.data(), c.bytes);
        CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
        EXPECT_FALSE(tools->Load()) << c.name;
        EXPECT_EQ(tools->GetCount(), 0) << c.name;
        EXPECT_EQ(QueryRegistryBinary(SettingsKey(), L"Tools").size(), c.bytes) << c.name << ": left as it was";
    }
}

TEST_F(UserTools, IdsOutOfRangeOrRepeatedAndUnterminatedTextsAreMendedAtLoad)
{
    std::vector<CUVUserTool> stored{Tool(53000, L"A", L"http://a/"), Tool(53000, L"B", L"http://b/"),
                                    Tool(99, L"C", L"http://c/"),    Tool(53001, L"D", L"http://d/"),
                                    Tool(53251, L"E", L"http://e/"), Tool(0, L"F", L"http://f/")};
    // No terminator anywhere in G's fields: each is cut at its end.
    CUVUserTool full;
    full.id = 53010;
    std::fill(std::begin(full.title), std::end(full.title), L't');
    std::fill(std::begin(full.arguments), std::end(full.arguments), L'a');
    std::fill(std::begin(full.command), std::end(full.command), L'c');
    std::fill(std::begin(full.directory), std::end(full.directory), L'd');
    stored.push_back(full);
    WriteTools(stored);
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    ASSERT_TRUE(tools->Load());
    ASSERT_EQ(tools->GetCount(), 7);
    std::vector<uint32_t> ids;
    for (int i = 0; i < tools->GetCount(); ++i)
        ids.push_back(tools->GetAt(i).id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{53000, 53002, 53003, 53001, 53004, 53005, 53010}));
    const CUVUserTool& g = tools->GetAt(6);
    EXPECT_EQ(std::wstring(g.title), std::wstring(127, L't'));
    EXPECT_EQ(std::wstring(g.arguments), std::wstring(127, L'a'));
    EXPECT_EQ(std::wstring(g.command), std::wstring(259, L'c'));
    EXPECT_EQ(std::wstring(g.directory), std::wstring(259, L'd'));
}

// Tools without a menu item (no command yet) hold their ids too: two added in a row never share
// one, nor does a tool added after the list was emptied and refilled.
TEST_F(UserTools, FreshIdsSkipIdsThatRecordsHold)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->AddTool(Tool(0, L"first", L""));
    tools->AddTool(Tool(0, L"second", L""));
    tools->AddTool(Tool(0, L"web", L"http://w/"));
    std::set<uint32_t> ids;
    for (int i = 0; i < tools->GetCount(); ++i)
        ids.insert(tools->GetAt(i).id);
    EXPECT_EQ(ids, (std::set<uint32_t>{53000, 53001, 53002}));
    EXPECT_EQ(MenuTexts(tools->GetToolsMenu()), (std::vector<std::wstring>{L"web", L"-", L"Customize..."}))
        << "no item without a command";
    EXPECT_EQ(tools->NextFreeCommandId(), 53003u);
}

TEST_F(UserTools, CommitWritesTheRecordsAndAnEmptiedListDeletesThem)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->SetEnabled(true);
    tools->AddTool(Tool(0, L"A", L"http://a/", L"-x", L"C:\\"));
    tools->AddTool(Tool(0, L"B", L"http://b/"));
    ASSERT_TRUE(tools->CommitChanges(true));
    EXPECT_FALSE(tools->IsEnabled()) << "cleared when asked";
    const std::vector<CUVUserTool> stored = StoredTools();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, 53000u);
    EXPECT_STREQ(stored[0].title, L"A");
    EXPECT_STREQ(stored[0].arguments, L"-x");
    EXPECT_STREQ(stored[0].directory, L"C:\\");
    EXPECT_STREQ(stored[1].command, L"http://b/");
    tools->Clear();
    ASSERT_TRUE(tools->CommitChanges(false));
    EXPECT_TRUE(QueryRegistryBinary(SettingsKey(), L"Tools").empty());
}

// A toolkit frame's helper commits the list at its end, but only while the switch is on.
TEST_F(UserTools, AFramesEndCommitsTheListWhileTheSwitchIsOn)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->AddTool(Tool(0, L"A", L"http://a/"));
    CFrameWnd frame;
    {
        CUVFrameHelper helper(&frame);
    }
    EXPECT_TRUE(QueryRegistryBinary(SettingsKey(), L"Tools").empty()) << "switch off: nothing written";
    tools->SetEnabled(true);
    {
        CUVFrameHelper helper(&frame);
    }
    const std::vector<CUVUserTool> stored = StoredTools();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_STREQ(stored[0].title, L"A");
    EXPECT_TRUE(tools->IsEnabled()) << "the frame leaves the switch as it was";
}

TEST_F(UserTools, InsertedTwiceThePopupTakesTheMenusOwnToolsItemsOnce)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->AddTool(Tool(0, L"Site", L"http://site/"));
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 5010, L"&New");
    HMENU own = CreatePopupMenu();
    AppendMenuW(own, MF_STRING, 5040, L"&Options...");
    AppendMenuW(own, MF_STRING, 5041, L"&Macros");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, 5050, L"&About");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(own), L"T&ools");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");
    const std::vector<std::wstring> popup{L"&Options...", L"&Macros", L"-", L"Site", L"-", L"Customize..."};
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(tools->InsertToolsMenu(menu, 2)) << round;
        EXPECT_EQ(MenuTexts(menu), (std::vector<std::wstring>{L"&File", L"&Tools", L"&Help"})) << round;
        EXPECT_EQ(GetSubMenu(menu, 1), tools->GetToolsMenu()) << round;
        EXPECT_EQ(MenuTexts(tools->GetToolsMenu()), popup) << round;
    }
    EXPECT_EQ(GetMenuItemID(tools->GetToolsMenu(), 1), 5041u);
    EXPECT_FALSE(tools->InsertToolsMenu(nullptr, 0));
    // A menu without its own Tools item takes the popup at the place asked, or first when past the end.
    HMENU plain = CreateMenu();
    AppendMenuW(plain, MF_STRING, 5060, L"&Go");
    ASSERT_TRUE(tools->InsertToolsMenu(plain, 5));
    EXPECT_EQ(MenuTexts(plain), (std::vector<std::wstring>{L"&Tools", L"&Go"}));
    EXPECT_EQ(MenuTexts(tools->GetToolsMenu()), (std::vector<std::wstring>{L"Site", L"-", L"Customize..."}));
    RemoveMenu(plain, 0, MF_BYPOSITION);
    DestroyMenu(plain);
    RemoveMenu(menu, 1, MF_BYPOSITION);
    DestroyMenu(menu);
    DestroyMenu(own);
}

// A web address takes the icon the shell gives a real .htm file; the tool's icon is asked by the
// file type alone, so a user's "~tempfile.htm" in TEMP is left alone.
TEST_F(UserTools, AWebAddressGetsTheIconOfARealHtmlFileAndNoFileIsTouched)
{
    fixtures::TempDir folder(L"usertools");
    const std::wstring page = folder.File(L"page.htm");
    std::ofstream(page.c_str()) << "<html><body>page</body></html>\n";
    SHFILEINFOW info{};
    HIMAGELIST system = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(page.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_TRUE(system);
    HICON real = ImageList_GetIcon(system, info.iIcon, ILD_NORMAL);

    wchar_t temp[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
    const std::wstring users = std::wstring(temp) + L"\\~tempfile.htm";
    std::ofstream(users.c_str()) << "mine";

    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->AddTool(Tool(0, L"Web", L"http://example.test/"));
    tools->AddTool(Tool(0, L"Page", page.c_str()));
    HICON web = nullptr, document = nullptr;
    ASSERT_TRUE(tools->GetIconMap().Lookup(53000, &web, nullptr, nullptr));
    ASSERT_TRUE(tools->GetIconMap().Lookup(53001, &document, nullptr, nullptr));
    EXPECT_FALSE(IconBits(real).empty());
    EXPECT_EQ(IconBits(web), IconBits(real));
    EXPECT_EQ(IconBits(document), IconBits(real));
    DestroyIcon(real);

    std::ifstream left(users.c_str());
    std::string text;
    left >> text;
    EXPECT_EQ(text, "mine");
    left.close();
    DeleteFileW(users.c_str());
}

}  // namespace
