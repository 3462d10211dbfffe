/*
 * Builds the titles the program shows for songs by asking the engine's services.
 * FormatMixTrackTitle walks the visible tracks of the mix manager to find one with the given track
 * id. It passes that track's catalog item id to FormatCatalogItemTitle, which reads the item's
 * title and artist attributes into the quoted-title-by-artist format.
 */
#include "app/document/EngineTitles.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/OpenerHelpers.h"
#include "app/resource.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/IMixManager.h"

namespace {

constexpr WORD kAttributeTitle = 1;
constexpr WORD kAttributeArtist = 4;

}  // namespace

BOOL FormatCatalogItemTitle(IUnknown* engine, DWORD id, CString* text)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngineService<ICatDisplayItemMgr>(engine, IID_ICatDisplayItemMgr);
    ComPtr<ICatDisplayItem> item;
    if (!items || FAILED(items->GetItemById(id, item.put())) || !item)
        return FALSE;
    // A failed attribute read gives empty text. A missing title therefore shows as empty quotes,
    // and a missing artist falls back to the unknown-artist string.
    auto attributeText = [&item](WORD attribute) {
        BstrResult text;
        return SUCCEEDED(item->GetAttribute(attribute, text.put())) ? CString(text.text()) : CString();
    };
    const CString title = attributeText(kAttributeTitle);
    CString artist = attributeText(kAttributeArtist);
    if (artist.IsEmpty())
        artist.LoadString(IDS_UNKNOWN_ARTIST);
    CString format;
    format.LoadString(IDS_ITEM_BY_ARTIST);
    text->Format(format, title.GetString(), artist.GetString());
    return TRUE;
}

BOOL FormatMixTrackTitle(IUnknown* engine, DWORD trackId, CString* text)
{
    const ComPtr<IMixManager> mix = QueryEngineService<IMixManager>(engine, IID_IMixManager);
    if (!mix)
        return FALSE;
    ComPtr<ITrackEditItem> track;
    // The walk starts at index 0 and ends at the first failing call or null track. Tracks whose id
    // cannot be read are skipped.
    for (int i = 0; SUCCEEDED(mix->GetVisibleTrack(i, track.put())) && track; ++i) {
        LONG id = -1;
        if (FAILED(track->GetTrackId(&id)) || static_cast<DWORD>(id) != trackId)
            continue;
        LONG catalogItemId = -1;
        // A matching track whose catalog item id cannot be read ends the search with FALSE; later
        // tracks are not tried.
        if (FAILED(track->GetCatalogItemId(&catalogItemId)))
            return FALSE;
        return FormatCatalogItemTitle(engine, static_cast<DWORD>(catalogItemId), text);
    }
    return FALSE;
}
