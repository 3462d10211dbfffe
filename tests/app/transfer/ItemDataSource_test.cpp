/*
 * Tests CItemDataSource, a list of DWORD ids bound to one registered clipboard format. The tests
 * cover its IItemIdList face toward the engine, Contains, the registration of each format name,
 * and a clipboard round trip for counts on both sides of the 16-bit escape. They also check that
 * blocks an outside program writes through xclip are read or refused whole. Lists are filled
 * before each paste, so a failed paste can be seen to leave the contents as they were.
 */
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "tests/app/transfer/SingleInterfaceChecks.h"
#include "tests/support/OleThreadTest.h"
#include "tests/support/XClip.h"
#include "tests/support/ToolSkip.h"

namespace {

// Narrows each wide character by a plain cast, for the trace text and the xclip target names.
std::string Narrow(const wchar_t* text)
{
    return std::string(text, text + wcslen(text));
}

std::vector<DWORD> IdsOf(const CItemDataSource& list)
{
    std::vector<DWORD> ids;
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.ElementAt(i));
    return ids;
}

// Clears first, so that no id left from earlier stays in the list.
void Fill(CItemDataSource& list, const std::vector<DWORD>& ids)
{
    list.RemoveAll();
    for (DWORD id : ids)
        list.Add(id);
}

// Each id is (i + 1) times an odd multiplier, modulo 2^32, so the ids for any count below 2^32 are
// all different; i = 0 gives the multiplier itself.
std::vector<DWORD> Sequence(size_t count)
{
    std::vector<DWORD> ids(count);
    for (size_t i = 0; i < count; ++i)
        ids[i] = static_cast<DWORD>(0x9E3779B9u * (i + 1));
    return ids;
}

// Lowest byte first: the value 3 at width 2 gives 03 00.
void PutLittleEndian(std::vector<BYTE>& bytes, ULONGLONG value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The layout written out by hand: a 16-bit count, or FF FF and a 32-bit one from 65535 on.
std::vector<BYTE> ExpectedBlock(const std::vector<DWORD>& ids)
{
    std::vector<BYTE> bytes;
    // 65534 still fits as FE FF, but 65535 cannot be written in 16 bits because FF FF is the
    // escape, so it becomes FF FF then FF FF 00 00; three ids give 03 00 and then twelve bytes,
    // fourteen in all.
    if (ids.size() < 0xFFFF) {
        PutLittleEndian(bytes, ids.size(), 2);
    } else {
        PutLittleEndian(bytes, 0xFFFF, 2);
        PutLittleEndian(bytes, ids.size(), 4);
    }
    for (DWORD id : ids)
        PutLittleEndian(bytes, id, 4);
    return bytes;
}

class ItemDataSourceTest : public OleThreadTest {};

TEST_F(ItemDataSourceTest, AnswersAsAnIdListToTheEngine)
{
    int deleted = 0;
    // The counter lets the final check see when the object is deleted; the object is created with
    // new so that its reference count can end its life.
    auto* list = new DeletionCounted<CItemDataSource>(&deleted, kTrackIdsFormat);
    Fill(*list, {10, 20, 30});
    IItemIdList* engineSide = list;

    struct Case {
        int index;
        HRESULT result;
        DWORD id;
    };
    // The out value is preset to 0xCCCCCCCC so that each failing index is shown to leave it
    // unwritten; INT_MIN and INT_MAX probe the bounds at the ends of int.
    const Case cases[] = {{-1, E_FAIL, 0xCCCCCCCC}, {INT_MIN, E_FAIL, 0xCCCCCCCC}, {0, S_OK, 10}, {2, S_OK, 30},
                          {3, E_FAIL, 0xCCCCCCCC},  {INT_MAX, E_FAIL, 0xCCCCCCCC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        DWORD id = 0xCCCCCCCC;
        EXPECT_EQ(c.result, engineSide->GetAt(c.index, &id));
        EXPECT_EQ(c.id, id);
    }

    ExpectNoInterfaceAndExactCount(engineSide, deleted);
}

TEST_F(ItemDataSourceTest, ContainsFindsAnyIdOfTheList)
{
    CItemDataSource list(kCatalogItemIdsFormat);
    // An empty list contains nothing, not even 0, while after Fill the 0 counts as an id like any
    // other.
    EXPECT_FALSE(list.Contains(0));
    Fill(list, {5, 0, 9});
    EXPECT_TRUE(list.Contains(0));
    EXPECT_TRUE(list.Contains(9));
    EXPECT_FALSE(list.Contains(6));
}

TEST_F(ItemDataSourceTest, EveryFormatNameIsRegisteredUnderOneNumber)
{
    for (const wchar_t* name :
         {kCatalogItemIdsFormat, kTrackIdsFormat, kEditTrackIdsFormat, kTrackObjectIdsFormat, kVideoClipIdsFormat}) {
        SCOPED_TRACE(Narrow(name));
        CItemDataSource first(name);
        CItemDataSource second(name);
        // Registered formats are numbered from 0xC000 up; two objects made from one name must get
        // the same number, and that number must map back to the name.
        EXPECT_GE(first.GetFormat(), 0xC000);
        EXPECT_EQ(first.GetFormat(), second.GetFormat());
        wchar_t registered[64] = {};
        GetClipboardFormatNameW(first.GetFormat(), registered, 64);
        EXPECT_STREQ(name, registered);
    }
}

TEST_F(ItemDataSourceTest, ListsCrossTheClipboardInTheirExactLayout)
{
    const bool outside = fixtures::HaveXClip();
    // 65534 is the last count written in 16 bits, 65535 the first that needs the escape, and 70000
    // lies well past it.
    for (size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{65534}, size_t{65535}, size_t{70000}}) {
        SCOPED_TRACE(count);
        const std::vector<DWORD> ids = Sequence(count);
        CItemDataSource copied(kTrackIdsFormat);
        Fill(copied, ids);
        ASSERT_TRUE(copied.CopyToClipboard());
        EXPECT_TRUE(copied.IsOnClipboard());
        // A copy offers only its own format, so a list of another format does not see itself on
        // the clipboard.
        EXPECT_FALSE(CItemDataSource(kEditTrackIdsFormat).IsOnClipboard());

        if (outside) {
            EXPECT_EQ(ExpectedBlock(ids), fixtures::XClipRead(Narrow(kTrackIdsFormat)));
        }

        CItemDataSource pasted(kTrackIdsFormat);
        // The paste target starts with other ids, so a paste is shown to replace the contents, not
        // append to them.
        Fill(pasted, {1, 2});
        ASSERT_TRUE(pasted.PasteFromClipboard());
        EXPECT_EQ(ids, IdsOf(pasted));
    }
}

TEST_F(ItemDataSourceTest, AListOfAnotherFormatIsNotRead)
{
    CItemDataSource copied(kTrackObjectIdsFormat);
    Fill(copied, {4, 5});
    ASSERT_TRUE(copied.CopyToClipboard());
    CItemDataSource other(kVideoClipIdsFormat);
    Fill(other, {7});
    EXPECT_FALSE(other.PasteFromClipboard());
    // The failed paste leaves the one id already in the list.
    EXPECT_EQ(std::vector<DWORD>{7}, IdsOf(other));
}

TEST_F(ItemDataSourceTest, ListsAnOutsideProgramWritesAreReadOrRefusedWhole)
{
    if (!fixtures::HaveXClip())
        SKIP_FOR_MISSING_TOOL() << "xclip is not installed";
    struct Case {
        const char* name;
        std::vector<BYTE> block;
        bool read;
        std::vector<DWORD> ids;
        // Tried under all five formats; the others under one.
        bool everyFormat;
    };
    // Every refused case must leave the 42, 43 put in by Fill, so a block is never partly read.
    const Case cases[] = {
        {"two ids", {2, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, true, {1, 0xFFFFFFFF}, false},
        {"empty list", {0, 0}, true, {}, false},
        {"one byte", {3}, false, {}, true},
        {"count above the data", {5, 0, 1, 0, 0, 0, 2, 0, 0, 0}, false, {}, true},
        {"last id cut short", {2, 0, 1, 0, 0, 0, 2, 0, 0}, false, {}, false},
        {"escape with no count", {0xFF, 0xFF}, false, {}, false},
        {"FF FF then 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, {}, true},
        {"64-bit count of 2^60",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x10, 1, 0, 0, 0},
         false,
         {},
         false},
        {"32-bit count above the data", {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 1, 0, 0, 0}, false, {}, false},
    };
    for (const wchar_t* format :
         {kCatalogItemIdsFormat, kTrackIdsFormat, kEditTrackIdsFormat, kTrackObjectIdsFormat, kVideoClipIdsFormat}) {
        for (const Case& c : cases) {
            // Compares pointers: format comes from the list of the same constants, so it equals
            // kTrackIdsFormat only on that pass.
            if (!c.everyFormat && format != kTrackIdsFormat)
                continue;
            SCOPED_TRACE(Narrow(format) + ": " + c.name);
            ASSERT_TRUE(fixtures::XClipWrite(Narrow(format), c.block));
            CItemDataSource list(format);
            // With the format present, a false from PasteFromClipboard can only mean the content
            // was refused.
            ASSERT_TRUE(list.IsOnClipboard());
            Fill(list, {42, 43});
            EXPECT_EQ(c.read, !!list.PasteFromClipboard());
            EXPECT_EQ(c.read ? c.ids : std::vector<DWORD>({42, 43}), IdsOf(list));
        }
    }
}

}  // namespace
