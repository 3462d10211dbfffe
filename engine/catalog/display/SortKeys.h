// CSortKeys: one display list's collation keys for its text sorts, one cache per text attribute,
// and a thread that makes them ahead of the sorts. Collating 20,000 texts takes a sort several
// times as long as sorting them; made once the list was first sorted (the stored sort at start),
// the first header click on another column costs what later ones cost.
//
// Threads: Use from the list's users under the list's lock; Prepare from whoever sorts or rebuilds
// the list (the user-interface thread, catalog workers), under the list's lock; the preparing
// thread reads item texts (item locks) holding no lock of the list, then takes one cache's lock
// to make its keys. Stop before the catalog goes away.
#pragma once

#include <windows.h>

#include <array>
#include <mutex>
#include <vector>

#include "classlib/com/UniqueHandle.h"
#include "engine/catalog/display/CatDisplaySort.h"

class CCatalog;

class CSortKeys {
public:
    // The text attributes (one bit each of the low byte), in the order their keys are made after
    // the one sorted by: the catalog's columns from the left.
    static constexpr std::array<WORD, 8> kPreparedOrder = {1, 4, 2, 32, 16, 64, 128, 8};

    CSortKeys() = default;
    ~CSortKeys();
    CSortKeys(const CSortKeys&) = delete;
    CSortKeys& operator=(const CSortKeys&) = delete;

    // One attribute's cache, held for the caller while this lives: a preparation of that
    // attribute's keys waits, or is waited for.
    class Held {
    public:
        CCollationKeyCache& Cache() { return m_cache; }

    private:
        friend class CSortKeys;
        Held(std::mutex& lock, CCollationKeyCache& cache) : m_lock(lock), m_cache(cache) {}
        std::unique_lock<std::mutex> m_lock;
        CCollationKeyCache& m_cache;
    };
    // The cache of a text attribute (its lowest text bit names it).
    Held Use(WORD attribute);

    // Makes the keys of these items' texts for every text attribute on a thread of its own,
    // `first` first; a request while one is made is taken up when it ends (the latest one).
    // Nothing is made once Stop was called, or when the thread cannot start.
    void Prepare(CCatalog* catalog, std::vector<DWORD> ids, WORD first);
    // Ends the preparation (at most one attribute's keys are finished first) and refuses
    // further ones.
    void Stop();

private:
    struct Slot {
        std::mutex lock;
        CCollationKeyCache cache;
    };
    struct Request {
        CCatalog* catalog = nullptr;
        std::vector<DWORD> ids;
        WORD first = 0;
    };

    static DWORD WINAPI ThreadProc(void* parameter);
    void Run();
    bool Stopping();
    // The attribute's texts of the requested items, read without a lock of the list.
    std::vector<CCatDisplaySortItem> ReadTexts(const Request& request, WORD attribute);

    std::array<Slot, 8> m_slots;
    std::mutex m_requestLock;
    Request m_request;
    bool m_pending = false;
    bool m_running = false;
    bool m_stopped = false;
    UniqueKernelHandle m_thread;
};
