#include "engine/catalog/display/CatDisplaySort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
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

// Sorts the rows by `compare` (negative, zero or positive as strcmp) in the direction asked and
// gives their indices in the caller's list in the order they came to.
template <typename Row, typename Compare>
std::vector<size_t> SortedRowOrder(std::vector<Row>& rows, bool ascending, std::vector<size_t>* gaps, Compare compare)
{
    ShellSort(
        rows,
        [ascending, &compare](const Row& a, const Row& b) {
            const int order = compare(a, b);
            return ascending ? order < 0 : order > 0;
        },
        gaps);
    std::vector<size_t> order;
    order.reserve(rows.size());
    for (const Row& row : rows)
        order.push_back(row.row);
    return order;
}

// A key's bytes appended to `store`.
CollationKeyRef AppendKeyBytes(const std::string& key, std::string& store)
{
    CollationKeyRef ref;
    ref.offset = static_cast<uint32_t>(store.size());
    ref.length = static_cast<uint32_t>(key.size());
    const size_t count = std::min(key.size(), sizeof(ref.head));
    for (size_t b = 0; b < count; ++b)
        ref.head[b / 8] |= static_cast<uint64_t>(static_cast<unsigned char>(key[b])) << (56 - 8 * (b % 8));
    store += key;
    return ref;
}

// The key of `text` appended to `store`.
CollationKeyRef AppendKey(const wchar_t* text, std::string& store)
{
    return AppendKeyBytes(CollationKey(text), store);
}

// The keys of these texts, collated on several threads at once when there are many: collating
// 20,000 titles takes one thread several times as long as sorting them.
std::vector<std::string> CollationKeys(const std::vector<const wchar_t*>& texts)
{
    constexpr size_t kTextsPerThread = 2000;
    constexpr size_t kMostThreads = 6;
    std::vector<std::string> keys(texts.size());
    const size_t threads =
        std::min({kMostThreads, static_cast<size_t>(std::max(1u, std::thread::hardware_concurrency())),
                  (texts.size() + kTextsPerThread - 1) / kTextsPerThread});
    const size_t stride = std::max<size_t>(threads, 1);
    const auto collate = [&](size_t part) {
        for (size_t i = part; i < texts.size(); i += stride)
            keys[i] = CollationKey(texts[i]);
    };
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < threads; ++part) {
        try {
            helpers.emplace_back(collate, part);
        } catch (const std::system_error&) {
            // A helper that cannot start leaves its share to this thread.
            collate(part);
        }
    }
    collate(0);
    for (std::thread& helper : helpers)
        helper.join();
    return keys;
}

// A row as the text sort moves it: its key, its position before the sort and its index in the
// caller's list. Most comparisons are settled by the key's first bytes, which move with the row; the
// rest reach the keys in their store. Reaching two keys kept apart on the heap in each of a million
// comparisons was most of a sort's time.
struct KeyedRow {
    CollationKeyRef key;
    DWORD position;
    uint32_t row;
};

int CompareKeyedRows(const KeyedRow& a, const KeyedRow& b, const char* store)
{
    constexpr uint32_t kHeadBytes = sizeof(CollationKeyRef::head);
    for (size_t i = 0; i < 2; ++i)
        if (a.key.head[i] != b.key.head[i])
            return a.key.head[i] < b.key.head[i] ? -1 : 1;
    // Equal first bytes: the keys differ only after them, if at all.
    if (a.key.length > kHeadBytes || b.key.length > kHeadBytes) {
        const uint32_t shorter = std::min(a.key.length, b.key.length);
        const int order = std::memcmp(store + a.key.offset + kHeadBytes, store + b.key.offset + kHeadBytes,
                                      shorter > kHeadBytes ? shorter - kHeadBytes : 0);
        if (order != 0)
            return order;
        if (a.key.length != b.key.length)
            return a.key.length < b.key.length ? -1 : 1;
    }
    return ComparePositions(a.position, b.position);
}

// Each title's key is made once: a sort of 50,000 titles makes about a million comparisons, and
// collating the titles in each of them would be most of its time.
std::vector<size_t> TextOrder(const std::vector<CCatDisplaySortItem>& items, bool ascending, std::vector<size_t>* gaps,
                              CCollationKeyCache* cache)
{
    std::string made;
    std::vector<KeyedRow> rows;
    rows.reserve(items.size());
    if (cache) {
        cache->MakeKeys(items);
        for (size_t i = 0; i < items.size(); ++i)
            rows.push_back({cache->KeyFor(items[i].id, items[i].text), items[i].position, static_cast<uint32_t>(i)});
    } else {
        for (size_t i = 0; i < items.size(); ++i)
            rows.push_back({AppendKey(items[i].text, made), items[i].position, static_cast<uint32_t>(i)});
    }
    const char* const store = cache ? cache->Store() : made.data();
    return SortedRowOrder(rows, ascending, gaps,
                          [store](const KeyedRow& a, const KeyedRow& b) { return CompareKeyedRows(a, b, store); });
}

// A row as the number sort moves it.
struct NumberedRow {
    DWORD number;
    DWORD position;
    size_t row;
};

std::vector<size_t> NumberOrder(const std::vector<CCatDisplaySortItem>& items, bool ascending,
                                std::vector<size_t>* gaps)
{
    std::vector<NumberedRow> rows;
    rows.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        rows.push_back({items[i].number, items[i].position, i});
    return SortedRowOrder(rows, ascending, gaps, [](const NumberedRow& a, const NumberedRow& b) {
        return a.number == b.number ? ComparePositions(a.position, b.position) : (a.number < b.number ? -1 : 1);
    });
}

}  // namespace

const CollationKeyRef& CCollationKeyCache::KeyFor(DWORD id, const CString& text)
{
    if (id >= m_entries.size())
        m_entries.resize(static_cast<size_t>(id) + 1);
    Entry& entry = m_entries[id];
    if (!entry.made || entry.text != text) {
        if (entry.made)
            m_heldBytes -= entry.key.length;
        entry.key = AppendKey(text, m_store);
        m_heldBytes += entry.key.length;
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
    std::vector<const CCatDisplaySortItem*> missing;
    for (const CCatDisplaySortItem& item : items) {
        const Entry& entry = m_entries[item.id];
        if (!entry.made || entry.text != item.text)
            missing.push_back(&item);
    }
    std::vector<const wchar_t*> texts;
    texts.reserve(missing.size());
    for (const CCatDisplaySortItem* item : missing)
        texts.push_back(item->text);
    const std::vector<std::string> keys = CollationKeys(texts);
    for (size_t i = 0; i < missing.size(); ++i) {
        Entry& entry = m_entries[missing[i]->id];
        if (entry.made)
            m_heldBytes -= entry.key.length;
        entry.key = AppendKeyBytes(keys[i], m_store);
        m_heldBytes += entry.key.length;
        entry.text = missing[i]->text;
        entry.made = true;
    }
    if (m_store.size() > 2 * m_heldBytes)
        Compact();
}

void CCollationKeyCache::Compact()
{
    std::string store;
    store.reserve(m_heldBytes);
    for (Entry& entry : m_entries) {
        if (!entry.made)
            continue;
        const uint32_t offset = static_cast<uint32_t>(store.size());
        store.append(m_store, entry.key.offset, entry.key.length);
        entry.key.offset = offset;
    }
    m_store = std::move(store);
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

std::vector<size_t> ShellSortOrder(const std::vector<CCatDisplaySortItem>& items, bool byText, bool ascending,
                                   std::vector<size_t>* gaps, CCollationKeyCache* keys)
{
    return byText ? TextOrder(items, ascending, gaps, keys) : NumberOrder(items, ascending, gaps);
}

void ShellSortDisplayItems(std::vector<CCatDisplaySortItem>& items, bool byText, bool ascending,
                           std::vector<size_t>* gaps, CCollationKeyCache* keys)
{
    const std::vector<size_t> order = ShellSortOrder(items, byText, ascending, gaps, keys);
    std::vector<CCatDisplaySortItem> sorted;
    sorted.reserve(items.size());
    for (const size_t row : order)
        sorted.push_back(std::move(items[row]));
    items = std::move(sorted);
}
