/*
 * Keeps the user's named categories in memory, stores each non-transient one as a record in an
 * item file, and copies each membership into the member item's category text so that members can
 * be rebuilt. Load reads the records, keeps the newest record of each name, then walks the catalog
 * to fill members from item texts and to recreate names that no record held. Mutators take m_lock,
 * work on the catalog and its items under it, and save the changed record. They post change codes
 * or refresh display lists only after the lock is let go. m_categories owns the categories, and
 * m_nameIndex points into it keyed by lower-cased name, so both must change together.
 */
#include "engine/catalog/categories/CategoryManager.h"

#include <algorithm>
#include <new>

#include "classlib/core/Exception.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/catalog/EngineMembers.h"
#include "engine/catalog/categories/CategoryText.h"
#include "engine/catalog/items/CatItem.h"

namespace {

// Separates the names in the text given to SetItemCategories: "Work|Home" gives two names.
constexpr wchar_t kImportSeparator = L'|';

// Builds the key for m_nameIndex; the category keeps its name in its own case.
CString LowerCase(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    return lower;
}

// Every catalog item in id order, held while it is visited.
template <typename Visit>
void ForEachItem(CCatalog* catalog, Visit visit)
{
    // Ids run from 0 to count-1, and an id that GetItemById cannot give is skipped rather than
    // ending the walk.
    const int count = catalog->GetItemCount();
    for (int index = 0; index < count; ++index) {
        ComPtr<CCatItem> item;
        if (!catalog->GetItemById(static_cast<DWORD>(index), item.put()))
            continue;
        visit(item.get());
    }
}

CString ItemCategories(CCatItem* item)
{
    CString text;
    item->GetAttributeText(CatAttribute::Categories, &text);
    return text;
}

// Each change to an item's category text is saved at once, because Load rebuilds membership from
// that text.
void SetItemCategoryText(CCatItem* item, const CString& text)
{
    item->SetAttributeText(CatAttribute::Categories, text);
    item->Save(FALSE);
}

}  // namespace

CCategoryManager::CCategoryManager(IUnknown* outer) : CUnknown(outer) {}

HRESULT CCategoryManager::NonDelegatingQueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // Both IIDs hand out the same ICategoryManager pointer.
    if (IsEqualIID(iid, EngineIid::CategoryManager) || IsEqualIID(iid, EngineIid::CategoryManagerInternal))
        return GetInterface(static_cast<ICategoryManager*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

CCatalog* CCategoryManager::ReachCatalog(ComPtr<IUnknown>& hold)
{
    // A manager whose outer is its own inner unknown has no engine object to reach the catalog
    // through.
    if (GetOuter() == GetInner())
        return nullptr;
    return ::ReachCatalog(GetOuter(), hold);
}

void CCategoryManager::Post(int code)
{
    // Without an outer object there is no queue group, so the code is dropped.
    if (GetOuter() != GetInner())
        PostToQueueGroup(GetOuter(), code, 0);
}

void CCategoryManager::RefreshDisplayLists()
{
    if (GetOuter() != GetInner())
        ::RefreshDisplayLists(GetOuter());
}

int CCategoryManager::GetUnreadCount(CString* copyPath, bool* exact)
{
    // copyPath must not be null. With no file open, the count is 0, the path is empty and the
    // count is reported exact.
    CSingleThreadLock hold(&m_lock);
    if (exact)
        *exact = !m_file || m_file->IsUnreadCountExact();
    if (!m_file) {
        copyPath->Empty();
        return 0;
    }
    *copyPath = m_file->GetDamagedCopyPath();
    return m_file->GetUnreadCount();
}

std::vector<CString> CCategoryManager::GetRestoredNames()
{
    CSingleThreadLock hold(&m_lock);
    // Returns a copy, so the caller can use it after the lock is let go.
    return m_restored;
}

int CCategoryManager::GetLoadedCount()
{
    CSingleThreadLock hold(&m_lock);
    return m_loadedCount;
}

bool CCategoryManager::IsCurrent(const CString& name)
{
    CSingleThreadLock hold(&m_lock);
    // An empty current name stands for the whole catalog, so it never matches, not even an empty
    // name.
    return !m_current.IsEmpty() && m_current == name;
}

BOOL CCategoryManager::Load(const CString& dataFolder)
{
    {
        CSingleThreadLock hold(&m_lock);
        // Each Load replaces the file. On failure m_file is reset, so SaveCategory stores nothing
        // afterwards.
        m_file = std::make_unique<CItemFile>(dataFolder + kCategoryListFileName,
                                             CItemFile::flagAllowRepair | CItemFile::flagKeepDamaged);
        if (!m_file->IsOpen()) {
            m_file.reset();
            return FALSE;
        }
        std::vector<std::unique_ptr<CCategory>> loaded;
        // Records arrive in file order, and each keeps its recordIndex so a later save or delete
        // can free it.
        m_file->ForEachItem([&](int index, CArchive& body) {
            auto category = std::make_unique<CCategory>();
            category->Serialize(body);
            category->recordIndex = index;
            loaded.push_back(std::move(category));
        });
        DropOlderRecords(loaded);
        // Counted after duplicates are dropped, so a name stored twice counts once.
        m_loadedCount = static_cast<int>(loaded.size());
        // The item texts are the lasting record of membership: a name they hold that no record
        // holds (its record was lost with a damaged or cut file) comes back with its members.
        std::vector<std::pair<CString, std::vector<DWORD>>> unlisted;
        ComPtr<IUnknown> catalogHold;
        CCatalog* catalog = ReachCatalog(catalogHold);
        // Without a catalog, no members are taken from item texts and no names are restored.
        if (catalog) {
            ForEachItem(catalog, [&](CCatItem* item) {
                const DWORD id = item->GetItemId();
                for (const CString& name : CategoryNamesOf(ItemCategories(item))) {
                    const auto listed = std::find_if(loaded.begin(), loaded.end(),
                                                     [&](const auto& category) { return category->name == name; });
                    if (listed != loaded.end()) {
                        (*listed)->members.InsertSorted(id, id);
                        continue;
                    }
                    // Unlisted names are gathered in the order they are first met, which is the
                    // order GetRestoredNames reports.
                    auto named = std::find_if(unlisted.begin(), unlisted.end(),
                                              [&](const auto& entry) { return entry.first == name; });
                    if (named == unlisted.end())
                        named = unlisted.insert(unlisted.end(), {name, {}});
                    named->second.push_back(id);
                }
            });
        }
        // The index and the list are filled together, so every index entry points at a category
        // the list owns.
        for (auto& category : loaded) {
            m_nameIndex.InsertSorted(category.get(), LowerCase(category->name));
            m_categories.push_back(std::move(category));
        }
        m_restored.clear();
        for (const auto& [name, members] : unlisted) {
            INT_PTR position = 0;
            // Recreated as a user category, which also stores a new record; position is where it
            // landed in m_categories.
            if (!FindOrCreateLocked(name, false, &position))
                continue;
            for (DWORD id : members)
                m_categories[static_cast<size_t>(position)]->members.InsertSorted(id, id);
            m_restored.push_back(name);
        }
    }
    // Both codes are posted after the lock is let go, as every post in this class is.
    Post(kCategoryListChangedCode);
    Post(kCurrentCategoryChangedCode);
    return TRUE;
}

void CCategoryManager::DropOlderRecords(std::vector<std::unique_ptr<CCategory>>& loaded)
{
    // A save appends the new record before it frees the old one, and a compaction that stopped
    // part way leaves a copy: a stop between the two writes leaves a category in two records.
    // Records come in file order, which compaction keeps: of one name the last is the newest.
    for (size_t i = 0; i < loaded.size();) {
        // For records A, B, A, the first A sees a later A, so it is freed and erased; i stays 0
        // and now looks at B. The result is B, A, keeping the newest A.
        const bool newerFollows = std::any_of(loaded.begin() + static_cast<std::ptrdiff_t>(i) + 1, loaded.end(),
                                              [&](const auto& later) { return later->name == loaded[i]->name; });
        if (!newerFollows) {
            ++i;
            continue;
        }
        // The older record is freed in the file as well, so the next Load does not meet it again.
        m_file->FreeItem(loaded[i]->recordIndex);
        loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

CCategory* CCategoryManager::FindByName(const CString& name, INT_PTR* position)
{
    // Exact, case-sensitive match by linear scan; position is the index in m_categories, not in
    // the name index.
    for (size_t i = 0; i < m_categories.size(); ++i) {
        if (m_categories[i]->name == name) {
            if (position)
                *position = static_cast<INT_PTR>(i);
            return m_categories[i].get();
        }
    }
    return nullptr;
}

HRESULT CCategoryManager::FindOrCreate(const CString& name, bool transient, INT_PTR* position)
{
    bool created = false;
    BOOL result = FALSE;
    {
        CSingleThreadLock hold(&m_lock);
        const CCategory* existing = FindByName(name);
        // A user request may not take a transient name. A transient request for a user category's
        // name is given the existing user category.
        if (existing && existing->transient && !transient)
            return kFolderCategoryNameTaken;
        const INT_PTR before = static_cast<INT_PTR>(m_categories.size());
        result = FindOrCreateLocked(name, transient, position);
        // Creation is detected by the size change, because FindOrCreateLocked returns TRUE both
        // when it finds and when it makes.
        created = static_cast<INT_PTR>(m_categories.size()) != before;
    }
    if (created)
        Post(kCategoryListChangedCode);
    return result ? S_OK : E_FAIL;
}

BOOL CCategoryManager::FindOrCreateLocked(const CString& name, bool transient, INT_PTR* position)
{
    if (FindByName(name, position))
        return TRUE;
    // The number is the smallest one no other category holds, so numbers of deleted categories
    // come back into use.
    int number = 0;
    // With numbers "0", "1" and "3" held, 0 and 1 are taken and 2 is free, so the new category
    // gets "2". The break leaves before ++number, so number stays at the free value.
    for (bool taken = true; taken; ++number) {
        taken = false;
        for (const auto& category : m_categories)
            if (_wtoi(category->number) == number) {
                taken = true;
                break;
            }
        if (!taken)
            break;
    }
    auto category = std::make_unique<CCategory>();
    category->name = name;
    category->number.Format(L"%d", number);
    category->transient = transient ? 1 : 0;
    CCategory* added = category.get();
    m_categories.push_back(std::move(category));
    m_nameIndex.InsertSorted(added, LowerCase(name));
    // SaveCategory skips transient categories, so only user categories get a record.
    SaveCategory(added);
    if (position)
        *position = static_cast<INT_PTR>(m_categories.size()) - 1;
    return TRUE;
}

void CCategoryManager::SaveCategory(CCategory* category)
{
    if (category->transient || !m_file)
        return;
    // The new record goes in before the old one is freed: a failed write keeps the stored one.
    CArchive* archive = nullptr;
    int index = -1;
    if (!m_file->BeginAppendItem(&archive, &index))
        return;
    try {
        category->Serialize(*archive);
    } catch (const CException&) {
        // Cancelling drops the half-written record; the old record and recordIndex stay as they
        // were.
        m_file->CancelAppendItem();
        return;
    }
    // If the append cannot be finished, the old record stays and recordIndex is unchanged.
    if (!m_file->EndAppendItem())
        return;
    // A negative recordIndex means the category has never been stored, so there is nothing to
    // free.
    if (category->recordIndex >= 0)
        m_file->FreeItem(category->recordIndex);
    category->recordIndex = index;
}

HRESULT CCategoryManager::AddCategory(BSTR name)
{
    const CString text(name);
    // A name with a comma could not be found again in the items' texts: it would lose its
    // members at the next start.
    if (!IsStorableCategoryName(text))
        return E_FAIL;
    // Made as a user category; a name that already exists gives S_OK with no post.
    return FindOrCreate(text, false, nullptr);
}

void CCategoryManager::RemoveFromItem(CCatalog* catalog, DWORD id, const CString& name)
{
    ComPtr<CCatItem> item;
    if (!catalog || !catalog->GetItemById(id, item.put()))
        return;
    const CString text = ItemCategories(item.get());
    // Only items whose text holds the name are rewritten and saved.
    if (HasCategoryName(text, name))
        SetItemCategoryText(item.get(), RemoveCategoryName(text, name));
}

HRESULT CCategoryManager::DeleteCategory(BSTR name)
{
    const CString text(name);
    bool wasCurrent = false;
    {
        CSingleThreadLock hold(&m_lock);
        INT_PTR position = 0;
        CCategory* category = FindByName(text, &position);
        // Deleting an unknown name succeeds, with no post.
        if (!category)
            return S_OK;
        // Only the items that hold the name are rewritten; a catalog of thousands must not be
        // saved whole for one small category.
        ComPtr<IUnknown> catalogHold;
        CCatalog* catalog = ReachCatalog(catalogHold);
        if (catalog) {
            ForEachItem(catalog, [&](CCatItem* item) {
                const CString itemText = ItemCategories(item);
                if (HasCategoryName(itemText, text))
                    SetItemCategoryText(item, RemoveCategoryName(itemText, text));
            });
        }
        if (category->recordIndex >= 0 && m_file)
            m_file->FreeItem(category->recordIndex);
        // The index is searched by pointer because it is keyed by lower-cased name, and names
        // differing only in case share a key.
        for (INT_PTR i = 0; i < m_nameIndex.GetCount(); ++i) {
            CCategory* indexed = nullptr;
            if (m_nameIndex.GetAt(i, &indexed, nullptr) && indexed == category) {
                m_nameIndex.RemoveAt(i);
                break;
            }
        }
        // Erased last, because category points into this element and erasing frees it.
        m_categories.erase(m_categories.begin() + position);
        wasCurrent = m_current == text;
    }
    Post(kCategoryListChangedCode);
    if (wasCurrent)
        SetCurrentCategory(nullptr);
    return S_OK;
}

HRESULT CCategoryManager::GetCategoryName(WORD index, BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    CSingleThreadLock hold(&m_lock);
    CCategory* category = nullptr;
    // index is a position in the name index, not in m_categories. Past the end, the result is
    // S_FALSE with *name left NULL.
    if (!m_nameIndex.GetAt(index, &category, nullptr))
        return S_FALSE;
    *name = category->name.AllocSysString();
    return S_OK;
}

HRESULT CCategoryManager::GetCurrentCategory(BSTR* name)
{
    if (!name)
        return E_POINTER;
    CSingleThreadLock hold(&m_lock);
    *name = m_current.AllocSysString();
    return S_OK;
}

HRESULT CCategoryManager::SetCurrentCategory(BSTR name)
{
    {
        CSingleThreadLock hold(&m_lock);
        m_current = CString(name);
    }
    // Refreshed after the lock is let go, because the refresh asks this object for the current
    // members.
    RefreshDisplayLists();
    Post(kCurrentCategoryChangedCode);
    return S_OK;
}

HRESULT CCategoryManager::AddItemsToCategory(IItemIdList* ids, BSTR name)
{
    if (!ids)
        return E_POINTER;
    const CString text(name);
    {
        CSingleThreadLock hold(&m_lock);
        CCategory* category = FindByName(text);
        // An unknown name does nothing and still returns S_OK.
        if (!category)
            return S_OK;
        if (category->transient)
            return kFolderCategoryNameTaken;
        ComPtr<IUnknown> catalogHold;
        CCatalog* catalog = ReachCatalog(catalogHold);
        DWORD id = 0;
        // The list is read until GetAt stops returning S_OK, so no count is needed.
        for (int index = 0; ids->GetAt(index, &id) == S_OK; ++index) {
            INT_PTR at = 0;
            // Find comes first, so an id that is already a member is not inserted twice.
            if (!category->members.Find(id, &at))
                category->members.InsertSorted(id, id);
            ComPtr<CCatItem> item;
            // Ids the catalog cannot give still join the members, but no item text is written for
            // them.
            if (!catalog || !catalog->GetItemById(id, item.put()))
                continue;
            const CString itemText = ItemCategories(item.get());
            if (!HasCategoryName(itemText, text))
                SetItemCategoryText(item.get(), AppendCategoryName(itemText, text));
        }
        // The record is saved once for the whole batch, after every id is applied.
        SaveCategory(category);
    }
    // IsCurrent takes the lock again, so it is checked after the block.
    if (IsCurrent(text))
        RefreshDisplayLists();
    return S_OK;
}

HRESULT CCategoryManager::RemoveItemsFromCategory(IItemIdList* ids, BSTR name)
{
    if (!ids)
        return E_POINTER;
    const CString text(name);
    {
        CSingleThreadLock hold(&m_lock);
        CCategory* category = FindByName(text);
        if (!category)
            return S_OK;
        ComPtr<IUnknown> catalogHold;
        CCatalog* catalog = ReachCatalog(catalogHold);
        DWORD id = 0;
        for (int index = 0; ids->GetAt(index, &id) == S_OK; ++index) {
            // Both the members and the item text lose the name, so Load will not bring the
            // membership back.
            category->members.Remove(id);
            RemoveFromItem(catalog, id, text);
        }
        SaveCategory(category);
    }
    if (IsCurrent(text))
        RefreshDisplayLists();
    return S_OK;
}

HRESULT CCategoryManager::AreItemsInCategory(IItemIdList* ids, BSTR name)
{
    if (!ids)
        return E_POINTER;
    CSingleThreadLock hold(&m_lock);
    CCategory* category = FindByName(CString(name));
    if (!category)
        return S_FALSE;
    DWORD id = 0;
    int index = 0;
    for (; ids->GetAt(index, &id) == S_OK; ++index) {
        INT_PTR at = 0;
        if (!category->members.Find(id, &at))
            return S_FALSE;
    }
    // An empty id list gives S_FALSE. With members {3,5,7}, ids {3,7} give S_OK, while ids {3,4}
    // stop at 4 with S_FALSE.
    return index > 0 ? S_OK : S_FALSE;
}

HRESULT CCategoryManager::AddFileToCategory(BSTR path, BSTR name)
{
    const CString text(name);
    bool created = false;
    HRESULT result = S_FALSE;
    {
        CSingleThreadLock hold(&m_lock);
        // m_lastUsed caches the position of the last category used here. Deletions shift
        // positions, so it is trusted only while it is in range and still names this category.
        INT_PTR position = m_lastUsed;
        if (position >= static_cast<INT_PTR>(m_categories.size()) || m_categories[position]->name != text) {
            const size_t before = m_categories.size();
            // Made transient, so the category gets no record, and memberships added here are kept
            // only in its members, not in item texts.
            if (!FindOrCreateLocked(text, true, &position))
                return S_FALSE;
            created = m_categories.size() != before;
            m_lastUsed = static_cast<WORD>(position);
        }
        CCategory* category = m_categories[position].get();
        ComPtr<IUnknown> catalogHold;
        CCatalog* catalog = ReachCatalog(catalogHold);
        ComPtr<CCatItem> item;
        if (catalog && path && catalog->FindItemByPath(path, item.put())) {
            const DWORD id = item->GetItemId();
            item.reset();
            INT_PTR at = 0;
            if (!category->members.Find(id, &at)) {
                category->members.InsertSorted(id, id);
                // S_OK only when a new member was added; a known member, an unknown path or no
                // catalog gives S_FALSE.
                result = S_OK;
            }
        }
    }
    if (created)
        Post(kCategoryListChangedCode);
    return result;
}

BOOL CCategoryManager::GetCurrentMembers(std::vector<DWORD>* ids)
{
    CSingleThreadLock hold(&m_lock);
    // An empty current name means the whole catalog. A current name that no category holds also
    // gives FALSE, and ids is left untouched.
    if (m_current.IsEmpty())
        return FALSE;
    CCategory* category = FindByName(m_current);
    if (!category)
        return FALSE;
    ids->clear();
    DWORD id = 0;
    // Ids come out ascending because members are inserted sorted by id.
    for (INT_PTR i = 0; category->members.GetAt(i, &id, nullptr); ++i)
        ids->push_back(id);
    return TRUE;
}

void CCategoryManager::SetItemCategories(CCatItem* item, const CString& text)
{
    bool created = false;
    {
        CSingleThreadLock hold(&m_lock);
        const DWORD id = item->GetItemId();
        // The item first leaves every category, so any category its new text does not name loses
        // it.
        for (auto& category : m_categories)
            category->members.Remove(id);
        CString itemText;
        int start = 0;
        // start <= length makes the loop also take the piece after the last separator: "A|B"
        // yields A and B, and "A|" yields A and an empty piece.
        while (start <= text.GetLength()) {
            int end = text.Find(kImportSeparator, start);
            if (end < 0)
                end = text.GetLength();
            const CString name = text.Mid(start, end - start);
            start = end + 1;
            // A name with a comma could not be found again in the item's text.
            if (!IsStorableCategoryName(name))
                continue;
            INT_PTR position = 0;
            const size_t before = m_categories.size();
            if (!FindOrCreateLocked(name, false, &position))
                continue;
            created |= m_categories.size() != before;
            CCategory* category = m_categories[position].get();
            INT_PTR at = 0;
            if (!category->members.Find(id, &at))
                category->members.InsertSorted(id, id);
            // The new text holds each name once, in the order the names were given.
            if (!HasCategoryName(itemText, name))
                itemText = AppendCategoryName(itemText, name);
        }
        // The item's text is replaced whole, even when no name was kept, so its old names are
        // gone.
        SetItemCategoryText(item, itemText);
    }
    if (created)
        Post(kCategoryListChangedCode);
}
