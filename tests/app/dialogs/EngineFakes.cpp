/*
 * Bodies of the fake engine services that do more than return a fixed answer. Each call appends
 * one text line to its object's calls, so a test can compare the exact sequence and arguments the
 * dialogs used. Path lists are flattened with ReadPaths and JoinPaths into a single string. The
 * catalog refuses a cleanup with nothing to do, the category manager refuses bad names, and the
 * unupdatable-files query plays back a scripted series of results.
 */
#include "tests/app/dialogs/EngineFakes.h"

#include <algorithm>

std::vector<std::wstring> ReadPaths(IPathList* list)
{
    std::vector<std::wstring> paths;
    // Reads indices from 0 until GetAt answers anything but S_OK, so both the end of the list and
    // a failure stop the loop.
    for (int index = 0;; ++index) {
        BSTR text = nullptr;
        if (list->GetAt(index, &text) != S_OK)
            break;
        // A null BSTR is kept as an empty string, so the entry still counts.
        paths.emplace_back(text ? text : L"");
        SysFreeString(text);
    }
    return paths;
}

std::wstring JoinPaths(const std::vector<std::wstring>& paths)
{
    std::wstring joined;
    for (const auto& path : paths)
        joined += (joined.empty() ? L"" : L"|") + path;
    return joined;
}

HRESULT STDMETHODCALLTYPE FakeCatalog::StartCleanup(BOOL removeMissing, BOOL removeUnused, IProgressStatus** status)
{
    // BOOLs print as numbers, e.g. StartCleanup 1 0 when only missing items are to be removed; the
    // call is logged even when it is refused below.
    calls.push_back(L"StartCleanup " + std::to_wstring(removeMissing) + L" " + std::to_wstring(removeUnused));
    *status = nullptr;
    // As the engine: nothing to do is refused.
    if (!removeMissing && !removeUnused)
        return E_FAIL;
    // With no status to hand out, the call also fails, leaving *status null.
    if (!cleanupStatus)
        return E_FAIL;
    // The caller gets its own counted reference; the object itself stays with the test.
    cleanupStatus->AddRef();
    *status = cleanupStatus;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeCatalog::DeleteItems(IItemIdList* ids, BOOL deleteFiles)
{
    std::wstring text = L"DeleteItems";
    for (int index = 0;; ++index) {
        DWORD id = 0;
        if (ids->GetAt(index, &id) != S_OK)
            break;
        // Ids 3 and 5 with deleteFiles TRUE log DeleteItems 3 5 files=1.
        text += L" " + std::to_wstring(id);
    }
    calls.push_back(text + L" files=" + std::to_wstring(deleteFiles));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeCatalog::GetUnupdatableMusicFiles(IPathList* out)
{
    // Picks this call's answer, clamped to the last one: with {S_FALSE, S_OK}, the first call gets
    // S_FALSE and every later call gets S_OK.
    const HRESULT answer = unupdatableAnswers[std::min(unupdatableAsked, unupdatableAnswers.size() - 1)];
    ++unupdatableAsked;
    calls.push_back(L"GetUnupdatableMusicFiles");
    // Only an S_FALSE answer fills the list; each path is copied into a fresh BSTR, which is freed
    // after Add.
    if (answer == S_FALSE) {
        for (const auto& path : unupdatablePaths) {
            BSTR text = SysAllocString(path.c_str());
            out->Add(text);
            SysFreeString(text);
        }
    }
    return answer;
}

HRESULT STDMETHODCALLTYPE FakeCatalog::StopUpdatingMusicFiles(IPathList* paths)
{
    calls.push_back(L"StopUpdatingMusicFiles " + JoinPaths(ReadPaths(paths)));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeCategories::AddCategory(BSTR name)
{
    const std::wstring text = name ? name : L"";
    calls.push_back(L"AddCategory " + text);
    // An empty name or a name with a comma is logged but refused, and it is not added to names.
    if (text.empty() || text.find(L',') != std::wstring::npos)
        return E_FAIL;
    names.push_back(text);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeCategories::DeleteCategory(BSTR name)
{
    calls.push_back(L"DeleteCategory " + std::wstring(name ? name : L""));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeCategories::GetCategoryName(WORD index, BSTR* name)
{
    // An index past the end answers S_FALSE and leaves *name untouched, which ends a caller's
    // enumeration.
    if (index >= names.size())
        return S_FALSE;
    *name = SysAllocString(names[index].c_str());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeEngine::QueryInterface(REFIID iid, void** out)
{
    *out = nullptr;
    // Hands out the member object with a counted reference; any other IID, IUnknown included, gets
    // E_NOINTERFACE with *out null.
    if (IsEqualIID(iid, EngineIid::Catalog)) {
        catalog.AddRef();
        *out = static_cast<ICatalog*>(&catalog);
        return S_OK;
    }
    if (IsEqualIID(iid, EngineIid::CategoryManager)) {
        categories.AddRef();
        *out = static_cast<ICategoryManager*>(&categories);
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE FakeItem::GetAttribute(WORD attribute, BSTR* text)
{
    *text = nullptr;
    // An attribute absent from the map fails and leaves *text null.
    const auto found = attributes.find(attribute);
    if (found == attributes.end())
        return E_FAIL;
    *text = SysAllocString(found->second.c_str());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeItem::SetAttribute(WORD attribute, BSTR text)
{
    // Writes go to a separate map, so a later GetAttribute still returns the original value; a
    // null BSTR is recorded as empty.
    written[attribute] = text ? text : L"";
    return S_OK;
}
