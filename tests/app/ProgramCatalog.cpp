/*
 * Test helpers that start the engine inside the test process to read or rewrite its catalog
 * between runs of the program, and that move the engine's data folder out of the way. Each catalog
 * helper builds an InProcessEngine on its own stack. That object creates and initialises the
 * engine through its class factory, asks it for the internal catalog, and shuts it down when the
 * helper returns. Every catalog item found by path is released before then. SetAsideEngineData
 * moves the data folder into a temporary folder on construction; on destruction it moves the
 * folder made meanwhile there too, and then brings the original back.
 */
#include "ProgramCatalog.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "classlib/com/ComPtr.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/storage/MusicFileIdObjStore.h"
#include "engine/core/server/EngineFolders.h"
#include "engine/core/server/Factory.h"
#include "interfaces/EngineIids.h"
#include "interfaces/IBrennock.h"
#include "tests/engine/catalog/analysis/OutdatedProfile.h"

namespace {

// Scope guard for one in-process engine: the catalog pointer stays null when creation or the query
// fails, so every caller checks Catalog() before any use.
class InProcessEngine {
public:
    InProcessEngine() : m_engine(CreateEngineInProcess())
    {
        if (!m_engine)
            return;
        ComPtr<ICatalog> answer;
        // Queried by the internal id and cast down to the concrete catalog, whose path lookup,
        // profile store and deletion the helpers call directly.
        if (SUCCEEDED(m_engine->QueryInterface(EngineIid::CatalogInternal, answer.put_void())) && answer)
            m_catalog = static_cast<CCatalog*>(answer.get());
    }
    // Shutdown runs only when creation succeeded, and before the helper returns, so the next
    // helper or the program can hold the engine again.
    ~InProcessEngine()
    {
        if (m_engine)
            m_engine->Shutdown();
    }
    // Copying is removed because two copies would each shut down the same engine.
    InProcessEngine(const InProcessEngine&) = delete;
    InProcessEngine& operator=(const InProcessEngine&) = delete;

    CCatalog* Catalog() const { return m_catalog; }

private:
    ComPtr<IBrennock> m_engine;
    // Held through the engine, which answers for it while it lives.
    CCatalog* m_catalog = nullptr;
};

}  // namespace

ComPtr<IBrennock> CreateEngineInProcess(IUnknown* videoLibrary)
{
    ComPtr<IClassFactory> factory;
    ComPtr<IBrennock> engine;
    // The chain stops at the first failing step and returns an empty pointer, so factory and
    // engine are used only once the step before them succeeded.
    if (FAILED(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void())) ||
        FAILED(factory->CreateInstance(nullptr, IID_IBrennock, engine.put_void())) ||
        FAILED(engine->Initialize(nullptr, videoLibrary, kMixVersionCurrent, 0x40000)))
        return {};
    return engine;
}

void ForgetCatalogFiles(const std::vector<std::wstring>& paths)
{
    InProcessEngine engine;
    if (!engine.Catalog())
        return;
    // Ended by Release rather than delete; it gathers the id of every path found, for one
    // DeleteItems call.
    auto* ids = new CItemIdList();
    for (const std::wstring& path : paths) {
        CCatItem* item = nullptr;
        // Paths not in the catalog are skipped silently; a found item comes back referenced and is
        // released once its id is taken.
        if (engine.Catalog()->FindItemByPath(path.c_str(), &item)) {
            engine.Catalog()->DeleteDefaultMix(item->GetMusicFileId());
            // The analysis is kept by file identity, which generated files share from run to run:
            // without this a later run would take over an analysis an older build made.
            if (CMusicFileIdObjStore* profiles = engine.Catalog()->GetProfileStore())
                profiles->RemoveObject(item->GetMusicFileId());
            ids->Add(item->GetItemId());
            item->Release();
        }
    }
    // DeleteItems runs only with at least one id, and a failure is reported to the test without
    // stopping it.
    if (ids->GetCount() > 0) {
        EXPECT_EQ(engine.Catalog()->DeleteItems(ids, FALSE), S_OK);
    }
    ids->Release();
}

bool MakeKeysOutdated(const std::vector<OutdatedKey>& files)
{
    InProcessEngine engine;
    if (!engine.Catalog() || !engine.Catalog()->GetProfileStore())
        return false;
    // Any file that is missing, has no stored analysis or fails to save turns the result false,
    // but the remaining files are still rewritten.
    bool all = true;
    for (const OutdatedKey& file : files) {
        CCatItem* item = nullptr;
        if (!engine.Catalog()->FindItemByPath(file.path.c_str(), &item)) {
            all = false;
            continue;
        }
        analysis_fixtures::OutdatedProfile old;
        // The current analysis is loaded into the older profile's results, given the stated key
        // and stored back under the same identity, so only its form and key change.
        if (engine.Catalog()->LoadProfile(item->GetMusicFileId(), &old.results)) {
            old.results.SetKey(file.note, file.mode);
            engine.Catalog()->GetProfileStore()->StoreObject(&old, item->GetMusicFileId());
            // userMode 0 means the user set no key: for example note 5, mode 1 with userMode 0
            // gives the item key 5, 1.
            if (file.userMode != 0)
                item->SetKey(file.userNote, file.userMode);
            else
                item->SetKey(file.note, file.mode);
            // Save comes before && so that an earlier failure does not skip saving this item.
            all = item->Save(FALSE) && all;
        } else {
            all = false;
        }
        item->Release();
    }
    return all;
}

bool WaitForStoredAnalysis(const std::vector<std::wstring>& paths, DWORD ms)
{
    InProcessEngine engine;
    if (!engine.Catalog())
        return false;
    std::vector<CCatItem*> waiting;
    bool allItems = true;
    for (const std::wstring& path : paths) {
        CCatItem* item = nullptr;
        if (!engine.Catalog()->FindItemByPath(path.c_str(), &item)) {
            allItems = false;
            continue;
        }
        // A file whose two identity samples are silent has no identity, and its analysis is
        // never stored: there is nothing to wait for.
        if (item->GetMusicFileId().IsValid()) {
            // Asks for the analysis now; the item stays referenced in waiting until after the
            // wait.
            engine.Catalog()->RequestProfileNow(item->GetItemId());
            waiting.push_back(item);
        } else {
            item->Release();
        }
    }
    // The engine's service thread runs the analysis and stores what it finds. An analysis stored
    // by an older build (a prefix kept from before) is run again, as the program would at its start.
    const auto stored = [&] {
        for (CCatItem* item : waiting)
            if (!engine.Catalog()->HasProfile(item) || !engine.Catalog()->HasCurrentKey(item))
                return false;
        return true;
    };
    // Checked once at once, then after each 50 ms sleep until ms is reached: with ms 120 the
    // checks follow 0, 50, 100 and 150 ms of sleeping.
    bool settled = stored();
    for (DWORD waited = 0; !settled && waited < ms; waited += 50) {
        Sleep(50);
        settled = stored();
    }
    for (CCatItem* item : waiting)
        item->Release();
    // A path missing from the catalog makes the result false even when every found item settled.
    return allItems && settled;
}

SetAsideEngineData::SetAsideEngineData(const fixtures::TempDir& keep) : m_keep(keep)
{
    // A trailing backslash is dropped so that MoveFileW gets the folder itself as its source.
    m_folder = static_cast<const wchar_t*>(GetEngineDataFolder());
    if (!m_folder.empty() && m_folder.back() == L'\\')
        m_folder.pop_back();
    if (m_folder.empty())
        return;
    const bool present = GetFileAttributesW(m_folder.c_str()) != INVALID_FILE_ATTRIBUTES;
    // True only when a folder was there and moved into keep as kept; an absent folder needs no
    // move.
    m_setAside = present && MoveFileW(m_folder.c_str(), m_keep.File(L"kept").c_str());
    // Ready needs a clear place (never there, or moved away) and a newly created folder; a folder
    // that could not be moved leaves it false.
    m_ready = (!present || m_setAside) && CreateEngineDataFolder();
}

SetAsideEngineData::~SetAsideEngineData()
{
    if (m_folder.empty())
        return;
    // The folder made meanwhile goes into keep as made first, which clears the path for the
    // original to return to.
    if (m_ready)
        MoveFileW(m_folder.c_str(), m_keep.File(L"made").c_str());
    if (m_setAside && !MoveFileW(m_keep.File(L"kept").c_str(), m_folder.c_str()))
        std::fprintf(stderr, "the engine's data folder could not be put back from %ls\n", m_keep.File(L"kept").c_str());
}
