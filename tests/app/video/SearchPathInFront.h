// The test's PATH with a folder in front while it lives; a program started meanwhile inherits it.
#pragma once

#include <windows.h>

#include <string>

class SearchPathInFront {
public:
    explicit SearchPathInFront(const std::wstring& folder)
    {
        wchar_t path[32767] = L"";
        const DWORD length = GetEnvironmentVariableW(L"PATH", path, 32767);
        m_saved.assign(path, length < 32767 ? length : 0);
        SetEnvironmentVariableW(L"PATH", (folder + L";" + m_saved).c_str());
    }
    ~SearchPathInFront() { SetEnvironmentVariableW(L"PATH", m_saved.c_str()); }
    SearchPathInFront(const SearchPathInFront&) = delete;
    SearchPathInFront& operator=(const SearchPathInFront&) = delete;

private:
    std::wstring m_saved;
};
