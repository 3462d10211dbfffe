// Recording stand-ins for the engine services the catalog view reaches: the display list (items
// with attributes, filtered and sorted as the engine does), the category manager with a current
// category, the catalog's imports and the engine object that hands them out. The previewer,
// the catalog's deletes and the items come from the dialog tests' fakes.
#pragma once

#include "interfaces/IBrennock.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/IUiUpdateQueue.h"
#include "tests/app/dialogs/EngineFakes.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// The display list's own update queue: what the list posts waits here until the view's
// document pops it.
class ViewUpdateQueue : public FakeObject<IUiUpdateQueue> {
public:
    std::deque<std::pair<int, int>> posted;
    HRESULT STDMETHODCALLTYPE PopUpdate(int* code, int* value) override;
    HRESULT STDMETHODCALLTYPE PostUpdate(int code, int value, BOOL coalesceByCode) override;
};

class ViewDisplayItems : public FakeObject<ICatDisplayItemMgr> {
public:
    // The queue answers for the list, which posts 2 after a filter and 3 after a sort as the engine's does.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ViewUpdateQueue queue;
    // Items in list order; the filter keeps those whose title holds the text.
    void AddItem(DWORD id, const std::wstring& title, const std::wstring& artist = L"");
    std::vector<std::unique_ptr<FakeItem>> all;
    std::vector<FakeItem*> shown;
    std::wstring filter;
    int itemAtCalls = 0;  // GetItemAt calls, counted for the tests of per-row costs

    HRESULT STDMETHODCALLTYPE GetItemAt(int position, ICatDisplayItem** item) override;
    HRESULT STDMETHODCALLTYPE GetItemById(DWORD id, ICatDisplayItem** item) override;
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE Sort(WORD attribute, BOOL ascending) override;
    HRESULT STDMETHODCALLTYPE SetFilterText(BSTR text) override;
    FAKE_NOT_USED(UpdateItem, (ICatDisplayItem*))
    FAKE_NOT_USED(SetFlagFilter, (DWORD))

private:
    void Refilter();
};

class ViewCategories : public FakeCategories {
public:
    std::wstring current;
    std::vector<std::vector<DWORD>> members;  // per category in `names`; missing: none

    HRESULT STDMETHODCALLTYPE GetCurrentCategory(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE SetCurrentCategory(BSTR name) override;
    // S_OK when every id of a non-empty list is a member.
    HRESULT STDMETHODCALLTYPE AreItemsInCategory(IItemIdList* ids, BSTR name) override;
    HRESULT STDMETHODCALLTYPE AddItemsToCategory(IItemIdList* ids, BSTR name) override;
    HRESULT STDMETHODCALLTYPE RemoveItemsFromCategory(IItemIdList* ids, BSTR name) override;

private:
    std::vector<DWORD>* Members(BSTR name);
};

class ViewCatalog : public FakeCatalog {
public:
    FakeStatus importStatus;

    HRESULT STDMETHODCALLTYPE AddImportFile(BSTR path) override;
    HRESULT STDMETHODCALLTYPE StartImportFiles(BSTR category, BOOL expandFolders, IProgressStatus** status) override;
};

// A previewer whose item, play state and position the test sets.
class ViewPreviewer : public FakePreviewer {
public:
    DWORD item = static_cast<DWORD>(-1);
    bool playing = false;
    float position = 0.0f;

    HRESULT STDMETHODCALLTYPE CanPreview() override { return item != static_cast<DWORD>(-1) ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetItem(DWORD* id) override
    {
        *id = item;
        return item != static_cast<DWORD>(-1) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE IsPlaying() override { return playing ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetPosition(float* fraction) override
    {
        *fraction = position;
        return playing ? S_OK : S_FALSE;
    }
};

class ViewEngine : public FakeObject<IBrennock> {
public:
    ViewDisplayItems items;
    ViewCategories categories;
    ViewCatalog catalog;
    ViewPreviewer previewer;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    FAKE_NOT_USED(Initialize, (HWND, IUnknown*, DWORD, DWORD))
    FAKE_NOT_USED(Shutdown, ())
    FAKE_NOT_USED(LoadPlaylist, (BSTR, BOOL))
    FAKE_NOT_USED(SavePlaylist, (BSTR))
    FAKE_NOT_USED(NewMix, ())
    FAKE_NOT_USED(PostUiUpdate, (int, int))
    FAKE_NOT_USED(SetFileMapperCallback, (IUnknown*))
    FAKE_NOT_USED(ClearFileMapperCallback, ())
    FAKE_NOT_USED(CreateCatDisplayItemMgr, (ICatDisplayItemMgr**))
    FAKE_NOT_USED(GetInitValues, (DWORD*, DWORD*))
};
