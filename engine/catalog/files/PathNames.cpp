#include "engine/catalog/files/PathNames.h"

#include "classlib/com/UniqueHandle.h"

#include <string>
#include <vector>

namespace {

// Index of the dot that starts the name's extension, or -1.
int ExtensionDot(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    return dot > path.ReverseFind(L'\\') ? dot : -1;
}

// The system's long-path limit, in characters.
constexpr DWORD kLongPathChars = 32767;

// The full path of one whose names end in a dot or a space, kept as written: "." and ".." are
// resolved by hand, since the system's own rule would drop those endings and name another file.
CString FullPathKeepingNames(const CString& path)
{
    std::wstring text(path.GetString());
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    if (ExtendedLengthPath(CString(text.c_str())).IsEmpty())
        return path;
    // The root: "C:\" or "\\server\share\".
    const size_t server = text[1] == L':' ? 0 : text.find(L'\\', 2);
    const size_t share = server == 0 || server == std::wstring::npos ? server : text.find(L'\\', server + 1);
    if (share == std::wstring::npos)
        return CString(text.c_str());
    const size_t rootLength = share == 0 ? 3 : share + 1;
    std::vector<std::wstring> names;
    for (size_t start = rootLength; start <= text.size();) {
        size_t end = text.find(L'\\', start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring name = text.substr(start, end - start);
        if (name == L"..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != L".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::wstring full = text.substr(0, rootLength);
    for (size_t i = 0; i < names.size(); ++i)
        full += (i ? L"\\" : L"") + names[i];
    return CString(full.c_str());
}

// The names of a full path as their folders hold them: the system's long-path lookup gives a long
// name back as it was asked for (Wine's does), in any letter case. A name at a time is looked for in
// its folder; from a name that is not there on, the path stays as given. The folder of the last path
// is kept for the next one, since an import asks for one folder's files in a row.
std::wstring StoredNames(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    // The root ("C:\", "\\server\share") is taken as given.
    const size_t server = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' ? path.find(L'\\', 2) : 0;
    const size_t share = server && server != std::wstring::npos ? path.find(L'\\', server + 1) : server;
    const size_t root = share ? (share == std::wstring::npos ? path.size() : share + 1) : 3;
    if (slash == std::wstring::npos || slash + 1 < root || path.size() <= root ||
        path.find_first_of(L"*?") != std::wstring::npos)
        return path;
    thread_local std::wstring lastAsked;
    thread_local std::wstring lastStored;
    const std::wstring folder = path.substr(0, slash);
    std::wstring stored;
    if (folder.size() < root)
        stored = path.substr(0, root - 1);
    else if (folder == lastAsked)
        stored = lastStored;
    else
        stored = StoredNames(folder);
    lastAsked = folder;
    lastStored = stored;
    const std::wstring name = path.substr(slash + 1);
    WIN32_FIND_DATAW found{};
    if (!name.empty() && UniqueFind(FindFirstFileW((stored + L"\\" + name).c_str(), &found)) &&
        lstrcmpiW(found.cFileName, name.c_str()) == 0)
        return stored + L"\\" + found.cFileName;
    return stored + L"\\" + name;
}

}  // namespace

CString GetFileName(const CString& path)
{
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

BOOL GetFolder(const CString& path, CString* folder)
{
    const int slash = path.ReverseFind(L'\\');
    if (slash <= 0)
        return FALSE;
    *folder = path.Left(slash);
    return TRUE;
}

CString GetExtension(const CString& path)
{
    const int dot = ExtensionDot(path);
    CString extension = dot < 0 ? CString() : path.Mid(dot + 1);
    extension.MakeLower();
    return extension;
}

CString FoldPathCase(const CString& path)
{
    CString folded = path;
    folded.MakeLower();
    return folded;
}

int CompareFoldedPaths(const CString& a, const CString& b)
{
    return a.Compare(b);
}

int ComparePathNames(const CString& a, const CString& b)
{
    return CompareFoldedPaths(FoldPathCase(a), FoldPathCase(b));
}

CString StripExtension(const CString& path)
{
    const int dot = ExtensionDot(path);
    return dot < 0 ? path : path.Left(dot);
}

CString AppendPathComponent(const CString& folder, const CString& name)
{
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] == L'\\')
        return folder + name;
    return folder + L"\\" + name;
}

BOOL FileExists(const CString& path)
{
    WIN32_FIND_DATAW found;
    return UniqueFind(FindFirstFileW(path, &found)) ? TRUE : FALSE;
}

BOOL IsFileInUse(const CString& path)
{
    const UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file)
        return FALSE;
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? TRUE : FALSE;
}

BOOL IsFolderEmpty(const CString& folder)
{
    return !FileExists(AppendPathComponent(folder, L"*.*"));
}

int EndOfNameEndingInDotOrSpace(const CString& path)
{
    int start = 0;
    for (int i = 0; i <= path.GetLength(); ++i) {
        if (i < path.GetLength() && path[i] != L'\\' && path[i] != L'/')
            continue;
        const CString name = path.Mid(start, i - start);
        start = i + 1;
        if (name.IsEmpty() || name == L"." || name == L"..")
            continue;
        const wchar_t last = name[name.GetLength() - 1];
        if (last == L'.' || last == L' ')
            return i;
    }
    return -1;
}

CString ExtendedLengthPath(const CString& path)
{
    if (path.GetLength() >= 3 && path[1] == L':' && path[2] == L'\\')
        return L"\\\\?\\" + path;
    if (path.GetLength() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.')
        return L"\\\\?\\UNC\\" + path.Mid(2);
    return CString();
}

CString CanonicalFilePath(const CString& path)
{
    if (path.IsEmpty())
        return path;
    if (EndOfNameEndingInDotOrSpace(path) >= 0)
        return FullPathKeepingNames(path);
    // Each call answers the size it needs when the buffer is too small; MAX_PATH fits nearly all.
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path, MAX_PATH, full.data(), nullptr);
    if (length >= MAX_PATH && length <= kLongPathChars) {
        full.assign(length, L'\0');
        length = GetFullPathNameW(path, length, full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    std::wstring stored(MAX_PATH, L'\0');
    length = GetLongPathNameW(full.c_str(), stored.data(), MAX_PATH);
    if (length >= MAX_PATH && length <= kLongPathChars) {
        stored.assign(length, L'\0');
        length = GetLongPathNameW(full.c_str(), stored.data(), length);
    }
    if (length == 0 || length >= stored.size())
        return CString(full.c_str());
    stored.resize(length);
    return CString(StoredNames(stored).c_str());
}
