/*
 * Checks a store that saves serialisable objects under 16-byte music-file identities as items of
 * an item file, mostly by closing the store at the end of a scope and reopening the same path to
 * see what the file kept. MakeId builds identities that differ only in their first and last bytes,
 * and Payload writes a length word followed by its bytes, so item sizes on disk can be worked out
 * by hand. The tests cover replacing an object, refusing the zero identity, ordering, RIFF images,
 * failed and damaged writes, duplicate items, threads working at once, the default folder, and the
 * identities a loss took.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RiffBytes.h"
#include "TempFile.h"
#include "engine/core/server/EngineFolders.h"
#include "engine/core/storage/ItemFile.h"
#include "engine/core/storage/MusicFileId.h"
#include "engine/core/storage/MusicFileIdObjStore.h"
#include "engine/core/storage/RiffFile.h"

namespace {

// Only byte 0 and byte 15 are set and the other 14 stay zero, so two ids compare by these two
// bytes alone.
CMusicFileId MakeId(BYTE first, BYTE last = 0)
{
    BYTE bytes[16] = {};
    bytes[0] = first;
    bytes[15] = last;
    CMusicFileId id;
    id.SetBytes(bytes);
    return id;
}

// A stored object: a string of bytes with its length, as analysis results serialise themselves.
struct Payload {
    Bytes data;
    // Stores a DWORD length and then the bytes. Loads the length, asks the archive for that many
    // bytes before resizing, then reads them. An empty payload is only its 4-byte length word.
    void Serialize(CArchive& archive)
    {
        if (archive.IsStoring()) {
            archive << static_cast<DWORD>(data.size());
            if (!data.empty())
                archive.Write(data.data(), static_cast<UINT>(data.size()));
            return;
        }
        DWORD size = 0;
        archive >> size;
        archive.RequireAvailable(size);
        data.resize(size);
        if (size)
            archive.ReadExactly(data.data(), size);
    }
};

TEST(MusicFileId, ValidityOrderAndHalves)
{
    CMusicFileId zero;
    EXPECT_FALSE(zero.IsValid());
    CMusicFileId id = MakeId(0, 1);
    EXPECT_TRUE(id.IsValid());
    LONGLONG low = -1, high = -1;
    id.GetId(&low, &high);
    EXPECT_EQ(low, 0);
    // Byte 15 holding 1 shows up as 0x0100000000000000 in the high half: bytes 8 to 15 make up the
    // high half with byte 15 most significant. The low half is 0 because bytes 0 to 7 are all
    // zero.
    EXPECT_EQ(high, static_cast<LONGLONG>(0x0100000000000000ULL));
    CMusicFileId copy;
    id.AssignTo(&copy);
    EXPECT_TRUE(copy.IsEqual(id));
    // Byte order, not the numeric order of the halves: 0x02 in byte 0 sorts after 0x01 there
    // whatever the later bytes hold.
    EXPECT_TRUE(CMusicFileId::SortsAfter(MakeId(2), MakeId(1, 0xFF)));
    EXPECT_FALSE(CMusicFileId::SortsAfter(MakeId(1, 0xFF), MakeId(2)));
    // Bytes compare as unsigned values, so 0x80 sorts after 0x7F and not before it as a signed
    // char would.
    EXPECT_TRUE(MakeId(0x7F) < MakeId(0x80));
}

// The first word of each object (the payload's length word here, the version of analysis
// results) is known from the open and from each store, for an item of any length.
TEST(ObjStore, LeadingWordsComeFromTheOpenAndFromEachStore)
{
    TempFile path(L"leading-word");
    // Writes nothing, so its item has no leading word and GetLeadingWord reports it as not found
    // (the "no word" row below).
    struct Empty {
        void Serialize(CArchive&) {}
    };
    {
        CMusicFileIdObjStore store(path.c_str(), TRUE);
        Payload three{Text("abc")}, five{Text("abcde")};
        Empty empty;
        store.StoreObject(&three, MakeId(1));
        store.StoreObject(&five, MakeId(2));
        store.StoreObject(&empty, MakeId(3));
        WORD word = 0;
        ASSERT_TRUE(store.GetLeadingWord(MakeId(1), &word));
        // The payload's DWORD length 3 is read back as the 16-bit word 3.
        EXPECT_EQ(word, 3);
        // Storing again under the same id must update the leading word the store keeps, not just
        // the item.
        store.StoreObject(&five, MakeId(1));
        ASSERT_TRUE(store.GetLeadingWord(MakeId(1), &word)) << "after a second store";
        EXPECT_EQ(word, 5);
    }
    // A fresh open rebuilds every leading word from the file. A store that kept the words only in
    // memory would fail every row.
    CMusicFileIdObjStore store(path.c_str(), TRUE);
    struct Row {
        const char* name;
        BYTE id;
        BOOL found;
        WORD word;
    } rows[] = {{"stored twice", 1, TRUE, 5},
                {"stored once", 2, TRUE, 5},
                {"no word", 3, FALSE, 0},
                {"not stored", 4, FALSE, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WORD word = 0;
        EXPECT_EQ(store.GetLeadingWord(MakeId(row.id), &word), row.found);
        // The word stays 0 in the rows that are not found, because it starts at 0 and a miss is
        // expected to leave it so.
        EXPECT_EQ(word, row.word);
    }
}

TEST(ObjStore, StoringTwiceKeepsOneItemAndTheSecondObject)
{
    TempFile path(L"store-twice");
    {
        CMusicFileIdObjStore store(path.c_str(), TRUE);
        Payload first{Text("first")}, second{Text("second")};
        store.StoreObject(&first, MakeId(5));
        store.StoreObject(&second, MakeId(5));
        EXPECT_EQ(store.GetCount(), 1);
    }
    CMusicFileIdObjStore store(path.c_str(), TRUE);
    Payload loaded;
    ASSERT_TRUE(store.LoadObject(MakeId(5), &loaded));
    EXPECT_EQ(loaded.data, Text("second"));
    // With a null target LoadObject only reports whether the identity is present.
    EXPECT_TRUE(store.LoadObject<Payload>(MakeId(5), nullptr));
    EXPECT_FALSE(store.LoadObject<Payload>(MakeId(6), nullptr));
}

TEST(ObjStore, OneItemOnDiskAfterReplacing)
{
    TempFile path(L"store-disk");
    {
        CMusicFileIdObjStore store(path.c_str(), TRUE);
        Payload a{Text("aaaa")}, b{Text("bb")};
        store.StoreObject(&a, MakeId(1));
        store.StoreObject(&b, MakeId(1));
    }
    CItemFile raw(path.c_str(), 0);
    ASSERT_EQ(raw.GetItemCount(), 1);
    // 38 bytes: the 16-byte record header, the 16-byte identity, the 4-byte length word and the
    // two bytes of "bb". The first, longer object leaves nothing behind.
    EXPECT_EQ(raw.GetIndexEntry(0).length, 16u + 16 + 4 + 2);
}

TEST(ObjStore, ZeroIdentityIsNeverStoredNorFound)
{
    TempFile path(L"store-zero");
    CMusicFileIdObjStore store(path.c_str(), TRUE);
    Payload p{Text("x")};
    store.StoreObject(&p, CMusicFileId());
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_FALSE(store.LoadObject(CMusicFileId(), &p));
    EXPECT_FALSE(store.RemoveObject(CMusicFileId()));
}

TEST(ObjStore, IdsEnumerateInByteOrder)
{
    TempFile path(L"store-order");
    CMusicFileIdObjStore store(path.c_str(), TRUE);
    Payload p{Text("p")};
    // Stored out of order on purpose. GetIdAt must hand them back sorted by byte 0, and it returns
    // false once i reaches the count, which ends the loop.
    for (BYTE b : {0x30, 0x10, 0xF0, 0x20})
        store.StoreObject(&p, MakeId(b));
    std::vector<int> order;
    CMusicFileId id;
    for (int i = 0; store.GetIdAt(i, &id); ++i)
        order.push_back(id.GetBytes()[0]);
    EXPECT_EQ(order, (std::vector<int>{0x10, 0x20, 0x30, 0xF0}));
    EXPECT_TRUE(store.RemoveObject(MakeId(0x20)));
    // A second removal of the same id finds nothing and returns false.
    EXPECT_FALSE(store.RemoveObject(MakeId(0x20)));
    EXPECT_EQ(store.GetCount(), 3);
}

TEST(ObjStore, RiffImagesRoundTripAndAnIdentityOnlyItemIsNotAnImage)
{
    TempFile path(L"store-riff");
    CMusicFileIdObjStore store(path.c_str(), TRUE);
    CRiffFile image;
    FOURCC form = mmioFOURCC('T', 'R', 'K', 'I');
    // Builds a one-chunk form in memory. Ascend ends the TRKH chunk before the image is handed to
    // the store.
    ASSERT_TRUE(image.CreateInMemory(&form));
    IArchive* archive = nullptr;
    ASSERT_TRUE(image.CreateChunk(mmioFOURCC('T', 'R', 'K', 'H'), &archive));
    archive->Write("mix!", 4);
    ASSERT_TRUE(image.Ascend());
    store.StoreRiffImage(MakeId(9), &image);

    CRiffFile back;
    ASSERT_TRUE(store.LoadRiffImage(MakeId(9), &back));
    DWORD size = 0;
    // Index 0 is the first child of the reloaded form, which is the TRKH chunk.
    ASSERT_TRUE(back.OpenChunk(0, &archive, &size));
    char text[5] = {};
    UINT read = 0;
    archive->Read(text, 4, &read);
    EXPECT_STREQ(text, "mix!");

    struct Nothing {
        void Serialize(CArchive&) {}
    } nothing;
    store.StoreObject(&nothing, MakeId(10));
    CRiffFile none;
    EXPECT_TRUE(store.LoadObject<Nothing>(MakeId(10), nullptr));
    // The item for id 10 exists but holds only its identity, so there is no image to load. The
    // identity 11 has no item at all.
    EXPECT_FALSE(store.LoadRiffImage(MakeId(10), &none));
    EXPECT_FALSE(store.LoadRiffImage(MakeId(11), &none));
}

TEST(ObjStore, FailedStoreKeepsThePreviousObject)
{
    TempFile path(L"store-fail");
    CMusicFileIdObjStore store(path.c_str(), TRUE);
    Payload good{Text("good")};
    store.StoreObject(&good, MakeId(3));
    // Too large for one record: refused, and the stored object survives.
    Payload huge{Bytes(70000, 1)};
    store.StoreObject(&huge, MakeId(3));
    // A writer that fails half-way: nothing of it remains.
    struct Throws {
        void Serialize(CArchive& archive)
        {
            // Four bytes reach the archive before the throw, so the store has to discard a
            // part-written object, not just refuse an empty one.
            archive << static_cast<DWORD>(7);
            throw CArchiveException(CArchiveException::genericException);
        }
    } throws;
    store.StoreObject(&throws, MakeId(3));
    Payload loaded;
    ASSERT_TRUE(store.LoadObject(MakeId(3), &loaded));
    EXPECT_EQ(loaded.data, Text("good"));
    // Neither failed store added an item or replaced the good one.
    EXPECT_EQ(store.GetCount(), 1);
}

TEST(ObjStore, DamagedItemIsSkippedAndRemovedAtClose)
{
    TempFile path(L"store-damaged");
    {
        CMusicFileIdObjStore store(path.c_str(), TRUE);
        Payload a{Text("alpha")}, b{Text("bravo")}, c{Text("charlie")};
        store.StoreObject(&a, MakeId(1));
        store.StoreObject(&b, MakeId(2));
        store.StoreObject(&c, MakeId(3));
    }
    Bytes disk = path.Read();
    // 41 is where the second record starts: the first record is a 16-byte header, a 16-byte
    // identity, a 4-byte length and the 5 bytes of "alpha".
    const size_t second = 16 + 16 + 4 + 5;
    // Flips one bit in the second byte of "bravo", leaving the record's header, identity and
    // length as they were.
    disk[second + 16 + 16 + 4 + 1] ^= 0x01;
    path.Write(disk);
    {
        CMusicFileIdObjStore store(path.c_str(), TRUE);
        // The damaged item is left out of the count, while the items on either side of it still
        // load.
        EXPECT_EQ(store.GetCount(), 2);
        Payload loaded;
        EXPECT_FALSE(store.LoadObject(MakeId(2), &loaded));
        ASSERT_TRUE(store.LoadObject(MakeId(3), &loaded));
        EXPECT_EQ(loaded.data, Text("charlie"));
    }
    // After the close, the file is shorter by exactly the damaged record's 41 bytes.
    EXPECT_EQ(path.Read().size(), disk.size() - (16 + 16 + 4 + 5));
}

TEST(ObjStore, InterruptedReplacementLetsTheLaterItemWin)
{
    // Two live items with the same identity, as left by a store interrupted between writing
    // the new item and freeing the old one.
    TempFile path(L"store-dup");
    {
        // Writes items straight through CItemFile, each one an identity followed by a payload,
        // which is the layout the store reads back below.
        CItemFile raw(path.c_str(), CItemFile::flagCreate);
        for (const char* text : {"older", "newer"}) {
            CArchive* archive = nullptr;
            int index = 0;
            ASSERT_TRUE(raw.BeginAppendItem(&archive, &index));
            CMusicFileId id = MakeId(4);
            id.Serialize(*archive);
            Payload p{Text(text)};
            p.Serialize(*archive);
            ASSERT_TRUE(raw.EndAppendItem());
        }
    }
    {
        CMusicFileIdObjStore store(path.c_str(), TRUE);
        // The two items with identity 4 count as one, and the later item's object is the one
        // loaded.
        EXPECT_EQ(store.GetCount(), 1);
        Payload loaded;
        ASSERT_TRUE(store.LoadObject(MakeId(4), &loaded));
        EXPECT_EQ(loaded.data, Text("newer"));
    }
    CItemFile raw(path.c_str(), 0);
    // Reopening the raw file shows the older duplicate was removed from disk.
    EXPECT_EQ(raw.GetItemCount(), 1);
}

TEST(ObjStore, ThreadsStoringAndLoadingAtOnceKeepEveryObject)
{
    TempFile path(L"store-threads");
    {
        CMusicFileIdObjStore store(path.c_str(), TRUE);
        struct Job {
            CMusicFileIdObjStore* store;
            BYTE first;
            int mismatches;
        } jobs[4] = {{&store, 0x10, 0}, {&store, 0x20, 0}, {&store, 0x30, 0}, {&store, 0x40, 0}};
        HANDLE threads[4];
        for (int t = 0; t < 4; ++t) {
            threads[t] = CreateThread(
                nullptr, 0,
                [](void* p) -> DWORD {
                    Job* job = static_cast<Job*>(p);
                    for (int round = 0; round < 100; ++round) {
                        const BYTE last = static_cast<BYTE>(round % 8);
                        // The length (10 + round) and the fill byte (first + last) both change
                        // from round to round, so a load that returned a stale or foreign object
                        // would not compare equal.
                        Payload out{Bytes(static_cast<size_t>(10 + round), static_cast<BYTE>(job->first + last))};
                        job->store->StoreObject(&out, MakeId(job->first, last));
                        Payload in;
                        if (!job->store->LoadObject(MakeId(job->first, last), &in) || in.data != out.data)
                            ++job->mismatches;
                    }
                    return 0;
                },
                &jobs[t], 0, nullptr);
            ASSERT_NE(threads[t], nullptr);
        }
        // Job counters are read only after every thread has finished.
        WaitForMultipleObjects(4, threads, TRUE, INFINITE);
        for (int t = 0; t < 4; ++t) {
            CloseHandle(threads[t]);
            EXPECT_EQ(jobs[t].mismatches, 0) << "thread " << t;
        }
        EXPECT_EQ(store.GetCount(), 32);
    }
    CMusicFileIdObjStore reopened(path.c_str(), TRUE);
    EXPECT_EQ(reopened.GetCount(), 32);
    Payload last;
    ASSERT_TRUE(reopened.LoadObject(MakeId(0x30, 3), &last));
    // Rounds with round % 8 == 3 store id (0x30, 3), and the last of them is round 99, so its
    // payload is 109 bytes of 0x30 + 3 = 0x33.
    EXPECT_EQ(last.data, Bytes(10 + 99, 0x33));  // round 99 stored it last
}

TEST(ObjStore, ANameAloneLivesInTheEngineDataFolder)
{
    ASSERT_TRUE(CreateEngineDataFolder());
    // The process id keeps runs that happen at the same time from sharing a file in the common
    // folder.
    const std::wstring name = L"cf-store-test-" + std::to_wstring(GetCurrentProcessId()) + L".dat";
    const CString fullPath = GetEngineDataFolder() + name.c_str();
    {
        // Opened by name alone, with FALSE where the other tests pass TRUE with a full path. The
        // checks below look for the file under the engine data folder.
        CMusicFileIdObjStore store(name.c_str(), FALSE);
        ASSERT_TRUE(store.IsOpen());
        Payload p{Text("here")};
        store.StoreObject(&p, MakeId(1));
    }
    EXPECT_NE(GetFileAttributesW(fullPath), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(DeleteFileW(fullPath));
}

}  // namespace

namespace {

// A store that keeps its damage names the identities a loss took from those it kept beside it
// when it was last left: a cut at a record's end hides them with the rest of the records. A kept
// list that does not hold together, or none, names nothing and says that it cannot.
TEST(ObjStore, TheIdentitiesALossTookAreNamedFromThoseKeptBesideIt)
{
    TempFile path(L"objstore-lost-ids");
    // With its third argument true the store keeps side files next to the store path, named with
    // ".records", ".ids" and ".damaged".
    const std::wstring ids = path.path() + L".ids";
    {
        CMusicFileIdObjStore store(path.c_str(), TRUE, true);
        for (BYTE i = 1; i <= 3; ++i) {
            Payload payload{Bytes(20, i)};
            store.StoreObject(&payload, MakeId(i));
        }
    }
    const Bytes whole = path.Read();
    const Bytes keptCount = TempFile::ReadAt(path.path() + L".records");
    const Bytes keptIds = TempFile::ReadAt(ids);
    // 60 bytes: 12 bytes of words plus 3 identities of 16 bytes each.
    ASSERT_EQ(keptIds.size(), 12u + 3 * 16) << "a word for the magic and the count, the identities, the check";
    // Each record: its header, the identity, the payload's length and its 20 bytes.
    const size_t firstEnd = 16 + 16 + 4 + 20;
    ASSERT_EQ(whole.size(), 3 * firstEnd);
    // Keeps only the first record, as a cut at that record's end would leave it.
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(firstEnd));
    Bytes damagedIds = keptIds;
    // One flipped bit inside the kept bytes stops the kept list from holding together.
    damagedIds[20] ^= 1;
    const struct {
        const char* name;
        Bytes store;
        Bytes ids;
        bool known;
        std::vector<CMusicFileId> lost;
    } rows[] = {
        {"whole", whole, keptIds, true, {}},
        {"cut after the first record", cut, keptIds, true, {MakeId(2), MakeId(3)}},
        {"the kept identities damaged", cut, damagedIds, false, {}},
        {"no identities kept", cut, {}, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row rewrites the store file, restores the kept record count, and replaces or
        // deletes the kept identities, so no row sees what an earlier store left in the side
        // files.
        path.Write(row.store);
        TempFile::WriteAt(path.path() + L".records", keptCount);
        DeleteFileW(ids.c_str());
        if (!row.ids.empty())
            TempFile::WriteAt(ids, row.ids);
        CMusicFileIdObjStore store(path.c_str(), TRUE, true);
        std::vector<CMusicFileId> lost;
        // The return value says whether the lost identities could be named. With the whole file
        // nothing is lost, and the cut names ids 2 and 3.
        EXPECT_EQ(store.GetLostIds(&lost), row.known);
        EXPECT_EQ(lost, row.lost);
    }
    // Removes the side files, since TempFile is only given the store path.
    DeleteFileW(ids.c_str());
    DeleteFileW((path.path() + L".damaged").c_str());
}

}  // namespace
