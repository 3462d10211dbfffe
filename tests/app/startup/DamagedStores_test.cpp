// The real program started over a damaged catalog and a damaged category list: one message at
// start says how many items and categories were read, how many the files held where that can be
// known, and where each damaged file was kept; the copies hold the files as they were, and with
// nothing changed the files stay so and the next start says the same.
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/WavWriter.h"

#include "classlib/com/UniqueBstr.h"
#include "engine/catalog/catalog/Catalog.h"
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
        for (int i = 0; i < 3; ++i) {
            paths.push_back(music.File(L"song" + std::to_wstring(i) + L".wav"));
            // A hum under the kicks: a file whose identity samples are silent has no stored analysis.
            std::vector<int16_t> song = fixtures::ClickTrack(110 + 10 * i, 12, 44100, 2);
            fixtures::AddTone(song, 55 + 7 * i, 44100, 2, 0.05);
            ASSERT_TRUE(fixtures::WriteWav16(paths.back(), song, 44100, 2));
            ASSERT_TRUE(items->AddItemFromFile(paths.back().c_str(), nullptr, FALSE));
        }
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

}  // namespace
