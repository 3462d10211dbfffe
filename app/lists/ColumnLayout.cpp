/*
 * Reads and writes the stored column layout's bytes. ParseColumnLayout checks each 12-byte record
 * against the column table and returns nothing if any record fails. SerializeColumnLayout writes
 * records in the width, order, sub-item order that parsing reads. Both go byte by byte, so the
 * stored form is little-endian whatever the host's byte order.
 */
#include "app/lists/ColumnLayout.h"

namespace {
int32_t ReadInt32(const BYTE* bytes)
{
    // Assembled as unsigned so no shift reaches a sign bit, then cast back: bytes FF FF FF FF give
    // -1.
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

void WriteInt32(std::vector<BYTE>& bytes, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<BYTE>(bits >> shift));
}
}  // namespace

std::optional<std::vector<StoredColumnRecord>> ParseColumnLayout(const BYTE* data, size_t size, int tableEntries)
{
    constexpr size_t kRecordSize = sizeof(StoredColumnRecord);
    // With 3 table entries, 24 bytes (2 records) pass; 30 bytes, or 48 bytes (4 records), fail.
    if (!data || size == 0 || size % kRecordSize != 0 || tableEntries <= 0 ||
        size / kRecordSize > static_cast<size_t>(tableEntries))
        return std::nullopt;
    std::vector<StoredColumnRecord> records;
    // Indexed by the sub-item itself, so slot 0 stays unused.
    std::vector<bool> seen(tableEntries + 1, false);
    int64_t widthSum = 0;
    for (size_t offset = 0; offset < size; offset += kRecordSize) {
        const StoredColumnRecord record{ReadInt32(data + offset), ReadInt32(data + offset + 4),
                                        ReadInt32(data + offset + 8)};
        // One bad or repeated record rejects the whole value, not just that record.
        if (record.subItem < 1 || record.subItem > tableEntries || seen[record.subItem] || record.width < 0 ||
            record.width > kMaxStoredColumnWidth)
            return std::nullopt;
        seen[record.subItem] = true;
        widthSum += record.width;
        records.push_back(record);
    }
    if (widthSum <= 0)
        return std::nullopt;
    return records;
}

std::vector<BYTE> SerializeColumnLayout(const std::vector<StoredColumnRecord>& records)
{
    std::vector<BYTE> bytes;
    bytes.reserve(records.size() * sizeof(StoredColumnRecord));
    for (const StoredColumnRecord& record : records) {
        // This field order must match the reads in ParseColumnLayout.
        WriteInt32(bytes, record.width);
        WriteInt32(bytes, record.order);
        WriteInt32(bytes, record.subItem);
    }
    return bytes;
}
