/*
 * Splits a file dialog's multiple-selection buffer into its null-ended parts. A single part is the
 * path itself, and its folder is the text before its last backslash. Otherwise the first part is
 * the folder and each later part is a name joined to it.
 */
#include "app/catalogview/MultipleSelection.h"

std::vector<CString> ParseMultipleSelection(const wchar_t* buffer, size_t capacity, CString* folder)
{
    std::vector<CString> parts;
    size_t at = 0;
    while (at < capacity && buffer[at] != L'\0') {
        size_t end = at;
        while (end < capacity && buffer[end] != L'\0')
            ++end;
        // A part whose terminator does not fall inside `capacity` ends the scan and is dropped.
        if (end == capacity)
            break;
        parts.emplace_back(CString(buffer + at, static_cast<int>(end - at)));
        at = end + 1;
    }
    std::vector<CString> paths;
    if (parts.empty())
        return paths;
    if (parts.size() == 1) {
        paths.push_back(parts[0]);
        const int slash = parts[0].ReverseFind(L'\\');
        *folder = slash < 0 ? CString() : parts[0].Left(slash);
        return paths;
    }
    *folder = parts[0];
    CString prefix = parts[0];
    // A root such as "C:\" already ends in a backslash and gets no second one.
    if (prefix.Right(1) != L"\\")
        prefix += L"\\";
    for (size_t index = 1; index < parts.size(); ++index)
        paths.push_back(prefix + parts[index]);
    return paths;
}
