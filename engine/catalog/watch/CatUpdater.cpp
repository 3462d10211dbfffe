/*
 * Keeps the catalog in step with a list of folders held in the profile. A worker thread at idle
 * priority rescans the folders, adds or re-reads the supported files it finds and marks items
 * whose files are gone. It then waits on an I/O completion port for change records from one
 * directory watch per folder. Other threads reach the worker through m_rescanRequested, the run
 * status's cancel request and empty wake-up packets posted to the port. m_lock guards the folder
 * list, the watches and the left-out files; the held in-use files and m_changesSeen are touched
 * only by the worker.
 */
#include "engine/catalog/watch/CatUpdater.h"

#include <algorithm>

#include "classlib/core/WinApp.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/catalog/EngineMembers.h"
#include "engine/catalog/categories/CategoryManager.h"
#include "engine/catalog/files/FolderWalk.h"
#include "engine/catalog/files/PathNames.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/catalog/watch/ChangeRecords.h"
#include "engine/core/server/ThreadStart.h"
#include "engine/core/time/SysTime.h"

namespace {

constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kEnabledValue[] = L"Automatically Update Catalog";
constexpr wchar_t kUpdateInfoValue[] = L"Automatically Update Catalog Info";
constexpr wchar_t kFolderValue[] = L"Auto Catalod Dir:%d";
// Change notifications on folders came with Windows 2000; before it the worker only rescans.
constexpr DWORD kFirstWatchingMajorVersion = 5;

CString FolderValueName(int index)
{
    CString name;
    name.Format(kFolderValue, index);
    return name;
}

bool SystemCanWatch()
{
    // The low byte of GetVersion's low word is the major version.
    return LOBYTE(LOWORD(GetVersion())) >= kFirstWatchingMajorVersion;
}

}  // namespace

CCatUpdater::CCatUpdater(IUnknown* outer)
    : CUnknown(outer), m_runStatus(ComPtr<CProgressStatus>::attach(new CProgressStatus()))
{
    if (CWinApp* app = AfxGetApp()) {
        m_enabled = app->GetProfileInt(kSettings, kEnabledValue, 0) != 0;
        m_updateInfo = app->GetProfileInt(kSettings, kUpdateInfoValue, 0) != 0;
        // Folders come from consecutive numbered values; the first empty value ends the list.
        for (int index = 0; index < kMaxFolders; ++index) {
            const CString folder = app->GetProfileString(kSettings, FolderValueName(index), L"");
            if (folder.IsEmpty())
                break;
            m_folders.push_back(folder);
        }
    }
    // One port with a concurrency of one serves every watch and every wake-up; without it the
    // worker makes single passes and does not watch.
    m_port.reset(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
    StartWatching();
}

CCatUpdater::~CCatUpdater()
{
    StopAndWait();
    CSingleThreadLock hold(&m_lock);
    CloseWatches();
}

HRESULT CCatUpdater::GetAutoUpdateFolders(IPathList* out)
{
    if (!out)
        return E_POINTER;
    std::vector<CString> folders;
    {
        CSingleThreadLock hold(&m_lock);
        folders = m_folders;
    }
    for (const CString& folder : folders) {
        BSTR text = folder.AllocSysString();
        out->Add(text);
        SysFreeString(text);
    }
    return S_OK;
}

HRESULT CCatUpdater::SetAutoUpdateFolders(IPathList* in)
{
    if (!in)
        return E_POINTER;
    {
        CSingleThreadLock hold(&m_lock);
        m_folders.clear();
        BSTR text = nullptr;
        // Reading stops at kMaxFolders or at the first GetAt that does not return S_OK; a NULL
        // text becomes an empty folder.
        for (int index = 0; index < kMaxFolders && in->GetAt(index, &text) == S_OK; ++index) {
            m_folders.emplace_back(text ? text : L"");
            SysFreeString(text);
            text = nullptr;
        }
        WriteFolders();
    }
    // A running worker looks at every folder again, and the watches are rebuilt for the new list.
    InterlockedExchange(&m_rescanRequested, 1);
    return StartWatching();
}

void CCatUpdater::WriteFolders()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Values past the list get NULL, which deletes the profile entry, so the constructor's read
    // stops where the list ends.
    for (int index = 0; index < kMaxFolders; ++index) {
        const bool listed = static_cast<size_t>(index) < m_folders.size();
        app->WriteProfileString(kSettings, FolderValueName(index),
                                listed ? static_cast<const wchar_t*>(m_folders[static_cast<size_t>(index)]) : nullptr);
    }
}

HRESULT CCatUpdater::GetAutoUpdate(BOOL* enabled, BOOL* updateInfo)
{
    if (!enabled)
        return E_POINTER;
    *enabled = m_enabled ? TRUE : FALSE;
    if (updateInfo)
        *updateInfo = m_updateInfo ? TRUE : FALSE;
    return S_OK;
}

HRESULT CCatUpdater::SetAutoUpdate(BOOL enabled, BOOL updateInfo)
{
    const bool wasOn = m_enabled != 0;
    m_enabled = enabled ? 1 : 0;
    InterlockedExchange(&m_updateInfo, updateInfo ? 1 : 0);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kSettings, kEnabledValue, m_enabled);
        app->WriteProfileInt(kSettings, kUpdateInfoValue, m_updateInfo);
    }
    // Only a change of state starts or stops the worker.
    if (enabled && !wasOn)
        Start();
    else if (!enabled && wasOn)
        Stop();
    return S_OK;
}

HRESULT CCatUpdater::Start()
{
    if (m_worker) {
        // A worker that runs and was not asked to stop only needs to look at the folders again.
        if (!Cancelled() && WaitForSingleObject(m_worker.get(), 0) == WAIT_TIMEOUT) {
            InterlockedExchange(&m_rescanRequested, 1);
            Wake();
            return S_OK;
        }
        // Otherwise the old thread, asked to stop or already finished, is waited for, so only one
        // worker runs.
        WaitForSingleObject(m_worker.get(), INFINITE);
        m_worker.reset();
    }
    InterlockedExchange(&m_rescanRequested, 1);
    m_runStatus->Reset();
    // WorkerProc gives this activity count back when the thread ends; here it is given back at
    // once if the thread cannot be made.
    ModuleCounts::AddActivity();
    m_worker.reset(CreateSuspendedThread(WorkerProc, this));
    if (!m_worker) {
        ModuleCounts::RemoveActivity();
        return E_FAIL;
    }
    SetThreadPriority(m_worker.get(), THREAD_PRIORITY_IDLE);
    ResumeThread(m_worker.get());
    return S_OK;
}

HRESULT CCatUpdater::Stop()
{
    // The wake-up ends a wait on the port, so the worker checks the cancel request at once.
    m_runStatus->RequestCancel();
    Wake();
    return S_OK;
}

void CCatUpdater::StopAndWait()
{
    if (!m_worker)
        return;
    Stop();
    WaitForSingleObject(m_worker.get(), INFINITE);
    m_worker.reset();
}

void CCatUpdater::Wake()
{
    // The packet has key 0 and no OVERLAPPED, which WaitForChanges takes as a wake-up.
    if (m_port)
        PostQueuedCompletionStatus(m_port.get(), 0, 0, nullptr);
}

HRESULT CCatUpdater::StartWatching()
{
    Wake();
    CSingleThreadLock hold(&m_lock);
    CloseWatches();
    if (!m_port)
        return S_OK;
    for (const CString& folder : m_folders) {
        // Each watch ever made gets the next value of m_lastKey, so a late packet from a closed
        // watch matches no listed watch. A folder that cannot be watched or associated is skipped.
        auto watch = std::make_unique<CCatUpdaterDirWatch>(folder, ++m_lastKey);
        if (!watch->IsUsable() || !watch->Associate(m_port.get()))
            continue;
        watch->Arm();
        m_watches.push_back(std::move(watch));
    }
    return S_OK;
}

HRESULT CCatUpdater::StopWatching()
{
    Wake();
    CSingleThreadLock hold(&m_lock);
    CloseWatches();
    return S_OK;
}

void CCatUpdater::CloseWatches()
{
    m_watches.clear();
}

ULONG_PTR CCatUpdater::GetWatchKey(size_t index)
{
    CSingleThreadLock hold(&m_lock);
    return index < m_watches.size() ? m_watches[index]->GetKey() : 0;
}

DWORD WINAPI CCatUpdater::WorkerProc(void* parameter)
{
    static_cast<CCatUpdater*>(parameter)->Run();
    ModuleCounts::RemoveActivity();
    return 0;
}

bool CCatUpdater::Cancelled()
{
    return m_runStatus->IsCancelRequested() == S_OK;
}

void CCatUpdater::Run()
{
    // Without watching, the loop makes one pass, stops itself and ends.
    const bool watching = SystemCanWatch() && m_port;
    // The pass-done update sets the status bar's text: it goes out after a pass that had something
    // to do, never after a timed look at held files that all stay held.
    bool reportPass = true;
    while (!Cancelled()) {
        // The exchange takes each request once and clears the held files, since the rescan sees
        // every file again.
        if (InterlockedExchange(&m_rescanRequested, 0)) {
            reportPass = true;
            m_changesSeen = 0;
            // The rescan looks at every file of the current folders again.
            m_inUse.clear();
            std::vector<CString> folders;
            {
                CSingleThreadLock hold(&m_lock);
                folders = m_folders;
            }
            ComPtr<IUnknown> hold;
            if (CCatalog* catalog = ReachCatalog(GetOuter(), hold)) {
                for (const CString& folder : folders) {
                    if (Cancelled())
                        break;
                    Rescan(catalog, folder);
                }
            }
            if (m_changesSeen)
                RefreshDisplayLists(GetOuter());
        }
        if (reportPass)
            PostToQueueGroup(GetOuter(), kPassDoneCode, 0);
        if (!watching) {
            // Stop sets the cancel request, so a later Start waits for this thread and makes a new
            // one.
            Stop();
            break;
        }
        // Changes are counted afresh for each wait, so display lists are refreshed only after a
        // wait that changed something.
        m_changesSeen = 0;
        const bool woken = WaitForChanges();
        const bool retried = RetryInUseFiles();
        // A timed wait that brought no packet and looked at no held file reports nothing.
        reportPass = woken || retried;
        if (m_changesSeen)
            RefreshDisplayLists(GetOuter());
    }
    PostToQueueGroup(GetOuter(), kPassDoneCode, 0);
}

void CCatUpdater::Rescan(CCatalog* catalog, const CString& folder)
{
    ScanFolder(catalog, folder);
    CheckMissing(catalog, folder);
}

bool CCatUpdater::WaitForChanges()
{
    DWORD bytes = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* overlapped = nullptr;
    // The wait is timed only while files are held, so they are looked at again.
    const DWORD timeout = m_inUse.empty() ? INFINITE : kInUseRetryMs;
    const BOOL succeeded = GetQueuedCompletionStatus(m_port.get(), &bytes, &key, &overlapped, timeout);
    // A timeout returns FALSE with no OVERLAPPED and WAIT_TIMEOUT as the last error.
    if (!succeeded && !overlapped && GetLastError() == WAIT_TIMEOUT)
        return false;
    // A wake-up carries no key; a cancelled read belongs to a watch that is being closed.
    if (key == 0 || (!succeeded && GetLastError() == ERROR_OPERATION_ABORTED))
        return true;
    CString folder;
    std::vector<CString> names;
    bool rescan = false;
    {
        CSingleThreadLock hold(&m_lock);
        auto found = std::find_if(m_watches.begin(), m_watches.end(),
                                  [key](const auto& watch) { return watch->GetKey() == key; });
        if (found == m_watches.end())
            return true;
        CCatUpdaterDirWatch* watch = found->get();
        folder = watch->GetFolder();
        // A packet without records (or a failed read) means the system could not keep every
        // change: the folder is looked at as a whole.
        rescan = !succeeded || bytes == 0;
        // Records are read only from the bytes the system reported, and never past the watch's
        // buffer.
        if (!rescan)
            names = ReadChangeRecordNames(watch->GetBuffer(), std::min(bytes, watch->GetBufferSize()));
        // Only the watch's own read is re-armed: a packet posted by hand leaves its read pending.
        if (watch->IsOwnRead(overlapped)) {
            watch->ReadCompleted();
            watch->Arm();
        }
    }
    ComPtr<IUnknown> catalogHold;
    CCatalog* catalog = ReachCatalog(GetOuter(), catalogHold);
    if (!catalog)
        return true;
    // Outside the lock, a failed or empty packet rescans the whole folder. Otherwise each named
    // file that exists is updated, and CheckFile marks the item absent for any name whose file is
    // gone.
    if (rescan) {
        Rescan(catalog, folder);
        return true;
    }
    for (const CString& name : names) {
        const CString path = AppendPathComponent(folder, name);
        if (FileExists(path))
            UpdateFile(catalog, path, folder);
        CheckFile(catalog, path);
    }
    return true;
}

void CCatUpdater::ScanFolder(CCatalog* catalog, const CString& folder)
{
    // The walk stops on cancel; each file found goes through UpdateFile with the watched folder as
    // root.
    VisitedFolders visited;
    WalkFolderTree(
        folder, visited, [this] { return Cancelled(); },
        [&](const CString& path) { UpdateFile(catalog, path, folder); });
}

void CCatUpdater::UpdateFile(CCatalog* catalog, const CString& path, const CString& watched)
{
    if (!catalog->IsSupportedExtension(GetExtension(path)))
        return;
    ComPtr<CCatItem> item;
    const bool known = catalog->FindItemByPath(path, item.put());
    bool wasPresent = false;
    bool changed = false;
    if (known) {
        wasPresent = item->IsPresent() != FALSE;
        WIN32_FIND_DATAW found{};
        // A changed file is one whose last write time the item is not up to date with; a file that
        // cannot be found leaves changed false.
        if (UniqueFind(FindFirstFileW(path, &found))) {
            SYSTEMTIME written{};
            FileTimeToSystemTime(&found.ftLastWriteTime, &written);
            changed = !item->IsUpToDate(CSysTime(written));
        }
        PostItem(item->GetItemId());
        // A known item is reported either way, and a present, unchanged one needs nothing more. An
        // absent or changed item, like an unknown file, is added again, with changed passed to
        // AddItemFromFile.
        if (wasPresent && !changed)
            return;
    }
    // A file in use is held and looked at again later instead of being added now.
    if (IsFileInUse(path)) {
        KeepInUseFile(path, watched);
        return;
    }
    ComPtr<CCatItem> added;
    if (catalog->AddItemFromFile(path, added.put(), changed ? TRUE : FALSE)) {
        m_changesSeen = 1;
        PostItem(added->GetItemId());
        // A file added at a later look is taken off the left-out list.
        Readmit(path);
    } else {
        LeaveOut(path);
    }
    // Categories are filed whenever the info option is on, whether or not the add succeeded.
    if (m_updateInfo)
        FileCategory(path, watched);
}

void CCatUpdater::FileCategory(const CString& path, const CString& watched)
{
    CString folder;
    if (!GetFolder(path, &folder) || folder.GetLength() < watched.GetLength() ||
        ComparePathNames(folder.Left(watched.GetLength()), watched) != 0)
        return;
    CString name = folder.Mid(watched.GetLength());
    if (!name.IsEmpty() && name[0] == L'\\')
        name = name.Mid(1);
    if (name.IsEmpty())
        return;
    ComPtr<IUnknown> hold;
    CCategoryManager* categories = ReachCategoryManager(GetOuter(), hold);
    if (!categories)
        return;
    BSTR pathText = path.AllocSysString();
    BSTR nameText = name.AllocSysString();
    if (categories->AddFileToCategory(pathText, nameText) == S_OK)
        m_changesSeen = 1;
    SysFreeString(nameText);
    SysFreeString(pathText);
}

void CCatUpdater::CheckMissing(CCatalog* catalog, const CString& folder)
{
    // An item counts as under the folder when the folder's case-folded text occurs anywhere in its
    // case-folded path.
    const CString lowerFolder = FoldPathCase(folder);
    const int count = catalog->GetItemCount();
    for (int index = 0; index < count && !Cancelled(); ++index) {
        ComPtr<CCatItem> item;
        if (!catalog->GetItemByIndex(index, item.put()) || !item)
            continue;
        // Only present items whose file is gone change; each is marked absent and reported.
        if (item->IsPresent() && FoldPathCase(item->GetPath()).Find(lowerFolder) >= 0 && !FileExists(item->GetPath())) {
            item->SetPresent(FALSE);
            m_changesSeen = 1;
            PostItem(item->GetItemId());
        }
    }
}

void CCatUpdater::CheckFile(CCatalog* catalog, const CString& path)
{
    ComPtr<CCatItem> item;
    if (!catalog->FindItemByPath(path, item.put()))
        return;
    if (item->IsPresent() && !FileExists(path)) {
        item->SetPresent(FALSE);
        m_changesSeen = 1;
    }
    // The item is reported whether or not it changed.
    PostItem(item->GetItemId());
}

void CCatUpdater::KeepInUseFile(const CString& path, const CString& watched)
{
    // A file being written sends a change for each write: it is kept once.
    if (std::any_of(m_inUse.begin(), m_inUse.end(), [&](const InUseFile& file) { return file.path == path; }))
        return;
    // The retry time is set by the first file held; files held after it share that time.
    if (m_inUse.empty())
        m_inUseRetryAt = GetTickCount64() + kInUseRetryMs;
    m_inUse.push_back({path, watched});
}

bool CCatUpdater::RetryInUseFiles()
{
    // Nothing is retried before the retry time, even when a change packet ended the wait early.
    if (m_inUse.empty() || GetTickCount64() < m_inUseRetryAt)
        return false;
    // The list is taken out, so files kept again during the loop start a new list with a new retry
    // time.
    std::vector<InUseFile> waiting;
    waiting.swap(m_inUse);
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(GetOuter(), hold);
    if (!catalog)
        return true;
    // A file still in use is kept again, with the next look kInUseRetryMs away, and nothing is
    // reported for it: its item (when it has one) was reported when its change came.
    bool lookedAt = false;
    for (const InUseFile& file : waiting) {
        // On cancel, the files not yet looked at are dropped.
        if (Cancelled())
            break;
        if (FileExists(file.path) && IsFileInUse(file.path)) {
            KeepInUseFile(file.path, file.watched);
            continue;
        }
        // A file that is gone counts as looked at, though nothing is updated for it.
        lookedAt = true;
        if (FileExists(file.path))
            UpdateFile(catalog, file.path, file.watched);
    }
    return lookedAt;
}

void CCatUpdater::LeaveOut(const CString& path)
{
    // Asked outside the lock: the reason reads the file's first bytes.
    LeftOutFile file{path, UnreadableFileReason(path)};
    CSingleThreadLock hold(&m_lock);
    // A file written in several steps sends a change for each: it is named once, with the
    // reason of its latest look.
    auto found =
        std::find_if(m_leftOut.begin(), m_leftOut.end(), [&](const LeftOutFile& known) { return known.path == path; });
    if (found != m_leftOut.end())
        found->reason = file.reason;
    else
        m_leftOut.push_back(std::move(file));
}

void CCatUpdater::Readmit(const CString& path)
{
    // A file read at a later look (its writer had not finished it) is no longer left out.
    CSingleThreadLock hold(&m_lock);
    std::erase_if(m_leftOut, [&](const LeftOutFile& known) { return known.path == path; });
}

std::vector<LeftOutFile> CCatUpdater::TakeLeftOut()
{
    CSingleThreadLock hold(&m_lock);
    std::vector<LeftOutFile> taken;
    // The list is handed over and emptied; a file appears again only if it is left out again.
    taken.swap(m_leftOut);
    return taken;
}

void CCatUpdater::PostItem(DWORD id)
{
    PostToQueueGroup(GetOuter(), kItemUpdatedCode, static_cast<int>(id), TRUE);
}
