// Sorting of a display list: one entry per row, built once, then a Shell sort over the entries.
// Keys are compared only; ties fall back to the row's position before the sort, so equal rows
// keep their order ascending and are reversed descending.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/core/String.h"

struct CCatDisplaySortItem {
    DWORD id = 0;
    CString text;
    DWORD number = 0;
    DWORD position = 0;
};

// The first gap of the sort for n rows: 1 below 14 rows, 3,280 above 29,524, else the first of
// 1, 4, 13, 40, ... not below n, divided by 9.
size_t GetShellSortStartGap(size_t count);

// TRUE when a comes before b: the order the sort gives. byText selects the text keys (collated
// under the user's locale with case ignored, as CompareStringW orders them), else the number keys.
bool CatDisplaySortBefore(const CCatDisplaySortItem& a, const CCatDisplaySortItem& b, bool byText, bool ascending);

// A collation key as the sort compares it: its first bytes as two numbers that order as the bytes
// do (a shorter key padded with zeros, which no key holds), and where its bytes lie in the store
// that holds them.
struct CollationKeyRef {
    uint64_t head[2] = {0, 0};
    uint32_t offset = 0;
    uint32_t length = 0;
};

// The collation keys of one attribute's texts by item id, kept from sort to sort: collating every
// title under Wine is most of a sort's time, and a header click sorts by the same texts again. A
// key is reused only for the very text it was made from, so an edited item is collated anew. The
// keys' bytes lie together in one store, so that a sort reaches them without a walk over the heap.
class CCollationKeyCache {
public:
    // The key of this text, made when the id's entry holds another text. The store may move
    // when a key is made: read Store() after the last KeyFor.
    const CollationKeyRef& KeyFor(DWORD id, const CString& text);
    // The keys of all these items made at once; keys no entry holds any longer are dropped from
    // the store when they are most of it.
    void MakeKeys(const std::vector<CCatDisplaySortItem>& items);
    const char* Store() const { return m_store.data(); }
    // True when the id's key is kept for this very text (a sort would not make it again).
    bool Holds(DWORD id, const CString& text) const
    {
        return id < m_entries.size() && m_entries[id].made && m_entries[id].text == text;
    }

private:
    struct Entry {
        CString text;
        CollationKeyRef key;
        bool made = false;
    };
    void Compact();

    std::vector<Entry> m_entries;
    std::string m_store;
    size_t m_heldBytes = 0;
};

// The items' indices in the order the sort gives them; the items stay as they are. gaps (when
// given) receives each gap used, in order. Each text key is collated once before the sort rather
// than in every comparison (and taken from `keys` when given); the order is the same.
std::vector<size_t> ShellSortOrder(const std::vector<CCatDisplaySortItem>& items, bool byText, bool ascending,
                                   std::vector<size_t>* gaps = nullptr, CCollationKeyCache* keys = nullptr);

// Sorts in place, in the order ShellSortOrder gives.
void ShellSortDisplayItems(std::vector<CCatDisplaySortItem>& items, bool byText, bool ascending,
                           std::vector<size_t>* gaps = nullptr, CCollationKeyCache* keys = nullptr);
