// Effect clips on track layers: the "TREL" list and archive class 4 against hand-made bytes,
// tracks holding clips round-trip, the clip's range interface, and damaged lists.
#include <gtest/gtest.h>

#include "engine/core/track/EfxClip.h"
#include "engine/core/track/TrackInfo.h"
#include "engine/core/track/TrackObjContainer.h"
#include "engine/playback/effects/EfxManager.h"
#include "interfaces/IEfxManager.h"
#include "TrackModelBytes.h"

namespace {

// One fixed plug-in class id serves every effect here; its 16 raw bytes appear in both the EFXI
// chunk and the archive layout.
const CLSID kPlugIn = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8}};

// The leading 48 equals the body's full length: 8 header bytes, 32 for the four times, 4 for the
// level and 4 for the trailing zero word.
Bytes TrkeData(long long start, long long end, long long fadeIn, long long fadeOut, float level)
{
    Bytes b;
    Put32(b, 48);
    Put32(b, 4);
    Put64(b, start);
    Put64(b, end);
    Put64(b, fadeIn);
    Put64(b, fadeOut);
    PutFloat(b, level);
    Put32(b, 0);
    return b;
}

// The leading 28 covers the fixed part before the variable data: the header word, the 16-byte
// class id and the two length words.
Bytes EfxiData(const Bytes& settings, const std::wstring& name)
{
    Bytes b;
    Put32(b, 28);
    const BYTE* clsid = reinterpret_cast<const BYTE*>(&kPlugIn);
    b.insert(b.end(), clsid, clsid + 16);
    Put32(b, settings.size());
    // The name length counts one character more than the name, for its terminator.
    Put32(b, name.size() + 1);
    b.insert(b.end(), settings.begin(), settings.end());
    PutWide(b, name, true);
    return b;
}

// A clip over [start, end] with fades, level and one effect {3 settings bytes, "Flanger"}.
CEfxClip* MakeClip(LONGLONG start, LONGLONG end)
{
    CEfxClip* clip = CEfxClip::Create(start, end);
    clip->SetTime(kEfxClipFadeInTime, 100);
    clip->SetTime(kEfxClipFadeOutTime, 200);
    // Level 7500 reads back as 0.75f (and 2500 as 0.25f in the range test), so levels are held in
    // ten-thousandths.
    clip->SetValue(kEfxClipLevelValue, 7500);
    CEfxInfoCntr list;
    CEfxInfo* info = CEfxInfo::Create();
    info->Set(kPlugIn, L"Flanger", kEfxNotInserted);
    ULONG written = 0;
    info->Write("\x01\x02\x03", 3, &written);
    list.Append(info);
    clip->Manager().SetEffectList(list);
    return clip;
}

TEST(EfxClip, TrelListMatchesTheLayoutAndReadsBack)
{
    CTrackObjContainer objects;
    objects.Append(MakeClip(1000, 5000));
    const Bytes expected = Form("TEST", {List("TREL", {Chunk("TRKE", TrkeData(1000, 5000, 100, 200, 0.75f)),
                                                       Chunk("EFXI", EfxiData({1, 2, 3}, L"Flanger"))})});
    // Writing is compared byte for byte with the hand-built form, so a layout change in either
    // chunk fails here.
    EXPECT_EQ(WriteForm("TEST", [&](IRiffStream* s) { objects.WriteChunks(s); }), expected);

    CTrackObjContainer back;
    CRiffFile riff;
    ASSERT_TRUE(riff.OpenFromMemory(expected.data(), static_cast<int>(expected.size())));
    back.ReadChunks(&riff);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_TRUE(back.IsEqualTo(objects));
    const auto* clip = static_cast<const CEfxClip*>(back.GetAt(0));
    EXPECT_EQ(clip->GetClass(), static_cast<DWORD>(kTrackObjEffectClip));
    EXPECT_EQ(clip->GetLevel(), 0.75f);
    ASSERT_EQ(clip->Manager().EffectList().GetCount(), 1);
    EXPECT_STREQ(clip->Manager().EffectList().GetAt(0)->GetName(), L"Flanger");

    // A "TREL" without a readable "TRKE" is no clip; a short "TRKE" neither.
    const Bytes noRecord = Form("TEST", {List("TREL", {Chunk("EFXI", EfxiData({}, L"X"))})});
    Bytes cut = TrkeData(1, 2, 3, 4, 1.0f);
    // Cutting 48 bytes to 40 drops the level and the trailing word.
    cut.resize(40);
    const Bytes shortRecord = Form("TEST", {List("TREL", {Chunk("TRKE", cut)})});
    for (const Bytes* form : {&noRecord, &shortRecord}) {
        CRiffFile bad;
        ASSERT_TRUE(bad.OpenFromMemory(form->data(), static_cast<int>(form->size())));
        // The reused container must come back empty, so ReadChunks drops what it held from the
        // earlier read.
        back.ReadChunks(&bad);
        EXPECT_EQ(back.GetCount(), 0);
    }
}

TEST(EfxClip, ArchiveClassFourRoundTrips)
{
    CTrackObjContainer objects;
    CEfxClip* clip = MakeClip(-10, 90);
    clip->SetId(7);
    clip->SetEffectIndex(3);
    objects.Append(clip);
    // The layout Serialize writes for this one clip: leading words, type, id 7 and the default
    // tag, the four times, the level, then the effect data with its settings bytes, name and
    // 16-byte class id.
    Bytes expected;
    Put32(expected, 1);
    Put32(expected, 4);
    Put32(expected, 4);
    Put32(expected, kEfxClipType);
    Put32(expected, 7);
    Put32(expected, kTrackObjDefaultTag);
    for (long long v : {-10LL, 90LL, 100LL, 200LL})
        Put64(expected, v);
    PutFloat(expected, 0.75f);
    Put32(expected, 3);
    Put32(expected, 1);
    Put32(expected, 3);
    expected.insert(expected.end(), {1, 2, 3});
    PutArchivedString(expected, L"Flanger");
    Put32(expected, 16);
    const BYTE* id = reinterpret_cast<const BYTE*>(&kPlugIn);
    expected.insert(expected.end(), id, id + 16);
    EXPECT_EQ(StoreArchive([&](CArchive& a) { objects.Serialize(a); }), expected);

    CTrackObjContainer back;
    LoadArchive(expected, [&](CArchive& a) { back.Serialize(a); });
    EXPECT_TRUE(back.IsEqualTo(objects));
    // Every seventh prefix, starting with the empty one, must throw CArchiveException rather than
    // leave a partial container; the loop stops before the full length.
    for (size_t cut = 0; cut < expected.size(); cut += 7) {
        CTrackObjContainer partial;
        const Bytes part(expected.begin(), expected.begin() + static_cast<ptrdiff_t>(cut));
        EXPECT_THROW(LoadArchive(part, [&](CArchive& a) { partial.Serialize(a); }), CArchiveException) << cut;
    }
}

TEST(EfxClip, TracksWithClipsRoundTripInBothForms)
{
    // The tracks are created with new and handed back through ReleaseFromOwner at the end, not
    // deleted.
    CTrackInfo* track = new CTrackInfo();
    track->SetFilePath(L"C:\\music\\a.wav");
    // This clip carries effect index 12 over 3000 to 9000; it stays first after reading even
    // though the clip appended next starts earlier, so the container keeps insertion order.
    ASSERT_TRUE(track->AddEffectClip(12, 3000, 9000));
    track->MainObjects().Append(MakeClip(100, 400));
    const Bytes chunks = WriteForm("TRKI", [&](IRiffStream* s) { track->WriteChunks(s, FALSE); });
    CTrackInfo* fromChunks = new CTrackInfo();
    {
        CRiffFile riff;
        ASSERT_TRUE(riff.OpenFromMemory(chunks.data(), static_cast<int>(chunks.size())));
        ASSERT_TRUE(fromChunks->ReadChunks(&riff, 0));
    }
    const Bytes archived = StoreArchive([&](CArchive& a) { track->Serialize(a); });
    CTrackInfo* fromArchive = new CTrackInfo();
    LoadArchive(archived, [&](CArchive& a) { fromArchive->Serialize(a); });
    for (CTrackInfo* back : {fromChunks, fromArchive}) {
        const CTrackObjContainer& objects = back->MainObjects();
        ASSERT_EQ(objects.CountObjects(kTrackObjEffectClip, kAllMask), 2);
        // The chunk form keeps no effect index; the archive form does.
        EXPECT_EQ(objects.GetAt(0)->GetStart(), 3000);
        EXPECT_EQ(objects.GetAt(1)->GetEnd(), 400);
        EXPECT_EQ(static_cast<const CEfxClip*>(objects.GetAt(1))->Manager().EffectList().GetCount(), 1);
    }
    EXPECT_EQ(static_cast<const CEfxClip*>(fromArchive->MainObjects().GetAt(0))->GetEffectIndex(), 12);
    // Writing what was read must give the same bytes in each form, so a read loses nothing the
    // write puts out.
    EXPECT_EQ(StoreArchive([&](CArchive& a) { fromArchive->Serialize(a); }), archived);
    EXPECT_EQ(WriteForm("TRKI", [&](IRiffStream* s) { fromChunks->WriteChunks(s, FALSE); }), chunks);
    for (CTrackInfo* t : {track, fromChunks, fromArchive})
        t->ReleaseFromOwner();
}

TEST(EfxClip, RangeInterfaceAndEditing)
{
    CEfxClip* clip = MakeClip(1000, 2000);
    ITrackRange* range = nullptr;
    ASSERT_TRUE(clip->GetRangeInterface(&range));
    LONG value = 0;
    ASSERT_EQ(range->SetValue(kEfxClipLevelValue, 5000), S_OK);
    EXPECT_EQ(range->GetValue(kEfxClipLevelValue, &value), S_OK);
    EXPECT_EQ(value, 5000);
    EXPECT_EQ(range->SetValue(kEfxClipLevelValue, 2500), S_OK);
    EXPECT_EQ(clip->GetLevel(), 0.25f);
    // Every call runs while the array is initialised, in order, before any result is checked.
    const struct {
        const char* name;
        HRESULT result;
    } calls[] = {
        {"value kind 1", range->GetValue(1, &value)},
        {"time kind 1", range->SetTime(1, 5)},
        {"music time", range->GetMusicTime(1, nullptr)},
        {"label", range->SetLabel(0, L"x")},
        {"flags", range->SetFlags(1)},
        {"modified", range->IsModified()},
    };
    // Unsupported value and time kinds and labels give E_FAIL, music time and flags give
    // E_NOTIMPL, and IsModified gives S_FALSE even after the SetValue calls above.
    const HRESULT expected[] = {E_FAIL, E_FAIL, E_NOTIMPL, E_FAIL, E_NOTIMPL, S_FALSE};
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ(calls[i].result, expected[i]) << calls[i].name;
    LONGLONG fade = 0;
    EXPECT_EQ(range->GetTime(kEfxClipFadeOutTime, &fade), S_OK);
    EXPECT_EQ(fade, 200);

    // The clip hands out its own effects manager.
    IEfxManager* manager = nullptr;
    ASSERT_EQ(clip->QueryInterface(IID_IEfxManager, reinterpret_cast<void**>(&manager)), S_OK);
    // The pointer equality shows the interface is the clip's own manager, not a copy; Release
    // balances the reference QueryInterface added.
    EXPECT_EQ(static_cast<IEfxManager*>(&clip->Manager()), manager);
    manager->Release();

    CTrackObj* piece = nullptr;
    // The requested end is clamped to the clip's: 1500 to 5000 on a 1000 to 2000 clip yields 1500
    // to 2000, which is why the piece no longer equals the clip.
    ASSERT_TRUE(clip->CloneRange(1500, 5000, &piece));
    EXPECT_EQ(piece->GetStart(), 1500);
    EXPECT_EQ(piece->GetEnd(), 2000);
    EXPECT_FALSE(piece->IsEqual(*clip));
    // Move shifts by the delta: 1500 - 500 = 1000.
    piece->Move(-500);
    EXPECT_EQ(piece->GetStart(), 1000);
    piece->ReleaseObj();
    CTrackObj* copy = nullptr;
    ASSERT_TRUE(clip->Clone(&copy));
    EXPECT_TRUE(copy->IsEqual(*clip));
    copy->ReleaseObj();
    clip->ReleaseObj();
}

TEST(EfxClip, FuzzedTrelListsNeverCrashTheReader)
{
    CTrackObjContainer objects;
    objects.Append(MakeClip(10, 20));
    objects.Append(MakeClip(30, 40));
    const Bytes base = WriteForm("TEST", [&](IRiffStream* s) { objects.WriteChunks(s); });
    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        // Each round reads a freshly damaged copy of the two-clip form.
        const Bytes data = Damaged(base, random);
        CRiffFile riff;
        if (!riff.OpenFromMemory(data.data(), static_cast<int>(data.size())))
            continue;
        CTrackObjContainer read;
        read.ReadChunks(&riff);
        // Whatever the damage, the reader never makes up clips beyond the two written.
        EXPECT_LE(read.GetCount(), 2) << round;
    }
    // Cut short anywhere, the list keeps the clips written wholly before the cut, each as it was;
    // the clip the cut went through, when kept, keeps its place (its effect list may be lost).
    int kept = 0;
    // The range runs from the empty prefix to the whole form; most short prefixes fail to open and
    // are skipped.
    for (size_t cut = 0; cut <= base.size(); ++cut) {
        CRiffFile riff;
        if (!riff.OpenFromMemory(base.data(), static_cast<int>(cut)))
            continue;
        CTrackObjContainer read;
        read.ReadChunks(&riff);
        ASSERT_LE(read.GetCount(), objects.GetCount()) << "cut at " << cut;
        for (int i = 0; i < read.GetCount(); ++i) {
            // Clips are matched by position, so the reader must keep the written order; only the
            // last clip read may differ, and then only off its range.
            if (read.GetAt(i)->IsEqual(*objects.GetAt(i)))
                continue;
            EXPECT_EQ(i, read.GetCount() - 1) << "cut at " << cut << ": clip " << i << " changed";
            EXPECT_EQ(read.GetAt(i)->GetStart(), objects.GetAt(i)->GetStart()) << "cut at " << cut;
            EXPECT_EQ(read.GetAt(i)->GetEnd(), objects.GetAt(i)->GetEnd()) << "cut at " << cut;
        }
        kept += read.GetCount();
    }
    // Guards against a loop where every prefix was skipped; the whole form, at least, should keep
    // both clips.
    EXPECT_GT(kept, 0) << "no cut kept a clip";
}

}  // namespace
