// The texts a playlist row shows of its song (title, artist ...), kept for the songs of the mix:
// a song deleted from the catalog (or cut from it) while its track stays in the mix still shows
// them, as the timeline keeps the title it gave the track's block. UI thread only.
#pragma once

#include "classlib/core/String.h"
#include "interfaces/ICatDisplayItemMgr.h"

#include <map>
#include <vector>

class CSongTexts {
public:
    // The attribute's text of catalog item `id`: the catalog's while it has the item (which is
    // kept), else the one kept from before; FALSE when there is neither.
    BOOL Get(ICatDisplayItemMgr* items, DWORD id, WORD attribute, CString* text);
    // Keeps the texts of `attributes` of each of `ids` not held yet, and forgets the songs that
    // are not among `ids`.
    void KeepOnly(ICatDisplayItemMgr* items, const std::vector<DWORD>& ids, const std::vector<WORD>& attributes);

private:
    std::map<DWORD, std::map<WORD, CString>> m_texts;
};
