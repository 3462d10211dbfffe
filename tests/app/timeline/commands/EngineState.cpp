/*
 * Reaches past the engine's public interfaces to its internal classes for the tests. It queries an
 * internal interface and casts it to the concrete class to read the undo count, and to save, check
 * and delete a track's default mix in the catalog. It also reads or writes the BPM attribute of
 * the track's catalog item. When an interface cannot be had, each call gives false or -1, or does
 * nothing.
 */
#include "tests/app/timeline/commands/EngineState.h"

#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/core/mix/MixManager.h"
#include "engine/core/mix/MixManagerInternal.h"
#include "engine/core/mix/UndoStore.h"
#include "engine/core/track/TrackInfo.h"
#include "interfaces/ICatDisplayItem.h"
#include "interfaces/ICatDisplayItemMgr.h"

namespace commandtest {

namespace {

// The returned pointer borrows the reference put in `hold`, so it is valid only while `hold`
// lives; it is null when the query fails or yields nothing.
CCatalog* Catalog(IBrennock* engine, ComPtr<IUnknown>& hold)
{
    if (FAILED(engine->QueryInterface(EngineIid::CatalogInternal, hold.put_void())) || !hold)
        return nullptr;
    return static_cast<CCatalog*>(reinterpret_cast<ICatalog*>(hold.get()));
}

// The catalog item of the track, by the item id the track holds.
ComPtr<ICatDisplayItem> CatalogItem(IBrennock* engine, ITrackEditItem* track)
{
    ComPtr<ICatDisplayItemMgr> items;
    ComPtr<ICatDisplayItem> item;
    LONG id = -1;
    // The item is looked up only when the track, its id and the item manager are all had;
    // otherwise the empty item is returned.
    if (track && SUCCEEDED(track->GetCatalogItemId(&id)) &&
        SUCCEEDED(engine->QueryInterface(IID_ICatDisplayItemMgr, items.put_void())) && items)
        items->GetItemById(static_cast<DWORD>(id), item.put());
    return item;
}

}  // namespace

int UndoSteps(IBrennock* engine)
{
    ComPtr<IMixManagerInternal> internal;
    // -1 tells a missing mix manager apart from an undo count of zero.
    if (FAILED(engine->QueryInterface(IID_IMixManagerInternal, internal.put_void())) || !internal)
        return -1;
    return static_cast<CMixManager*>(internal.get())->GetUndoStore()->GetUndoCount();
}

bool SaveTrackSettings(IBrennock* engine, ITrackEditItem* track)
{
    ComPtr<IUnknown> hold;
    CCatalog* catalog = Catalog(engine, hold);
    if (!catalog || !track)
        return false;
    auto* info = static_cast<CTrackInfo*>(track);
    catalog->SaveDefaultMix(info);
    // Success is read back from the catalog, not from SaveDefaultMix, whose result is not used.
    return catalog->HasDefaultMix(info);
}

void ForgetTrackSettings(IBrennock* engine, ITrackEditItem* track)
{
    ComPtr<IUnknown> hold;
    if (CCatalog* catalog = Catalog(engine, hold); catalog && track)
        catalog->DeleteDefaultMix(static_cast<CTrackInfo*>(track)->GetMusicFileId());
}

bool CatalogBpm(IBrennock* engine, ITrackEditItem* track, std::wstring* bpm)
{
    const ComPtr<ICatDisplayItem> item = CatalogItem(engine, track);
    UniqueBstr text;
    // *bpm is left as it was whenever false is returned.
    if (!item || FAILED(item->GetAttribute(CatAttribute::Bpm, text.put())))
        return false;
    *bpm = text.text();
    return true;
}

bool SetCatalogBpm(IBrennock* engine, ITrackEditItem* track, const std::wstring& bpm)
{
    const ComPtr<ICatDisplayItem> item = CatalogItem(engine, track);
    // The temporary BSTR lives to the end of this full expression, so it outlasts the SetAttribute
    // call.
    return item && SUCCEEDED(item->SetAttribute(CatAttribute::Bpm, UniqueBstr(bpm.c_str()).get()));
}

}  // namespace commandtest
