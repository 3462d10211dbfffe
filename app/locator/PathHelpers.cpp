/*
 * String helpers of the locator for backslash paths and file dialog filters.
 */
#include "app/locator/PathHelpers.h"

#include <cstring>
#include <cwchar>

void AppendPathComponent(const wchar_t* folder, const wchar_t* name, CString& out)
{
    CString result(folder);
    // A backslash goes in only when the folder lacks one; an empty folder gives the name alone.
    if (!result.IsEmpty() && result.GetAt(result.GetLength() - 1) != L'\\')
        result += L'\\';
    result += name;
    out = result;
}

void FileNameFromPath(const wchar_t* path, CString& out)
{
    const wchar_t* last = path ? std::wcsrchr(path, L'\\') : nullptr;
    // A path ending in a backslash is returned whole.
    out = last && last[1] != L'\0' ? last + 1 : path;
}

void MakeFileDialogFilter(size_t sizeBytes, wchar_t* buffer, const wchar_t* filter)
{
    const size_t capacity = sizeBytes / sizeof(wchar_t);
    if (!buffer || capacity == 0)
        return;
    std::memset(buffer, 0, capacity * sizeof(wchar_t));
    if (!filter || capacity < 2)
        return;
    const size_t length = std::wcslen(filter);
    // At least two characters stay zero, ending the list with two nulls; each | becomes a null.
    const size_t copied = length < capacity - 2 ? length : capacity - 2;
    for (size_t i = 0; i < copied; ++i)
        buffer[i] = filter[i] == L'|' ? L'\0' : filter[i];
}
