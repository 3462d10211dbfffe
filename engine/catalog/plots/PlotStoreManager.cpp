/*
 * Keeps one reference-counted plot store for each catalog item in use, and fills the stores from
 * their plot files on a single low-priority loader thread. Get creates a store, or adds a use to
 * an existing one, and queues its load. Release drops a use and, at zero, the store and any queued
 * load of it. The loader takes items from the front of m_loadQueue, reads each item's plot file
 * through the file manager, hands the bytes to the store and posts a loaded update; on failure it
 * tells the catalog once. m_lock guards the entries, the queue, the use counter and the loader's
 * handle and flags.
 */
#include "engine/catalog/plots/PlotStoreManager.h"

#include <algorithm>
#include <new>

#include "engine/catalog/plots/PlotFileManager.h"
#include "engine/catalog/plots/PlotItemCatalog.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IUiUpdateQueue.h"

CPlotStoreManager::CPlotStoreManager(IUnknown* outer, CPlotFileManager* files, IPlotItemCatalog* catalog)
    : CUnknown(outer), m_files(files), m_catalog(catalog)
{}

// Stop runs first, so no loader still holds or takes a store; each store then loses the reference
// the manager took in Get. After FinalRelease the list is empty and this loop does nothing.
CPlotStoreManager::~CPlotStoreManager()
{
    Stop();
    for (Entry& entry : m_stores)
        entry.store->Release();
}

void CPlotStoreManager::FinalRelease()
{
    // The stores are moved out under the lock and released after it, so no store's Release runs
    // while m_lock is held.
    Stop();
    std::vector<Entry> stores;
    {
        CSingleThreadLock lock(&m_lock);
        stores.swap(m_stores);
        m_loadQueue.clear();
    }
    for (Entry& entry : stores)
        entry.store->Release();
    CUnknown::FinalRelease();
}

CPlotStoreManager::Entry* CPlotStoreManager::FindEntry(DWORD itemId)
{
    for (Entry& entry : m_stores) {
        if (entry.store->GetItemId() == itemId)
            return &entry;
    }
    return nullptr;
}

CPlotStore* CPlotStoreManager::Get(DWORD itemId)
{
    {
        CSingleThreadLock lock(&m_lock);
        // uses counts the Get calls not yet matched by Release; each Get also adds a reference for
        // the caller.
        if (Entry* entry = FindEntry(itemId)) {
            ++entry->uses;
            entry->store->AddRef();
            return entry->store;
        }
    }
    // Asked before taking the lock: the catalog may hold its own lock while it calls in here.
    DWORD rate = 0;
    LONGLONG length = 0;
    if (m_catalog == nullptr || !m_catalog->GetPlotItemInfo(itemId, nullptr, &rate, &length)) {
        rate = 0;
        length = 0;
    }
    CSingleThreadLock lock(&m_lock);
    // Checked again because another thread may have created the item's store while the catalog was
    // asked, and FindEntry would only ever return the first of two.
    if (Entry* entry = FindEntry(itemId)) {
        ++entry->uses;
        entry->store->AddRef();
        return entry->store;
    }
    // A store whose rate and length could not be had is made with 0 for both; an allocation
    // failure gives NULL and queues nothing.
    CPlotStore* store = new (std::nothrow) CPlotStore(itemId, rate, length);
    if (store == nullptr)
        return nullptr;
    store->AddRef();
    // A new store gets the newest stamp, so it is not the first to be unloaded.
    store->SetUseStamp(++m_useCounter);
    m_stores.push_back({store, 1});
    QueueLoad(itemId);
    StartLoader();
    return store;
}

BOOL CPlotStoreManager::Release(DWORD itemId)
{
    CPlotStore* released = nullptr;
    {
        CSingleThreadLock lock(&m_lock);
        Entry* entry = FindEntry(itemId);
        if (entry == nullptr)
            return FALSE;
        // At the last use the entry and any pending load of it go; a loader already loading it
        // holds its own reference and may still finish.
        if (--entry->uses <= 0) {
            released = entry->store;
            m_stores.erase(m_stores.begin() + (entry - m_stores.data()));
            std::erase(m_loadQueue, itemId);
        }
    }
    // Released outside the lock, like every store release here.
    if (released)
        released->Release();
    return TRUE;
}

BOOL CPlotStoreManager::Touch(DWORD itemId)
{
    CSingleThreadLock lock(&m_lock);
    Entry* entry = FindEntry(itemId);
    if (entry == nullptr)
        return FALSE;
    // A loaded store only gets a newer stamp. A queued store is left alone, and so is one being
    // loaded, because the loader keeps its item queued until done. Otherwise room is made among
    // the loaded stores first. A store whose last load failed is not queued again until Reload.
    if (entry->store->IsLoaded()) {
        entry->store->SetUseStamp(++m_useCounter);
        return TRUE;
    }
    if (std::find(m_loadQueue.begin(), m_loadQueue.end(), itemId) != m_loadQueue.end())
        return TRUE;
    UnloadLeastRecentlyUsed();
    if (!entry->store->LoadFailed()) {
        QueueLoad(itemId);
        StartLoader();
    }
    return TRUE;
}

BOOL CPlotStoreManager::Reload(DWORD itemId)
{
    CSingleThreadLock lock(&m_lock);
    Entry* entry = FindEntry(itemId);
    if (entry == nullptr)
        return FALSE;
    // Clearing the failure lets a new failure tell the catalog again and lets Touch queue the
    // store.
    entry->store->SetLoadFailed(false);
    QueueLoad(itemId);
    StartLoader();
    return TRUE;
}

int CPlotStoreManager::GetLoadedCount()
{
    CSingleThreadLock lock(&m_lock);
    int loaded = 0;
    for (Entry& entry : m_stores)
        loaded += entry.store->IsLoaded() ? 1 : 0;
    return loaded;
}

// Called under m_lock. With kMaxLoadedStores + 2 stores loaded, the two with the smallest stamps
// are unloaded; with kMaxLoadedStores or fewer, none are.
void CPlotStoreManager::UnloadLeastRecentlyUsed()
{
    std::vector<CPlotStore*> loaded;
    for (Entry& entry : m_stores) {
        if (entry.store->IsLoaded())
            loaded.push_back(entry.store);
    }
    if (loaded.size() <= kMaxLoadedStores)
        return;
    // Smallest stamps first; the earlier store first among equal stamps.
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](CPlotStore* a, CPlotStore* b) { return a->GetUseStamp() < b->GetUseStamp(); });
    for (size_t i = 0; i < loaded.size() - kMaxLoadedStores; ++i)
        loaded[i]->Unload();
}

void CPlotStoreManager::QueueLoad(DWORD itemId)
{
    // Each item is queued at most once; a repeated request keeps its place.
    if (std::find(m_loadQueue.begin(), m_loadQueue.end(), itemId) == m_loadQueue.end())
        m_loadQueue.push_back(itemId);
}

void CPlotStoreManager::StartLoader()
{
    if (!m_run || m_loaderRunning || m_loadQueue.empty())
        return;
    // A loader that found its queue empty has cleared the flag under this lock and touches the
    // manager no more; let it finish before its handle is replaced, so that Stop can always wait
    // for the one thread that may still run.
    if (m_loaderThread)
        WaitForSingleObject(m_loaderThread.get(), INFINITE);
    m_loaderThread.reset();
    // Created suspended so that the handle and m_loaderRunning are set before it runs; every
    // caller holds m_lock, which the new thread needs before it reads the queue.
    HANDLE thread = CreateThread(nullptr, 0, LoaderThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (thread == nullptr)
        return;
    m_loaderThread.reset(thread);
    m_loaderRunning = true;
    SetThreadPriority(thread, THREAD_PRIORITY_LOWEST);
    ResumeThread(thread);
}

void CPlotStoreManager::Stop()
{
    HANDLE thread = nullptr;
    {
        CSingleThreadLock lock(&m_lock);
        // m_run stays false afterwards, so StartLoader starts no further loader. The wait is made
        // without the lock, because the loader needs the lock to see m_run and end.
        m_run = false;
        thread = m_loaderThread.get();
    }
    if (thread)
        WaitForSingleObject(thread, INFINITE);
    CSingleThreadLock lock(&m_lock);
    m_loaderThread.reset();
}

DWORD WINAPI CPlotStoreManager::LoaderThreadProc(void* parameter)
{
    ModuleCounts::AddActivity();
    static_cast<CPlotStoreManager*>(parameter)->RunLoader();
    ModuleCounts::RemoveActivity();
    return 0;
}

void CPlotStoreManager::RunLoader()
{
    for (;;) {
        CPlotStore* store = nullptr;
        DWORD itemId = 0;
        {
            CSingleThreadLock lock(&m_lock);
            // Items whose store was released meanwhile are popped from the front. A found item
            // stays queued while it loads. The reference taken keeps the store alive if Release
            // removes its entry during the load.
            while (m_run && !m_loadQueue.empty() && store == nullptr) {
                itemId = m_loadQueue.front();
                if (Entry* entry = FindEntry(itemId)) {
                    store = entry->store;
                    store->AddRef();
                } else {
                    m_loadQueue.pop_front();
                }
            }
            // With nothing to load, or a stop asked, the flag is cleared under the lock and the
            // thread ends; a later request starts a new one.
            if (store == nullptr) {
                m_loaderRunning = false;
                return;
            }
        }
        LoadStore(store);
        {
            CSingleThreadLock lock(&m_lock);
            // The stamp is set after the load, so the store just loaded is the most recently used.
            // The item is searched for again because the queue may have changed during the load.
            store->SetUseStamp(++m_useCounter);
            const auto queued = std::find(m_loadQueue.begin(), m_loadQueue.end(), itemId);
            if (queued != m_loadQueue.end())
                m_loadQueue.erase(queued);
        }
        store->Release();
    }
}

void CPlotStoreManager::LoadStore(CPlotStore* store)
{
    const DWORD itemId = store->GetItemId();
    bool loaded = false;
    bool damaged = false;
    CMusicFileId id;
    // Without a catalog, a file manager or a known identity, the load counts as failed.
    if (m_catalog && m_files && m_catalog->GetPlotItemInfo(itemId, &id, nullptr, nullptr)) {
        std::unique_ptr<CPlotFile> file = m_files->OpenPlotFile(id, &damaged);
        if (file) {
            std::vector<BYTE> bytes;
            PLOT_TRAILER trailer{};
            if (file->GetPlotBytes(bytes, &trailer)) {
                store->Load(bytes, trailer.blockSize);
                loaded = true;
            }
            // The file is handed back whether or not its bytes were read, and its cache entry
            // moves to the front.
            m_files->Register(std::move(file), TRUE);
        }
    }
    if (loaded) {
        PostLoaded(itemId);
    } else if (!store->LoadFailed()) {
        store->SetLoadFailed(true);
        if (m_catalog && damaged)
            m_catalog->PlotFileDamaged(itemId);
        else if (m_catalog)
            m_catalog->RequeueProfile(itemId);
    }
}

void CPlotStoreManager::PostLoaded(DWORD itemId)
{
    // Each update is posted only when the outer object gives that interface.
    IUnknown* outer = GetOuter();
    ComPtr<IUiUpdateQueue> queue;
    if (SUCCEEDED(outer->QueryInterface(IID_IUiUpdateQueue, queue.put_void())) && queue)
        queue->PostUpdate(kPlotLoadedCode, static_cast<int>(itemId), FALSE);
    ComPtr<IBrennock> engine;
    if (SUCCEEDED(outer->QueryInterface(IID_IBrennock, engine.put_void())) && engine)
        engine->PostUiUpdate(kEnginePlotLoadedCode, static_cast<int>(itemId));
}
