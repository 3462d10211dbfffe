// Shortcut texts where the user sees commands: behind the tab of menu items and at the end of
// toolbar tooltips. Menu item texts are read and written through the cool menu's record when a
// cool menu draws the item (its menu string is empty then).
#pragma once

#include "classlib/core/String.h"

#include <windows.h>

CString UVMenuItemText(HMENU menu, int position);
void UVSetMenuItemText(HMENU menu, int position, const CString& text);

// Each command item of `menu` shows its first shortcut behind a tab (none: no tab).
void UVShowShortcutsInMenu(HMENU menu);

// A tooltip text asked of a toolbar (TTN_NEEDTEXTW) gets the command's first shortcut in
// parentheses, while custom shortcuts are in use and the "show shortcut keys in ScreenTips" option is on.
void UVAddShortcutToTip(NMHDR* header);
