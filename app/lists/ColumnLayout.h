// The stored column layout of a sortable list: a binary registry value with one 12-byte record
// per shown column, in column position order, each three signed 32-bit little-endian integers.
// The value is read back from the registry, where anything may have been written: it is only
// used when every record makes sense for the list's column table.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

struct StoredColumnRecord {
    int32_t width;    // pixels
    int32_t order;    // display order of the column (header order)
    int32_t subItem;  // column table index + 1
};
static_assert(sizeof(StoredColumnRecord) == 12, "the stored record is 12 bytes");

// Widest column width a stored layout may give.
inline constexpr int32_t kMaxStoredColumnWidth = 32767;

// The records of `data`, or nothing when the value does not hold a layout for a table of
// `tableEntries` columns: its size is a non-zero multiple of 12, it has at most `tableEntries`
// records, each sub-item lies in 1..tableEntries and appears once, and the widths lie in
// 0..kMaxStoredColumnWidth and add up to more than 0.
std::optional<std::vector<StoredColumnRecord>> ParseColumnLayout(const BYTE* data, size_t size, int tableEntries);
// The bytes of the records, little-endian.
std::vector<BYTE> SerializeColumnLayout(const std::vector<StoredColumnRecord>& records);
