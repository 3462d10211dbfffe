/*
 * Keeps catalog items as records of one item file, opened to repair damage and keep a copy of a
 * damaged file. Each method after construction runs under the store's lock. An item's record
 * index, -1 when it has none, ties the item to its record. Writing appends a new record before
 * freeing the old one, and deleting marks the item so that later writes do nothing.
 */
#include "engine/catalog/items/CatStore.h"

#include <new>

#include "classlib/core/Exception.h"
#include "engine/catalog/items/CatItem.h"

CCatStore::CCatStore(const wchar_t* path)
    : m_file(std::make_unique<CItemFile>(path, CItemFile::flagAllowRepair | CItemFile::flagKeepDamaged))
{}

CCatStore::CCatStore(std::unique_ptr<CFile> file, const wchar_t* path)
    : m_file(
          std::make_unique<CItemFile>(std::move(file), path, CItemFile::flagAllowRepair | CItemFile::flagKeepDamaged))
{}

CCatStore::~CCatStore()
{
    // Taking the lock before the reset makes the close wait for any call still using the file.
    CSingleThreadLock hold(&m_lock);
    m_file.reset();
}

bool CCatStore::IsOpen()
{
    CSingleThreadLock hold(&m_lock);
    return m_file->IsOpen();
}

int CCatStore::GetUnreadCount()
{
    CSingleThreadLock hold(&m_lock);
    return m_file->GetUnreadCount();
}

bool CCatStore::IsUnreadCountExact()
{
    CSingleThreadLock hold(&m_lock);
    return m_file->IsUnreadCountExact();
}

CString CCatStore::GetDamagedCopyPath()
{
    CSingleThreadLock hold(&m_lock);
    return m_file->GetDamagedCopyPath();
}

int CCatStore::GetRecordCount()
{
    CSingleThreadLock hold(&m_lock);
    return m_file->GetItemCount();
}

BOOL CCatStore::ReadItem(int record, CCatItem* item)
{
    CSingleThreadLock itemHold(item->GetLock());
    CSingleThreadLock hold(&m_lock);
    CArchive* archive = nullptr;
    int length = 0;
    if (!m_file->OpenItemForRead(record, &archive, &length))
        return FALSE;
    try {
        item->Serialize(*archive);
    } catch (const CException&) {
        // A read that throws part way returns FALSE before the record index is set, so the item
        // keeps its old index even though some fields may already be loaded.
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    item->SetRecordIndex(record);
    return TRUE;
}

std::vector<CCatItem*> CCatStore::ReadAllItems(IUnknown* outer)
{
    std::vector<CCatItem*> items;
    // Only the store lock is taken: these items are created here and no other thread can hold them
    // yet.
    CSingleThreadLock hold(&m_lock);
    m_file->ForEachItem([&](int record, CArchive& body) {
        CCatItem* item = new (std::nothrow) CCatItem(outer, nullptr);
        // An item that cannot be allocated is skipped, and the remaining records still load.
        if (!item)
            return;
        try {
            item->Serialize(body);
        } catch (...) {
            // The half-loaded item is released before the exception leaves ForEachItem and this
            // method.
            item->Release();
            throw;
        }
        item->SetRecordIndex(record);
        items.push_back(item);
    });
    return items;
}

BOOL CCatStore::WriteItem(CCatItem* item)
{
    CSingleThreadLock itemHold(item->GetLock());
    // Checked under the item lock, so it cannot race DeleteItem, which sets the flag under the
    // same lock.
    if (item->IsDeleted())
        return TRUE;
    CSingleThreadLock hold(&m_lock);
    CArchive* archive = nullptr;
    int record = -1;
    if (!m_file->BeginAppendItem(&archive, &record))
        return FALSE;
    try {
        item->Serialize(*archive);
    } catch (const CException&) {
        m_file->CancelAppendItem();
        return FALSE;
    }
    if (!m_file->EndAppendItem())
        return FALSE;
    const int older = item->GetRecordIndex();
    // The old record is freed only after EndAppendItem succeeded, so the item always has at least
    // one stored copy.
    if (older != -1)
        m_file->FreeItem(older);
    item->SetRecordIndex(record);
    return TRUE;
}

void CCatStore::DeleteItem(CCatItem* item)
{
    CSingleThreadLock itemHold(item->GetLock());
    CSingleThreadLock hold(&m_lock);
    const int record = item->GetRecordIndex();
    if (record != -1)
        m_file->FreeItem(record);
    item->SetRecordIndex(-1);
    item->SetDeleted();
}
