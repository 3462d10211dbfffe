// Sorting by a column (a header click, or the stored sort once after start-up), the search box and
// the category box of the catalog view.
#include "app/document/BrennockDoc.h"
#include "app/document/BstrResult.h"
#include "app/catalogview/CatalogView.h"
#include "app/catalogview/CatalogViewSettings.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/ICategoryManager.h"

#include <commctrl.h>

namespace {

CString WindowText(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text;
}

}  // namespace

void CCatalogView::OnColumnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // The notification names the column by position; the column's sub-item names its table entry.
    LVCOLUMNW info{};
    info.mask = LVCF_SUBITEM;
    if (m_wndList.GetColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem, &info))
        SortBySubItem(info.iSubItem, m_wndList.IsSortAscending());
}

// "Catalog Sort Column" holds the column's entry in the column table (its sub-item - 1), which
// names the same column whichever columns are shown; a value that names no entry is not applied.
void CCatalogView::ApplyStoredSort()
{
    CWindowedApp* app = AfxGetWindowedApp();
    if (!app || !m_wndList.m_hWnd)
        return;
    const int tableIndex = static_cast<int>(app->GetProfileInt(kCatalogSettings, kCatalogSortColumn, 0));
    const BOOL ascending = app->GetProfileInt(kCatalogSettings, kCatalogSortAscending, 1) != 0;
    if (tableIndex < 0 || tableIndex >= m_wndList.GetTableSize())
        return;
    SortBySubItem(tableIndex + 1, ascending);
}

void CCatalogView::SortBySubItem(int subItem, BOOL ascending)
{
    const WORD attribute = m_wndList.GetAttributeCode(subItem);
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    if (!attribute || !items)
        return;
    m_wndList.SetSortState(subItem, ascending);
    const BOOL hadSelection = m_selection.GetCount() > 0;
    const DWORD selectedId = hadSelection ? m_selection.ElementAt(0) : 0;
    int selectedRow = -1;
    if (hadSelection)
        selectedRow = m_wndList.GetNextItem(-1, LVNI_SELECTED);
    CRect selectedBefore;
    const BOOL selectedShown = selectedRow >= 0 && m_wndList.GetItemRect(selectedRow, &selectedBefore, LVIR_BOUNDS);

    m_bSelectionUpdates = FALSE;
    m_wndList.ClearAllSelection();
    items->Sort(attribute, ascending);
    m_bSelectionUpdates = TRUE;

    if (hadSelection) {
        int row = 0;
        for (ComPtr<ICatDisplayItem> item; SUCCEEDED(items->GetItemAt(row, item.put())) && item; ++row) {
            DWORD id = 0;
            if (SUCCEEDED(item->GetId(&id)) && id == selectedId)
                break;
        }
        if (row < m_wndList.GetItemCount()) {
            m_bSelectionUpdates = FALSE;
            m_wndList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_wndList.EnsureVisible(row, FALSE);
            m_bSelectionUpdates = TRUE;
            // The row keeps the height on screen it had before the sort.
            CRect after;
            if (selectedShown && m_wndList.GetItemRect(row, &after, LVIR_BOUNDS) && after.top != selectedBefore.top)
                m_wndList.SendMessage(LVM_SCROLL, 0, after.top - selectedBefore.top);
        }
    }
    m_wndList.RedrawAllRows();
    RebuildSelection();
    if (CWindowedApp* app = AfxGetWindowedApp()) {
        app->WriteProfileInt(kCatalogSettings, kCatalogSortColumn, subItem - 1);
        app->WriteProfileInt(kCatalogSettings, kCatalogSortAscending, ascending ? 1 : 0);
    }
    ShowEngineUpdatesNow();
}

void CCatalogView::OnSearchChanged(BOOL fromList)
{
    CString text;
    if (fromList) {
        const int chosen = m_wndSearchBox.GetCurSel();
        if (chosen >= 0) {
            const int length = static_cast<int>(m_wndSearchBox.SendMessage(CB_GETLBTEXTLEN, chosen));
            if (length > 0) {
                m_wndSearchBox.SendMessage(CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
                text.ReleaseBuffer();
            }
        }
    } else {
        text = WindowText(m_wndSearchBox);
    }
    if (const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr)) {
        UniqueBstr filter(text);
        items->SetFilterText(filter.get());
    }
    ShowEngineUpdatesNow();
}

// The engine tells the views of a finished sort or filter through its update queue: draining it
// here, and painting the rows at once (before the header's new sort arrow), shows the new rows
// without waiting for the frame's next pump tick and the idle work before a paint.
void CCatalogView::ShowEngineUpdatesNow()
{
    if (CBrennockDoc* doc = GetDocument())
        doc->PumpUiUpdates();
    m_wndList.UpdateRowsBeforeHeader();
}

void CCatalogView::OnSearchKillFocus()
{
    const CString text = WindowText(m_wndSearchBox);
    if (text.IsEmpty())
        return;
    if (m_wndSearchBox.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(text.GetString())) == CB_ERR)
        m_wndSearchBox.AddString(text);
}

void CCatalogView::OnCategoryChanged()
{
    const ComPtr<ICategoryManager> categories = QueryEngine<ICategoryManager>(IID_ICategoryManager);
    const int chosen = m_wndCategoryBox.GetCurSel();
    if (!categories || chosen < 0)
        return;
    // Entry 0 is the whole catalog, whose category has no name.
    CString name;
    if (chosen > 0) {
        const int length = static_cast<int>(m_wndCategoryBox.SendMessage(CB_GETLBTEXTLEN, chosen));
        if (length > 0) {
            m_wndCategoryBox.SendMessage(CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(name.GetBuffer(length + 1)));
            name.ReleaseBuffer();
        }
    }
    UniqueBstr text(name);
    categories->SetCurrentCategory(text.get());
}

void CCatalogView::RebuildCategoryBox()
{
    CString entire;
    entire.LoadString(IDS_ENTIRE_CATALOG);
    const int chosen = m_wndCategoryBox.GetCurSel();
    CString remembered = entire;
    if (chosen > 0) {
        const int length = static_cast<int>(m_wndCategoryBox.SendMessage(CB_GETLBTEXTLEN, chosen));
        m_wndCategoryBox.SendMessage(CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(remembered.GetBuffer(length + 1)));
        remembered.ReleaseBuffer();
    }
    m_wndCategoryBox.SendMessage(CB_RESETCONTENT);
    m_wndCategoryBox.AddString(entire);
    const ComPtr<ICategoryManager> categories = QueryEngine<ICategoryManager>(IID_ICategoryManager);
    if (categories) {
        BstrResult name;
        for (WORD index = 0; categories->GetCategoryName(index, name.put()) == S_OK && index < 0xFFFF; ++index)
            m_wndCategoryBox.AddString(name.text());
    }
    const LRESULT found = m_wndCategoryBox.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>(remembered.GetString()));
    m_wndCategoryBox.SetCurSel(found == CB_ERR ? 0 : static_cast<int>(found));
}

void CCatalogView::ShowCurrentCategory()
{
    const ComPtr<ICategoryManager> categories = QueryEngine<ICategoryManager>(IID_ICategoryManager);
    BstrResult name;
    if (!categories || FAILED(categories->GetCurrentCategory(name.put())))
        return;
    const CString current = name.text();
    LRESULT found = 0;
    if (!current.IsEmpty())
        found = m_wndCategoryBox.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(current.GetString()));
    // A category also named "(Entire Catalog)" must not be taken for the whole catalog.
    if (found == 0 && !current.IsEmpty())
        found = m_wndCategoryBox.SendMessage(CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(current.GetString()));
    if (found != CB_ERR && found != m_wndCategoryBox.GetCurSel())
        m_wndCategoryBox.SetCurSel(static_cast<int>(found));
}

void CCatalogView::SelectCurrentCategory()
{
    ShowCurrentCategory();
    // The selection is left as it is: the rows may still be those of the category before, and
    // the rebuilt list that comes with the change keeps the selected items selected. A search
    // applied again to a rebuild told before the change ends with it.
    if (!WindowText(m_wndSearchBox).IsEmpty()) {
        m_wndSearchBox.SetWindowText(L"");
        if (const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr)) {
            UniqueBstr none(L"");
            items->SetFilterText(none.get());
        }
    }
}

BOOL CCatalogView::ReapplySearch()
{
    const CString text = WindowText(m_wndSearchBox);
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    if (text.IsEmpty() || !items)
        return FALSE;
    UniqueBstr filter(text);
    items->SetFilterText(filter.get());
    RefreshRows(FALSE);
    return TRUE;
}
