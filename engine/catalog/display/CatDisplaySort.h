// Sorting of a display list: one entry per row, built once, then a Shell sort over the entries.
// Keys are compared only; ties fall back to the row's position before the sort, so equal rows
// keep their order ascending and are reversed descending.
#pragma once

#include <windows.h>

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

// The collation keys of one attribute's texts by item id, kept from sort to sort: collating every
// title under Wine is most of a sort's time, and a header click sorts by the same texts again. A
// key is reused only for the very text it was made from, so an edited item is collated anew.
class CCollationKeyCache {
public:
    // The key of this text, made when the id's entry holds another text; the reference stays
    // valid until a later call meets an id the cache has no entry for yet.
    const std::string& KeyFor(DWORD id, const CString& text);
    // The keys of all these items made at once, so that KeyFor for any of them moves no entry.
    void MakeKeys(const std::vector<CCatDisplaySortItem>& items);

private:
    struct Entry {
        CString text;
        std::string key;
        bool made = false;
    };
    std::vector<Entry> m_entries;
};

// Sorts in place; gaps (when given) receives each gap used, in order. Each text key is collated
// once before the sort rather than in every comparison (and taken from `keys` when given); the
// order is the same.
void ShellSortDisplayItems(std::vector<CCatDisplaySortItem>& items, bool byText, bool ascending,
                           std::vector<size_t>* gaps = nullptr, CCollationKeyCache* keys = nullptr);
