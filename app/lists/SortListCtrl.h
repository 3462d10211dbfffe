// CSortListCtrl: the list control of the catalog and playlist views. On the toolkit list it adds
// a fixed table of columns that the user shows and hides from a menu on the header, a column
// layout stored in the profile and stretched to the list's width, rows drawn by the list itself
// (an image and the colour scheme's colours; bit 16 of a row's image index marks a performed
// track) and the line that shows where a drop will insert.
// The owner supplies rows through LVN_GETDISPINFO (owner data); a column's sub-item is its table
// index + 1. UI thread only.
#pragma once

#include "app/lists/ColumnLayout.h"
#include "app/lists/RowImageCache.h"
#include "classlib/ui/ImageList.h"
#include "toolkit/controls/list/ListCtrl.h"

#include <vector>

struct SortListColumn {
    UINT titleId;      // string resource of the title
    int defaultWidth;  // pixels; 0: not shown until the user adds it
    int format;        // list column format
    WORD attribute;    // the catalog item's attribute code shown in the column
};

class CSortListCtrl : public CUVListCtrl {
    DECLARE_DYNAMIC(CSortListCtrl)
public:
    CSortListCtrl(const SortListColumn* table, int entries);
    ~CSortListCtrl() override;

    // A shown column narrower than this is widened when it is added or when all are shown.
    static constexpr int kMinShownWidth = 30;
    // Rows whose image index has this bit are drawn in the performed colour.
    static constexpr int kPerformedImageBit = 0x10000;

    // The entries with a default width, in table order.
    BOOL InsertDefaultColumns();
    // Images cx x cy of a bitmap resource, black transparent, as the small image list.
    BOOL SetImageList(UINT bitmapId, int cx, int cy);
    // The registry value (section "Settings") that holds the layout.
    void SetRegistryValueName(const wchar_t* name) { m_strRegValue = name; }
    // Writes the current columns when their widths add up to more than 0.
    void SaveLayout();
    // Restores the stored layout once and stretches the columns to the client width in its
    // proportions; only when the width changed unless `force`. A column whose stored width holds
    // its kept width is not narrowed below it while the kept widths take at most half the list:
    // the other columns give up the room.
    void FitLayout(BOOL force);
    // The width a table entry's column keeps in a narrower list: what its widest text needs.
    void SetKeptWidth(int tableIndex, int width);
    void Move(int x, int y, int width, int height);
    // The insert index for a drop at `point` (client coordinates); moves the mark there.
    int UpdateDropMark(POINT point);
    int GetDropMark() const { return m_nDropMark; }
    void ClearDropMark();
    void ClearAllSelection();
    // Selects these rows (ascending, none past the last row) and focuses the first; many rows
    // without a paint for each.
    void SelectRows(const std::vector<int>& rows);
    // The list's row count, set only when it changed: Wine's list view updates and paints its
    // scroll bar at every count it is given (8-15 ms under load).
    void SetRowCount(int count, DWORD flags);
    // Every row drawn again from its owner at the next paint. Only the rows on the screen are
    // invalidated: the list view's redraw of a range asks the window system once per row, shown
    // or not (under Wine about 40 us a row, 2 s for 50,000), and a row scrolled into view is
    // asked of its owner anyway.
    void RedrawAllRows();
    // The first selected row, or the row count.
    int GetInsertIndex() const;
    void ShowColumn(const wchar_t* title);
    // The last shown column stays: without columns there is no header to bring them back with.
    void HideColumn(const wchar_t* title);
    void ShowAllColumns(CWnd* view);
    // The column table's entries by index: their titles, whether the list shows them, and a
    // toggle that shows a hidden one or hides a shown one (as the header's menu does).
    int GetTableSize() const { return m_nColumns; }
    CString GetTitle(int tableIndex) const;
    BOOL IsColumnShown(int tableIndex);
    void ToggleColumn(int tableIndex);
    // The sort the list shows and a header click toggles, set by the owner. It is kept by the
    // column's sub-item (0: none), so that it stays with its column while columns are shown,
    // hidden or moved: the arrow follows the column, and a click on another column sorts it
    // ascending. A hidden sort column shows no arrow, and shows it again when it comes back.
    void SetSortState(int subItem, BOOL ascending);
    int GetSortSubItem() const { return m_nSortSubItem; }
    // Whether a header click sorts (the owner then sorts by LVN_COLUMNCLICK); a list whose rows
    // keep their own order shows no sort arrow. On by default.
    void EnableHeaderSort(BOOL enable) { m_bHeaderSort = enable; }

    // The table entry of a column's sub-item, or null outside the table.
    const SortListColumn* GetColumnEntry(int subItem) const;
    // The attribute code of a column's sub-item (0 outside the table).
    WORD GetAttributeCode(int subItem) const;

    BOOL OnHeaderNotify(NMHDR* header, LRESULT* result) override;
    // The flat header, whose right-click opens the column menu rather than its own.
    BOOL SubclassHeader() override;

protected:
    // Wine's list view invalidates every row whose state it changes, shown or not, with a
    // window-system call of its own (about 65 us a row: 3 s to select or deselect 50,000 rows).
    // A message that may change the states of more rows than a page shows (a state set on all
    // rows, or a click or key while more are selected) runs with the list view's redraw off; on
    // again, it invalidates its client area once.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawOverlay(CDC* dc) override;
    BOOL OnRowCustomDraw(NMHDR* header, LRESULT* result);
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnHeaderChanged(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Keeps the list from painting while it lives; then one paint of all it changed.
    class CPaintingHeld;

    CRect GetRectInParent() const;
    BOOL MayChangeManyRowStates(UINT message, WPARAM wParam);
    // The stored layout when it fits the table.
    std::optional<std::vector<StoredColumnRecord>> ReadLayout() const;
    // The position of the column titled `title` among the first 20, or -1.
    int FindColumn(const wchar_t* title);
    // The position of the column with this sub-item, or -1.
    int FindSubItem(int subItem);
    // The widths of the stored columns in a list `width` pixels wide.
    std::vector<int> FittedWidths(const std::vector<StoredColumnRecord>& records, int width) const;
    // The base's sort column and the header's arrow put on the sort sub-item's position again.
    void PlaceSortColumn();
    int ShownColumnCount();
    void DrawMark(CDC* dc, int index, COLORREF colour);
    void DrawRow(NMLVCUSTOMDRAW* draw);

    const SortListColumn* m_pColumns;
    int m_nColumns;
    std::vector<int> m_keptWidths;
    CImageList m_imageList;
    CRowImageCache m_rowImages;
    CString m_strRegValue;
    int m_nDropMark = -1;
    int m_nSortSubItem = 0;
    BOOL m_bHeaderSort = TRUE;
    int m_nLastFitWidth = -1;
    BOOL m_bLayoutRestored = FALSE;
    BOOL m_bFitting = FALSE;
    int m_nPaintingHeld = 0;
    BOOL m_bRowStatesHeld = FALSE;
};
