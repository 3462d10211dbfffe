// The large catalog the catalog figures are taken over, written as a stored catalog holds it:
// catalog.dat and profiles.dat of analysed audio items with their texts (title, artist, album)
// and a file path each in a tree of 100 folders. Only the records are written, no music files.
#pragma once

#include "tests/support/TempDir.h"

#include <string>

namespace bench {

inline constexpr int kLargeCatalogItems = 50000;

// The path of the i-th item's file, in a tree of 100 folders under `tree`.
std::wstring LargeItemPath(const fixtures::TempDir& tree, int i);
// What the stored analyses are: the current form, or the one before the key rule changed (a
// catalog as the first start after that change finds it: every item is analysed again).
enum class StoredKeys { Current, PreviousRule };

// catalog.dat and profiles.dat of `items` items in `dataFolder` (a folder without a trailing
// backslash); their paths lie under `tree`.
void WriteLargeCatalog(const std::wstring& dataFolder, const fixtures::TempDir& tree, int items = kLargeCatalogItems,
                       StoredKeys keys = StoredKeys::Current);

}  // namespace bench
