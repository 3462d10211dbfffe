// The real program started over a damaged catalog and a damaged category list: one message at
// start says how many items and categories were read, how many the files held where that can be
// known, and where each damaged file was kept; the copies hold the files as they were, and with
// nothing changed the files stay so and the next start says the same.
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/WavWriter.h"

#include "classlib/com/UniqueBstr.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/catalog/plots/PlotFile.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICategoryManager.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return whole;
}

// Flips one bit in the body of every record of a record file but the first.
void FlipABitInAllButTheFirst(std::vector<uint8_t>& file)
{
    size_t at = 0;
    for (int record = 0; at + 16 <= file.size(); ++record) {
        uint32_t length = 0;
        memcpy(&length, &file[at + 4], 4);
        if (length <= 16 || at + length > file.size())
            break;
        if (record > 0)
            file[at + 16 + 5] ^= 0x10;
        at += length;
    }
}

// The most rows any list view of the window shows (the catalog view's list among them).
LRESULT ListedRows(HWND window)
{
    struct Search {
        LRESULT rows = 0;
    } search;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) {
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            DWORD_PTR rows = 0;
            if (std::wstring(name) == L"SysListView32" &&
                SendMessageTimeoutW(child, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &rows))
                reinterpret_cast<Search*>(found)->rows =
                    std::max(reinterpret_cast<Search*>(found)->rows, LRESULT(rows));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.rows;
}

// The catalog engine of this process, through the engine made as the program makes it.
CCatalog* CatalogOf(IBrennock* engine)
{
    ComPtr<ICatalog> answer;
    if (FAILED(engine->QueryInterface(EngineIid::CatalogInternal, answer.put_void())) || !answer)
        return nullptr;
    return static_cast<CCatalog*>(answer.get());
}

// Three songs of 12 s made in the folder and added to the catalog; their ids (fewer when one
// could not be made or added).
std::vector<DWORD> AddThreeSongs(CCatalog* items, const fixtures::TempDir& music, std::vector<std::wstring>* paths)
{
    std::vector<DWORD> ids;
    for (int i = 0; i < 3; ++i) {
        paths->push_back(music.File(L"song" + std::to_wstring(i) + L".wav"));
        // A hum under the kicks: a file whose identity samples are silent has no stored analysis.
        std::vector<int16_t> song = fixtures::ClickTrack(110 + 10 * i, 12, 44100, 2);
        fixtures::AddTone(song, 55 + 7 * i, 44100, 2, 0.05);
        CCatItem* item = nullptr;
        if (!fixtures::WriteWav16(paths->back(), song, 44100, 2) ||
            !items->AddItemFromFile(paths->back().c_str(), &item, FALSE))
            return ids;
        ids.push_back(item->GetItemId());
        item->Release();
    }
    return ids;
}

// The program's main window and the message box it shows at start, with its text: null where
// one did not come.
struct StartWord {
    HWND main = nullptr;
    HWND box = nullptr;
    std::wstring message;
};

StartWord WaitForTheWordAtStart(ProgramRun& run)
{
    StartWord word;
    word.main = run.WaitForMainWindow(kProgramMs);
    if (word.main)
        word.box = WaitForBox(run.ProcessId(), kProgramMs);
    if (word.box)
        word.message = BoxMessage(word.box);
    return word;
}

// The engine data folder set aside for a test of its own, and the program's settings deleted
// before and after it.
class DamagedStores : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        m_data.emplace(m_keep);
        ASSERT_TRUE(m_data->Ready());
    }
    void TearDown() override { DeleteProgramProfile(); }

    // Three songs made in the music folder, added to the catalog by the engine made in this process
    // and analysed; `then` is done with that engine and the songs' ids before it shuts down.
    void AddThreeAnalysedSongs(const std::function<void(IBrennock*, const std::vector<DWORD>&)>& then)
    {
        {
            const ComPtr<IBrennock> engine = CreateEngineInProcess();
            ASSERT_TRUE(engine);
            CCatalog* items = CatalogOf(engine.get());
            ASSERT_NE(items, nullptr);
            const std::vector<DWORD> ids = AddThreeSongs(items, m_music, &m_paths);
            ASSERT_EQ(ids.size(), 3u);
            then(engine.get(), ids);
            engine->Shutdown();
        }
        ASSERT_TRUE(WaitForStoredAnalysis(m_paths, kProgramMs));
    }
    const std::wstring& DataFolder() const { return m_data->Folder(); }

    fixtures::TempDir m_keep{L"damaged stores data"};
    fixtures::TempDir m_music{L"damaged stores music"};
    std::optional<SetAsideEngineData> m_data;
    std::vector<std::wstring> m_paths;
};

TEST_F(DamagedStores, TheUserIsToldOnceWhatCouldNotBeReadAndWhereTheFilesWereKept)
{
    {
        const ComPtr<IBrennock> engine = CreateEngineInProcess();
        ASSERT_TRUE(engine);
        ComPtr<ICategoryManager> categories;
        ASSERT_TRUE(SUCCEEDED(engine->QueryInterface(EngineIid::CategoryManager, categories.put_void())));
        for (const wchar_t* name : {L"Soul", L"Funk", L"Jazz", L"Rock"})
            ASSERT_EQ(categories->AddCategory(UniqueBstr(name).get()), S_OK);
        categories.reset();
        engine->Shutdown();
    }
    const std::wstring catalog = DataFolder() + L"\\catalog.dat";
    const std::wstring list = DataFolder() + L"\\categorylist.dat";
    std::vector<uint8_t> randomBytes(6000);
    for (size_t i = 0; i < randomBytes.size(); ++i)
        randomBytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    ASSERT_TRUE(WriteFileBytes(catalog, randomBytes));
    std::vector<uint8_t> flipped = fixtures::ReadFileBytes(list);
    ASSERT_FALSE(flipped.empty());
    FlipABitInAllButTheFirst(flipped);
    ASSERT_TRUE(WriteFileBytes(list, flipped));

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
        const StartWord word = WaitForTheWordAtStart(run);
        ASSERT_NE(word.main, nullptr);
        ASSERT_NE(word.box, nullptr) << "no word of the damage";
        EXPECT_NE(word.message.find(
                      L"The catalog file was damaged: 0 items could be read; how many it held cannot be known."),
                  std::wstring::npos)
            << word.message.c_str();
        EXPECT_NE(word.message.find(L"The category list was damaged: 1 of its 4 categories could be read."),
                  std::wstring::npos)
            << word.message.c_str();
        EXPECT_NE(word.message.find(L"\"" + catalog + L".damaged\""), std::wstring::npos) << word.message.c_str();
        EXPECT_NE(word.message.find(L"\"" + list + L".damaged\""), std::wstring::npos) << word.message.c_str();
        EXPECT_EQ(fixtures::ReadFileBytes(catalog + L".damaged"), randomBytes);
        EXPECT_EQ(fixtures::ReadFileBytes(list + L".damaged"), flipped);
        PostMessageW(word.box, WM_COMMAND, IDOK, 0);
        PostMessageW(word.main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
        EXPECT_EQ(fixtures::ReadFileBytes(catalog), randomBytes) << "nothing changed: the file as it was";
        EXPECT_EQ(fixtures::ReadFileBytes(list), flipped);
    }
}

// An emptied catalog file beside the analysis of three songs: the start says so and offers the
// folder imported last; Yes imports it, and the songs come back with their tempos from the kept
// analysis.
TEST_F(DamagedStores, AnEmptiedCatalogIsToldAndItsItemsOfferedBack)
{
    ASSERT_NO_FATAL_FAILURE(AddThreeAnalysedSongs([](IBrennock*, const std::vector<DWORD>&) {}));
    const std::wstring catalog = DataFolder() + L"\\catalog.dat";
    ASSERT_TRUE(WriteFileBytes(catalog, {}));
    WriteSettingsString(L"Catalog Import Directory", m_music.Path().c_str());
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
        const StartWord word = WaitForTheWordAtStart(run);
        ASSERT_NE(word.main, nullptr);
        ASSERT_NE(word.box, nullptr) << "no word of the lost items";
        EXPECT_NE(
            word.message.find(L"The catalog file held no items, but the analysis of 3 tracks is still kept. Import "
                              L"the folder \"" +
                              m_music.Path() + L"\" again now?"),
            std::wstring::npos)
            << word.message.c_str();
        PostMessageW(word.box, WM_COMMAND, IDYES, 0);
        // The import ends with the items in the catalog view's list; the frame is closed only then.
        for (DWORD waited = 0; ListedRows(word.main) != 3 && waited < kProgramMs; waited += 100)
            Sleep(100);
        EXPECT_EQ(ListedRows(word.main), 3);
        EXPECT_TRUE(VisibleDialogs(run.ProcessId()).empty());
        PostMessageW(word.main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
    const ComPtr<IBrennock> engine = CreateEngineInProcess();
    ASSERT_TRUE(engine);
    CCatalog* items = CatalogOf(engine.get());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetItemCount(), 3);
    for (const std::wstring& path : m_paths) {
        CCatItem* item = nullptr;
        ASSERT_TRUE(items->FindItemByPath(path.c_str(), &item)) << path.c_str();
        EXPECT_GT(item->GetBpm(), 0.0f) << "the kept analysis";
        EXPECT_FALSE(items->NeedsProfile(item)) << "no new analysis";
        item->Release();
    }
    engine->Shutdown();
}

// The ends of the records of a record file, in file order (the file ends at the last).
std::vector<size_t> RecordEnds(const std::vector<uint8_t>& file)
{
    std::vector<size_t> ends;
    for (size_t at = 0; at + 16 <= file.size();) {
        uint32_t length = 0;
        memcpy(&length, &file[at + 4], 4);
        if (length <= 16 || at + length > file.size())
            break;
        at += length;
        ends.push_back(at);
    }
    return ends;
}

// The plot files in the cache directory (ending in a backslash).
std::vector<std::wstring> PlotFiles(const CString& cache)
{
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((cache + L"*.cfm").GetString(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do
        files.push_back(std::wstring(cache.GetString()) + data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

// Three analysed songs in categories Beta (the first two) and Gamma (the third) beside Alpha,
// which has none; the program closed. Each store is cut with the program closed at zero length
// and at every record's end but the last (which is the whole file): every start tells what was
// lost with the true count and where the file as it was is kept; a cut catalog offers the folder
// imported last again; a cut category list has the categories its items name made again; a cut
// analysis store or plot file has the songs it lost counted as they are analysed again, and the
// tempo and key the user set stay.
TEST_F(DamagedStores, EveryCutAtARecordsEndIsToldAtTheNextStart)
{
    CString cache;
    CMusicFileId typedId;
    ASSERT_NO_FATAL_FAILURE(AddThreeAnalysedSongs([&](IBrennock* engine, const std::vector<DWORD>& ids) {
        ComPtr<ICategoryManager> categories;
        ASSERT_TRUE(SUCCEEDED(engine->QueryInterface(EngineIid::CategoryManager, categories.put_void())));
        for (const wchar_t* name : {L"Alpha", L"Beta", L"Gamma"})
            ASSERT_EQ(categories->AddCategory(UniqueBstr(name).get()), S_OK);
        const struct {
            const wchar_t* name;
            std::vector<DWORD> members;
        } memberships[] = {{L"Beta", {ids[0], ids[1]}}, {L"Gamma", {ids[2]}}};
        for (const auto& membership : memberships) {
            ComPtr<CItemIdList> list = ComPtr<CItemIdList>::attach(new CItemIdList());
            for (DWORD id : membership.members)
                list->Add(id);
            ASSERT_EQ(categories->AddItemsToCategory(list.get(), UniqueBstr(membership.name).get()), S_OK);
        }
        // The first song's tempo and key, as the user set them.
        CCatalog* items = CatalogOf(engine);
        CCatItem* typed = nullptr;
        ASSERT_TRUE(items->GetItemById(ids[0], &typed));
        typed->SetAttributeText(CatAttribute::Bpm, L"99");
        typed->SetKey(7, 2);
        typed->Save(FALSE);
        typedId = typed->GetMusicFileId();
        typed->Release();
        items->GetPlotFileManager()->GetSettings(&cache, nullptr);
    }));
    WriteSettingsString(L"Catalog Import Directory", m_music.Path().c_str());
    const std::wstring catalog = DataFolder() + L"\\catalog.dat";
    const std::wstring list = DataFolder() + L"\\categorylist.dat";
    const std::wstring profiles = DataFolder() + L"\\profiles.dat";
    ASSERT_EQ(PlotFiles(cache).size(), 3u) << "a plot file a song";
    // The first song's plot file as it is now: a start that analysed it again made a new one.
    const auto typedPlot = [&]() {
        for (const std::wstring& path : PlotFiles(cache)) {
            CMusicFileId id;
            if (CPlotFile(path.c_str(), id).ReadIdentity(&id) && id == typedId)
                return path;
        }
        return std::wstring();
    };
    const std::vector<std::wstring> stores = {
        catalog, catalog + L".records", list, list + L".records", profiles, profiles + L".records", profiles + L".ids"};
    std::vector<std::vector<uint8_t>> wholes;
    for (const std::wstring& store : stores)
        wholes.push_back(fixtures::ReadFileBytes(store));
    EXPECT_EQ(wholes[1].size(), 16u) << "the catalog's count is kept beside it";
    EXPECT_EQ(wholes[3].size(), 16u) << "the list's count is kept beside it";
    ASSERT_EQ(RecordEnds(wholes[0]).size(), 3u);
    ASSERT_EQ(RecordEnds(wholes[2]).size(), 3u);
    EXPECT_EQ(wholes[5].size(), 16u) << "the analysis store's count is kept beside it";
    ASSERT_EQ(RecordEnds(wholes[4]).size(), 3u);
    struct Cut {
        std::wstring store;
        size_t length;
        std::vector<std::wstring> told;
        LRESULT rows;
        UINT answer;
        // The analysis store as one left before the identities it held were kept beside it.
        bool withoutIds = false;
    };
    std::vector<Cut> cuts = {
        {catalog,
         0,
         {L"The catalog file held no items, but the analysis of 3 tracks is still kept. Import the folder \"" +
              m_music.Path() + L"\" again now?",
          L"not its places in categories"},
         0,
         IDNO},
    };
    const std::vector<size_t> catalogEnds = RecordEnds(wholes[0]);
    for (int read = 1; read < 3; ++read)
        cuts.push_back({catalog,
                        catalogEnds[size_t(read) - 1],
                        {L"The catalog file was damaged: " + std::to_wstring(read) + L" of its 3 items could be read.",
                         L"\"" + catalog + L".damaged\"", L"Import the folder \"" + m_music.Path() + L"\" again now?"},
                        read,
                        IDNO});
    const std::vector<size_t> listEnds = RecordEnds(wholes[2]);
    cuts.push_back(
        {list,
         0,
         {L"The category list was damaged: 0 of its 3 categories could be read.", L"\"" + list + L".damaged\"",
          L"Categories made again, with their members, from the category text of their items: Beta, Gamma.",
          L"1 category without members could not be made again."},
         3,
         IDOK});
    cuts.push_back({list,
                    listEnds[0],
                    {L"The category list was damaged: 1 of its 3 categories could be read.",
                     L"from the category text of their items: Beta, Gamma."},
                    3,
                    IDOK});
    cuts.push_back({list,
                    listEnds[1],
                    {L"The category list was damaged: 2 of its 3 categories could be read.",
                     L"from the category text of their items: Gamma."},
                    3,
                    IDOK});
    // The analysis of the songs after the first record is lost: it is done again, and said so.
    cuts.push_back({profiles,
                    RecordEnds(wholes[4])[0],
                    {L"The analysis store was damaged: the analysis of 2 songs is being done again. Tempos and keys "
                     L"you set are kept."},
                    3,
                    IDOK});
    // Without them the store cannot name the songs it lost: every song without an analysis is
    // analysed, and the count says so rather than calling them all a loss.
    cuts.push_back({profiles,
                    RecordEnds(wholes[4])[0],
                    {L"The analysis store was damaged: which songs the store lost cannot be known, so every song "
                     L"without a stored analysis or plot file is being analysed: 2 songs. Tempos and keys you set "
                     L"are kept."},
                    3,
                    IDOK,
                    true});
    // The first song's plot file cut short: it is told at start and analysed again at once,
    // keeping the tempo and key the user set. Last: the new plot file stays.
    cuts.push_back({std::wstring(),
                    30,
                    {L"1 analysis plot file could not be read: the analysis of 1 song is being done again. Tempos "
                     L"and keys you set are kept."},
                    3,
                    IDOK});
    for (const Cut& cut : cuts) {
        const bool plot = cut.store.empty();
        const std::wstring store = plot ? typedPlot() : cut.store;
        SCOPED_TRACE(testing::Message() << store.substr(store.rfind(L'\\') + 1) << " cut at " << cut.length);
        ASSERT_FALSE(store.empty());
        for (size_t i = 0; i < stores.size(); ++i)
            ASSERT_TRUE(WriteFileBytes(stores[i], wholes[i]));
        if (cut.withoutIds) {
            ASSERT_TRUE(DeleteFileW((profiles + L".ids").c_str()));
        }
        std::vector<uint8_t> bytes = fixtures::ReadFileBytes(store);
        bytes.resize(cut.length);
        ASSERT_TRUE(WriteFileBytes(store, bytes));
        DeleteFileW((store + L".damaged").c_str());
        // A catalog cut and not brought back is told again at the next start: the file stays as it
        // was found until the user changes the catalog.
        const int starts = store == catalog ? 2 : 1;
        for (int start = 0; start < starts; ++start) {
            SCOPED_TRACE(start);
            ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
            const StartWord word = WaitForTheWordAtStart(run);
            ASSERT_NE(word.main, nullptr);
            ASSERT_NE(word.box, nullptr) << "no word of the loss";
            for (const std::wstring& told : cut.told)
                EXPECT_NE(word.message.find(told), std::wstring::npos) << told.c_str() << "\n" << word.message.c_str();
            if ((cut.length > 0 || store == list) && !plot) {
                EXPECT_EQ(fixtures::ReadFileBytes(store + L".damaged"), bytes) << "the file as it was";
            }
            PostMessageW(word.box, WM_COMMAND, cut.answer, 0);
            for (DWORD waited = 0; ListedRows(word.main) != cut.rows && waited < kProgramMs; waited += 100)
                Sleep(100);
            EXPECT_EQ(ListedRows(word.main), cut.rows);
            if (plot) {
                EXPECT_EQ(GetFileAttributesW(store.c_str()), INVALID_FILE_ATTRIBUTES)
                    << "the damaged plot file is gone";
                for (DWORD waited = 0; PlotFiles(cache).size() < 3 && waited < kProgramMs; waited += 100)
                    Sleep(100);
                EXPECT_EQ(PlotFiles(cache).size(), 3u) << "the song analysed again";
            }
            PostMessageW(word.main, WM_CLOSE, 0, 0);
            EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
        }
    }
    const ComPtr<IBrennock> engine = CreateEngineInProcess();
    ASSERT_TRUE(engine);
    CCatItem* typed = nullptr;
    ASSERT_TRUE(CatalogOf(engine.get())->FindItemByPath(m_paths[0].c_str(), &typed));
    EXPECT_FLOAT_EQ(typed->GetBpm(), 99.0f) << "the user's tempo stays";
    std::pair<WORD, WORD> key;
    typed->GetKey(&key.first, &key.second);
    EXPECT_EQ(key, std::make_pair(WORD(7), WORD(2))) << "the user's key stays";
    typed->Release();
    engine->Shutdown();
}

// A plot file damaged in place keeps its size, so the start takes it as it is: when its song is
// first drawn, in the mix handed to the program, the person is told which song's analysis is done
// again, once, and the song gets a plot file again.
TEST_F(DamagedStores, APlotFileDamagedInPlaceIsToldWhenItsSongIsFirstDrawn)
{
    CString cache;
    CMusicFileId firstId;
    ASSERT_NO_FATAL_FAILURE(AddThreeAnalysedSongs([&](IBrennock* engine, const std::vector<DWORD>& ids) {
        CCatalog* items = CatalogOf(engine);
        CCatItem* first = nullptr;
        ASSERT_TRUE(items->GetItemById(ids[0], &first));
        firstId = first->GetMusicFileId();
        first->Release();
        items->GetPlotFileManager()->GetSettings(&cache, nullptr);
    }));
    std::wstring damaged;
    for (const std::wstring& path : PlotFiles(cache)) {
        CMusicFileId id;
        if (CPlotFile(path.c_str(), id).ReadIdentity(&id) && id == firstId)
            damaged = path;
    }
    ASSERT_FALSE(damaged.empty()) << "the first song's plot file";
    std::vector<uint8_t> bytes = fixtures::ReadFileBytes(damaged);
    // Its form type: the file keeps its size.
    bytes[8] ^= 0x5A;
    ASSERT_TRUE(WriteFileBytes(damaged, bytes));
    const std::wstring list = m_music.File(L"first song.m3u");
    const std::string line = "song0.wav\r\n";
    ASSERT_TRUE(WriteFileBytes(list, std::vector<uint8_t>(line.begin(), line.end())));

    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + list + L"\"");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(box, nullptr) << "no word of the damaged plot file";
    const std::wstring message = BoxMessage(box);
    for (const std::wstring& told : {std::wstring(L"1 analysis plot file could not be read (\"song0"),
                                     std::wstring(L"): the analysis of 1 song is being done again. Tempos and keys "
                                                  L"you set are kept.")})
        EXPECT_NE(message.find(told), std::wstring::npos) << told.c_str() << "\n" << message.c_str();
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (DWORD waited = 0; PlotFiles(cache).size() < 3 && waited < kProgramMs; waited += 100)
        Sleep(100);
    EXPECT_EQ(PlotFiles(cache).size(), 3u) << "the song analysed again";
    EXPECT_EQ(GetFileAttributesW(damaged.c_str()), INVALID_FILE_ATTRIBUTES) << "the damaged plot file is gone";
    for (DWORD waited = 0; !VisibleDialogs(run.ProcessId()).empty() && waited < kProgramMs; waited += 100)
        Sleep(100);
    // The new plot is drawn without a second word.
    EXPECT_EQ(WaitForBox(run.ProcessId(), 3000), nullptr) << "told once";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

}  // namespace
