// A folder of a test on a small file system of its own (tmpfs), mounted by the test where it runs
// as root: one that runs out of room part way ("size=256k") or that nothing can be written into
// ("ro"). Where no file system can be mounted, Mounted() is false and the test says so and skips.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"

namespace fixtures {

class MountedFolder {
public:
    MountedFolder(const TempDir& parent, const char* options)
        : m_path(parent.File(L"mounted")), m_unix(UnixPath(m_path))
    {
        CreateDirectoryW(m_path.c_str(), nullptr);
        m_mounted = HaveUnixTools() && RunUnixTool("mount", {"-t", "tmpfs", "-o", options, "tmpfs", m_unix}) == 0;
    }
    ~MountedFolder()
    {
        if (m_mounted)
            RunUnixTool("umount", {m_unix});
        RemoveDirectoryW(m_path.c_str());
    }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;
    bool Mounted() const { return m_mounted; }
    std::wstring File(const wchar_t* name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
    std::string m_unix;
    bool m_mounted = false;
};

}  // namespace fixtures
