// What the video windows' tests tell the library double through its environment (the program they
// start inherits it): the clips of its catalog with thumbnails made here, the monitors it lists,
// and the file its log goes to. Restored when the setup goes.
#pragma once

#include "classlib/com/ComPtr.h"
#include "tests/app/video/windows/PackedDib.h"

#include <windows.h>

#include <string>
#include <vector>

struct DoubleClip {
    DWORD id;
    std::string title;
    std::vector<BYTE> blob;  // empty: no blob 0
    bool huge = false;       // blob 0 claims 4 GiB less 16 bytes
};

// A clip of the montage placed on the mix's timeline (mix microseconds).
struct DoubleTimelineClip {
    LONG catalogItemId;
    LONGLONG start;
    LONGLONG end;
};

class VideoDoubleSetup {
public:
    VideoDoubleSetup();
    ~VideoDoubleSetup();
    VideoDoubleSetup(const VideoDoubleSetup&) = delete;
    VideoDoubleSetup& operator=(const VideoDoubleSetup&) = delete;

    void SetClips(const std::vector<DoubleClip>& clips);
    // "number,left,top,right,bottom;..."
    void SetMonitors(const std::wstring& monitors);
    // The montage's timeline from now on (none: each montage clip for two seconds from 0).
    void SetTimeline(const std::vector<DoubleTimelineClip>& clips);
    std::vector<std::string> Log() const;
    // The log's lines that begin with `operation`.
    std::vector<std::string> LogOf(const std::string& operation) const;
    void ClearLog() const;

private:
    std::wstring m_folder;
    std::wstring m_log;
    std::vector<std::wstring> m_files;
};

// The double's folder under bin/ (for the library search path).
std::wstring VideoDoubleFolder();
// The library double's object ("Saltcombe.DLL" from its folder under bin/); null when it cannot be
// loaded.
ComPtr<IUnknown> CreateVideoLibraryDouble();
