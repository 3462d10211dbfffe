// The locator and the progress dialog with the real engine in this process: a playlist naming
// files that moved is opened through the engine's file mapper, which asks the locator; a folder
// import runs under the progress dialog and is cancelled midway.
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "app/locator/MissingFileLocator.h"
#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "interfaces/EngineIids.h"
#include "interfaces/IBrennock.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IMixManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/support/DialogScript.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kUnable[] = L"Unable to Find File";

class Engine {
public:
    Engine()
    {
        ComPtr<IClassFactory> factory;
        if (FAILED(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void())) ||
            FAILED(factory->CreateInstance(nullptr, IID_IBrennock, engine.put_void())) ||
            FAILED(engine->Initialize(nullptr, nullptr, kMixVersionCurrent, 0x40000)))
            engine.reset();
    }
    ~Engine()
    {
        if (engine) {
            engine->ClearFileMapperCallback();
            engine->Shutdown();
        }
    }
    int TrackCount()
    {
        ComPtr<IMixManager> mix;
        int count = -1;
        if (SUCCEEDED(engine->QueryInterface(IID_IMixManager, mix.put_void())) && mix)
            mix->GetTrackCount(&count);
        return count;
    }
    int CatalogCount()
    {
        ComPtr<ICatDisplayItemMgr> items;
        int count = -1;
        if (SUCCEEDED(engine->QueryInterface(IID_ICatDisplayItemMgr, items.put_void())) && items)
            items->GetCount(&count);
        return count;
    }
    ComPtr<IBrennock> engine;
};

// Short WAVs of distinct tones (distinct files for the catalog).
std::vector<std::wstring> WriteWavs(const std::wstring& folder, int count, double seconds)
{
    std::vector<std::wstring> paths;
    const double base = 200.0 + (GetTickCount() % 1000) * 0.37;
    for (int i = 0; i < count; ++i) {
        std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100) * 2, 0);
        fixtures::AddTone(samples, base + i * 7.0, 44100, 2, 0.2);
        const std::wstring path = folder + L"\\tone" + std::to_wstring(i) + L".wav";
        if (fixtures::WriteWav16(path, samples, 44100, 2))
            paths.push_back(path);
    }
    return paths;
}

// Counts a window timer's ticks while dialogs run their loops: the program's 25 ms update timer.
int g_pumpTicks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_pumpTicks;
}

TEST(EngineDialogs, MovedFilesOfAPlaylistAreFoundThroughTheLocator)
{
    fixtures::TempDir folder(L"locator");
    const std::wstring oldFolder = folder.File(L"old");
    const std::wstring newFolder = folder.File(L"new");
    CreateDirectoryW(oldFolder.c_str(), nullptr);
    CreateDirectoryW(newFolder.c_str(), nullptr);
    std::vector<std::wstring> moved = WriteWavs(oldFolder, 3, 2.0);
    ASSERT_EQ(moved.size(), 3u);
    std::vector<mixtest::ListEntry> entries;
    for (const auto& path : moved)
        entries.push_back({L"Tone", path});
    const std::vector<BYTE> list = mixtest::ExtendedM3u(entries, CP_ACP);
    const std::wstring listPath = folder.File(L"moved.m3u");
    {
        std::ofstream out(listPath.c_str(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
    }
    // The files move after the list was written.
    std::vector<std::wstring> found;
    for (const auto& path : moved) {
        const std::wstring target = newFolder + path.substr(path.rfind(L'\\'));
        ASSERT_TRUE(MoveFileW(path.c_str(), target.c_str()));
        found.push_back(target);
    }
    {
        Engine engine;
        ASSERT_TRUE(engine.engine);
        auto* locator = new CMissingFileLocator(nullptr);
        ASSERT_EQ(engine.engine->SetFileMapperCallback(static_cast<IMissingFileLocator*>(locator)), S_OK);
        locator->Release();  // the engine holds it now

        g_pumpTicks = 0;
        const UINT_PTR pump = SetTimer(nullptr, 0, 25, &CountTick);
        int ticksAtFirstQuestion = 0;
        {
            DialogScript script({
                {kUnable,
                 [&](HWND d) {
                     EXPECT_EQ(ItemText(d, IDC_MISSING_FILE_NAME), moved[0]);
                     ticksAtFirstQuestion = g_pumpTicks;
                     Click(d, IDC_MISSING_BROWSE);
                     Click(d, IDOK);
                 },
                 // Long enough that a loaded machine, whose timers come late, still ticks often.
                 1000},
                {L"Find tone0.wav", [&](HWND d) { EXPECT_TRUE(ChooseFile(d, found[0])); }},
                {kUnable,
                 [&](HWND d) {
                     EXPECT_EQ(ItemText(d, IDC_MISSING_FILE_NAME), moved[1]);
                     Click(d, IDC_MISSING_KEEP_ANSWER);
                     Click(d, IDOK);  // skip this one and the rest of the batch
                 }},
            });
            UniqueBstr path(listPath.c_str());
            engine.engine->LoadPlaylist(path.get(), FALSE);
            EXPECT_TRUE(script.Done() && !script.TimedOut());
            EXPECT_EQ(std::count(script.Seen().begin(), script.Seen().end(), kUnable), 1)
                << "the skipped rest of the batch asks nothing";
        }
        EXPECT_GT(ticksAtFirstQuestion, 5) << "timers keep running while the question is up inside the engine call";
        EXPECT_EQ(engine.TrackCount(), 1) << "the located track is attached, the skipped ones dropped";

        // The next batch asks again.
        DialogScript again({{kUnable, [](HWND d) {
                                 Click(d, IDC_MISSING_KEEP_ANSWER);
                                 Click(d, IDOK);
                             }}});
        UniqueBstr path(listPath.c_str());
        engine.engine->LoadPlaylist(path.get(), TRUE);
        EXPECT_TRUE(again.Done() && !again.TimedOut()) << "a new batch asks again";
        KillTimer(nullptr, pump);
    }
    ForgetCatalogFiles(found);
}

TEST(EngineDialogs, ImportShowsRisingProgressAndCancelsMidway)
{
    fixtures::TempDir folder(L"import");
    // Enough files that the import lasts several of the dialog's ticks even on a fast machine, and
    // still when other work slows the dialog's thread more than the importer's.
    constexpr int kFiles = 600;
    const std::vector<std::wstring> files = WriteWavs(folder.Path(), kFiles, 0.5);
    ASSERT_EQ(files.size(), static_cast<size_t>(kFiles));
    int added = 0;
    std::vector<std::wstring> percents;
    {
        Engine engine;
        ASSERT_TRUE(engine.engine);
        const int before = engine.CatalogCount();
        ComPtr<ICatalog> catalog;
        ASSERT_EQ(engine.engine->QueryInterface(EngineIid::Catalog, catalog.put_void()), S_OK);
        ComPtr<IProgressStatus> status;
        UniqueBstr path(folder.Path().c_str());
        UniqueBstr category(L"");
        ASSERT_EQ(catalog->StartImportDirectory(path.get(), category.get(), status.put()), S_OK);
        // Every 50 ms the percentage shown is noted; once it has risen, Cancel: as early as a person
        // could, so that the importer cannot have finished by the time the click reaches it.
        struct Watch {
            std::vector<std::wstring>* percents;
            bool cancelled = false;
        };
        static Watch watch;
        watch = {&percents, false};
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
            for (HWND d : ThreadDialogs()) {
                if (Caption(d) != L"Importing Files into the Catalog")
                    continue;
                const std::wstring text = ItemText(d, IDC_PROGRESS_PERCENT);
                if (watch.percents->empty() || watch.percents->back() != text)
                    watch.percents->push_back(text);
                if (!watch.cancelled && watch.percents->size() >= 2) {
                    watch.cancelled = true;
                    Click(d, IDCANCEL);
                }
            }
        });
        RunProgressDialog(status.get(), IDS_IMPORT_TITLE, nullptr);
        KillTimer(nullptr, timer);
        EXPECT_TRUE(watch.cancelled) << "the import ran long enough to be cancelled midway";
        added = engine.CatalogCount() - before;
    }
    ASSERT_GE(percents.size(), 2u);
    double last = -1;
    for (const auto& text : percents) {
        const double value = _wtof(text.c_str());
        EXPECT_GE(value, last) << "percentages rise";
        last = value;
    }
    EXPECT_GT(added, 0);
    EXPECT_LT(added, kFiles) << "cancelled midway: fewer items";
    ForgetCatalogFiles(files);
}

}  // namespace
