// The mix manager as the main program reaches it: documents loaded, saved and emptied through the
// engine main object (with its real catalog, file mapper and player), tracks made from click
// files on disk, and the engine data folder's snapshot and last-mix file read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/mix/MixManager.h"
#include "engine/core/mix/UndoStore.h"
#include "engine/core/track/Marker.h"
#include "engine/core/track/Segment.h"
#include "engine/playback/graph/PlayItem.h"
#include "engine/playback/playmgr/PlayManager.h"
#include "engine/core/server/EngineFolders.h"
#include "engine/core/server/Factory.h"
#include "engine/core/server/LiveAndPendingMixLock.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/IMissingFileLocator.h"
#include "interfaces/IUiUpdateQueue.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IMixManager.h"
#include "interfaces/ILoadReport.h"
#include "interfaces/IPlayManager.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/engine/core/mix/MixFixture.h"
#include "tests/engine/core/mix/IdList.h"
#include "tests/engine/core/mix/OlderDocuments.h"
#include "tests/engine/core/mix/SampleMix.h"
#include "tests/support/PathListDouble.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

namespace {

using mixtest::IdList;

// A length no other test's click files have: analysis results are kept per file content in the
// engine data folder that tests running beside this one share, and a profile another test stored
// for the same bytes, arriving between two loads here, would change what the second one saves.
constexpr double kSeconds = 25.0;

class EngineMix : public testing::Test {
protected:
    void SetUp() override
    {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBrennock, m_engine.put_void()), S_OK);
        // The last argument is the value the first test expects back in a saved file's
        // record.version2. Each step is an ASSERT, so a failure returns from SetUp at once and
        // leaves the later members empty.
        ASSERT_EQ(m_engine->Initialize(nullptr, nullptr, kMixVersionCurrent, 0x40000), S_OK);
        ASSERT_EQ(m_engine->QueryInterface(IID_IMixManager, m_mix.put_void()), S_OK);
        // Read once. LastMixPath and the snapshot test append file names straight onto it, so it
        // must end in a separator.
        m_dataFolder = static_cast<const wchar_t*>(GetEngineDataFolder());
        // Two click tracks laid out by hand as a user's document holds them.
        ASSERT_TRUE(mixtest::WriteTwoClickDocument(m_folder.Path(), DocumentPath(), kSeconds));
    }
    // The interface pointer is dropped before Shutdown, and the catalog cleanup runs while the
    // engine still answers QueryInterface. When SetUp stopped before the engine existed, only the
    // resets run.
    void TearDown() override
    {
        m_mix.reset();
        if (m_engine) {
            ForgetClickFiles();
            m_engine->Shutdown();
        }
        m_engine.reset();
    }

    // Loading made the click files catalog items; the catalog lives in the engine data folder that
    // the other engine tests share, so they leave it again (their analysis with them).
    void ForgetClickFiles()
    {
        ComPtr<ICatalog> answer;
        // Returns quietly when there is no catalog interface, so cleanup never stops TearDown.
        if (FAILED(m_engine->QueryInterface(EngineIid::CatalogInternal, answer.put_void())) || !answer)
            return;
        auto* catalog = static_cast<CCatalog*>(answer.get());
        // The list is created with one reference and released at the end. The items found are
        // deleted together in one DeleteItems call.
        auto* ids = new CItemIdList();
        for (const std::wstring& path : ClickFiles()) {
            CCatItem* item = nullptr;
            // Each item found loses its stored default mix as well as its catalog entry. That
            // includes the settings one test stores with SaveDefaultMix. Paths with no item, such
            // as files a test never loaded, are skipped.
            if (catalog->FindItemByPath(path.c_str(), &item)) {
                catalog->DeleteDefaultMix(item->GetMusicFileId());
                ids->Add(item->GetItemId());
                item->Release();
            }
        }
        // A test that put none of the files into the catalog leaves nothing to delete.
        if (ids->GetCount() > 0) {
            EXPECT_EQ(catalog->DeleteItems(ids, FALSE), S_OK);
        }
        ids->Release();
    }
    std::vector<std::wstring> ClickFiles() const
    {
        // The document's two click files plus, in EnginePlaylist, the three list files its SetUp
        // records, so every file a test could have put into the catalog is forgotten.
        std::vector<std::wstring> files = {m_folder.File(L"click120.wav"), m_folder.File(L"click126.wav")};
        files.insert(files.end(), m_playlistFiles.begin(), m_playlistFiles.end());
        return files;
    }
    CCatalog* Catalog()
    {
        ComPtr<ICatalog> answer;
        // Null when the engine hands out no catalog interface; callers check for it.
        if (FAILED(m_engine->QueryInterface(EngineIid::CatalogInternal, answer.put_void())) || !answer)
            return nullptr;
        return static_cast<CCatalog*>(answer.get());
    }
    DWORD ItemIdOf(const std::wstring& path)
    {
        CCatItem* item = nullptr;
        // Answers 0xFFFFFFFF when there is no catalog or the path has no item. Otherwise it gives
        // the item's id after releasing the item's reference.
        if (!Catalog() || !Catalog()->FindItemByPath(path.c_str(), &item))
            return 0xFFFFFFFF;
        const DWORD id = item->GetItemId();
        item->Release();
        return id;
    }
    // The manager behind the interface, for what only the engine sees (the modified flag).
    CMixManager& Manager()
    {
        ComPtr<IMixManagerInternal> internal;
        // Reaches the class behind the internal interface for members the public one lacks:
        // IsModified, GetUndoStore, GetLivePlayManager.
        m_engine->QueryInterface(IID_IMixManagerInternal, internal.put_void());
        return *static_cast<CMixManager*>(internal.get());
    }
    std::wstring DocumentPath() const { return m_folder.File(L"two clicks.cfp"); }
    // The file in which the engine keeps the last mix. Several tests read it before and after a
    // load to show the load left it alone.
    std::wstring LastMixPath() const { return m_dataFolder + L"defaultplaylist.cfp"; }
    HRESULT Load(const std::wstring& path, BOOL append = FALSE)
    {
        // FALSE replaces the mix; TRUE adds the file's tracks after it. The path goes over as a
        // BSTR that lives only for the call.
        return m_engine->LoadPlaylist(UniqueBstr(path.c_str()).get(), append);
    }
    HRESULT Save(const std::wstring& path) { return m_engine->SavePlaylist(UniqueBstr(path.c_str()).get()); }

    // Loads a saved document and saves it again as `name` in the test folder: the bytes must come
    // back as they were read.
    void ExpectReloadSavesTheSameBytes(const std::wstring& saved, const wchar_t* name, const char* what)
    {
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_EQ(Load(saved), S_OK);
        const std::wstring again = m_folder.File(name);
        ASSERT_EQ(Save(again), S_OK);
        // Whole files are compared, so any byte the reload adds, drops or reorders shows, and
        // `what` names the case in the failure.
        EXPECT_EQ(mixtest::ReadFileBytes(again), mixtest::ReadFileBytes(saved)) << what;
    }
    // Copies of the mix's tracks, as the user interface gets them.
    void CopyMix(CTrackInfoContainer& tracks)
    {
        int count = 0;
        ASSERT_EQ(m_mix->GetTrackCount(&count), S_OK);
        // Copies are fetched by index from 0 to the count, so the container holds them in mix
        // order.
        for (int i = 0; i < count; ++i) {
            ComPtr<ITrackEditItem> copy;
            ASSERT_EQ(m_mix->GetTrackCopy(i, copy.put()), S_OK);
            tracks.AppendReference(static_cast<CTrackInfo*>(copy.get()));
        }
    }
    // Waits until the catalog has analysed `paths` in the background: what a reload lays on a mix
    // (the measure markers) depends on the analysis the catalog holds by then.
    bool WaitForAnalysis(const std::vector<std::wstring>& paths)
    {
        // A path counts as analysed once the catalog has an item for it with a tempo above zero. A
        // path with no item yet, or a tempo of zero, means wait on.
        const auto analysed = [&] {
            for (const std::wstring& path : paths) {
                CCatItem* item = nullptr;
                if (!Catalog() || !Catalog()->FindItemByPath(path.c_str(), &item))
                    return false;
                const float bpm = item->GetAnalysedBpm();
                item->Release();
                if (bpm <= 0)
                    return false;
            }
            return true;
        };
        // Polls every 100 ms for up to 120000 ms, at most 1200 checks over two minutes, then gives
        // up with false.
        for (DWORD waited = 0; waited < 120000; waited += 100) {
            if (analysed())
                return true;
            Sleep(100);
        }
        return false;
    }
    std::vector<DWORD> Ids()
    {
        std::vector<DWORD> ids;
        DWORD id = 0;
        // Asks for ids at 0, 1, 2 and so on, stopping at the first index that does not answer
        // S_OK. The vector holds the track ids in mix order, and an empty mix gives an empty
        // vector.
        for (int i = 0; m_mix->GetTrackIdAt(i, &id) == S_OK; ++i)
            ids.push_back(id);
        return ids;
    }

    // Declared first, so it is destroyed after every member below it, the engine pointers
    // included.
    fixtures::TempDir m_folder{L"mixmgr engine"};
    // Filled only by EnginePlaylist::SetUp; ClickFiles adds these paths to the ones TearDown
    // removes from the catalog.
    std::vector<std::wstring> m_playlistFiles;
    std::wstring m_dataFolder;
    // Default globals, written with the track-less document in one test.
    CMixGlobals m_globals;
    ComPtr<IBrennock> m_engine;
    ComPtr<IMixManager> m_mix;
};

TEST_F(EngineMix, DocumentLoadsSavesAsTheCurrentFormAndReloadsToTheSameBytes)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    // Two ids show that both click files were found and made tracks.
    EXPECT_EQ(Ids().size(), 2u);
    // The first click's analysis, finishing between two of the saves below, would lay its measures
    // on the reload after it (a slow machine showed it: three markers more in the third save); once
    // it is in, the mix is loaded again and every save sees the same analysis. (The 126 BPM click's
    // analysis stores no tempo here, and its track lays no measures.)
    ASSERT_TRUE(WaitForAnalysis({m_folder.File(L"click120.wav")})) << "the first click was never analysed";
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    CTrackInfoContainer mix;
    CopyMix(mix);

    const std::wstring first = m_folder.File(L"first.cfp");
    ASSERT_EQ(Save(first), S_OK);
    CTrackInfoContainer saved;
    CMixGlobals savedGlobals;
    CFVR_RECORD record{};
    DWORD version = 0;
    // Reading the file back without the manager checks what is on disk. The version must be the
    // current one, and version2 must be the value SetUp gave Initialize.
    ASSERT_TRUE(ReadMixFile(&record, first.c_str(), saved, savedGlobals, nullptr, &version));
    EXPECT_EQ(version, kMixVersionCurrent);
    EXPECT_EQ(record.version2, 0x40000u);
    mixtest::ExpectSameTracks(mix, saved);

    // A saved document, loaded and saved again, is written byte for byte as it was read: what the
    // rebuild lays on a loaded mix is already in the file, in the same order.
    ExpectReloadSavesTheSameBytes(first, L"second.cfp", "the first save is not a fixed point");
    // The second round starts from the second save, so a drift that needs two rounds to appear is
    // caught as well.
    ExpectReloadSavesTheSameBytes(m_folder.File(L"second.cfp"), L"third.cfp", "the second save is not a fixed point");
}

TEST_F(EngineMix, AfterALoadTheSnapshotAndTheLastMixFileHoldTheMix)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    CTrackInfoContainer mix;
    CopyMix(mix);
    ASSERT_EQ(mix.GetCount(), 2);

    CTrackInfoContainer snapshot;
    CMixGlobals snapshotGlobals;
    // The snapshot the undo store keeps in the data folder must match the track copies the
    // interface hands out, straight after the load.
    ASSERT_TRUE(CUndoStore::ReadSnapshot((m_dataFolder + L"undo00.tmp").c_str(), snapshot, snapshotGlobals, nullptr));
    mixtest::ExpectSameTracks(mix, snapshot);

    CTrackInfoContainer last;
    CMixGlobals lastGlobals;
    CFVR_RECORD record{};
    DWORD version = 0;
    // The last-mix file must already hold the loaded mix, although the test itself saved nothing.
    ASSERT_TRUE(ReadMixFile(&record, LastMixPath().c_str(), last, lastGlobals, nullptr, &version));
    mixtest::ExpectSameTracks(mix, last);
}

TEST_F(EngineMix, BadFilesFailWithoutChangingTheMixOrAnyFile)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> ids = Ids();
    // Four kinds of bad file: one that does not exist, the first half of the real document, a
    // WAV's bytes under a .cfp name, and an empty file.
    std::vector<BYTE> document = mixtest::ReadFileBytes(DocumentPath());
    mixtest::WriteFileBytes(m_folder.File(L"damaged.cfp"),
                            std::vector<BYTE>(document.begin(), document.begin() + document.size() / 2));
    mixtest::WriteFileBytes(m_folder.File(L"foreign.cfp"), mixtest::ReadFileBytes(m_folder.File(L"click120.wav")));
    mixtest::WriteFileBytes(m_folder.File(L"empty.cfp"), {});
    const std::vector<const wchar_t*> bad = {L"missing.cfp", L"damaged.cfp", L"foreign.cfp", L"empty.cfp"};

    // Folder listings and last-mix bytes are taken after the good load and before any bad one, so
    // only the bad loads could change them.
    const std::vector<std::wstring> folderBefore = mixtest::FolderNames(m_folder.Path());
    const std::vector<std::wstring> dataBefore = mixtest::FolderNames(m_dataFolder);
    const std::vector<BYTE> lastMixBefore = mixtest::ReadFileBytes(LastMixPath());
    for (const wchar_t* name : bad) {
        SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
        // The same read is repeated after the loads. For missing.cfp both reads look at a file
        // that is not there.
        const std::vector<BYTE> bytes = mixtest::ReadFileBytes(m_folder.File(name));
        // Both modes must fail and keep the ids, so an append must not keep some of a broken
        // file's tracks.
        for (BOOL append : {FALSE, TRUE}) {
            EXPECT_TRUE(FAILED(Load(m_folder.File(name), append))) << "append " << append;
            EXPECT_EQ(Ids(), ids);
        }
        EXPECT_EQ(mixtest::ReadFileBytes(m_folder.File(name)), bytes);
    }
    EXPECT_EQ(mixtest::FolderNames(m_folder.Path()), folderBefore) << "a file was created";
    EXPECT_EQ(mixtest::FolderNames(m_dataFolder), dataBefore) << "a snapshot or file was created";
    EXPECT_EQ(mixtest::ReadFileBytes(LastMixPath()), lastMixBefore);
}

TEST_F(EngineMix, OlderFormsLoadSaveAsTheCurrentFormAndReload)
{
    const std::wstring clicks[] = {m_folder.File(L"click120.wav"), m_folder.File(L"click126.wav")};
    // Builds one track in the flat layout of the 0x40005 row: header, file name, one segment, and
    // start and end markers, each directly in the track's list.
    const auto flatTrack = [](const std::wstring& path) {
        Bytes name;
        PutWide(name, path, true);
        return List("TRKI", {Chunk("TRKH", TrkhBody(120000, 0, kTrackPrimary, kMixingStandard)), Chunk("TRKF", name),
                             Chunk("TRKS", TrksPlain(0, 10000000, 0)), Chunk("TRKM", TrkmPlain(kMarkerStart, 1000000)),
                             Chunk("TRKM", TrkmPlain(kMarkerEnd, 9000000))});
    };
    // Each row pairs a name for the failure trace with the complete bytes of an older document
    // that names the two click files in this order.
    const struct {
        const char* name;
        Bytes file;
    } rows[] = {
        {"0x30000: record file of track archives",
         mixtest::RecordFile(
             {V4Blob(mixtest::SmallBlob(3, clicks[0].c_str())), V4Blob(mixtest::SmallBlob(4, clicks[1].c_str()))})},
        {"0x40000: one archive chunk per track",
         Form("CFMP", {List("TRKL", {List("TRKI", {Chunk("TRKB", V4Blob(mixtest::SmallBlob(4, clicks[0].c_str())))}),
                                     List("TRKI", {Chunk("TRKB", V4Blob(mixtest::SmallBlob(3, clicks[1].c_str())))})}),
                       mixtest::GlobalsList(1, 2, 3)})},
        {"0x40005: objects directly in the track",
         Form("CFMP", {List("TRKL", {flatTrack(clicks[0]), flatTrack(clicks[1])}), mixtest::GlobalsList(4, 5, 6)})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row writes over the same old.cfp, and reuses first.cfp and second.cfp. Each load
        // replaces the mix, so rows never mix their tracks.
        const std::wstring old = m_folder.File(L"old.cfp");
        mixtest::WriteFileBytes(old, row.file);
        ASSERT_EQ(Load(old), S_OK);
        EXPECT_EQ(Ids().size(), 2u);
        // Loading only reads the older form; it stays as written even though the mix is saved in
        // the current form afterwards.
        EXPECT_EQ(mixtest::ReadFileBytes(old), row.file) << "reading wrote to the file";

        const std::wstring first = m_folder.File(L"first.cfp");
        ASSERT_EQ(Save(first), S_OK);
        CTrackInfoContainer saved;
        CMixGlobals globals;
        CFVR_RECORD record{};
        DWORD version = 0;
        ASSERT_TRUE(ReadMixFile(&record, first.c_str(), saved, globals, nullptr, &version));
        EXPECT_EQ(version, kMixVersionCurrent);
        ASSERT_EQ(saved.GetCount(), 2);
        // Compared in order, so a loader that swapped the two tracks fails here.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(std::wstring(saved.GetAt(i)->GetFilePath()), clicks[i]);

        ExpectReloadSavesTheSameBytes(first, L"second.cfp", "the reloaded mix saved other bytes");
        // The reload inside the helper replaced the mix, which must still hold exactly two tracks.
        EXPECT_EQ(Ids().size(), 2u);
    }
}

TEST_F(EngineMix, ADocumentWithoutTracksIsReadButChangesNothing)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> ids = Ids();
    const std::wstring empty = m_folder.File(L"no tracks.cfp");
    CTrackInfoContainer none;
    // In order: the record's size, a zero, the current version, and the same value SetUp gave
    // Initialize.
    CFVR_RECORD record{sizeof(CFVR_RECORD), 0, kMixVersionCurrent, 0x40000};
    ASSERT_TRUE(WriteMixFile(nullptr, &record, empty.c_str(), none, m_globals, FALSE));
    const std::vector<BYTE> lastMix = mixtest::ReadFileBytes(LastMixPath());
    // S_FALSE, not a failure: the file was read but held no track. The mix and the last-mix file
    // stay as the earlier load left them.
    EXPECT_EQ(Load(empty), S_FALSE);
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(mixtest::ReadFileBytes(LastMixPath()), lastMix);
}

TEST_F(EngineMix, SavesOnlyToMixDocumentPaths)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::wstring playlist = m_folder.File(L"list.m3u");
    const std::vector<BYTE> list = {'a', '.', 'w', 'a', 'v', '\r', '\n'};
    mixtest::WriteFileBytes(playlist, list);
    // A playlist extension is refused for saving before anything is written, so the list keeps its
    // seven bytes.
    EXPECT_TRUE(FAILED(Save(playlist)));
    EXPECT_EQ(mixtest::ReadFileBytes(playlist), list);
    // A path into a folder that does not exist fails, and no folder is made on the way.
    EXPECT_TRUE(FAILED(Save(m_folder.File(L"no such folder\\mix.cfp"))));
    EXPECT_FALSE(mixtest::FileExists(m_folder.File(L"no such folder")));
}

TEST_F(EngineMix, AppendAddsAtTheEndAndNewMixEmptiesIt)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> first = Ids();
    ASSERT_EQ(Load(DocumentPath(), TRUE), S_OK);
    const std::vector<DWORD> appended = Ids();
    // Appending the same document doubles the mix to four tracks, and the first two keep their ids
    // and order.
    ASSERT_EQ(appended.size(), 4u);
    EXPECT_EQ(std::vector<DWORD>(appended.begin(), appended.begin() + 2), first);
    // If the first ids were 5 and 6, the first appended id must be 7 or more, so it repeats
    // neither.
    EXPECT_GT(appended[2], first[1]) << "appended tracks get new ids";

    ASSERT_EQ(m_engine->NewMix(), S_OK);
    EXPECT_TRUE(Ids().empty());
    // An empty new mix holds nothing to save; the mix it replaced comes back by Undo.
    EXPECT_FALSE(Manager().IsModified()) << "a new mix is marked modified";
    // S_OK means an undo step exists: the replaced two-track mix.
    EXPECT_EQ(m_mix->CanUndo(), S_OK);
}

// A scripted session of edits on the loaded document, then as many undos and as many redos: the
// documents saved at the end of each match, byte for byte, the ones saved before and after the
// edits.
class EngineUndo : public EngineMix {
protected:
    void ExpectUndoAndRedoRestoreTheDocuments(const std::vector<std::function<HRESULT()>>& edits)
    {
        const std::wstring before = m_folder.File(L"before.cfp");
        ASSERT_EQ(Save(before), S_OK);
        for (size_t i = 0; i < edits.size(); ++i)
            ASSERT_EQ(edits[i](), S_OK) << "edit " << i;
        const std::wstring after = m_folder.File(L"after.cfp");
        ASSERT_EQ(Save(after), S_OK);
        // The edits must change the saved bytes, or the undo and redo comparisons would prove
        // nothing.
        ASSERT_NE(mixtest::ReadFileBytes(after), mixtest::ReadFileBytes(before));

        for (size_t i = 0; i < edits.size(); ++i)
            ASSERT_EQ(m_mix->Undo(), S_OK) << "undo " << i;
        EXPECT_EQ(m_mix->CanUndo(), S_FALSE) << "back at the loaded document";
        const std::wstring undone = m_folder.File(L"undone.cfp");
        ASSERT_EQ(Save(undone), S_OK);
        // Byte equality with the save before the edits shows that undo brought back everything the
        // file records, order included.
        EXPECT_EQ(mixtest::ReadFileBytes(undone), mixtest::ReadFileBytes(before));

        for (size_t i = 0; i < edits.size(); ++i)
            ASSERT_EQ(m_mix->Redo(), S_OK) << "redo " << i;
        // After as many redos as edits, nothing is left to redo.
        EXPECT_EQ(m_mix->CanRedo(), S_FALSE);
        const std::wstring redone = m_folder.File(L"redone.cfp");
        ASSERT_EQ(Save(redone), S_OK);
        EXPECT_EQ(mixtest::ReadFileBytes(redone), mixtest::ReadFileBytes(after));
    }
    LONGLONG StartOf(DWORD trackId)
    {
        // Returns 0 when the id has no track, after recording a failed expectation. The tests
        // place range edits at offsets from the result.
        ComPtr<ITrackEditItem> track;
        LONGLONG start = 0;
        EXPECT_EQ(m_mix->GetTrackById(trackId, track.put()), S_OK);
        if (track) {
            EXPECT_EQ(track->GetStartTime(&start), S_OK);
        }
        return start;
    }
};

TEST_F(EngineUndo, TrackListEditsUndoneAndRedoneSaveTheDocumentsBeforeAndAfterByteForByte)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> loaded = Ids();
    ASSERT_EQ(loaded.size(), 2u);
    // The list for the InsertFiles edit; it must live until the helper, which runs the edits,
    // returns.
    PathListDouble dropped({m_folder.File(L"click120.wav")});
    // In order: the 126 BPM click's item inserted at position 0; the first loaded track moved to
    // position 99, past the end; the 120 BPM file inserted at position 1; a sort by tempo; the
    // second loaded track removed; a shuffle. The lambdas capture by reference, so ItemIdOf runs
    // only when its edit runs.
    ExpectUndoAndRedoRestoreTheDocuments({
        [&] { return m_mix->InsertCatalogItems(IdList({ItemIdOf(m_folder.File(L"click126.wav"))}).get(), 0); },
        [&] { return m_mix->MoveTracks(IdList({loaded[0]}).get(), 99); },
        [&] { return m_mix->InsertFiles(&dropped, 1); },
        [&] { return m_mix->SortTracksByBpm(FALSE, nullptr); },
        [&] { return m_mix->RemoveTracks(IdList({loaded[1]}).get()); },
        [&] { return m_mix->ShuffleTracks(nullptr); },
    });
}

TEST_F(EngineUndo, TrackEditsUndoneAndRedoneSaveTheDocumentsBeforeAndAfterByteForByte)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> loaded = Ids();
    ASSERT_EQ(loaded.size(), 2u);
    // The second track's start, read before any edit. The split, reverse and delete ranges below
    // lie 6, 9, 12 and 13 million units after it.
    const LONGLONG second = StartOf(loaded[1]);
    // Captured by reference by the edit-copy step, so it still holds the copy after that step
    // ends.
    ComPtr<ITrackEditItem> copy;
    ExpectUndoAndRedoRestoreTheDocuments({
        [&] {
            return m_mix->InsertCatalogItemsAtTime(IdList({ItemIdOf(m_folder.File(L"click126.wav"))}).get(), 0xFFFFFFFF,
                                                   5000000);
        },
        [&] { return m_mix->InsertPauseAfterTrack(IdList({loaded[0]}).get()); },
        [&] { return m_mix->SplitSegmentsAt(IdList({loaded[1]}).get(), second + 6000000); },
        [&] { return m_mix->ReverseTrackRange(IdList({loaded[1]}).get(), second + 6000000, second + 9000000); },
        [&] { return m_mix->DeleteTrackRange(IdList({loaded[1]}).get(), second + 12000000, second + 13000000); },
        [&] { return m_mix->ResetObjectMarkers(IdList({loaded[1]}).get()); },
        [&] {
            // An edit copy, changed and committed: one step.
            HRESULT hr = m_mix->BeginTrackEdit(loaded[1], copy.put());
            // Starts at -1; if an earlier step failed, hr ends the chain before the id is used.
            LONG editId = -1;
            if (SUCCEEDED(hr))
                hr = copy->GetEditCopyId(&editId);
            if (SUCCEEDED(hr))
                hr = copy->SetVolumeOffset(-600);
            if (SUCCEEDED(hr))
                hr = m_mix->CommitTrackEdits(IdList({static_cast<DWORD>(editId)}).get(), TRUE);
            // Runs whatever hr holds at this point.
            m_mix->EndTrackEdit(copy.get());
            // Any success code becomes S_OK, so a commit answering S_FALSE still passes the
            // helper's check; failure codes pass through unchanged.
            return SUCCEEDED(hr) ? S_OK : hr;
        },
        [&] { return m_mix->MakeOverlayTracks(IdList({loaded[1]}).get()); },
    });
}

TEST_F(EngineMix, AnalysisTakenOverKeepsAnEditedMixModifiedAndWritesNoUndoStep)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    ASSERT_FALSE(Manager().IsModified());
    const DWORD item = ItemIdOf(m_folder.File(L"click120.wav"));
    // The first take-over comes right after the load, on an unmodified mix.
    ASSERT_EQ(m_mix->UpdateTracksFromCatalogItem(item), S_OK);
    EXPECT_FALSE(Manager().IsModified()) << "a take-over marks nothing modified";
    const std::vector<DWORD> ids = Ids();
    ASSERT_EQ(m_mix->MoveTracks(IdList({ids[0]}).get(), 2), S_OK);
    ASSERT_TRUE(Manager().IsModified());
    // Steps are counted after the move, so the second take-over must add none.
    const int undo = Manager().GetUndoStore()->GetUndoCount();
    ASSERT_EQ(m_mix->UpdateTracksFromCatalogItem(item), S_OK);
    EXPECT_TRUE(Manager().IsModified()) << "the edit is still to be saved";
    EXPECT_EQ(Manager().GetUndoStore()->GetUndoCount(), undo);
}

TEST_F(EngineMix, SavedTrackSettingsComeWithAnInsertedItemAndAreRestored)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    CCatalog* catalog = Catalog();
    ASSERT_NE(catalog, nullptr);
    ComPtr<ITrackEditItem> loaded;
    ASSERT_EQ(m_mix->GetTrackById(Ids()[0], loaded.put()), S_OK);
    auto* saved = static_cast<CTrackInfo*>(loaded.get());
    // The document's first track carries custom settings. SaveDefaultMix stores them in the
    // catalog for its file, and TearDown's DeleteDefaultMix removes them again.
    ASSERT_TRUE(saved->HasCustomSettings());
    catalog->SaveDefaultMix(saved);
    LONGLONG savedFirst = 0;
    LONGLONG savedLast = 0;
    // The pair of positions GetType2MarkerSpan gives for the stored track; the inserted and the
    // restored track must give the same pair.
    ASSERT_EQ(saved->GetType2MarkerSpan(&savedFirst, &savedLast), S_OK);

    ASSERT_EQ(m_mix->InsertCatalogItems(IdList({ItemIdOf(m_folder.File(L"click120.wav"))}).get(), 0), S_OK);
    // The test takes the track inserted at position 0 to be the first id.
    const DWORD inserted = Ids()[0];
    EXPECT_EQ(m_mix->HasSavedTrackSettings(IdList({inserted}).get()), S_OK);
    ComPtr<ITrackEditItem> track;
    ASSERT_EQ(m_mix->GetTrackById(inserted, track.put()), S_OK);
    LONGLONG first = 0;
    LONGLONG last = 0;
    ASSERT_EQ(track->GetType2MarkerSpan(&first, &last), S_OK);
    EXPECT_EQ(first, savedFirst) << "the outro from defaultmixes.dat";
    EXPECT_EQ(last, savedLast);

    // The user moves the outro; restoring brings the saved one back, on the same track.
    static_cast<CTrackInfo*>(track.get())->RemoveMarkersInWindow(0, savedLast, 2);
    ASSERT_EQ(m_mix->RestoreSavedTrackSettings(IdList({inserted}).get()), S_OK);
    ComPtr<ITrackEditItem> restored;
    ASSERT_EQ(m_mix->GetTrackById(inserted, restored.put()), S_OK);
    ASSERT_EQ(restored->GetType2MarkerSpan(&first, &last), S_OK);
    EXPECT_EQ(first, savedFirst);
    EXPECT_EQ(last, savedLast);
}

TEST_F(EngineMix, CatalogItemsDroppedOnTheTimelineBecomeOverlaysOfTheTrackThere)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> ids = Ids();
    const DWORD item = ItemIdOf(m_folder.File(L"click126.wav"));
    const LONGLONG drop = 5000000;
    // 0xFFFFFF0 matches no catalog item here. The drop must fail with E_FAIL and leave the ids as
    // they were.
    EXPECT_EQ(m_mix->InsertCatalogItemsAtTime(IdList({0xFFFFFF0}).get(), 0xFFFFFFFF, drop), E_FAIL)
        << "no item, no track";
    EXPECT_EQ(Ids(), ids);
    // The same drop with the 126 BPM click's item; both calls pass 0xFFFFFFFF as the second
    // argument.
    ASSERT_EQ(m_mix->InsertCatalogItemsAtTime(IdList({item}).get(), 0xFFFFFFFF, drop), S_OK);
    const std::vector<DWORD> after = Ids();
    ASSERT_EQ(after.size(), 3u);
    // The drop at 5000000 lies under the first track, so the new track sits between the two loaded
    // ones. It is linked to the first track's id and is not primary.
    EXPECT_EQ(after[0], ids[0]);
    EXPECT_EQ(after[2], ids[1]) << "inserted directly after the track under the drop";
    ComPtr<ITrackEditItem> overlay;
    ASSERT_EQ(m_mix->GetTrackById(after[1], overlay.put()), S_OK);
    auto* track = static_cast<CTrackInfo*>(overlay.get());
    EXPECT_FALSE(track->IsPrimary());
    EXPECT_EQ(track->GetLinkId(), static_cast<LONG>(ids[0]));
    LONGLONG start = 0;
    ASSERT_EQ(track->GetStartTime(&start), S_OK);
    // Within a sample: an unanalysed item's start is laid on its own sample grid.
    EXPECT_NEAR(static_cast<double>(start), static_cast<double>(drop), 1000000.0 / 44100);
}

TEST_F(EngineMix, DroppedFilesThatAreMissingInsertNothing)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> ids = Ids();
    // Three unusable paths: a file that does not exist, an empty string, and a path in a folder
    // that does not exist. Nothing is inserted, and the answer is S_FALSE rather than a failure.
    PathListDouble missing({m_folder.File(L"gone.wav"), L"", L"C:\\no folder\\x.wav"});
    EXPECT_EQ(m_mix->InsertFiles(&missing, 0), S_FALSE);
    EXPECT_EQ(Ids(), ids);
    PathListDouble dropped({m_folder.File(L"click126.wav"), m_folder.File(L"gone.wav")});
    // One good file and one missing one: only the good one makes a track, and position -7, outside
    // the list, puts it at the end.
    EXPECT_EQ(m_mix->InsertFiles(&dropped, -7), S_OK);
    const std::vector<DWORD> now = Ids();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(std::vector<DWORD>(now.begin(), now.begin() + 2), ids) << "a position outside: at the end";
}

TEST_F(EngineMix, InsertedItemsAndFilesLandAtVisiblePositionsWhilePerformedTracksAreHidden)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    // Opening then appending the document gives four tracks, two per copy.
    ASSERT_EQ(Load(DocumentPath(), TRUE), S_OK);
    const std::vector<DWORD> ids = Ids();
    ASSERT_EQ(ids.size(), 4u);
    const DWORD item = ItemIdOf(m_folder.File(L"click126.wav"));
    PathListDouble file({m_folder.File(L"click120.wav")});
    // Hiding performed tracks makes insert positions count from the first track not yet performed.
    ASSERT_EQ(m_mix->SetShowPerformedTracks(FALSE), S_OK);
    CPlayManager* live = Manager().GetLivePlayManager();
    ASSERT_NE(live, nullptr);
    // The live play manager holds a position where the second track has ended: the third plays,
    // the first two are hidden.
    CPlayItem* second = nullptr;
    ASSERT_TRUE(live->GetPlayList().GetAt(1, &second));
    // Holding at the second play item's mix end makes the third track current. The first two count
    // as performed, leaving two visible.
    ASSERT_EQ(live->SetHeldPosition(second->GetMixEnd()), S_OK);
    ASSERT_EQ(live->GetCurrentTrackId(), static_cast<LONG>(ids[2]));
    int visible = 0;
    ASSERT_EQ(m_mix->GetVisibleTrackCount(&visible), S_OK);
    ASSERT_EQ(visible, 2);

    // The catalog item id of the copy at a full-list index, or 0xFFFFFFFF (the -1 start value)
    // when no copy comes back.
    const auto itemAt = [&](int index) {
        ComPtr<ITrackEditItem> copy;
        LONG id = -1;
        if (m_mix->GetTrackCopy(index, copy.put()) == S_OK)
            static_cast<CTrackInfo*>(copy.get())->GetCatalogItemId(&id);
        return static_cast<DWORD>(id);
    };
    // Visible position 0 is the current track's row, full-list index 2, so the item lands there
    // and the four old ids keep their order around it.
    ASSERT_EQ(m_mix->InsertCatalogItems(IdList({item}).get(), 0), S_OK);
    std::vector<DWORD> now = Ids();
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ((std::vector<DWORD>{now[0], now[1], now[3], now[4]}), ids) << "inserted after the hidden tracks";
    EXPECT_EQ(itemAt(2), item);

    // The held position stays with the track it lay in; the visible list starts where that
    // track's row now stands.
    const auto current = std::find(now.begin(), now.end(), static_cast<DWORD>(live->GetCurrentTrackId()));
    ASSERT_NE(current, now.end());
    // The current track's full-list index. If it is the track pushed to index 3, hidden is 3 and
    // visible must be 5 - 3 = 2.
    const int hidden = static_cast<int>(current - now.begin());
    ASSERT_EQ(m_mix->GetVisibleTrackCount(&visible), S_OK);
    ASSERT_EQ(visible, 5 - hidden);
    // Visible position 1 is full-list index hidden + 1; with hidden at 3, the file lands at index
    // 4.
    ASSERT_EQ(m_mix->InsertFiles(&file, 1), S_OK);
    now = Ids();
    ASSERT_EQ(now.size(), 6u);
    EXPECT_EQ(itemAt(hidden + 1), ItemIdOf(m_folder.File(L"click120.wav"))) << "the file at visible position 1";

    // Every track performed: the visible list is empty, and its position 0 is the end.
    CPlayItem* last = nullptr;
    LONGLONG end = 0;
    // One past the latest mix end of any play item, so no track is current there.
    for (int i = 0; live->GetPlayList().GetAt(i, &last); ++i)
        end = std::max(end, last->GetMixEnd() + 1);
    ASSERT_EQ(live->SetHeldPosition(end), S_OK);
    ASSERT_EQ(live->GetCurrentTrackId(), CPlayManager::kNoTrack);
    ASSERT_EQ(m_mix->GetVisibleTrackCount(&visible), S_OK);
    EXPECT_EQ(visible, 0);
    // With nothing visible, position 0 is the end: the six tracks keep their order and the new one
    // comes seventh.
    ASSERT_EQ(m_mix->InsertCatalogItems(IdList({item}).get(), 0), S_OK);
    const std::vector<DWORD> after = Ids();
    ASSERT_EQ(after.size(), 7u);
    EXPECT_EQ(std::vector<DWORD>(after.begin(), after.begin() + 6), now);
}

// The program's missing-file locator: while the user is asked, another thread (a play manager's)
// tries the global mix lock; the user then skips the file.
class LockProbeLocator : public IMissingFileLocator {
public:
    // Refuses every interface; the test hands the engine a raw pointer to an object it owns
    // itself.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Constant counts: the object lives on the test's stack, so no Release may delete it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Records the path asked about and answers with no new path. It then starts a thread that
    // takes the global mix lock and sets an event, and waits for that event before answering
    // S_FALSE, which the tests treat as the user skipping the file.
    HRESULT STDMETHODCALLTYPE LocateFile(BSTR missing, int, BSTR* newPath) override
    {
        asked.emplace_back(missing ? missing : L"");
        *newPath = nullptr;
        // Manual-reset and unsignalled; the thread sets it only once it holds the lock.
        HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // Joined after the load: a thread that could not take the lock gets it only then.
        others.emplace_back([taken] {
            CLiveAndPendingMixSingleThreadAccess lock;
            SetEvent(taken);
        });
        // True only if the other thread took the lock within 3000 ms, while this call was still
        // waiting. That means the loading thread did not hold the lock across the question.
        lockFreeWhileAsked.push_back(WaitForSingleObject(taken, 3000) == WAIT_OBJECT_0);
        // Kept so JoinOthers can close it after the thread that sets it has ended.
        events.push_back(taken);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE ResetAnswer() override { return S_OK; }
    void JoinOthers()
    {
        // Threads still waiting for the lock finish once the load releases it. A second call with
        // nothing pending does nothing.
        for (std::thread& other : others)
            other.join();
        others.clear();
        for (HANDLE event : events)
            CloseHandle(event);
        events.clear();
    }
    // Joining here matters when an ASSERT ends a test before it joins: destroying a std::thread
    // that is still joinable calls std::terminate.
    virtual ~LockProbeLocator() { JoinOthers(); }

    // One entry per LocateFile call; tests clear it between loads. lockFreeWhileAsked is never
    // cleared, so it counts questions across loads.
    std::vector<std::wstring> asked;
    std::vector<bool> lockFreeWhileAsked;
    std::vector<std::thread> others;
    std::vector<HANDLE> events;
};

// Takes the locator back from the engine however the test ends.
struct CallbackSet {
    IBrennock* engine;
    // Declared after the locator in the tests, so it is destroyed first, and the engine drops the
    // callback before the locator goes away.
    ~CallbackSet() { engine->ClearFileMapperCallback(); }
};

TEST_F(EngineMix, ADocumentWithAMissingFileSaysSoAndIsNotWrittenOver)
{
    // The program's view of the engine's updates.
    ComPtr<ICatDisplayItemMgr> display;
    // The display item manager exposes the queue of updates that the engine posts for the user
    // interface.
    ASSERT_EQ(m_engine->CreateCatDisplayItemMgr(display.put()), S_OK);
    ComPtr<IUiUpdateQueue> queue;
    ASSERT_EQ(display->QueryInterface(IID_IUiUpdateQueue, queue.put_void()), S_OK);
    LockProbeLocator locator;
    ASSERT_EQ(m_engine->SetFileMapperCallback(&locator), S_OK);
    const CallbackSet callback{m_engine.get()};
    const std::wstring missing = m_folder.File(L"click126.wav");
    // Only the 126 BPM click is deleted, so the document still loads with the other track.
    ASSERT_TRUE(DeleteFileW(missing.c_str()));
    const std::vector<BYTE> document = mixtest::ReadFileBytes(DocumentPath());
    int code = 0;
    int value = 0;
    // Drains earlier posts, so the ones read after the load are the load's own.
    while (queue->PopUpdate(&code, &value) == S_OK) {
    }

    EXPECT_EQ(Load(DocumentPath()), S_OK) << "the track that was found makes the mix";
    // Probe threads are joined before the mix is read, so none still waits on the lock while the
    // test checks the manager.
    locator.JoinOthers();
    EXPECT_EQ(Ids().size(), 1u);
    ComPtr<ILoadReport> report;
    ASSERT_EQ(m_engine->QueryInterface(IID_ILoadReport, report.put_void()), S_OK);
    int kind = 0;
    int leftOut = 0;
    ASSERT_EQ(report->GetLastLoad(&kind, &leftOut), S_OK);
    EXPECT_EQ(kind, ILoadReport::kMixDocument);
    ASSERT_EQ(leftOut, 1) << "the load's report names the track left out";
    UniqueBstr path;
    UniqueBstr reason;
    ASSERT_EQ(report->GetLeftOut(0, path.put(), reason.put()), S_OK);
    // lstrcmpiW compares without regard to case, as Windows paths are compared.
    EXPECT_EQ(lstrcmpiW(path.text(), missing.c_str()), 0);
    EXPECT_STREQ(reason.text(), L"file not found");
    EXPECT_TRUE(Manager().IsModified()) << "the mix is not the document any more";
    EXPECT_EQ(mixtest::ReadFileBytes(DocumentPath()), document) << "the document stays as it was";
    std::vector<std::pair<int, int>> posts;
    while (queue->PopUpdate(&code, &value) == S_OK)
        posts.emplace_back(code, value);
    EXPECT_NE(std::find(posts.begin(), posts.end(), std::make_pair(MixManagerUi::TracksLeftOut, 1)), posts.end())
        << "the program learns how many tracks were left out";
    // No ModifiedChanged of 0 may be posted: the mix lacks one of the document's tracks and stays
    // modified.
    EXPECT_EQ(std::find(posts.begin(), posts.end(), std::make_pair(MixManagerUi::ModifiedChanged, 0)), posts.end());
    ASSERT_EQ(locator.asked.size(), 1u) << "the user was asked about the missing file";
    EXPECT_EQ(lstrcmpiW(locator.asked[0].c_str(), missing.c_str()), 0);
    EXPECT_TRUE(locator.lockFreeWhileAsked[0]) << "the mix stayed locked while the user was asked";

    // Appended, the document also reports the track left out.
    locator.asked.clear();
    EXPECT_EQ(Load(DocumentPath(), TRUE), S_OK);
    locator.JoinOthers();
    // The appended document adds its one found track to the one already there.
    EXPECT_EQ(Ids().size(), 2u);
    ASSERT_EQ(locator.lockFreeWhileAsked.size(), 2u);
    EXPECT_TRUE(locator.lockFreeWhileAsked[1]);
    ASSERT_EQ(report->GetLastLoad(&kind, &leftOut), S_OK);
    EXPECT_EQ(leftOut, 1);
}

// A document none of whose music files can be found leaves the mix on screen as it was (an empty
// mix in its place would be saved over the document), opened or appended, and says why.
TEST_F(EngineMix, ADocumentWithEveryFileMissingLeavesTheMixAsItWas)
{
    LockProbeLocator locator;
    ASSERT_EQ(m_engine->SetFileMapperCallback(&locator), S_OK);
    const CallbackSet callback{m_engine.get()};
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> before = Ids();
    ASSERT_EQ(before.size(), 2u);
    // No undo step right after a load, the state the loop below must keep.
    ASSERT_EQ(m_mix->CanUndo(), S_FALSE);
    fixtures::TempDir moved{L"mixmgr moved"};
    const std::wstring gone = moved.File(L"moved.cfp");
    // Click files of another length: no catalog item has their identity, so nothing stands in.
    ASSERT_TRUE(mixtest::WriteTwoClickDocument(moved.Path(), gone, kSeconds + 1.0));
    for (const wchar_t* name : {L"click120.wav", L"click126.wav"})
        ASSERT_TRUE(DeleteFileW(moved.File(name).c_str()));

    ComPtr<ILoadReport> report;
    ASSERT_EQ(m_engine->QueryInterface(IID_ILoadReport, report.put_void()), S_OK);
    // Opened or appended, the load must answer S_FALSE and ask about both files. The ids stay, the
    // mix is not marked modified, no undo step appears, and the report still names both files.
    for (const BOOL append : {FALSE, TRUE}) {
        SCOPED_TRACE(append ? "appended" : "opened");
        locator.asked.clear();
        EXPECT_EQ(Load(gone, append), S_FALSE);
        locator.JoinOthers();
        EXPECT_EQ(locator.asked.size(), 2u) << "the user was asked about each file";
        EXPECT_EQ(Ids(), before) << "the mix changed";
        EXPECT_FALSE(Manager().IsModified());
        EXPECT_EQ(m_mix->CanUndo(), S_FALSE) << "an undo step was made";
        int kind = 0;
        int leftOut = 0;
        ASSERT_EQ(report->GetLastLoad(&kind, &leftOut), S_OK);
        EXPECT_EQ(kind, ILoadReport::kMixDocument);
        EXPECT_EQ(leftOut, 2) << "both files are named";
    }
}

// Another mix opens at its start, not where the cursor stood in the mix before (past its end,
// where nothing plays).
TEST_F(EngineMix, AnOpenedMixStartsAtItsStart)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    ComPtr<IPlayManager> play;
    // The play manager is reached through the mix manager interface.
    ASSERT_EQ(m_mix->QueryInterface(IID_IPlayManager, play.put_void()), S_OK);
    constexpr LONGLONG kLate = 40 * 1000000LL;
    // Both the cursor and the held position are moved late, since each case checks that both
    // return to 0.
    ASSERT_EQ(play->SetCursorPosition(kLate, TRUE), S_OK);
    ASSERT_EQ(play->SetHeldPosition(kLate), S_OK);
    const std::wstring copy = m_folder.File(L"copy.cfp");
    ASSERT_TRUE(CopyFileW(DocumentPath().c_str(), copy.c_str(), FALSE));
    // The copy is opened first; the empty path then stands for NewMix.
    for (const std::wstring& path : {copy, std::wstring()}) {
        SCOPED_TRACE(path.empty() ? "a new mix" : "an opened mix");
        if (path.empty())
            ASSERT_EQ(m_engine->NewMix(), S_OK);
        else
            ASSERT_EQ(Load(path), S_OK);
        LONGLONG cursor = -1;
        LONGLONG held = -1;
        EXPECT_EQ(play->GetCursorPosition(&cursor), S_OK);
        EXPECT_EQ(play->GetHeldPosition(&held), S_OK);
        EXPECT_EQ(cursor, 0);
        EXPECT_EQ(held, 0);
        // Moved late again, unchecked, so the next case also starts from a late position.
        play->SetCursorPosition(kLate, TRUE);
        play->SetHeldPosition(kLate);
    }
}

class EnginePlaylist : public EngineMix {
protected:
    void SetUp() override
    {
        // Runs the base SetUp first. The three files' paths go into m_playlistFiles so TearDown
        // removes them from the catalog.
        EngineMix::SetUp();
        // The subfolder that the list's relative entries point into.
        CreateDirectoryW(m_folder.File(L"clicks").c_str(), nullptr);
        const std::vector<std::pair<double, const wchar_t*>> files = {
            {120.0, L"clicks\\a120.wav"}, {126.0, L"clicks\\b126.wav"}, {100.0, L"clicks\\c100 caf\u00e9.wav"}};
        for (const auto& [bpm, name] : files) {
            m_playlistFiles.push_back(m_folder.File(name));
            // Long enough for the analysis to find the tempo; a hum of its own makes each file's
            // identity its own, also against the program tests' click tracks of these tempos,
            // which hum 50 Hz above the tempo (files of one identity share their stored analysis,
            // and these tests leave theirs).
            std::vector<int16_t> samples = fixtures::ClickTrack(bpm, 30.0, 44100, 2);
            // Each file holds 30 seconds of clicks. The tone lies 55 above the tempo's number, 175
            // Hz for 120 BPM and 155 Hz for 100 BPM.
            fixtures::AddTone(samples, 55.0 + bpm, 44100, 2, 0.01);
            ASSERT_TRUE(fixtures::WriteWav16(m_playlistFiles.back(), samples, 44100, 2));
        }
    }
    // Entries relative to the list, with either separator.
    static std::vector<BYTE> Playlist(UINT codePage)
    {
        // Entries in the order a, b, c, the order of m_playlistFiles that the path checks rely on;
        // the second uses a forward slash.
        return mixtest::ExtendedM3u({{L"Clicks - 120", L"clicks\\a120.wav"},
                                     {L"Clicks - 126", L"clicks/b126.wav"},
                                     {L"Clicks - 100", L"clicks\\c100 caf\u00e9.wav"}},
                                    codePage);
    }
    // The list of the three click files loaded, and each track's analysis taken over as the program
    // does on its update (the analysis runs in the background).
    void LoadAnalysedList()
    {
        // Written in the ANSI code page as mix.m3u; the load must give three tracks.
        mixtest::WriteFileBytes(m_folder.File(L"mix.m3u"), Playlist(CP_ACP));
        ASSERT_EQ(Load(m_folder.File(L"mix.m3u")), S_OK);
        const std::vector<DWORD> ids = Ids();
        ASSERT_EQ(ids.size(), 3u);
        bool analysed = false;
        // Each round sleeps, then asks the mix to take over each file's analysis, ignoring the
        // answers. The loop ends once CanEditTrackProperties accepts all three tracks, or after
        // 1200 rounds of 100 ms.
        for (DWORD waited = 0; waited < 120000 && !analysed; waited += 100) {
            Sleep(100);
            for (const std::wstring& path : m_playlistFiles)
                m_mix->UpdateTracksFromCatalogItem(ItemIdOf(path));
            analysed = m_mix->CanEditTrackProperties(IdList(ids).get()) == S_OK;
        }
        ASSERT_TRUE(analysed) << "the tracks never took their analysis over";
    }
    std::vector<std::wstring> TrackPaths()
    {
        // One path per track copy in mix order. An index whose copy fails is skipped, so the
        // vector can be shorter than the count.
        std::vector<std::wstring> paths;
        int count = 0;
        m_mix->GetTrackCount(&count);
        for (int i = 0; i < count; ++i) {
            ComPtr<ITrackEditItem> copy;
            if (m_mix->GetTrackCopy(i, copy.put()) == S_OK)
                paths.emplace_back(static_cast<const wchar_t*>(static_cast<CTrackInfo*>(copy.get())->GetFilePath()));
        }
        return paths;
    }
};

TEST_F(EnginePlaylist, M3uAndM3u8ListsLoadTheirFilesInOrder)
{
    struct Case {
        const wchar_t* name;
        UINT codePage;
    };
    // .m3u in the ANSI code page, .m3u8 in UTF-8. Each opens with append FALSE, so the second
    // replaces the first's tracks.
    for (const Case& c : {Case{L"mix.m3u", CP_ACP}, Case{L"mix.m3u8", CP_UTF8}}) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        const std::vector<BYTE> bytes = Playlist(c.codePage);
        mixtest::WriteFileBytes(m_folder.File(c.name), bytes);
        ASSERT_EQ(Load(m_folder.File(c.name)), S_OK);
        const std::vector<std::wstring> paths = TrackPaths();
        ASSERT_EQ(paths.size(), 3u);
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(lstrcmpiW(paths[i].c_str(), m_playlistFiles[i].c_str()), 0) << i;
        EXPECT_EQ(mixtest::ReadFileBytes(m_folder.File(c.name)), bytes) << "the list is only read";
    }
    // Appended, the list's tracks follow the mix's.
    ASSERT_EQ(Load(m_folder.File(L"mix.m3u"), TRUE), S_OK);
    // Three tracks from the last list plus three appended.
    EXPECT_EQ(TrackPaths().size(), 6u);
}

TEST_F(EnginePlaylist, ItsAnalysedTracksSavedAndReopenedSaveTheSameBytes)
{
    ASSERT_NO_FATAL_FAILURE(LoadAnalysedList());
    const std::wstring first = m_folder.File(L"first.cfp");
    ASSERT_EQ(Save(first), S_OK);
    // The tempo the tracks took over must be in the first save for the reopened mix to write it
    // back unchanged.
    ExpectReloadSavesTheSameBytes(first, L"second.cfp", "the analysed tempo did not survive the document");
}

// Each kind of edit a person makes on an analysed mix, saved, opened again and saved again: the
// second save writes the bytes of the first (nothing the edit made is lost or laid anew).
TEST_F(EnginePlaylist, EachKindOfEditSavedAndReopenedSavesTheSameBytes)
{
    ASSERT_NO_FATAL_FAILURE(LoadAnalysedList());
    const std::wstring base = m_folder.File(L"base.cfp");
    ASSERT_EQ(Save(base), S_OK);
    const auto firstSegment = [](CTrackInfo& track) -> CSegment* {
        // The first main object of the segment class, or null; the loop asserts one exists before
        // each edit.
        for (int i = 0; i < track.MainObjects().GetCount(); ++i)
            if (CTrackObj* o = track.MainObjects().GetAt(i); o->GetClass() == kTrackObjSegment)
                return static_cast<CSegment*>(o);
        return nullptr;
    };
    // The measure start nearest the middle of the track, where the analysis laid a marker.
    const auto middleMeasure = [](CTrackInfo& track) {
        std::vector<LONGLONG> measures;
        for (int i = 0; i < track.MainObjects().GetCount(); ++i)
            if (CTrackObj* o = track.MainObjects().GetAt(i); o->Matches(kTrackObjMarker, kMarkerObject))
                measures.push_back(o->GetStart());
        std::sort(measures.begin(), measures.end());
        // Middle by index size / 2: five measures give the third, and four also give index 2. No
        // measures give 0, which the loop treats as missing.
        return measures.empty() ? LONGLONG{0} : measures[measures.size() / 2];
    };
    const auto addMarker = [](CTrackInfo& track, DWORD type, LONGLONG position, LONG value) {
        auto* marker = new CMarker(type, position);
        marker->SetMainValue(value);
        marker->SetUserAdjusted(TRUE);
        if (type == kMarkerLabel)
            marker->SetLabelText(L"Drop");
        track.MainObjects().Append(marker);
    };
    // Added to a measure start to land between measures in the cases named so.
    constexpr LONGLONG kOffBeat = 123457;
    struct Case {
        const char* name;
        std::function<void(CTrackInfo&)> edit;  // on a copy of the first track, committed
    };
    const Case cases[] = {
        {"crop end at a measure", [&](CTrackInfo& t) { firstSegment(t)->SetEnd(middleMeasure(t)); }},
        {"crop end between measures", [&](CTrackInfo& t) { firstSegment(t)->SetEnd(middleMeasure(t) + kOffBeat); }},
        {"crop start at a measure",
         [&](CTrackInfo& t) {
             CSegment* segment = firstSegment(t);
             const LONGLONG to = middleMeasure(t);
             // Moving the start later by d moves the source later by d too, so the same audio
             // still plays at the new start. A start moved from 2000000 to 8000000 moves the
             // source on by 6000000.
             segment->SetSource(segment->GetSource() + (to - segment->GetStart()));
             segment->SetStart(to);
         }},
        {"crop start between measures",
         [&](CTrackInfo& t) {
             CSegment* segment = firstSegment(t);
             const LONGLONG to = middleMeasure(t) + kOffBeat;
             segment->SetSource(segment->GetSource() + (to - segment->GetStart()));
             segment->SetStart(to);
         }},
        {"a fade's level", [&](CTrackInfo& t) { addMarker(t, 0x10, middleMeasure(t) + kOffBeat, -600); }},
        {"a tempo point", [&](CTrackInfo& t) { addMarker(t, kMarkerTempoStart, middleMeasure(t), 124000); }},
        {"a label marker", [&](CTrackInfo& t) { addMarker(t, kMarkerLabel, middleMeasure(t) + kOffBeat, 0); }},
        {"a gap after the track", nullptr},
    };
    // A case with no edit function inserts a pause after the track instead of editing a copy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same base document, so edits do not pile up between cases.
        ASSERT_EQ(Load(base), S_OK);
        const DWORD id = Ids()[0];
        if (c.edit) {
            ComPtr<ITrackEditItem> copy;
            ASSERT_EQ(m_mix->BeginTrackEdit(id, copy.put()), S_OK);
            auto* track = static_cast<CTrackInfo*>(copy.get());
            ASSERT_NE(firstSegment(*track), nullptr);
            ASSERT_NE(middleMeasure(*track), 0) << "no measure markers";
            c.edit(*track);
            LONG editId = -1;
            ASSERT_EQ(copy->GetEditCopyId(&editId), S_OK);
            // Any success code passes; the copy is ended afterwards either way.
            EXPECT_TRUE(SUCCEEDED(m_mix->CommitTrackEdits(IdList({static_cast<DWORD>(editId)}).get(), TRUE)));
            EXPECT_EQ(m_mix->EndTrackEdit(copy.get()), S_OK);
        } else {
            ASSERT_EQ(m_mix->InsertPauseAfterTrack(IdList({id}).get()), S_OK);
        }
        const std::wstring edited = m_folder.File(L"edited.cfp");
        ASSERT_EQ(Save(edited), S_OK);
        // An edit that left the saved bytes alone would make the round-trip check prove nothing.
        ASSERT_NE(mixtest::ReadFileBytes(edited), mixtest::ReadFileBytes(base)) << "the edit changed nothing";
        ExpectReloadSavesTheSameBytes(edited, L"again.cfp", c.name);
    }
}

TEST_F(EnginePlaylist, BadListsFailCleanlyAndLeaveTheMixAsItWas)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const std::vector<DWORD> ids = Ids();
    // A WAV's bytes under a list name, an empty list, and a UTF-8 list whose three entries name
    // files that do not exist. The fourth name has no file at all.
    mixtest::WriteFileBytes(m_folder.File(L"binary.m3u"), mixtest::ReadFileBytes(m_folder.File(L"click120.wav")));
    mixtest::WriteFileBytes(m_folder.File(L"empty.m3u"), {});
    const std::string missing = "#EXTM3U\r\nnot here.wav\r\nclicks\\gone.wav\r\nC:\\nowhere\\x.wav";
    mixtest::WriteFileBytes(m_folder.File(L"missing.m3u8"), std::vector<BYTE>(missing.begin(), missing.end()));
    struct Case {
        const wchar_t* name;
        bool failure;  // else S_FALSE: read, but no track made
    };
    const std::vector<Case> cases = {
        {L"no such list.m3u", true}, {L"binary.m3u", false}, {L"empty.m3u", false}, {L"missing.m3u8", false}};
    const std::vector<BYTE> lastMix = mixtest::ReadFileBytes(LastMixPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        for (BOOL append : {FALSE, TRUE}) {
            // Each list is tried opened and appended; either way the ids stay as the document load
            // left them.
            const HRESULT hr = Load(m_folder.File(c.name), append);
            if (c.failure)
                EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
            else
                EXPECT_EQ(hr, S_FALSE);
            EXPECT_EQ(Ids(), ids);
        }
    }
    EXPECT_EQ(mixtest::ReadFileBytes(LastMixPath()), lastMix);
}

TEST_F(EngineMix, ReversingTwiceGivesTheMaterialBackAsItWas)
{
    ASSERT_EQ(Load(DocumentPath()), S_OK);
    const DWORD trackId = Ids()[1];
    ComPtr<ITrackEditItem> item;
    ASSERT_EQ(m_mix->GetTrackById(trackId, item.put()), S_OK);
    // Segments are read from this object throughout, so the checks rely on the edits changing the
    // track fetched here.
    auto* track = static_cast<CTrackInfo*>(item.get());
    const auto segments = [&] {
        std::vector<std::pair<LONGLONG, DWORD>> found;  // source position and flags per segment
        for (int i = 0; i < track->MainObjects().GetCount(); ++i)
            if (CTrackObj* o = track->MainObjects().GetAt(i); o->GetClass() == kTrackObjSegment) {
                auto* segment = static_cast<CSegment*>(o);
                found.emplace_back(segment->GetSource(), segment->GetFlagsValue());
            }
        return found;
    };
    LONGLONG start = 0;
    ASSERT_EQ(track->GetStartTime(&start), S_OK);
    const LONGLONG from = start + 6000000;
    const LONGLONG to = start + 9000000;

    // A range: the material is split at both ends and only the piece inside turns round.
    ASSERT_EQ(m_mix->SplitSegmentsAt(IdList({trackId}).get(), from), S_OK);
    ASSERT_EQ(m_mix->SplitSegmentsAt(IdList({trackId}).get(), to), S_OK);
    // The state after the two splits, which the double reversal must return to.
    const auto split = segments();
    ASSERT_EQ(m_mix->ReverseTrackRange(IdList({trackId}).get(), from, to), S_OK);
    const auto once = segments();
    // Three pieces: before from, from to to, and after to. Only the middle one carries
    // kSegmentReversed.
    ASSERT_EQ(once.size(), 3u);
    EXPECT_EQ(once[0].second & kSegmentReversed, 0u);
    EXPECT_EQ(once[1].second & kSegmentReversed, kSegmentReversed);
    EXPECT_EQ(once[2].second & kSegmentReversed, 0u);
    ASSERT_EQ(m_mix->ReverseTrackRange(IdList({trackId}).get(), from, to), S_OK);
    const auto twice = segments();
    ASSERT_EQ(twice.size(), 3u);
    // Reversing the same range again clears the flag and restores each piece's source position.
    EXPECT_EQ(twice, split) << "source positions and flags as before";
    EXPECT_NE(once[1].first, split[1].first) << "a reversed piece starts from the end of its file range";

    // One object by its id, twice.
    LONG middleId = -1;
    // n counts segments only, so n++ == 1 matches the second segment, the middle piece; markers
    // and other objects are passed over.
    for (int i = 0, n = 0; i < track->MainObjects().GetCount(); ++i)
        if (CTrackObj* o = track->MainObjects().GetAt(i); o->GetClass() == kTrackObjSegment && n++ == 1)
            middleId = o->GetId();
    // A positive id shows that the middle segment was found.
    ASSERT_GT(middleId, 0);
    ASSERT_EQ(m_mix->ReverseTrackObjects(IdList({static_cast<DWORD>(middleId)}).get()), S_OK);
    EXPECT_EQ(segments()[1].second & kSegmentReversed, kSegmentReversed);
    ASSERT_EQ(m_mix->ReverseTrackObjects(IdList({static_cast<DWORD>(middleId)}).get()), S_OK);
    // After two reversals by id, the segments equal those left by the two range reversals.
    EXPECT_EQ(segments(), twice);
}

}  // namespace
