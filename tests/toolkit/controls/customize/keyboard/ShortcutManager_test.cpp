// The shortcut manager: shortcut texts, lookups that ignore FVIRTKEY and FNOINVERT, the stored
// "Accelerators" value read back by reg.exe, Reset All, a damaged value, the set-up a frame's
// helper gives it (and none when the switch is off, as in the program) and the command list.
#include "tests/toolkit/controls/customize/keyboard/KeyboardFrame.h"
#include "toolkit/controls/customize/keyboard/ShortcutMenuText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace keyboard_test;

// Every test here works on the one instance GetInstance returns, so state set on it stays for
// later tests unless it is cleared; the command-list test clears its exclusions and aliases at its
// end for that reason.
CUVShortcutManager& Manager()
{
    return *CUVShortcutManager::GetInstance();
}

// Builds a zeroed ACCEL from the given fields; the command defaults to 0 for entries that are only
// formatted.
ACCEL Entry(BYTE flags, WORD key, WORD command = 0)
{
    ACCEL entry{};
    entry.fVirt = flags;
    entry.key = key;
    entry.cmd = command;
    return entry;
}

std::vector<ACCEL> FrameTable(const CFrameWnd* frame)
{
    std::vector<ACCEL> entries;
    // A first CopyAcceleratorTableW call with no buffer returns the entry count; a frame with no
    // table gives an empty vector without calling it on a null handle.
    const int count = frame->m_hAccelTable ? CopyAcceleratorTableW(frame->m_hAccelTable, nullptr, 0) : 0;
    entries.resize(static_cast<size_t>(count));
    if (count)
        CopyAcceleratorTableW(frame->m_hAccelTable, entries.data(), count);
    return entries;
}

// The six bytes of a stored record, laid out by hand.
std::vector<BYTE> Record(BYTE flags, WORD key, WORD command)
{
    // Flags, a zero pad byte, then key and command low byte first; Record(0x0B, 'K', kStop) gives
    // 0x0B, 0, 'K', 0, LOBYTE(kStop), HIBYTE(kStop).
    return {flags, 0, LOBYTE(key), HIBYTE(key), LOBYTE(command), HIBYTE(command)};
}

std::vector<BYTE> Records(const std::vector<std::vector<BYTE>>& records)
{
    // Records are joined in the order given, so the expected bytes follow the table's order.
    std::vector<BYTE> bytes;
    for (const auto& record : records)
        bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

CString MenuText(HMENU menu, UINT id)
{
    // Depth-first search: returns the first item with the id, looking into each popup in turn; a
    // found item with empty text counts as not found.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuItemID(menu, i) == id)
            return UVMenuItemText(menu, i);
        if (HMENU sub = GetSubMenu(menu, i); sub && !MenuText(sub, id).IsEmpty())
            return MenuText(sub, id);
    }
    return CString();
}

TEST(ShortcutTexts, NameKeysAndCombinations)
{
    struct Case {
        ACCEL entry;
        const wchar_t* text;
    };
    // Modifiers come out as Ctrl, Alt, Shift whatever the flag order; a key with no name leaves
    // only the modifier prefix, and key 0 with Ctrl gives nothing at all.
    const Case cases[] = {
        {Entry(FVIRTKEY | FCONTROL | FSHIFT, 0x74), L"Ctrl+Shift+F5"},
        {Entry(FVIRTKEY | FALT, 0x41), L"Alt+A"},
        {Entry(FVIRTKEY | FCONTROL, 0), L""},
        {Entry(FVIRTKEY | FCONTROL | FALT, 0xE0), L"Ctrl+Alt+"},
        {Entry(FVIRTKEY | FSHIFT | FALT | FCONTROL, VK_NUMPAD7), L"Ctrl+Alt+Shift+Num 7"},
        {Entry(FVIRTKEY, VK_SCROLL), L"Scrl Lock"},
        {Entry(FVIRTKEY, 0xFE), L"Oem Clear"},
        {Entry(FVIRTKEY, VK_ADD), L"Num +"},
        {Entry(FVIRTKEY, '0'), L"0"},
        {Entry(FVIRTKEY, VK_F12), L"F12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUVShortcutManager::FormatShortcut(c.entry), CString(c.text)) << c.entry.key;
    EXPECT_TRUE(CUVShortcutManager::GetKeyName(0x07).IsEmpty());
    // The accelerator mnemonic and everything from the tab on are dropped.
    EXPECT_EQ(CUVShortcutManager::CleanMenuText(L"Play from &Beginning\tF5"), CString(L"Play from Beginning"));
}

class ShortcutStore : public KeyboardFrameTest {};

TEST_F(ShortcutStore, LookupsIgnoreVirtKeyAndNoInvert)
{
    // A fresh profile has no stored value, so Load fails and the table stays empty.
    EXPECT_FALSE(Manager().Load()) << "nothing stored in a fresh profile";
    EXPECT_TRUE(Manager().GetTable().empty());
    Manager().AddShortcut(kNew, FVIRTKEY | FNOINVERT | FCONTROL, 'N');
    Manager().AddShortcut(kNew, FVIRTKEY, VK_INSERT);
    Manager().AddShortcut(kStop, FVIRTKEY | FSHIFT, VK_F5);
    UINT command = 0;
    // FNOINVERT was stored with Ctrl+N but not asked for here, yet the lookup still matches; an
    // extra Shift does not.
    EXPECT_TRUE(Manager().FindShortcut(FVIRTKEY | FCONTROL, 'N', command));
    EXPECT_EQ(command, kNew);
    EXPECT_FALSE(Manager().FindShortcut(FVIRTKEY | FCONTROL | FSHIFT, 'N', command));
    // Both shortcuts of one command, joined by ", " in the order they were added.
    EXPECT_EQ(Manager().GetShortcutText(kNew), CString(L"Ctrl+N, Ins"));

    int index = 0;
    CString text;
    BYTE flags = 0;
    WORD key = 0;
    std::vector<CString> texts;
    // index is the caller's cursor; each successful call moves it past the shortcut it reports.
    while (Manager().NextShortcutOf(index, kNew, text, flags, key))
        texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<CString>{L"Ctrl+N", L"Ins"}));

    // Removal matches without FVIRTKEY; the second call fails because the entry is already gone.
    EXPECT_TRUE(Manager().RemoveShortcut(FCONTROL, 'N'));
    EXPECT_FALSE(Manager().RemoveShortcut(FCONTROL, 'N'));
    EXPECT_EQ(Manager().GetShortcutText(kNew), CString(L"Ins"));
}

TEST_F(ShortcutStore, CommitWritesTheWholeTableAsSixByteRecords)
{
    OpenFrame(TRUE);
    ASSERT_EQ(Manager().GetFrame(), frame);
    // The defaults are the three entries of the frame's own table, taken when the frame opens with
    // the switch on.
    const std::vector<ACCEL> defaults = Manager().GetDefaultTable();
    ASSERT_EQ(defaults.size(), 3U) << "the frame's own table";
    Manager().AddShortcut(kStop, FVIRTKEY | FNOINVERT | FCONTROL, 'K');
    ASSERT_TRUE(Manager().CommitChanges(FALSE));

    std::vector<std::vector<BYTE>> expected;
    for (const ACCEL& entry : defaults)
        expected.push_back(Record(entry.fVirt, entry.key, entry.cmd));
    // 0x0B is FVIRTKEY | FNOINVERT | FCONTROL, the flags given to AddShortcut.
    expected.push_back(Record(0x0B, 'K', kStop));
    // The defaults are written too, followed by the added entry, six bytes per record.
    EXPECT_EQ(QueryRegistryBinary(SettingsKey(), L"Accelerators"), Records(expected));
    EXPECT_EQ(defaults[0].key, 'N');
    EXPECT_EQ(defaults[0].cmd, kNew);
    EXPECT_EQ(defaults[2].key, VK_F5);
}

TEST_F(ShortcutStore, ResetAllThenCommitDeletesTheValueUnlessAShortcutFollows)
{
    OpenFrame(TRUE);
    Manager().AddShortcut(kStop, FVIRTKEY | FNOINVERT | FCONTROL, 'K');
    ASSERT_TRUE(Manager().CommitChanges(FALSE));
    ASSERT_FALSE(QueryRegistryBinary(SettingsKey(), L"Accelerators").empty());

    ASSERT_TRUE(Manager().ResetToDefault());
    EXPECT_EQ(FrameTable(frame).size(), 3U);
    EXPECT_EQ(Manager().GetTable().size(), 3U);
    ASSERT_TRUE(Manager().CommitChanges(FALSE));
    // After Reset All the table equals the defaults, and committing it removes the value rather
    // than writing the defaults.
    EXPECT_TRUE(QueryRegistryBinary(SettingsKey(), L"Accelerators").empty());

    ASSERT_TRUE(Manager().ResetToDefault());
    Manager().AddShortcut(kOpen, FVIRTKEY | FNOINVERT | FCONTROL, 'O');
    ASSERT_TRUE(Manager().CommitChanges(FALSE));
    // One shortcut added after a reset makes the table differ from the defaults, so all four
    // records are written: 4 × 6 = 24 bytes.
    EXPECT_EQ(QueryRegistryBinary(SettingsKey(), L"Accelerators").size(), 4U * 6U) << "the whole table";
}

TEST_F(ShortcutStore, ATableWithEveryShortcutRemovedLeavesTheFrameNone)
{
    OpenFrame(TRUE);
    ASSERT_TRUE(Manager().RemoveShortcut(FCONTROL, 'N'));
    // Ins and F5 are removed with flags 0 and still match their FVIRTKEY entries.
    ASSERT_TRUE(Manager().RemoveShortcut(0, VK_INSERT));
    ASSERT_TRUE(Manager().RemoveShortcut(0, VK_F5));
    // With no entries left the frame is given no accelerator table at all.
    ASSERT_TRUE(Manager().ApplyTable());
    EXPECT_EQ(frame->m_hAccelTable, nullptr) << "the removed shortcuts no longer run their commands";
    ASSERT_TRUE(Manager().ResetToDefault());
    EXPECT_EQ(FrameTable(frame).size(), 3U);
}

TEST_F(ShortcutStore, AStoredTableReplacesTheFramesOwnAtLoad)
{
    // Two records: Ctrl+K with FVIRTKEY | FNOINVERT for kStop, and F9 with FVIRTKEY | FNOINVERT
    // (0x03) for kNew.
    const std::vector<BYTE> stored = Records({Record(0x0B, 'K', kStop), Record(0x03, VK_F9, kNew)});
    WriteRaw(L"Settings", L"Accelerators", REG_BINARY, stored.data(), static_cast<DWORD>(stored.size()));
    OpenFrame(TRUE);
    const std::vector<ACCEL> table = FrameTable(frame);
    ASSERT_EQ(table.size(), 2U);
    EXPECT_EQ(table[0].key, 'K');
    EXPECT_EQ(table[0].cmd, kStop);
    EXPECT_EQ(table[1].key, VK_F9);
    // The stored table replaces the frame's live one, but the defaults are still the frame's own
    // three.
    EXPECT_EQ(Manager().GetDefaultTable().size(), 3U);
}

TEST_F(ShortcutStore, ADamagedValueLoadsNothingAndTheFramesTableStands)
{
    // Seven bytes, one whole record and a stray byte; Load takes none of it, not even the first
    // record.
    const BYTE damaged[7] = {0x0B, 0, 'K', 0, kStop, 0, 0};
    WriteRaw(L"Settings", L"Accelerators", REG_BINARY, damaged, sizeof(damaged));
    EXPECT_FALSE(Manager().Load());
    EXPECT_TRUE(Manager().GetTable().empty());

    OpenFrame(TRUE);
    const std::vector<ACCEL> table = FrameTable(frame);
    ASSERT_EQ(table.size(), 3U);
    EXPECT_EQ(table[0].key, 'N');
    EXPECT_EQ(Manager().GetTable().size(), 3U) << "the frame's shortcuts stay editable";
    CloseFrame();
    // Closing with no edits leaves the damaged bytes as they were.
    EXPECT_EQ(QueryRegistryBinary(SettingsKey(), L"Accelerators").size(), sizeof(damaged))
        << "nothing was changed, so nothing was written over it";
}

TEST_F(ShortcutStore, WithTheSwitchOffNothingIsReadOrWritten)
{
    const std::vector<BYTE> stored = Records({Record(0x0B, 'K', kStop)});
    WriteRaw(L"Settings", L"Accelerators", REG_BINARY, stored.data(), static_cast<DWORD>(stored.size()));
    OpenFrame(FALSE);
    EXPECT_EQ(Manager().GetFrame(), nullptr);
    EXPECT_EQ(FrameTable(frame).size(), 3U) << "the frame keeps its own table";
    // Opening the Play menu lets the frame add shortcut text to its items; with the switch off,
    // none is added.
    SendMessageW(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(frame->GetFrameMenu(), 1)), 1);
    EXPECT_EQ(MenuText(frame->GetFrameMenu(), kPlayFromBeginning), CString(L"Play from &Beginning"));
    CloseFrame();
    EXPECT_EQ(QueryRegistryBinary(SettingsKey(), L"Accelerators"), stored);

    // With the profile torn down there is no value, and a second open and close with the switch
    // off must not create one.
    TestProfile::TearDown();
    OpenFrame(FALSE);
    CloseFrame();
    EXPECT_TRUE(RegQuery(L"Settings").find("Accelerators") == std::string::npos);
}

TEST(ShortcutCommandList, PathsCommandsAliasesAndExclusions)
{
    CUVShortcutManager& manager = Manager();
    manager.m_excludedCommands = {kOpen};
    // Both aliases for kStop are kept and listed in insertion order, and they take the place of
    // the item's own menu name.
    manager.m_aliases.insert({kStop, UVCommandAlias{0, L"Stop Now"}});
    manager.m_aliases.insert({kStop, UVCommandAlias{0, L"Halt"}});
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kFrameMenu));
    ASSERT_TRUE(menu);
    manager.BuildCommandList(menu);

    std::vector<CString> paths;
    for (const UVMenuPath& path : manager.GetMenuPaths())
        paths.push_back(path.text);
    // Each popup gives a path; nested ones join their captions with " | ".
    EXPECT_EQ(paths, (std::vector<CString>{L"File", L"File | Recent", L"Play", L"Window"}));
    EXPECT_EQ(manager.GetMenuPaths()[1].submenu, GetSubMenu(GetSubMenu(menu, 0), 3));

    struct Expected {
        UINT id;
        const wchar_t* category;
        const wchar_t* name;
    };
    // Commands follow menu order, grouped under their top-level category; a nested item's name
    // carries its sub-path, and the excluded kOpen does not appear.
    const Expected expected[] = {
        {kNew, L"File", L"New"},           {5021, L"File", L"Recent | First Mix"},
        {57665, L"File", L"Exit"},         {kPlayFromBeginning, L"Play", L"Play from Beginning"},
        {kStop, L"Play", L"Stop Now"},     {kStop, L"Play", L"Halt"},
        {57648, L"Window", L"New Window"}, {57616, L"Window", L"1 Mix"},
    };
    const auto& commands = manager.GetCommands();
    ASSERT_EQ(commands.size(), std::size(expected));
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i].id, expected[i].id) << i;
        EXPECT_EQ(commands[i].category, CString(expected[i].category)) << i;
        EXPECT_EQ(commands[i].name, CString(expected[i].name)) << i;
    }
    CString name;
    EXPECT_TRUE(manager.GetCommandName(kPlayFromBeginning, name));
    EXPECT_EQ(name, CString(L"Play from Beginning"));
    EXPECT_FALSE(manager.GetCommandName(kOpen, name)) << "excluded";
    // Undone by hand so that later tests see a manager with no exclusions or aliases.
    manager.m_excludedCommands.clear();
    manager.m_aliases.clear();
    DestroyMenu(menu);
}

}  // namespace
