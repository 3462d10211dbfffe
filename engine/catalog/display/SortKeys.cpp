#include "engine/catalog/display/SortKeys.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "classlib/com/ComPtr.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/core/server/ThreadStart.h"
#include "engine/core/server/Unknown.h"

CSortKeys::~CSortKeys()
{
    Stop();
}

CSortKeys::Held CSortKeys::Use(WORD attribute)
{
    const WORD text = static_cast<WORD>(attribute & 0xFF);
    Slot& slot = m_slots[text ? std::countr_zero(text) : 0];
    return Held(slot.lock, slot.cache);
}

void CSortKeys::Prepare(CCatalog* catalog, std::vector<DWORD> ids, WORD first)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    if (m_stopped || !catalog)
        return;
    // An empty list has no keys to make: no thread is started for it.
    if (ids.empty() && !m_running)
        return;
    m_request = Request{catalog, std::move(ids), first};
    m_pending = true;
    if (m_running)
        return;
    // A thread that ran before has left its loop (it cleared the flag under this lock): only its
    // return is left to wait for.
    if (m_thread) {
        WaitForSingleObject(m_thread.get(), INFINITE);
        m_thread.reset();
    }
    ModuleCounts::AddActivity();
    m_thread.reset(CreateSuspendedThread(ThreadProc, this));
    if (!m_thread) {
        ModuleCounts::RemoveActivity();
        m_pending = false;
        m_request = Request{};
        return;
    }
    m_running = true;
    // Ahead of the sorts, never in the way of the threads a person waits for.
    SetThreadPriority(m_thread.get(), THREAD_PRIORITY_LOWEST);
    ResumeThread(m_thread.get());
}

void CSortKeys::Stop()
{
    UniqueKernelHandle thread;
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        m_stopped = true;
        thread = std::move(m_thread);
    }
    if (thread)
        WaitForSingleObject(thread.get(), INFINITE);
}

DWORD WINAPI CSortKeys::ThreadProc(void* parameter)
{
    static_cast<CSortKeys*>(parameter)->Run();
    ModuleCounts::RemoveActivity();
    return 0;
}

bool CSortKeys::Stopping()
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    // A newer request starts over with its own items; the keys made so far are kept.
    return m_stopped || m_pending;
}

void CSortKeys::Run()
{
    for (;;) {
        Request request;
        {
            std::lock_guard<std::mutex> lock(m_requestLock);
            if (m_stopped || !m_pending) {
                m_running = false;
                return;
            }
            request = std::move(m_request);
            m_pending = false;
        }
        std::vector<WORD> order(kPreparedOrder.begin(), kPreparedOrder.end());
        if (const auto sorted = std::find(order.begin(), order.end(), request.first); sorted != order.end())
            std::rotate(order.begin(), sorted, sorted + 1);
        for (const WORD attribute : order) {
            if (Stopping())
                break;
            const std::vector<CCatDisplaySortItem> texts = ReadTexts(request, attribute);
            if (Stopping())
                break;
            Held held = Use(attribute);
            held.Cache().MakeKeys(texts);
        }
    }
}

std::vector<CCatDisplaySortItem> CSortKeys::ReadTexts(const Request& request, WORD attribute)
{
    std::vector<CCatDisplaySortItem> texts(request.ids.size());
    for (size_t i = 0; i < request.ids.size(); ++i) {
        texts[i].id = request.ids[i];
        ComPtr<CCatItem> item;
        if (request.catalog->GetItemById(request.ids[i], item.put()))
            item->GetAttributeText(attribute, &texts[i].text);
    }
    return texts;
}
