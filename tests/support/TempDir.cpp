/*
 * Names each folder from the temporary path, the tag, the process id and a counter shared by every
 * TempDir of the process, so fixtures of one process, or of two processes running at once, get
 * different folders; removal ignores errors.
 */
#include "tests/support/TempDir.h"

#include <windows.h>

#include <filesystem>

namespace fixtures {

TempDir::TempDir(const std::wstring& tag)
{
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    static LONG counter = 0;
    m_path = std::wstring(base) + tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(InterlockedIncrement(&counter));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

bool HasReplacementFile(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW((folder + L"\\cfw*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

}  // namespace fixtures
