// The display-item manager over a real catalog: the list built from the catalog and the current
// category, flag masks, missing items hidden, sorting, text filtering, chaining, and which queue
// each notification reaches.
#include "engine/catalog/display/CatDisplayItemMgr.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/catalog/DisplayFixture.h"

namespace {

using catalog_test::DisplayFixture;
using catalog_test::IdList;
using Messages = std::vector<std::pair<int, int>>;

// Each test starts with five catalog items already listed by the manager and with its update queue
// empty, so the messages a test drains come only from its own calls.
class CatDisplayItemMgrTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The titles are Delta, alpha, Charlie, bravo and Alpha. Two of them differ only in case,
        // so the sort and filter tests can show how case is treated.
        m_ids = {m.AddWav(L"1.wav", L"Delta"), m.AddWav(L"2.wav", L"alpha"), m.AddWav(L"3.wav", L"Charlie"),
                 m.AddWav(L"4.wav", L"bravo"), m.AddWav(L"5.wav", L"Alpha")};
        // kNotInCatalog as an id means AddWav could not add the file.
        for (DWORD id : m_ids)
            ASSERT_NE(id, CCatItem::kNotInCatalog);
        // The manager's list is built only by Refresh here. Before this call the tests would see
        // no rows.
        ASSERT_EQ(m.manager->Refresh(), S_OK);
        ComPtr<IUiUpdateQueue> queue;
        ASSERT_EQ(m.manager->QueryInterface(IID_IUiUpdateQueue, queue.put_void()), S_OK);
        m_queue = queue.get();
        // The queue is drained so that the Refresh above leaves no entry behind.
        DisplayFixture::Drain(m_queue);
    }
    // Each string is kept until TearDown frees it, so a call can take Text(...) directly.
    BSTR Text(const wchar_t* text)
    {
        m_texts.push_back(SysAllocString(text));
        return m_texts.back();
    }
    void TearDown() override
    {
        for (BSTR text : m_texts)
            SysFreeString(text);
    }

    DisplayFixture m;
    std::vector<DWORD> m_ids;
    IUiUpdateQueue* m_queue = nullptr;
    std::vector<BSTR> m_texts;
};

TEST_F(CatDisplayItemMgrTest, FilterThenSortThenClearShowsEveryRowInTheNewOrder)
{
    // Ascending by title ignoring case: alpha, Alpha, bravo, Charlie, Delta. The equal pair keeps
    // id order, with m_ids[1] before m_ids[4].
    ASSERT_EQ(m.manager->Sort(CatAttribute::Title, TRUE), S_OK);
    const std::vector<DWORD> sorted = {m_ids[1], m_ids[4], m_ids[3], m_ids[2], m_ids[0]};
    EXPECT_EQ(m.Listed(), sorted);
    // The upper-case text finds both alpha and Alpha, so the filter ignores case.
    ASSERT_EQ(m.manager->SetFilterText(Text(L"ALPH")), S_OK);
    EXPECT_EQ(m.Listed(), (std::vector<DWORD>{m_ids[1], m_ids[4]}));
    // Descending is the exact reverse of ascending, including the equal pair, so Alpha now comes
    // before alpha.
    ASSERT_EQ(m.manager->Sort(CatAttribute::Title, FALSE), S_OK);
    EXPECT_EQ(m.Listed(), (std::vector<DWORD>{m_ids[4], m_ids[1]})) << "the filtered rows are sorted";
    ASSERT_EQ(m.manager->SetFilterText(Text(L"")), S_OK);
    EXPECT_EQ(m.Listed(), (std::vector<DWORD>{m_ids[0], m_ids[2], m_ids[3], m_ids[4], m_ids[1]}))
        << "the unfiltered rows in the order of the last sort";
    // The queue keeps one entry per code and value until the view drains it.
    EXPECT_EQ(DisplayFixture::Drain(m_queue), (Messages{{3, 0}, {2, 0}}));
}

TEST_F(CatDisplayItemMgrTest, ASortBetweenTwoSearchesReachesTheSecondSearchAndItsClearing)
{
    // A search made and cleared, then a sort, then another search: the rows the second search
    // finds, and all rows once it is cleared, follow the sort.
    ASSERT_EQ(m.manager->SetFilterText(Text(L"a")), S_OK);
    // Clearing the first search must not leave a stale order behind for the sort and the second
    // search.
    ASSERT_EQ(m.manager->SetFilterText(Text(L"")), S_OK);
    ASSERT_EQ(m.manager->Sort(CatAttribute::Title, TRUE), S_OK);
    const std::vector<DWORD> ascending = {m_ids[1], m_ids[4], m_ids[3], m_ids[2], m_ids[0]};
    EXPECT_EQ(m.Listed(), ascending);
    // "ha" is found in alpha, Alpha and Charlie, and they are listed in ascending order.
    ASSERT_EQ(m.manager->SetFilterText(Text(L"ha")), S_OK);
    EXPECT_EQ(m.Listed(), (std::vector<DWORD>{m_ids[1], m_ids[4], m_ids[2]}));
    ASSERT_EQ(m.manager->SetFilterText(Text(L"")), S_OK);
    EXPECT_EQ(m.Listed(), ascending);
}

TEST_F(CatDisplayItemMgrTest, FlagMasksAndMissingItems)
{
    // Masks 15 and 1 list all five items and mask 2 lists none, so bit 0 matches these items and
    // bit 1 does not.
    const struct {
        DWORD mask;
        size_t listed;
    } rows[] = {{15, 5}, {1, 5}, {2, 0}, {0, 0}, {CCatDisplayItemMgr::kAllKindsMask, 5}};
    for (const auto& row : rows) {
        EXPECT_EQ(m.manager->SetFlagFilter(row.mask), S_OK);
        EXPECT_EQ(m.Listed().size(), row.listed) << "mask " << row.mask;
    }
    CCatItem* item = nullptr;
    ASSERT_TRUE(m.catalog.Catalog()->GetItemById(m_ids[2], &item));
    item->SetPresent(FALSE);
    // Marking an item missing changes nothing by itself. The Refresh rebuilds the list without it.
    ASSERT_EQ(m.manager->Refresh(), S_OK);
    const std::vector<DWORD> listed = m.Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), m_ids[2]), 0) << "a missing item is hidden";
    EXPECT_EQ(listed.size(), 4u);
    ComPtr<ICatDisplayItem> byId;
    EXPECT_EQ(m.manager->GetItemById(m_ids[2], byId.put()), S_OK) << "listed or not";
    // The item is marked present again before it is released, so it is left as it was found.
    item->SetPresent(TRUE);
    item->Release();
}

TEST_F(CatDisplayItemMgrTest, RowsOutsideTheListAndDeletedItemsFail)
{
    ComPtr<ICatDisplayItem> item;
    // Five rows are valid at 0 to 4, so -1 and 5 both fall outside. The id 999 belongs to no item.
    EXPECT_EQ(m.manager->GetItemAt(-1, item.put()), E_FAIL);
    EXPECT_EQ(m.manager->GetItemAt(5, item.put()), E_FAIL);
    EXPECT_EQ(m.manager->GetItemById(999, item.put()), E_FAIL);
    // The catalog refreshes the lists when it deletes; the row is gone.
    ASSERT_EQ(m.catalog.Catalog()->DeleteItems(IdList({m_ids[0]}).get(), FALSE), S_OK);
    // There is no Refresh here, because the deletion itself rebuilt the list.
    EXPECT_EQ(m.Listed().size(), 4u);
    EXPECT_EQ(m.manager->GetItemById(m_ids[0], item.put()), E_FAIL);
}

TEST_F(CatDisplayItemMgrTest, CurrentCategoryListsItsMembersOnly)
{
    BSTR name = Text(L"Set");
    ASSERT_EQ(m.categories->AddCategory(name), S_OK);
    // The members are added as m_ids[3] then m_ids[0] but listed in catalog order, not in the
    // order they were added.
    ASSERT_EQ(m.categories->AddItemsToCategory(IdList({m_ids[3], m_ids[0]}).get(), name), S_OK);
    ASSERT_EQ(m.categories->SetCurrentCategory(name), S_OK);
    EXPECT_EQ(m.Listed(), (std::vector<DWORD>{m_ids[0], m_ids[3]}));
    // An empty name makes the whole catalog current again.
    ASSERT_EQ(m.categories->SetCurrentCategory(Text(L"")), S_OK);
    EXPECT_EQ(m.Listed().size(), 5u);
}

TEST_F(CatDisplayItemMgrTest, OwnCodesGoToItsQueueAndItemUpdatesToTheEngine)
{
    ASSERT_EQ(m.manager->Refresh(), S_OK);
    ASSERT_EQ(m.manager->Sort(CatAttribute::Length, TRUE), S_OK);
    ASSERT_EQ(m.manager->SetFilterText(Text(L"x")), S_OK);
    // Refresh posts code 1, Sort code 3 and the filter code 2, one entry for each call.
    EXPECT_EQ(DisplayFixture::Drain(m_queue), (Messages{{1, 0}, {3, 0}, {2, 0}}));
    const size_t before = m.catalog.engine.QueuePosts().size();
    ComPtr<ICatDisplayItem> item;
    ASSERT_EQ(m.manager->GetItemById(m_ids[1], item.put()), S_OK);
    ASSERT_EQ(item->SetAttribute(CatAttribute::Title, Text(L"Renamed")), S_OK);
    ASSERT_EQ(m.manager->UpdateItem(item.get()), S_OK);
    const auto posts = m.catalog.engine.QueuePosts();
    ASSERT_EQ(posts.size(), before + 1);
    // An item update goes to the engine's queue as code 4, carrying the item's id.
    EXPECT_EQ(posts.back(), (std::pair<int, int>{4, static_cast<int>(m_ids[1])}));
    EXPECT_TRUE(DisplayFixture::Drain(m_queue).empty()) << "code 4 is not the manager's own";
    // Saved: the title survives a restart (ids are given again in record order).
    item.reset();
    m.Restart();
    CCatItem* reloaded = nullptr;
    // The item is looked up by path because its id is given again at load.
    ASSERT_TRUE(m.catalog.Catalog()->FindItemByPath(m.music.File(L"2.wav").c_str(), &reloaded));
    CString title;
    reloaded->GetAttributeText(CatAttribute::Title, &title);
    reloaded->Release();
    EXPECT_STREQ(title, L"Renamed");
}

// An edit that cannot be stored (a record too large for the file) is reported to the view.
TEST_F(CatDisplayItemMgrTest, UpdateItemReportsARecordThatCouldNotBeWritten)
{
    ComPtr<ICatDisplayItem> item;
    ASSERT_EQ(m.manager->GetItemById(m_ids[2], item.put()), S_OK);
    // 40000 wide characters give a record too large to store. SetAttribute still accepts the text,
    // and only UpdateItem fails.
    BSTR album = SysAllocStringLen(nullptr, 40000);
    std::fill(album, album + 40000, L'x');
    ASSERT_EQ(item->SetAttribute(CatAttribute::Album, album), S_OK);
    SysFreeString(album);
    EXPECT_TRUE(FAILED(m.manager->UpdateItem(item.get())));
}

// Items that the file mapper adds for a loaded playlist show in the catalog's list at once.
TEST_F(CatDisplayItemMgrTest, ItemsTheFileMapperAddsAreListed)
{
    const std::wstring path = m.music.File(L"mapped.wav");
    ASSERT_TRUE(fixtures::WriteWav16(path, fixtures::Tone(330, 0.05, 44100, 1), 44100, 1));
    BSTR name = SysAllocString(path.c_str());
    DWORD id = CCatItem::kNotInCatalog;
    // MapFile adds the file to the catalog and returns its id. The list shows it with no Refresh
    // call.
    EXPECT_EQ(m.catalog.engine.fileMapper->MapFile(name, nullptr, &id), S_OK);
    SysFreeString(name);
    const std::vector<DWORD> listed = m.Listed();
    EXPECT_EQ(listed.size(), m_ids.size() + 1);
    EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end());

    std::vector<CString> paths = {m.music.File(L"paths.wav").c_str()};
    ASSERT_TRUE(fixtures::WriteWav16(paths[0].GetString(), fixtures::Tone(550, 0.05, 44100, 1), 44100, 1));
    // ResolvePaths adds the second file the same way, so there is one more row.
    m.catalog.engine.fileMapper->ResolvePaths(paths, FALSE);
    EXPECT_EQ(m.Listed().size(), m_ids.size() + 2);
}

TEST_F(CatDisplayItemMgrTest, ChainedManagersAreRefreshedTogether)
{
    auto* second = new CCatDisplayItemMgr(m.catalog.Outer());
    auto* third = new CCatDisplayItemMgr(m.catalog.Outer());
    // A null manager is refused rather than chained.
    EXPECT_EQ(m.manager->AppendManager(nullptr), E_FAIL);
    ASSERT_EQ(m.manager->AppendManager(second), S_OK);
    ASSERT_EQ(m.manager->AppendManager(third), S_OK);
    // The third manager's mask 2 matches none of the items, as FlagMasksAndMissingItems shows.
    ASSERT_EQ(third->SetFlagFilter(2), S_OK);
    m.AddWav(L"6.wav", L"Echo");
    // One Refresh on the head of the chain reaches the managers appended to it.
    ASSERT_EQ(m.manager->Refresh(), S_OK);
    EXPECT_EQ(m.Listed(second).size(), 6u);
    EXPECT_EQ(m.Listed(third).size(), 0u) << "each keeps its own mask";
    CUiUpdateQueue* queue = nullptr;
    ASSERT_EQ(second->GetUpdateQueue(&queue), S_OK);
    // The second manager's own queue gets the refresh code 1.
    EXPECT_EQ(DisplayFixture::Drain(queue).back(), (std::pair<int, int>{1, 0}));
    // A count of 1 after the test drops its reference shows that the chain still holds each
    // member.
    EXPECT_EQ(second->NonDelegatingRelease(), 1u) << "the chain holds its member";
    EXPECT_EQ(third->NonDelegatingRelease(), 1u);
}

}  // namespace
