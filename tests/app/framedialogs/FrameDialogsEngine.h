// The real engine in this process for the frame dialog tests, and the files and catalog items they
// make: short WAVs of tones of their own, imported into the catalog and forgotten again.
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "interfaces/ICatDisplayItemMgr.h"

#include <string>
#include <vector>

class FrameDialogsEngine {
public:
    FrameDialogsEngine();
    ~FrameDialogsEngine();
    FrameDialogsEngine(const FrameDialogsEngine&) = delete;
    FrameDialogsEngine& operator=(const FrameDialogsEngine&) = delete;

    IBrennock* get() const { return m_engine.get(); }
    template <class T>
    ComPtr<T> Query(REFIID iid) const
    {
        ComPtr<T> service;
        m_engine.query(iid, service);
        return service;
    }
    // Imports the files into the catalog and waits for the import's end; false on a time-out.
    bool ImportFiles(const std::vector<std::wstring>& paths);
    // Opens a playlist of the files as the mix; the engine's track count afterwards.
    int LoadPlaylist(const std::wstring& folder, const std::vector<std::wstring>& paths);

private:
    ComPtr<IBrennock> m_engine;
};

// WAVs of `seconds` each, tones of distinct pitches (distinct files for the catalog), named
// `<stem><i>.wav` in the folder.
std::vector<std::wstring> WriteToneWavs(const std::wstring& folder, const std::wstring& stem, int count,
                                        double seconds);
bool FileExists(const std::wstring& path);
// The names of the files in a folder.
std::vector<std::wstring> FolderFiles(const std::wstring& folder);
// Waits for the display list, narrowed to this run's files by `filter`, to hold `count` items. The
// filter is applied again at each look: the catalog's refresh after an import or a deletion lists
// the whole catalog again, with the other tests' files in it. The catalog's workers change the
// list; on a loaded machine they may take several seconds.
bool WaitForListedCount(ICatDisplayItemMgr* items, const std::wstring& filter, int count);
