/*
 * Tests the byte format of a stored column layout. SerializeColumnLayout writes each record as
 * three 32-bit little-endian integers (width, order, sub-item), and ParseColumnLayout returns a
 * value only when the bytes form a layout the table can use. Every buffer it accepts must
 * serialize back to the same bytes, so the two functions round-trip.
 */
#include "app/lists/ColumnLayout.h"

#include <gtest/gtest.h>

namespace {

std::vector<BYTE> Bytes(const std::vector<StoredColumnRecord>& records)
{
    return SerializeColumnLayout(records);
}

TEST(ColumnLayout, RecordsAreTwelveLittleEndianBytes)
{
    // In {-2, 0, 8} the width -2 is the 32-bit two's complement 0xFFFFFFFE. Written low byte
    // first, that gives FE FF FF FF, the start of the second row below.
    const std::vector<BYTE> bytes = Bytes({{100, 1, 3}, {-2, 0, 8}});
    const std::vector<BYTE> expected = {100,  0,    0,    0,    1, 0, 0, 0, 3, 0, 0, 0,
                                        0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST(ColumnLayout, OnlyALayoutThatFitsTheTableIsUsed)
{
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool valid;
    };
    // The extra byte makes 13 bytes, which is not a whole number of 12-byte records.
    std::vector<BYTE> odd = Bytes({{100, 0, 1}});
    odd.push_back(0);
    std::vector<StoredColumnRecord> nine;
    // Sub-items cycle 1..8 and then 1 again, so the nine records exceed the eight columns passed
    // to the parser.
    for (int i = 0; i < 9; ++i)
        nine.push_back({10, i, i % 8 + 1});
    // A valid layout has sub-items from 1 to the column count with no repeats, and widths from 0
    // to 32767. At least one width must be above zero.
    const Case cases[] = {
        {"good", Bytes({{100, 0, 1}, {100, 1, 2}, {60, 2, 3}}), true},
        {"all eight", Bytes({{1, 0, 8}, {1, 1, 7}, {1, 2, 6}, {1, 3, 5}, {1, 4, 4}, {1, 5, 3}, {1, 6, 2}, {1, 7, 1}}),
         true},
        {"a zero width beside others", Bytes({{0, 0, 1}, {5, 1, 2}}), true},
        {"widest", Bytes({{32767, 0, 1}}), true},
        {"empty", {}, false},
        {"odd size", odd, false},
        {"nine records", Bytes(nine), false},
        {"sub-item 0", Bytes({{100, 0, 0}}), false},
        {"sub-item 9", Bytes({{100, 0, 9}}), false},
        {"negative sub-item", Bytes({{100, 0, -1}}), false},
        {"repeated sub-item", Bytes({{100, 0, 2}, {100, 1, 2}}), false},
        {"negative width", Bytes({{-1, 0, 1}, {100, 1, 2}}), false},
        {"too wide", Bytes({{32768, 0, 1}}), false},
        {"all zero widths", Bytes({{0, 0, 1}, {0, 1, 2}}), false},
    };
    for (const Case& c : cases) {
        const auto records = ParseColumnLayout(c.bytes.data(), c.bytes.size(), 8);
        EXPECT_EQ(records.has_value(), c.valid) << c.what;
        if (records) {
            EXPECT_EQ(SerializeColumnLayout(*records), c.bytes) << c.what;
        }
    }
    // A null buffer is rejected even though its claimed size holds one record.
    EXPECT_FALSE(ParseColumnLayout(nullptr, 12, 8).has_value());
}

}  // namespace
