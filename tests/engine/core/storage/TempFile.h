/*
 * Builds a per-process path in the temporary folder from a stem, removes any file at that path and
 * at its ".records" sibling both on construction and on destruction, and offers whole-file byte
 * reads and writes through Win32 handles. Read and Write go through the static ReadAt and WriteAt,
 * which take any path, so a test can reach the sibling file with the same code. Copying is deleted
 * so that one object alone removes the files.
 */
#pragma once

#include <windows.h>

#include <string>

#include "RiffBytes.h"

// A path in the system's temporary folder, unique per process and name, deleted at scope exit.
class TempFile {
public:
    explicit TempFile(const wchar_t* stem)
    {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        m_path = std::wstring(folder) + L"cf-" + stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L".dat";
        // Any file already at these paths is removed first, so the first Write starts from
        // nothing.
        DeleteFileW(m_path.c_str());
        DeleteFileW((m_path + L".records").c_str());
    }
    // With the count a record file keeps beside itself.
    ~TempFile()
    {
        DeleteFileW(m_path.c_str());
        DeleteFileW((m_path + L".records").c_str());
    }
    // A copy would delete the same files a second time while the first object still uses them.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const wchar_t* c_str() const { return m_path.c_str(); }
    const std::wstring& path() const { return m_path; }

    bool Exists() const { return GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    Bytes Read() const { return ReadAt(m_path); }
    void Write(const Bytes& data) const { WriteAt(m_path, data); }

    // The same for a file beside it.
    static Bytes ReadAt(const std::wstring& path)
    {
        Bytes data;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // A file that cannot be opened reads as empty rather than failing.
        if (h == INVALID_HANDLE_VALUE)
            return data;
        data.resize(GetFileSize(h, nullptr));
        DWORD read = 0;
        if (!data.empty())
            ReadFile(h, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
        CloseHandle(h);
        // Trimming to the count ReadFile reported means a short read yields fewer bytes, not zero
        // padding.
        data.resize(read);
        return data;
    }

    static void WriteAt(const std::wstring& path, const Bytes& data)
    {
        // CREATE_ALWAYS truncates an existing file, so an empty Bytes leaves an empty file.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        if (!data.empty())
            WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
        CloseHandle(h);
    }

private:
    std::wstring m_path;
};
