#include "engine/core/server/BrennockMain.h"

#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/categories/CategoryManager.h"
#include "engine/catalog/display/CatDisplayItemMgr.h"
#include "engine/catalog/files/FileMapper.h"
#include "engine/catalog/files/PathNames.h"
#include "engine/catalog/import/UnreadableFile.h"
#include "engine/catalog/watch/CatUpdater.h"
#include "engine/core/mix/FileNamePlaylist.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/mix/MixManager.h"
#include "engine/core/server/BrennockApp.h"
#include "engine/core/server/EngineFolders.h"
#include "engine/core/server/ThreadCom.h"
#include "engine/core/server/ThreadStart.h"
#include "engine/core/server/UiUpdateMsg.h"
#include "engine/playback/effects/EfxPresetManager.h"
#include "engine/playback/output/Player.h"
#include "engine/playback/preview/CatPreviewer.h"
#include "interfaces/EngineIids.h"
#include "interfaces/IUiUpdateQueue.h"
#include "interfaces/IVideoMontage.h"

#include <new>
#include <string>

namespace {

constexpr DWORD kServicePeriodMs = 50;
// The mix as it was last edited, in the engine data folder.
constexpr const wchar_t* kLastMixFileName = L"defaultplaylist.cfp";
constexpr DWORD kShutdownPollMs = 100;
// Shutdown waits this long for the engine's worker threads to end, then goes on: a worker that
// cannot end must not hang the main program's exit.
constexpr DWORD kShutdownWorkerWaitMs = 5000;

// The folder of the engine library, where presets that come with the program lie; empty when the
// engine runs inside another program (a test) without its application object.
CString AppModuleFolder()
{
    const auto* app = dynamic_cast<const CBrennockApp*>(AfxGetApp());
    return app ? app->GetAppModuleFolder() : CString();
}

}  // namespace

CBrennockMain* CBrennockMain::Create()
{
    try {
        return new CBrennockMain;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CBrennockMain::CBrennockMain() : CUnknown(nullptr), m_engineQueue(GetOuter())
{
    ModuleCounts::AddActivity();
}

CBrennockMain::~CBrennockMain()
{
    ModuleCounts::RemoveActivity();
}

INondelegatingUnknown* CBrennockMain::RoutedMember(REFIID iid)
{
    using namespace EngineIid;
    if (IsEqualIID(iid, MixManager) || IsEqualIID(iid, MixManagerInternal) || IsEqualIID(iid, MixManagerOperations) ||
        IsEqualIID(iid, PlayManager) || IsEqualIID(iid, PlayManagerInternal) || IsEqualIID(iid, MasterBeatMap) ||
        IsEqualIID(iid, EfxManager))
        return m_mixManager.get();
    if (IsEqualIID(iid, Player) || IsEqualIID(iid, PlayerInternal))
        return m_player.get();
    if (IsEqualIID(iid, Catalog) || IsEqualIID(iid, CatalogInternal))
        return m_catalog.get();
    if (IsEqualIID(iid, FileMapper) || IsEqualIID(iid, FileMapperInternal))
        return m_fileMapper.get();
    if (IsEqualIID(iid, CategoryManager) || IsEqualIID(iid, CategoryManagerInternal))
        return m_categoryManager.get();
    if (IsEqualIID(iid, CatDisplayItemMgr) || IsEqualIID(iid, CatDisplayItemMgrInternal))
        return m_mainDisplayItemMgr.get();
    if (IsEqualIID(iid, IID_IUiUpdateQueue))
        return m_queueGroup.get();
    if (IsEqualIID(iid, CatPreviewer))
        return Previewer(true);
    if (IsEqualIID(iid, EfxPresetMgr))
        return m_efxPresetManager.get();
    return nullptr;
}

HRESULT CBrennockMain::NonDelegatingQueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IBrennock))
        return GetInterface(static_cast<IBrennock*>(this), object);
    if (IsEqualIID(iid, IID_IStoreDamage))
        return GetInterface(static_cast<IStoreDamage*>(this), object);
    if (IsEqualIID(iid, IID_ILoadReport))
        return GetInterface(static_cast<ILoadReport*>(this), object);
    if (INondelegatingUnknown* member = RoutedMember(iid))
        return member->NonDelegatingQueryInterface(iid, object);
    // Everything else belongs to the video montage library, when one is attached. The out-pointer
    // is cleared first: a refusal from outside must not hand the caller a stale pointer.
    *object = nullptr;
    if (m_attached)
        return m_attached->QueryService(iid, object);
    return E_NOINTERFACE;
}

CCatPreviewer* CBrennockMain::Previewer(bool create)
{
    CSingleThreadLock lock(&m_previewerLock);
    if (!m_previewer && create)
        m_previewer.reset(new (std::nothrow) CCatPreviewer(GetOuter()));
    return m_previewer.get();
}

void CBrennockMain::StopDisplayListWork()
{
    if (m_mainDisplayItemMgr)
        m_mainDisplayItemMgr->StopKeyPreparation();
    for (const InnerPtr<CCatDisplayItemMgr>& manager : m_displayItemMgrs)
        if (manager)
            manager->StopKeyPreparation();
}

void CBrennockMain::FinalRelease()
{
    StopDisplayListWork();
    CUnknown::FinalRelease();
    m_efxPresetManager.reset();
    m_previewer.reset();
    m_mixManager.reset();
    m_player.reset();
    m_catalog.reset();
    m_fileMapper.reset();
    m_categoryManager.reset();
    m_mainDisplayItemMgr.reset();
    m_queueGroup.reset();
    m_attached.reset();
    m_displayItemMgrs.clear();
}

HRESULT CBrennockMain::Initialize(HWND mainWindow, IUnknown* attached, DWORD value1, DWORD value2)
{
    if (m_initialized)
        return S_FALSE;
    m_initValue1 = value1;
    m_initValue2 = value2;
    CreateEngineDataFolder();

    // Every service object is aggregated with this object as its outer; one that cannot be
    // allocated stays NULL and the sequence goes on.
    m_queueGroup.reset(new (std::nothrow) CUiUpdateQueueGroup(GetOuter()));
    m_mainDisplayItemMgr.reset(new (std::nothrow) CCatDisplayItemMgr(GetOuter()));
    JoinQueueGroup(m_mainDisplayItemMgr.get());
    if (attached)
        attached->QueryInterface(IID_IAttachedObject, m_attached.put_void());
    m_catalog.reset(new (std::nothrow) CCatalog(GetOuter()));
    if (m_catalog && !m_catalog->Init(GetEngineDataFolder())) {
        // A catalog whose file cannot be opened (held by another program, no access) would run
        // empty and keep nothing the user adds: the start is reported as failed instead, and a
        // later Initialize runs it again.
        m_catalog.reset();
        m_attached.reset();
        return HRESULT_FROM_WIN32(ERROR_OPEN_FAILED);
    }
    m_categoryManager.reset(new (std::nothrow) CCategoryManager(GetOuter()));
    if (m_categoryManager)
        m_categoryManager->Load(GetEngineDataFolder());
    if (m_mainDisplayItemMgr)
        m_mainDisplayItemMgr->Refresh();
    m_player.reset(new (std::nothrow) CPlayer(GetOuter()));
    if (m_player)
        m_player->Setup(mainWindow);
    m_mixManager.reset(new (std::nothrow) CMixManager(GetOuter()));
    if (m_mixManager) {
        m_mixManager->SetCatalogSources(m_catalog.get(), m_catalog.get());
        CString lastMix = GetEngineDataFolder();
        lastMix += kLastMixFileName;
        m_mixManager->Initialize(lastMix);
    }
    auto* presets = new (std::nothrow) CEfxPresetManager(GetOuter());
    m_efxPresetManager.reset(presets);
    if (presets)
        presets->Scan(AppModuleFolder(), GetEngineDataFolder());
    if (m_mixManager)
        m_mixManager->RegisterEffectChains();
    if (presets)
        presets->LoadPreset(IEfxPresetMgr::kDefaultPresetIndex, FALSE);
    m_fileMapper.reset(new (std::nothrow) CFileMapper(GetOuter()));
    if (m_attached)
        m_attached->Attach(static_cast<IBrennock*>(this));

    // The thread's own reference is taken here, before it can run, so that a client's Release
    // racing the thread's start cannot destroy the object under it; the thread drops it last.
    InterlockedExchange(&m_serviceRun, 1);
    InterlockedExchange(&m_serviceAlive, 1);
    GetOuter()->AddRef();
    m_serviceThread.reset(CreateSuspendedThread(ServiceThreadProc, this));
    if (!m_serviceThread) {
        // An engine without its service thread is not initialised: the attached object is let go
        // and a later Initialize runs the whole start again.
        const DWORD error = GetLastError();
        InterlockedExchange(&m_serviceRun, 0);
        InterlockedExchange(&m_serviceAlive, 0);
        if (m_attached) {
            m_attached->Detach();
            m_attached.reset();
        }
        GetOuter()->Release();
        return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    SetThreadPriority(m_serviceThread.get(), THREAD_PRIORITY_NORMAL);
    ResumeThread(m_serviceThread.get());
    InterlockedExchange(&m_initialized, 1);
    return S_OK;
}

DWORD WINAPI CBrennockMain::ServiceThreadProc(void* parameter)
{
    static_cast<CBrennockMain*>(parameter)->RunServiceThread();
    return 0;
}

void CBrennockMain::RunServiceThread()
{
    {
        // The tick binds streams to their devices again (after an export or a CD write) and makes
        // effect-clip hosts: both are COM objects.
        const CThreadCom com;
        while (m_serviceRun) {
            Sleep(kServicePeriodMs);
            if (m_mixManager)
                m_mixManager->Tick();
            if (m_catalog)
                m_catalog->ProcessProfileQueue();
            RelayEngineQueue();
            if (CCatPreviewer* previewer = Previewer(false))
                previewer->Tick();
        }
    }
    // The reference taken in Initialize goes before the alive flag is cleared: Shutdown's caller
    // still holds its own, so this Release never destroys the object, and once the flag is clear
    // nothing here touches the object again.
    GetOuter()->Release();
    InterlockedExchange(&m_serviceAlive, 0);
}

void CBrennockMain::RelayEngineQueue()
{
    int code = 0;
    int value = 0;
    while (m_engineQueue.PopUpdate(&code, &value) == S_OK) {
        if (code != UiUpdateCode::AnalysisFinished)
            continue;
        ComPtr<IUiUpdateQueue> group;
        if (SUCCEEDED(GetOuter()->QueryInterface(IID_IUiUpdateQueue, group.put_void())) && group) {
            group->PostUpdate(UiUpdateCode::ItemChanged, value, FALSE);
            group->PostUpdate(UiUpdateCode::TakeOverAnalysis, value, FALSE);
        }
    }
}

HRESULT CBrennockMain::Shutdown()
{
    InterlockedExchange(&m_serviceRun, 0);
    while (m_serviceAlive)
        Sleep(kShutdownPollMs);
    // Past the flag the thread only returns; waiting for its end lets the library unload safely.
    if (m_serviceThread) {
        WaitForSingleObject(m_serviceThread.get(), INFINITE);
        m_serviceThread.reset();
    }
    if (CCatPreviewer* previewer = Previewer(false))
        previewer->Clear();
    if (m_attached)
        m_attached->Detach();
    if (m_mixManager)
        m_mixManager->ShutDown();
    StopDisplayListWork();
    if (m_catalog)
        m_catalog->StopWorkers();
    for (DWORD waited = 0; ModuleCounts::Activity() > 1 && waited < kShutdownWorkerWaitMs; waited += kShutdownPollMs)
        Sleep(kShutdownPollMs);
    return S_OK;
}

namespace {

// Enough of a file's start to tell a music file or a binary file from a list of names.
constexpr size_t kListSniffBytes = 4096;

bool IsMusicExtension(CCatalog* catalog, const CString& extension)
{
    // The three kinds the engine reads itself count even when their reader's library is missing:
    // such a file is a music file that cannot be read, and is named so.
    return extension == L"mp3" || extension == L"wav" || extension == L"wma" ||
           (catalog && !extension.IsEmpty() && catalog->IsSupportedExtension(extension));
}

}  // namespace

HRESULT CBrennockMain::LoadPlaylist(BSTR path, BOOL append)
{
    if (!m_mixManager || !path || !*path)
        return E_FAIL;
    m_lastLoadKind = ILoadReport::kNothingRead;
    m_lastLeftOut.clear();
    ComPtr<IVideoMontage> montage;
    ComPtr<IVideoClipList> video;
    if (SUCCEEDED(GetOuter()->QueryInterface(IID_IVideoMontage, montage.put_void())) && montage)
        montage->GetVideoState(video.put());
    CTrackInfoContainer tracks;
    CMixGlobals globals;
    if (IsMixDocumentPath(path)) {
        CFVR_RECORD record{};
        DWORD version = 0;
        if (!ReadMixFile(&record, path, tracks, globals, video.get(), &version)) {
            // A failure, never a success code: the caller must not take an unread file for an
            // empty mix. The mix stays as it was.
            const DWORD attributes = GetFileAttributesW(path);
            if (attributes == INVALID_FILE_ATTRIBUTES)
                return HRESULT_FROM_WIN32(GetLastError());
            // Music under a mix document's name is no damaged mix: it is named for what it is.
            const std::vector<unsigned char> start = ReadFileStart(path, kListSniffBytes);
            if (const wchar_t* held = MusicBytesName(SniffMusicBytes(start.data(), start.size()))) {
                CString reason;
                reason.Format(L"not a mix document (it holds %s audio)", held);
                m_lastLeftOut.push_back({CString(path), reason});
                return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
            }
            return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
        }
        m_lastLoadKind = ILoadReport::kMixDocument;
        if (tracks.GetCount() == 0)
            return S_FALSE;
        tracks.SetPath(path);
        m_mixManager->ConvertLoadedTracks(tracks, version);
    } else {
        const DWORD attributes = GetFileAttributesW(path);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return HRESULT_FROM_WIN32(GetLastError());
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
        // A music file given as a document ("Open with", a drop on the program) is a list of
        // that one file, with no name of its own: the list would otherwise be its bytes.
        const std::vector<unsigned char> start = ReadFileStart(path, kListSniffBytes);
        const bool music = IsMusicExtension(m_catalog.get(), GetExtension(path)) ||
                           (!HasUtf16Mark(start.data(), start.size()) &&
                            SniffMusicBytes(start.data(), start.size()) != MusicBytes::kNone);
        std::vector<CString> files;
        if (music) {
            m_lastLoadKind = ILoadReport::kMusicFile;
            files.emplace_back(path);
        } else if (!CanBeFileNameList(start.data(), start.size())) {
            return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
        } else {
            const HRESULT read = ReadFileNamePlaylist(path, files, &m_lastLeftOut);
            if (FAILED(read))
                return read;
            m_lastLoadKind = ILoadReport::kPlaylist;
        }
        if (!m_mixManager->MakeFileTracks(files, tracks, &m_lastLeftOut))
            return E_FAIL;
        if (tracks.GetCount() == 0)
            return S_FALSE;
        if (!music)
            tracks.SetPath(path);
    }
    tracks.ClearTrackIds();
    // Tracks whose files cannot be found are left out, never silently: they join the load's
    // report, and the mix manager posts how many (the document itself stays as it was until the
    // user saves). When none is left the mix stays as it was: S_FALSE, as for a document without
    // a track. Appended tracks go after the last track, hidden performed tracks or not.
    if (append)
        return m_mixManager->InsertTracksAt(tracks, m_mixManager->Tracks().GetCount(), &m_lastLeftOut) > 0 ? S_OK
                                                                                                           : S_FALSE;
    return m_mixManager->ReplaceMix(&tracks, &globals, video.get(), FALSE, &m_lastLeftOut);
}

HRESULT CBrennockMain::GetLastLoad(int* kind, int* leftOutCount)
{
    if (!kind || !leftOutCount)
        return E_POINTER;
    *kind = m_lastLoadKind;
    *leftOutCount = static_cast<int>(m_lastLeftOut.size());
    return S_OK;
}

namespace {

HRESULT GiveLeftOut(const std::vector<LeftOutFile>& list, int index, BSTR* path, BSTR* reason)
{
    if (!path || !reason)
        return E_POINTER;
    *path = nullptr;
    *reason = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return E_INVALIDARG;
    const LeftOutFile& entry = list[static_cast<size_t>(index)];
    *path = entry.path.AllocSysString();
    *reason = entry.reason.AllocSysString();
    return S_OK;
}

}  // namespace

HRESULT CBrennockMain::GetLeftOut(int index, BSTR* path, BSTR* reason)
{
    return GiveLeftOut(m_lastLeftOut, index, path, reason);
}

HRESULT CBrennockMain::GetImportLeftOutCount(int* count)
{
    if (!count)
        return E_POINTER;
    *count = m_catalog ? static_cast<int>(m_catalog->GetImportLeftOut().size()) : 0;
    return S_OK;
}

HRESULT CBrennockMain::GetImportLeftOut(int index, BSTR* path, BSTR* reason)
{
    return GiveLeftOut(m_catalog ? m_catalog->GetImportLeftOut() : std::vector<LeftOutFile>(), index, path, reason);
}

HRESULT CBrennockMain::TakeWatchLeftOut(int* count)
{
    if (!count)
        return E_POINTER;
    CCatUpdater* updater = m_catalog ? m_catalog->GetUpdater() : nullptr;
    m_watchLeftOut = updater ? updater->TakeLeftOut() : std::vector<LeftOutFile>();
    *count = static_cast<int>(m_watchLeftOut.size());
    return S_OK;
}

HRESULT CBrennockMain::GetWatchLeftOut(int index, BSTR* path, BSTR* reason)
{
    return GiveLeftOut(m_watchLeftOut, index, path, reason);
}

HRESULT CBrennockMain::SavePlaylist(BSTR path)
{
    if (!m_mixManager)
        return E_FAIL;
    // Only a path that is read back as a mix document is written: saving over a list of file
    // names would destroy it and leave a file that never opens again.
    if (!path || !IsMixDocumentPath(path))
        return E_INVALIDARG;
    // The system's reason travels with the failure, so that the user hears why.
    DWORD error = 0;
    if (m_mixManager->SaveMix(path, &error))
        return S_OK;
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

HRESULT CBrennockMain::GetStoreDamage(int store, int* read, int* held, BSTR* copyPath)
{
    if (!read || !held || !copyPath)
        return E_POINTER;
    *read = 0;
    *held = 0;
    *copyPath = nullptr;
    CString copy;
    int unread = 0;
    int loaded = 0;
    bool exact = true;
    if (store == kCatalog) {
        if (m_catalog) {
            unread = m_catalog->GetStore().GetUnreadCount();
            exact = m_catalog->GetStore().IsUnreadCountExact();
            copy = m_catalog->GetStore().GetDamagedCopyPath();
            loaded = m_catalog->GetLoadedCount();
        }
    } else if (store == kCategories) {
        if (m_categoryManager) {
            unread = m_categoryManager->GetUnreadCount(&copy, &exact);
            loaded = m_categoryManager->GetLoadedCount();
        }
    } else {
        return E_INVALIDARG;
    }
    if (unread == 0)
        return S_FALSE;
    *read = loaded;
    *held = exact ? loaded + unread : -1;
    if (!copy.IsEmpty())
        *copyPath = SysAllocString(copy);
    return S_OK;
}

HRESULT CBrennockMain::GetLostCatalog(int* analysed)
{
    if (!analysed)
        return E_POINTER;
    *analysed = m_catalog ? m_catalog->GetLostItemsAnalysed() : 0;
    return *analysed > 0 ? S_OK : S_FALSE;
}

HRESULT CBrennockMain::GetAnalysisRedone(int* songs, BOOL* storeDamaged, int* plotFiles, BOOL* songsNamed)
{
    if (!songs || !storeDamaged || !plotFiles || !songsNamed)
        return E_POINTER;
    *songs = m_catalog ? m_catalog->GetAnalysisRedone() : 0;
    *storeDamaged = *songs > 0 && m_catalog->IsAnalysisStoreDamaged();
    *plotFiles = *songs > 0 ? m_catalog->GetPlotFilesDamaged() : 0;
    *songsNamed = *songs == 0 || m_catalog->IsAnalysisLossNamed();
    return *songs > 0 ? S_OK : S_FALSE;
}

HRESULT CBrennockMain::GetRestoredCategories(int* count, BSTR* names)
{
    if (!count || !names)
        return E_POINTER;
    *count = 0;
    *names = nullptr;
    if (!m_categoryManager)
        return S_FALSE;
    const std::vector<CString> restored = m_categoryManager->GetRestoredNames();
    if (restored.empty())
        return S_FALSE;
    std::wstring joined;
    for (const CString& name : restored) {
        joined.append(name.GetString(), static_cast<size_t>(name.GetLength()));
        joined.push_back(L'\0');
    }
    *names = SysAllocStringLen(joined.data(), static_cast<UINT>(joined.size()));
    if (!*names)
        return E_OUTOFMEMORY;
    *count = static_cast<int>(restored.size());
    return S_OK;
}

HRESULT CBrennockMain::NewMix()
{
    // The empty mix is not modified (nothing in it to save), but the snapshot the replace writes
    // still lets Undo bring back the mix it replaced.
    if (m_mixManager)
        m_mixManager->ReplaceMix(nullptr, nullptr, nullptr, FALSE);
    ComPtr<IEfxPresetMgr> presets;
    if (SUCCEEDED(GetOuter()->QueryInterface(IID_IEfxPresetMgr, presets.put_void())) && presets)
        presets->LoadPreset(IEfxPresetMgr::kDefaultPresetIndex, FALSE);
    return S_OK;
}

HRESULT CBrennockMain::PostUiUpdate(int code, int value)
{
    return m_engineQueue.PostUpdate(code, value, FALSE);
}

HRESULT CBrennockMain::SetFileMapperCallback(IUnknown* locator)
{
    return m_fileMapper ? m_fileMapper->SetResolver(locator) : E_FAIL;
}

HRESULT CBrennockMain::ClearFileMapperCallback()
{
    return m_fileMapper ? m_fileMapper->ClearResolver() : E_FAIL;
}

void CBrennockMain::JoinQueueGroup(CCatDisplayItemMgr* manager)
{
    CUiUpdateQueue* queue = nullptr;
    if (manager && m_queueGroup && manager->GetUpdateQueue(&queue) == S_OK)
        m_queueGroup->AddQueue(queue);
}

HRESULT CBrennockMain::CreateCatDisplayItemMgr(ICatDisplayItemMgr** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto* manager = new (std::nothrow) CCatDisplayItemMgr(GetOuter());
    if (!manager)
        return E_FAIL;
    InnerPtr<CCatDisplayItemMgr> owned;
    owned.reset(manager);
    try {
        m_displayItemMgrs.emplace_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    manager->AddRef();
    JoinQueueGroup(manager);
    if (m_mainDisplayItemMgr)
        m_mainDisplayItemMgr->AppendManager(manager);
    manager->Refresh();
    *out = manager;
    return S_OK;
}

HRESULT CBrennockMain::GetInitValues(DWORD* value1, DWORD* value2)
{
    if (!value1 || !value2)
        return E_POINTER;
    *value1 = m_initValue1;
    *value2 = m_initValue2;
    return S_OK;
}
