// The catalog that the program's engine keeps in the engine data folder, which the engine tests
// share: files a test made catalog items of leave it again between runs of the program.
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "tests/support/TempDir.h"

#include <windows.h>

#include <string>
#include <vector>

// The engine made and initialised in this process, as the program makes it (with the video
// library's object as its outer object when one is given); null when it fails.
ComPtr<IBrennock> CreateEngineInProcess(IUnknown* videoLibrary = nullptr);

// Removes the catalog items of the files (their analysis and saved track settings with them).
// Runs the engine in this process: never while the program runs (the engine's mutex lets one
// process at a time hold it).
void ForgetCatalogFiles(const std::vector<std::wstring>& paths);

// A file of the catalog and the key an earlier version's analysis gave it.
struct OutdatedKey {
    std::wstring path;
    WORD note = 0;
    WORD mode = 0;
    // The catalog item's key, as the user set it; the analysis's own when mode is 0.
    WORD userNote = 0;
    WORD userMode = 0;
};

// Makes the catalog look as a version before the mended key comparison left it: each file's stored
// analysis rewritten in the older form with the given key, and its item's key that one, or the
// user's. False when a file is no analysed catalog item. Never while the program runs.
bool MakeKeysOutdated(const std::vector<OutdatedKey>& files);

// Waits until the analysis of every file (each a catalog item) is stored in its current form,
// running it in this process where the program left it unfinished or an older build stored it. Files without an
// identity have no stored analysis and are not waited for. False when a file is no catalog item or the time ran out.
// Never while the program runs.
bool WaitForStoredAnalysis(const std::vector<std::wstring>& paths, DWORD ms);

// The engine data folder set aside for the object's life, so that the program (or a bench) starts
// from an empty catalog of its own; the folder made meanwhile goes into `keep` (deleted with it)
// and the one set aside comes back. Only while no engine runs, in this process or another.
class SetAsideEngineData {
public:
    explicit SetAsideEngineData(const fixtures::TempDir& keep);
    ~SetAsideEngineData();
    SetAsideEngineData(const SetAsideEngineData&) = delete;
    SetAsideEngineData& operator=(const SetAsideEngineData&) = delete;

    const std::wstring& Folder() const { return m_folder; }
    // The new, empty folder exists (a data folder there before was moved away).
    bool Ready() const { return m_ready; }

private:
    const fixtures::TempDir& m_keep;
    std::wstring m_folder;
    bool m_setAside = false;
    bool m_ready = false;
};
