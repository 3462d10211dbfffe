/*
 * Keeps a size-limited cache of plot files in one directory, one file per music-file identity,
 * with an index file listing each file's number, identity and size. The in-memory list, guarded by
 * the list lock, holds touched entries at its front, and trimming deletes from its back until the
 * total fits the megabyte limit. Initialise reads the directory and limit from the profile, loads
 * the index and reconciles it with the files on disk, noting the identities whose plots were lost.
 * Callers get a numbered file from CreatePlotFile, write it, then hand it to Register.
 */
#include "engine/catalog/plots/PlotFileManager.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "classlib/core/Archive.h"
#include "classlib/core/WinApp.h"
#include "engine/core/server/EngineFolders.h"
#include "classlib/com/UniqueHandle.h"

namespace {

constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kDirectoryValue[] = L"Profile Cache Directory";
constexpr wchar_t kMaxSizeValue[] = L"Profile Cache Max Size";
constexpr wchar_t kIndexName[] = L"cacheindex.dat";
constexpr wchar_t kExtension[] = L".cfm";

CString WithBackslash(const CString& directory)
{
    // Every stored directory passes through this, so paths are built by plain concatenation with a
    // file name.
    if (directory.IsEmpty() || directory[directory.GetLength() - 1] == L'\\')
        return directory;
    return directory + L"\\";
}

CString WithoutBackslash(const CString& directory)
{
    CString result = directory;
    while (!result.IsEmpty() && result[result.GetLength() - 1] == L'\\')
        result = result.Left(result.GetLength() - 1);
    return result;
}

// The directory can be found as such: a find-first on "<directory>\." succeeds.
bool DirectoryExists(const CString& directory)
{
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((WithoutBackslash(directory) + L"\\.").GetString(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

void EnsureDirectory(const CString& directory)
{
    if (!DirectoryExists(directory))
        SHCreateDirectoryExW(nullptr, WithoutBackslash(directory).GetString(), nullptr);
}

// Low 32 bits of the file's size; false when it cannot be had.
bool FileSize32(const CString& path, uint32_t* size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.GetString(), GetFileExInfoStandard, &data))
        return false;
    *size = data.nFileSizeLow;
    return true;
}

ULONGLONG TotalSize(const std::vector<PROF_STORE_ITEM>& entries)
{
    ULONGLONG total = 0;
    for (const PROF_STORE_ITEM& entry : entries)
        total += entry.size;
    return total;
}

}  // namespace

CPlotFileManager::~CPlotFileManager()
{
    const CString directory = Directory();
    // The index is written only when a directory was set by Initialise or SetSettings.
    if (!directory.IsEmpty())
        WriteIndex(directory);
}

BOOL CPlotFileManager::ParseFileNumber(const wchar_t* path, int32_t* number)
{
    if (path == nullptr || number == nullptr)
        return FALSE;
    const wchar_t* name = wcsrchr(path, L'\\');
    // Only the final path component counts; a name without a backslash is used whole.
    name = name ? name + 1 : path;
    const size_t length = wcslen(name);
    const size_t extension = wcslen(kExtension);
    // The extension compare ignores case, and at least one character must come before it.
    if (length <= extension || _wcsicmp(name + length - extension, kExtension) != 0)
        return FALSE;
    const size_t digits = length - extension;
    size_t i = name[0] == L'-' ? 1 : 0;
    // A bare sign or more than ten digits is refused, so the long long cannot overflow. For
    // "-12.cfm" digits is 3, i starts at 1 and the result is -12. "-2147483648.cfm" gives
    // INT32_MIN, while "2147483648.cfm" fails the range check.
    if (i == digits || digits - i > 10)
        return FALSE;
    long long value = 0;
    for (; i < digits; ++i) {
        if (name[i] < L'0' || name[i] > L'9')
            return FALSE;
        value = value * 10 + (name[i] - L'0');
    }
    if (name[0] == L'-')
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return FALSE;
    *number = static_cast<int32_t>(value);
    return TRUE;
}

void CPlotFileManager::GetDefaultSettings(CString* directory, int* maxSizeMb)
{
    if (directory)
        *directory = GetEngineDataFolder() + L"Archive\\";
    if (maxSizeMb)
        *maxSizeMb = kDefaultMaxSizeMb;
}

BOOL CPlotFileManager::Initialise()
{
    CWinApp* app = AfxGetApp();
    // Without an application object the profile is not read and the defaults are used.
    CString directory = app ? app->GetProfileString(kSettings, kDirectoryValue, L"") : CString();
    if (directory.IsEmpty()) {
        GetDefaultSettings(&directory, nullptr);
        // An empty setting is replaced by the default and written back, so later starts read the
        // same directory.
        if (app)
            app->WriteProfileString(kSettings, kDirectoryValue, directory.GetString());
    }
    directory = WithBackslash(directory);
    const int maxSize =
        app ? static_cast<int>(app->GetProfileInt(kSettings, kMaxSizeValue, kDefaultMaxSizeMb)) : kDefaultMaxSizeMb;
    {
        // The settings are stored before the directory is prepared, because Reconcile reads the
        // directory through Directory().
        CSingleThreadLock lock(&m_settingsLock);
        m_directory = directory;
        m_maxSizeMb = maxSize;
    }
    EnsureDirectory(directory);
    LoadIndex(directory);
    m_damagedAtStart = Reconcile();
    std::sort(m_damagedAtStart.begin(), m_damagedAtStart.end());
    m_initialised = true;
    return TRUE;
}

void CPlotFileManager::GetSettings(CString* directory, int* maxSizeMb)
{
    CSingleThreadLock lock(&m_settingsLock);
    if (directory)
        *directory = m_directory;
    if (maxSizeMb)
        *maxSizeMb = m_maxSizeMb;
}

BOOL CPlotFileManager::SetSettings(const CString& directory, int maxSizeMb)
{
    // Unlike Initialise, this refuses a directory that does not exist instead of creating it.
    if (directory.IsEmpty() || !DirectoryExists(directory))
        return FALSE;
    const CString stored = WithBackslash(directory);
    CWinApp* app = AfxGetApp();
    {
        CSingleThreadLock lock(&m_settingsLock);
        m_directory = stored;
        m_maxSizeMb = maxSizeMb;
    }
    if (app) {
        app->WriteProfileString(kSettings, kDirectoryValue, stored.GetString());
        app->WriteProfileInt(kSettings, kMaxSizeValue, maxSizeMb);
    }
    EnsureDirectory(stored);
    // The index is not reloaded. Reconcile keeps only current entries whose numbered files are
    // readable in the new directory and adds the files it finds there, then Trim applies the new
    // limit.
    Reconcile();
    Trim();
    return TRUE;
}

CString CPlotFileManager::Directory()
{
    CSingleThreadLock lock(&m_settingsLock);
    return m_directory;
}

CString CPlotFileManager::PathOf(const CString& directory, int32_t number) const
{
    CString name;
    // Negative numbers keep their sign: -12 gives "<directory>-12.cfm". The directory already ends
    // in a backslash.
    name.Format(L"%d", number);
    return directory + name + kExtension;
}

void CPlotFileManager::LoadIndex(const CString& directory)
{
    std::vector<PROF_STORE_ITEM> loaded;
    try {
        CFile file;
        if (file.Open((directory + kIndexName).GetString(), CFile::modeRead | CFile::shareDenyWrite)) {
            CArchive archive(&file, CArchive::load);
            const ULONGLONG count = archive.ReadCount(sizeof(PROF_STORE_ITEM));
            // An index claiming more than kMaxEntries entries is ignored as a whole and the cache
            // starts empty; any read error does the same through the catch.
            if (count <= kMaxEntries) {
                loaded.resize(static_cast<size_t>(count));
                for (PROF_STORE_ITEM& entry : loaded) {
                    archive.ReadExactly(&entry, sizeof(entry));
                    // missing is Reconcile's working flag and is never taken from the file.
                    entry.missing = 0;
                }
            }
        }
    } catch (const CException&) {
        loaded.clear();
    }
    // Keep the first entry of each number and of each identity: a second one would let trimming
    // delete a file that another entry still names.
    // Looked up in sets: comparing each entry with every one kept made a large index's load quadratic.
    std::vector<PROF_STORE_ITEM> unique;
    std::unordered_set<int32_t> numbers;
    std::unordered_set<std::string> ids;
    for (const PROF_STORE_ITEM& entry : loaded) {
        const std::string id(reinterpret_cast<const char*>(entry.fileId), sizeof(entry.fileId));
        if (numbers.count(entry.number) == 0 && ids.count(id) == 0) {
            numbers.insert(entry.number);
            ids.insert(id);
            unique.push_back(entry);
        }
    }
    CSingleThreadLock lock(&m_listLock);
    // Duplicates are removed before the lock is taken; the lock covers only the swap.
    m_entries.swap(unique);
}

void CPlotFileManager::WriteIndex(const CString& directory)
{
    // A copy is written so that the list lock is not held during file I/O; failures are not
    // reported.
    const std::vector<PROF_STORE_ITEM> entries = GetEntries();
    try {
        CFile file;
        if (!file.Open((directory + kIndexName).GetString(),
                       CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
            return;
        CArchive archive(&file, CArchive::store);
        archive.WriteCount(entries.size());
        for (const PROF_STORE_ITEM& entry : entries) {
            PROF_STORE_ITEM stored = entry;
            stored.missing = 0;
            archive.Write(&stored, sizeof(stored));
        }
        archive.Close();
        file.Close();
    } catch (const CException&) {
    }
}

std::vector<CMusicFileId> CPlotFileManager::Reconcile()
{
    std::vector<CMusicFileId> damaged;
    const CString directory = Directory();
    // Without a directory there is nothing to compare, and nothing is reported damaged.
    if (directory.IsEmpty())
        return damaged;
    struct Found {
        int32_t number;
        uint32_t size;
        CString path;
        // Whether the file holds together, and the identity its first "plot" chunk holds (read only
        // where the file is not as its entry recorded it).
        CMusicFileId id;
        bool readable;
    };
    std::vector<Found> files;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((directory + L"*" + kExtension).GetString(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            int32_t number = 0;
            // Subdirectories, and names that are not a number followed by .cfm, are left alone.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && ParseFileNumber(data.cFileName, &number))
                files.push_back({number, data.nFileSizeLow, directory + data.cFileName, CMusicFileId(), false});
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // A plot file is never written again in place: one as long as its entry says is taken as it is,
    // for opening every file would add a read of each to every start. The others are read, before
    // the list lock is taken: an analysis job registering its plot meanwhile waits only for the
    // list's update.
    // Entries are found by number through a map: a scan of the list for each file made the check of
    // a large cache quadratic.
    std::unordered_map<int32_t, uint32_t> recordedSizes;
    for (const PROF_STORE_ITEM& entry : GetEntries())
        recordedSizes.emplace(entry.number, entry.size);
    for (Found& file : files) {
        const auto recorded = recordedSizes.find(file.number);
        if (recorded != recordedSizes.end() && recorded->second == file.size) {
            file.readable = true;
            continue;
        }
        CPlotFile plot(file.path, file.id);
        bool whole = false;
        // A file counts as readable only if its trailer identity can be read and is valid, and the
        // form is not cut short.
        file.readable = plot.ReadIdentity(&file.id, &whole) && file.id.IsValid() && whole;
    }

    CSingleThreadLock lock(&m_listLock);
    std::unordered_map<int32_t, size_t> byNumber;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Every entry starts out missing; those whose file turns up readable are cleared below,
        // and the rest are erased at the end.
        m_entries[i].missing = 1;
        byNumber.emplace(m_entries[i].number, i);
    }
    for (const Found& file : files) {
        const CMusicFileId& id = file.id;
        const bool readable = file.readable;
        const auto known = byNumber.find(file.number);
        if (known != byNumber.end()) {
            PROF_STORE_ITEM& entry = m_entries[known->second];
            if (readable) {
                entry.missing = 0;
                entry.size = file.size;
            } else {
                // The entry goes with the missing ones; its identity names the analysis lost.
                CMusicFileId lost;
                lost.SetBytes(entry.fileId);
                damaged.push_back(lost);
                // The entry stays marked missing and is erased at the end, so the unreadable file
                // and its entry both go.
                DeleteFileW(file.path.GetString());
            }
            continue;
        }
        const auto present = [&id](const PROF_STORE_ITEM& entry) {
            return entry.missing == 0 && id.EqualsBytes(entry.fileId);
        };
        // present sees only entries already confirmed or added earlier in this pass, because the
        // others are still marked missing.
        if (!readable || std::any_of(m_entries.begin(), m_entries.end(), present)) {
            // Damaged, or a second file of an identity that already has one: only space. A file
            // without an entry whose identity cannot be read is most likely one a stop cut short
            // as it was written, whose analysis never finished.
            if (!readable && id.IsValid())
                damaged.push_back(id);
            DeleteFileW(file.path.GetString());
            continue;
        }
        // A readable file with a new number and an identity not yet present is adopted at the back
        // of the list; the zeroed struct leaves missing at 0.
        PROF_STORE_ITEM entry{};
        std::memcpy(entry.fileId, id.GetBytes(), sizeof(entry.fileId));
        entry.number = file.number;
        entry.size = file.size;
        byNumber.emplace(entry.number, m_entries.size());
        m_entries.push_back(entry);
    }
    std::erase_if(m_entries, [](const PROF_STORE_ITEM& entry) { return entry.missing != 0; });
    return damaged;
}

void CPlotFileManager::Trim()
{
    CString directory;
    int maxSize = 0;
    GetSettings(&directory, &maxSize);
    if (maxSize == kNoLimit)
        return;
    CSingleThreadLock lock(&m_listLock);
    // Sizes are summed in bytes and shifted to whole megabytes, so the total may exceed the limit
    // by under 1 MB: 2.9 MB against a limit of 2 is kept. A negative limit other than kNoLimit
    // counts as 0, which trims until less than 1 MB remains.
    while (!m_entries.empty() && (TotalSize(m_entries) >> 20) > static_cast<ULONGLONG>(maxSize < 0 ? 0 : maxSize))
        DeleteEntryAt(directory, m_entries.size() - 1);
}

int CPlotFileManager::FindEntry(const BYTE* fileId) const
{
    // The caller must hold m_listLock; this is a linear search, as is NumberInUse.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (std::memcmp(m_entries[i].fileId, fileId, CMusicFileId::kSize) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool CPlotFileManager::NumberInUse(int32_t number) const
{
    for (const PROF_STORE_ITEM& entry : m_entries) {
        if (entry.number == number)
            return true;
    }
    return false;
}

void CPlotFileManager::DeleteEntryAt(const CString& directory, size_t index)
{
    // The caller holds m_listLock. The file is deleted by number before the entry goes, and a
    // failed delete is not reported.
    DeleteFileW(PathOf(directory, m_entries[index].number).GetString());
    m_entries.erase(m_entries.begin() + static_cast<long>(index));
}

std::unique_ptr<CPlotFile> CPlotFileManager::CreatePlotFile(const CMusicFileId& id)
{
    const CString directory = Directory();
    if (directory.IsEmpty() || !id.IsValid())
        return nullptr;
    SYSTEMTIME now;
    GetSystemTime(&now);
    srand(now.wMilliseconds);
    CSingleThreadLock lock(&m_listLock);
    // Up to kMaxNumberCollisions + 1 numbers are tried. A number is rejected when an entry uses it
    // or a file of that name exists, and nullptr means every try was rejected.
    for (int collisions = 0; collisions <= kMaxNumberCollisions; ++collisions) {
        const int32_t number =
            static_cast<int32_t>((static_cast<uint32_t>(rand()) << 16) | static_cast<uint32_t>(rand()));
        const CString path = PathOf(directory, number);
        if (!NumberInUse(number) && GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES)
            return std::make_unique<CPlotFile>(path, id);
    }
    return nullptr;
}

std::unique_ptr<CPlotFile> CPlotFileManager::OpenPlotFile(const CMusicFileId& id, bool* damaged)
{
    if (damaged)
        *damaged = false;
    const CString directory = Directory();
    int32_t number = 0;
    {
        CSingleThreadLock lock(&m_listLock);
        const int index = FindEntry(id.GetBytes());
        // The lookup and the number are taken under the lock; the file itself is read after the
        // lock is released.
        if (directory.IsEmpty() || !id.IsValid() || index < 0)
            return nullptr;
        number = m_entries[static_cast<size_t>(index)].number;
    }
    auto file = std::make_unique<CPlotFile>(PathOf(directory, number), id);
    // Read fails when the file is gone, is not a CFP1 form, or has no "plot" chunk with this
    // identity.
    if (file->Read())
        return file;
    // A file gone from under its entry (a newer analysis replaced it meanwhile) is no damage.
    if (damaged)
        *damaged = GetFileAttributesW(file->GetPath().GetString()) != INVALID_FILE_ATTRIBUTES;
    // In both cases the entry is dropped, deleting any file still there, so the next lookup misses
    // cleanly.
    Remove(id);
    return nullptr;
}

void CPlotFileManager::Register(std::unique_ptr<CPlotFile> file, BOOL touch)
{
    // Only a file that was written or read successfully is registered; anything else is dropped
    // without change.
    if (!file || !(file->WasWritten() || file->WasRead()))
        return;
    const CString directory = Directory();
    int32_t number = 0;
    // The number comes back out of the file's own path, so a file not named by PathOf is ignored.
    if (!ParseFileNumber(file->GetPath().GetString(), &number))
        return;
    {
        CSingleThreadLock lock(&m_listLock);
        const int index = FindEntry(file->GetExpectedId().GetBytes());
        // Only a newly written file replaces an entry with another number: the old entry and its
        // file are deleted, and the new entry is added below.
        if (index >= 0 && m_entries[static_cast<size_t>(index)].number != number && file->WasWritten()) {
            // A new analysis of the same music file replaces the older plot.
            DeleteEntryAt(directory, static_cast<size_t>(index));
        } else if (index >= 0) {
            // With touch, the existing entry moves to the front, the last place Trim deletes from.
            if (touch) {
                const PROF_STORE_ITEM entry = m_entries[static_cast<size_t>(index)];
                m_entries.erase(m_entries.begin() + index);
                m_entries.insert(m_entries.begin(), entry);
            }
            // Resetting the file here stops the add below, so a read of an already listed file
            // adds nothing.
            file.reset();
        }
        if (file) {
            PROF_STORE_ITEM entry{};
            std::memcpy(entry.fileId, file->GetExpectedId().GetBytes(), sizeof(entry.fileId));
            entry.number = number;
            // A size that cannot be read counts as 0 towards the limit.
            if (!FileSize32(file->GetPath(), &entry.size))
                entry.size = 0;
            // Without touch the new entry goes to the back, the first place Trim deletes from.
            if (touch)
                m_entries.insert(m_entries.begin(), entry);
            else
                m_entries.push_back(entry);
        }
    }
    // Trim runs after the list lock is released, since it takes that lock itself.
    Trim();
}

BOOL CPlotFileManager::Remove(const CMusicFileId& id)
{
    const CString directory = Directory();
    CSingleThreadLock lock(&m_listLock);
    const int index = FindEntry(id.GetBytes());
    // An unknown identity deletes nothing.
    if (index < 0)
        return FALSE;
    DeleteEntryAt(directory, static_cast<size_t>(index));
    return TRUE;
}

int CPlotFileManager::GetEntryCount()
{
    CSingleThreadLock lock(&m_listLock);
    return static_cast<int>(m_entries.size());
}

BOOL CPlotFileManager::GetEntryId(int index, CMusicFileId* id)
{
    CSingleThreadLock lock(&m_listLock);
    // Indexes follow the current list order, which Register and Trim may change between calls.
    if (id == nullptr || index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return FALSE;
    id->SetBytes(m_entries[static_cast<size_t>(index)].fileId);
    return TRUE;
}

std::vector<PROF_STORE_ITEM> CPlotFileManager::GetEntries()
{
    CSingleThreadLock lock(&m_listLock);
    // A copy is returned so callers can work with the list without holding the lock.
    return m_entries;
}
