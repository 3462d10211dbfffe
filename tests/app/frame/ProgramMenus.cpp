/*
 * Collects every command item of every menu resource in a module whose name is an integer, plus
 * the main frame's accelerator table. ProgramMenuItems enumerates the menu resources, AddMenu
 * loads each one and passes it to WalkMenu, and WalkMenu recurses into popups, so only leaf items
 * are pushed. Each item is tagged with the id of the resource it came from. All three functions
 * share the result vector through the enumeration's context pointer.
 */
#include "tests/app/frame/ProgramMenus.h"

#include "app/resource.h"

namespace {

void WalkMenu(HMENU menu, UINT resource, std::vector<ProgramMenuItem>& items)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // A popup entry is not recorded itself; only the items inside it are, each with the top
        // resource's id.
        if (HMENU sub = GetSubMenu(menu, i)) {
            WalkMenu(sub, resource, items);
            continue;
        }
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR))
            continue;
        wchar_t text[256] = L"";
        // The buffer holds 255 characters, so a longer item's text comes back cut short.
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        items.push_back({resource, info.wID, text});
    }
}

BOOL CALLBACK AddMenu(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR context)
{
    // A menu with a string name is skipped, because the id is taken from the name pointer, which
    // is only a number for integer names.
    if (!IS_INTRESOURCE(name))
        return TRUE;
    auto& items = *reinterpret_cast<std::vector<ProgramMenuItem>*>(context);
    if (HMENU menu = LoadMenuW(module, name)) {
        WalkMenu(menu, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)), items);
        DestroyMenu(menu);
    }
    return TRUE;
}

}  // namespace

std::vector<ProgramMenuItem> ProgramMenuItems(HMODULE module)
{
    std::vector<ProgramMenuItem> items;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(4), AddMenu, reinterpret_cast<LONG_PTR>(&items));  // RT_MENU
    return items;
}

std::vector<ACCEL> FrameKeys(HMODULE module)
{
    HACCEL table = LoadAcceleratorsW(module, MAKEINTRESOURCEW(IDR_MAINFRAME));
    if (!table)
        return {};
    // The first call, with no buffer, returns the entry count; the second call copies into a
    // vector of that size.
    std::vector<ACCEL> keys(static_cast<size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
    DestroyAcceleratorTable(table);
    return keys;
}
