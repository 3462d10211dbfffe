// The engine double's catalog service: only the close-time question about files the catalog could
// not update. CARROWFOLD_DOUBLE_UNUPDATABLE ("path|path...") makes it answer S_FALSE with those
// paths; without it, it answers E_FAIL as the real engine does. Calls go to the double's log.
#pragma once

#include "interfaces/ICatalog.h"
#include "tests/app/double/NotCalled.h"

#include <windows.h>

#include <functional>
#include <string>

class CatalogServiceDouble : public ICatalog {
public:
    using Logger = std::function<void(const std::string&)>;
    using Environment = std::function<std::wstring(const wchar_t*)>;
    // The logger receives each call's log line, and the environment reader is asked for the
    // variable by name each time the question is asked, so a test can supply both.
    CatalogServiceDouble(Logger log, Environment env) : m_log(std::move(log)), m_env(std::move(env)) {}
    virtual ~CatalogServiceDouble() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // These are fixed counts rather than a tally: Release never reports zero, and the double lives
    // as long as its owner keeps it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetUnupdatableMusicFiles(IPathList* out) override
    {
        // The call is logged before the variable is read, so it appears in the log whichever way
        // the question is answered.
        m_log("GetUnupdatableMusicFiles");
        const std::wstring paths = m_env(L"CARROWFOLD_DOUBLE_UNUPDATABLE");
        // When the variable is empty, the answer is E_FAIL and nothing is added to the list.
        if (paths.empty())
            return E_FAIL;
        // The loop runs while start <= size, so a trailing '|' yields one last empty path. For
        // example, "a|b" gives "a" (end 1) and then "b" (end 3), and start 4 stops the loop. "a|"
        // gives "a" and then an empty path at start 2.
        for (size_t start = 0; start <= paths.size();) {
            size_t end = paths.find(L'|', start);
            if (end == std::wstring::npos)
                end = paths.size();
            // The piece is copied by length, so the source needs no terminator at the '|'.
            BSTR path = SysAllocStringLen(paths.data() + start, static_cast<UINT>(end - start));
            out->Add(path);
            SysFreeString(path);
            start = end + 1;
        }
        // S_FALSE is returned even when every piece is empty, as with a variable of "|", which
        // adds two empty paths.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE StopUpdatingMusicFiles(IPathList* paths) override
    {
        std::string joined;
        // Entries are read from index 0 until GetAt answers anything but S_OK, so S_FALSE ends the
        // list as well as a failure does.
        for (int index = 0;; ++index) {
            BSTR path = nullptr;
            if (paths->GetAt(index, &path) != S_OK)
                break;
            // A null entry counts as an empty path. The BSTR is freed once its text has been
            // copied.
            const std::wstring wide(path ? path : L"");
            SysFreeString(path);
            // Each wchar_t is narrowed to a char, so the logged text matches only ASCII paths.
            // Entries are joined by '|', mirroring the variable's format: "a" and "b" log
            // "StopUpdatingMusicFiles a|b", and an empty list logs a trailing space.
            joined += (index ? "|" : "") + std::string(wide.begin(), wide.end());
        }
        m_log("StopUpdatingMusicFiles " + joined);
        return S_OK;
    }
    DOUBLE_NOT_CALLED(AddImportFile, (BSTR))
    DOUBLE_NOT_CALLED(StartImportFiles, (BSTR, BOOL, IProgressStatus**))
    DOUBLE_NOT_CALLED(StartImportDirectory, (BSTR, BSTR, IProgressStatus**))
    DOUBLE_NOT_CALLED(StartImportTextList, (BSTR, IProgressStatus**))
    DOUBLE_NOT_CALLED(Unused7, (DWORD))
    DOUBLE_NOT_CALLED(ImportDefaultTrackSettings, (BSTR))
    DOUBLE_NOT_CALLED(StartCleanup, (BOOL, BOOL, IProgressStatus**))
    DOUBLE_NOT_CALLED(DeleteItems, (IItemIdList*, BOOL))
    DOUBLE_NOT_CALLED(GetTrackPlot, (DWORD, ITrackPlot**))
    DOUBLE_NOT_CALLED(ReleaseTrackPlot, (ITrackPlot*))
    DOUBLE_NOT_CALLED(TouchTrackPlot, (ITrackPlot*))
    DOUBLE_NOT_CALLED(GetProfileCacheSettings, (BSTR*, int*))
    DOUBLE_NOT_CALLED(SetProfileCacheSettings, (BSTR, int))
    DOUBLE_NOT_CALLED(GetDefaultProfileCacheSettings, (BSTR*, int*))
    DOUBLE_NOT_CALLED(IsModifyMusicFilesEnabled, ())
    DOUBLE_NOT_CALLED(SetModifyMusicFiles, (BOOL))
    DOUBLE_NOT_CALLED(ClearDefaultTrackSettings, (IItemIdList*))
    DOUBLE_NOT_CALLED(HasDefaultTrackSettings, (IItemIdList*))
    DOUBLE_NOT_CALLED(GetAutoUpdateFolders, (IPathList*))
    DOUBLE_NOT_CALLED(SetAutoUpdateFolders, (IPathList*))
    DOUBLE_NOT_CALLED(GetAutoUpdate, (BOOL*, BOOL*))
    DOUBLE_NOT_CALLED(SetAutoUpdate, (BOOL, BOOL))
    DOUBLE_NOT_CALLED(GetDefaultMixType, (DWORD*))
    DOUBLE_NOT_CALLED(SetDefaultMixType, (DWORD))

private:
    Logger m_log;
    Environment m_env;
};
