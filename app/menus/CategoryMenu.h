// The category items of a menu: after a separator one item per category (ids 2000 + index, at most
// 2000 of them), checked when every id of the list is in that category.
#pragma once

#include "app/resource.h"
#include "interfaces/ICategoryManager.h"
#include "interfaces/IItemIdList.h"

#include <windows.h>

inline constexpr int kMaxCategoryItems = ID_CATEGORY_LAST - ID_CATEGORY_FIRST + 1;

// Appends the items to `menu`; nothing without the category manager or a category.
void AppendCategoryItems(HMENU menu, ICategoryManager* categories, IItemIdList* ids);
// Removes the category items and the separator before them (the menu's own items before them
// stay: "New Category...", "&Delete Category"), then appends the items again.
void RebuildCategoryMenu(HMENU menu, ICategoryManager* categories, IItemIdList* ids);
