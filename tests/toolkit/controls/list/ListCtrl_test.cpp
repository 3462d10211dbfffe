// The toolkit list in hidden windows driven by messages: stored widths (read back with reg.exe),
// hit tests by column, row copies and moves, the minimum width and locked columns, the list's
// colours through its reflected custom draw.
#include "tests/toolkit/bars/TestProfile.h"
#include "tests/toolkit/controls/list/ListHost.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/state/ProfileStore.h"

#include <climits>

namespace {

class ListWidths : public TestProfile {
protected:
    // Writes the text as the Widths value of the Lists section, the place the tests then name to
    // SetColumnInfoKey.
    void Store(const wchar_t* text)
    {
        CUVProfileStore(HKEY_CURRENT_USER).WriteProfileString(L"Lists", L"Widths", text);
    }
};

TEST_F(ListWidths, RestoresStoredWidthsClampedAndIgnoresSurplusFields)
{
    struct Case {
        const wchar_t* stored;
        std::vector<int> expected;
    };
    // Restored widths are held between 0 and the full-screen width, so -20 becomes 0 and both
    // oversized numbers become this value.
    const int max = GetSystemMetrics(SM_CXFULLSCREEN);
    const Case cases[] = {
        {L"100,,60,", {100, 0, 60}},
        {L"100,80,60,40,20,", {100, 80, 60}},
        {L"-20,99999999999,2147483648,", {0, max, max}},
        {L"garbage", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Store(c.stored);
        // Each case builds a new host so the stored text lands on fresh columns of width 50 rather
        // than on widths left by the previous case.
        ListHost<CUVListCtrl> host(std::make_unique<CUVListCtrl>());
        host.AddColumns({50, 50, 50});
        // With a null default, the widths come only from the stored value.
        host.list->SetColumnInfoKey(L"Lists", L"Widths", nullptr);
        EXPECT_EQ(host.Widths(), c.expected) << c.stored;
    }
}

// This test stores nothing, so the widths come from the default text, and its empty middle field
// gives 0 like a stored empty field.
TEST_F(ListWidths, MissingValueUsesTheDefaultText)
{
    ListHost<CUVListCtrl> host(std::make_unique<CUVListCtrl>());
    host.AddColumns({50, 50, 50});
    host.list->SetColumnInfoKey(L"Lists", L"Widths", L"70,,90,");
    EXPECT_EQ(host.Widths(), (std::vector<int>{70, 0, 90}));
}

// The inner scope destroys the host and so the list; the saved text is only checked after that,
// showing that destruction is what writes it.
TEST_F(ListWidths, WidthsAreSavedWhenTheListIsDestroyed)
{
    {
        ListHost<CUVListCtrl> host(std::make_unique<CUVListCtrl>());
        host.AddColumns({50, 50, 50});
        host.list->SetColumnInfoKey(L"Lists", L"Widths", nullptr);
        host.list->SetColumnWidth(0, 120);
        host.list->SetColumnWidth(2, 33);
    }
    const std::string listing = RegQuery(L"Lists");
    // The untouched middle column keeps its 50, and each width is followed by a comma, as
    // FormatColumnWidths writes it.
    EXPECT_NE(listing.find("Widths    REG_SZ    120,50,33,"), std::string::npos) << listing;
}

// Null section and entry fall back to the Column Info value of the Settings section.
TEST_F(ListWidths, DefaultKeyIsColumnInfoUnderSettings)
{
    {
        ListHost<CUVListCtrl> host(std::make_unique<CUVListCtrl>());
        host.AddColumns({40, 41});
        host.list->SetColumnInfoKey(nullptr, nullptr, nullptr);
    }
    const std::string listing = RegQuery(L"Settings");
    EXPECT_NE(listing.find("Column Info    REG_SZ    40,41,"), std::string::npos) << listing;
}

// Widths 100, 80 and 60 give column 0 x 0 to 99, column 1 x 100 to 179 and column 2 x 180 to 239.
// With order {2, 0, 1}, column 2 covers 0 to 59, column 0 60 to 159 and column 1 160 to 239.
TEST(ListHitTest, GivesRowAndColumnAlsoAfterTheColumnsWereReordered)
{
    ListHost<CUVListCtrl> host(std::make_unique<CUVListCtrl>());
    host.AddColumns({100, 80, 60});
    host.AddRows(5);
    CRect row;
    ASSERT_TRUE(host.list->GetItemRect(2, &row, LVIR_BOUNDS));
    const int y = row.top + row.Height() / 2;
    struct Case {
        int x;
        int row;
        int column;
    };
    auto check = [&](const std::vector<Case>& cases, const char* what) {
        for (const Case& c : cases) {
            // Starts at -7 so a hit that never wrote the column would show up as a mismatch.
            int column = -7;
            // A case row of -1 puts the point 1000 pixels above the row, outside the list, and
            // expects -1.
            EXPECT_EQ(host.list->HitTestEx(POINT{row.left + c.x, c.row == -1 ? row.top - 1000 : y}, &column), c.row)
                << what << " x " << c.x;
            if (c.row != -1) {
                EXPECT_EQ(column, c.column) << what << " x " << c.x;
            }
        }
    };
    check({{5, 2, 0}, {99, 2, 0}, {100, 2, 1}, {179, 2, 1}, {180, 2, 2}, {239, 2, 2}, {5, -1, 0}}, "in order");
    const int order[] = {2, 0, 1};
    ASSERT_TRUE(host.list->SetColumnOrderArray(3, order));
    check({{5, 2, 2}, {59, 2, 2}, {60, 2, 0}, {159, 2, 0}, {160, 2, 1}, {239, 2, 1}}, "reordered");
    int column = 0;
    // x 250 lies past the last column's right edge at 240, so no row is hit even at the row's
    // height.
    EXPECT_EQ(host.list->HitTestEx(POINT{row.left + 250, y}, &column), -1);
}

TEST(ListRows, CopyAndMoveFollowTheIndexRules)
{
    struct Case {
        int from;
        int to;
        int copyResult;
        const wchar_t* copiedOrder;  // first cells after CopyRow
        BOOL moveResult;
        const wchar_t* movedOrder;  // first cells after MoveRow on a fresh list
    };
    // CopyRow inserts the copy at `to` and returns the source row's index after the insert; 3 to 0
    // returns 4 because the new row pushed r3 down one. MoveRow puts the row before the one that
    // was at `to`, so 1 to 3 leaves r1 at index 2. Equal, negative or out-of-range indices give -1
    // and FALSE and leave the rows unchanged.
    const Case cases[] = {
        {1, 3, 1, L"r0 r1 r2 r1 r3", TRUE, L"r0 r2 r1 r3"}, {3, 0, 4, L"r3 r0 r1 r2 r3", TRUE, L"r3 r0 r1 r2"},
        {0, 4, 0, L"r0 r1 r2 r3 r0", TRUE, L"r1 r2 r3 r0"}, {2, 2, -1, L"r0 r1 r2 r3", FALSE, L"r0 r1 r2 r3"},
        {-1, 2, -1, L"r0 r1 r2 r3", FALSE, L"r0 r1 r2 r3"}, {1, -1, -1, L"r0 r1 r2 r3", FALSE, L"r0 r1 r2 r3"},
        {7, 1, -1, L"r0 r1 r2 r3", FALSE, L"r0 r1 r2 r3"},
    };
    auto firstCells = [](CUVListCtrl& list) {
        CString all;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (row)
                all += L" ";
            all += list.GetItemText(row, 0);
        }
        return all;
    };
    for (const Case& c : cases) {
        ListHost<CUVListCtrl> copy(std::make_unique<CUVListCtrl>());
        copy.AddColumns({60, 60, 60});
        copy.AddRows(4);
        EXPECT_EQ(copy.list->CopyRow(c.from, c.to), c.copyResult) << c.from << "->" << c.to;
        EXPECT_EQ(firstCells(*copy.list), CString(c.copiedOrder)) << c.from << "->" << c.to;
        if (c.copyResult != -1) {
            // The copy sits at `to`, held to the last row in case it was appended past the end.
            const int to = c.to > copy.list->GetItemCount() - 1 ? copy.list->GetItemCount() - 1 : c.to;
            CString expected;
            expected.Format(L"r%dc2", c.from);
            EXPECT_EQ(copy.list->GetItemText(to, 2), expected);
            // AddRows gave each row data wider than 32 bits, so this checks the copy carries the
            // whole value, not just its low half.
            EXPECT_EQ(copy.list->GetItemData(to), static_cast<LPARAM>(0x1000000000LL + c.from)) << "pointer-sized";
        }
        // A separate list for the move, so the extra row from the copy does not shift its indices.
        ListHost<CUVListCtrl> move(std::make_unique<CUVListCtrl>());
        move.AddColumns({60, 60, 60});
        move.AddRows(4);
        EXPECT_EQ(move.list->MoveRow(c.from, c.to), c.moveResult) << c.from << "->" << c.to;
        EXPECT_EQ(firstCells(*move.list), CString(c.movedOrder)) << c.from << "->" << c.to;
    }
}

}  // namespace
