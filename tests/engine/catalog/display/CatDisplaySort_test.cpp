// The display list's Shell sort against std::stable_sort with the same comparison of keys, and
// its gap sequence.
#include "engine/catalog/display/CatDisplaySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// Rows with mixed case, non-ASCII letters and many equal keys, in list order: the sort's collation
// keys must order them as the system's comparison of the titles does.
std::vector<CCatDisplaySortItem> RandomRows(size_t count, unsigned seed)
{
    static const wchar_t* const kWords[] = {L"alpha",
                                            L"Alpha",
                                            L"ALPHA",
                                            L"beta",
                                            L"Zulu",
                                            L"zulu",
                                            L"\u00e9t\u00e9",
                                            L"\u00c9t\u00e9",
                                            L"\u00fcber",
                                            L"Ober",
                                            L"",
                                            L"10",
                                            L"9",
                                            L"a b",
                                            L"a-b",
                                            L"\u00c4pfel",
                                            L"\u03a3\u03bf",
                                            L"\u03c3\u03bf",
                                            L"\u0414\u0430",
                                            L"\u0434\u0430",
                                            L"\uff21",
                                            L"\uff41",
                                            L"_under",
                                            L"[bracket"};
    std::mt19937 random(seed);
    std::vector<CCatDisplaySortItem> rows(count);
    for (size_t i = 0; i < count; ++i) {
        rows[i].id = static_cast<DWORD>(random());
        rows[i].position = static_cast<DWORD>(i);
        rows[i].text = kWords[random() % std::size(kWords)];
        rows[i].text += kWords[random() % std::size(kWords)];
        rows[i].number = random() % 300;
    }
    return rows;
}

TEST(CatDisplaySort, MatchesStableSortOnFiftyThousandRows)
{
    for (bool byText : {true, false}) {
        for (bool ascending : {true, false}) {
            std::vector<CCatDisplaySortItem> rows = RandomRows(50000, byText ? 7 : 11);
            std::vector<CCatDisplaySortItem> expected = rows;
            std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                return CatDisplaySortBefore(a, b, byText, ascending);
            });
            std::vector<size_t> gaps;
            ShellSortDisplayItems(rows, byText, ascending, &gaps);
            EXPECT_EQ(gaps.front(), 3280u);
            ASSERT_EQ(rows.size(), expected.size());
            size_t mismatches = 0;
            for (size_t i = 0; i < rows.size(); ++i)
                mismatches += rows[i].id != expected[i].id || rows[i].position != expected[i].position;
            EXPECT_EQ(mismatches, 0u) << (byText ? "text" : "number") << (ascending ? " ascending" : " descending");
        }
    }
}

// Fault: titles were folded as the C runtime folds ASCII letters only, so "\u00dcber" and "\u00fcber" sorted
// apart and every accented title came after "Zulu". The sort collates under the user's locale.
TEST(CatDisplaySort, TitlesSortByTheLocalesCollationWithCaseIgnored)
{
    const wchar_t* const titles[] = {L"Zulu",   L"\u00fcber",     L"Apfel", L"\u00dcber",     L"\u00c4pfel",
                                     L"banane", L"\u00e9t\u00e9", L"Eta",   L"\u00c9T\u00c9", L"ober"};
    const struct {
        bool ascending;
        std::vector<std::wstring> order;
    } cases[] = {
        {true,
         {L"Apfel", L"\u00c4pfel", L"banane", L"Eta", L"\u00e9t\u00e9", L"\u00c9T\u00c9", L"ober", L"\u00fcber",
          L"\u00dcber", L"Zulu"}},
        {false,
         {L"Zulu", L"\u00dcber", L"\u00fcber", L"ober", L"\u00c9T\u00c9", L"\u00e9t\u00e9", L"Eta", L"banane",
          L"\u00c4pfel", L"Apfel"}},
    };
    for (const auto& c : cases) {
        std::vector<CCatDisplaySortItem> rows(std::size(titles));
        for (DWORD i = 0; i < rows.size(); ++i) {
            rows[i].id = i;
            rows[i].position = i;
            rows[i].text = titles[i];
        }
        ShellSortDisplayItems(rows, true, c.ascending);
        std::vector<std::wstring> order;
        for (const auto& row : rows)
            order.push_back(row.text.GetString());
        EXPECT_EQ(order, c.order) << (c.ascending ? "ascending" : "descending");
    }
}

TEST(CatDisplaySort, GapSequences)
{
    const struct {
        size_t rows;
        std::vector<size_t> gaps;
    } cases[] = {
        {0, {1}},
        {13, {1}},
        {14, {4, 1}},
        {100, {13, 4, 1}},
        {29524, {3280, 1093, 364, 121, 40, 13, 4, 1}},
        {29525, {3280, 1093, 364, 121, 40, 13, 4, 1}},
        {40000, {3280, 1093, 364, 121, 40, 13, 4, 1}},
    };
    for (const auto& row : cases) {
        std::vector<CCatDisplaySortItem> items(row.rows);
        std::vector<size_t> gaps;
        ShellSortDisplayItems(items, false, true, &gaps);
        EXPECT_EQ(gaps, row.gaps) << row.rows << " rows";
    }
}

TEST(CatDisplaySort, EqualTitlesKeepTheirOrderAscendingAndAreReversedDescending)
{
    std::vector<CCatDisplaySortItem> rows(3);
    const wchar_t* titles[] = {L"same", L"Other", L"SAME"};
    for (DWORD i = 0; i < 3; ++i) {
        rows[i].id = i;
        rows[i].position = i;
        rows[i].text = titles[i];
    }
    std::vector<CCatDisplaySortItem> up = rows;
    ShellSortDisplayItems(up, true, true);
    EXPECT_EQ((std::vector<DWORD>{up[0].id, up[1].id, up[2].id}), (std::vector<DWORD>{1, 0, 2}));
    ShellSortDisplayItems(rows, true, false);
    EXPECT_EQ((std::vector<DWORD>{rows[0].id, rows[1].id, rows[2].id}), (std::vector<DWORD>{2, 0, 1}));
}

// Orders written out by hand from the rule: titles collated as text under the user's locale with
// case ignored (the empty title first, then punctuation, digits and letters; "10" before "9";
// "Alpha" and "alpha" equal); equal titles and equal numbers by their position before the sort;
// numbers as unsigned values; descending the exact reverse.
TEST(CatDisplaySort, KnownOrders)
{
    const wchar_t* titles[] = {L"beta", L"Alpha", L"_under", L"alpha", L"10", L"9", L"", L"Zebra", L"[x"};
    const DWORD numbers[] = {300, 12000, 0, 12000, 0xFFFFFFFF, 9};
    const struct {
        const char* name;
        bool byText;
        bool ascending;
        std::vector<DWORD> positions;
    } rows[] = {
        {"titles ascending", true, true, {6, 8, 2, 4, 5, 1, 3, 0, 7}},
        {"titles descending", true, false, {7, 0, 3, 1, 5, 4, 2, 8, 6}},
        {"numbers ascending", false, true, {2, 5, 0, 1, 3, 4}},
        {"numbers descending", false, false, {4, 3, 1, 0, 5, 2}},
    };
    for (const auto& row : rows) {
        std::vector<CCatDisplaySortItem> items(row.byText ? std::size(titles) : std::size(numbers));
        for (DWORD i = 0; i < items.size(); ++i) {
            items[i].id = 100 + i;
            items[i].position = i;
            if (row.byText)
                items[i].text = titles[i];
            else
                items[i].number = numbers[i];
        }
        ShellSortDisplayItems(items, row.byText, row.ascending);
        std::vector<DWORD> positions;
        for (const CCatDisplaySortItem& item : items)
            positions.push_back(item.position);
        EXPECT_EQ(positions, row.positions) << row.name;
    }
}

}  // namespace

// The keys kept from sort to sort give the order fresh keys give, and an item whose text changed
// between two sorts takes its place by its new text, not by the key of the old one.
TEST(CatDisplaySort, KeptKeysFollowAChangedText)
{
    const auto sorted = [](std::vector<std::wstring> titles, CCollationKeyCache* keys) {
        std::vector<CCatDisplaySortItem> rows(titles.size());
        for (DWORD i = 0; i < rows.size(); ++i) {
            rows[i].id = i;
            rows[i].position = i;
            rows[i].text = titles[i].c_str();
        }
        ShellSortDisplayItems(rows, true, true, nullptr, keys);
        std::vector<DWORD> ids;
        for (const auto& row : rows)
            ids.push_back(row.id);
        return ids;
    };
    CCollationKeyCache keys;
    // Titles whose keys are longer than what a row carries of them: the comparisons reach the
    // cache's store.
    const std::wstring same = L"A title long enough ";
    const std::vector<std::wstring> before{same + L"delta", same + L"Alpha", same + L"charlie", same + L"\u00c4pfel",
                                           same + L"bravo"};
    std::vector<std::wstring> after = before;
    after[1] = same + L"echo";
    after[4] = same + L"zulu";
    // Texts changed back and forth leave keys no item holds, which the cache drops on the way.
    for (const auto& titles : {before, before, after, before, after, before, after, before}) {
        EXPECT_EQ(sorted(titles, &keys), sorted(titles, nullptr));
    }
    EXPECT_EQ(sorted(after, &keys), (std::vector<DWORD>{3, 2, 0, 1, 4}));

    // A first sort of many ids, whose entries the cache makes as it meets them, with keys too long
    // to live inside their strings.
    std::vector<std::wstring> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(L"A title long enough " + std::to_wstring((i * 7919) % 3000));
    CCollationKeyCache fresh;
    EXPECT_EQ(sorted(many, &fresh), sorted(many, nullptr));
}
