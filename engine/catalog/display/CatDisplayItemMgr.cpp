/*
 * Keeps one view's list of item ids in m_list, guarded by m_lock. Refresh rebuilds the list from
 * the current category's members, or from every catalog id, keeping items that pass IsListed, and
 * then sorts it again by the last attribute and direction. SetFilterText narrows the list against
 * an unfiltered copy it sets aside, and Sort reorders both the list and that copy. Each change
 * posts a code to the manager's own queue after the lock is released, and Refresh then passes on
 * down the chain built by AppendManager.
 */
#include "engine/catalog/display/CatDisplayItemMgr.h"

#include <new>
#include <vector>

#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/catalog/EngineMembers.h"
#include "engine/catalog/categories/CategoryManager.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/core/server/UiUpdateMsg.h"
#include "interfaces/IUiUpdateQueue.h"

namespace {

// An attribute with a nonzero low byte is sorted by its text and any other by its number: 0x0102
// sorts text, 0x0100 sorts numbers.
constexpr WORD kTextAttributeBits = 0xFF;

// An item is listed only when it is present and shares at least one flag bit with the mask, so a
// mask of 0 lists nothing.
bool IsListed(CCatItem* item, DWORD mask)
{
    return item->IsPresent() && (item->GetFlagWord() & mask) != 0;
}

}  // namespace

CCatDisplayItemMgr::CCatDisplayItemMgr(IUnknown* outer) : CUnknown(outer)
{
    // With nothrow the queue may stay null, and PostOwn, GetUpdateQueue and
    // NonDelegatingQueryInterface all check for that.
    m_queue.reset(new (std::nothrow) CUiUpdateQueue(GetOuter()));
}

HRESULT CCatDisplayItemMgr::NonDelegatingQueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, EngineIid::CatDisplayItemMgr) || IsEqualIID(iid, EngineIid::CatDisplayItemMgrInternal))
        return GetInterface(static_cast<ICatDisplayItemMgr*>(this), object);
    if (IsEqualIID(iid, IID_IUiUpdateQueue) && m_queue)
        return GetInterface(static_cast<IUiUpdateQueue*>(m_queue.get()), object);
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

void CCatDisplayItemMgr::FinalRelease()
{
    m_sortKeys.Stop();
    CUnknown::FinalRelease();
    // This drops the count AppendManager added on the next manager, which releases the rest of the
    // chain.
    m_next.reset();
    m_queue.reset();
}

void CCatDisplayItemMgr::PostOwn(int code)
{
    if (m_queue)
        m_queue->PostUpdate(code, 0, FALSE);
}

HRESULT CCatDisplayItemMgr::GetUpdateQueue(CUiUpdateQueue** queue)
{
    if (!queue)
        return E_POINTER;
    *queue = m_queue.get();
    // On failure the out pointer is still written, as null.
    return m_queue ? S_OK : E_FAIL;
}

HRESULT CCatDisplayItemMgr::AppendManager(CCatDisplayItemMgr* next)
{
    if (!next)
        return E_FAIL;
    // The walk reaches the tail, so appending costs one step per manager already in the chain.
    CCatDisplayItemMgr* last = this;
    while (last->m_next)
        last = last->m_next.get();
    // The chain holds its members on their own counts: a reference through the outer (the
    // engine) would keep the engine alive from inside itself.
    next->NonDelegatingAddRef();
    last->m_next.reset(next);
    return S_OK;
}

HRESULT CCatDisplayItemMgr::GetItemAt(int position, ICatDisplayItem** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    DWORD id = 0;
    {
        // The lock covers only the read of the id, and the catalog lookup runs after it is
        // released.
        CSingleThreadLock lock(&m_lock);
        if (position < 0 || position >= m_list.ids.GetSize())
            return E_FAIL;
        id = m_list.ids[position];
    }
    return GetItemById(id, item);
}

HRESULT CCatDisplayItemMgr::GetItemById(DWORD id, ICatDisplayItem** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(GetOuter(), hold);
    CCatItem* found = nullptr;
    if (!catalog || !catalog->GetItemById(id, &found))
        return E_FAIL;
    *item = found;
    return S_OK;
}

HRESULT CCatDisplayItemMgr::UpdateItem(ICatDisplayItem* item)
{
    if (!item)
        return E_POINTER;
    DWORD id = 0;
    // An id that cannot be read, or an item the catalog lacks, returns S_OK with nothing saved or
    // posted.
    if (FAILED(item->GetId(&id)))
        return S_OK;
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(GetOuter(), hold);
    CCatItem* found = nullptr;
    if (!catalog || !catalog->GetItemById(id, &found))
        return S_OK;
    // Writing the tags into the music file is not supported; what counts is the record.
    found->Save(TRUE);
    const bool saved = !found->HasUnsavedChanges();
    found->Release();
    // The change goes to the outer object's queue group even when saving failed, and the failure
    // is reported only in the return value.
    PostToQueueGroup(GetOuter(), UiUpdateCode::ItemChanged, static_cast<int>(id));
    return saved ? S_OK : HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
}

HRESULT CCatDisplayItemMgr::GetCount(int* count)
{
    if (!count)
        return E_POINTER;
    CSingleThreadLock lock(&m_lock);
    *count = static_cast<int>(m_list.ids.GetSize());
    return S_OK;
}

void CCatDisplayItemMgr::SortList(CCatalog* catalog, WORD attribute, BOOL ascending)
{
    SortIds(catalog, attribute, ascending, m_list.ids);
    // The rows a search set aside take the same order: a later search, or its clearing, shows
    // them as the header's arrow says, not in the order of the first search.
    if (m_list.unfilteredTaken)
        SortIds(catalog, attribute, ascending, m_list.unfiltered);
    // positions is emptied after every reorder, as SetFilterText and Refresh also do.
    m_list.positions.RemoveAll();
}

void CCatDisplayItemMgr::PrepareSortKeys(CCatalog* catalog)
{
    // While a search holds rows aside, keys are made for those rows too, so clearing the search
    // needs no new keys.
    const CArray<DWORD>& all = m_list.unfilteredTaken ? m_list.unfiltered : m_list.ids;
    m_sortKeys.Prepare(catalog, std::vector<DWORD>(all.GetData(), all.GetData() + all.GetSize()), m_sortAttribute);
}

void CCatDisplayItemMgr::SortIds(CCatalog* catalog, WORD attribute, BOOL ascending, CArray<DWORD>& ids)
{
    const INT_PTR count = ids.GetSize();
    const bool byText = (attribute & kTextAttributeBits) != 0;
    // Each entry keeps its old position as the tie-breaker. An id the catalog lacks keeps an empty
    // text or a zero number and sorts with those.
    std::vector<CCatDisplaySortItem> entries(static_cast<size_t>(count));
    for (INT_PTR i = 0; i < count; ++i) {
        CCatDisplaySortItem& entry = entries[static_cast<size_t>(i)];
        entry.id = ids[i];
        entry.position = static_cast<DWORD>(i);
        ComPtr<CCatItem> item;
        if (!catalog->GetItemById(entry.id, item.put()))
            continue;
        if (byText)
            item->GetAttributeText(attribute, &entry.text);
        else
            entry.number = static_cast<DWORD>(item->GetSortNumber(attribute));
    }
    std::vector<size_t> order;
    if (byText) {
        CSortKeys::Held keys = m_sortKeys.Use(attribute);
        order = ShellSortOrder(entries, true, ascending != FALSE, nullptr, &keys.Cache());
    } else {
        order = ShellSortOrder(entries, false, ascending != FALSE);
    }
    // Example: ids [7,3,9] with numbers [5,2,5] ascending give order [1,0,2], so ids become
    // [3,7,9].
    for (INT_PTR i = 0; i < count; ++i)
        ids[i] = entries[order[static_cast<size_t>(i)]].id;
}

HRESULT CCatDisplayItemMgr::Sort(WORD attribute, BOOL ascending)
{
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(GetOuter(), hold);
    {
        CSingleThreadLock lock(&m_lock);
        m_sortAttribute = attribute;
        m_ascending = ascending;
        // Without the catalog, the attribute and direction are still stored for the next Refresh,
        // and code 3 is posted anyway.
        if (catalog) {
            SortList(catalog, attribute, ascending);
            // A list sorted once is sorted again by a click: every text column's keys are made
            // ahead from now on.
            m_keysWanted = true;
            PrepareSortKeys(catalog);
        }
    }
    PostOwn(kListSortedCode);
    return S_OK;
}

HRESULT CCatDisplayItemMgr::SetFilterText(BSTR text)
{
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(GetOuter(), hold);
    if (!catalog)
        return S_FALSE;
    CString filter(text);
    filter.MakeLower();
    {
        CSingleThreadLock lock(&m_lock);
        // The first search sets the list aside. Every later search filters that copy, not the
        // narrowed list, so a shorter search text can bring rows back.
        if (!m_list.unfilteredTaken) {
            m_list.unfiltered.Copy(m_list.ids);
            m_list.unfilteredTaken = true;
        }
        m_list.ids.RemoveAll();
        m_list.positions.RemoveAll();
        for (INT_PTR i = 0; i < m_list.unfiltered.GetSize(); ++i) {
            const DWORD id = m_list.unfiltered[i];
            ComPtr<CCatItem> item;
            // An empty filter takes every set-aside id without looking it up.
            if (filter.IsEmpty() || (catalog->GetItemById(id, item.put()) && item->MatchesFilter(filter)))
                m_list.ids.Add(id);
        }
    }
    PostOwn(kFilterAppliedCode);
    return S_OK;
}

HRESULT CCatDisplayItemMgr::SetFlagFilter(DWORD mask)
{
    {
        CSingleThreadLock lock(&m_lock);
        m_flagMask = mask;
    }
    // Refresh is called after this lock is released, and it takes the lock itself.
    return Refresh();
}

HRESULT CCatDisplayItemMgr::Refresh()
{
    ComPtr<IUnknown> categoriesHold;
    ComPtr<IUnknown> catalogHold;
    CCategoryManager* categories = ReachCategoryManager(GetOuter(), categoriesHold);
    CCatalog* catalog = ReachCatalog(GetOuter(), catalogHold);
    if (!categories || !catalog)
        return E_FAIL;
    std::vector<DWORD> members;
    // The members are copied before the lock is taken, which keeps the category manager's lock
    // outside this one.
    const bool inCategory = categories->GetCurrentMembers(&members) != FALSE;
    {
        CSingleThreadLock lock(&m_lock);
        // The list is rebuilt from nothing, and no text filter is applied to it here.
        m_list.Clear();
        const auto consider = [&](DWORD id) {
            ComPtr<CCatItem> item;
            if (catalog->GetItemById(id, item.put()) && IsListed(item.get(), m_flagMask))
                m_list.ids.Add(id);
        };
        if (inCategory) {
            for (DWORD id : members)
                consider(id);
        } else {
            const int count = catalog->GetItemCount();
            // Without a current category, every id from 0 to count-1 is tried, and ids the catalog
            // does not give are skipped.
            for (int id = 0; id < count; ++id)
                consider(static_cast<DWORD>(id));
        }
        // The stored attribute defaults to 0, whose low byte is zero, so an unsorted list is
        // sorted by number.
        SortList(catalog, m_sortAttribute, m_ascending);
        if (m_keysWanted)
            PrepareSortKeys(catalog);
    }
    PostOwn(kListRebuiltCode);
    // The next manager's result is ignored, so its failure does not change this return.
    if (m_next)
        m_next->Refresh();
    return S_OK;
}
