/*
 * Runs a real engine in this process for the dialog tests and makes the files they need. The
 * constructor creates the engine; the destructor shuts it down only if one was made. Query hands
 * out the engine's services. LoadPlaylist writes an m3u beside the tracks and has the engine open
 * it, and ImportFiles queues files in the catalog, then polls the import's status. The free
 * functions write tone WAVs, test and list files, and poll a catalog display list until it holds a
 * count.
 */
#include "tests/app/framedialogs/FrameDialogsEngine.h"
#include "tests/app/ProgramCatalog.h"

#include "classlib/com/UniqueBstr.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IMixManager.h"
#include "tests/support/Signals.h"
#include "tests/support/WavWriter.h"

#include <fstream>

FrameDialogsEngine::FrameDialogsEngine() : m_engine(CreateEngineInProcess()) {}

FrameDialogsEngine::~FrameDialogsEngine()
{
    // Creation can fail, leaving m_engine empty, so Shutdown is called only on an engine that
    // exists.
    if (m_engine)
        m_engine->Shutdown();
}

bool FrameDialogsEngine::ImportFiles(const std::vector<std::wstring>& paths)
{
    const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog);
    if (!catalog)
        return false;
    for (const std::wstring& path : paths) {
        UniqueBstr text(path.c_str());
        catalog->AddImportFile(text.get());
    }
    UniqueBstr category(L"");
    ComPtr<IProgressStatus> status;
    if (FAILED(catalog->StartImportFiles(category.get(), FALSE, status.put())) || !status)
        return false;
    // S_FALSE means the import is still running; 1000 polls of 20 ms give about 20 s, after which
    // anything but S_OK, still running or failed, returns false.
    for (int i = 0; i < 1000 && status->GetCompletion() == S_FALSE; ++i)
        Sleep(20);
    return status->GetCompletion() == S_OK;
}

int FrameDialogsEngine::LoadPlaylist(const std::wstring& folder, const std::vector<std::wstring>& paths)
{
    const std::wstring list = folder + L"\\mix.m3u";
    {
        std::ofstream out(list.c_str(), std::ios::binary);
        for (const std::wstring& path : paths) {
            // Paths are written in the ANSI code page with CRLF line ends. The first call returns
            // the length including the terminator, so the line holds one char less.
            const int bytes = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
            std::string line(static_cast<size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
            WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, line.data(), bytes, nullptr, nullptr);
            out << line << "\r\n";
        }
    }
    UniqueBstr text(list.c_str());
    m_engine->LoadPlaylist(text.get(), FALSE);
    const ComPtr<IMixManager> mix = Query<IMixManager>(IID_IMixManager);
    // The count stays -1 when the mix service cannot be queried.
    int count = -1;
    if (mix)
        mix->GetTrackCount(&count);
    return count;
}

std::vector<std::wstring> WriteToneWavs(const std::wstring& folder, const std::wstring& stem, int count, double seconds)
{
    std::vector<std::wstring> paths;
    // The base pitch shifts with the tick count so that each run's files differ; for example, at
    // 1000 ticks, 1000 % 997 = 3 and 3 × 0.41 = 1.23, giving 301.23 Hz. Each file is 11 Hz above
    // the one before.
    const double base = 300.0 + (GetTickCount() % 997) * 0.41;
    for (int i = 0; i < count; ++i) {
        // The buffer holds frames times two channels; 40 s gives 1,764,000 frames, or 3,528,000
        // samples.
        std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100) * 2, 0);
        fixtures::AddTone(samples, base + i * 11.0, 44100, 2, 0.2);
        const std::wstring path = folder + L"\\" + stem + std::to_wstring(i) + L".wav";
        // A failed write drops that path, so callers check the count returned.
        if (fixtures::WriteWav16(path, samples, 44100, 2))
            paths.push_back(path);
    }
    return paths;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> FolderFiles(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Directories, including "." and "..", are skipped.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

bool WaitForListedCount(ICatDisplayItemMgr* items, const std::wstring& filter, int count)
{
    UniqueBstr text(filter.c_str());
    int now = -1;
    // 1500 looks of 20 ms give about 30 s; the filter is set again on every look.
    for (int i = 0; i < 1500; ++i) {
        items->SetFilterText(text.get());
        items->GetCount(&now);
        if (now == count)
            return true;
        Sleep(20);
    }
    return false;
}
