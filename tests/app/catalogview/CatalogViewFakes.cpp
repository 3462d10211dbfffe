/*
 * In-process fakes of the engine that the catalog view talks to. ViewEngine hands out its member
 * objects by interface id. ViewDisplayItems keeps every item plus a filtered list of the shown
 * ones, and posts update codes to its own queue when sorting or filtering. ViewCategories keeps
 * the member ids of each category name, and ViewCatalog records import requests. Most calls append
 * a line of text to a `calls` list that tests can compare.
 */
#include "tests/app/catalogview/CatalogViewFakes.h"

#include <algorithm>

namespace {

// Takes a reference before handing the pointer out, so the caller owns one reference, as a COM
// getter's result must.
template <class T>
HRESULT Hand(T* object, void** out)
{
    object->AddRef();
    *out = object;
    return S_OK;
}

// The ids of a list, read as the engine reads them: from index 0 until GetAt fails.
std::vector<DWORD> ReadIds(IItemIdList* ids)
{
    std::vector<DWORD> read;
    DWORD id = 0;
    // A null list reads as no ids. Reading stops at the first index where GetAt returns anything
    // but S_OK.
    for (int index = 0; ids && ids->GetAt(index, &id) == S_OK; ++index)
        read.push_back(id);
    return read;
}

}  // namespace

HRESULT STDMETHODCALLTYPE ViewUpdateQueue::PopUpdate(int* code, int* value)
{
    // An empty queue returns S_FALSE and leaves both outputs unwritten.
    if (posted.empty())
        return S_FALSE;
    *code = posted.front().first;
    *value = posted.front().second;
    posted.pop_front();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewUpdateQueue::PostUpdate(int code, int value, BOOL)
{
    // The third argument is ignored. Updates are popped in the order they were posted.
    posted.emplace_back(code, value);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewDisplayItems::QueryInterface(REFIID iid, void** out)
{
    *out = nullptr;
    // The update queue is the only interface offered here.
    if (IsEqualIID(iid, IID_IUiUpdateQueue))
        return Hand(&queue, out);
    return E_NOINTERFACE;
}

void ViewDisplayItems::AddItem(DWORD id, const std::wstring& title, const std::wstring& artist)
{
    auto item = std::make_unique<FakeItem>();
    item->id = id;
    // Attribute 1 is the title that the filter searches, and attribute 4 is the artist.
    item->attributes[1] = title;
    item->attributes[4] = artist;
    all.push_back(std::move(item));
    // Refiltering after each add puts the new item in the shown list when it matches the current
    // filter.
    Refilter();
}

void ViewDisplayItems::Refilter()
{
    shown.clear();
    for (const auto& item : all) {
        // This is a case-sensitive substring match. An empty filter shows every item, since
        // finding an empty string succeeds at 0.
        if (item->attributes[1].find(filter) != std::wstring::npos)
            shown.push_back(item.get());
    }
}

HRESULT STDMETHODCALLTYPE ViewDisplayItems::GetItemAt(int position, ICatDisplayItem** item)
{
    ++itemAtCalls;
    *item = nullptr;
    // Positions index the filtered list, so position 0 is the first matching item, not the first
    // added.
    if (position < 0 || static_cast<size_t>(position) >= shown.size())
        return E_FAIL;
    return Hand(shown[static_cast<size_t>(position)], reinterpret_cast<void**>(item));
}

HRESULT STDMETHODCALLTYPE ViewDisplayItems::GetItemById(DWORD id, ICatDisplayItem** item)
{
    *item = nullptr;
    // The search covers all items, so an item hidden by the filter is still found by its id.
    for (const auto& candidate : all) {
        if (candidate->id == id)
            return Hand(candidate.get(), reinterpret_cast<void**>(item));
    }
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE ViewDisplayItems::GetCount(int* count)
{
    *count = static_cast<int>(shown.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewDisplayItems::Sort(WORD attribute, BOOL ascending)
{
    calls.push_back(L"Sort " + std::to_wstring(attribute) + (ascending ? L" ascending" : L" descending"));
    // The stable sort keeps items with equal attributes in the order they were added.
    std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) {
        return ascending ? a->attributes[attribute] < b->attributes[attribute]
                         : b->attributes[attribute] < a->attributes[attribute];
    });
    // A sort posts code 3 and a filter change posts code 2, each with value 0.
    queue.PostUpdate(3, 0, FALSE);
    Refilter();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewDisplayItems::SetFilterText(BSTR text)
{
    // A null string clears the filter.
    filter = text ? text : L"";
    calls.push_back(L"SetFilterText " + filter);
    Refilter();
    queue.PostUpdate(2, 0, FALSE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewCategories::GetCurrentCategory(BSTR* name)
{
    *name = SysAllocString(current.c_str());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewCategories::SetCurrentCategory(BSTR name)
{
    current = name ? name : L"";
    calls.push_back(L"SetCurrentCategory " + current);
    return S_OK;
}

std::vector<DWORD>* ViewCategories::Members(BSTR name)
{
    const auto found = std::find(names.begin(), names.end(), std::wstring(name ? name : L""));
    if (found == names.end())
        return nullptr;
    // Growing the member lists to the count of names keeps each list at its name's index. A newly
    // added name starts with no members.
    members.resize(names.size());
    return &members[static_cast<size_t>(found - names.begin())];
}

HRESULT STDMETHODCALLTYPE ViewCategories::AreItemsInCategory(IItemIdList* ids, BSTR name)
{
    const std::vector<DWORD>* in = Members(name);
    if (!in)
        return E_INVALIDARG;
    const std::vector<DWORD> asked = ReadIds(ids);
    // An empty list gives S_FALSE. With members {5, 7}, asking for {5} gives S_OK, while asking
    // for {5, 9} gives S_FALSE.
    const bool all = !asked.empty() && std::all_of(asked.begin(), asked.end(), [&](DWORD id) {
        return std::find(in->begin(), in->end(), id) != in->end();
    });
    return all ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE ViewCategories::AddItemsToCategory(IItemIdList* ids, BSTR name)
{
    std::vector<DWORD>* in = Members(name);
    if (!in)
        return E_INVALIDARG;
    std::wstring call = L"AddItemsToCategory " + std::wstring(name);
    for (DWORD id : ReadIds(ids)) {
        call += L" " + std::to_wstring(id);
        // An id already in the category is not added twice, but the call text still lists it.
        if (std::find(in->begin(), in->end(), id) == in->end())
            in->push_back(id);
    }
    calls.push_back(call);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewCategories::RemoveItemsFromCategory(IItemIdList* ids, BSTR name)
{
    std::vector<DWORD>* in = Members(name);
    if (!in)
        return E_INVALIDARG;
    std::wstring call = L"RemoveItemsFromCategory " + std::wstring(name);
    for (DWORD id : ReadIds(ids)) {
        call += L" " + std::to_wstring(id);
        // Every copy of the id is removed. An id that is not a member changes nothing but is still
        // recorded.
        in->erase(std::remove(in->begin(), in->end(), id), in->end());
    }
    calls.push_back(call);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewCatalog::AddImportFile(BSTR path)
{
    calls.push_back(std::wstring(L"AddImportFile ") + (path ? path : L""));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewCatalog::StartImportFiles(BSTR category, BOOL expandFolders, IProgressStatus** status)
{
    calls.push_back(std::wstring(L"StartImportFiles ") + (category ? category : L"") + L" " +
                    std::to_wstring(expandFolders));
    // Each import reports success at once. Every call hands out the same status object, with one
    // added reference.
    importStatus.completion = S_OK;
    importStatus.AddRef();
    *status = &importStatus;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ViewEngine::QueryInterface(REFIID iid, void** out)
{
    *out = nullptr;
    if (IsEqualIID(iid, EngineIid::CatDisplayItemMgr))
        return Hand(&items, out);
    // Both category interface ids give the same object.
    if (IsEqualIID(iid, EngineIid::CategoryManager) || IsEqualIID(iid, EngineIid::CategoryManagerInternal))
        return Hand(static_cast<ICategoryManager*>(&categories), out);
    if (IsEqualIID(iid, EngineIid::Catalog))
        return Hand(static_cast<ICatalog*>(&catalog), out);
    if (IsEqualIID(iid, EngineIid::CatPreviewer))
        return Hand(static_cast<ICatPreviewer*>(&previewer), out);
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IBrennock))
        return Hand(this, out);
    return E_NOINTERFACE;
}
