// The frame's menu as command categories: names and commands as the Commands page lists them,
// fingerprints equal to Python's zlib.crc32 of the top text, 4 zero bytes, the item text and 4
// zero bytes (UTF-16LE), equal items under two top-level items told apart, a renamed top-level item
// changing its items' fingerprints, and the find-popup delegate living with the menu bar.
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/toolkit/controls/customize/UserToolbarFrame.h"
#include "tests/support/ToolSkip.h"
#include "toolkit/bars/menubar/MenuCategories.h"
#include "toolkit/bars/menus/CoolMenu.h"
#include "toolkit/controls/customize/CommandCategory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace menucategoriestest {
namespace {

// Every helper reaches the customize session through this one instance, so state it keeps, such as
// the find-popup delegate or the handlers on its lists, carries over from one test to the next in
// the process.
CUVCustomizeSession& Session()
{
    return *CUVCustomizeSession::GetInstance();
}

// Calls every handler registered on the buildCategories list, giving each the address of the fresh
// array as its LPARAM, so each handler appends its own categories. With no handler registered, as
// after the frame is destroyed at the end of the last test, the array comes back empty.
UVCommandCategoryArray BuildCategories()
{
    UVCommandCategoryArray categories;
    Session().GetList(CUVCustomizeSession::buildCategories).CallAllWithArg(reinterpret_cast<LPARAM>(&categories));
    return categories;
}

// Returns a pointer into a category held by `categories`, so the result must not be used once that
// array is gone. Returns null when no item of that category has exactly that text.
const CUVCommandDescriptor* Find(const UVCommandCategoryArray& categories, int category, const wchar_t* text)
{
    for (const auto& c : categories) {
        // The id check sits in the loop condition, so a category with another id is skipped
        // without looking at any of its items.
        for (int i = 0; c->GetId() == category && i < c->GetCount(); ++i) {
            if (c->GetAt(i).text == text)
                return &c->GetAt(i);
        }
    }
    return nullptr;
}

// The fingerprint of `item` under `top` as zlib computes it, from a file of those bytes.
std::vector<uint32_t> ZlibFingerprints(const std::vector<std::pair<std::wstring, std::wstring>>& items)
{
    // Each pair is written to a file of its own as the UTF-16LE top-level text, 4 zero bytes, the
    // item text and 4 more zero bytes, and Python's zlib.crc32 of each file gives the expected
    // fingerprint.
    fixtures::TempDir dir(L"fingerprints");
    // The script reads every file named after its first argument and writes their CRCs as decimal
    // numbers, separated by spaces, to the file named by that first argument.
    std::vector<std::string> arguments{
        "-c", "import sys, zlib; open(sys.argv[1], 'w').write(' '.join(str(zlib.crc32(open(p, 'rb').read())) "
              "for p in sys.argv[2:]))"};
    const std::wstring answer = dir.File(L"crc.txt");
    // The answer file goes first, so the script sees it as sys.argv[1] and sees the item files
    // from sys.argv[2] on.
    arguments.push_back(fixtures::UnixPath(answer));
    for (size_t i = 0; i < items.size(); ++i) {
        const std::wstring path = dir.File(L"item" + std::to_wstring(i) + L".bin");
        std::ofstream out(std::filesystem::path(path), std::ios::binary);
        const char zeros[4] = {};
        for (const std::wstring* text : {&items[i].first, &items[i].second}) {
            for (wchar_t ch : *text) {
                // Low byte first, then high byte, one UTF-16 unit at a time; for example 'F'
                // (0x46) becomes 0x46, 0x00.
                const char bytes[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
                out.write(bytes, 2);
            }
            out.write(zeros, 4);
        }
        out.close();
        arguments.push_back(fixtures::UnixPath(path));
    }
    // A failed run gives an empty vector, so the callers' size assertions stop the test instead of
    // comparing against numbers that were never written.
    if (fixtures::RunUnixTool("python3", arguments) != 0)
        return {};
    std::ifstream in{std::filesystem::path(answer)};
    std::vector<uint32_t> crcs;
    // Reads as many numbers as the file holds, in the order the files were passed, which is the
    // order of `items`.
    for (uint32_t crc = 0; in >> crc;)
        crcs.push_back(crc);
    return crcs;
}

TEST(UVMenuCategories, EveryTopLevelItemIsACategoryOfItsItems)
{
    UserBarsFrame t;
    const UVCommandCategoryArray categories = BuildCategories();
    // One category per top-level menu item, in menu order, with ids counted up from 1000.
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->GetId(), 1000);
    EXPECT_TRUE(categories[0]->GetName() == L"File");
    EXPECT_EQ(categories[1]->GetId(), 1001);
    EXPECT_TRUE(categories[1]->GetName() == L"Edit");
    // The Edit popup holds a separator, but the separator does not become an item of the category.
    EXPECT_EQ(categories[1]->GetCount(), 2) << "the separator is no command";

    // A popup item carries no command (0 here) but has a record; a plain command item has a
    // command and no record.
    struct Row {
        int category;
        const wchar_t* text;
        UINT command;
        bool popup;
    } rows[] = {
        {1000, L"Open", 57601, false},  // "&" and the tab part gone
        {1000, L"Recent", 0, true},
        {1001, L"Open", 5201, false},
        {1001, L"Effects", 0, true},
    };
    for (const Row& row : rows) {
        const CUVCommandDescriptor* item = Find(categories, row.category, row.text);
        ASSERT_NE(item, nullptr) << row.text;
        EXPECT_EQ(item->command, row.command) << row.text;
        // Only popup items have a record.
        EXPECT_EQ(item->record.has_value(), row.popup) << row.text;
        if (row.popup) {
            EXPECT_TRUE(item->popupText == row.text);
            EXPECT_EQ(item->record->flags, CUVToolBarButtonInfo::isDropDown | CUVToolBarButtonInfo::popupByFingerprint);
            EXPECT_NE(item->record->handler, 0u) << "the bar gives the popup's button an id of its own";
        }
    }
}

// A popup the cool menus have drawn holds its texts in their records: its category lists the
// same commands, with the same fingerprints, as before it was first opened.
TEST(UVMenuCategories, APopupOpenedOnceStillListsItsCommands)
{
    UserBarsFrame t;
    HMENU menu = t.frame->GetMenuBar().GetMenu();
    const UVCommandCategoryArray before = BuildCategories();
    ASSERT_EQ(before.size(), 2u);
    CUVCoolMenu coolMenu;
    // Converts the Edit popup (position 1) as the cool menus do when it is drawn. Categories built
    // afterwards must match the ones built before.
    coolMenu.ConvertMenu(GetSubMenu(menu, 1), TRUE);
    const UVCommandCategoryArray after = BuildCategories();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1]->GetCount(), before[1]->GetCount()) << "the opened popup lost its commands";
    const CUVCommandDescriptor* open = Find(after, 1001, L"Open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->command, 5201u);
    const CUVCommandDescriptor* effects = Find(after, 1001, L"Effects");
    ASSERT_NE(effects, nullptr);
    ASSERT_TRUE(effects->record.has_value());
    // Converting the popup leaves the Effects fingerprint unchanged, so a popup button saved
    // before the popup was first opened still finds it.
    EXPECT_EQ(effects->record->fingerprint, Find(before, 1001, L"Effects")->record->fingerprint);
    // Effects is at position 2 of the Edit popup, because the separator takes a position in the
    // menu even though the category does not list it.
    EXPECT_EQ(UVFindPopupByFingerprint(menu, effects->record->fingerprint), GetSubMenu(GetSubMenu(menu, 1), 2));
}

TEST(UVMenuCategories, FingerprintsAreZlibsCrc32OfTheTopAndItemTexts)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "no Python to compare with";
    UserBarsFrame t;
    HMENU menu = t.frame->GetMenuBar().GetMenu();
    // These are the raw menu strings, with "&" and the tab part, unlike the category texts checked
    // above. The fingerprint hashes the texts as the menu holds them.
    const std::vector<uint32_t> zlib = ZlibFingerprints(
        {{L"&File", L"&Recent"}, {L"&Edit", L"&Effects"}, {L"&File", L"&Open\tCtrl+O"}, {L"&Edit", L"&Open\tCtrl+O"}});
    ASSERT_EQ(zlib.size(), 4u);
    const UVCommandCategoryArray categories = BuildCategories();
    EXPECT_EQ(Find(categories, 1000, L"Recent")->record->fingerprint, zlib[0]);
    EXPECT_EQ(Find(categories, 1001, L"Effects")->record->fingerprint, zlib[1]);
    // Both items read "&Open\tCtrl+O", so only the top-level text included in the hash tells them
    // apart.
    EXPECT_NE(zlib[2], zlib[3]) << "the same item text under two top-level items";
    // Recent is at position 1 of the File popup.
    EXPECT_EQ(UVFindPopupByFingerprint(menu, zlib[0]), GetSubMenu(GetSubMenu(menu, 0), 1));
    EXPECT_EQ(UVFindPopupByFingerprint(menu, zlib[1]), GetSubMenu(GetSubMenu(menu, 1), 2));
    EXPECT_EQ(UVFindPopupByFingerprint(menu, zlib[2]), nullptr) << "a command item opens no popup";

    // Renaming the top-level item changes the fingerprints of all its items.
    ModifyMenuW(menu, 1, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(GetSubMenu(menu, 1)),
                L"E&dit");
    // The expected fingerprint is computed again from the new top-level text "E&dit".
    const std::vector<uint32_t> renamed = ZlibFingerprints({{L"E&dit", L"&Effects"}});
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_NE(renamed[0], zlib[1]);
    // Item 1 of the Edit category is Effects, because the separator is not listed.
    EXPECT_EQ(BuildCategories()[1]->GetAt(1).record->fingerprint, renamed[0]);
    // After the rename, no popup answers the old fingerprint any more.
    EXPECT_EQ(UVFindPopupByFingerprint(menu, zlib[1]), nullptr);
    EXPECT_EQ(UVFindPopupByFingerprint(menu, renamed[0]), GetSubMenu(GetSubMenu(menu, 1), 2));
}

TEST(UVMenuCategories, TheFindPopupDelegateAndTheBuilderLiveWithTheMenuBar)
{
    DWORD fingerprint = 0;
    {
        UserBarsFrame t;
        // The delegate's object is the frame's menu bar itself.
        ASSERT_EQ(Session().m_findPopup.object, &t.frame->GetMenuBar());
        fingerprint = Find(BuildCategories(), 1001, L"Effects")->record->fingerprint;
        const UVFindPopupDelegate& find = Session().m_findPopup;
        HMENU menu = t.frame->GetMenuBar().GetMenu();
        EXPECT_EQ(find.function(find.object, fingerprint), GetSubMenu(GetSubMenu(menu, 1), 2));
        // A null menu finds no popup for any fingerprint.
        EXPECT_EQ(UVFindPopupByFingerprint(nullptr, fingerprint), nullptr);
    }
    // When the menu bar is destroyed along with the frame, the session's delegate is reset, so
    // nothing calls into the destroyed bar.
    EXPECT_EQ(Session().m_findPopup.function, nullptr) << "cleared when the frame's menu bar went";
    EXPECT_EQ(Session().m_findPopup.object, nullptr);
    EXPECT_TRUE(BuildCategories().empty());
}

}  // namespace
}  // namespace menucategoriestest
