#include "app/menus/CategoryMenu.h"

#include "app/document/BstrResult.h"

void AppendCategoryItems(HMENU menu, ICategoryManager* categories, IItemIdList* ids)
{
    if (!menu || !categories)
        return;
    for (int index = 0; index < kMaxCategoryItems; ++index) {
        BstrResult name;
        if (categories->GetCategoryName(static_cast<WORD>(index), name.put()) != S_OK)
            return;
        if (index == 0)
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        const BOOL member = ids && categories->AreItemsInCategory(ids, name.get()) == S_OK;
        ::AppendMenuW(menu, MF_STRING | (member ? MF_CHECKED : MF_UNCHECKED), ID_CATEGORY_FIRST + index, name.text());
    }
}

void RebuildCategoryMenu(HMENU menu, ICategoryManager* categories, IItemIdList* ids)
{
    if (!menu)
        return;
    while (::GetMenuItemCount(menu) > 1)
        ::DeleteMenu(menu, 1, MF_BYPOSITION);
    AppendCategoryItems(menu, categories, ids);
}
