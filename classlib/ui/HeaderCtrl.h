// CHeaderCtrl: a window of the common controls' header class. An owner-drawn item paints itself
// in DrawItem: the header's parent hands WM_DRAWITEM back to it (CWnd::OnChildNotify), as it
// hands back the header's notifications (ON_NOTIFY_REFLECT in a derived class).
#pragma once

#include "classlib/ui/Wnd.h"

#include <commctrl.h>

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Paints an owner-drawn item; the base draws nothing.
    virtual void DrawItem(DRAWITEMSTRUCT* draw);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    BOOL GetItem(int index, HDITEMW* item) const
    {
        return static_cast<BOOL>(SendMessage(HDM_GETITEMW, index, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, HDITEMW* item)
    {
        return static_cast<BOOL>(SendMessage(HDM_SETITEMW, index, reinterpret_cast<LPARAM>(item)));
    }
    int InsertItem(int index, HDITEMW* item)
    {
        return static_cast<int>(SendMessage(HDM_INSERTITEMW, index, reinterpret_cast<LPARAM>(item)));
    }
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, index)); }
    BOOL GetItemRect(int index, RECT* rect) const
    {
        return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)));
    }
    // The item indexes in display order (`count` of them).
    BOOL GetOrderArray(int* order, int count) const
    {
        return static_cast<BOOL>(SendMessage(HDM_GETORDERARRAY, count, reinterpret_cast<LPARAM>(order)));
    }
    int OrderToIndex(int order) const { return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, order)); }
    // The item at info->pt (client coordinates), -1 for none; info->flags tell where on it.
    int HitTest(HDHITTESTINFO* info) const
    {
        return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    BOOL Layout(HDLAYOUT* layout)
    {
        return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout)));
    }
};
