/*
 * Menu item texts are read and written through the cool menu's record when an item is owner-drawn
 * and its item data finds one, and as the plain menu string otherwise. The shortcut shown in a
 * menu item or a tooltip is the first entry of the manager's GetShortcutText for that command.
 */
#include "toolkit/controls/customize/keyboard/ShortcutMenuText.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/MenuItemRecord.h"
#include "toolkit/controls/customize/keyboard/ShortcutManager.h"

#include <commctrl.h>

#include <iterator>

namespace {

// Null when the item can't be read, isn't owner-drawn, or its item data finds no record.
CUVMenuItemRecord* RecordOf(HMENU menu, int position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) || !(info.fType & MFT_OWNERDRAW))
        return nullptr;
    return FindUVMenuItemRecord(info.dwItemData);
}

// The first of the command's shortcuts.
CString FirstShortcut(UINT command)
{
    const CString all = CUVShortcutManager::GetInstance()->GetShortcutText(command);
    const int comma = all.Find(L',');
    // "Ctrl+K, Alt+F3" gives "Ctrl+K"; an empty text stays empty.
    return comma < 0 ? all : all.Left(comma);
}

}  // namespace

CString UVMenuItemText(HMENU menu, int position)
{
    if (const CUVMenuItemRecord* record = RecordOf(menu, position))
        return record->text;
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    // The first call passes no buffer and only learns the length in cch; a length of zero means
    // the item has no text.
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) || info.cch == 0)
        return CString();
    CString text;
    // cch does not count the terminating null, so one more character is made room for.
    info.cch += 1;
    info.dwTypeData = text.GetBufferSetLength(static_cast<int>(info.cch));
    const BOOL read = GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    if (!read)
        return CString();
    // With no length given, the string ends at the first null that was written.
    text.ReleaseBuffer();
    return text;
}

void UVSetMenuItemText(HMENU menu, int position, const CString& text)
{
    if (CUVMenuItemRecord* record = RecordOf(menu, position)) {
        record->text = text;
        return;
    }
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(text.GetString());
    SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
}

void UVShowShortcutsInMenu(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        // Separators, items that open submenus and items with id 0 are left as they are.
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR) ||
            info.hSubMenu || info.wID == 0)
            continue;
        const CString text = UVMenuItemText(menu, i);
        const int tab = text.Find(L'\t');
        // Any old shortcut after the tab is dropped first, so a repeated call replaces it. For
        // example, "Open\tCtrl+O" whose first shortcut is now Ctrl+Shift+O becomes
        // "Open\tCtrl+Shift+O", and it becomes "Open" when the command has none.
        CString shown = tab < 0 ? text : text.Left(tab);
        const CString shortcut = FirstShortcut(info.wID);
        if (!shortcut.IsEmpty())
            shown += L"\t" + shortcut;
        // The item is written only when its text changes.
        if (!(shown == text))
            UVSetMenuItemText(menu, i, shown);
    }
}

void UVAddShortcutToTip(NMHDR* header)
{
    if (header->code != TTN_NEEDTEXTW || uvAfxData.m_bShortcutsInToolTips != 1 ||
        !CUVShortcutManager::GetInstance()->IsShortcutsOn())
        return;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    // With TTF_IDISHWND, idFrom holds a window handle rather than a command id, so no shortcut is
    // looked up.
    if (info->uFlags & TTF_IDISHWND)
        return;
    const CString shortcut = FirstShortcut(static_cast<UINT>(header->idFrom));
    if (shortcut.IsEmpty())
        return;
    CString tip;
    // lpszText may be a string, the callback marker or a resource id. Only a real string pointer
    // is read; otherwise the text already in szText is used.
    if (info->lpszText && info->lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info->lpszText))
        tip = info->lpszText;
    else
        tip = info->szText;
    if (tip.IsEmpty())
        return;
    tip += L" (" + shortcut + L")";
    // lstrcpynW cuts the text to fit szText and keeps its null. lpszText is then pointed at szText
    // so the tooltip shows the joined text.
    lstrcpynW(info->szText, tip, static_cast<int>(std::size(info->szText)));
    info->lpszText = info->szText;
}
