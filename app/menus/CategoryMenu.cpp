/*
 * Builds a menu's category items from the category manager's names, and rebuilds them by first
 * trimming the trailing category items and their separator, then appending fresh ones.
 */
#include "app/menus/CategoryMenu.h"

#include "app/document/BstrResult.h"

void AppendCategoryItems(HMENU menu, ICategoryManager* categories, IItemIdList* ids)
{
    if (!menu || !categories)
        return;
    for (int index = 0; index < kMaxCategoryItems; ++index) {
        BstrResult name;
        // Indexes are asked in order and the loop ends at the first one whose name query is not
        // exactly S_OK, so categories are taken to be numbered without gaps. The separator is
        // added only once a first name exists.
        if (categories->GetCategoryName(static_cast<WORD>(index), name.put()) != S_OK)
            return;
        if (index == 0)
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        // With no id list nothing is checked; any answer but S_OK, failures included, leaves the
        // item unchecked.
        const BOOL member = ids && categories->AreItemsInCategory(ids, name.get()) == S_OK;
        ::AppendMenuW(menu, MF_STRING | (member ? MF_CHECKED : MF_UNCHECKED), ID_CATEGORY_FIRST + index, name.text());
    }
}

void RebuildCategoryMenu(HMENU menu, ICategoryManager* categories, IItemIdList* ids)
{
    if (!menu)
        return;
    // From the end: the category items and the separator before them go, the menu's own stay.
    for (int last = ::GetMenuItemCount(menu) - 1; last > 0; --last) {
        const UINT id = ::GetMenuItemID(menu, last);
        const bool separator = (::GetMenuState(menu, static_cast<UINT>(last), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        // Stops at the first item from the end that is neither a separator nor a category id. For
        // [New, Delete, separator, cat 0, cat 1], positions 4, 3 and 2 go and Delete stays.
        // Position 0 is never looked at, because the loop ends above it.
        if (!separator && (id < ID_CATEGORY_FIRST || id > ID_CATEGORY_LAST))
            break;
        ::DeleteMenu(menu, static_cast<UINT>(last), MF_BYPOSITION);
    }
    AppendCategoryItems(menu, categories, ids);
}
