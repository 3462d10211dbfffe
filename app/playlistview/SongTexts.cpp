/*
 * Caches a song's texts per catalog item id and attribute as the catalog's display items give
 * them, so that Get can fall back to the cache once the catalog no longer yields the item, and
 * KeepOnly trims the cache to the mix's songs.
 */
#include "app/playlistview/SongTexts.h"

#include "app/document/BstrResult.h"
#include "classlib/com/ComPtr.h"

namespace {

BOOL ReadText(ICatDisplayItem* item, WORD attribute, CString* text)
{
    BstrResult value;
    // On failure *text is left untouched.
    if (FAILED(item->GetAttribute(attribute, value.put())))
        return FALSE;
    *text = value.text();
    return TRUE;
}

}  // namespace

BOOL CSongTexts::Get(ICatDisplayItemMgr* items, DWORD id, WORD attribute, CString* text)
{
    ComPtr<ICatDisplayItem> item;
    if (items && SUCCEEDED(items->GetItemById(id, item.put())) && item) {
        if (!ReadText(item.get(), attribute, text))
            return FALSE;
        // The fresh text replaces the kept one, so the cache follows changes in the catalog.
        m_texts[id][attribute] = *text;
        return TRUE;
    }
    const auto song = m_texts.find(id);
    if (song == m_texts.end())
        return FALSE;
    const auto kept = song->second.find(attribute);
    if (kept == song->second.end())
        return FALSE;
    *text = kept->second;
    return TRUE;
}

void CSongTexts::KeepOnly(ICatDisplayItemMgr* items, const std::vector<DWORD>& ids, const std::vector<WORD>& attributes)
{
    std::map<DWORD, std::map<WORD, CString>> kept;
    for (DWORD id : ids) {
        // An id that appears twice is handled once.
        if (kept.count(id))
            continue;
        if (const auto song = m_texts.find(id); song != m_texts.end()) {
            // A song already held keeps its texts as they are, without reading the catalog again.
            kept[id] = std::move(song->second);
            continue;
        }
        ComPtr<ICatDisplayItem> item;
        // A song that is neither held nor in the catalog is left out.
        if (!items || FAILED(items->GetItemById(id, item.put())) || !item)
            continue;
        std::map<WORD, CString>& texts = kept[id];
        for (WORD attribute : attributes) {
            CString text;
            if (ReadText(item.get(), attribute, &text))
                texts[attribute] = text;
        }
    }
    // Replacing the whole map is what drops the songs not among `ids`.
    m_texts = std::move(kept);
}
