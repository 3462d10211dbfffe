// CListBox: a window of the system's LISTBOX class. An owner-drawn list box draws, measures,
// compares and deletes its items in the four virtuals below: its parent hands WM_DRAWITEM,
// WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM back to it (CWnd::OnChildNotify) when the
// parent's map has no handler for them. Its notifications (LBN_...) reach the parent as WM_COMMAND
// and are offered to this object first (ON_CONTROL_REFLECT in a derived class).
// Not handled here: WM_VKEYTOITEM and WM_CHARTOITEM, directory listings.
#pragma once

#include "classlib/core/String.h"
#include "classlib/ui/Wnd.h"

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Owner drawing; the base draws nothing, leaves the height the system chose, sorts nothing
    // (0: equal) and frees nothing.
    virtual void DrawItem(DRAWITEMSTRUCT* draw);
    virtual void MeasureItem(MEASUREITEMSTRUCT* measure);
    virtual int CompareItem(COMPAREITEMSTRUCT* compare);
    virtual void DeleteItem(DELETEITEMSTRUCT* remove);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int AddString(const wchar_t* text) { return Send(LB_ADDSTRING, 0, text); }
    int InsertString(int index, const wchar_t* text) { return Send(LB_INSERTSTRING, index, text); }
    int DeleteString(int index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, index)); }
    // The item's text; empty for an index outside the list.
    void GetText(int index, CString& text) const;
    int FindStringExact(int after, const wchar_t* text) const { return Send(LB_FINDSTRINGEXACT, after, text); }
    int SelectString(int after, const wchar_t* text) { return Send(LB_SELECTSTRING, after, text); }

    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, index)); }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, index, static_cast<LPARAM>(data)));
    }
    int GetItemRect(int index, RECT* rect) const
    {
        return static_cast<int>(SendMessage(LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)));
    }
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, index)); }
    int SetItemHeight(int index, UINT height)
    {
        return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, index, MAKELPARAM(height, 0)));
    }
    // The item nearest `point` (client coordinates); `outside` is set when the point lies past
    // the items.
    UINT ItemFromPoint(POINT point, BOOL& outside) const;

    // Single selection.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, index)); }
    // Multiple selection.
    int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, index)); }
    int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }

    void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw); }

private:
    int Send(UINT message, WPARAM wParam, const wchar_t* text) const
    {
        return static_cast<int>(SendMessage(message, wParam, reinterpret_cast<LPARAM>(text)));
    }
};
