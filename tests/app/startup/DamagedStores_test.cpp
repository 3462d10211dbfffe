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
#include "interfaces/EngineIids.h"
#include "interfaces/ICategoryManager.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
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

TEST(DamagedStores, TheUserIsToldOnceWhatCouldNotBeReadAndWhereTheFilesWereKept)
{
    DeleteProgramProfile();
    fixtures::TempDir keep(L"damaged stores data");
    SetAsideEngineData data(keep);
    ASSERT_TRUE(data.Ready());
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
    const std::wstring catalog = data.Folder() + L"\\catalog.dat";
    const std::wstring list = data.Folder() + L"\\categorylist.dat";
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
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
        ASSERT_NE(box, nullptr) << "no word of the damage";
        const std::wstring message = BoxMessage(box);
        EXPECT_NE(
            message.find(L"The catalog file was damaged: 0 items could be read; how many it held cannot be known."),
            std::wstring::npos)
            << message.c_str();
        EXPECT_NE(message.find(L"The category list was damaged: 1 of its 4 categories could be read."),
                  std::wstring::npos)
            << message.c_str();
        EXPECT_NE(message.find(L"\"" + catalog + L".damaged\""), std::wstring::npos) << message.c_str();
        EXPECT_NE(message.find(L"\"" + list + L".damaged\""), std::wstring::npos) << message.c_str();
        EXPECT_EQ(fixtures::ReadFileBytes(catalog + L".damaged"), randomBytes);
        EXPECT_EQ(fixtures::ReadFileBytes(list + L".damaged"), flipped);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
        EXPECT_EQ(fixtures::ReadFileBytes(catalog), randomBytes) << "nothing changed: the file as it was";
        EXPECT_EQ(fixtures::ReadFileBytes(list), flipped);
    }
    DeleteProgramProfile();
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

// An emptied catalog file beside the analysis of three songs: the start says so and offers the
// folder imported last; Yes imports it, and the songs come back with their tempos from the kept
// analysis.
TEST(DamagedStores, AnEmptiedCatalogIsToldAndItsItemsOfferedBack)
{
    DeleteProgramProfile();
    fixtures::TempDir keep(L"emptied catalog data");
    fixtures::TempDir music(L"emptied catalog music");
    SetAsideEngineData data(keep);
    ASSERT_TRUE(data.Ready());
    std::vector<std::wstring> paths;
    {
        const ComPtr<IBrennock> engine = CreateEngineInProcess();
        ASSERT_TRUE(engine);
        CCatalog* items = CatalogOf(engine.get());
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(AddThreeSongs(items, music, &paths).size(), 3u);
        engine->Shutdown();
    }
    ASSERT_TRUE(WaitForStoredAnalysis(paths, kProgramMs));
    const std::wstring catalog = data.Folder() + L"\\catalog.dat";
    ASSERT_TRUE(WriteFileBytes(catalog, {}));
    WriteSettingsString(L"Catalog Import Directory", music.Path().c_str());
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
        ASSERT_NE(box, nullptr) << "no word of the lost items";
        const std::wstring message = BoxMessage(box);
        EXPECT_NE(message.find(L"The catalog file held no items, but the analysis of 3 tracks is still kept. Import "
                               L"the folder \"" +
                               music.Path() + L"\" again now?"),
                  std::wstring::npos)
            << message.c_str();
        PostMessageW(box, WM_COMMAND, IDYES, 0);
        // The import ends with the items in the catalog view's list; the frame is closed only then.
        for (DWORD waited = 0; ListedRows(main) != 3 && waited < kProgramMs; waited += 100)
            Sleep(100);
        EXPECT_EQ(ListedRows(main), 3);
        EXPECT_TRUE(VisibleDialogs(run.ProcessId()).empty());
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
    const ComPtr<IBrennock> engine = CreateEngineInProcess();
    ASSERT_TRUE(engine);
    CCatalog* items = CatalogOf(engine.get());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetItemCount(), 3);
    for (const std::wstring& path : paths) {
        CCatItem* item = nullptr;
        ASSERT_TRUE(items->FindItemByPath(path.c_str(), &item)) << path.c_str();
        EXPECT_GT(item->GetBpm(), 0.0f) << "the kept analysis";
        EXPECT_FALSE(items->NeedsProfile(item)) << "no new analysis";
        item->Release();
    }
    engine->Shutdown();
    DeleteProgramProfile();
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

// Three analysed songs in categories Beta (the first two) and Gamma (the third) beside Alpha,
// which has none; the program closed. Each store is cut with the program closed at zero length
// and at every record's end but the last (which is the whole file): every start tells what was
// lost with the true count and where the file as it was is kept; a cut catalog offers the folder
// imported last again; a cut category list has the categories its items name made again; a cut
// analysis store has the songs it lost counted as they are analysed again.
TEST(DamagedStores, EveryCutAtARecordsEndIsToldAtTheNextStart)
{
    DeleteProgramProfile();
    fixtures::TempDir keep(L"cut stores data");
    fixtures::TempDir music(L"cut stores music");
    SetAsideEngineData data(keep);
    ASSERT_TRUE(data.Ready());
    std::vector<std::wstring> paths;
    {
        const ComPtr<IBrennock> engine = CreateEngineInProcess();
        ASSERT_TRUE(engine);
        CCatalog* items = CatalogOf(engine.get());
        ASSERT_NE(items, nullptr);
        const std::vector<DWORD> ids = AddThreeSongs(items, music, &paths);
        ASSERT_EQ(ids.size(), 3u);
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
        categories.reset();
        engine->Shutdown();
    }
    ASSERT_TRUE(WaitForStoredAnalysis(paths, kProgramMs));
    WriteSettingsString(L"Catalog Import Directory", music.Path().c_str());
    const std::wstring catalog = data.Folder() + L"\\catalog.dat";
    const std::wstring list = data.Folder() + L"\\categorylist.dat";
    const std::wstring profiles = data.Folder() + L"\\profiles.dat";
    const std::vector<std::wstring> stores = {catalog,  catalog + L".records", list, list + L".records",
                                              profiles, profiles + L".records"};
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
    };
    std::vector<Cut> cuts = {
        {catalog,
         0,
         {L"The catalog file held no items, but the analysis of 3 tracks is still kept. Import the folder \"" +
              music.Path() + L"\" again now?",
          L"not its places in categories"},
         0,
         IDNO},
    };
    const std::vector<size_t> catalogEnds = RecordEnds(wholes[0]);
    for (int read = 1; read < 3; ++read)
        cuts.push_back({catalog,
                        catalogEnds[size_t(read) - 1],
                        {L"The catalog file was damaged: " + std::to_wstring(read) + L" of its 3 items could be read.",
                         L"\"" + catalog + L".damaged\"", L"Import the folder \"" + music.Path() + L"\" again now?"},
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
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(testing::Message() << cut.store.substr(cut.store.rfind(L'\\') + 1) << " cut at " << cut.length);
        for (size_t i = 0; i < stores.size(); ++i)
            ASSERT_TRUE(WriteFileBytes(stores[i], wholes[i]));
        std::vector<uint8_t> bytes = fixtures::ReadFileBytes(cut.store);
        bytes.resize(cut.length);
        ASSERT_TRUE(WriteFileBytes(cut.store, bytes));
        DeleteFileW((cut.store + L".damaged").c_str());
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
        ASSERT_NE(box, nullptr) << "no word of the loss";
        const std::wstring message = BoxMessage(box);
        for (const std::wstring& told : cut.told)
            EXPECT_NE(message.find(told), std::wstring::npos) << told.c_str() << "\n" << message.c_str();
        if (cut.length > 0 || cut.store == list) {
            EXPECT_EQ(fixtures::ReadFileBytes(cut.store + L".damaged"), bytes) << "the file as it was";
        }
        PostMessageW(box, WM_COMMAND, cut.answer, 0);
        for (DWORD waited = 0; ListedRows(main) != cut.rows && waited < kProgramMs; waited += 100)
            Sleep(100);
        EXPECT_EQ(ListedRows(main), cut.rows);
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }
    DeleteProgramProfile();
}

}  // namespace
