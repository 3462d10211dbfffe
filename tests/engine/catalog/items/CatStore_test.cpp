// catalog.dat: records round-trip byte for byte, older records load without their newer fields,
// damaged records are skipped, and every item survives a restart of the catalog.
#include "engine/catalog/items/CatStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

#include "classlib/core/Archive.h"
#include "classlib/core/MemFile.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "tests/engine/catalog/CatalogTestSupport.h"
#include "tests/engine/catalog/items/RecordBytes.h"
#include "tests/support/StoppingFile.h"

namespace {

using catalog_test::StoredWord;
using record_bytes::Bytes;

void Load(CCatItem* item, const Bytes& record)
{
    CMemFile file;
    file.Write(record.data(), static_cast<UINT>(record.size()));
    file.Seek(0, CFile::begin);
    CArchive archive(&file, CArchive::load);
    item->Serialize(archive);
}

Bytes Store(CCatItem* item)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        item->Serialize(archive);
        archive.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// A file time far later than any item's date.
CSysTime Future()
{
    SYSTEMTIME time{};
    time.wYear = 2100;
    time.wMonth = 1;
    time.wDay = 1;
    return CSysTime(time);
}

std::wstring AttributeText(CCatItem* item, WORD attribute)
{
    CString text;
    if (!item->GetAttributeText(attribute, &text))
        return L"<none>";
    return text.GetString();
}

TEST(CatStore, VersionFiveRecordRoundTripsByteForByte)
{
    const Bytes record = record_bytes::Record({});
    ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, nullptr));
    Load(item.get(), record);
    EXPECT_EQ(Store(item.get()), record);
    EXPECT_EQ(AttributeText(item.get(), CatAttribute::Title), L"Caf\u00E9");
    EXPECT_EQ(AttributeText(item.get(), CatAttribute::Key), L"A#m");
    EXPECT_EQ(AttributeText(item.get(), CatAttribute::Length), L"3:30");
    EXPECT_EQ(item->GetThumbnailCount(), 1);
}

TEST(CatStore, VersionFourOrNoExtensionLoadsWithoutDateKeyAndExtra)
{
    for (auto [version, extension] : {std::pair<WORD, WORD>{4, 1}, {5, 0}}) {
        record_bytes::Fields old;
        old.version = version;
        old.extension = extension;
        ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, nullptr));
        Load(item.get(), record_bytes::Record(old));
        WORD note = 99;
        WORD mode = 99;
        EXPECT_EQ(item->GetKey(&note, &mode), S_FALSE) << version << "/" << extension;
        EXPECT_EQ(note, 0);
        EXPECT_EQ(item->IsUpToDate(Future()), TRUE) << "no date";
        // Written back as version 5 with the defaults.
        record_bytes::Fields expected;
        expected.date[0] = expected.date[1] = expected.date[2] = expected.date[4] = expected.date[5] =
            expected.date[6] = expected.date[7] = 0;
        expected.keyNote = 0;
        expected.keyMode = 0;
        expected.extra = 0;
        EXPECT_EQ(Store(item.get()), record_bytes::Record(expected)) << version << "/" << extension;
    }
}

// Four songs of tones of their own ("song0.wav" to "song3.wav") added to the catalog in turn; each
// new item is handed to `added` with its number. The paths, or fewer than four on a failure.
std::vector<std::wstring> AddFourSongs(const fixtures::TempDir& music, catalog_test::CatalogFixture& fixture,
                                       const std::function<void(CCatItem*, int)>& added)
{
    std::vector<std::wstring> paths;
    for (int i = 0; i < 4; ++i) {
        const std::wstring path = music.File(L"song" + std::to_wstring(i) + L".wav");
        CCatItem* item = nullptr;
        if (!fixtures::WriteWav16(path, fixtures::Tone(300 + 100 * i, 0.3, 44100, 2), 44100, 2) ||
            !fixture.Catalog()->AddItemFromFile(path.c_str(), &item, FALSE))
            break;
        paths.push_back(path);
        added(item, i);
        item->Release();
    }
    return paths;
}

TEST(CatStore, RestartKeepsIdsAttributesKeyAndDateAndSkipsADamagedRecord)
{
    fixtures::TempDir music(L"restart");
    catalog_test::CatalogFixture fixture;
    const std::vector<std::wstring> paths = AddFourSongs(music, fixture, [](CCatItem* item, int i) {
        item->SetAttributeText(CatAttribute::Artist, (L"Artist \u00C4 " + std::to_wstring(i)).c_str());
        item->SetKey(static_cast<WORD>(i + 2), 2);
        item->Save(FALSE);
    });
    ASSERT_EQ(paths.size(), 4u);
    fixture.Reopen();
    ASSERT_EQ(fixture.Catalog()->GetItemCount(), 4);
    for (DWORD id = 0; id < 4; ++id) {
        CCatItem* item = nullptr;
        ASSERT_TRUE(fixture.Catalog()->GetItemById(id, &item)) << id;
        EXPECT_EQ(std::wstring(item->GetPath().GetString()), paths[id]);
        EXPECT_EQ(AttributeText(item, CatAttribute::Artist), L"Artist \u00C4 " + std::to_wstring(id));
        EXPECT_EQ(AttributeText(item, CatAttribute::Title), L"song" + std::to_wstring(id));
        WORD note = 0;
        WORD mode = 0;
        EXPECT_EQ(item->GetKey(&note, &mode), S_OK);
        EXPECT_EQ(note, id + 2);
        EXPECT_FALSE(item->IsUpToDate(Future())) << "the date was kept";
        item->Release();
    }

    // Damage the body of the second record on disk: the others still load.
    fixture.Close();
    Bytes bytes = fixtures::ReadFileBytes(fixture.DataFile(L"catalog.dat"));
    ASSERT_GT(bytes.size(), 400u);
    const DWORD firstLength = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24);
    bytes[firstLength + 40] ^= 0x5A;
    ASSERT_TRUE(profiler_test::WriteBytes(fixture.DataFile(L"catalog.dat"), bytes));
    fixture.Open();
    EXPECT_EQ(fixture.Catalog()->GetItemCount(), 3);
    CCatItem* found = nullptr;
    EXPECT_FALSE(fixture.Catalog()->FindItemByPath(paths[1].c_str(), &found));
    EXPECT_TRUE(fixture.Catalog()->FindItemByPath(paths[3].c_str(), &found));
    found->Release();
}

// A damaged catalog file: what can be read loads, the loss is counted (exactly where only whole
// records were lost, or the file is shorter than the catalog left it, cut at a record's end or
// anywhere else: a damaged stretch in a file of its old length may have held any number), and the
// file as it was is copied beside it before the catalog writes anything. A close without a change leaves the
// file as it was, so the next start tells the same again; after the next change the file holds
// what could be read and that item, and the next start has nothing to report.
TEST(CatStore, ADamagedFileIsKeptBesideItAndItsLossCounted)
{
    fixtures::TempDir music(L"damaged");
    catalog_test::CatalogFixture fixture;
    const std::vector<std::wstring> paths = AddFourSongs(music, fixture, [](CCatItem*, int) {});
    ASSERT_EQ(paths.size(), 4u);
    fixture.Close();
    const std::wstring store = fixture.DataFile(L"catalog.dat");
    const std::wstring copy = store + L".damaged";
    const Bytes whole = fixtures::ReadFileBytes(store);
    ASSERT_GT(whole.size(), 400u);
    DWORD firstLength = 0;
    memcpy(&firstLength, &whole[4], 4);
    ASSERT_GT(firstLength, 100u);
    Bytes random(whole.size());
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
    // The records are of one size.
    const auto cut = [&](size_t length) { return Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length)); };
    Bytes flipped = whole;
    flipped[firstLength + 40] ^= 0x5A;
    flipped[3 * firstLength + 40] ^= 0x5A;
    Bytes zeroed = whole;
    std::fill(zeroed.begin() + firstLength, zeroed.begin() + 2 * firstLength, 0);
    const struct {
        const char* name;
        Bytes damaged;
        std::vector<int> loaded;  // the songs read
        bool exact;
    } cases[] = {
        {"random bytes", random, {}, false},
        {"cut to nothing", cut(0), {}, true},
        {"cut at 100 bytes", cut(100), {}, true},
        {"cut at the first record's end", cut(firstLength), {0}, true},
        {"cut through the third record", cut(whole.size() / 2 + firstLength / 2), {0, 1}, true},
        {"cut at the second record's end", cut(2 * firstLength), {0, 1}, true},
        {"cut in the fourth record's header", cut(3 * firstLength + 8), {0, 1, 2}, true},
        {"cut at the third record's end", cut(3 * firstLength), {0, 1, 2}, true},
        {"the second record zeroed", zeroed, {0, 2, 3}, false},
        {"two records' bodies", flipped, {0, 2}, true},
    };
    // The count of records the catalog kept beside its file when it closed: every cut is told
    // against it.
    const Bytes keptCount = fixtures::ReadFileBytes(store + L".records");
    EXPECT_EQ(keptCount.size(), 16u);
    // The change after which the file is rewritten: a song no case has read.
    const std::wstring added = music.File(L"added.wav");
    ASSERT_TRUE(fixtures::WriteWav16(added, fixtures::Tone(900, 0.3, 44100, 2), 44100, 2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(profiler_test::WriteBytes(store, c.damaged));
        ASSERT_TRUE(profiler_test::WriteBytes(store + L".records", keptCount));
        for (int start = 0; start < 2; ++start) {
            fixture.Open();
            const int loadedCount = static_cast<int>(c.loaded.size());
            EXPECT_EQ(fixture.Catalog()->GetItemCount(), loadedCount) << start;
            EXPECT_EQ(fixture.Catalog()->GetLoadedCount(), loadedCount) << start;
            CCatStore& loaded = fixture.Catalog()->GetStore();
            EXPECT_GE(loaded.GetUnreadCount(), 1) << start;
            EXPECT_EQ(loaded.IsUnreadCountExact(), c.exact) << start;
            if (c.exact) {
                EXPECT_EQ(loadedCount + loaded.GetUnreadCount(), 4) << start << " the true count of what was lost";
            }
            EXPECT_EQ(std::wstring(loaded.GetDamagedCopyPath().GetString()), copy) << start;
            EXPECT_EQ(fixtures::ReadFileBytes(copy), c.damaged) << "the file as it was, replacing an older copy";
            fixture.Close();
            EXPECT_EQ(fixtures::ReadFileBytes(store), c.damaged) << "not rewritten without a change";
        }
        fixture.Open();
        for (int i = 0; i < 4; ++i) {
            CCatItem* found = nullptr;
            const bool expected = std::find(c.loaded.begin(), c.loaded.end(), i) != c.loaded.end();
            EXPECT_EQ(fixture.Catalog()->FindItemByPath(paths[i].c_str(), &found), expected) << i;
            if (found)
                found->Release();
        }
        ASSERT_TRUE(fixture.Catalog()->AddItemFromFile(added.c_str(), nullptr, FALSE));
        fixture.Close();
        EXPECT_EQ(fixtures::ReadFileBytes(copy), c.damaged) << "no later write reaches the copy";
        fixture.Open();
        EXPECT_EQ(fixture.Catalog()->GetStore().GetUnreadCount(), 0) << "nothing to report at the next start";
        EXPECT_EQ(fixture.Catalog()->GetItemCount(), static_cast<int>(c.loaded.size()) + 1);
        fixture.Close();
        ASSERT_TRUE(profiler_test::WriteBytes(store, whole));
    }
}

// 50 cuts of the catalog file at random offsets, beside the count the catalog kept when it
// closed: each start tells the loss with its true count and keeps the file as it was.
TEST(CatStore, RandomCutsAreEachToldWithTheirTrueCount)
{
    fixtures::TempDir music(L"cut");
    catalog_test::CatalogFixture fixture;
    ASSERT_EQ(AddFourSongs(music, fixture, [](CCatItem*, int) {}).size(), 4u);
    fixture.Close();
    const std::wstring store = fixture.DataFile(L"catalog.dat");
    const Bytes whole = fixtures::ReadFileBytes(store);
    const Bytes keptCount = fixtures::ReadFileBytes(store + L".records");
    ASSERT_EQ(keptCount.size(), 16u);
    DWORD recordLength = 0;
    memcpy(&recordLength, &whole[4], 4);
    ASSERT_EQ(whole.size(), 4u * recordLength) << "the records are of one size";
    std::mt19937 random(83);
    for (int i = 0; i < 50; ++i) {
        const size_t cut = std::uniform_int_distribution<size_t>(1, whole.size() - 1)(random);
        SCOPED_TRACE(cut);
        const Bytes damaged(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        ASSERT_TRUE(profiler_test::WriteBytes(store, damaged));
        ASSERT_TRUE(profiler_test::WriteBytes(store + L".records", keptCount));
        fixture.Open();
        const int read = static_cast<int>(cut / recordLength);
        CCatStore& loaded = fixture.Catalog()->GetStore();
        EXPECT_EQ(fixture.Catalog()->GetItemCount(), read);
        EXPECT_EQ(loaded.GetUnreadCount(), 4 - read);
        EXPECT_TRUE(loaded.IsUnreadCountExact());
        EXPECT_EQ(fixtures::ReadFileBytes(store + L".damaged"), damaged) << "the file as it was";
        fixture.Close();
        EXPECT_EQ(fixtures::ReadFileBytes(store), damaged) << "not rewritten without a change";
    }
}

// An empty or missing catalog file beside stored analysis: the items were lost, and how many
// tracks' analysis is kept is known for the word to the user. Without stored analysis, or with
// items read, there is nothing to tell.
TEST(CatStore, AnEmptyCatalogBesideStoredAnalysisIsALoss)
{
    fixtures::TempDir music(L"emptied");
    catalog_test::CatalogFixture fixture;
    std::vector<CMusicFileId> ids;
    const std::vector<std::wstring> paths =
        AddFourSongs(music, fixture, [&](CCatItem* item, int) { ids.push_back(item->GetMusicFileId()); });
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(fixture.Catalog()->GetLostItemsAnalysed(), 0) << "a catalog file that did not exist yet";
    StoredWord word;
    for (const CMusicFileId& id : ids)
        fixture.Catalog()->GetProfileStore()->StoreObject(&word, id);
    fixture.Reopen();
    EXPECT_EQ(fixture.Catalog()->GetLostItemsAnalysed(), 0) << "the items were read";
    fixture.Close();
    const std::wstring store = fixture.DataFile(L"catalog.dat");
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        if (missing)
            ASSERT_TRUE(DeleteFileW(store.c_str()));
        else
            ASSERT_TRUE(profiler_test::WriteBytes(store, {}));
        fixture.Open();
        EXPECT_EQ(fixture.Catalog()->GetItemCount(), 0);
        EXPECT_EQ(fixture.Catalog()->GetLostItemsAnalysed(), 4);
        fixture.Reopen();
        EXPECT_EQ(fixture.Catalog()->GetLostItemsAnalysed(), 4) << "told again: nothing was changed";
        ASSERT_TRUE(fixture.Catalog()->AddItemFromFile(paths[1].c_str(), nullptr, FALSE));
        fixture.Reopen();
        EXPECT_EQ(fixture.Catalog()->GetLostItemsAnalysed(), 0) << "an item again";
        fixture.Close();
    }
    // Every item deleted by the user: the catalog closes empty and its file shrinks to nothing,
    // while the analysis stays for a re-add. That is no loss to tell at the next start.
    fixture.Open();
    ComPtr<CItemIdList> all = ComPtr<CItemIdList>::attach(new CItemIdList());
    for (DWORD id = 0; id < 8; ++id)
        all->Add(id);
    ASSERT_EQ(fixture.Catalog()->DeleteItems(all.get(), FALSE), S_OK);
    fixture.Close();
    ASSERT_EQ(profiler_test::ReadBytes(store).size(), 0u) << "the emptied catalog's file";
    fixture.Open();
    EXPECT_EQ(fixture.Catalog()->GetLostItemsAnalysed(), 0) << "the user deleted every item";
    fixture.Close();
    const std::wstring profiles = fixture.DataFile(L"profiles.dat");
    ASSERT_TRUE(DeleteFileW(profiles.c_str()));
    ASSERT_TRUE(DeleteFileW(store.c_str()));
    fixture.Open();
    EXPECT_EQ(fixture.Catalog()->GetLostItemsAnalysed(), 0) << "no analysis kept";
}

TEST(CatStore, AFailedWriteKeepsTheItemsOldRecord)
{
    fixtures::TempDir dir(L"store");
    const std::wstring path = dir.File(L"catalog.dat");
    ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, L"C:\\music\\kept.wav"));
    {
        CCatStore store(path.c_str());
        ASSERT_TRUE(store.WriteItem(item.get()));
        // A record above 65520 bytes cannot be stored: the write fails and the old one stays.
        item->SetAttributeText(CatAttribute::Album, std::wstring(40000, L'x').c_str());
        EXPECT_FALSE(store.WriteItem(item.get()));
        EXPECT_EQ(item->GetRecordIndex(), 0);
    }
    CCatStore reopened(path.c_str());
    ASSERT_EQ(reopened.GetRecordCount(), 1);
    ComPtr<CCatItem> back = ComPtr<CCatItem>::attach(new CCatItem(nullptr, nullptr));
    ASSERT_TRUE(reopened.ReadItem(0, back.get()));
    EXPECT_EQ(std::wstring(back->GetPath().GetString()), L"C:\\music\\kept.wav");
}

// Every write of one save and of the compaction when the store closes, stopped in turn as a crash
// would stop it. The catalog that opens the file next holds every item exactly once, the saved
// one as saved when its new record was complete and as it was otherwise; when that catalog
// closes, one record per item is left.
void CheckThatNoStopLosesOrDoublesAnItem(int itemCount, int savedItem)
{
    catalog_test::CatalogFixture fixture;
    fixture.Close();
    const std::wstring path = fixture.DataFile(kCatalogFileName);
    std::vector<std::wstring> paths;
    {
        CCatStore store(path.c_str());
        for (int i = 0; i < itemCount; ++i) {
            paths.push_back(L"C:\\music\\song " + std::to_wstring(i) + L".wav");
            ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, paths.back().c_str()));
            item->SetAttributeText(CatAttribute::Title, L"as it was");
            ASSERT_TRUE(store.WriteItem(item.get()));
        }
    }
    const std::wstring savedPath = paths[static_cast<size_t>(savedItem)];
    std::sort(paths.begin(), paths.end());
    const Bytes original = fixtures::ReadFileBytes(path);
    bool stopped = true;
    for (int allowed = 0; stopped; ++allowed) {
        SCOPED_TRACE(testing::Message() << "stopped after write " << allowed);
        ASSERT_TRUE(profiler_test::WriteBytes(path, original));
        stopped = false;
        BOOL saved = FALSE;
        {
            CCatStore store(std::make_unique<fixtures::StoppingFile>(allowed, &stopped), path.c_str());
            std::vector<CCatItem*> items = store.ReadAllItems(nullptr);
            ASSERT_EQ(items.size(), static_cast<size_t>(itemCount));
            items[static_cast<size_t>(savedItem)]->SetAttributeText(CatAttribute::Title, L"as saved");
            saved = store.WriteItem(items[static_cast<size_t>(savedItem)]);
            for (CCatItem* item : items)
                item->Release();
        }
        for (int open = 0; open < 2; ++open) {
            fixture.Open();
            std::vector<std::wstring> found;
            for (int i = 0; i < fixture.Catalog()->GetItemCount(); ++i) {
                CCatItem* item = nullptr;
                if (fixture.Catalog()->GetItemByIndex(i, &item) && item) {
                    found.push_back(item->GetPath().GetString());
                    item->Release();
                }
            }
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, paths) << "open " << open;
            CCatItem* item = nullptr;
            ASSERT_TRUE(fixture.Catalog()->FindItemByPath(savedPath.c_str(), &item));
            EXPECT_EQ(AttributeText(item, CatAttribute::Title), saved ? L"as saved" : L"as it was") << "open " << open;
            item->Release();
            fixture.Close();
        }
        CCatStore closed(path.c_str());
        EXPECT_EQ(closed.GetRecordCount(), itemCount) << "one record per item";
        ASSERT_LT(allowed, 64 + 8 * itemCount) << "the save and the compaction never ran to their end";
    }
}

TEST(CatStore, AStopAtAnyWriteOfASaveOrOfTheCompactionLosesAndDoublesNoItem)
{
    CheckThatNoStopLosesOrDoublesAnItem(8, 2);
}

// The same over a catalog of the size the program is made for; the saved item lies near the end,
// so that the compaction's writes are few enough to stop at each. About a minute under Wine, beside
// the suite's serial tests, which take far longer.
TEST(CatStore, AStopAtAnyWriteLosesAndDoublesNoItemOfFiftyThousand)
{
    CheckThatNoStopLosesOrDoublesAnItem(50000, 49997);
}

}  // namespace
