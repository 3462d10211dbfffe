// CUVUserToolsList: the user's tools, kept in the profile ("Tools" under "Settings"), shown in a
// Tools popup menu with an icon each, and handed to the frames that launch them by command id.
// The application's own "&Tools" menu, when a menu has one, is merged into the top of the popup.
// The Tools page edits the list. One instance, made on first use and gone at process exit.
//
// The popup reads: the application's own Tools items, a separator, the user tools (the last
// record first), a separator, "Customize...". A tool whose command is neither an existing file
// nor a web address gets no item. UI thread only.
#pragma once

#include "classlib/core/String.h"
#include "toolkit/bars/docking/BarMenu.h"
#include "toolkit/bars/frames/UserToolLaunch.h"
#include "toolkit/controls/customize/CommandIconMap.h"
#include "toolkit/controls/customize/UserTool.h"

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

class CUVUserToolsList {
public:
    static CUVUserToolsList* GetInstance();

    virtual ~CUVUserToolsList();
    CUVUserToolsList(const CUVUserToolsList&) = delete;
    CUVUserToolsList& operator=(const CUVUserToolsList&) = delete;

    // Drops the records and reads "Tools": false, with no records, when it is missing, empty or its
    // size is no whole number of records. Ids outside 53000-53250 or held twice get fresh ones.
    virtual bool Load();
    // Writes the records as "Tools".
    virtual bool Save() const;

    // A pending reset deletes "Tools", else a change is saved (and the switch cleared when asked);
    // then the popup is rebuilt, keeping the items of others. False when the profile refused.
    bool CommitChanges(bool clearSwitch);
    // Appends a copy; id 0 gets the next free id. The popup is rebuilt.
    void AddTool(const CUVUserTool& tool);
    // Removes the record at that address; false when it is none of the list's.
    bool RemoveTool(const CUVUserTool* tool);
    // No records; "Tools" goes at the next commit unless a tool is added before.
    void Clear();
    // The first id of 53000-53250 that neither a record nor an item of the popup holds; 0 when
    // all are taken.
    UINT NextFreeCommandId() const;
    // The titles from the last record to the first, each with its record's address as item data.
    void FillList(HWND listBox) const;
    // The title of the popup in a menu ("&Tools" unless set).
    CString GetMenuTitle() const;
    // The tool of a command on the popup, or null.
    const CUVUserTool* FindTool(UINT id) const;
    const CUVCommandIconMap& GetIconMap() const { return m_icons; }
    // Puts the popup into `menu` at `position` (the place of the menu's own Tools item when it has
    // one, whose items the popup then takes on top). False when `menu` is no menu.
    bool InsertToolsMenu(HMENU menu, int position);
    // Empties the popup (all of it, or only what this list put there) and fills it anew.
    void RebuildToolsMenu(bool deleteAll);

    HMENU GetToolsMenu() const { return m_hMenu; }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    const CUVUserTool& GetAt(int index) const { return *m_records[static_cast<size_t>(index)]; }
    void SetModified() { m_bModified = true; }
    bool IsModified() const { return m_bModified; }
    // The user-tools switch: on, the frames commit the list and the menu bar shows the popup.
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    void SetSaveAtExit(bool save) { m_bSaveAtExit = save; }
    void SetMenuTitle(const wchar_t* title) { m_strMenuTitle = title ? title : L""; }

    // Menus the Tools page's argument and directory edits drop (resource ids; 0: none, the
    // edits browse for a file and a folder).
    UINT m_nArgumentMenu = 0;
    UINT m_nDirectoryMenu = 0;

private:
    CUVUserToolsList();

    // CommitChanges without the popup's rebuild.
    bool StoreChanges(bool clearSwitch);
    // The small icon of the tool's command from the system image list, or null (no item).
    HICON ToolIcon(const CUVUserTool& tool);
    void AppendTool(CUVUserTool& tool);
    // Deletes this list's items (or all) from the popup, keeping the application's items.
    void EmptyToolsMenu(bool deleteAll);
    void InsertApplicationItems(HMENU applicationMenu);

    std::vector<std::unique_ptr<CUVUserTool>> m_records;
    bool m_bModified = false;
    bool m_bSaveAtExit = true;
    bool m_bEnabled = false;
    bool m_bResetPending = false;
    HMENU m_hMenu = nullptr;
    CString m_strMenuTitle;
    int m_nHtmlIcon = -1;
    HIMAGELIST m_hSystemImages = nullptr;
    CUVCommandIconMap m_icons;
    std::map<UINT, CUVUserTool*> m_byId;
    std::map<HMENU, HMENU> m_applicationMenus;  // menu -> its own Tools popup, taken out of it
};
