// The sort keys made ahead of the sorts, over a real catalog: every text column's keys are made on
// the preparing thread with the list, and sorts taken while they are made, or after a text
// changed, give the order of a sort that collates every text itself.
#include "engine/catalog/display/SortKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/catalog/catalog/Catalog.h"
#include "tests/engine/catalog/DisplayFixture.h"

namespace {

using catalog_test::DisplayFixture;

CString TextOf(CCatalog* catalog, DWORD id, WORD attribute)
{
    CString text;
    CCatItem* item = nullptr;
    if (catalog->GetItemById(id, &item)) {
        item->GetAttributeText(attribute, &text);
        item->Release();
    }
    return text;
}

// The order a sort of these items by the attribute gives, with the keys given or collating itself.
std::vector<size_t> SortedBy(CCatalog* catalog, const std::vector<DWORD>& ids, WORD attribute, CCollationKeyCache* keys)
{
    std::vector<CCatDisplaySortItem> rows(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        rows[i].id = ids[i];
        rows[i].position = static_cast<DWORD>(i);
        rows[i].text = TextOf(catalog, ids[i], attribute);
    }
    return ShellSortOrder(rows, true, true, nullptr, keys);
}

class SortKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        const wchar_t* titles[] = {L"Delta", L"alpha", L"\u00c4pfel", L"bravo", L"Alphabet", L"charlie"};
        const wchar_t* artists[] = {L"Zed", L"\u00e9cho", L"Echo", L"able", L"Baker", L"zebra"};
        for (int i = 0; i < 6; ++i) {
            const DWORD id = m.AddWav(std::to_wstring(i) + L".wav", titles[i]);
            ASSERT_NE(id, CCatItem::kNotInCatalog);
            CCatItem* item = nullptr;
            ASSERT_TRUE(m.catalog.Catalog()->GetItemById(id, &item));
            item->SetAttributeText(CatAttribute::Artist, artists[i]);
            item->Release();
            m_ids.push_back(id);
        }
    }
    bool HoldsEveryKey(CSortKeys& keys, WORD attribute)
    {
        CSortKeys::Held held = keys.Use(attribute);
        for (const DWORD id : m_ids)
            if (!held.Cache().Holds(id, TextOf(m.catalog.Catalog(), id, attribute)))
                return false;
        return true;
    }

    DisplayFixture m;
    std::vector<DWORD> m_ids;
};

TEST_F(SortKeysTest, EveryTextColumnsKeysAreMadeAheadAndSortAsCollatedTexts)
{
    CSortKeys keys;
    keys.Prepare(m.catalog.Catalog(), m_ids, CatAttribute::Artist);
    const DWORD start = GetTickCount();
    bool all = false;
    while (!all && GetTickCount() - start < 10000) {
        all = true;
        for (const WORD attribute : CSortKeys::kPreparedOrder)
            all = all && HoldsEveryKey(keys, attribute);
        if (!all)
            Sleep(10);
    }
    ASSERT_TRUE(all) << "the keys of every text column, made without a sort";
    for (const WORD attribute : {CatAttribute::Title, CatAttribute::Artist, CatAttribute::Path}) {
        CSortKeys::Held held = keys.Use(attribute);
        EXPECT_EQ(SortedBy(m.catalog.Catalog(), m_ids, attribute, &held.Cache()),
                  SortedBy(m.catalog.Catalog(), m_ids, attribute, nullptr))
            << attribute;
    }
    // A title changed after its key was made: the sort makes its key again.
    CCatItem* item = nullptr;
    ASSERT_TRUE(m.catalog.Catalog()->GetItemById(m_ids[0], &item));
    item->SetAttributeText(CatAttribute::Title, L"aardvark");
    item->Release();
    CSortKeys::Held held = keys.Use(CatAttribute::Title);
    const std::vector<size_t> order = SortedBy(m.catalog.Catalog(), m_ids, CatAttribute::Title, &held.Cache());
    EXPECT_EQ(order, SortedBy(m.catalog.Catalog(), m_ids, CatAttribute::Title, nullptr));
    EXPECT_EQ(order.front(), 0u);
}

TEST_F(SortKeysTest, SortsWhileTheKeysAreMadeGiveTheCollatedOrder)
{
    // The display list's own sorts, each right after a rebuild has asked for the keys, by the
    // columns whose texts differ: the sort and the preparing thread share a column's keys.
    const WORD columns[] = {CatAttribute::Title, CatAttribute::Artist, CatAttribute::Path};
    for (int round = 0; round < 21; ++round) {
        ASSERT_EQ(m.manager->Refresh(), S_OK);
        const WORD attribute = columns[round % 3];
        ASSERT_EQ(m.manager->Sort(attribute, TRUE), S_OK);
        std::vector<DWORD> listed = m.Listed();
        const std::vector<size_t> order = SortedBy(m.catalog.Catalog(), m_ids, attribute, nullptr);
        std::vector<DWORD> expected;
        for (const size_t row : order)
            expected.push_back(m_ids[row]);
        EXPECT_EQ(listed, expected) << "round " << round << ", attribute " << attribute;
    }
    // Stopped (as at the engine's shutdown), the list still sorts, making its own keys.
    m.manager->StopKeyPreparation();
    ASSERT_EQ(m.manager->Refresh(), S_OK);
    ASSERT_EQ(m.manager->Sort(CatAttribute::Title, TRUE), S_OK);
    EXPECT_EQ(m.Listed().size(), m_ids.size());
}

}  // namespace
