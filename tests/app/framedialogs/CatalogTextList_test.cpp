// The catalog's text list as the frame's commands write and read it: the lines the import can
// index, and a catalog exported, its items deleted and the list imported again with the real
// engine in this process (attributes and categories come back; a path the code page cannot hold is
// left out and counted; a Python script reads the list on its own).
#include "app/document/BstrResult.h"
#include "app/dialogs/cataloglist/CatalogListOpeners.h"
#include "app/dialogs/cataloglist/CatalogTextList.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/double/CatalogDouble.h"
#include "tests/app/framedialogs/FrameDialogsEngine.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The Western code page, used to encode lines. The export test skips unless the system's ANSI code
// page is this one.
constexpr UINT kLatin = 1252;

// Songs whose paths the code page cannot hold are left out and counted; the first 20 are named,
// for the message that tells the user which.
TEST(CatalogTextList, TheSongsLeftOutAreNamedUpToTwenty)
{
    fixtures::TempDir folder(L"catalog list names");
    // owned keeps the doubles alive while the catalog holds only raw pointers to them.
    std::vector<std::unique_ptr<CatItemDouble>> owned;
    CatalogDouble catalog;
    for (int i = 0; i < 27; ++i) {
        owned.push_back(std::make_unique<CatItemDouble>(static_cast<DWORD>(i), L"Title", L"Artist", 1000));
        // Two of them in the code page, the rest not.
        owned.back()->path = i % 13 == 0 ? L"C:\\Music\\plain " + std::to_wstring(i) + L".wav"
                                         : L"C:\\Music\\\u0416 " + std::to_wstring(i) + L".wav";
        catalog.items.push_back(owned.back().get());
    }
    CatalogListCounts counts;
    ASSERT_EQ(WriteCatalogTextList(&catalog, folder.File(L"list.txt").c_str(), &counts), S_OK);
    // i % 13 == 0 holds for 0, 13 and 26, so three lines are written and the other 24 items are
    // skipped.
    EXPECT_EQ(counts.written, 3);
    EXPECT_EQ(counts.skipped, 24);
    ASSERT_EQ(counts.skippedPaths.size(), 20u);
    EXPECT_EQ(counts.skippedPaths.front(), L"C:\\Music\\\u0416 1.wav");
    // The skipped indices run 1 to 12, then 14 to 25. The twentieth of them is 21, so the named
    // list stops there.
    EXPECT_EQ(counts.skippedPaths.back(), L"C:\\Music\\\u0416 21.wav");
}

TEST(CatalogTextList, LinesStayWithinWhatTheImportIndexes)
{
    const std::wstring path = L"C:\\Music\\One.wav";
    // Two thousand characters is far beyond a line's byte limit, so this text has to be shortened.
    const std::wstring longText(2000, L'x');
    std::wstring manyCategories;
    for (int i = 0; i < 200; ++i)
        manyCategories += (i ? L"|Category " : L"Category ") + std::to_wstring(i);
    struct Case {
        const char* name;
        CatalogListRow row;
        bool written;
        std::string line;  // empty: only the limits are checked
    };
    // Each case gives a row, whether it must be written, and, when the exact bytes are known, the
    // whole line. \xe9 is the single byte é takes in this code page.
    const Case cases[] = {
        {"plain",
         {path, L"Caf\u00e9", L"Artist", L"Album", L"120.5", L"2004", L"House", L"5:07", L"F#m", L"A|B"},
         true,
         "C:\\Music\\One.wav\tCaf\xe9\tArtist\tAlbum\t120.5\t2004\tHouse\t5:07\tF#m\tA|B\r\n"},
        {"empty fields",
         {path, L"", L"", L"", L"", L"", L"", L"", L"", L""},
         true,
         "C:\\Music\\One.wav\t\t\t\t\t\t\t\t\t\r\n"},
        {"long title", {path, longText, L"Artist", L"", L"", L"", L"", L"", L"", L"Keep"}, true, ""},
        {"many categories", {path, L"Title", L"", L"", L"", L"", L"", L"", L"", manyCategories}, true, ""},
        {"path outside the code page", {L"C:\\Music\\\u0416.wav", L"Title"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line;
        // The return value says whether the line was written. The path outside the code page must
        // return false and leave nothing to check.
        ASSERT_EQ(EncodeCatalogListLine(c.row, kLatin, &line), c.written);
        if (!c.written)
            continue;
        EXPECT_LE(line.size(), kCatalogListLineBytes);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        // rfind at position 0 is a prefix test: the path and its tab open the line unchanged.
        EXPECT_EQ(line.rfind("C:\\Music\\One.wav\t", 0), 0u) << "the path stays whole";
        if (!c.line.empty()) {
            EXPECT_EQ(line, c.line);
        }
    }
    // What is shortened: the longest text; the categories lose whole names from their end.
    std::string line;
    ASSERT_TRUE(
        EncodeCatalogListLine({path, longText, L"Artist", L"", L"", L"", L"", L"", L"", L"Keep"}, kLatin, &line));
    EXPECT_NE(line.find("\tArtist\t"), std::string::npos);
    // "\tKeep\r\n" is seven bytes. The final categories field survives whole while the long title
    // is the one cut.
    EXPECT_EQ(line.substr(line.size() - 7), "\tKeep\r\n");
    ASSERT_TRUE(
        EncodeCatalogListLine({path, L"Title", L"", L"", L"", L"", L"", L"", L"", manyCategories}, kLatin, &line));
    // Categories are the last column, so everything after the final tab is that field.
    const std::string categories = line.substr(line.rfind('\t') + 1);
    // The first names are kept, so names are dropped from the end of the field.
    EXPECT_EQ(categories.rfind("Category 0|Category 1|", 0), 0u);
    // This requires a "|Category " separator to start within the last 16 bytes of the field.
    EXPECT_NE(categories.find("|Category ", categories.size() - 16), std::string::npos)
        << "the last category kept is whole: " << categories;
}

// The attributes the list carries back (the length is not taken over: the file gives it).
constexpr WORD kCompared[] = {1, 4, 2, 256, 16, 32, 64, 128};

using Attributes = std::map<WORD, std::wstring>;

// Maps each listed item's attribute 8, which the export test matches against file paths, to its
// compared attributes. Items whose GetItemAt fails are skipped, and two items with the same path
// would merge into one entry.
std::map<std::wstring, Attributes> ListedItems(ICatDisplayItemMgr* items)
{
    std::map<std::wstring, Attributes> listed;
    int count = 0;
    items->GetCount(&count);
    for (int i = 0; i < count; ++i) {
        ComPtr<ICatDisplayItem> item;
        if (FAILED(items->GetItemAt(i, item.put())))
            continue;
        BstrResult path;
        item->GetAttribute(8, path.put());
        Attributes& attributes = listed[path.text()];
        for (WORD attribute : kCompared) {
            BstrResult text;
            item->GetAttribute(attribute, text.put());
            attributes[attribute] = text.text();
        }
    }
    return listed;
}

// The ids of every listed item, in a new list (one reference for the caller).
CItemIdList* ListedIds(ICatDisplayItemMgr* items)
{
    // The caller owns this new list and must Release it. Items that fail GetItemAt or GetId are
    // left out.
    auto* ids = new CItemIdList();
    int count = 0;
    items->GetCount(&count);
    for (int position = 0; position < count; ++position) {
        ComPtr<ICatDisplayItem> item;
        DWORD id = 0;
        if (SUCCEEDED(items->GetItemAt(position, item.put())) && SUCCEEDED(item->GetId(&id)))
            ids->Add(id);
    }
    return ids;
}

std::wstring Utf8ToWide(const std::string& text)
{
    // The first call measures the output and the second fills it; empty input gives length 0 and
    // an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

TEST(CatalogTextList, ExportedCatalogComesBackAfterItsItemsWereDeleted)
{
    // The Python check is run with code page 1252, and the é in the titles must encode in that
    // same page.
    if (GetACP() != kLatin)
        GTEST_SKIP() << "the list's check expects the Western code page, not " << GetACP();
    // A token of this run in every path, so that the display list can be narrowed to these files.
    const std::wstring token = L"cfl" + std::to_wstring(GetTickCount());
    fixtures::TempDir folder(token);
    std::vector<std::wstring> files = WriteToneWavs(folder.Path(), L"listtone", 3, 0.5);
    // Ж is outside the code page, so this file is imported and listed but must be left out of the
    // exported text.
    const std::vector<std::wstring> outside = WriteToneWavs(folder.Path(), L"\u0416tone", 1, 0.5);
    ASSERT_EQ(files.size(), 3u);
    ASSERT_EQ(outside.size(), 1u);
    const std::wstring list = folder.File(L"catalog.txt");
    const std::wstring categoryA = L"List " + token + L" A";
    const std::wstring categoryB = L"List " + token + L" B";
    std::map<std::wstring, Attributes> before;
    {
        // The engine lives in this block, so it is destroyed before ForgetCatalogFiles runs at the
        // end.
        FrameDialogsEngine engine;
        ASSERT_TRUE(engine.get());
        std::vector<std::wstring> all = files;
        all.push_back(outside[0]);
        ASSERT_TRUE(engine.ImportFiles(all));
        const ComPtr<ICatDisplayItemMgr> items = engine.Query<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
        const ComPtr<ICatalog> catalog = engine.Query<ICatalog>(EngineIid::Catalog);
        const ComPtr<ICategoryManager> categories = engine.Query<ICategoryManager>(EngineIid::CategoryManager);
        ASSERT_TRUE(items && catalog && categories);
        // Four items: the three tones plus the one outside the code page.
        ASSERT_TRUE(WaitForListedCount(items.get(), token, 4));

        // Attributes of every kind the list carries, a Latin letter of the code page among them; the
        // first and third file in both categories, the second in one.
        const wchar_t* const keys[] = {L"F#m", L"C M", L"A m"};
        auto* inA = new CItemIdList();
        auto* inB = new CItemIdList();
        // Positions follow display order, so i is found from the path's place in files. The
        // outside file gets no values and no categories.
        for (int position = 0; position < 4; ++position) {
            ComPtr<ICatDisplayItem> item;
            ASSERT_EQ(items->GetItemAt(position, item.put()), S_OK);
            BstrResult path;
            item->GetAttribute(8, path.put());
            const auto file = std::find(files.begin(), files.end(), std::wstring(path.text()));
            if (file == files.end())
                continue;
            const int i = static_cast<int>(file - files.begin());
            const std::wstring n = std::to_wstring(i);
            const std::pair<WORD, std::wstring> values[] = {{1, L"Caf\u00e9 Nights " + n},
                                                            {4, L"Artist " + n},
                                                            {2, L"Album " + n},
                                                            {256, L"12" + n + L".5"},
                                                            {16, L"200" + n},
                                                            {32, L"Genre " + n},
                                                            {64, keys[i]}};
            for (const auto& [attribute, text] : values) {
                UniqueBstr value(text.c_str());
                EXPECT_EQ(item->SetAttribute(attribute, value.get()), S_OK) << attribute;
            }
            EXPECT_TRUE(SUCCEEDED(items->UpdateItem(item.get())));
            DWORD id = 0;
            item->GetId(&id);
            inA->Add(id);
            if (i != 1)
                inB->Add(id);
        }
        // Each new id list has one reference, dropped after its category has been filled.
        for (const auto& [ids, name] : {std::pair{inA, categoryA}, std::pair{inB, categoryB}}) {
            UniqueBstr text(name.c_str());
            EXPECT_EQ(categories->AddCategory(text.get()), S_OK);
            EXPECT_EQ(categories->AddItemsToCategory(ids, text.get()), S_OK);
            ids->Release();
        }
        before = ListedItems(items.get());
        ASSERT_EQ(before.size(), 4u);
        // Attribute 128 joins the category names with commas. The first file is in both
        // categories, A then B.
        EXPECT_EQ(before[files[0]][128], categoryA + L"," + categoryB);

        // Cleared so that only the prompts shown during this export are compared.
        TheDialogTestApp().prompts.clear();
        {
            DialogScript script({{L"Export Catalog", [&](HWND d) { EXPECT_TRUE(ChooseFile(d, list)); }}});
            // The token is passed as the search text. That search narrows the list to these files,
            // and the prompt quotes it back.
            RunExportCatalogTextList(engine.get(), nullptr, token.c_str());
            EXPECT_TRUE(script.Done() && !script.TimedOut());
        }
        // The list the engine gave is the one the search narrowed (to this test's files): the
        // user hears that it is not the whole catalog.
        EXPECT_EQ(
            TheDialogTestApp().prompts,
            (std::vector<std::wstring>{
                L"Only the 3 items the catalog shows were written (category \"(Entire Catalog)\", search \"" + token +
                L"\").\n\nTo export the whole catalog, choose \"(Entire Catalog)\" and clear the search box, "
                L"then export again.\n\nFiles left out of the list: 1. Their paths cannot be written in this "
                L"computer's code page.\n\n" +
                outside[0]}))
            << "the song left out is named";

        // Python's own reading of the list: its lines, columns and code page.
        if (fixtures::HaveUnixTools()) {
            const char* check = std::getenv("CARROWFOLD_CATALOG_LIST_CHECK");
            ASSERT_NE(check, nullptr) << "the test's environment names the list's check";
            const std::wstring read = folder.File(L"read.txt");
            ASSERT_EQ(
                fixtures::RunUnixTool("python3", {check, fixtures::UnixPath(list), "1252", fixtures::UnixPath(read)}),
                0);
            const std::vector<uint8_t> bytes = fixtures::ReadFileBytes(read);
            std::istringstream lines(std::string(bytes.begin(), bytes.end()));
            std::map<std::wstring, std::vector<std::wstring>> rows;
            for (std::string line; std::getline(lines, line);) {
                std::vector<std::wstring> fields;
                std::wistringstream columns(Utf8ToWide(line));
                for (std::wstring field; std::getline(columns, field, L'\t');)
                    fields.push_back(field);
                // getline drops a trailing empty field, so padding to ten columns keeps every
                // index valid.
                fields.resize(10);
                // Rows are keyed by path. The file outside the code page must not appear, which
                // leaves three rows.
                rows[fields[0]] = fields;
            }
            ASSERT_EQ(rows.size(), 3u) << "the path outside the code page is left out";
            for (const std::wstring& file : files) {
                const Attributes& expected = before[file];
                const std::vector<std::wstring>& row = rows[file];
                std::wstring categoryText = expected.at(128);
                // In the list's column, categories are separated by '|' where the engine's
                // attribute uses ','.
                std::replace(categoryText.begin(), categoryText.end(), L',', L'|');
                // The length column is compared with itself because the engine takes the length
                // from the file. The next line checks only that it is present.
                EXPECT_EQ(row, (std::vector<std::wstring>{file, expected.at(1), expected.at(4), expected.at(2),
                                                          expected.at(256), expected.at(16), expected.at(32), row[7],
                                                          expected.at(64), categoryText}));
                EXPECT_FALSE(row[7].empty()) << "the length column";
            }
        }

        // Every item deleted, then the list imported again.
        CItemIdList* ids = ListedIds(items.get());
        EXPECT_EQ(catalog->DeleteItems(ids, FALSE), S_OK);
        ids->Release();
        // The wait continues until no item carrying the token is listed.
        ASSERT_TRUE(WaitForListedCount(items.get(), token, 0));
        {
            DialogScript script({{L"Import Catalog", [&](HWND d) { EXPECT_TRUE(ChooseFile(d, list)); }}});
            RunImportCatalogTextList(engine.get(), nullptr);
            EXPECT_TRUE(script.Done() && !script.TimedOut());
            EXPECT_TRUE(script.SawCaption(L"Importing Files into the Catalog"));
        }
        // Only the three written files return; the file outside the code page was never in the
        // list.
        ASSERT_TRUE(WaitForListedCount(items.get(), token, 3));
        std::map<std::wstring, Attributes> after = ListedItems(items.get());
        // The left-out file is dropped from the expectation, so the rest must match attribute for
        // attribute.
        before.erase(outside[0]);
        EXPECT_EQ(after, before);
        // The memberships come back with the category texts.
        CItemIdList* again = ListedIds(items.get());
        UniqueBstr nameA(categoryA.c_str());
        // All three files were in category A, so every item listed again must be a member of it.
        EXPECT_EQ(categories->AreItemsInCategory(again, nameA.get()), S_OK);
        again->Release();

        // The filter is cleared and both categories are deleted, so the catalog is not left
        // narrowed or holding this run's categories.
        UniqueBstr none(L"");
        items->SetFilterText(none.get());
        for (const std::wstring& name : {categoryA, categoryB}) {
            UniqueBstr text(name.c_str());
            categories->DeleteCategory(text.get());
        }
    }
    files.push_back(outside[0]);
    // The file outside the code page is forgotten too, since it was imported before the export.
    ForgetCatalogFiles(files);
}

}  // namespace
