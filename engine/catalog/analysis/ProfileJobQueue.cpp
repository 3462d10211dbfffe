/*
 * Keeps three priority lists, each holding items in queue order plus a set of their ids. Append
 * takes one reference per entry and RemoveFrom releases it. Queue calls skip ids recorded in
 * m_failed. StartNext builds one CProfiler for the front item of the highest non-empty list; that
 * item stays listed while the job runs. Collect takes the finished job out under the lock, decides
 * whether the item is delivered, dropped as failed or left queued, and releases the job after the
 * lock is gone.
 */
#include "engine/catalog/analysis/ProfileJobQueue.h"

#include <new>

#include "engine/catalog/analysis/ProfileResults.h"
#include "engine/catalog/analysis/Profiler.h"

CProfileJobQueue::CProfileJobQueue(CPlotFileManager* context) : m_context(context) {}

CProfileJobQueue::~CProfileJobQueue()
{
    // Stop comes first, so the job has ended before the references Append took are released here.
    Stop();
    for (ItemList* list : {&m_top, &m_middle, &m_low}) {
        for (IProfileSource* item : list->items)
            item->Release();
        list->items.clear();
        list->ids.clear();
    }
}

void CProfileJobQueue::Append(ItemList& list, IProfileSource* item)
{
    item->AddRef();
    list.items.push_back(item);
    list.ids.insert(item->GetItemId());
}

bool CProfileJobQueue::Contains(const ItemList& list, DWORD itemId)
{
    return list.ids.contains(itemId);
}

void CProfileJobQueue::RemoveFrom(ItemList& list, DWORD itemId)
{
    // The id set answers first, so an absent id costs no scan of the vector; erase_if then
    // releases the reference of each entry it drops.
    if (list.ids.erase(itemId) == 0)
        return;
    std::erase_if(list.items, [itemId](IProfileSource* item) {
        if (item->GetItemId() != itemId)
            return false;
        item->Release();
        return true;
    });
}

bool CProfileJobQueue::IsFailedLocked(DWORD itemId) const
{
    return m_failed.contains(itemId);
}

void CProfileJobQueue::QueueTop(IProfileSource* item)
{
    if (item == nullptr)
        return;
    const DWORD itemId = item->GetItemId();
    CSingleThreadLock lock(&m_lock);
    if (IsFailedLocked(itemId) || Contains(m_top, itemId))
        return;
    Append(m_top, item);
    // The test runs after the Append, so a job already analysing a top item is never cancelled.
    // Example: a job runs low item 7 and QueueTop(9) arrives; 7 is not in m_top, so the job is
    // cancelled, and Collect later discards it while 7 stays in m_low.
    if (m_job && !Contains(m_top, m_job->GetItemId()))
        m_job->Cancel();
}

void CProfileJobQueue::QueueMiddle(IProfileSource* item)
{
    if (item == nullptr)
        return;
    const DWORD itemId = item->GetItemId();
    CSingleThreadLock lock(&m_lock);
    if (!IsFailedLocked(itemId) && !Contains(m_middle, itemId))
        Append(m_middle, item);
}

void CProfileJobQueue::QueueLow(IProfileSource* item)
{
    if (item == nullptr)
        return;
    const DWORD itemId = item->GetItemId();
    CSingleThreadLock lock(&m_lock);
    if (!IsFailedLocked(itemId) && !Contains(m_low, itemId))
        Append(m_low, item);
}

void CProfileJobQueue::Unqueue(IProfileSource* item)
{
    if (item == nullptr)
        return;
    const DWORD itemId = item->GetItemId();
    CSingleThreadLock lock(&m_lock);
    RemoveFrom(m_top, itemId);
}

void CProfileJobQueue::Remove(IProfileSource* item)
{
    if (item == nullptr)
        return;
    const DWORD itemId = item->GetItemId();
    CSingleThreadLock lock(&m_lock);
    RemoveFrom(m_top, itemId);
    RemoveFrom(m_middle, itemId);
    RemoveFrom(m_low, itemId);
}

int CProfileJobQueue::StartNext()
{
    CSingleThreadLock lock(&m_lock);
    if (m_job)
        return 0;
    IProfileSource* item = nullptr;
    // TRUE for a top or middle item; only a low item starts without priority.
    BOOL priority = TRUE;
    if (!m_top.items.empty()) {
        item = m_top.items.front();
    } else if (!m_middle.items.empty()) {
        item = m_middle.items.front();
    } else if (!m_low.items.empty()) {
        item = m_low.items.front();
        priority = FALSE;
    } else {
        return 1;
    }
    CProfiler* job = new (std::nothrow) CProfiler(item, m_context);
    if (job == nullptr)
        return 0;
    // On a failed start m_job stays null and 0 is returned, so the next call tries the same front
    // item again.
    if (!job->Start(priority)) {
        job->Release();
        return 0;
    }
    m_job = job;
    return 0;
}

bool CProfileJobQueue::Collect(CProfileResults* results, DWORD* itemId)
{
    CProfiler* job = nullptr;
    bool delivered = false;
    {
        CSingleThreadLock lock(&m_lock);
        if (m_job == nullptr || !m_job->IsDone())
            return false;
        job = m_job;
        m_job = nullptr;
        const DWORD id = job->GetItemId();
        // Only a job that was cancelled without succeeding is dropped; one that finished despite a
        // late cancel is judged by its results.
        if (!job->Succeeded() && job->WasCancelled()) {
            // Discarded: the item stays queued and is analysed again later.
        } else if (job->GetResults().IsValid()) {
            if (results)
                *results = job->GetResults();
            if (itemId)
                *itemId = id;
            delivered = true;
            RemoveFrom(m_top, id);
            RemoveFrom(m_middle, id);
            RemoveFrom(m_low, id);
        } else {
            RemoveFrom(m_top, id);
            RemoveFrom(m_middle, id);
            RemoveFrom(m_low, id);
            m_failed.insert(id);
        }
    }
    // The last release happens outside the queue lock.
    job->Release();
    return delivered;
}

void CProfileJobQueue::Stop()
{
    CProfiler* job = nullptr;
    {
        CSingleThreadLock lock(&m_lock);
        job = m_job;
        // Clearing m_job under the lock means Collect and StartNext see no job; the wait below
        // runs without holding the lock.
        m_job = nullptr;
    }
    if (job == nullptr)
        return;
    job->Cancel();
    // The job writes to the plot file cache until its thread ends; the cache must not go first.
    job->WaitForThread();
    job->Release();
}

bool CProfileJobQueue::IsFailed(DWORD itemId)
{
    CSingleThreadLock lock(&m_lock);
    return IsFailedLocked(itemId);
}

bool CProfileJobQueue::IsRunning()
{
    CSingleThreadLock lock(&m_lock);
    return m_job != nullptr;
}

int CProfileJobQueue::CountQueued(DWORD itemId)
{
    CSingleThreadLock lock(&m_lock);
    return (Contains(m_top, itemId) ? 1 : 0) + (Contains(m_middle, itemId) ? 1 : 0) + (Contains(m_low, itemId) ? 1 : 0);
}

int CProfileJobQueue::CountWaiting()
{
    CSingleThreadLock lock(&m_lock);
    // The low list is the long one (a whole catalog at a key rule change): only the others are walked.
    size_t count = m_low.ids.size();
    for (DWORD itemId : m_middle.ids)
        count += Contains(m_low, itemId) ? 0 : 1;
    for (DWORD itemId : m_top.ids)
        count += Contains(m_low, itemId) || Contains(m_middle, itemId) ? 0 : 1;
    return static_cast<int>(count);
}
