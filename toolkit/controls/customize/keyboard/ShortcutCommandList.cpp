// The commands and menu paths of the frame's menu, as the Keyboard page lists them.
#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/frames/FrameHelper.h"
#include "toolkit/controls/customize/keyboard/ShortcutManager.h"
#include "toolkit/controls/customize/keyboard/ShortcutMenuText.h"

namespace {

// Joins path segments, as in "File | Recent".
constexpr wchar_t kPathJoint[] = L" | ";

struct MenuItem {
    UINT id = 0;
    HMENU submenu = nullptr;
    bool separator = false;

    bool IsCommand() const { return !separator && id != 0 && !submenu; }
};

// A failed query is reported as a separator, so every caller skips that position.
MenuItem ReadItem(HMENU menu, int position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    MenuItem item;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) {
        item.separator = true;
        return item;
    }
    item.id = info.wID;
    item.submenu = info.hSubMenu;
    item.separator = (info.fType & MFT_SEPARATOR) != 0;
    return item;
}

// Looks at direct items only, so a submenu that merely holds submenus returns false.
bool HoldsCommand(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (ReadItem(menu, i).IsCommand())
            return true;
    return false;
}

CString Joined(const CString& first, const CString& second)
{
    // An empty first part returns the second alone, so top-level paths carry no leading joint.
    return first.IsEmpty() ? second : first + kPathJoint + second;
}

}  // namespace

// A top-level frame's own menu comes first. A child frame, or one without a menu, uses the toolkit
// menu bar's menu. The result is null when neither exists.
HMENU CUVShortcutManager::MenuOf(CFrameWnd* frame)
{
    if (!frame || !frame->GetSafeHwnd())
        return nullptr;
    if (!(frame->GetStyle() & WS_CHILD))
        if (HMENU own = ::GetMenu(frame->m_hWnd))
            return own;
    const CUVMenuBar* bar = UVFindMenuBar(frame);
    return bar && bar->GetSafeHwnd() ? bar->GetMenu() : nullptr;
}

// All four collections are cleared first, so repeated calls do not accumulate. Only top-level
// items with a submenu become categories; top-level commands outside a submenu are not gathered.
// When an id occurs twice, m_nameOf keeps the later name.
void CUVShortcutManager::BuildCommandList(HMENU menu)
{
    m_commandNames.clear();
    m_nameOf.clear();
    m_menuPaths.clear();
    m_commands.clear();
    if (!menu)
        menu = MenuOf(m_pFrame);
    if (!menu)
        return;
    AddMenuPaths(menu, CString());
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const MenuItem item = ReadItem(menu, i);
        if (!item.submenu)
            continue;
        const CString category = CleanMenuText(UVMenuItemText(menu, i));
        const size_t first = m_commands.size();
        AddCommands(item.submenu, category, CString());
        for (size_t c = first; c < m_commands.size(); ++c) {
            const UVShortcutCommand& command = m_commands[c];
            if (command.category.CompareNoCase(category) != 0)
                continue;
            m_commandNames.emplace_back(command.id, command.name);
            m_nameOf[command.id] = command.name;
        }
    }
}

// Walks depth first and adds a path before its children. A submenu is listed only if it directly
// holds a command, but its children are always searched. For example, File holding Open and a
// Recent submenu of commands gives "File" and then "File | Recent".
void CUVShortcutManager::AddMenuPaths(HMENU menu, const CString& parentPath)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const MenuItem item = ReadItem(menu, i);
        if (!item.submenu)
            continue;
        const CString path = Joined(parentPath, CleanMenuText(UVMenuItemText(menu, i)));
        if (HoldsCommand(item.submenu))
            m_menuPaths.push_back({item.submenu, path});
        AddMenuPaths(item.submenu, path);
    }
}

// Nested names are joined with their prefix, as in "Recent | Clear", while the category stays the
// top-level text. When m_aliases has entries for an id, one command per alias is added under the
// alias name instead of the menu text.
void CUVShortcutManager::AddCommands(HMENU menu, const CString& category, const CString& prefix)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const MenuItem item = ReadItem(menu, i);
        if (item.separator)
            continue;
        const CString name = Joined(prefix, CleanMenuText(UVMenuItemText(menu, i)));
        if (item.submenu) {
            AddCommands(item.submenu, category, name);
            continue;
        }
        if (item.id == 0 || m_excludedCommands.count(item.id))
            continue;
        const auto [first, last] = m_aliases.equal_range(item.id);
        if (first == last) {
            m_commands.push_back({item.id, category, name});
            continue;
        }
        for (auto alias = first; alias != last; ++alias)
            m_commands.push_back({item.id, category, alias->second.name});
    }
}

void CUVShortcutManager::FillCategoryCombo(HWND combo) const
{
    for (const UVMenuPath& path : m_menuPaths) {
        // The index CB_ADDSTRING returns is used, so the submenu lands on the right item even in a
        // sorted combo.
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.text.GetString()));
        if (index >= 0)
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(path.submenu));
    }
}

// FALSE for an id that the last BuildCommandList did not record.
BOOL CUVShortcutManager::GetCommandName(UINT command, CString& name) const
{
    const auto found = m_nameOf.find(command);
    if (found == m_nameOf.end())
        return FALSE;
    name = found->second;
    return TRUE;
}
