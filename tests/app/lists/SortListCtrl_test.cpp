// The sortable list in hidden windows: its stored layout (read back with reg.exe), the fit to
// the width, damaged stored values, showing and hiding columns, and its rows and drop mark
// painted into memory DCs.
#include "app/lists/ListColors.h"
#include "tests/app/lists/SortListFixture.h"
#include "toolkit/bars/look/MemDC.h"

#include <algorithm>
#include <map>

namespace {

TEST_F(SortListTest, DefaultColumnsAreStoredAndReadBackByteForByte)
{
    CTrackListOwner owner(Place(390), FALSE);
    EXPECT_EQ(SubItems(*owner.list), (std::vector<int>{1, 2, 3, 4, 5}));
    // The defaults add up to 390: the fit keeps them.
    EXPECT_EQ(Widths(*owner.list), (std::vector<int>{100, 100, 60, 80, 50}));
    // Records are {width, order, sub-item}. The orders 0..4 match the positions the columns were
    // created in.
    const std::vector<StoredColumnRecord> expected = {{100, 0, 1}, {100, 1, 2}, {60, 2, 3}, {80, 3, 4}, {50, 4, 5}};
    EXPECT_EQ(StoredLayout(), SerializeColumnLayout(expected));
}

TEST_F(SortListTest, StoredLayoutReplacesTheDefaultsAndFillsTheWidth)
{
    // The records give the sub-items 2, 8 and 3 in that sequence, and their orders 1, 0, 2 become
    // the header's display order.
    StoreLayout({{100, 1, 2}, {100, 0, 8}, {60, 2, 3}});
    CTrackListOwner owner(Place(520), FALSE);
    EXPECT_EQ(SubItems(*owner.list), (std::vector<int>{2, 8, 3}));
    // The stored widths add up to 260, and the list is 520 wide. Each width is doubled: 100
    // becomes 200 and 60 becomes 120.
    EXPECT_EQ(Widths(*owner.list), (std::vector<int>{200, 200, 120}));
    int order[3] = {};
    owner.list->GetColumnOrderArray(order, 3);
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{1, 0, 2}));
    // Resizing keeps the proportions of the stored layout.
    owner.list->Move(0, 0, 260, 200);
    EXPECT_EQ(Widths(*owner.list), (std::vector<int>{100, 100, 60}));
}

TEST_F(SortListTest, DamagedValuesGiveTheDefaultColumnsWrittenBack)
{
    const std::vector<StoredColumnRecord> defaults = {{100, 0, 1}, {100, 1, 2}, {60, 2, 3}, {80, 3, 4}, {50, 4, 5}};
    std::vector<StoredColumnRecord> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back({40, i, i % 8 + 1});
    std::vector<BYTE> odd = SerializeColumnLayout({{100, 0, 1}});
    // Dropping the last byte leaves 11 bytes, less than one record.
    odd.pop_back();
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"odd size", REG_BINARY, odd},
        {"nine records", REG_BINARY, SerializeColumnLayout(nine)},
        {"sub-item 0", REG_BINARY, SerializeColumnLayout({{100, 0, 0}, {100, 1, 2}})},
        {"sub-item 9", REG_BINARY, SerializeColumnLayout({{100, 0, 9}})},
        {"repeated sub-item", REG_BINARY, SerializeColumnLayout({{100, 0, 2}, {100, 1, 2}})},
        {"negative width", REG_BINARY, SerializeColumnLayout({{-100, 0, 1}, {300, 1, 2}})},
        {"all-zero widths", REG_BINARY, SerializeColumnLayout({{0, 0, 1}, {0, 1, 2}})},
        {"wrong type", REG_DWORD, {100, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case overwrites the value before a fresh owner reads it. The previous owner was
        // destroyed at the end of the last iteration.
        WriteRaw(L"Settings", kValue, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        CTrackListOwner owner(Place(390), FALSE);
        EXPECT_EQ(SubItems(*owner.list), (std::vector<int>{1, 2, 3, 4, 5})) << c.what;
        EXPECT_EQ(Widths(*owner.list), (std::vector<int>{100, 100, 60, 80, 50})) << c.what;
        // The fallback is written back, so the damaged value does not survive.
        EXPECT_EQ(StoredLayout(), SerializeColumnLayout(defaults)) << c.what;
    }
}

TEST_F(SortListTest, HidingAllButOneColumnStretchesItToTheFullWidth)
{
    CTrackListOwner owner(Place(390), FALSE);
    for (UINT id : {IDS_COLUMN_TITLE, IDS_COLUMN_ARTIST, IDS_COLUMN_ALBUM, IDS_COLUMN_TIME}) {
        CString title;
        title.LoadString(id);
        owner.list->HideColumn(title);
    }
    // Only BPM, sub-item 3, is left, and the fit gives it all 390 pixels.
    EXPECT_EQ(SubItems(*owner.list), (std::vector<int>{3}));
    EXPECT_EQ(Widths(*owner.list), (std::vector<int>{390}));
    // The last column stays.
    CString bpm;
    bpm.LoadString(IDS_COLUMN_BPM);
    // The list refuses to hide its only shown column. That column still follows a later resize, to
    // 300.
    owner.list->HideColumn(bpm);
    EXPECT_EQ(SubItems(*owner.list), (std::vector<int>{3}));
    owner.list->Move(0, 0, 300, 200);
    EXPECT_EQ(Widths(*owner.list), (std::vector<int>{300}));
}

TEST_F(SortListTest, ShownColumnStartsAtItsPlaceWithAtLeastThirtyPixels)
{
    CTrackListOwner owner(Place(390), FALSE);
    CString year;
    year.LoadString(IDS_COLUMN_YEAR);
    owner.list->ShowColumn(year);
    // Year, sub-item 6, is appended after the five defaults.
    EXPECT_EQ(SubItems(*owner.list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const auto records = ParseColumnLayout(StoredLayout().data(), StoredLayout().size(), kTrackColumnCount);
    ASSERT_TRUE(records.has_value());
    // The new column is stored at the 30-pixel minimum, not at a share of the fitted width.
    EXPECT_EQ((*records)[5].width, 30);
    EXPECT_EQ((*records)[5].subItem, 6);
    // Sub-item 6 is expected to give 16. Sub-items 9 and 0 give 0.
    EXPECT_EQ(owner.list->GetAttributeCode(6), 16);
    EXPECT_EQ(owner.list->GetAttributeCode(9), 0);
    EXPECT_EQ(owner.list->GetAttributeCode(0), 0);
}

TEST_F(SortListTest, ShowAllColumnsWidensNarrowColumnsAndFitsAgain)
{
    StoreLayout({{100, 0, 1}, {0, 1, 2}, {60, 2, 3}});
    CTrackListOwner owner(Place(390), FALSE);
    // The zero width stays 0 and the others share 390 in a 100:60 ratio. 390·100/160 = 243.75
    // truncates to 243, and 390·60/160 = 146.25 truncates to 146.
    EXPECT_EQ(Widths(*owner.list), (std::vector<int>{243, 0, 146}));
    owner.list->ShowAllColumns(&owner);
    // The widened widths stored, then stretched to 390 pixels in their proportions.
    EXPECT_EQ(StoredLayout(), SerializeColumnLayout({{243, 0, 1}, {30, 1, 2}, {146, 2, 3}}));
    // The fit scales by 390/419: 243 becomes 226.18, 30 becomes 27.92 and 146 becomes 135.89, each
    // truncated. Their sum, 388, is short of 390 by the dropped fractions.
    EXPECT_EQ(Widths(*owner.list), (std::vector<int>{226, 27, 135}));
}

// The list painted as WM_PAINT paints it, into a memory DC.
struct Painted {
    // The memory DC travels in wParam, so the list paints into it instead of the hidden window's
    // screen.
    explicit Painted(CSortListCtrl& list)
    {
        list.GetClientRect(&client);
        CClientDC screen(nullptr);
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(screen.m_hDC, client.Width(), client.Height());
        // The old bitmap is kept so the destructor can select it back. The destructor body runs
        // before the CBitmap member is destroyed, so the bitmap is no longer selected into the DC
        // when it is deleted.
        old = dc.SelectObject(&bitmap);
        list.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc.m_hDC));
    }
    ~Painted() { dc.SelectObject(old); }
    // This counts exact colour matches. The rectangle's right and bottom edges are exclusive.
    int Count(const RECT& area, COLORREF colour) const
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += dc.GetPixel(x, y) == colour;
        return count;
    }
    CRect client;
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
};

TEST_F(SortListTest, PerformedRowsAreDrawnInThePerformedColour)
{
    CTrackListOwner owner(Place(390), FALSE);
    owner.SetRows(4);
    owner.performed = {2};
    Painted painted(*owner.list);
    const COLORREF performed = ListColor(ListColorRole::PerformedText);
    const COLORREF text = ListColor(ListColorRole::ListText);
    for (int row = 0; row < 4; ++row) {
        CRect label;
        ASSERT_TRUE(owner.list->GetSubItemRect(row, 1, LVIR_LABEL, &label));
        // More than five pixels of a colour means that row's text was drawn in it. Only row 2, the
        // performed one, uses the performed colour.
        EXPECT_EQ(painted.Count(label, performed) > 5, row == 2) << "row " << row;
        EXPECT_EQ(painted.Count(label, text) > 5, row != 2) << "row " << row;
        // The corner just inside the label is list background, so no row carries a highlight here.
        EXPECT_EQ(painted.dc.GetPixel(label.right - 2, label.bottom - 1), ListColor(ListColorRole::ListBack));
    }
}

TEST_F(SortListTest, SelectedRowsAreNotLitWithoutTheFocus)
{
    CTrackListOwner owner(Place(390), FALSE);
    owner.SetRows(4);
    owner.list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Painted painted(*owner.list);
    CRect bounds;
    owner.list->GetItemRect(1, &bounds, LVIR_BOUNDS);
    // The hidden window never gets the focus, so the selected row must show no selection
    // background at all.
    EXPECT_EQ(painted.Count(bounds, ListColor(ListColorRole::SelectedBack)), 0);
    EXPECT_EQ(painted.dc.GetPixel(bounds.right - 2, bounds.top + 1), ListColor(ListColorRole::ListBack));
}

// The keys select the row they move the focus to alone, whether one row or several were
// selected, and a key that cannot move leaves the selection as it was.
TEST_F(SortListTest, NavigationKeysSelectTheRowTheyMoveTo)
{
    struct Case {
        const char* what;
        std::vector<int> selected;  // the last one has the focus
        WPARAM key;
        std::vector<int> expected;  // the last one has the focus
    };
    const Case cases[] = {
        {"Down from row 1", {1}, VK_DOWN, {2}},
        {"Up at the first row", {0}, VK_UP, {0}},
        {"End from row 1", {1}, VK_END, {9}},
        {"Page Down at the last row", {9}, VK_NEXT, {9}},
        {"Home with two rows selected", {3, 5}, VK_HOME, {0}},
    };
    for (const Case& c : cases) {
        CTrackListOwner owner(Place(390), FALSE);
        owner.SetRows(10);
        for (int row : c.selected)
            owner.list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        owner.list->SendMessage(WM_KEYDOWN, c.key, 0);
        std::vector<int> selected;
        // This walks every selected row in index order, to compare the whole selection and not
        // only a count.
        for (int row = owner.list->GetNextItem(-1, LVNI_SELECTED); row != -1;
             row = owner.list->GetNextItem(row, LVNI_SELECTED))
            selected.push_back(row);
        EXPECT_EQ(selected, c.expected) << c.what;
        EXPECT_EQ(owner.list->GetNextItem(-1, LVNI_FOCUSED), c.expected.back()) << c.what;
    }
}

// Clearing takes every selection and the focus off, however many rows held them.
TEST_F(SortListTest, ClearAllSelectionLeavesNoRowSelectedOrFocused)
{
    struct Case {
        const char* what;
        std::vector<int> selected;
        int focused;
    };
    const Case cases[] = {
        {"nothing", {}, -1},        {"one row, focused", {4}, 4},   {"one row, the focus on another", {4}, 7},
        {"the focus alone", {}, 2}, {"several rows", {1, 5, 8}, 5}, {"every row", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
    };
    for (const Case& c : cases) {
        CTrackListOwner owner(Place(390), FALSE);
        owner.SetRows(10);
        for (int row : c.selected)
            owner.list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        if (c.focused != -1)
            owner.list->SetItemState(c.focused, LVIS_FOCUSED, LVIS_FOCUSED);
        owner.list->ClearAllSelection();
        EXPECT_EQ(owner.list->GetSelectedCount(), 0u) << c.what;
        EXPECT_EQ(owner.list->GetNextItem(-1, LVNI_SELECTED), -1) << c.what;
        EXPECT_EQ(owner.list->GetNextItem(-1, LVNI_FOCUSED), -1) << c.what;
    }
}

TEST_F(SortListTest, DropMarkLiesOnTheBoundaryOfTheInsertIndex)
{
    CTrackListOwner owner(Place(390), FALSE);
    owner.SetRows(3);
    CRect rows[3];
    for (int i = 0; i < 3; ++i)
        owner.list->GetItemRect(i, &rows[i], LVIR_BOUNDS);
    struct Case {
        const char* what;
        POINT point;
        int index;
        int lineY;
    };
    const int x = 40;
    // A point in a row's upper half gives that row's index, with the line at its top edge. A point
    // in the lower half gives the next index. Below the last row, and in its lower half, the index
    // is the row count, 3, with the line at the last row's bottom edge.
    const Case cases[] = {
        {"upper half of row 1", {x, rows[1].top + 1}, 1, rows[1].top},
        {"lower half of row 1", {x, rows[1].bottom - 2}, 2, rows[2].top},
        {"upper half of row 0", {x, rows[0].top + 2}, 0, rows[0].top},
        {"lower half of the last row", {x, rows[2].bottom - 1}, 3, rows[2].bottom},
        {"below every row", {x, rows[2].bottom + 40}, 3, rows[2].bottom},
    };
    const COLORREF markColour = ListColor(ListColorRole::ListText);
    for (const Case& c : cases) {
        EXPECT_EQ(owner.list->UpdateDropMark(c.point), c.index) << c.what;
        EXPECT_EQ(owner.list->GetDropMark(), c.index) << c.what;
        Painted painted(*owner.list);
        // The mark is checked as a one-pixel line across the full row width.
        const CRect line(rows[0].left, c.lineY, rows[0].right, c.lineY + 1);
        EXPECT_EQ(painted.Count(line, markColour), line.Width()) << c.what;
        for (int other : {rows[0].top, rows[1].top, rows[2].top, rows[2].bottom}) {
            if (other == c.lineY)
                continue;
            // A 30-pixel strip at the right end of every other boundary must hold no mark, so a
            // mark left behind from an earlier case would be caught.
            const CRect elsewhere(rows[0].right - 30, other, rows[0].right, other + 1);
            EXPECT_EQ(painted.Count(elsewhere, markColour), 0) << c.what << " at y " << other;
        }
    }
    // With no row selected the insert index is 3, the end of the list. Selecting row 1 moves it to
    // 1, and clearing the selection gives 3 again.
    EXPECT_EQ(owner.list->GetInsertIndex(), 3);
    owner.list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(owner.list->GetInsertIndex(), 1);
    owner.list->ClearAllSelection();
    EXPECT_EQ(owner.list->GetInsertIndex(), 3);
}

}  // namespace
