#include "engine/catalog/display/CatDisplaySort.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr size_t kSmallListRows = 14;
constexpr size_t kLargeListRows = 29524;
constexpr size_t kLargeListStartGap = 3280;

int ComparePositions(DWORD a, DWORD b)
{
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}

// The title's collation key under the user's locale with case ignored: byte strings whose order
// is the order the system's locale-aware comparison (CompareStringW with NORM_IGNORECASE) gives
// the titles, so that "\u00dcber" sorts beside "\u00fcber" and an accented title beside its plain
// letters. A title without a key (which the system refuses) sorts first.
std::string CollationKey(const wchar_t* text)
{
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int size = LCMapStringW(LOCALE_USER_DEFAULT, kFlags, text, -1, nullptr, 0);
    if (size <= 0)
        return std::string();
    std::string key(static_cast<size_t>(size), '\0');
    if (LCMapStringW(LOCALE_USER_DEFAULT, kFlags, text, -1, reinterpret_cast<wchar_t*>(key.data()), size) != size)
        return std::string();
    // The key ends in a zero byte, and holds none before it.
    key.resize(std::strlen(key.c_str()));
    return key;
}

int CompareKeys(const CCatDisplaySortItem& a, const CCatDisplaySortItem& b, bool byText)
{
    if (byText) {
        const int order = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.text, -1, b.text, -1) - CSTR_EQUAL;
        if (order != 0)
            return order;
    } else if (a.number != b.number) {
        return a.number < b.number ? -1 : 1;
    }
    return ComparePositions(a.position, b.position);
}

// The Shell sort itself, over any entry type: every caller walks the same gaps in the same way,
// so equal comparisons give equal orders.
template <typename Entry, typename Before>
void ShellSort(std::vector<Entry>& entries, Before before, std::vector<size_t>* gaps)
{
    const size_t n = entries.size();
    for (size_t h = GetShellSortStartGap(n); h > 0; h /= 3) {
        if (gaps)
            gaps->push_back(h);
        for (size_t i = h; i < n; ++i) {
            Entry moving = std::move(entries[i]);
            size_t j = i;
            while (j >= h && before(moving, entries[j - h])) {
                entries[j] = std::move(entries[j - h]);
                j -= h;
            }
            entries[j] = std::move(moving);
        }
    }
}

// A row as the text sort moves it: its title's collation key, its position before the sort and its
// index in the caller's list.
struct KeyedRow {
    const std::string* key;
    DWORD position;
    size_t row;
};

// Each title's key is made once: a sort of 50,000 titles makes about a million comparisons, and
// collating the titles in each of them would be most of its time.
void ShellSortByText(std::vector<CCatDisplaySortItem>& items, bool ascending, std::vector<size_t>* gaps,
                     CCollationKeyCache* cache)
{
    std::vector<std::string> keys;
    std::vector<KeyedRow> rows;
    rows.reserve(items.size());
    if (cache) {
        // Every id's entry is made before the rows point at any key: the cache grows as it meets
        // new ids, and its keys stay where they are only while it does not.
        cache->MakeKeys(items);
        for (size_t i = 0; i < items.size(); ++i)
            rows.push_back({&cache->KeyFor(items[i].id, items[i].text), items[i].position, i});
    } else {
        keys.reserve(items.size());
        for (const CCatDisplaySortItem& item : items)
            keys.push_back(CollationKey(item.text));
        // The rows point at the keys, which no longer move.
        for (size_t i = 0; i < items.size(); ++i)
            rows.push_back({&keys[i], items[i].position, i});
    }
    ShellSort(
        rows,
        [ascending](const KeyedRow& a, const KeyedRow& b) {
            int order = a.key->compare(*b.key);
            if (order == 0)
                order = ComparePositions(a.position, b.position);
            return ascending ? order < 0 : order > 0;
        },
        gaps);
    std::vector<CCatDisplaySortItem> sorted;
    sorted.reserve(items.size());
    for (const KeyedRow& row : rows)
        sorted.push_back(std::move(items[row.row]));
    items = std::move(sorted);
}

}  // namespace

const std::string& CCollationKeyCache::KeyFor(DWORD id, const CString& text)
{
    if (id >= m_entries.size())
        m_entries.resize(static_cast<size_t>(id) + 1);
    Entry& entry = m_entries[id];
    if (!entry.made || entry.text != text) {
        entry.key = CollationKey(text);
        entry.text = text;
        entry.made = true;
    }
    return entry.key;
}

void CCollationKeyCache::MakeKeys(const std::vector<CCatDisplaySortItem>& items)
{
    DWORD last = 0;
    for (const CCatDisplaySortItem& item : items)
        last = std::max(last, item.id);
    if (!items.empty() && last >= m_entries.size())
        m_entries.resize(static_cast<size_t>(last) + 1);
    for (const CCatDisplaySortItem& item : items)
        KeyFor(item.id, item.text);
}

size_t GetShellSortStartGap(size_t count)
{
    if (count < kSmallListRows)
        return 1;
    if (count > kLargeListRows)
        return kLargeListStartGap;
    size_t h = 1;
    while (h < count)
        h = 3 * h + 1;
    return h / 9;
}

bool CatDisplaySortBefore(const CCatDisplaySortItem& a, const CCatDisplaySortItem& b, bool byText, bool ascending)
{
    const int order = CompareKeys(a, b, byText);
    return ascending ? order < 0 : order > 0;
}

void ShellSortDisplayItems(std::vector<CCatDisplaySortItem>& items, bool byText, bool ascending,
                           std::vector<size_t>* gaps, CCollationKeyCache* keys)
{
    if (byText) {
        ShellSortByText(items, ascending, gaps, keys);
        return;
    }
    ShellSort(
        items,
        [ascending](const CCatDisplaySortItem& a, const CCatDisplaySortItem& b) {
            return CatDisplaySortBefore(a, b, false, ascending);
        },
        gaps);
}
