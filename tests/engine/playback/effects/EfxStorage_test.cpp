// Stored forms of effect descriptions, effect lists and the mix globals, against bytes written
// here field by field; damaged chunks drop the effect they describe and nothing else.
#include <gtest/gtest.h>

#include "engine/playback/effects/EfxInfo.h"
#include "engine/playback/effects/EfxInfoCntr.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/track/TrackModelBytes.h"

namespace {

// A CLSID whose sixteen bytes all differ, so a field read from the wrong offset or in the wrong
// byte order shows up as a mismatch.
const CLSID kPlugIn = {0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}};

void PutClsid(Bytes& out, const CLSID& clsid)
{
    // Appends the CLSID's sixteen bytes as they lie in memory, the same bytes the stored forms are
    // checked against.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&clsid);
    out.insert(out.end(), bytes, bytes + 16);
}

// An "EFXI" chunk's data as the format lays it out.
Bytes EfxiData(const CLSID& clsid, const Bytes& settings, const std::wstring& name)
{
    Bytes out;
    // 28 equals the bytes of this header: itself, the CLSID and the two lengths, 4 + 16 + 4 + 4.
    Put32(out, 28);
    PutClsid(out, clsid);
    Put32(out, settings.size());
    // The name length counts characters including the terminator that PutWide writes here, so the
    // empty name gives 1.
    Put32(out, name.size() + 1);
    out.insert(out.end(), settings.begin(), settings.end());
    PutWide(out, name, true);
    return out;
}

// Sets CLSID, name and host id, then stores the settings through the record's stream Write; empty
// settings skip the call, leaving a data length of 0.
CEfxInfo* MakeInfo(const CLSID& clsid, const Bytes& settings, const wchar_t* name, LONG hostId = kEfxNotInserted)
{
    CEfxInfo* info = CEfxInfo::Create();
    info->Set(clsid, name, hostId);
    ULONG written = 0;
    if (!settings.empty())
        info->Write(settings.data(), static_cast<ULONG>(settings.size()), &written);
    return info;
}

// Two effects, the second with GUID_NULL, no settings and an empty name, so every length field is
// also checked at its smallest.
CEfxInfoCntr& Fill(CEfxInfoCntr& list)
{
    list.Append(MakeInfo(kPlugIn, {1, 2, 3, 4, 5}, L"Echo"));
    list.Append(MakeInfo(GUID_NULL, {}, L""));
    return list;
}

// Opens the bytes as an in-memory RIFF file and passes it to reader; a failed open ends only this
// helper, so the caller's later checks still run on an empty result.
template <typename Reader>
void ReadForm(const Bytes& form, Reader reader)
{
    CRiffFile riff;
    ASSERT_TRUE(riff.OpenFromMemory(form.data(), static_cast<int>(form.size())));
    reader(riff);
}

TEST(EfxStorage, EfxiChunksMatchTheLayoutAndReadBack)
{
    CEfxInfoCntr list;
    Fill(list);
    const Bytes expected = Form("TEST", {Chunk("EFXI", EfxiData(kPlugIn, {1, 2, 3, 4, 5}, L"Echo")),
                                         Chunk("EFXI", EfxiData(GUID_NULL, {}, L""))});
    // Compares the written form byte for byte with the layout built above.
    EXPECT_EQ(WriteForm("TEST", [&](IRiffStream* s) { list.WriteChunks(s); }), expected);

    CEfxInfoCntr back;
    ReadForm(expected, [&](CRiffFile& riff) { back.ReadChunks(&riff); });
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_TRUE(back.IsEqual(list));
    // The EFXI layout carries no host id; the read record reports kEfxNotInserted.
    EXPECT_EQ(back.GetAt(0)->GetHostId(), kEfxNotInserted);
    EXPECT_STREQ(back.GetAt(1)->GetName(), L"");
    EXPECT_EQ(back.GetAt(1)->GetDataLength(), 0u);
}

// Each damaged chunk sits between two good ones, and every case expects both of them read, so
// damage drops at most its own effect. A settings length of 0xFFFFFFF0 or a name length of
// 0x7FFFFFFF exceeds the two bytes after the header, and 20 bytes cannot hold the 28-byte header.
TEST(EfxStorage, BadEfxiChunksDropOnlyTheirEffect)
{
    auto withLengths = [](DWORD dataLength, DWORD nameLength, const Bytes& tail) {
        Bytes out;
        Put32(out, 28);
        PutClsid(out, kPlugIn);
        Put32(out, dataLength);
        Put32(out, nameLength);
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    Bytes unterminated;
    // "Hall" written without a terminator and with a name length of 4 must still read as "Hall",
    // the chunk's end closing the name.
    PutWide(unterminated, L"Hall", false);
    const struct {
        const char* name;
        Bytes chunk;
        bool kept;
        const wchar_t* readName;
    } cases[] = {
        {"settings longer than the chunk", withLengths(0xFFFFFFF0, 1, {0, 0}), false, nullptr},
        {"name longer than the chunk", withLengths(0, 0x7FFFFFFF, {0, 0}), false, nullptr},
        {"header cut short", Bytes(20, 0), false, nullptr},
        {"name without terminator ends with the chunk", withLengths(0, 4, unterminated), true, L"Hall"},
        {"name stops at its first terminator", EfxiData(kPlugIn, {9}, std::wstring(L"Ab\0cd", 5)), true, L"Ab"},
    };
    for (const auto& c : cases) {
        const Bytes form = Form("TEST", {Chunk("EFXI", EfxiData(kPlugIn, {7}, L"Before")), Chunk("EFXI", c.chunk),
                                         Chunk("EFXI", EfxiData(kPlugIn, {8}, L"After"))});
        CEfxInfoCntr back;
        ReadForm(form, [&](CRiffFile& riff) { back.ReadChunks(&riff); });
        // Dropped cases leave two effects and kept ones three, the damaged one in the middle.
        ASSERT_EQ(back.GetCount(), c.kept ? 3 : 2) << c.name;
        EXPECT_STREQ(back.GetAt(0)->GetName(), L"Before") << c.name;
        EXPECT_STREQ(back.GetAt(back.GetCount() - 1)->GetName(), L"After") << c.name;
        if (c.kept) {
            EXPECT_STREQ(back.GetAt(1)->GetName(), c.readName) << c.name;
        }
    }
}

// The GLBL list holds a GLBI block, a 32-bit length of 12 followed by the three values, and then
// the effects' EFXI chunks in list order.
TEST(EfxStorage, MixGlobalsListAndArchiveForms)
{
    CMixGlobals globals;
    Fill(globals.Effects());
    globals.SetValue(0, 0x11);
    globals.SetValue(1, 0x2222);
    globals.SetValue(2, 0x33333333);
    Bytes block;
    Put32(block, 12);
    Put32(block, 0x11);
    Put32(block, 0x2222);
    Put32(block, 0x33333333);
    const Bytes expected =
        Form("TEST", {List("GLBL", {Chunk("GLBI", block), Chunk("EFXI", EfxiData(kPlugIn, {1, 2, 3, 4, 5}, L"Echo")),
                                    Chunk("EFXI", EfxiData(GUID_NULL, {}, L""))})});
    EXPECT_EQ(WriteForm("TEST", [&](IRiffStream* s) { globals.WriteChunks(s); }), expected);

    CMixGlobals back;
    ReadForm(expected, [&](CRiffFile& riff) {
        // The reader expects to be positioned inside the form, so the test descends into it first.
        ASSERT_TRUE(riff.Descend(0));
        back.ReadChunks(&riff);
    });
    EXPECT_EQ(back.GetValue(2), 0x33333333u);
    EXPECT_TRUE(back.Effects().IsEqual(globals.Effects()));

    // A longer block gives its first 12 bytes; a shorter one leaves the rest zero.
    Bytes longer;
    Put32(longer, 16);
    for (unsigned v : {1u, 2u, 3u, 4u})
        Put32(longer, v);
    Bytes shorter;
    Put32(shorter, 4);
    Put32(shorter, 5);
    const struct {
        Bytes block;
        DWORD values[3];
    } blocks[] = {{longer, {1, 2, 3}}, {shorter, {5, 0, 0}}};
    for (const auto& b : blocks) {
        CMixGlobals read;
        // Slot 2 is set to 99 before reading, so the shorter block's expected 0 shows that reading
        // resets values the block does not supply.
        read.SetValue(2, 99);
        ReadForm(Form("TEST", {List("GLBL", {Chunk("GLBI", b.block)})}), [&](CRiffFile& riff) {
            ASSERT_TRUE(riff.Descend(0));
            read.ReadChunks(&riff);
        });
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read.GetValue(i), b.values[i]) << i;
        EXPECT_EQ(read.Effects().GetCount(), 0);
    }

    // The archive form has the three values with no length in front, the effect count, then per
    // effect the settings length and bytes, the name, and a CLSID length of 16 followed by the
    // CLSID.
    Bytes archived;
    for (unsigned v : {0x11u, 0x2222u, 0x33333333u})
        Put32(archived, v);
    Put32(archived, 2);
    Put32(archived, 5);
    archived.insert(archived.end(), {1, 2, 3, 4, 5});
    PutArchivedString(archived, L"Echo");
    Put32(archived, 16);
    PutClsid(archived, kPlugIn);
    Put32(archived, 0);
    PutArchivedString(archived, L"");
    Put32(archived, 16);
    PutClsid(archived, GUID_NULL);
    EXPECT_EQ(StoreArchive([&](CArchive& a) { globals.Serialize(a); }), archived);
    CMixGlobals loaded;
    LoadArchive(archived, [&](CArchive& a) { loaded.Serialize(a); });
    EXPECT_EQ(loaded.GetValue(1), 0x2222u);
    EXPECT_TRUE(loaded.Effects().IsEqual(globals.Effects()));
}

TEST(EfxStorage, ArchivedRecordsRefuseWhatTheDataCannotHold)
{
    // A single record claiming 0x7FFFFFFF settings bytes, and a count of 0x10000000 records with
    // nothing after it, must both throw instead of reading.
    Bytes huge;
    Put32(huge, 1);
    Put32(huge, 0x7FFFFFFF);
    CEfxInfoCntr list;
    EXPECT_THROW(LoadArchive(huge, [&](CArchive& a) { list.Serialize(a); }), CArchiveException);
    Bytes manyRecords;
    Put32(manyRecords, 0x10000000);
    EXPECT_THROW(LoadArchive(manyRecords, [&](CArchive& a) { list.Serialize(a); }), CArchiveException);

    // A CLSID stored with more than 16 bytes takes the first 16 and passes over the rest.
    Bytes wide;
    Put32(wide, 1);
    Put32(wide, 0);
    PutArchivedString(wide, L"X");
    Put32(wide, 20);
    PutClsid(wide, kPlugIn);
    Put32(wide, 0xAAAAAAAA);
    Put32(wide, 0);
    PutArchivedString(wide, L"Y");
    Put32(wide, 16);
    PutClsid(wide, GUID_NULL);
    // Turns the count of 1 at the front into 2: four bytes holding 2 go in at the front, then the
    // old count, now at bytes 4 to 7, is erased.
    Bytes twoLists = wide;
    twoLists.insert(twoLists.begin(), {2, 0, 0, 0});
    twoLists.erase(twoLists.begin() + 4, twoLists.begin() + 8);
    CEfxInfoCntr read;
    LoadArchive(twoLists, [&](CArchive& a) { read.Serialize(a); });
    // The first record passes over the 0xAAAAAAAA after its 16 CLSID bytes, so the second record's
    // fields line up and its name reads as "Y".
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_TRUE(IsEqualGUID(read.GetAt(0)->GetClsid(), kPlugIn));
    EXPECT_STREQ(read.GetAt(1)->GetName(), L"Y");
}

// Host ids count only when both records are inserted; the rows mark a record as out with -2, and
// only 5 against 6 is unequal.
TEST(EfxStorage, EqualityIgnoresHostIdsWhileEitherIsNotInserted)
{
    const struct {
        const char* name;
        LONG left;
        LONG right;
        bool equal;
    } cases[] = {{"both out", -2, -2, true},
                 {"left out", -2, 5, true},
                 {"right out", 5, -2, true},
                 {"same host id", 5, 5, true},
                 {"other host id", 5, 6, false}};
    for (const auto& c : cases) {
        CEfxInfo* a = MakeInfo(kPlugIn, {1}, L"E", c.left);
        CEfxInfo* b = MakeInfo(kPlugIn, {1}, L"E", c.right);
        EXPECT_EQ(a->IsEqual(*b) != FALSE, c.equal) << c.name;
        a->Release();
        b->Release();
    }
}

// The record's settings are an IStream: a null source is refused, and after writing six bytes the
// position stands at the end, so a read returns S_FALSE with nothing read.
TEST(EfxStorage, TheRecordIsTheStreamItsPlugInSavesInto)
{
    CEfxInfo* info = CEfxInfo::Create();
    ULONG done = 0;
    EXPECT_EQ(info->Write(nullptr, 4, &done), STG_E_INVALIDPOINTER);
    EXPECT_EQ(info->Write("abcdef", 6, &done), S_OK);
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(info->GetDataLength(), 6u);
    char back[8] = {};
    EXPECT_EQ(info->Read(back, 8, &done), S_FALSE);
    EXPECT_EQ(done, 0u);
    LARGE_INTEGER to{};
    to.QuadPart = 2;
    ULARGE_INTEGER at{};
    // After seeking to 2, a read asking for 8 bytes gets the remaining 4 and still returns S_OK;
    // only a read of nothing gives S_FALSE.
    EXPECT_EQ(info->Seek(to, STREAM_SEEK_SET, &at), S_OK);
    EXPECT_EQ(info->Read(back, 8, &done), S_OK);
    EXPECT_EQ(std::string(back, done), "cdef");
    // Relative seeks are not implemented, and a seek past the end stops at the data length, 6.
    EXPECT_EQ(info->Seek(to, STREAM_SEEK_CUR, &at), E_NOTIMPL);
    to.QuadPart = 1000;
    EXPECT_EQ(info->Seek(to, STREAM_SEEK_SET, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 6u);
    // Out pointers are preset to a nonzero value so the test sees Clone and a refused
    // QueryInterface clear them.
    IStream* clone = reinterpret_cast<IStream*>(0x1);
    EXPECT_EQ(info->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(info->QueryInterface(IID_IStorage, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A successful QueryInterface adds a reference, so the two releases return 1 and then 0.
    ASSERT_EQ(info->QueryInterface(IID_IStream, &out), S_OK);
    EXPECT_EQ(info->Release(), 1u);
    EXPECT_EQ(info->Release(), 0u);
}

// Fixed-seed damage of a list holding several effects: the reader walks every form without
// crashing and keeps only effects that read whole.
TEST(EfxStorage, FuzzedListsNeverCrashTheReader)
{
    CMixGlobals globals;
    Fill(globals.Effects());
    // A third effect with 300 settings bytes gives the damage long runs of data to land in.
    globals.Effects().Append(MakeInfo(kPlugIn, Bytes(300, 0x5A), L"Long settings"));
    const Bytes base = WriteForm("TEST", [&](IRiffStream* s) { globals.WriteChunks(s); });
    // A fixed seed makes the 3000 damaged forms the same on every run; the only check is that no
    // read record claims more settings than the data holds.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        const Bytes data = Damaged(base, random);
        CRiffFile riff;
        if (!riff.OpenFromMemory(data.data(), static_cast<int>(data.size())))
            continue;
        CMixGlobals read;
        if (riff.Descend(0))
            read.ReadChunks(&riff);
        for (int i = 0; i < read.Effects().GetCount(); ++i)
            EXPECT_LE(read.Effects().GetAt(i)->GetDataLength(), data.size()) << round;
    }
    // Cut short anywhere, the list keeps the effects written wholly before the cut, each as it was,
    // and nothing made up after them.
    int kept = 0;
    // Every prefix of the form is tried, from empty to whole; a kept effect must equal the
    // original at the same index, so effects are neither reordered nor partly read.
    for (size_t cut = 0; cut <= base.size(); ++cut) {
        CRiffFile riff;
        if (!riff.OpenFromMemory(base.data(), static_cast<int>(cut)))
            continue;
        CMixGlobals read;
        if (riff.Descend(0))
            read.ReadChunks(&riff);
        ASSERT_LE(read.Effects().GetCount(), globals.Effects().GetCount()) << "cut at " << cut;
        for (int i = 0; i < read.Effects().GetCount(); ++i)
            EXPECT_TRUE(read.Effects().GetAt(i)->IsEqual(*globals.Effects().GetAt(i))) << "cut at " << cut << ", " << i;
        kept += read.Effects().GetCount();
    }
    // At least one cut must keep an effect, so the comparisons above cannot pass merely by finding
    // nothing.
    EXPECT_GT(kept, 0) << "no cut kept an effect";
}

}  // namespace
