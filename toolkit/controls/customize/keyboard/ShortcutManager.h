// CUVShortcutManager: the main frame's keyboard shortcuts as an editable table of ACCEL entries.
// It keeps the working table and the frame's own (default) table, stores the user's table as the
// binary value "Accelerators" under "Settings" (count x 6-byte ACCEL, in table order), gives the
// frame an accelerator table built from it, names key combinations ("Ctrl+Shift+F5") and lists the
// frame's menu commands and menu paths for the Keyboard page. One per process, user-interface
// thread only.
//
// Nothing uses custom shortcuts until the shortcuts switch is turned on (the program leaves it
// off: then nothing is read or written). The toolkit frame's helper sets the manager up for its
// frame and commits at its end (FrameHelper.h).
#pragma once

#include "classlib/core/String.h"

#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

class CFrameWnd;

// The stored form is the platform's ACCEL record, 6 bytes: flags, a padding byte, key, command.
static_assert(sizeof(ACCEL) == 6, "\"Accelerators\" holds 6-byte ACCEL records");

// The modifier bits a shortcut is told apart by (FVIRTKEY and FNOINVERT are not compared).
inline constexpr BYTE kUVShortcutModifiers = FSHIFT | FCONTROL | FALT;

// A menu path ("Edit | Go To") and the submenu it names.
struct UVMenuPath {
    HMENU submenu = nullptr;
    CString text;
};

// A command as the Keyboard page lists it: its category (the top-level menu's text) and name.
struct UVShortcutCommand {
    UINT id = 0;
    CString category;
    CString name;
};

// One of several names a command is listed under (the several-names map).
struct UVCommandAlias {
    WORD key = 0;
    CString name;
};

class CUVShortcutManager {
public:
    static CUVShortcutManager* GetInstance();
    ~CUVShortcutManager();
    CUVShortcutManager(const CUVShortcutManager&) = delete;
    CUVShortcutManager& operator=(const CUVShortcutManager&) = delete;

    // Takes `frame` and a copy of its accelerator table as the default; the stored table, when
    // one loads, else the default becomes the working table, which the frame then gets.
    void SetUpForFrame(CFrameWnd* frame);
    // The frame goes: the table the manager made for it is destroyed and the frame forgotten.
    void ReleaseFrame(CFrameWnd* frame);
    CFrameWnd* GetFrame() const { return m_pFrame; }

    // Drops the working table and reads "Accelerators": FALSE, with an empty table, when it is
    // missing or its size is not a whole number of records.
    BOOL Load();
    BOOL Save(const ACCEL* table, int count);
    // Deletes the stored value when a reset is pending, else saves the working table when it was
    // modified (and with `clearSwitch` turns the shortcuts switch off); FALSE when that fails.
    BOOL CommitChanges(BOOL clearSwitch);
    // The frame's accelerator table becomes one built from the working table (none when the table
    // is empty); FALSE, with the frame's table untouched, when it cannot be built.
    BOOL ApplyTable();
    // The frame and the working table go back to the default table; the stored value is deleted
    // at the next commit unless a shortcut is added or removed first.
    BOOL ResetToDefault();
    BOOL AddShortcut(UINT command, BYTE flags, WORD key);
    // The first entry with the same modifier bits (kUVShortcutModifiers) and key.
    BOOL FindShortcut(BYTE flags, WORD key, UINT& command) const;
    BOOL RemoveShortcut(BYTE flags, WORD key);
    // TRUE for a key press (not of Shift, Ctrl or Alt alone) that, with the modifiers now down,
    // is one of the working table's shortcuts.
    BOOL TranslateKeyDown(const MSG* msg) const;

    // "Ctrl+K": the names of the modifiers present (Ctrl, Alt, Shift) each followed by "+", then
    // the key's name; empty for key 0.
    static CString GetKeyName(WORD key);
    static CString FormatShortcut(const ACCEL& entry);
    // Every shortcut of `command`, in table order, joined with ", ".
    CString GetShortcutText(UINT command) const;
    // The first entry of `command` at or after `index`; `index` moves past it.
    BOOL NextShortcutOf(int& index, UINT command, CString& text, BYTE& flags, WORD& key) const;

    // The menu paths and the commands of `menu` (null: the frame's menu).
    void BuildCommandList(HMENU menu);
    // Every menu path, its submenu as item data.
    void FillCategoryCombo(HWND combo) const;
    BOOL GetCommandName(UINT command, CString& name) const;
    // Without "&" and cut at the first tab.
    static CString CleanMenuText(const CString& text);
    // The menu `frame` shows: its window menu, else its menu bar's.
    static HMENU MenuOf(CFrameWnd* frame);

    BOOL IsShortcutsOn() const { return m_bShortcutsOn; }
    void SetShortcutsOn(BOOL on) { m_bShortcutsOn = on; }
    BOOL IsModified() const { return m_bModified; }
    BOOL IsResetPending() const { return m_bResetPending; }
    void SetSaveAtExit(BOOL save) { m_bSaveAtExit = save; }
    const std::vector<ACCEL>& GetTable() const { return m_table; }
    const std::vector<ACCEL>& GetDefaultTable() const { return m_default; }
    const std::vector<UVMenuPath>& GetMenuPaths() const { return m_menuPaths; }
    const std::vector<UVShortcutCommand>& GetCommands() const { return m_commands; }
    const std::vector<std::pair<UINT, CString>>& GetCommandNames() const { return m_commandNames; }

    // Commands never listed, and commands listed under names of their own instead of their menu
    // text. Nothing in the toolkit fills them.
    std::set<UINT> m_excludedCommands;
    std::multimap<UINT, UVCommandAlias> m_aliases;

private:
    CUVShortcutManager() = default;

    void GiveFrameTable(HACCEL table);
    void AddMenuPaths(HMENU menu, const CString& parentPath);
    void AddCommands(HMENU menu, const CString& category, const CString& prefix);

    CFrameWnd* m_pFrame = nullptr;
    HACCEL m_hMadeTable = nullptr;  // the table the manager gave the frame
    std::vector<ACCEL> m_table;
    std::vector<ACCEL> m_default;
    BOOL m_bModified = FALSE;
    BOOL m_bResetPending = FALSE;
    BOOL m_bShortcutsOn = FALSE;
    BOOL m_bSaveAtExit = TRUE;
    std::vector<UVMenuPath> m_menuPaths;
    std::vector<UVShortcutCommand> m_commands;
    std::vector<std::pair<UINT, CString>> m_commandNames;
    std::map<UINT, CString> m_nameOf;
};
