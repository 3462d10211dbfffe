// CListCtrl: a window of the common controls' list view, as thin as the framework's: columns,
// items and sub-items, states, owner data (SetItemCount), image lists, hit tests and extended
// styles. Notifications a control handles itself reach it reflected (ON_NOTIFY_REFLECT): the
// parent offers every WM_NOTIFY to the control it came from first.
// Item data is pointer-sized (LPARAM).
#pragma once

#include "classlib/ui/Wnd.h"

#include <commctrl.h>

// A declaration is enough here, since SetImageList only takes a pointer.
class CImageList;

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Columns.
    int InsertColumn(int column, const LVCOLUMNW* info)
    {
        return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(info)));
    }
    // width -1 leaves the width to the control, and subItem -1 leaves LVCF_SUBITEM out; heading is
    // never written through.
    int InsertColumn(int column, const wchar_t* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, column)); }
    BOOL GetColumn(int column, LVCOLUMNW* info) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(info)));
    }
    BOOL SetColumn(int column, const LVCOLUMNW* info)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(info)));
    }
    int GetColumnWidth(int column) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, column)); }
    BOOL SetColumnWidth(int column, int width)
    {
        // The width goes in the low word of lParam, with a high word of zero.
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0)));
    }
    // count is the number of entries order holds; the control fills it with column indexes from
    // left to right.
    BOOL GetColumnOrderArray(int* order, int count) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNORDERARRAY, count, reinterpret_cast<LPARAM>(order)));
    }
    BOOL SetColumnOrderArray(int count, const int* order)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNORDERARRAY, count, reinterpret_cast<LPARAM>(order)));
    }
    // The raw handle of the header child the list view keeps, not a wrapped object.
    HWND GetHeaderCtrl() const { return reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)); }

    // Items.
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // Owner data: the number of rows the owner answers for (LVSICF_ flags).
    BOOL SetItemCount(int count, DWORD flags = 0)
    {
        // count is the number of rows; flags go in lParam, and with 0 the view resets its
        // scrolling.
        return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, count, flags));
    }
    int InsertItem(const LVITEMW* item)
    {
        // The position comes from item->iItem, so wParam stays 0.
        return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    // The image is set only when image is not -1; the reply is the new item's index, or -1 when
    // the insert fails.
    int InsertItem(int item, const wchar_t* text, int image = -1);
    BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, item)); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    // The caller chooses what is read through item->mask, iItem and iSubItem; the control fills
    // those fields.
    BOOL GetItem(LVITEMW* item) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(const LVITEMW* item)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItemText(int item, int subItem, const wchar_t* text);
    CString GetItemText(int item, int subItem) const;
    LPARAM GetItemData(int item) const;
    BOOL SetItemData(int item, LPARAM data);
    UINT GetItemState(int item, UINT mask) const
    {
        // Only the bits in mask come back: with LVIS_SELECTED as mask the answer is LVIS_SELECTED
        // or 0.
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, item, mask));
    }
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    int GetNextItem(int item, int flags) const
    {
        // item -1 starts the search before the first item; the LVNI_ flags, such as LVNI_SELECTED,
        // go in the low word.
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, item, MAKELPARAM(flags, 0)));
    }
    // code picks the part measured (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS).
    BOOL GetItemRect(int item, RECT* rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int area, RECT* rect) const;
    // first and last are inclusive item indexes; the control marks them for repainting.
    BOOL RedrawItems(int first, int last) { return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, first, last)); }
    BOOL EnsureVisible(int item, BOOL partialOk)
    {
        // With partialOk TRUE, an item already partly in view counts as visible and causes no
        // scroll.
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, item, partialOk));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    int HitTest(LVHITTESTINFO* info) const
    {
        return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    // Answers -1 when no item lies under point; flags then still receive the LVHT_ bits.
    int HitTest(POINT point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info)
    {
        // Besides the item index, also fills info->iSubItem with the column under info->pt.
        return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }

    // Look.
    HIMAGELIST SetImageList(CImageList* list, int which);
    // which is LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE.
    HIMAGELIST GetImageList(int which) const
    {
        return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, which));
    }
    DWORD SetExtendedStyle(DWORD style)
    {
        // With a wParam of 0, every extended-style bit is replaced by style; the reply is the
        // previous styles.
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
    // CLR_NONE as colour gives no background fill.
    BOOL SetBkColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, colour)); }
    BOOL SetTextColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, colour)); }
    BOOL SetTextBkColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, colour)); }
};
