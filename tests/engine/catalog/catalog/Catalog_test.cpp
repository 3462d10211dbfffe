// The catalog object over real files: ids and the path index, analysis through the real job
// queue with its results taken over and stored, and deletion with the file going to the Recycle
// Bin at the last release.
#include "engine/catalog/catalog/Catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "classlib/com/UniqueHandle.h"
#include "engine/catalog/analysis/ProfileResults.h"
#include "engine/catalog/plots/PlotFile.h"
#include "engine/catalog/tags/ID3Tag.h"
#include "engine/core/storage/ItemFile.h"
#include "tests/engine/catalog/analysis/KeyPieces.h"
#include "tests/engine/catalog/analysis/OutdatedProfile.h"
#include "tests/engine/catalog/catalog/CatalogTest.h"
#include "tests/engine/catalog/tags/TagBytes.h"
#include "tests/support/PathListDouble.h"
#include "tests/support/ToolSkip.h"

namespace {

using catalog_test::CatalogTest;
using catalog_test::CustomTrack;
using catalog_test::MixImage;

TEST_F(CatalogTest, IdsStayWithTheirItemsAndPathsSortingFirstAreFound)
{
    std::vector<std::wstring> paths;
    for (const wchar_t* name : {L"m.wav", L"k.wav", L"b.wav", L"A.wav", L"Z.wav"})
        paths.push_back(MakeWav(name));
    for (const std::wstring& path : paths) {
        CCatItem* item = Add(path);
        ASSERT_NE(item, nullptr);
        item->Release();
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        CCatItem* item = nullptr;
        std::wstring upper = paths[i];
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        ASSERT_TRUE(m_fixture.Catalog()->FindItemByPath(upper.c_str(), &item)) << i << " found ignoring case";
        EXPECT_EQ(item->GetItemId(), i);
        item->Release();
    }

    EXPECT_EQ(m_fixture.Catalog()->DeleteItems(Ids({}).get(), FALSE), E_FAIL);
    EXPECT_EQ(m_fixture.Catalog()->DeleteItems(Ids({3, 99}).get(), FALSE), S_OK);
    EXPECT_EQ(m_fixture.Catalog()->DeleteItems(Ids({3}).get(), FALSE), E_FAIL) << "already gone";
    CCatItem* item = nullptr;
    EXPECT_FALSE(m_fixture.Catalog()->GetItemById(3, &item));
    EXPECT_TRUE(m_fixture.Catalog()->GetItemByIndex(3, &item));
    EXPECT_EQ(item, nullptr);
    EXPECT_FALSE(m_fixture.Catalog()->FindItemByPath(paths[3].c_str(), &item));
    item = Add(MakeWav(L"0 first.wav"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemId(), 5u) << "a new item gets the array's size as id";
    item->Release();
    ASSERT_TRUE(profiler_test::FileExists(paths[3])) << "the file stays without delete-files";

    // After a restart the deleted record is gone and the new one is there.
    m_fixture.Reopen();
    EXPECT_EQ(m_fixture.Catalog()->GetItemCount(), 5);
    EXPECT_FALSE(m_fixture.Catalog()->FindItemByPath(paths[3].c_str(), &item));
}

// The harness HOME's trash folder ("files"), where Wine puts what is deleted with undo; empty
// when not under Wine. Wine names the Unix HOME in the NT form "\??\Z:\...".
std::wstring TrashFiles()
{
    wchar_t home[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"WINEHOMEDIR", home, MAX_PATH) == 0)
        return {};
    std::wstring folder = home;
    if (folder.rfind(L"\\??\\", 0) == 0)
        folder.erase(0, 4);
    return folder + L"\\.local\\share\\Trash\\files";
}

// Names in the trash that begin with `stem` (Wine adds a suffix when the name is taken).
std::vector<std::wstring> TrashEntries(const std::wstring& folder, const std::wstring& stem)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    UniqueFind search(FindFirstFileW((folder + L"\\" + stem + L"*").c_str(), &found));
    if (!search)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(search.get(), &found));
    return names;
}

TEST_F(CatalogTest, DeletedFilesReachTheTrashOnlyAtTheLastRelease)
{
    const std::wstring trash = TrashFiles();
    const std::wstring name = L"to be deleted.wav";
    const std::vector<std::wstring> before = TrashEntries(trash, name);
    const std::wstring path = MakeWav(name);
    const auto bytes = fixtures::ReadFileBytes(path);
    CCatItem* held = Add(path);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(m_fixture.Catalog()->DeleteItems(Ids({0}).get(), TRUE), S_OK);
    EXPECT_TRUE(profiler_test::FileExists(path)) << "someone still holds the item";
    EXPECT_EQ(held->Release(), 0u);
    EXPECT_FALSE(profiler_test::FileExists(path));

    if (trash.empty())
        GTEST_SKIP() << "not under Wine";
    std::vector<std::wstring> added;
    for (const std::wstring& entry : TrashEntries(trash, name)) {
        if (std::find(before.begin(), before.end(), entry) == before.end())
            added.push_back(entry);
    }
    ASSERT_EQ(added.size(), 1u) << "the harness HOME's trash holds the file";
    EXPECT_EQ(fixtures::ReadFileBytes(trash + L"\\" + added[0]), bytes);
    DeleteFileW((trash + L"\\" + added[0]).c_str());
    DeleteFileW((trash + L"\\..\\info\\" + added[0] + L".trashinfo").c_str());
}

// Who finds an item by its identity holds it: the clean-up may delete it from the catalog at
// once, and the item (with its file) must stay until the finder lets it go.
TEST_F(CatalogTest, AnItemFoundByIdentityOutlivesItsDeletion)
{
    const std::wstring trash = TrashFiles();
    const std::wstring name = L"found by identity.wav";
    const std::vector<std::wstring> before = TrashEntries(trash, name);
    const std::wstring path = MakeWav(name);
    CCatItem* added = Add(path);
    ASSERT_NE(added, nullptr);
    const CMusicFileId id = added->GetMusicFileId();
    added->Release();
    CCatItem* found = nullptr;
    ASSERT_TRUE(m_fixture.Catalog()->FindItemByFileId(id, &found));
    ASSERT_EQ(m_fixture.Catalog()->DeleteItems(Ids({0}).get(), TRUE), S_OK);
    ASSERT_TRUE(profiler_test::FileExists(path)) << "the item went while the finder held it";
    EXPECT_EQ(std::wstring(found->GetPath().GetString()), path);
    EXPECT_EQ(found->Release(), 0u);
    EXPECT_FALSE(profiler_test::FileExists(path));
    for (const std::wstring& entry : TrashEntries(trash, name)) {
        if (std::find(before.begin(), before.end(), entry) == before.end()) {
            DeleteFileW((trash + L"\\" + entry).c_str());
            DeleteFileW((trash + L"\\..\\info\\" + entry + L".trashinfo").c_str());
        }
    }
}

// A thread that still holds a deleted item (the analysis take-over, a content refresh) saves it:
// the item stays deleted after a restart.
TEST_F(CatalogTest, ADeletedItemHeldElsewhereIsNotWrittenBack)
{
    CCatItem* held = Add(MakeWav(L"held.wav"));
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(m_fixture.Catalog()->DeleteItems(Ids({0}).get(), FALSE), S_OK);
    held->SetAttributeText(CatAttribute::Title, L"late change");
    held->Save(FALSE);
    held->Release();
    m_fixture.Reopen();
    EXPECT_EQ(m_fixture.Catalog()->GetItemCount(), 0);
}

// The path index folds case as the system does, not only for ASCII letters; so does the load,
// whose order the lookups rely on after a restart.
TEST_F(CatalogTest, PathsDifferingInTheCaseOfAnyLetterNameOneItem)
{
    const wchar_t* names[] = {L"\u00E9t\u00E9.wav", L"F.wav", L"d.wav", L"\u00C0 la.wav", L"z.wav"};
    const wchar_t* otherCase[] = {L"\u00C9T\u00C9.wav", L"f.wav", L"D.wav", L"\u00E0 LA.wav", L"Z.wav"};
    for (const wchar_t* name : names) {
        CCatItem* item = Add(MakeWav(name));
        ASSERT_NE(item, nullptr);
        item->Release();
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (DWORD i = 0; i < 5; ++i) {
            CCatItem* item = nullptr;
            ASSERT_TRUE(m_fixture.Catalog()->FindItemByPath(m_music.File(otherCase[i]).c_str(), &item))
                << "pass " << pass << ", item " << i;
            EXPECT_EQ(item->GetItemId(), i);
            item->Release();
        }
        CCatItem* again = nullptr;
        ASSERT_TRUE(m_fixture.Catalog()->AddItemFromFile(m_music.File(otherCase[0]).c_str(), &again, FALSE));
        EXPECT_EQ(again->GetItemId(), 0u) << "no second item for the file";
        again->Release();
        EXPECT_EQ(m_fixture.Catalog()->GetItemCount(), 5);
        m_fixture.Reopen();
    }
}

// A write that fails (here a record too large for the file) is reported; the item keeps what it
// holds, and the catalog tries again when it closes.
TEST_F(CatalogTest, AFailedWriteIsReportedAndTriedAgainAtClose)
{
    CCatItem* item = Add(MakeWav(L"edited.wav"));
    ASSERT_NE(item, nullptr);
    item->SetAttributeText(CatAttribute::Album, std::wstring(40000, L'x').c_str());
    EXPECT_FALSE(item->Save(FALSE));
    item->SetAttributeText(CatAttribute::Album, L"Edited");
    item->Release();
    m_fixture.Reopen();
    ASSERT_TRUE(m_fixture.Catalog()->GetItemById(0, &item));
    CString album;
    item->GetAttributeText(CatAttribute::Album, &album);
    EXPECT_STREQ(album, L"Edited");
    item->Release();
}

TEST_F(CatalogTest, AnalysisFillsWhatTheUserLeftUnsetAndStoresTheResults)
{
    const std::wstring unset = m_music.File(L"unset.wav");
    ASSERT_TRUE(fixtures::WriteWav16(unset, fixtures::ClickTrack(120, 12, 44100, 2), 44100, 2));
    const std::wstring userSet = m_music.File(L"user set.wav");
    ASSERT_TRUE(fixtures::WriteWav16(userSet, fixtures::ClickTrack(100, 12, 44100, 2), 44100, 2));
    CCatItem* first = Add(unset);
    CCatItem* second = Add(userSet);
    ASSERT_TRUE(first && second);
    second->SetAttributeText(CatAttribute::Bpm, L"99");
    second->SetKey(7, 2);
    EXPECT_TRUE(m_fixture.Catalog()->NeedsProfile(first));

    ASSERT_TRUE(RunAnalysis()) << "the queue ran empty";
    for (int tick = 0; tick < 5; ++tick)
        m_fixture.Catalog()->ProcessProfileQueue();

    CProfileResults results;
    ASSERT_TRUE(m_fixture.Catalog()->LoadProfile(first->GetMusicFileId(), &results)) << "profiles.dat has it";
    EXPECT_GT(results.GetTempo(), 0.0f);
    EXPECT_FLOAT_EQ(first->GetBpm(), results.GetTempo()) << "an unset BPM is filled";
    WORD note = 0;
    WORD mode = 0;
    WORD analysedNote = 0;
    WORD analysedMode = 0;
    results.GetKey(&analysedNote, &analysedMode);
    first->GetKey(&note, &mode);
    EXPECT_EQ(note, analysedNote);
    EXPECT_EQ(mode, analysedMode);
    EXPECT_FALSE(m_fixture.Catalog()->NeedsProfile(first));
    const float firstTempo = results.GetTempo();

    ASSERT_TRUE(m_fixture.Catalog()->LoadProfile(second->GetMusicFileId(), &results));
    EXPECT_FLOAT_EQ(second->GetBpm(), 99.0f) << "the user's BPM stays";
    second->GetKey(&note, &mode);
    EXPECT_EQ(note, 7);
    EXPECT_EQ(mode, 2);

    const auto engine = m_fixture.engine.EnginePosts();
    const std::vector<std::pair<int, int>> finished = {{1, 0}, {1, 1}};
    EXPECT_EQ(engine, finished) << "code 1 once per analysed item";
    const auto queue = m_fixture.engine.QueuePosts();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), std::pair<int, int>{19, 0}), 1) << "idle reported once";

    // The take-over survives a restart: the record was saved with the analysed values.
    first->Release();
    second->Release();
    m_fixture.Reopen();
    CCatItem* reloaded = nullptr;
    ASSERT_TRUE(m_fixture.Catalog()->GetItemById(0, &reloaded));
    EXPECT_FLOAT_EQ(reloaded->GetBpm(), firstTempo);
    EXPECT_FALSE(m_fixture.Catalog()->NeedsProfile(reloaded)) << "no new analysis after a restart";
    reloaded->Release();
}

// The waiting counts the catalog posted, in order.
std::vector<int> WaitingCounts(const std::vector<std::pair<int, int>>& posts)
{
    std::vector<int> counts;
    for (const auto& [code, value] : posts)
        if (code == CCatalog::kAnalysisWaitingCode)
            counts.push_back(value);
    return counts;
}

// Each song added is counted as waiting for its analysis as it comes in, before the service
// thread's next tick: an import's last song is counted before the import ends, so that the count
// shown after it only falls. Adding a song the catalog holds already posts nothing.
TEST_F(CatalogTest, EverySongAddedIsCountedAsWaitingAtOnce)
{
    const std::wstring first = MakeWav(L"first.wav", 330);
    for (const std::wstring& path : {first, MakeWav(L"second.wav", 440), MakeWav(L"third.wav", 550), first}) {
        CCatItem* item = Add(path);
        ASSERT_NE(item, nullptr);
        item->Release();
    }
    EXPECT_EQ(WaitingCounts(m_fixture.engine.QueuePosts()), (std::vector<int>{1, 2, 3}));
    // A queued post coalesced by code keeps its first value: the program would read a count gone by.
    EXPECT_FALSE(m_fixture.engine.AnyCoalesced());
}

// The key of the catalog's item with the id, as (note, mode); (99, 99) without such an item.
std::pair<WORD, WORD> KeyOf(CCatalog* catalog, DWORD id)
{
    CCatItem* item = nullptr;
    if (!catalog->GetItemById(id, &item))
        return {99, 99};
    WORD note = 0, mode = 0;
    item->GetKey(&note, &mode);
    item->Release();
    return {note, mode};
}

// A catalog analysed under the previous key rule, which named minor pieces whose bass walks the
// harmonic minor as their relative major: its files are analysed again at the next start, and a
// key that is still the old analysis's becomes the new one, while a key, a tempo, tags and
// categories the user set stay.
TEST_F(CatalogTest, KeysOfAnOutdatedAnalysisAreTakenAgainWhatTheUserSetStays)
{
    struct Row {
        const wchar_t* name;
        int tonic, mode;
        analysis_fixtures::KeyTimbre timbre;
        bool walkingBass;
    } rows[] = {{L"g minor walking.wav", 7, 1, analysis_fixtures::KeyTimbre::Organ, true},
                {L"f# minor walking.wav", 6, 1, analysis_fixtures::KeyTimbre::Plucked, true},
                {L"eb major.wav", 3, 2, analysis_fixtures::KeyTimbre::Plucked, false}};
    constexpr DWORD kCount = 3;
    for (const Row& row : rows) {
        analysis_fixtures::KeyPiece piece;
        piece.tonic = row.tonic;
        piece.mode = row.mode;
        piece.timbre = row.timbre;
        piece.walkingBass = row.walkingBass;
        piece.bpm = 90.0 + 2.0 * row.tonic;
        const std::wstring path = m_music.File(row.name);
        ASSERT_TRUE(fixtures::WriteWav16(path, analysis_fixtures::RenderKeyPiece(piece), piece.rate, 2));
        CCatItem* item = Add(path);
        ASSERT_NE(item, nullptr);
        item->Release();
    }
    ASSERT_TRUE(RunAnalysis()) << "the queue ran empty";
    m_fixture.Catalog()->ProcessProfileQueue();

    // What the previous version left: the relative major's key for the minor pieces and the
    // relative minor's for the major one, and the user's edits on top: none on the first item, a
    // tempo, an artist and a category on the second, a key of the user's own on the third.
    std::vector<float> analysedTempo(kCount);
    for (DWORD id = 0; id < kCount; ++id) {
        CCatItem* item = nullptr;
        ASSERT_TRUE(m_fixture.Catalog()->GetItemById(id, &item));
        analysis_fixtures::OutdatedProfile old;
        ASSERT_TRUE(m_fixture.Catalog()->LoadProfile(item->GetMusicFileId(), &old.results));
        const bool minor = rows[id].mode == 1;
        const WORD oldTonic = static_cast<WORD>((rows[id].tonic + (minor ? 3 : 9)) % 12);
        const WORD oldMode = minor ? 2 : 1;
        old.results.SetKey(oldTonic, oldMode);
        m_fixture.Catalog()->GetProfileStore()->StoreObject(&old, item->GetMusicFileId());
        analysedTempo[id] = item->GetBpm();
        item->SetKey(oldTonic, oldMode);
        if (id == 1) {
            item->SetAttributeText(CatAttribute::Bpm, L"99");
            item->SetAttributeText(CatAttribute::Artist, L"Night Shift");
            item->SetAttributeText(CatAttribute::Categories, L"Warm-up");
        } else if (id == 2) {
            item->SetKey(7, 2);
        }
        EXPECT_TRUE(item->Save(FALSE));
        item->Release();
    }

    m_fixture.Reopen();
    const auto idle = [this] {
        const auto posts = m_fixture.engine.QueuePosts();
        return std::count(posts.begin(), posts.end(), std::pair<int, int>{19, 0});
    };
    for (int tick = 0; tick < 6000 && idle() < 2; ++tick) {
        m_fixture.Catalog()->ProcessProfileQueue();
        Sleep(10);
    }
    ASSERT_EQ(idle(), 2) << "the files were analysed again";

    const struct {
        WORD note, mode;
        float bpm;
        const wchar_t* artist;
        const wchar_t* categories;
    } expected[kCount] = {{7, 1, analysedTempo[0], L"", L""},
                          {6, 1, 99.0f, L"Night Shift", L"Warm-up"},
                          {7, 2, analysedTempo[2], L"", L""}};
    for (DWORD id = 0; id < kCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(KeyOf(m_fixture.Catalog(), id), std::make_pair(expected[id].note, expected[id].mode));
        CCatItem* item = nullptr;
        ASSERT_TRUE(m_fixture.Catalog()->GetItemById(id, &item));
        EXPECT_FLOAT_EQ(item->GetBpm(), expected[id].bpm);
        CString text;
        EXPECT_TRUE(item->GetAttributeText(CatAttribute::Artist, &text));
        EXPECT_STREQ(text, expected[id].artist);
        EXPECT_TRUE(item->GetAttributeText(CatAttribute::Categories, &text));
        EXPECT_STREQ(text, expected[id].categories);
        EXPECT_TRUE(m_fixture.Catalog()->HasCurrentKey(item));
        item->Release();
    }
    // Analysed once: the next start queues nothing, and the new keys were saved.
    m_fixture.Reopen();
    for (DWORD id = 0; id < kCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(KeyOf(m_fixture.Catalog(), id), std::make_pair(expected[id].note, expected[id].mode));
        CCatItem* item = nullptr;
        ASSERT_TRUE(m_fixture.Catalog()->GetItemById(id, &item));
        EXPECT_TRUE(m_fixture.Catalog()->HasCurrentKey(item));
        item->Release();
    }
}

// A byte copy shares the stored analysis of its original: when either is analysed again for an
// outdated key, the other takes the new key at once (its own job may be cut off by the program's
// end, and at the next start the shared analysis is current).
TEST_F(CatalogTest, AByteCopyWithAnOutdatedKeyTakesTheNewKeyWithItsOriginal)
{
    analysis_fixtures::KeyPiece piece;
    piece.tonic = 2;
    piece.bpm = 94.0;
    const std::wstring original = m_music.File(L"d major.wav");
    ASSERT_TRUE(fixtures::WriteWav16(original, analysis_fixtures::RenderKeyPiece(piece), piece.rate, 2));
    const std::wstring copy = m_music.File(L"z copy of d major.wav");
    ASSERT_TRUE(CopyFileW(original.c_str(), copy.c_str(), TRUE));
    for (const std::wstring& path : {original, copy}) {
        CCatItem* item = Add(path);
        ASSERT_NE(item, nullptr);
        item->Release();
    }
    ASSERT_TRUE(RunAnalysis()) << "the queue ran empty";
    m_fixture.Catalog()->ProcessProfileQueue();
    for (DWORD id = 0; id < 2; ++id) {
        CCatItem* item = nullptr;
        ASSERT_TRUE(m_fixture.Catalog()->GetItemById(id, &item));
        analysis_fixtures::OutdatedProfile old;
        ASSERT_TRUE(m_fixture.Catalog()->LoadProfile(item->GetMusicFileId(), &old.results));
        old.results.SetKey(2, 1);
        m_fixture.Catalog()->GetProfileStore()->StoreObject(&old, item->GetMusicFileId());
        item->SetKey(2, 1);
        EXPECT_TRUE(item->Save(FALSE));
        item->Release();
    }

    m_fixture.Reopen();
    const size_t before = m_fixture.engine.EnginePosts().size();
    for (int tick = 0; tick < 6000 && m_fixture.engine.EnginePosts().size() == before; ++tick) {
        m_fixture.Catalog()->ProcessProfileQueue();
        Sleep(10);
    }
    const auto posts = m_fixture.engine.EnginePosts();
    ASSERT_EQ(posts.size(), before + 2) << "one job collected, both rows told";
    for (DWORD id = 0; id < 2; ++id)
        EXPECT_EQ(KeyOf(m_fixture.Catalog(), id), std::make_pair(WORD{2}, WORD{2})) << id;
}

// A byte copy of a file shares its identity: once one of the two is analysed the other's job is
// never needed, but that item must still get the tempo, length and key of the analysis. Here the
// program stops after the first job, while the second runs; it is started twice.
TEST_F(CatalogTest, AByteCopyOfAnAnalysedFileTakesItsResultsAtTheNextStart)
{
    const std::wstring original = m_music.File(L"a1.wav");
    ASSERT_TRUE(fixtures::WriteWav16(original, fixtures::ClickTrack(120, 12, 44100, 2), 44100, 2));
    const std::wstring copy = m_music.File(L"z_dup_of_a1.wav");
    ASSERT_TRUE(CopyFileW(original.c_str(), copy.c_str(), TRUE));
    CCatItem* first = Add(original);
    CCatItem* second = Add(copy);
    ASSERT_TRUE(first && second);
    first->Release();
    second->Release();
    bool firstDone = false;
    for (int tick = 0; tick < 6000 && !firstDone; ++tick) {
        m_fixture.Catalog()->ProcessProfileQueue();
        firstDone = !m_fixture.engine.EnginePosts().empty();
        Sleep(10);
    }
    ASSERT_TRUE(firstDone) << "the first file was analysed";

    // Whichever of the two ran first, the other's job was cut off: every row has the tempo.
    CProfileResults results;
    for (int start = 0; start < 2; ++start) {
        m_fixture.Reopen();
        for (DWORD id = 0; id < 2; ++id) {
            CCatItem* reloaded = nullptr;
            ASSERT_TRUE(m_fixture.Catalog()->GetItemById(id, &reloaded));
            ASSERT_TRUE(m_fixture.Catalog()->LoadProfile(reloaded->GetMusicFileId(), &results));
            EXPECT_GT(results.GetTempo(), 0.0f);
            EXPECT_FLOAT_EQ(reloaded->GetBpm(), results.GetTempo()) << "start " << start << ", item " << id;
            EXPECT_FALSE(m_fixture.Catalog()->NeedsProfile(reloaded));
            reloaded->Release();
        }
    }
}

// The ends of the records of a record file's bytes, walking their headers (16 + body length in
// the second word).
std::vector<size_t> RecordEnds(const std::vector<BYTE>& bytes)
{
    std::vector<size_t> ends;
    for (size_t p = 0; p + CItemFile::kHeaderSize <= bytes.size();) {
        DWORD length = 0;
        memcpy(&length, bytes.data() + p + 4, sizeof(length));
        if (length < CItemFile::kHeaderSize || p + length > bytes.size())
            break;
        p += length;
        ends.push_back(p);
    }
    return ends;
}

// The plot files of a catalog's cache directory, by name, with their bytes (the cache index too).
std::vector<std::pair<std::wstring, std::vector<BYTE>>> CacheFiles(const CString& directory)
{
    std::vector<std::pair<std::wstring, std::vector<BYTE>>> files;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((directory + L"*.*").GetString(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            const std::wstring path = std::wstring(directory.GetString()) + data.cFileName;
            files.emplace_back(path, profiler_test::ReadBytes(path));
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

// A profiles.dat cut at a record's end or with records that no longer match their checksum, and
// plot files cut short, lose the analysis of their songs: the catalog counts those songs, and
// only those (a song whose first analysis never finished is analysed as it would have been), and
// the new analysis leaves a tempo and a key the user set as they were.
TEST_F(CatalogTest, SongsWhoseAnalysisWasLostAreCountedAndKeepWhatTheUserSet)
{
    // Tones of their own, so that each song has an identity and a record of its own.
    std::vector<std::wstring> paths;
    for (const double frequency : {220.0, 330.0, 440.0, 550.0}) {
        paths.push_back(MakeWav(L"t" + std::to_wstring(static_cast<int>(frequency)) + L".wav", frequency, 3.0));
        CCatItem* item = Add(paths.back());
        ASSERT_NE(item, nullptr);
        item->Release();
    }
    ASSERT_TRUE(RunAnalysis()) << "the queue ran empty";
    ASSERT_EQ(m_fixture.Catalog()->GetProfileStore()->GetCount(), 4);
    CCatItem* typed = nullptr;
    ASSERT_TRUE(m_fixture.Catalog()->FindItemByPath(paths.back().c_str(), &typed));
    typed->SetAttributeText(CatAttribute::Bpm, L"99");
    typed->SetKey(7, 2);
    typed->Save(FALSE);
    const CMusicFileId typedId = typed->GetMusicFileId();
    typed->Release();
    // A fifth song, whose analysis had not finished when the catalog closed.
    CCatItem* unfinished = Add(MakeWav(L"t660.wav", 660.0, 3.0));
    ASSERT_NE(unfinished, nullptr);
    unfinished->Release();
    CString cache;
    m_fixture.Catalog()->GetPlotFileManager()->GetSettings(&cache, nullptr);
    m_fixture.Close();
    const std::wstring store = m_fixture.DataFile(L"profiles.dat");
    const std::vector<std::wstring> beside = {store + L".records", store + L".ids"};
    const std::vector<BYTE> whole = profiler_test::ReadBytes(store);
    std::vector<std::vector<BYTE>> besideWhole;
    for (const std::wstring& path : beside)
        besideWhole.push_back(profiler_test::ReadBytes(path));
    const auto plots = CacheFiles(cache);
    const std::vector<size_t> ends = RecordEnds(whole);
    ASSERT_EQ(ends.size(), 4u) << "one record a song";
    ASSERT_EQ(ends.back(), whole.size());
    // The song of the first record keeps its stored analysis when the store is cut after it.
    CMusicFileId firstId;
    firstId.SetBytes(whole.data() + CItemFile::kHeaderSize);
    // The plot files of the typed song and of the first record's song.
    std::vector<std::wstring> typedPlot, firstPlot;
    for (const auto& file : plots) {
        CMusicFileId id;
        if (file.first.find(L".cfm") == std::wstring::npos || !CPlotFile(file.first.c_str(), id).ReadIdentity(&id))
            continue;
        if (id == typedId)
            typedPlot.push_back(file.first);
        if (id == firstId)
            firstPlot.push_back(file.first);
    }
    ASSERT_EQ(typedPlot.size(), 1u);
    ASSERT_EQ(firstPlot.size(), 1u);
    ASSERT_FALSE(firstId == typedId);

    const auto flipped = [&](std::vector<BYTE> bytes) {
        for (size_t record = 1; record < ends.size(); ++record)
            bytes[ends[record - 1] + CItemFile::kHeaderSize + 4] ^= 0x5A;
        return bytes;
    };
    const std::vector<BYTE> cutAtFirst(whole.begin(), whole.begin() + std::ptrdiff_t(ends[0]));
    const struct {
        const char* damage;
        std::vector<BYTE> bytes;
        std::vector<std::wstring> cutPlots;
        int redone;
        // How many of the files kept beside the store are left, as a store written before them
        // would have none of them or only the count.
        size_t besideKept = 2;
    } rows[] = {
        {"cut at the first record's end", cutAtFirst, {}, 3},
        {"cut at the third record's end",
         std::vector<BYTE>(whole.begin(), whole.begin() + std::ptrdiff_t(ends[2])),
         {},
         1},
        {"cut to nothing", {}, {}, 4},
        {"three records flipped", flipped(whole), {}, 3},
        {"whole", whole, {}, 0},
        {"the typed song's plot file cut short", whole, typedPlot, 1},
        {"two plot files cut short, the store at the first record's end", cutAtFirst, {typedPlot[0], firstPlot[0]}, 4},
        // Without the identities the songs lost cannot be named: every song without an analysis is
        // counted, the unfinished one among them, and the count says so.
        {"cut at the first record's end, no identities kept", cutAtFirst, {}, 4, 1},
        {"cut inside the second record, nothing kept beside",
         std::vector<BYTE>(whole.begin(), whole.begin() + std::ptrdiff_t(ends[0] + 20)),
         {},
         4,
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.damage);
        ASSERT_TRUE(profiler_test::WriteBytes(store, row.bytes));
        for (size_t i = 0; i < beside.size(); ++i) {
            if (i >= row.besideKept) {
                DeleteFileW(beside[i].c_str());
            } else if (!besideWhole[i].empty()) {
                ASSERT_TRUE(profiler_test::WriteBytes(beside[i], besideWhole[i]));
            }
        }
        for (const auto& file : CacheFiles(cache))
            DeleteFileW(file.first.c_str());
        for (const auto& file : plots) {
            const bool cut = std::find(row.cutPlots.begin(), row.cutPlots.end(), file.first) != row.cutPlots.end();
            ASSERT_TRUE(profiler_test::WriteBytes(
                file.first, cut ? std::vector<BYTE>(file.second.begin(), file.second.begin() + 30) : file.second));
        }
        m_fixture.Open();
        EXPECT_EQ(m_fixture.Catalog()->GetAnalysisRedone(), row.redone);
        EXPECT_EQ(m_fixture.Catalog()->IsAnalysisLossNamed(), row.besideKept == beside.size());
        // Every song has its analysis and its plot file again.
        for (int tick = 0; tick < 6000 && (m_fixture.Catalog()->GetProfileStore()->GetCount() < 5 ||
                                           m_fixture.Catalog()->GetPlotFileManager()->GetEntryCount() < 5);
             ++tick) {
            m_fixture.Catalog()->ProcessProfileQueue();
            Sleep(10);
        }
        ASSERT_EQ(m_fixture.Catalog()->GetProfileStore()->GetCount(), 5) << "every song analysed";
        ASSERT_EQ(m_fixture.Catalog()->GetPlotFileManager()->GetEntryCount(), 5) << "every plot file made again";
        CCatItem* item = nullptr;
        ASSERT_TRUE(m_fixture.Catalog()->FindItemByPath(paths.back().c_str(), &item));
        EXPECT_FLOAT_EQ(item->GetBpm(), 99.0f) << "the user's tempo stays";
        WORD note = 0, mode = 0;
        item->GetKey(&note, &mode);
        EXPECT_EQ(note, 7) << "the user's key stays";
        EXPECT_EQ(mode, 2);
        item->Release();
        m_fixture.Close();
    }
}

// A plot file damaged in place keeps its size, so the start takes it as it is; the first read of
// it finds it out: the catalog tells the program which song lost its plot (once), and the song
// is analysed again keeping the tempo the user typed.
TEST_F(CatalogTest, APlotFileDamagedInPlaceIsToldWhenFirstReadAndAnalysedAgain)
{
    const std::wstring damagedPath = MakeWav(L"damaged.wav", 330.0, 3.0);
    const std::wstring intactPath = MakeWav(L"intact.wav", 550.0, 3.0);
    for (const std::wstring& path : {damagedPath, intactPath}) {
        CCatItem* item = Add(path);
        ASSERT_NE(item, nullptr);
        item->Release();
    }
    ASSERT_TRUE(RunAnalysis()) << "the queue ran empty";
    CCatItem* typed = nullptr;
    ASSERT_TRUE(m_fixture.Catalog()->FindItemByPath(damagedPath.c_str(), &typed));
    typed->SetAttributeText(CatAttribute::Bpm, L"99");
    typed->Save(FALSE);
    const CMusicFileId damagedId = typed->GetMusicFileId();
    typed->Release();
    CString cache;
    m_fixture.Catalog()->GetPlotFileManager()->GetSettings(&cache, nullptr);
    m_fixture.Close();
    // The cache as the close left it, index and all: each row starts from it.
    const auto original = CacheFiles(cache);
    std::wstring plotPath;
    std::vector<BYTE> whole;
    for (const auto& file : original) {
        CMusicFileId id;
        if (file.first.find(L".cfm") != std::wstring::npos && CPlotFile(file.first.c_str(), id).ReadIdentity(&id) &&
            id == damagedId) {
            plotPath = file.first;
            whole = file.second;
        }
    }
    ASSERT_FALSE(plotPath.empty()) << "the damaged song's plot file";
    const auto identityAt =
        std::search(whole.begin(), whole.end(), damagedId.GetBytes(), damagedId.GetBytes() + CMusicFileId::kSize);
    ASSERT_NE(identityAt, whole.end());

    const struct {
        const char* damage;
        size_t offset;
    } rows[] = {
        {"the form type", 8},
        {"the plot chunk's name", 12},
        {"the identity in the plot's trailer", size_t(identityAt - whole.begin()) + 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.damage);
        for (const auto& file : CacheFiles(cache))
            DeleteFileW(file.first.c_str());
        for (const auto& file : original) {
            std::vector<BYTE> bytes = file.second;
            if (file.first == plotPath)
                bytes[row.offset] ^= 0x5A;
            ASSERT_TRUE(profiler_test::WriteBytes(file.first, bytes));
        }
        const size_t postsBefore = m_fixture.engine.QueuePosts().size();
        m_fixture.Open();
        EXPECT_EQ(m_fixture.Catalog()->GetAnalysisRedone(), 0) << "the start reads no file of the size it was left";
        // Item ids are given anew at each start.
        const auto idOf = [&](const std::wstring& path) {
            CCatItem* item = nullptr;
            EXPECT_TRUE(m_fixture.Catalog()->FindItemByPath(path.c_str(), &item));
            const DWORD id = item ? item->GetItemId() : CCatItem::kNotInCatalog;
            if (item)
                item->Release();
            return id;
        };
        const DWORD damagedItem = idOf(damagedPath);
        const DWORD intactItem = idOf(intactPath);
        ITrackPlot* plots[2] = {};
        ASSERT_EQ(m_fixture.Catalog()->GetTrackPlot(damagedItem, &plots[0]), S_OK);
        ASSERT_EQ(m_fixture.Catalog()->GetTrackPlot(intactItem, &plots[1]), S_OK);
        // The damaged song's plot is shown once it was analysed again.
        const std::pair<int, int> loaded{CPlotStoreManager::kPlotLoadedCode, int(damagedItem)};
        const auto shown = [&] {
            const auto posts = m_fixture.engine.QueuePosts();
            return std::find(posts.begin() + std::ptrdiff_t(postsBefore), posts.end(), loaded) != posts.end();
        };
        for (int tick = 0; tick < 6000 && !shown(); ++tick) {
            m_fixture.Catalog()->ProcessProfileQueue();
            Sleep(10);
        }
        ASSERT_TRUE(shown()) << "the plot made again";
        const auto all = m_fixture.engine.QueuePosts();
        std::vector<std::pair<int, int>> told;
        std::copy_if(all.begin() + std::ptrdiff_t(postsBefore), all.end(), std::back_inserter(told),
                     [](const auto& post) { return post.first == CCatalog::kPlotFileDamagedCode; });
        EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{CCatalog::kPlotFileDamagedCode, int(damagedItem)}}))
            << "the damaged song is told, once, and no other";
        CCatItem* item = nullptr;
        ASSERT_TRUE(m_fixture.Catalog()->FindItemByPath(damagedPath.c_str(), &item));
        EXPECT_FLOAT_EQ(item->GetBpm(), 99.0f) << "the user's tempo stays";
        item->Release();
        for (ITrackPlot* plot : plots) {
            m_fixture.Catalog()->ReleaseTrackPlot(plot);
            plot->Release();
        }
        m_fixture.Close();
    }
}

TEST_F(CatalogTest, AnMp3sFrameTableComesBackFromItsPlotFile)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "the independent tools are not available";
    const std::wstring path = m_music.File(L"framed.mp3");
    ASSERT_TRUE(catalog_test::MakeMp3(path, 4.0));
    CCatItem* item = Add(path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetFlagWord() & CCatItem::kFlagAudio, CCatItem::kFlagAudio);
    EXPECT_TRUE(item->IsFrameTableMissing()) << "no plot file before the analysis";

    ASSERT_TRUE(RunAnalysis());
    ComPtr<IPcmReader> reader;
    ASSERT_EQ(item->OpenPcmReader(FALSE, reader.put()), S_OK);
    EXPECT_FALSE(item->IsFrameTableMissing()) << "the table came back from the plot file";
    reader->ShutDown();
    item->Release();
}

}  // namespace

namespace {

TEST_F(CatalogTest, SavedMixesComeFromTheStoreOrFromTheMusicFileUntilIgnored)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "the independent tools are not available";
    const std::wstring plain = m_music.File(L"plain.mp3");
    ASSERT_TRUE(catalog_test::MakeMp3(plain, 1.0));
    // The same audio with a tag whose private frame carries a saved mix.
    using namespace tag_bytes;
    ComPtr<CTrackInfo> embedded = CustomTrack(CMusicFileId());
    ASSERT_TRUE(embedded->HasCustomSettings());
    Bytes owner(kEmbeddedMixOwner, kEmbeddedMixOwner + sizeof(kEmbeddedMixOwner));
    Append(owner, MixImage(embedded.get()));
    Bytes file = Tag(3, 0, Frame("PRIV", owner));
    Append(file, fixtures::ReadFileBytes(plain));
    const std::wstring path = m_music.File(L"with mix.mp3");
    ASSERT_TRUE(profiler_test::WriteBytes(path, file));

    CCatItem* item = Add(path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ReadEmbeddedMixData(nullptr), 1);
    ComPtr<CTrackInfo> track = ComPtr<CTrackInfo>::attach(new CTrackInfo());
    track->SetMusicFileId(item->GetMusicFileId());
    EXPECT_TRUE(m_fixture.Catalog()->HasDefaultMix(track.get()));
    EXPECT_TRUE(m_fixture.Catalog()->ApplyDefaultMix(track.get()));
    EXPECT_TRUE(track->HasCustomSettings()) << "the embedded settings were copied";
    EXPECT_EQ(m_fixture.Catalog()->HasDefaultTrackSettings(Ids({item->GetItemId()}).get()), S_OK);

    // Cleared: the file's data is ignored from now on, also after a restart.
    EXPECT_EQ(m_fixture.Catalog()->ClearDefaultTrackSettings(Ids({item->GetItemId()}).get()), S_OK);
    EXPECT_EQ(m_fixture.Catalog()->HasDefaultTrackSettings(Ids({item->GetItemId()}).get()), S_FALSE);
    EXPECT_EQ(m_fixture.Catalog()->HasDefaultTrackSettings(Ids({}).get()), S_FALSE);
    item->Release();
    m_fixture.Reopen();
    EXPECT_EQ(m_fixture.Catalog()->HasDefaultTrackSettings(Ids({0}).get()), S_FALSE);

    // A mix saved in the store counts again.
    ComPtr<CTrackInfo> saved = CustomTrack(track->GetMusicFileId());
    m_fixture.Catalog()->SaveDefaultMix(saved.get());
    EXPECT_EQ(m_fixture.Catalog()->HasDefaultTrackSettings(Ids({0}).get()), S_OK);
}

TEST_F(CatalogTest, ResolvePathsKeepsCatalogedFilesAndDropsTheRest)
{
    const std::wstring present = MakeWav(L"present.wav");
    std::vector<CString> paths = {CString(present.c_str()), CString(m_music.File(L"missing.wav").c_str())};
    m_fixture.engine.fileMapper->ResolvePaths(paths, FALSE);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(std::wstring(paths[0].GetString()), present);
    CCatItem* item = nullptr;
    ASSERT_TRUE(m_fixture.Catalog()->FindItemByPath(present.c_str(), &item)) << "the file became an item";
    item->Release();
}

}  // namespace

namespace {

TEST_F(CatalogTest, InterfaceSlotsAnswerAsTheirTableSays)
{
    ICatalog* catalog = m_fixture.Catalog();
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_fixture.Catalog()->NonDelegatingQueryInterface(IID_IPcmReader, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ICatalog* internal = nullptr;
    ASSERT_EQ(m_fixture.Outer()->QueryInterface(EngineIid::CatalogInternal, reinterpret_cast<void**>(&internal)), S_OK);
    EXPECT_EQ(internal, catalog) << "one table for both IIDs";
    internal->Release();

    PathListDouble list;
    IProgressStatus* status = nullptr;
    BOOL watching = FALSE;
    const struct {
        const char* name;
        HRESULT got;
        HRESULT expected;
    } rows[] = {
        {"slot 7", catalog->Unused7(0), E_FAIL},
        {"unupdatable files", catalog->GetUnupdatableMusicFiles(&list), E_FAIL},
        {"clean-up with nothing asked", catalog->StartCleanup(FALSE, FALSE, &status), E_FAIL},
        {"folder watching", catalog->GetAutoUpdate(&watching, nullptr), S_OK},
        {"off by default", watching ? S_OK : S_FALSE, S_FALSE},
        {"modify music files by default", catalog->IsModifyMusicFilesEnabled(), S_OK},
        {"switched off", (catalog->SetModifyMusicFiles(FALSE), catalog->IsModifyMusicFilesEnabled()), S_FALSE},
        {"plot of no item", catalog->GetTrackPlot(7, reinterpret_cast<ITrackPlot**>(&object)), E_FAIL},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.got, row.expected) << row.name;

    DWORD type = 0;
    ASSERT_EQ(catalog->GetDefaultMixType(&type), S_OK);
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(catalog->SetDefaultMixType(1), S_OK);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"Settings", L"Default Mix Type", 0), 1u);

    // A catalog started again takes the stored type back: 1 or 2, anything else (or nothing) 2.
    const struct {
        const char* name;
        bool stored;
        int value;
        DWORD type;
    } starts[] = {
        {"standard mixing chosen", true, 1, 1},
        {"beat mixing chosen", true, 2, 2},
        {"nothing stored", false, 0, 2},
        {"zero", true, 0, 2},
        {"three", true, 3, 2},
        {"all bits", true, -1, 2},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        if (start.stored)
            AfxGetApp()->WriteProfileInt(L"Settings", L"Default Mix Type", start.value);
        else
            AfxGetApp()->WriteProfileString(L"Settings", L"Default Mix Type", nullptr);
        m_fixture.Reopen();
        type = 0;
        ASSERT_EQ(m_fixture.Catalog()->GetDefaultMixType(&type), S_OK);
        EXPECT_EQ(type, start.type);
    }
    AfxGetApp()->WriteProfileString(L"Settings", L"Default Mix Type", nullptr);
    catalog = m_fixture.Catalog();

    // A stored plot is handed out and released by the item's id.
    const std::wstring path = MakeWav(L"plotted.wav");
    CCatItem* item = Add(path);
    ASSERT_NE(item, nullptr);
    ITrackPlot* plot = nullptr;
    ASSERT_EQ(catalog->GetTrackPlot(item->GetItemId(), &plot), S_OK);
    EXPECT_EQ(catalog->TouchTrackPlot(plot), S_OK);
    EXPECT_EQ(catalog->ReleaseTrackPlot(plot), S_OK);
    EXPECT_EQ(catalog->ReleaseTrackPlot(plot), E_FAIL) << "no store left for the id";
    plot->Release();
    item->Release();
}

}  // namespace
