/*
 * Walks folder trees so that each folder is entered at most once per walk, knowing it by the
 * volume serial number and file index of an open handle rather than by its path. WalkFolderTree
 * calls EnterFolderOnce before listing each folder and recurses into subfolders while its own
 * search handle stays open.
 */
#include "engine/catalog/files/FolderWalk.h"

#include <algorithm>

#include "classlib/com/UniqueHandle.h"
#include "engine/catalog/files/PathNames.h"

bool EnterFolderOnce(const CString& folder, VisitedFolders& visited)
{
    // Backup semantics are needed to open a folder at all; access 0 only reads its information,
    // and full sharing keeps others' use unhindered.
    UniqueFile directory(CreateFileW(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!directory || !GetFileInformationByHandle(directory.get(), &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // The 64-bit index joins the two halves: high 1 and low 5 give 0x100000005.
    const std::pair<DWORD, ULONGLONG> key{info.dwVolumeSerialNumber,
                                          (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (std::find(visited.begin(), visited.end(), key) != visited.end())
        return false;
    visited.push_back(key);
    return true;
}

bool WalkFolderTree(const CString& folder, VisitedFolders& visited, const std::function<bool()>& stop,
                    const std::function<void(const CString& path)>& onFile)
{
    // A folder already entered or unopenable counts as walked, so the walk goes on.
    if (!EnterFolderOnce(folder, visited))
        return true;
    WIN32_FIND_DATAW found{};
    UniqueFind search(FindFirstFileW(AppendPathComponent(folder, L"*.*"), &found));
    if (!search)
        return true;
    do {
        if (stop())
            return false;
        const CString name(found.cFileName);
        if (name == L"." || name == L"..")
            continue;
        const CString full = AppendPathComponent(folder, name);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || EndOfNameEndingInDotOrSpace(name) >= 0)
            onFile(full);
        else if (!WalkFolderTree(full, visited, stop, onFile))
            return false;
    } while (FindNextFileW(search.get(), &found));
    return true;
}
