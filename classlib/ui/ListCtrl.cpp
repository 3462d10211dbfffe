/*
 * Builds the LVCOLUMNW and LVITEMW records the list view's messages expect and sends them. Each
 * record starts zeroed, and mask bits are set only for the fields a call supplies. GetItemText
 * grows its buffer until the text fits. Rectangle queries pass their inputs inside the RECT the
 * control then overwrites.
 */
#include "classlib/ui/ListCtrl.h"

#include "classlib/ui/ImageList.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEWW, nullptr, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, const wchar_t* heading, int format, int width, int subItem)
{
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT | LVCF_FMT;
    info.fmt = format;
    info.pszText = const_cast<wchar_t*>(heading);
    // -1 leaves LVCF_WIDTH out of the mask, so the control chooses the width.
    if (width != -1) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem != -1) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

int CListCtrl::InsertItem(int item, const wchar_t* text, int image)
{
    LVITEMW info{};
    // Without LVIF_IMAGE the control ignores iImage, so -1 needs no special value.
    info.mask = LVIF_TEXT | (image != -1 ? LVIF_IMAGE : 0);
    info.iItem = item;
    info.pszText = const_cast<wchar_t*>(text);
    info.iImage = image;
    return InsertItem(&info);
}

BOOL CListCtrl::SetItemText(int item, int subItem, const wchar_t* text)
{
    LVITEMW info{};
    // LVM_SETITEMTEXT reads only iSubItem and pszText; the item index travels in wParam.
    info.iSubItem = subItem;
    info.pszText = const_cast<wchar_t*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&info)));
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    // LVM_GETITEMTEXT answers the length copied; a full buffer may mean the text was cut.
    std::wstring buffer(256, L'\0');
    for (;;) {
        LVITEMW info{};
        info.iSubItem = subItem;
        info.pszText = buffer.data();
        info.cchTextMax = static_cast<int>(buffer.size());
        const int length = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&info)));
        // Below size - 1 the whole text fit. At 256 characters a reply of 255 may be cut, so the
        // buffer doubles to 512, and so on; once it reaches 0x10000 characters the text is
        // returned as read.
        if (length < static_cast<int>(buffer.size()) - 1 || buffer.size() >= 0x10000)
            return CString(info.pszText);
        buffer.resize(buffer.size() * 2);
    }
}

LPARAM CListCtrl::GetItemData(int item) const
{
    LVITEMW info{};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    // 0 when the item cannot be read, the same as a stored 0.
    return GetItem(&info) ? info.lParam : 0;
}

BOOL CListCtrl::SetItemData(int item, LPARAM data)
{
    LVITEMW info{};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    info.lParam = data;
    return SetItem(&info);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMW info{};
    // Only the bits set in mask change; LVM_SETITEMSTATE reads state and stateMask from the
    // record.
    info.state = state;
    info.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const
{
    // LVM_GETITEMRECT takes the LVIR_ code in rect->left and then overwrites the rectangle.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, RECT* rect) const
{
    // LVM_GETSUBITEMRECT reads the sub-item from top and the LVIR_ area from left.
    rect->top = subItem;
    rect->left = area;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const
{
    LVHITTESTINFO info{};
    info.pt = point;
    const int item = HitTest(&info);
    // flags is optional; the control's LVHT_ bits are copied only when a pointer is given.
    if (flags)
        *flags = info.flags;
    return item;
}

HIMAGELIST CListCtrl::SetImageList(CImageList* list, int which)
{
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
}
