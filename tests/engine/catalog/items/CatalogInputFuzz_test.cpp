// Hostile input with a fixed seed: thousands of truncated and bit-flipped tags and catalog.dat
// records go through the tag readers, the identity and the record loader. Nothing may crash or
// hang; a record either loads or is refused.
#include <gtest/gtest.h>

#include <random>

#include "classlib/core/Archive.h"
#include "classlib/core/Exception.h"
#include "classlib/core/MemFile.h"
#include "engine/catalog/files/MusicFileIdentity.h"
#include "engine/catalog/items/CatStore.h"
#include "engine/catalog/tags/ID3Tag.h"
#include "engine/catalog/tags/TagReader.h"
#include "tests/engine/catalog/CatalogTestSupport.h"
#include "tests/engine/catalog/items/RecordBytes.h"
#include "tests/engine/catalog/tags/TagBytes.h"

namespace {

using Bytes = std::vector<BYTE>;

// Returns a copy of the source damaged in one of three ways, picked by random() % 3: cut to a
// random length, given 1 to 8 single-bit flips, or given 1 to 4 bytes overwritten. The flip and
// overwrite loops test for emptiness before each pass, so an empty source comes back empty rather
// than being indexed by a modulo of zero.
Bytes Mutate(const Bytes& source, std::mt19937& random)
{
    Bytes out = source;
    switch (random() % 3) {
    case 0:
        // The modulo takes size + 1 so that both zero and the full length can come out; for a
        // 10-byte source the new size is anything from 0 to 10.
        out.resize(random() % (out.size() + 1));
        break;
    case 1:
        for (int flips = 1 + random() % 8; flips > 0 && !out.empty(); --flips)
            out[random() % out.size()] ^= static_cast<BYTE>(1u << (random() % 8));
        break;
    default:
        for (int writes = 1 + random() % 4; writes > 0 && !out.empty(); --writes)
            out[random() % out.size()] = static_cast<BYTE>(random() % 2 ? 0xFF : random());
        break;
    }
    return out;
}

// Builds a version-3 tag with flags 0xC0. The ten bytes in `extended` come before the frames. The
// frames are a TIT2 whose text is "Ti" in UTF-16 with a byte-order mark, a Latin TPE1, and a PRIV
// owned by kEmbeddedMixOwner. After the tag come 600 bytes of filler and a 128-byte trailer that
// starts with "TAG" and is padded with spaces. The audio-only rounds below rely on these last two
// sizes.
Bytes TagSeed()
{
    using namespace tag_bytes;
    Bytes body = Frame("TIT2", {1, 0xFF, 0xFE, 'T', 0, 'i', 0, 0, 0});
    Append(body, Frame("TPE1", Latin("Artist")));
    Bytes priv(kEmbeddedMixOwner, kEmbeddedMixOwner + sizeof(kEmbeddedMixOwner));
    Append(priv, {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'C', 'F', 'D', 'M'});
    Append(body, Frame("PRIV", priv));
    Bytes extended = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
    Append(extended, body);
    Bytes file = Tag(3, 0xC0, extended);
    Append(file, Filler(600));
    Bytes v1 = {'T', 'A', 'G'};
    v1.resize(128, ' ');
    Append(file, v1);
    return file;
}

// What a tag reader takes from a file: the title and the size of the embedded mix.
struct TagReading {
    // The defaults stand for a failed read, so a reader that fills nothing reads as "no title, no
    // mix".
    HRESULT titleResult = E_FAIL;
    CString title;
    DWORD mixSize = 0;
};

// The result of Read is not checked; only what GetText and GetPrivateData report is kept. No
// buffer is given to GetPrivateData, so only the size it writes is kept.
TagReading ReadTag(const std::wstring& path)
{
    TagReading reading;
    CID3Tag tag;
    tag.Read(path.c_str());
    reading.titleResult = tag.GetText("TIT2", &reading.title);
    tag.GetPrivateData(kEmbeddedMixOwner, nullptr, &reading.mixSize);
    return reading;
}

TEST(CatalogInputFuzz, MutatedTagsAreReadSafely)
{
    std::mt19937 random(20240317);
    fixtures::TempDir dir(L"fuzz");
    const std::wstring path = dir.File(L"fuzz.mp3");
    const Bytes seed = TagSeed();
    ASSERT_TRUE(profiler_test::WriteBytes(path, seed));
    // Gives the baseline that every audio-only round must match.
    const TagReading intact = ReadTag(path);
    ASSERT_EQ(intact.titleResult, S_OK);
    ASSERT_TRUE(intact.title == L"Ti");
    ASSERT_GT(intact.mixSize, 0u);
    // The audio between the tag and the ID3v1 trailer.
    const size_t audioEnd = seed.size() - 128;
    // The window lies between the 600 filler bytes and the 128-byte trailer of TagSeed, so writes
    // there leave the tag bytes untouched.
    const size_t audioStart = audioEnd - 600;
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Every fourth file is damaged only in its audio: its tag must read as the intact one does.
        const bool audioOnly = round % 4 == 0;
        Bytes file = seed;
        if (audioOnly) {
            // Between 1 and 16 bytes are overwritten, all inside the window.
            for (int writes = 1 + random() % 16; writes > 0; --writes)
                file[audioStart + random() % (audioEnd - audioStart)] = static_cast<BYTE>(random());
        } else {
            file = Mutate(seed, random);
        }
        ASSERT_TRUE(profiler_test::WriteBytes(path, file));
        const TagReading reading = ReadTag(path);
        if (audioOnly) {
            EXPECT_EQ(reading.titleResult, S_OK);
            EXPECT_TRUE(reading.title == intact.title) << "the title read from damaged audio";
            EXPECT_EQ(reading.mixSize, intact.mixSize);
        }
        // The item tag reader and the file identity run on every file, damaged or not. Their
        // results are ignored: only a crash or a hang would fail the round.
        ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, path.c_str()));
        ReadTagsFromFile(path.c_str(), item.get());
        CMusicFileId id;
        ComputeMusicFileId(path.c_str(), &id);
    }
}

TEST(CatalogInputFuzz, MutatedRecordsLoadOrAreRefused)
{
    std::mt19937 random(7);
    const Bytes seed = record_bytes::Record({});
    int loaded = 0;
    for (int round = 0; round < 5000; ++round) {
        const Bytes record = Mutate(seed, random);
        CMemFile file;
        // A zero-length record writes nothing, which leaves the memory file empty.
        if (!record.empty())
            file.Write(record.data(), static_cast<UINT>(record.size()));
        file.Seek(0, CFile::begin);
        ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, nullptr));
        // A refusal surfaces as a CException thrown out of Serialize. Only loads that return
        // normally are counted.
        try {
            CArchive archive(&file, CArchive::load);
            item->Serialize(archive);
            ++loaded;
        } catch (const CException&) {
        }
    }
    // Shows that some of the 5000 mutations still load, so the loop is not refusing every input.
    EXPECT_GT(loaded, 0);

    // A record cut short anywhere is refused: what it lacks would be read from past its end.
    for (size_t size = 0; size < seed.size(); ++size) {
        CMemFile file;
        if (size > 0)
            file.Write(seed.data(), static_cast<UINT>(size));
        file.Seek(0, CFile::begin);
        ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, nullptr));
        bool refused = false;
        try {
            CArchive archive(&file, CArchive::load);
            item->Serialize(archive);
        } catch (const CException&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << "a record of " << size << " of its " << seed.size() << " bytes loaded";
    }

    // The same through catalog.dat on disk, damaged between runs.
    fixtures::TempDir dir(L"fuzz");
    // The record count and the bytes of a real store come from 20 items. The store writes them
    // while it is in scope and closes at the brace.
    const std::wstring path = dir.File(L"catalog.dat");
    {
        CCatStore store(path.c_str());
        for (int i = 0; i < 20; ++i) {
            ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(
                new CCatItem(nullptr, (L"C:\\music\\" + std::to_wstring(i) + L".wav").c_str()));
            ASSERT_TRUE(store.WriteItem(item.get()));
        }
    }
    const Bytes stored = fixtures::ReadFileBytes(path);
    // These rounds keep drawing from the same generator as the record rounds, so their damage
    // depends on everything drawn before them.
    for (int round = 0; round < 300; ++round) {
        ASSERT_TRUE(profiler_test::WriteBytes(path, Mutate(stored, random)));
        CCatStore store(path.c_str());
        for (CCatItem* item : store.ReadAllItems(nullptr))
            item->Release();
        // Each record is also read one at a time and the result ignored, which reaches records
        // that the bulk read may have skipped.
        for (int record = 0; record < store.GetRecordCount(); ++record) {
            ComPtr<CCatItem> item = ComPtr<CCatItem>::attach(new CCatItem(nullptr, nullptr));
            store.ReadItem(record, item.get());
        }
    }
}

}  // namespace
