#include "engine/catalog/files/PathNames.h"

#include "classlib/com/UniqueHandle.h"

#include <string>

namespace {

// Index of the dot that starts the name's extension, or -1.
int ExtensionDot(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    return dot > path.ReverseFind(L'\\') ? dot : -1;
}

// The system's long-path limit, in characters.
constexpr DWORD kLongPathChars = 32767;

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

CString CanonicalFilePath(const CString& path)
{
    if (path.IsEmpty())
        return path;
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
    return CString(stored.c_str());
}
