/*
 * Adds a file to the engine's catalog through its internal catalog interface, and returns the new
 * item's id only when that item has exactly one thumbnail.
 */
#include "tests/app/timeline/clips/ClipCatalog.h"

#include "classlib/com/ComPtr.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/items/CatItem.h"
#include "interfaces/EngineIids.h"

LONG AddCatalogItemWithPicture(IBrennock* engine, const std::wstring& path)
{
    ComPtr<ICatalog> answer;
    if (!engine || FAILED(engine->QueryInterface(EngineIid::CatalogInternal, answer.put_void())) || !answer)
        return -1;
    // Held through the engine, which answers for it while it lives.
    auto* catalog = static_cast<CCatalog*>(answer.get());
    CCatItem* item = nullptr;
    if (!catalog->AddItemFromFile(path.c_str(), &item, TRUE) || !item)
        return -1;
    // No thumbnail, or more than one, also gives -1; the item is released in every case.
    const LONG id = item->GetThumbnailCount() == 1 ? static_cast<LONG>(item->GetItemId()) : -1;
    item->Release();
    return id;
}
