// A file that is written in full beside its target and then renamed over it, so that a write that
// fails or is abandoned never destroys the version the user had: the mix documents and the
// exported mix (the engine's and the Windows Media library's writers) are saved this way.
//
// The file is named after its target, "<target's name>.carrowfold-<8 hex digits>.tmp" (the name
// shortened as far as the folder's room asks), so that a person can tell whose it is, and so that
// one left behind by a program that ended during the write is found again: the next replacement
// of the same target removes it. Header only: the Windows Media library includes it too.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace replacement_file {

inline constexpr wchar_t kMark[] = L".carrowfold-";
inline constexpr wchar_t kExtension[] = L".tmp";
inline constexpr size_t kHexDigits = 8;

// The target's folder (with its separator, "." and a separator for a bare name) and the start of
// the names of its replacement files.
inline void SplitTarget(const std::wstring& target, std::wstring* folder, std::wstring* stem)
{
    const size_t slash = target.find_last_of(L"\\/");
    *folder = slash == std::wstring::npos ? std::wstring(L".\\") : target.substr(0, slash + 1);
    std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
    const size_t fixed = folder->size() + wcslen(kMark) + kHexDigits + wcslen(kExtension);
    constexpr size_t kLongest = MAX_PATH - 1;
    const size_t room = fixed < kLongest ? kLongest - fixed : 0;
    if (name.size() > room)
        name.resize(room);
    *stem = name + kMark;
}

// Whether `name` (a name within the folder) is one of this program's replacement files of `stem`.
inline bool IsReplacementName(const std::wstring& name, const std::wstring& stem)
{
    const size_t extension = wcslen(kExtension);
    if (name.size() != stem.size() + kHexDigits + extension ||
        _wcsnicmp(name.c_str(), stem.c_str(), stem.size()) != 0 ||
        _wcsicmp(name.c_str() + stem.size() + kHexDigits, kExtension) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()),
                       name.begin() + static_cast<std::ptrdiff_t>(stem.size() + kHexDigits),
                       [](wchar_t c) { return std::iswxdigit(c) != 0; });
}

// Removes the replacement files of the target that an earlier write left behind (the program
// ended before its rename). One still open for a write going on now is refused by the system and
// stays.
inline void RemoveStale(const std::wstring& folder, const std::wstring& stem)
{
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + stem + L"*" + kExtension;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsReplacementName(found.cFileName, stem))
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace replacement_file

// Removes what earlier writes to the target left behind, then creates an empty replacement file
// for it in the target's folder. A read-only target or a folder of that name is refused before
// anything is written (renaming over it would replace a read-only file under Wine):
// E_ACCESSDENIED; the platform's error when the file cannot be made.
inline HRESULT CreateReplacementFile(const wchar_t* target, std::wstring* tempPath)
{
    using namespace replacement_file;
    if (!target || !*target || !tempPath)
        return E_INVALIDARG;
    const DWORD attributes = GetFileAttributesW(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return E_ACCESSDENIED;
    std::wstring folder;
    std::wstring stem;
    SplitTarget(target, &folder, &stem);
    RemoveStale(folder, stem);
    DWORD unique = GetTickCount() ^ (GetCurrentProcessId() << 16) ^ GetCurrentThreadId();
    for (int attempt = 0; attempt < 100; ++attempt, ++unique) {
        std::wstring digits(kHexDigits, L'0');
        for (size_t i = 0; i < kHexDigits; ++i)
            digits[i] = L"0123456789ABCDEF"[(unique >> (4 * (kHexDigits - 1 - i))) & 0xF];
        const std::wstring path = folder + stem + digits + kExtension;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            *tempPath = path;
            return S_OK;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
}
