// Recording stand-ins for the engine services the catalog dialogs reach: the catalog, the category
// manager, a progress status, one catalog item and the previewer. Each logs its calls as text;
// reference counts are kept but objects live on the test's stack.
#pragma once

#include "interfaces/EngineIids.h"
#include "interfaces/ICatDisplayItem.h"
#include "interfaces/ICatPreviewer.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"
#include "interfaces/IProgressStatus.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// Base of every fake. refs starts at 1 for the test's own hold, and AddRef and Release only move
// the counter and never delete, so a test can read refs to see whether references were balanced.
// QueryInterface refuses every IID unless a fake overrides it.
template <class Interface>
class FakeObject : public Interface {
public:
    virtual ~FakeObject() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
    LONG refs = 1;
    // One text line per recorded call, in call order.
    std::vector<std::wstring> calls;
};

// Defines an override with the given name and parameter list that answers E_NOTIMPL, so any call
// to one of these methods comes back as a failure HRESULT.
#define FAKE_NOT_USED(name, params)                                                                                    \
    HRESULT STDMETHODCALLTYPE name params override                                                                     \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

// The paths of a path list, read as the engine reads them.
std::vector<std::wstring> ReadPaths(IPathList* list);
// Puts | between entries; this is the form the StopUpdatingMusicFiles log line uses.
std::wstring JoinPaths(const std::vector<std::wstring>& paths);

// A progress status whose state the test sets directly: the dialog reads text and progress and
// polls GetCompletion, and a cancel request changes what later polls return.
class FakeStatus : public FakeObject<IProgressStatus> {
public:
    std::wstring text = L"Working";
    float progress = 0.0f;
    // Returned by every GetCompletion until RequestCancel replaces it.
    HRESULT completion = S_FALSE;
    bool cancelRequested = false;
    // The completion a cancel request leads to (S_FALSE: the task ignores it).
    HRESULT completionAfterCancel = S_FALSE;
    // Counts GetCompletion calls, that is, how often the status was polled.
    int ticks = 0;

    HRESULT STDMETHODCALLTYPE GetText(BSTR* out) override
    {
        *out = SysAllocString(text.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetProgress(float* value) override
    {
        *value = progress;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCompletion() override
    {
        ++ticks;
        return completion;
    }
    // S_OK once a cancel has been requested, S_FALSE before that.
    HRESULT STDMETHODCALLTYPE IsCancelRequested() override { return cancelRequested ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE RequestCancel() override
    {
        cancelRequested = true;
        calls.push_back(L"RequestCancel");
        // From here on, GetCompletion returns completionAfterCancel; if that is left at S_FALSE,
        // the polls look as if the cancel had no effect.
        completion = completionAfterCancel;
        return S_OK;
    }
    FAKE_NOT_USED(Reset, ())
    FAKE_NOT_USED(SetProgress, (float))
    FAKE_NOT_USED(SetText, (LPCWSTR))
    FAKE_NOT_USED(SetError, (HRESULT))
    FAKE_NOT_USED(GetError, (HRESULT*))
    FAKE_NOT_USED(SetComplete, ())
};

class FakeCatalog : public FakeObject<ICatalog> {
public:
    // Not owned; StartCleanup adds a reference each time it hands this out.
    FakeStatus* cleanupStatus = nullptr;  // handed out by StartCleanup
    // What GetUnupdatableMusicFiles answers, in turn (the last one repeats), with its paths.
    std::vector<HRESULT> unupdatableAnswers = {S_OK};
    // Added to the caller's list only on calls answered S_FALSE.
    std::vector<std::wstring> unupdatablePaths;
    // Counts GetUnupdatableMusicFiles calls and picks the next answer.
    size_t unupdatableAsked = 0;

    HRESULT STDMETHODCALLTYPE StartCleanup(BOOL removeMissing, BOOL removeUnused, IProgressStatus** status) override;
    HRESULT STDMETHODCALLTYPE DeleteItems(IItemIdList* ids, BOOL deleteFiles) override;
    HRESULT STDMETHODCALLTYPE GetUnupdatableMusicFiles(IPathList* out) override;
    HRESULT STDMETHODCALLTYPE StopUpdatingMusicFiles(IPathList* paths) override;
    FAKE_NOT_USED(AddImportFile, (BSTR))
    FAKE_NOT_USED(StartImportFiles, (BSTR, BOOL, IProgressStatus**))
    FAKE_NOT_USED(StartImportDirectory, (BSTR, BSTR, IProgressStatus**))
    FAKE_NOT_USED(StartImportTextList, (BSTR, IProgressStatus**))
    FAKE_NOT_USED(Unused7, (DWORD))
    FAKE_NOT_USED(ImportDefaultTrackSettings, (BSTR))
    FAKE_NOT_USED(GetTrackPlot, (DWORD, ITrackPlot**))
    FAKE_NOT_USED(ReleaseTrackPlot, (ITrackPlot*))
    FAKE_NOT_USED(TouchTrackPlot, (ITrackPlot*))
    FAKE_NOT_USED(GetProfileCacheSettings, (BSTR*, int*))
    FAKE_NOT_USED(SetProfileCacheSettings, (BSTR, int))
    FAKE_NOT_USED(GetDefaultProfileCacheSettings, (BSTR*, int*))
    FAKE_NOT_USED(IsModifyMusicFilesEnabled, ())
    FAKE_NOT_USED(SetModifyMusicFiles, (BOOL))
    FAKE_NOT_USED(ClearDefaultTrackSettings, (IItemIdList*))
    FAKE_NOT_USED(HasDefaultTrackSettings, (IItemIdList*))
    FAKE_NOT_USED(GetAutoUpdateFolders, (IPathList*))
    FAKE_NOT_USED(SetAutoUpdateFolders, (IPathList*))
    FAKE_NOT_USED(GetAutoUpdate, (BOOL*, BOOL*))
    FAKE_NOT_USED(SetAutoUpdate, (BOOL, BOOL))
    FAKE_NOT_USED(GetDefaultMixType, (DWORD*))
    FAKE_NOT_USED(SetDefaultMixType, (DWORD))
};

class FakeCategories : public FakeObject<ICategoryManager> {
public:
    // The accepted category names, in order; GetCategoryName reads them by index.
    std::vector<std::wstring> names;

    HRESULT STDMETHODCALLTYPE AddCategory(BSTR name) override;
    HRESULT STDMETHODCALLTYPE DeleteCategory(BSTR name) override;
    HRESULT STDMETHODCALLTYPE GetCategoryName(WORD index, BSTR* name) override;
    FAKE_NOT_USED(GetCurrentCategory, (BSTR*))
    FAKE_NOT_USED(SetCurrentCategory, (BSTR))
    FAKE_NOT_USED(AddItemsToCategory, (IItemIdList*, BSTR))
    FAKE_NOT_USED(RemoveItemsFromCategory, (IItemIdList*, BSTR))
    FAKE_NOT_USED(AreItemsInCategory, (IItemIdList*, BSTR))
    FAKE_NOT_USED(AddFileToCategory, (BSTR, BSTR))
};

// The engine object: hands out the catalog and the category manager by their IIDs.
class FakeEngine : public FakeObject<IUnknown> {
public:
    // Held as members so that the catalog and category manager live exactly as long as the engine,
    // and QueryInterface can hand out their addresses.
    FakeCatalog catalog;
    FakeCategories categories;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
};

class FakeItem : public FakeObject<ICatDisplayItem> {
public:
    DWORD id = 77;
    std::map<WORD, std::wstring> attributes;  // missing: the read fails
    // Each SetAttribute, keeping the last value per attribute.
    std::map<WORD, std::wstring> written;

    HRESULT STDMETHODCALLTYPE GetAttribute(WORD attribute, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE SetAttribute(WORD attribute, BSTR text) override;
    HRESULT STDMETHODCALLTYPE GetId(DWORD* out) override
    {
        *out = id;
        return S_OK;
    }
    FAKE_NOT_USED(Unused6, ())
    FAKE_NOT_USED(GetDuration, (LONGLONG*))
    FAKE_NOT_USED(GetBlob, (int, BYTE*, DWORD*))
    FAKE_NOT_USED(GetFlags, (DWORD*))
    FAKE_NOT_USED(GetFileId, (IMusicFileId*))
    FAKE_NOT_USED(GetKey, (WORD*, WORD*))
    FAKE_NOT_USED(SetKey, (WORD, WORD))
};

// A previewer that only logs the playback calls it receives, with the id for SetItem (e.g. SetItem
// 77); all four answer S_OK.
class FakePreviewer : public FakeObject<ICatPreviewer> {
public:
    HRESULT STDMETHODCALLTYPE SetItem(DWORD id) override
    {
        calls.push_back(L"SetItem " + std::to_wstring(id));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Play() override
    {
        calls.push_back(L"Play");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stop() override
    {
        calls.push_back(L"Stop");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SeekAhead() override
    {
        calls.push_back(L"SeekAhead");
        return S_OK;
    }
    FAKE_NOT_USED(Clear, ())
    FAKE_NOT_USED(GetItem, (DWORD*))
    FAKE_NOT_USED(GetPosition, (float*))
    FAKE_NOT_USED(CanPreview, ())
    FAKE_NOT_USED(IsPlaying, ())
    FAKE_NOT_USED(NotImplemented10, (DWORD, DWORD))
    FAKE_NOT_USED(Detach, ())
};
