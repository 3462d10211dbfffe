/*
 * Maps paths named by a loaded document onto catalog items whose files are present, adding items
 * for files the catalog lacks. MapFile, ResolveTracks and ResolvePaths each reach the catalog
 * through the outer object and clear m_added. They then try the path itself, the identity, the
 * fallback folders and the locator, in that order, through FindOrAddItem or AttachTrack. Last,
 * they refresh the display lists once if an item was added. ResolveTracks also records the
 * document's folder, which later fallback searches reuse. ExpandFolders gathers files into
 * m_foundFiles through a recursive walk that enters each folder once.
 */
#include "engine/catalog/files/FileMapper.h"
#include "engine/catalog/files/FolderWalk.h"

#include <algorithm>

#include "classlib/com/UniqueHandle.h"

#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/catalog/EngineMembers.h"
#include "engine/catalog/files/MusicFileIdentity.h"
#include "engine/catalog/files/PathNames.h"
#include "engine/catalog/import/UnreadableFile.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/core/track/TrackInfo.h"
#include "engine/core/track/TrackInfoContainer.h"
#include "interfaces/EngineIids.h"

CFileMapper::CFileMapper(IUnknown* outer) : CUnknown(outer) {}

CFileMapper::~CFileMapper() = default;

HRESULT CFileMapper::NonDelegatingQueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, EngineIid::FileMapper) || IsEqualIID(iid, EngineIid::FileMapperInternal))
        return GetInterface(static_cast<IFileMapper*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

void CFileMapper::FinalRelease()
{
    CUnknown::FinalRelease();
    // The locator reference is dropped on final release, so the main program's object is not held
    // past the mapper's use.
    m_locator.reset();
}

CCatalog* CFileMapper::ReachCatalog(ComPtr<IUnknown>& hold)
{
    // An unaggregated mapper (outer equal to inner) has no engine object to ask, so there is no
    // catalog then.
    if (GetOuter() == GetInner() || FAILED(GetOuter()->QueryInterface(EngineIid::CatalogInternal, hold.put_void())) ||
        !hold)
        return nullptr;
    // The pointer stays valid only while hold keeps the reference the query took, so callers keep
    // hold alive for as long as they use the catalog.
    return static_cast<CCatalog*>(reinterpret_cast<ICatalog*>(hold.get()));
}

HRESULT CFileMapper::SetResolver(IUnknown* locator)
{
    // The locator answers no IID of its own: its table follows IUnknown's directly.
    m_locator = ComPtr<IMissingFileLocator>::copy(static_cast<IMissingFileLocator*>(locator));
    return S_OK;
}

HRESULT CFileMapper::ClearResolver()
{
    if (!m_locator)
        return S_FALSE;
    m_locator.reset();
    return S_OK;
}

HRESULT CFileMapper::ResetLocator()
{
    if (m_locator)
        m_locator->ResetAnswer();
    return S_OK;
}

bool CFileMapper::AskLocator(const CString& path, CString* found)
{
    if (!m_locator)
        return false;
    BSTR missing = path.AllocSysString();
    // The chosen string is copied into found before it is freed; SysFreeString accepts null, so a
    // locator that chose nothing needs no separate branch.
    BSTR chosen = nullptr;
    const HRESULT answer = m_locator->LocateFile(missing, 0, &chosen);
    SysFreeString(missing);
    if (answer == S_OK && chosen)
        *found = chosen;
    SysFreeString(chosen);
    return answer == S_OK && !found->IsEmpty();
}

bool CFileMapper::FindInFallbackFolders(const CString& path, bool withDocumentFolder, CString* found)
{
    // Only the file name is carried over: for "D:\Music\a.mp3" the candidates are "a.mp3" in the
    // base folder, then in the document folder.
    const CString name = GetFileName(path);
    // With no base folder the candidate would be "\" + name, a file at the root of whatever drive
    // is current, which has nothing to do with the document.
    if (!m_baseFolder.IsEmpty()) {
        const CString candidate = AppendPathComponent(m_baseFolder, name);
        if (FileExists(candidate)) {
            *found = candidate;
            return true;
        }
    }
    // ResolvePaths passes false, so only documents loaded through ResolveTracks search beside
    // themselves.
    if (withDocumentFolder && !m_documentFolder.IsEmpty()) {
        const CString candidate = AppendPathComponent(m_documentFolder, name);
        if (FileExists(candidate)) {
            *found = candidate;
            return true;
        }
    }
    return false;
}

bool CFileMapper::FindOrAddItem(CCatalog* catalog, const CString& path, DWORD* itemId)
{
    ComPtr<CCatItem> item;
    // An item already cataloged under the path is reused; only a newly added one sets m_added,
    // which later triggers the list refresh.
    if (catalog->FindItemByPath(path, item.put())) {
        *itemId = item->GetItemId();
        return true;
    }
    if (!catalog->AddItemFromFile(path, item.put(), FALSE) || !item)
        return false;
    *itemId = item->GetItemId();
    m_added = true;
    return true;
}

HRESULT CFileMapper::MapFile(BSTR path, IMusicFileId* identity, DWORD* itemId)
{
    if (!path || !itemId)
        return E_POINTER;
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(hold);
    if (!catalog)
        return E_FAIL;
    CMusicFileId id;
    // Without an identity, id keeps its default value; the result of GetId is not checked.
    if (identity) {
        LONGLONG low = 0;
        LONGLONG high = 0;
        identity->GetId(&low, &high);
        id.SetId(low, high);
    }
    // Cleared on each call, so the refresh at the end reflects only the items this call added.
    m_added = false;
    const CString wanted(path);
    bool mapped = false;
    CString found;
    // A path that exists is never looked up by identity. If the file exists but cannot become an
    // item, the call fails without trying the other steps.
    if (FileExists(wanted))
        mapped = FindOrAddItem(catalog, wanted, itemId);
    else if (FindPresentItemByIdentity(catalog, id, itemId, nullptr))
        mapped = true;
    else {
        // A file of the same name beside the document that cannot be made an item is not the
        // one wanted: the user is asked then, as when nothing was found.
        mapped = FindInFallbackFolders(wanted, true, &found) && FindOrAddItem(catalog, found, itemId);
        if (!mapped && AskLocator(wanted, &found))
            mapped = FindOrAddItem(catalog, found, itemId);
    }
    // Runs on failure too, since the refresh depends only on m_added.
    RefreshDisplayListsIfAdded();
    return mapped ? S_OK : E_FAIL;
}

bool CFileMapper::FindPresentItemByIdentity(CCatalog* catalog, const CMusicFileId& id, DWORD* itemId, CTrackInfo* track)
{
    ComPtr<CCatItem> item;
    if (!catalog->FindItemByFileId(id, item.put()))
        return false;
    const CString path = item->GetPath();
    // An item found by identity is used only when its file is still at the item's stored path;
    // otherwise the caller goes on to the fallback folders.
    const bool present = FileExists(path) != FALSE;
    if (present) {
        *itemId = item->GetItemId();
        if (track) {
            track->SetFilePath(path);
            track->SetCatalogItemId(static_cast<LONG>(*itemId));
            track->SetSampleInfo(item->GetSampleRate(), static_cast<LONGLONG>(item->GetSampleCount()));
        }
    }
    return present;
}

void CFileMapper::RefreshDisplayListsIfAdded()
{
    // Lists are reached through the outer object, so an unaggregated mapper refreshes nothing.
    if (m_added && GetOuter() != GetInner())
        RefreshDisplayLists(GetOuter());
}

bool CFileMapper::AttachTrack(CCatalog* catalog, CTrackInfo* track)
{
    ComPtr<CCatItem> item;
    if (catalog->FindItemByPath(track->GetFilePath(), item.put())) {
        track->SetCatalogItemId(static_cast<LONG>(item->GetItemId()));
        // The identity is taken before the refresh, which may give the item a new one; the old one
        // is needed to find the saved mix.
        const CMusicFileId oldId = item->GetMusicFileId();
        if (item->RefreshIfContentChanged()) {
            // The file changed: its saved mix settings move to the new identity.
            ComPtr<CTrackInfo> moved = ComPtr<CTrackInfo>::attach(new (std::nothrow) CTrackInfo());
            if (moved) {
                moved->SetMusicFileId(oldId);
                // The mix is loaded into a temporary track under the old identity, re-keyed to the
                // new one and saved, and only then is the old entry deleted. If loading fails,
                // nothing is moved.
                if (catalog->HasDefaultMix(moved.get()) && catalog->ApplyDefaultMix(moved.get())) {
                    moved->SetMusicFileId(item->GetMusicFileId());
                    catalog->SaveDefaultMix(moved.get());
                    catalog->DeleteDefaultMix(oldId);
                }
            }
        }
        track->SetMusicFileId(item->GetMusicFileId());
        track->SetSampleInfo(item->GetSampleRate(), static_cast<LONGLONG>(item->GetSampleCount()));
        return true;
    }
    // A path not yet in the catalog is added, and the track takes the new item's identity and
    // format.
    if (!catalog->AddItemFromFile(track->GetFilePath(), item.put(), FALSE) || !item)
        return false;
    track->SetCatalogItemId(static_cast<LONG>(item->GetItemId()));
    track->SetMusicFileId(item->GetMusicFileId());
    track->SetSampleInfo(item->GetSampleRate(), static_cast<LONGLONG>(item->GetSampleCount()));
    m_added = true;
    return true;
}

void CFileMapper::ResolveTracks(CTrackInfoContainer* tracks, BOOL anyExtension)
{
    ResetLocator();
    CString folder;
    // A container without a path or folder leaves the previous document's folder in place for the
    // fallback search.
    if (!tracks->GetPath().IsEmpty() && GetFolder(tracks->GetPath(), &folder))
        m_documentFolder = folder;
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(hold);
    m_added = false;
    std::vector<int> removals;
    for (int index = 0; index < tracks->GetCount(); ++index) {
        CTrackInfo* track = tracks->GetAt(index);
        // Without a catalog every track is removed, as pauses always are.
        if (track->IsPause() || !catalog) {
            removals.push_back(index);
            continue;
        }
        // -1 marks the track as unattached until one of the steps below attaches it.
        track->SetCatalogItemId(-1);
        CMusicFileId id = track->GetMusicFileId();
        // If the identity cannot be computed it stays invalid, and the identity lookup below is
        // expected to find nothing.
        if (!id.IsValid() && ComputeMusicFileId(track->GetFilePath(), &id))
            track->SetMusicFileId(id);
        if (FileExists(track->GetFilePath()) && AttachTrack(catalog, track))
            continue;
        DWORD itemId = 0;
        if (FindPresentItemByIdentity(catalog, id, &itemId, track))
            continue;
        // The original path is kept so that a failed fallback can be undone and the locator is
        // asked about the path the document named.
        const CString missing = track->GetFilePath();
        CString found;
        if (FindInFallbackFolders(missing, true, &found)) {
            track->SetFilePath(found);
            if (AttachTrack(catalog, track))
                continue;
            // The file of that name could not be made an item: the user is asked as when nothing
            // was found.
            track->SetFilePath(missing);
        }
        // Unless anyExtension is set, the user is asked only about files of an extension the
        // catalog reads. A track whose located file cannot be attached keeps the located path but
        // is still removed.
        if ((anyExtension || catalog->IsSupportedExtension(GetExtension(missing))) && AskLocator(missing, &found)) {
            track->SetFilePath(found);
            if (AttachTrack(catalog, track))
                continue;
        }
        removals.push_back(index);
    }
    // Removing from the highest index down keeps the recorded indexes valid: with {1, 3}, removing
    // 1 first would shift 3 to 2.
    for (auto index = removals.rbegin(); index != removals.rend(); ++index)
        tracks->RemoveAt(*index);
    RefreshDisplayListsIfAdded();
}

void CFileMapper::ResolvePaths(std::vector<CString>& paths, BOOL useLocator, std::vector<CString>* leftOut)
{
    ResetLocator();
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(hold);
    m_added = false;
    std::vector<size_t> removals;
    for (size_t index = 0; index < paths.size(); ++index) {
        CString path = paths[index];
        DWORD itemId = 0;
        CString found;
        if (catalog && FileExists(path)) {
            // A bare name that exists relative to the current directory is made absolute, for
            // example "C:\Work" and "a.mp3" become "C:\Work\a.mp3". If the directory cannot be
            // read, current stays empty and the path is left as it is.
            if (path.Find(L'\\') < 0) {
                wchar_t current[MAX_PATH] = {};
                GetCurrentDirectoryW(MAX_PATH, current);
                const CString absolute = AppendPathComponent(current, path);
                if (FileExists(absolute))
                    path = absolute;
            }
            // An existing file that cannot become an item is removed without trying the fallback
            // folders or the locator.
            if (FindOrAddItem(catalog, path, &itemId)) {
                paths[index] = path;
                continue;
            }
        } else if (catalog && FindInFallbackFolders(path, false, &found) && FindOrAddItem(catalog, found, &itemId)) {
            paths[index] = found;
            continue;
        } else if (catalog && useLocator && AskLocator(path, &found) && FindOrAddItem(catalog, found, &itemId)) {
            paths[index] = found;
            continue;
        }
        removals.push_back(index);
        // paths[index] is changed only on success, so leftOut receives the path as it was given.
        if (leftOut)
            leftOut->push_back(paths[index]);
    }
    for (auto index = removals.rbegin(); index != removals.rend(); ++index)
        paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(*index));
    RefreshDisplayListsIfAdded();
}

void CFileMapper::ExpandFolders(std::vector<CString>& paths)
{
    // Cleared on each call; without a catalog the paths come back unchanged, since nothing is
    // found.
    m_foundFiles.clear();
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(hold);
    if (catalog) {
        // One visited list serves every listed folder, so a folder reached through two entries is
        // expanded only once.
        std::vector<std::pair<DWORD, ULONGLONG>> visited;
        // A folder stands for the music in it, and is no file to import itself; one the system
        // cannot enter stays, to be named.
        std::vector<CString> files;
        for (const CString& path : paths) {
            const DWORD attributes = GetFileAttributesW(path);
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                EndOfNameEndingInDotOrSpace(path) < 0)
                ExpandFolder(catalog, path, visited);
            else
                files.push_back(path);
        }
        // Entries that are not folders keep their order, and the files found inside folders follow
        // them.
        paths = std::move(files);
    }
    paths.insert(paths.end(), m_foundFiles.begin(), m_foundFiles.end());
}

void CFileMapper::ExpandFolder(CCatalog* catalog, const CString& folder,
                               std::vector<std::pair<DWORD, ULONGLONG>>& visited)
{
    // A folder that is already visited or cannot be opened contributes nothing.
    if (!EnterFolderOnce(folder, visited))
        return;
    WIN32_FIND_DATAW found{};
    UniqueFind search(FindFirstFileW(AppendPathComponent(folder, L"*.*"), &found));
    if (!search)
        return;
    std::vector<CString> subfolders;
    do {
        const CString name(found.cFileName);
        if (name == L"." || name == L"..")
            continue;
        const CString full = AppendPathComponent(folder, name);
        // Subfolders are only collected here and entered after the search handle is closed. This
        // keeps a single find handle open during the recursion and lists a folder's files before
        // its subfolders' files.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && EndOfNameEndingInDotOrSpace(name) < 0)
            subfolders.push_back(full);
        // As a folder import: music the catalog does not read by its name, and names the system
        // cannot reach, are taken along for the import to name.
        else if (catalog->IsSupportedExtension(GetExtension(name)) || IsUnreadMusicFile(full))
            m_foundFiles.push_back(full);
    } while (FindNextFileW(search.get(), &found));
    search.reset();
    for (const CString& subfolder : subfolders)
        ExpandFolder(catalog, subfolder, visited);
}
