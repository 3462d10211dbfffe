// The frame's menu as the Customize dialog sees it: a command category per top-level item (id
// 1000 + its position, its text without the first "&") with a descriptor per item of its popup,
// and a fingerprint per item by which a popup put on a toolbar is found again in a later run.
// The fingerprint is the CRC-32 of the top-level text (UTF-16LE, "&" and all), 4 zero bytes, the
// item's text as read (tab part included) and 4 zero bytes: it changes when either text changes,
// and equal items under different top-level items differ.
//
// The menu bar registers as the session's category builder and as its find-popup delegate while
// its window exists (the frame's menu is the one it shows).
#pragma once

#include "toolkit/controls/customize/CommandCategory.h"

#include <windows.h>

class CUVMenuBar;

// Appends the categories of `menu`; nothing for a null or invalid menu.
void UVBuildMenuCategories(HMENU menu, UVCommandCategoryArray& categories);
// The popup of the first item of `menu` whose fingerprint is `fingerprint` and that has one.
HMENU UVFindPopupByFingerprint(HMENU menu, DWORD fingerprint);

// Called by the menu bar as its window is made and as it goes.
void UVRegisterMenuCategories(CUVMenuBar* bar);
void UVUnregisterMenuCategories(CUVMenuBar* bar);
