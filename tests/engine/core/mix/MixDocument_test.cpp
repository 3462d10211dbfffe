// The mix document: the current form round trip, hand-made documents of the older forms, a walk
// of a saved document with winmm's own RIFF reader, damaged documents, and saves that must fail
// without touching the file they would replace.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/core/mix/MixDocument.h"
#include "engine/core/mix/MixManager.h"
#include "engine/core/mix/TrackListOrder.h"
#include "engine/core/server/InnerPtr.h"
#include "engine/core/track/Segment.h"
#include "engine/core/track/StoredTimes.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/engine/core/mix/SampleMix.h"
#include "tests/engine/core/mix/OlderDocuments.h"
#include "tests/support/Programs.h"
#include "tests/support/TempDir.h"

namespace {

using namespace mixtest;

constexpr CFVR_RECORD kCurrentRecord = {12, 0, 0x50001, 0x40000};

BOOL Save(const std::wstring& path, const CTrackInfoContainer& tracks, const CMixGlobals& globals,
          IVideoClipList* video = nullptr)
{
    CFVR_RECORD record = kCurrentRecord;
    return WriteMixFile(video, &record, path.c_str(), tracks, globals, FALSE);
}

struct LOADED {
    BOOL ok = FALSE;
    CFVR_RECORD record{};
    DWORD version = 0;
};

LOADED Load(const std::wstring& path, CTrackInfoContainer& tracks, CMixGlobals& globals,
            IVideoClipList* video = nullptr)
{
    LOADED loaded;
    loaded.ok = ReadMixFile(&loaded.record, path.c_str(), tracks, globals, video, &loaded.version);
    return loaded;
}

// Every marker and segment of a track's first layer as {class, type, start, end}.
std::vector<std::vector<LONGLONG>> FirstLayer(const CTrackInfo& track)
{
    std::vector<std::vector<LONGLONG>> out;
    const CTrackObjContainer& objects = track.MainObjects();
    for (int i = 0; i < objects.GetCount(); ++i) {
        CTrackObj* o = objects.GetAt(i);
        out.push_back({o->GetClass(), o->GetType(), o->GetStart(), o->GetEnd()});
    }
    return out;
}

// Saves the sample mix, loads it back and compares, then saves the loaded copy and expects the
// very same bytes, so anything the reader drops or alters that the writer emits would show up as a
// byte difference.
TEST(MixDocument, CurrentFormRoundTripsAndASecondSaveIsByteIdentical)
{
    fixtures::TempDir dir(L"mixdoc");
    Mix mix;
    CMixGlobals globals;
    BuildSampleMix(mix, globals);
    CFakeVideoList video;
    // The only use of this value is to be found again in backVideo after the load, showing the
    // video list's own data travels through the document.
    video.clips = 0xC11B5;
    const std::wstring first = dir.File(L"first.cfp");
    ASSERT_TRUE(Save(first, mix.tracks, globals, &video));
    // The video list is told of each track exactly once during the save.
    EXPECT_EQ(video.tracksWritten.size(), static_cast<size_t>(mix.tracks.GetCount()));

    CTrackInfoContainer back;
    CMixGlobals backGlobals;
    CFakeVideoList backVideo;
    const LOADED loaded = Load(first, back, backGlobals, &backVideo);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.version, 0x50001u);
    EXPECT_EQ(loaded.record.size, 12);
    EXPECT_EQ(loaded.record.version2, 0x40000u);
    ExpectSameTracks(mix.tracks, back);
    ExpectSameGlobals(globals, backGlobals);
    EXPECT_EQ(backVideo.clips, 0xC11B5u);
    // The runtime ids handed to the video list on read match the loaded tracks in track order, and
    // each is one more than the one before it.
    ASSERT_EQ(backVideo.tracksRead.size(), static_cast<size_t>(back.GetCount()));
    for (int i = 0; i < back.GetCount(); ++i) {
        LONG runtimeId = 0;
        back.GetAt(i)->GetRuntimeId3(&runtimeId);
        EXPECT_EQ(runtimeId, backVideo.tracksRead[static_cast<size_t>(i)]);
        if (i > 0) {
            EXPECT_EQ(backVideo.tracksRead[static_cast<size_t>(i)], backVideo.tracksRead[i - 1u] + 1);
        }
    }

    const std::wstring second = dir.File(L"second.cfp");
    // The second save starts from nothing but what was loaded, including backVideo, so byte
    // equality holds only if the load restored everything the first save wrote.
    ASSERT_TRUE(Save(second, back, backGlobals, &backVideo));
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
    // No temporary file is left in the folder beside the two documents.
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::wstring>{L"first.cfp", L"second.cfp"}));
}

TEST(MixDocument, OlderFormsLoadWithTheirTracksWorkedOutByHand)
{
    // The middle TRKI holds a three-byte TRKB body; the row below expects only a.mp3 and b.mp3, so
    // a truncated track is dropped without failing the whole load.
    const Bytes trackArchives =
        Form("CFMP", {List("TRKL", {List("TRKI", {Chunk("TRKB", V4Blob(SmallBlob(4, L"C:\\a.mp3")))}),
                                    List("TRKI", {Chunk("TRKB", {4, 0, 0})}),  // truncated: left out
                                    List("TRKI", {Chunk("TRKB", V4Blob(SmallBlob(3, L"C:\\b.mp3")))})}),
                      GlobalsList(1, 2, 3)});
    Bytes path;
    PutWide(path, L"C:\\c.mp3", true);
    // The flat form spells a track out in separate chunks: header, file path, one segment from 0
    // to 5000000 and start and end markers at its two ends.
    const Bytes flat =
        Form("CFMP", {List("TRKL", {List("TRKI", {Chunk("TRKH", TrkhBody(126500, -100, kTrackPrimary, 2)),
                                                  Chunk("TRKF", path), Chunk("TRKS", TrksPlain(0, 5000000, 250)),
                                                  Chunk("TRKM", TrkmPlain(kMarkerStart, 0)),
                                                  Chunk("TRKM", TrkmPlain(kMarkerEnd, 5000000))})}),
                      GlobalsList(4, 5, 6)});
    // The record-file form carries no GLBL list, so its row expects the first global to keep the
    // 77 set before the load.
    const Bytes recordFile = RecordFile({V4Blob(SmallBlob(3, L"C:\\d.mp3")), V4Blob(SmallBlob(4, L"C:\\e.mp3"))});

    using Layer = std::vector<std::vector<LONGLONG>>;
    // Each entry is {class, type, start, end}; v4 is v3 plus a kMarkerLabel entry, and the rows
    // pair SmallBlob(4, ...) with v4 and SmallBlob(3, ...) with v3.
    const Layer v4 = {
        {2, 1, 0, 10000000}, {1, 1, 1000000, 1000000}, {1, 2, 9000000, 9000000}, {1, kMarkerLabel, 2000000, 2000000}};
    const Layer v3 = {{2, 1, 0, 10000000}, {1, 1, 1000000, 1000000}, {1, 2, 9000000, 9000000}};
    // The objects come back in the order the TRKS and TRKM chunks were written: the segment 0 to
    // 5000000, then the markers at 0 and 5000000.
    const Layer flatLayer = {{2, 1, 0, 5000000}, {1, 1, 0, 0}, {1, 2, 5000000, 5000000}};
    struct Row {
        const char* name;
        Bytes file;
        DWORD version;
        std::vector<const wchar_t*> paths;
        std::vector<Layer> layers;
        DWORD firstGlobal;
    } rows[] = {
        {"0x40000: one archive chunk per track", trackArchives, 0x40000, {L"C:\\a.mp3", L"C:\\b.mp3"}, {v4, v3}, 1},
        {"0x40005: objects directly in the track", flat, 0x40005, {L"C:\\c.mp3"}, {flatLayer}, 4},
        {"0x30000: record file of archives", recordFile, 0x30000, {L"C:\\d.mp3", L"C:\\e.mp3"}, {v3, v4}, 77},
    };
    fixtures::TempDir dir(L"mixdoc");
    // Every row overwrites the same file name, so no row can read another row's bytes.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring file = dir.File(L"old.cfp");
        WriteFileBytes(file, row.file);
        CTrackInfoContainer tracks;
        CMixGlobals globals;
        // Preset so that a form without globals shows it leaves this value alone rather than
        // zeroing it.
        globals.SetValue(0, 77);
        const LOADED loaded = Load(file, tracks, globals);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.version, row.version);
        EXPECT_EQ(globals.GetValue(0), row.firstGlobal);
        ASSERT_EQ(tracks.GetCount(), static_cast<int>(row.paths.size()));
        for (int i = 0; i < tracks.GetCount(); ++i) {
            EXPECT_EQ(tracks.GetAt(i)->GetFilePath(), row.paths[static_cast<size_t>(i)]);
            EXPECT_EQ(tracks.GetAt(i)->Layers().GetCount(), 1);
            EXPECT_EQ(FirstLayer(*tracks.GetAt(i)), row.layers[static_cast<size_t>(i)]) << "track " << i;
        }
        // A load must never write, not even to convert an older form in place.
        EXPECT_EQ(ReadFileBytes(file), row.file) << "reading wrote to the file";
    }
}

TEST(MixDocument, TheVersionRecordTakesAtMostTwelveBytes)
{
    // A track with only a TRKS chunk; the row without a record expects version 0x40005, so this is
    // read as the flat form.
    const Bytes flatTrack = List("TRKI", {Chunk("TRKS", TrksPlain(0, 1000, 0))});
    // Sixteen bytes in all: two 16-bit fields, then three 32-bit values; at most twelve are read,
    // so the trailing 0xFFFFFFFF never reaches the record.
    Bytes longRecord;
    Put16(longRecord, 12);
    Put16(longRecord, 0);
    Put32(longRecord, 0x40005);
    Put32(longRecord, 0x1234);
    Put32(longRecord, 0xFFFFFFFF);
    // Six bytes: size, zero and the first two bytes of 0x40005; the row expects version1 0x0005
    // and version2 0, so the bytes that are missing read as zero.
    const Bytes shortRecord(longRecord.begin(), longRecord.begin() + 6);
    struct Row {
        const char* name;
        Bytes file;
        CFVR_RECORD record;
        DWORD version;
    } rows[] = {
        {"longer record",
         Form("CFMP", {VersionChunk(longRecord), List("TRKL", {flatTrack}), GlobalsList(0, 0, 0)}),
         {12, 0, 0x40005, 0x1234},
         0x40005},
        {"shorter record",
         Form("CFMP", {List("TRKL", {flatTrack}), GlobalsList(0, 0, 0), VersionChunk(shortRecord)}),
         {12, 0, 0x0005, 0},
         0x0005},
        {"a later record replaces an earlier one",
         Form("CFMP",
              {VersionChunk(longRecord), List("TRKL", {flatTrack}), GlobalsList(0, 0, 0), VersionChunk(shortRecord)}),
         {12, 0, 0x0005, 0},
         0x0005},
        {"no record: the form is told by the first track",
         Form("CFMP", {List("TRKL", {flatTrack}), GlobalsList(0, 0, 0)}),
         {0, 0, 0x40005, 0},
         0x40005},
    };
    fixtures::TempDir dir(L"mixdoc");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFileBytes(dir.File(L"v.cfp"), row.file);
        CTrackInfoContainer tracks;
        CMixGlobals globals;
        const LOADED loaded = Load(dir.File(L"v.cfp"), tracks, globals);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.record.size, row.record.size);
        EXPECT_EQ(loaded.record.version1, row.record.version1);
        EXPECT_EQ(loaded.record.version2, row.record.version2);
        EXPECT_EQ(loaded.version, row.version);
        EXPECT_EQ(tracks.GetCount(), 1);
    }
}

TEST(MixDocument, WinmmWalksASavedDocument)
{
    fixtures::TempDir dir(L"mixdoc");
    Mix mix;
    CMixGlobals globals;
    BuildSampleMix(mix, globals);
    CFakeVideoList video;
    const std::wstring path = dir.File(L"walk.cfp");
    ASSERT_TRUE(Save(path, mix.tracks, globals, &video));

    // mmioOpenW takes a non-const path pointer, hence the cast; nothing is written through it.
    HMMIO file = mmioOpenW(const_cast<LPWSTR>(path.c_str()), nullptr, MMIO_READ);
    ASSERT_NE(file, nullptr);
    MMCKINFO form{};
    form.fccType = mmioFOURCC('C', 'F', 'M', 'P');
    // MMIO_FINDRIFF looks for a RIFF chunk whose form type is CFMP, leaving the file positioned
    // inside it.
    ASSERT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    std::vector<std::string> order;
    int tracks = 0;
    MMCKINFO child{};
    while (mmioDescend(file, &child, &form, 0) == MMSYSERR_NOERROR) {
        // A LIST is named by its list type and any other chunk by its id, giving one
        // four-character name per top-level child.
        const FOURCC id = child.ckid == FOURCC_LIST ? child.fccType : child.ckid;
        order.emplace_back(reinterpret_cast<const char*>(&id), 4);
        if (child.ckid == mmioFOURCC('C', 'F', 'V', 'R')) {
            EXPECT_EQ(child.cksize, 12u);
            CFVR_RECORD record{};
            // The twelve-byte CFVR body maps field for field onto CFVR_RECORD as the saves wrote
            // it.
            EXPECT_EQ(mmioRead(file, reinterpret_cast<HPSTR>(&record), 12), 12);
            EXPECT_EQ(record.size, 12);
            EXPECT_EQ(record.zero, 0);
            EXPECT_EQ(record.version1, 0x50001u);
            EXPECT_EQ(record.version2, 0x40000u);
        } else if (child.ckid == FOURCC_LIST && child.fccType == mmioFOURCC('T', 'R', 'K', 'L')) {
            MMCKINFO track{};
            // Every TRKI list must start with a TRKH chunk of exactly 40 bytes.
            while (mmioDescend(file, &track, &child, 0) == MMSYSERR_NOERROR) {
                EXPECT_EQ(track.fccType, mmioFOURCC('T', 'R', 'K', 'I'));
                MMCKINFO header{};
                EXPECT_EQ(mmioDescend(file, &header, &track, 0), MMSYSERR_NOERROR);
                EXPECT_EQ(header.ckid, mmioFOURCC('T', 'R', 'K', 'H'));
                EXPECT_EQ(header.cksize, 40u);
                // Header before track: ascending out of each in turn leaves the position after the
                // TRKI, so the next descend finds the next track.
                mmioAscend(file, &header, 0);
                mmioAscend(file, &track, 0);
                ++tracks;
            }
        }
        // Without this ascend the next descend would search inside the child instead of finding
        // its next sibling.
        mmioAscend(file, &child, 0);
    }
    mmioClose(file, 0);
    // The writer puts CFVR after the globals; the reader accepts a record anywhere, as the
    // 'shorter record' rows show.
    EXPECT_EQ(order, (std::vector<std::string>{"TRKL", "GLBL", "CFVR", "VIDL"}));
    EXPECT_EQ(tracks, mix.tracks.GetCount());
}

// A mix that a failed load must leave as it was.
struct Sentinel {
    CTrackInfoContainer tracks;
    CMixGlobals globals;
    // Kept so ExpectUnchanged checks that the very same object is still first, not merely that one
    // track remains.
    CTrackInfo* track = nullptr;
    // A value a failed ReadMixFile must not overwrite through its version out-parameter.
    DWORD version = 0xAAAA;

    Sentinel()
    {
        track = new CTrackInfo();
        track->SetFilePath(L"C:\\kept.mp3");
        tracks.AppendReference(track);
        track->ReleaseFromOwner();
        globals.SetValue(1, 0x5E17);
    }
    void ExpectUnchanged(const char* name) const
    {
        ASSERT_EQ(tracks.GetCount(), 1) << name;
        EXPECT_EQ(tracks.GetAt(0), track) << name;
        EXPECT_EQ(globals.GetValue(1), 0x5E17u) << name;
        EXPECT_EQ(version, 0xAAAAu) << name;
    }
};

TEST(MixDocument, FailedLoadsChangeNeitherMixNorFile)
{
    Bytes wave = Form("WAVE", {Chunk("fmt ", Bytes(16, 1)), Chunk("data", Bytes(100, 0))});
    struct Row {
        const char* name;
        bool exists;
        Bytes file;
    } rows[] = {
        {"missing file", false, {}},
        {"empty file", true, {}},
        {"a WAV named .cfp", true, wave},
        {"no globals", true, Form("CFMP", {List("TRKL", {})})},
        {"no track list", true, Form("CFMP", {GlobalsList(1, 2, 3)})},
        {"text", true, Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"record file with a damaged record", true,
         [] {
             // Flipping one bit at byte 30 damages the record, and the whole load must fail, not
             // just that track.
             Bytes file = RecordFile({Bytes(40, 7)});
             file[30] ^= 1;
             return file;
         }()},
    };
    fixtures::TempDir dir(L"mixdoc");
    for (const Row& row : rows) {
        const std::wstring path = dir.File(L"bad.cfp");
        // Removed first so the 'missing file' row sees no file left by an earlier row.
        DeleteFileW(path.c_str());
        if (row.exists)
            WriteFileBytes(path, row.file);
        Sentinel mix;
        CFVR_RECORD record{};
        EXPECT_FALSE(ReadMixFile(&record, path.c_str(), mix.tracks, mix.globals, nullptr, &mix.version)) << row.name;
        mix.ExpectUnchanged(row.name);
        // A failed load neither creates a missing file nor removes an existing one.
        EXPECT_EQ(FileExists(path), row.exists) << row.name;
        if (row.exists) {
            EXPECT_EQ(ReadFileBytes(path), row.file) << row.name;
        }
    }
}

// The mix manager, with no engine around it, laying out what a document held as opening it does.
class LayOut {
public:
    LayOut()
    {
        // No engine is passed; the default playlist path lies in this object's own temporary
        // folder.
        m_manager.reset(new CMixManager(nullptr));
        m_manager->Initialize(m_folder.File(L"defaultplaylist.cfp").c_str());
    }
    // Lays the tracks out; the mix's tracks after it.
    const CTrackInfoContainer& Replace(CTrackInfoContainer& tracks, const CMixGlobals& globals, DWORD version)
    {
        // The container passed in is converted and has its ids cleared in place before ReplaceMix
        // gets it; the result is the manager's track list, not the argument.
        m_manager->ConvertLoadedTracks(tracks, version);
        tracks.ClearTrackIds();
        m_manager->ReplaceMix(&tracks, &globals, nullptr, FALSE);
        return m_manager->Tracks();
    }

private:
    // Declared before m_manager, so the folder is destroyed only after the manager that was
    // initialised with a path inside it.
    fixtures::TempDir m_folder{L"mixdoc-layout"};
    InnerPtr<CMixManager> m_manager;
};

// A laid-out mix whose stored times were bounded: no object lies beyond a day of track time, and
// the mix ends within a day per track (at the fastest rate a tempo match gives, 25 times).
void ExpectBoundedLayout(const CTrackInfoContainer& tracks, const std::string& name)
{
    LONGLONG mixEnd = 0;
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrackInfo* track = tracks.GetAt(i);
        for (int l = 0; l < track->Layers().GetCount(); ++l) {
            CTrackLayer* layer = nullptr;
            // A layer GetLayer cannot return is skipped rather than failing the check.
            if (!track->Layers().GetLayer(l, &layer))
                continue;
            for (int k = 0; k < layer->Objects().GetCount(); ++k) {
                const CTrackObj* object = layer->Objects().GetAt(k);
                // llabs bounds negative times as well as positive ones.
                EXPECT_LE(std::llabs(object->GetStart()), kMaxStoredTrackTime) << name << ", track " << i;
                EXPECT_LE(std::llabs(object->GetEnd()), kMaxStoredTrackTime) << name << ", track " << i;
            }
        }
        LONGLONG end = 0;
        // Only tracks whose end time succeeds count; with three tracks the mix may end no later
        // than 75 times kMaxStoredTrackTime.
        if (SUCCEEDED(track->GetEndTime(&end)))
            mixEnd = std::max(mixEnd, end);
    }
    EXPECT_LE(mixEnd, 25 * kMaxStoredTrackTime * tracks.GetCount()) << name;
}

// A track of the oldest form whose segment runs on to a start marker 7.9e13 samples in (57
// years): laying it out went measure by measure to that marker.
V4_BLOB FarStartMarkerBlob()
{
    V4_BLOB blob = SmallBlob(3, L"C:\\far.mp3");
    // The segment ends one sample past the start marker, so the marker lies inside it.
    blob.segments = {{0, 79000000000001LL, 0}};
    blob.markers.push_back({0, 79000000000000LL, 1, 0, L""});
    return blob;
}

TEST(MixDocument, DamagedDocumentsNeverCrashAndAFailedLoadChangesNothing)
{
    fixtures::TempDir dir(L"mixdoc");
    Mix mix;
    CMixGlobals globals;
    BuildSampleMix(mix, globals);
    const std::wstring saved = dir.File(L"saved.cfp");
    ASSERT_TRUE(Save(saved, mix.tracks, globals));
    // A normal track first, then the far-marker track, so the load must keep the normal track laid
    // out.
    const Bytes farMarker = RecordFile({V4Blob(SmallBlob(4, L"C:\\e.mp3")), V4Blob(FarStartMarkerBlob())});
    // One base per form: the current form as saved, one archive chunk per track, and a record
    // file.
    const std::vector<Bytes> bases = {
        ReadFileBytes(saved),
        Form("CFMP",
             {List("TRKL", {List("TRKI", {Chunk("TRKB", V4Blob(SmallBlob(4, L"C:\\a.mp3")))})}), GlobalsList(1, 2, 3)}),
        RecordFile({V4Blob(SmallBlob(3, L"C:\\d.mp3")), V4Blob(SmallBlob(4, L"C:\\e.mp3"))}),
    };
    LayOut layout;
    const std::wstring path = dir.File(L"damaged.cfp");
    // Every document that loads is laid out too, as opening it does.
    auto loadAndLayOut = [&](const Bytes& damaged, const std::string& name) {
        WriteFileBytes(path, damaged);
        Sentinel kept;
        CFVR_RECORD record{};
        const BOOL loaded = ReadMixFile(&record, path.c_str(), kept.tracks, kept.globals, nullptr, &kept.version);
        // Either outcome is checked: a failure leaves the sentinel mix as it was, a success must
        // lay out within the bounds.
        if (!loaded)
            kept.ExpectUnchanged(name.c_str());
        else
            ExpectBoundedLayout(layout.Replace(kept.tracks, kept.globals, kept.version), name);
        // Whatever the outcome, the damaged file keeps its bytes.
        EXPECT_EQ(ReadFileBytes(path), damaged) << name;
        return loaded;
    };
    // The far-off marker is a damaged track: the sound track beside it is laid out.
    ASSERT_TRUE(loadAndLayOut(farMarker, "far-off start marker"));
    // A fixed seed makes the 2000 damaged files the same on every run, so a failure can be
    // replayed.
    std::mt19937 random(20261210);
    int failed = 0;
    for (int i = 0; i < 2000; ++i) {
        // The bases are used in turn: case 0 the saved document, case 1 the archive form, case 2
        // the record file, case 3 the saved one again.
        if (!loadAndLayOut(Damaged(bases[static_cast<size_t>(i) % bases.size()], random), "case " + std::to_string(i)))
            ++failed;
        // The first failing case stops the loop, so one fault does not print up to 2000 failures.
        if (::testing::Test::HasFailure())
            break;
    }
    // Requiring more than 100 failed loads shows Damaged does break documents and the cases are
    // not all loads that succeed.
    EXPECT_GT(failed, 100);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::wstring>{L"damaged.cfp", L"saved.cfp"}));
}

TEST(MixDocument, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    Mix mix;
    CMixGlobals globals;
    BuildSampleMix(mix, globals);
    const Bytes old = {'o', 'l', 'd', ' ', 'm', 'i', 'x'};
    enum Kind { readOnly, heldOpen, trackWriteFails, videoListFails, notMixPath, notMixPathNew };
    struct Row {
        const char* name;
        Kind kind;
        const wchar_t* file;
    } rows[] = {
        {"read-only target", readOnly, L"mix.cfp"},
        {"target held open", heldOpen, L"mix.cfp"},
        {"video handler refuses a track", trackWriteFails, L"mix.cfp"},
        {"video handler refuses its list", videoListFails, L"mix.cfp"},
        {"a playlist of file names", notMixPath, L"list.m3u"},
        {"a path that is no mix document", notMixPathNew, L"mix.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fixtures::TempDir dir(L"mixdoc");
        const std::wstring path = dir.File(row.file);
        // The .wav row starts with no file, so the save must not leave one behind.
        if (row.kind != notMixPathNew)
            WriteFileBytes(path, old);
        CFakeVideoList video;
        video.failTrackWritten = row.kind == trackWriteFails;
        video.failWriteList = row.kind == videoListFails;
        if (row.kind == readOnly)
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (row.kind == heldOpen)
            held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);

        const BOOL saved = Save(path, mix.tracks, globals, &video);
        // Read at once, before the calls below can change it.
        const DWORD reason = GetLastError();
        EXPECT_FALSE(saved);
        // The system's reason travels with a failure to write; the writer's own failures have none.
        if (row.kind == readOnly) {
            EXPECT_EQ(reason, static_cast<DWORD>(ERROR_ACCESS_DENIED));
        }
        if (row.kind == heldOpen) {
            EXPECT_NE(reason, 0u);
        }

        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        // Cleared for every row, so the read-only target does not stay read-only once the row is
        // done.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (row.kind == notMixPathNew) {
            // A path that is no mix document gets no file at all, not even a temporary one.
            EXPECT_TRUE(FolderNames(dir.Path()).empty());
        } else {
            EXPECT_EQ(ReadFileBytes(path), old);
            // Only the target remains: any temporary file the save made was removed.
            EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::wstring>{row.file});
        }
    }
}

// The second process of the test below: ends itself while its save is being written.
constexpr wchar_t kEndedSaveTarget[] = L"CARROWFOLD_TEST_ENDED_SAVE_TARGET";
// The exit code the parent checks, telling an end inside the write apart from any other way the
// child could end.
constexpr int kEndedAtTheWrite = 77;

class EndingVideoList : public CFakeVideoList {
public:
    HRESULT STDMETHODCALLTYPE WriteVideoList(IRiffStream*) override
    {
        // The process ends inside WriteVideoList, while the save is under way; the return is never
        // reached.
        TerminateProcess(GetCurrentProcess(), kEndedAtTheWrite);
        return E_FAIL;
    }
};

// The DISABLED_ prefix keeps this out of normal runs; it does its work only in the child started
// with the target path in the environment.
TEST(MixDocument, DISABLED_EndsDuringASave)
{
    wchar_t target[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(kEndedSaveTarget, target, MAX_PATH))
        GTEST_SKIP() << "run by ASaveAfterEndedOnesLeavesNoTemporaryFileOfOurs";
    Mix mix;
    CMixGlobals globals;
    BuildSampleMix(mix, globals);
    EndingVideoList video;
    Save(target, mix.tracks, globals, &video);
}

// A program ended during a save leaves the file it was writing beside the target, named after it;
// the next save to that target removes such files and leaves the old document until it replaces it.
TEST(MixDocument, ASaveAfterEndedOnesLeavesNoTemporaryFileOfOurs)
{
    fixtures::TempDir dir(L"mixdoc ended");
    const std::wstring path = dir.File(L"mix.cfp");
    const Bytes old = {'o', 'l', 'd', ' ', 'm', 'i', 'x'};
    WriteFileBytes(path, old);
    // A leftover named after a different target, which saves to mix.cfp must leave in place.
    WriteFileBytes(dir.File(L"other.cfp.carrowfold-00000001.tmp"), old);
    // Two children, each ended in the middle of its save with code 77.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(RunThisTestAgain("MixDocument.DISABLED_EndsDuringASave", kEndedSaveTarget, path), kEndedAtTheWrite);
    // The second ended save removed what the first left: one file of ours beside the target.
    std::vector<std::wstring> left = FolderNames(dir.Path());
    // mix.cfp, one leftover named after it, and the other target's file.
    ASSERT_EQ(left.size(), 3u);
    for (const std::wstring& name : left)
        EXPECT_TRUE(name == L"mix.cfp" || name.rfind(L"mix.cfp.carrowfold-", 0) == 0 ||
                    name == L"other.cfp.carrowfold-00000001.tmp")
            << std::string(name.begin(), name.end()) << ": named after its target";
    EXPECT_EQ(ReadFileBytes(path), old);

    Mix mix;
    CMixGlobals globals;
    BuildSampleMix(mix, globals);
    // A save that completes removes the leftover and replaces the old document.
    ASSERT_TRUE(Save(path, mix.tracks, globals));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::wstring>{L"mix.cfp", L"other.cfp.carrowfold-00000001.tmp"}))
        << "another target's file stays";
}

TEST(MixDocument, OnlyPathsEndingInCfpAreMixDocuments)
{
    EXPECT_TRUE(IsMixDocumentPath(L"C:\\a\\mix.cfp"));
    EXPECT_TRUE(IsMixDocumentPath(L"C:\\a\\MIX.CFP"));
    // The bare name 'cfp' counts, so the test is on how the path ends, needing no dot; a trailing
    // '.bak' or a null path does not count.
    EXPECT_TRUE(IsMixDocumentPath(L"cfp"));
    EXPECT_FALSE(IsMixDocumentPath(L"C:\\a\\list.m3u"));
    EXPECT_FALSE(IsMixDocumentPath(L"fp"));
    EXPECT_FALSE(IsMixDocumentPath(L"C:\\a\\mix.cfp.bak"));
    EXPECT_FALSE(IsMixDocumentPath(nullptr));
}

// Adds a track with the given bpm and one tempo-start marker per value, all at time 0, and returns
// it.
CTrackInfo* TempoTrack(CTrackInfoContainer& tracks, float bpm, std::vector<LONG> markerTempos)
{
    auto* track = new CTrackInfo();
    track->SetBpm(bpm);
    for (LONG value : markerTempos) {
        auto* marker = new CMarker(kMarkerTempoStart, 0);
        marker->SetMainValue(value);
        track->MainObjects().Append(marker);
    }
    tracks.AppendReference(track);
    track->ReleaseFromOwner();
    return track;
}

TEST(TrackListOrder, SortsByTheTempoAveragedOverTheMarkers)
{
    CTrackInfoContainer tracks;
    CTrackInfo* a = TempoTrack(tracks, 120.0f, {});
    // With markers, their average decides and bpm is ignored: 100000 and 140000 average 120000,
    // equal to a's 120, while c's single 95000 puts it first despite its bpm of 130.
    CTrackInfo* b = TempoTrack(tracks, 90.0f, {100000, 140000});  // 120 averaged
    CTrackInfo* c = TempoTrack(tracks, 130.0f, {95000});
    CTrackInfo* d = TempoTrack(tracks, 110.0f, {});
    SortTrackListByTempo(tracks, TRUE);
    EXPECT_EQ(tracks.GetAt(0), c);
    EXPECT_EQ(tracks.GetAt(1), d);
    EXPECT_EQ(tracks.GetAt(2), a);  // equal tempos keep their order
    EXPECT_EQ(tracks.GetAt(3), b);
    // In the other direction a and b, both 120, come first, then d at 110 and c at 95.
    SortTrackListByTempo(tracks, FALSE);
    EXPECT_EQ(tracks.GetAt(2), d);
    EXPECT_EQ(tracks.GetAt(3), c);
}

TEST(TrackListOrder, ShuffleKeepsEveryTrackAndOneTrackStays)
{
    CTrackInfoContainer one;
    CTrackInfo* only = TempoTrack(one, 120.0f, {});
    // A one-track list must come back holding the same track.
    ShuffleTrackList(one);
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetAt(0), only);

    CTrackInfoContainer many;
    std::vector<CTrackInfo*> before;
    for (int i = 0; i < 20; ++i)
        before.push_back(TempoTrack(many, 100.0f + static_cast<float>(i), {}));
    std::srand(7);
    ShuffleTrackList(many);
    std::vector<CTrackInfo*> after;
    for (int i = 0; i < many.GetCount(); ++i)
        after.push_back(many.GetAt(i));
    // With 20 tracks the order must change, while sorting both lists shows the set of tracks is
    // unchanged.
    EXPECT_NE(after, before);
    std::sort(after.begin(), after.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before);
}

}  // namespace
