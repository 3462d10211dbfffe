// The catalog list's rows: their texts and images asked from the engine as the list draws them,
// the selection list kept in step with the rows' states, and the refreshes the engine asks for.
#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/ICatPreviewer.h"
#include "interfaces/IMixManager.h"

#include <commctrl.h>

#include <unordered_set>
#include <vector>

namespace {

// Display item flag of a video item.
constexpr DWORD kVideoItemFlag = 2;

// Row images of bitmap 10049.
constexpr int kSongImage = 0;
constexpr int kSongLitImage = 1;
constexpr int kInMixOffset = 2;
constexpr int kVideoImage = 3;
constexpr int kVideoLitImage = 4;

}  // namespace

void CCatalogView::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    LVITEMW& item = info->item;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        item.pszText[0] = L'\0';
        // The list asks by column position; the column's own sub-item names its table entry.
        LVCOLUMNW column{};
        column.mask = LVCF_SUBITEM;
        const WORD attribute =
            m_wndList.GetColumn(item.iSubItem, &column) ? m_wndList.GetAttributeCode(column.iSubItem) : 0;
        if (attribute && GetDocument())
            GetDocument()->GetCatalogItemTextAt(item.iItem, attribute, item.pszText, item.cchTextMax);
    }
    if (item.mask & LVIF_IMAGE)
        item.iImage = GetRowImage(item.iItem);
}

int CCatalogView::GetRowImage(int row)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    ComPtr<ICatDisplayItem> item;
    if (!items || FAILED(items->GetItemAt(row, item.put())) || !item)
        return kSongImage;
    DWORD flags = 0;
    const BOOL video = SUCCEEDED(item->GetFlags(&flags)) && (flags & kVideoItemFlag);
    if (IsRowLit(row))
        return video ? kVideoLitImage : kSongLitImage;
    int image = video ? kVideoImage : kSongImage;
    DWORD id = 0;
    const ComPtr<IMixManager> mix = QueryEngine<IMixManager>(IID_IMixManager);
    if (mix && SUCCEEDED(item->GetId(&id)) && mix->ContainsCatalogItem(id) == S_OK)
        image += kInMixOffset;
    return image;
}

void CCatalogView::OnItemChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (!m_bSelectionUpdates)
        return;
    RebuildSelection();
    SetPreviewItemFromSelection();
}

// A range selected at once (Shift+click, Shift+End, a marquee) comes as one state change of the
// range; the selection list follows it as it follows single changes.
void CCatalogView::OnStateChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_bSelectionUpdates)
        RebuildSelection();
}

void CCatalogView::RebuildSelection()
{
    m_selection.RemoveAll();
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    if (!items || !m_wndList.m_hWnd)
        return;
    for (int row = m_wndList.GetNextItem(-1, LVNI_SELECTED); row != -1;
         row = m_wndList.GetNextItem(row, LVNI_SELECTED)) {
        ComPtr<ICatDisplayItem> item;
        DWORD id = 0;
        if (SUCCEEDED(items->GetItemAt(row, item.put())) && item && SUCCEEDED(item->GetId(&id)))
            m_selection.Add(id);
    }
}

void CCatalogView::SetPreviewItemFromSelection()
{
    if (m_selection.GetCount() == 0)
        return;
    if (const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer))
        previewer->SetItem(m_selection.ElementAt(0));
}

void CCatalogView::OnDoubleClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (reinterpret_cast<NMITEMACTIVATE*>(header)->iItem >= 0)
        OnPreview();
}

void CCatalogView::OnBeginDrag(NMHDR*, LRESULT* result)
{
    *result = 0;
    RebuildSelection();
    m_selection.DoDragDrop();
}

// The list keeps its row states by row number, and after a search or a rebuild another item may
// sit under a selected row: the selection follows the items instead (the rows whose items are
// still shown are selected, the others dropped), and the previewer is told the selected item
// again, so that Preview, Delete and Properties act on what the person sees selected.
void CCatalogView::RefreshRows(BOOL clearSearch)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    int count = 0;
    if (!items || FAILED(items->GetCount(&count)) || count < 0)
        count = 0;
    std::unordered_set<DWORD> selected;
    for (INT_PTR index = 0; index < m_selection.GetCount(); ++index)
        selected.insert(m_selection.ElementAt(index));
    m_bSelectionUpdates = FALSE;
    if (!selected.empty())
        m_wndList.ClearAllSelection();
    m_wndList.SetRowCount(count, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    SelectRowsOfItems(items.get(), count, selected);
    m_bSelectionUpdates = TRUE;
    m_wndList.RedrawAllRows();
    // A new count may bring or take the scroll bar: the columns fit the width left.
    m_wndList.FitLayout(FALSE);
    RebuildSelection();
    if (!selected.empty())
        SetPreviewItemFromSelection();
    if (clearSearch)
        m_wndSearchBox.SetWindowText(L"");
}

// The walk stops at the last item looked for: a large catalog is walked only as far as needed.
void CCatalogView::SelectRowsOfItems(ICatDisplayItemMgr* items, int count, const std::unordered_set<DWORD>& ids)
{
    std::vector<int> rows;
    for (int row = 0; items && row < count && rows.size() < ids.size(); ++row) {
        ComPtr<ICatDisplayItem> item;
        DWORD id = 0;
        if (SUCCEEDED(items->GetItemAt(row, item.put())) && item && SUCCEEDED(item->GetId(&id)) && ids.count(id))
            rows.push_back(row);
    }
    m_wndList.SelectRows(rows);
}

// Only the rows on screen are looked at: a walk of the whole list for each changed item costs
// more than the list has time for while the analysis reports item after item.
void CCatalogView::RedrawItemById(DWORD id)
{
    const ComPtr<ICatDisplayItemMgr> items = QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
    if (!items)
        return;
    const int first = m_wndList.GetTopIndex();
    const int last =
        std::min(m_wndList.GetItemCount() - 1, first + static_cast<int>(m_wndList.SendMessage(LVM_GETCOUNTPERPAGE)));
    for (int row = std::max(first, 0); row <= last; ++row) {
        ComPtr<ICatDisplayItem> item;
        DWORD itemId = 0;
        if (SUCCEEDED(items->GetItemAt(row, item.put())) && item && SUCCEEDED(item->GetId(&itemId)) && itemId == id) {
            m_wndList.RedrawItems(row, row);
            return;
        }
    }
}
