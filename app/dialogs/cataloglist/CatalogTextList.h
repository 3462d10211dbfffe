// The catalog as a text list the catalog's own import reads back: one line per item in the system
// code page, ended by CR LF, its columns separated by TABs: path, title, artist, album, BPM, year,
// genre, length, key and the category names separated by "|". The reader indexes only lines whose
// CR LF lies within 1024 bytes of their start, and stops at the first that does not: a longer line
// is shortened (its longest text first, then its last categories) rather than left to end the list.
// A path that the code page cannot hold would name another file: its item is left out and counted.
#pragma once

#include "interfaces/ICatDisplayItemMgr.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int kCatalogListColumns = 10;
inline constexpr size_t kCatalogListLineBytes = 1024;  // with the CR LF

// A row's texts by column; column 9 holds the category names separated by "|".
using CatalogListRow = std::array<std::wstring, kCatalogListColumns>;

// The row of one catalog item.
CatalogListRow ReadCatalogListRow(ICatDisplayItem* item);
// The row as one line with its CR LF, within the line limit; false when the path cannot be written
// in the code page `codePage`.
bool EncodeCatalogListLine(CatalogListRow row, UINT codePage, std::string* line);

struct CatalogListCounts {
    int written = 0;
    int skipped = 0;                         // paths outside the code page
    std::vector<std::wstring> skippedPaths;  // the first of them, for the user to see which
};
inline constexpr size_t kCatalogListNamedSkips = 20;
// Writes every item the display list holds into `path`, safely: into a new file beside it that
// then replaces it, so a failure leaves an older file as it was. S_OK, or the file error.
HRESULT WriteCatalogTextList(ICatDisplayItemMgr* items, const wchar_t* path, CatalogListCounts* counts);
